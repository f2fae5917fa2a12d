#pragma once
// The three commands over the design core, apart from argument parsing.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/design_record.h"
#include "core/thermistor_library.h"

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

enum class OutputFormat { report, json, csv };

struct DesignOptions {
    std::string library = tempnet::library_file_name;
    int thermistor = 0;               // 1-based row; 0 when `part` chooses
    std::optional<std::string> part;  // the first row with exactly this part name
    std::optional<double> vcc, vsns, ltf, tco, t_typ, rate, vmcv, cells;
    std::optional<double> rt1, rt2;   // used as given instead of the E96 rounding
    OutputFormat format = OutputFormat::report;
    std::string output_file;          // empty: standard output
};

// One design as the guide's sequence makes it.
struct DesignRun {
    int row = 0;                         // the library row chosen
    tempnet::DesignRecord record;        // after the evaluation
    tempnet::DesignParameters entered;   // the user's eight entries
    double rt1_calculated = 0, rt2_calculated = 0;  // before rounding
    std::vector<std::string> warnings;
};

struct DesignOutcome {
    int status = 0;        // exit status; 0 when `run` holds a design
    std::string message;   // for standard error
    DesignRun run;
};

// What the RT form makes of a value: the nearest E96 value, shown with
// "%lg" and read back (-1 outside 10 ohms to 1 Mohm).
double shown_e96(double calculated);

// Thermistor, defaults, options, cut-off search, checks, network, RT values,
// evaluation: the design sequence in its order.
DesignOutcome design_sequence(const DesignOptions& o, const std::vector<tempnet::ThermistorEntry>& library);

int run_design(const DesignOptions& o, std::ostream& out, std::ostream& err);

}  // namespace tempnet_cli
