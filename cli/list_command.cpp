// tempnet list: the library's thermistors, numbered from 1.
#include <algorithm>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/commands.h"

namespace tempnet_cli {

int run_list(const std::string& library, std::ostream& out, std::ostream& err) {
    const tempnet::LibraryRead lib = tempnet::read_library(library);
    if (!lib.ok) {
        err << lib.message;
        return exit_file;
    }
    // The guide's list pads the names to 15 and 25 columns; longer ones widen the column.
    std::size_t maker_w = 15, part_w = 25;
    for (const auto& e : lib.entries) {
        maker_w = std::max(maker_w, text_width(printable_name(e.maker_name)) + 2);
        part_w = std::max(part_w, text_width(printable_name(e.part_name)) + 2);
    }
    out << "  #  " << padded("Manufacturer", maker_w) << padded("Part Name", part_w) << padded("C[0]", 16)
        << padded("C[1]", 16) << "C[2]\n";
    int row = 0;
    for (const auto& e : lib.entries) {
        out << right_aligned(std::to_string(++row), 3) << "  " << padded(printable_name(e.maker_name), maker_w)
            << padded(printable_name(e.part_name), part_w) << padded(exact_number(e.C[0]), 16)
            << padded(exact_number(e.C[1]), 16) << exact_number(e.C[2]) << '\n';
    }
    return exit_ok;
}

Command list_command() {
    return {"list", "List the thermistors of the library, numbered from 1.", "tempnet [--library FILE] list",
            [](CLI::App&) -> Runner {
                return [](const Context& c) { return run_list(c.library, c.out, c.err); };
            }};
}

}  // namespace tempnet_cli
