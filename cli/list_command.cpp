// tempnet list: the library's thermistors, numbered from 1, with their
// coefficients, R25 and B25/85.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "core/number_format.h"
#include "core/tolerance_model.h"

namespace tempnet_cli {
namespace {

using Json = nlohmann::ordered_json;

Json json_number(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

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

int run_list(const std::string& library, std::ostream& out, std::ostream& err) {
    const tempnet::LibraryRead lib = tempnet::read_library(library);
    if (!lib.ok) {
        err << error_text(lib.message);
        return exit_file;
    }
    // The guide's list pads the names to 15 and 25 columns; longer ones widen the column.
    std::size_t maker_w = 15, part_w = 25;
    for (const auto& e : lib.entries) {
        maker_w = std::max(maker_w, text_width(printable_name(e.maker_name)) + 2);
        part_w = std::max(part_w, text_width(printable_name(e.part_name)) + 2);
    }
    out << "  #  " << padded("Manufacturer", maker_w) << padded("Part Name", part_w) << padded("C[0]", 16)
        << padded("C[1]", 16) << padded("C[2]", 16) << padded("R25 (Ohms)", 12) << "B25/85 (K)\n";
    int row = 0;
    for (const auto& e : lib.entries) {
        out << right_aligned(std::to_string(++row), 3) << "  " << padded(printable_name(e.maker_name), maker_w)
            << padded(printable_name(e.part_name), part_w) << padded(exact_number(e.C[0]), 16)
            << padded(exact_number(e.C[1]), 16) << padded(exact_number(e.C[2]), 16)
            << padded(tempnet::format_lg(tempnet::thermistor_res(e.C, 25)), 12)
            << tempnet::format_lg(tempnet::beta_25_85(e.C)) << '\n';
    }
    return exit_ok;
}

Command list_command() {
    return {"list",
            "List the thermistors of the library, numbered from 1: coefficients, R25 and\n"
            "B25/85 (from the model, ln(R25/R85) / (1/298 - 1/358)).",
            "tempnet [--library FILE] list [--format text|json]",
            [](CLI::App& sub) -> Runner {
                auto format = std::make_shared<std::string>("text");
                sub.add_option("--format", *format, "text (a table) or json (an array)")
                    ->check(CLI::IsMember({"text", "json"}))
                    ->type_name("FORMAT")
                    ->capture_default_str();
                return [format](const Context& c) {
                    return *format == "json" ? run_list_json(c.library, c.out, c.err) : run_list(c.library, c.out, c.err);
                };
            }};
}

}  // namespace tempnet_cli
