/*
 * Runs list, fit and design once their arguments are parsed. Each reads the library or a data file
 * through the core, writes results to out and messages to err, and returns one of cli.h's exit
 * statuses. design_sequence is the shared step: it picks the library row by part name or number,
 * loads the thermistor's defaults, lays the given options over them, and runs the core pipeline.
 * run_design wraps it with the library read and the choice of output format.
 */
#include "cli/commands.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "core/report.h"
#include "cli/design_output.h"
#include "core/number_format.h"
#include "core/thermistor_fit.h"

namespace tempnet_cli {
namespace {

// Columns are counted in characters, not bytes, for UTF-8 names.
std::size_t text_width(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "Müller", which is 7
    // bytes, counts as 6 columns.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(const std::string& s, std::size_t width) {
    const std::size_t w = text_width(s);
    return w >= width ? s : s + std::string(width - w, ' ');
}

// Counts bytes, which is enough for the ASCII row numbers it pads.
std::string right(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

int run_list(const std::string& library, std::ostream& out, std::ostream& err) {
    const tempnet::LibraryRead lib = tempnet::read_library(library);
    if (!lib.ok) {
        err << lib.message;
        return exit_file;
    }
    // The guide's list pads the names to 15 and 25 columns; longer ones widen the column.
    std::size_t maker_w = 15, part_w = 25;
    for (const auto& e : lib.entries) {
        maker_w = std::max(maker_w, text_width(e.maker_name) + 2);
        part_w = std::max(part_w, text_width(e.part_name) + 2);
    }
    out << "  #  " << padded("Manufacturer", maker_w) << padded("Part Name", part_w) << padded("C[0]", 16)
        << padded("C[1]", 16) << "C[2]\n";
    int row = 0;
    for (const auto& e : lib.entries) {
        // Row numbers sit right-aligned in 3 columns and simply run wider past 999. The
        // coefficients use exact_number so the list reads back to the same values, and the last
        // column gets no padding.
        out << right(std::to_string(++row), 3) << "  " << padded(e.maker_name, maker_w) << padded(e.part_name, part_w)
            << padded(exact_number(e.C[0]), 16) << padded(exact_number(e.C[1]), 16) << exact_number(e.C[2]) << '\n';
    }
    return exit_ok;
}

int run_fit(const FitOptions& o, std::ostream& out, std::ostream& err) {
    // The names are checked only when saving. A name holding '|', CR or LF is refused before any
    // fitting is done.
    if (o.save) {
        for (const std::string* name : {&o.maker, &o.part}) {
            if (name->find_first_of("|\r\n") != std::string::npos) {
                err << "tempnet: a manufacturer or part name must not hold '|' or a line break\n";
                return exit_usage;
            }
        }
    }
    std::error_code ec;
    // The error_code overload keeps is_directory from throwing. A check that fails counts as "not
    // a folder" and falls through to the fit.
    if (std::filesystem::is_directory(o.data_file, ec)) {
        err << "tempnet: " << o.data_file << " is a folder, not a data file\n";
        return exit_usage;
    }
    const tempnet::FitResult fit = tempnet::fit_thermistor(o.data_file);
    // Any nonzero exit_status from the fit is reported as a file that cannot be opened, with
    // exit_usage rather than exit_file.
    if (fit.exit_status != 0) {
        err << "tempnet: Can not open file " << o.data_file << '\n';
        return exit_usage;
    }
    if (!fit.ok) {
        err << "tempnet: no coefficients from " << o.data_file << ": " << fit.reason << '\n';
        // The line-format hint is added only when fewer than 3 data lines were used.
        if (fit.data_lines < 3)
            err << "A data line is a temperature in degrees C, then blanks or a tab, then the resistance in ohms.\n";
        return exit_usage;
    }
    // The guide's information box, line for line.
    out << "   Calculated Coeffecients\n"
        << "      C[0] = " << tempnet::format_lg(fit.C0) << '\n'
        << "      C[1] = " << tempnet::format_lg(fit.C1) << '\n'
        << "      C[2] = " << tempnet::format_lg(fit.C2) << '\n'
        << "   STD Res = " << tempnet::format_lg(fit.std_res) << '\n'
        << "Data lines used: " << fit.data_lines << '\n'
        << "Largest temperature error (degrees C): " << tempnet::format_lg(fit.max_error) << '\n';
    // Without --save the run ends after printing the coefficients.
    if (!o.save) return exit_ok;

    const tempnet::AppendOutcome saved = tempnet::append_thermistor(fit.C0, fit.C1, fit.C2, o.maker, o.part, o.library);
    if (!saved.ok) {
        err << saved.message;
        // The core's message may or may not end in a newline. One is added only when it is
        // missing, and an empty message still ends the line.
        if (saved.message.empty() || saved.message.back() != '\n') err << '\n';
        return exit_file;
    }
    // The library is re-read to report its entry count as the saved thermistor's number. If that
    // read fails the save still happened, so the status stays exit_ok.
    const tempnet::LibraryRead lib = tempnet::read_library(o.library);
    if (lib.ok)
        out << "Saved as thermistor " << lib.entries.size() << " of " << o.library << '\n';
    else
        out << "Saved in " << o.library << '\n';
    return exit_ok;
}

DesignOutcome design_sequence(const DesignOptions& o, const std::vector<tempnet::ThermistorEntry>& library) {
    DesignOutcome outcome;
    DesignRun& run = outcome.run;
    // A part name takes precedence over the row number. For duplicates the first match wins: three
    // rows named "103" at 4, 9 and 12 give row 4 and the warning "3 thermistors have the part name
    // ...".
    if (o.part) {
        const auto first = std::find_if(library.begin(), library.end(),
                                        [&](const tempnet::ThermistorEntry& e) { return e.part_name == *o.part; });
        if (first == library.end()) {
            outcome.status = exit_usage;
            outcome.message = "tempnet: no thermistor in " + o.library + " has the part name \"" + *o.part +
                              "\" (see tempnet list)";
            return outcome;
        }
        run.row = static_cast<int>(first - library.begin()) + 1;
        const auto same = std::count_if(library.begin(), library.end(),
                                        [&](const tempnet::ThermistorEntry& e) { return e.part_name == *o.part; });
        if (same > 1)
            run.warnings.push_back("tempnet: " + std::to_string(same) + " thermistors have the part name \"" +
                                   *o.part + "\"; using the first, number " + std::to_string(run.row));
    } else {
        // The range is checked before the row is used to index the library below.
        if (o.thermistor < 1 || o.thermistor > static_cast<int>(library.size())) {
            outcome.status = exit_usage;
            outcome.message = "tempnet: there is no thermistor " + std::to_string(o.thermistor) + " in " +
                              o.library + ", which holds " + std::to_string(library.size()) +
                              " (see tempnet list)";
            return outcome;
        }
        run.row = o.thermistor;
    }

    // Choosing the thermistor loads the defaults; the options then stand for the form's entries.
    tempnet::DesignRecord d;
    const tempnet::ThermistorEntry& chosen = library[static_cast<std::size_t>(run.row - 1)];
    d.C = chosen.C;
    d.maker_name = chosen.maker_name;
    d.part_name = chosen.part_name;
    // Defaults load before the options are applied, so only the options actually given overwrite
    // them.
    tempnet::load_parameter_defaults(d);
    // Each pair joins an optional option to its record field. Unset options leave the default in
    // place.
    const std::pair<const std::optional<double>*, double*> entries[] = {
        {&o.vcc, &d.vcc},     {&o.vsns, &d.vsns},   {&o.ltf, &d.ltf},   {&o.tco, &d.tco},
        {&o.t_typ, &d.t_typ}, {&o.rate, &d.dTdt_typ_rate}, {&o.vmcv, &d.vmcv}, {&o.cells, &d.cells}};
    for (const auto& [given, field] : entries)
        if (*given) *field = **given;

    // rt1 and rt2 pass through as given, either possibly unset.
    run.design = tempnet::run_design(d, {o.rt1, o.rt2});
    // The search's warning is kept even when the design goes on to succeed.
    if (run.design.search.warning) run.warnings.push_back(run.design.search.message);
    // A failed check sets exit_usage, but run still holds the design and any warnings, which
    // callers print first.
    if (!run.design.check.passed) {
        outcome.status = exit_usage;
        outcome.message = run.design.check.message;
    }
    return outcome;
}

int run_design(const DesignOptions& o, std::ostream& out, std::ostream& err) {
    const tempnet::LibraryRead lib = tempnet::read_library(o.library);
    if (!lib.ok) {
        err << lib.message;
        return exit_file;
    }
    const DesignOutcome outcome = design_sequence(o, lib.entries);
    // Warnings go to err before any failure message.
    for (const std::string& w : outcome.run.warnings) err << w << '\n';
    if (outcome.status != 0) {
        err << outcome.message << '\n';
        return outcome.status;
    }
    std::string text;
    switch (o.format) {
    case OutputFormat::report: text = tempnet::report_text(outcome.run.design.record); break;
    case OutputFormat::json: text = design_json(outcome.run); break;
    case OutputFormat::csv: text = vts_csv(outcome.run.design.record); break;
    }
    // With no output file the text goes to out. Otherwise it goes only to the file, and a write
    // failure returns exit_file.
    if (o.output_file.empty()) {
        out << text;
        return exit_ok;
    }
    const FileWrite written = write_text_file(o.output_file, text);
    if (!written.ok) {
        err << written.message << '\n';
        return exit_file;
    }
    return exit_ok;
}

}  // namespace tempnet_cli
