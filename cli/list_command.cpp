// tempnet list: the library's thermistors, numbered from 1, with their
// coefficients, R25 and B25/85.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/json_number.h"
#include "core/text/number_format.h"
#include "core/analysis/tolerance_model.h"

namespace tempnet_cli {
namespace {

using Json = nlohmann::ordered_json;

// Numbers the rows from 1 in library order, as the text table does; coefficients, R25 (the model's
// resistance at 25 degrees C) and beta that are not finite become null.
std::string list_json(const std::vector<tempnet::ThermistorEntry>& entries) {
    Json rows = Json::array();
    int row = 0;
    for (const auto& e : entries) {
        Json one;
        one["number"] = ++row;
        one["maker_name"] = e.maker_name;
        one["part_name"] = e.part_name;
        one["C"] = {json_number(e.C[0]), json_number(e.C[1]), json_number(e.C[2])};
        one["r25"] = json_number(tempnet::thermistor_res(e.C, 25));
        one["beta_25_85"] = json_number(tempnet::beta_25_85(e.C));
        rows.push_back(one);
    }
    return terminal_safe_json(rows.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

// A library that cannot be read gives exit_file and no JSON.
int run_list_json(const std::string& library, std::ostream& out, std::ostream& err) {
    const tempnet::LibraryRead lib = tempnet::read_library(library);
    if (!lib.ok) {
        err << error_text(lib.message);
        return exit_file;
    }
    out << list_json(lib.entries);
    return exit_ok;
}

}  // namespace

// Two passes: the first formats every row and widens the columns, the second prints them, so every
// row shares the same widths.
int run_list(const std::string& library, std::ostream& out, std::ostream& err) {
    const tempnet::LibraryRead lib = tempnet::read_library(library);
    if (!lib.ok) {
        err << error_text(lib.message);
        return exit_file;
    }
    // The guide's list pads the names to 15 and 25 columns and the figures
    // to 16 and 12; anything longer widens its column, so columns never touch.
    struct Row {
        std::string maker, part, c0, c1, c2, r25, beta;
    };
    std::vector<Row> rows;
    rows.reserve(lib.entries.size());
    std::size_t maker_w = 15, part_w = 25, c_w = 16, r25_w = 12;
    for (const auto& e : lib.entries) {
        Row r{printable_name(e.maker_name), printable_name(e.part_name), exact_number(e.C[0]), exact_number(e.C[1]),
              exact_number(e.C[2]), tempnet::format_lg(tempnet::thermistor_res(e.C, 25)),
              tempnet::format_lg(tempnet::beta_25_85(e.C))};
        // Names are measured with text_width and figures with size(); the +2 keeps at least two
        // spaces, so a 20-wide maker name makes maker_w 22.
        maker_w = std::max(maker_w, text_width(r.maker) + 2);
        part_w = std::max(part_w, text_width(r.part) + 2);
        // One width serves all three coefficient columns, so they stay aligned with each other.
        for (const std::string* c : {&r.c0, &r.c1, &r.c2}) c_w = std::max(c_w, c->size() + 2);
        r25_w = std::max(r25_w, r.r25.size() + 2);
        rows.push_back(std::move(r));
    }
    out << "  #  " << padded("Manufacturer", maker_w) << padded("Part Name", part_w) << padded("C[0]", c_w)
        << padded("C[1]", c_w) << padded("C[2]", c_w) << padded("R25 (Ohms)", r25_w) << "B25/85 (K)\n";
    int number = 0;
    for (const Row& r : rows) {
        // The number is right-aligned in 3 columns to match the "  #" header; beta is last and is
        // not padded.
        out << right_aligned(std::to_string(++number), 3) << "  " << padded(r.maker, maker_w) << padded(r.part, part_w)
            << padded(r.c0, c_w) << padded(r.c1, c_w) << padded(r.c2, c_w) << padded(r.r25, r25_w) << r.beta << '\n';
    }
    return exit_ok;
}

Command list_command() {
    Command command{"list",
            "List the thermistors of the library, numbered from 1: coefficients, R25 and\n"
            "B25/85 (from the model, ln(R25/R85) / (1/298 - 1/358)).",
            "tempnet [--library FILE] list [--format text|json]",
            [](CLI::App& sub) -> Runner {
                // Shared with the runner; IsMember limits it to "text" or "json", and any value
                // but "json" picks the table.
                auto format = std::make_shared<std::string>("text");
                sub.add_option("--format", *format, "text (a table) or json (an array)")
                    ->check(CLI::IsMember({"text", "json"}))
                    ->type_name("FORMAT")
                    ->capture_default_str();
                return [format](const Context& c) {
                    return *format == "json" ? run_list_json(c.library, c.out, c.err) : run_list(c.library, c.out, c.err);
                };
            }};
    // The list reads the library, so the command is marked to need it.
    command.reads_library = true;
    return command;
}

}  // namespace tempnet_cli
