#pragma once
// What the commands run once their arguments are parsed: list, fit and design,
// and the design run that compare and tolerance share.
#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/design/design_file.h"
#include "core/design/design_pipeline.h"
#include "core/design/diagnosis.h"
#include "core/fit/thermistor_fit.h"
#include "core/library/thermistor_library.h"

namespace tempnet_cli {

int run_list(const std::string& library, std::ostream& out, std::ostream& err);

struct FitOptions {
    std::string library = tempnet::library_file_name;
    std::string data_file;
    std::string maker = "XYZ Corp.";  // the new-thermistor form's presets
    std::string part = "123";
    bool save = false;
};

int run_fit(const FitOptions& o, std::ostream& out, std::ostream& err);
// The fit of the table in `path`, or exit_usage with why not on err (a
// folder, a file that cannot be opened, a table that gives no coefficients).
int fit_table_file(const std::string& path, tempnet::FitResult& fit, std::ostream& err);

enum class OutputFormat { report, json, csv };

struct DesignOptions {
    std::string library = tempnet::library_file_name;
    int thermistor = 0;               // 1-based row; 0 when `part` chooses
    std::optional<std::string> part;  // the first row with exactly this part name
    std::array<std::optional<double>, tempnet::entry_count> entries;  // by EntryId; unset: the default
    std::optional<double> rt1, rt2;   // used as given instead of the E96 rounding
    tempnet::PartChoice parts = tempnet::default_part_choice;  // the parts on the board
    std::optional<double> dissipation;  // the thermistor's dissipation constant, mW per degree C
    std::optional<tempnet::DesignFile> design_file;  // --design, as read
    std::string design_path;
    bool file_thermistor = false;     // the thermistor is the design file's; the library may be missing
    OutputFormat format = OutputFormat::report;
    std::string output_file;          // empty: standard output
};

// One design as the guide's sequence makes it.
struct DesignRun {
    int row = 0;                  // the library row chosen
    tempnet::DesignResult design;  // the pipeline's result; design.record after the evaluation
    std::vector<std::string> warnings;
    std::vector<tempnet::Finding> diagnosis;
    tempnet::PartChoice parts;     // how design.as_built's parts were chosen
};

struct DesignOutcome {
    int status = 0;        // exit status; 0 when `run` holds a design
    std::string message;   // for standard error
    DesignRun run;
};

// Thermistor, defaults and options, then the core's design pipeline.
DesignOutcome design_sequence(const DesignOptions& o, const std::vector<tempnet::ThermistorEntry>& library);

// The library read and the design made; a failure's messages (and the
// search's warning) go to err, and `status` is then the exit status.
DesignOutcome read_and_design(const DesignOptions& o, std::ostream& err);

int run_design(const DesignOptions& o, std::ostream& out, std::ostream& err);

}  // namespace tempnet_cli
