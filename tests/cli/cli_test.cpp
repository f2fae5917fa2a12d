// tempnet with arguments, run in-process on a scratch copy of the library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli.h"
#include "tempnet_version.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/design_output.h"
#include "core/design/design_pipeline.h"
#include "core/output/report.h"
#include "json_check.h"
#include "scratch_library.h"
#include "core/text/number_format.h"
#include "core/library/thermistor_library.h"
#include "../core/classic_thermistor.h"

namespace fs = std::filesystem;
using tempnet_cli::run_cli;

namespace {

using cli_test::Outcome;
using cli_test::read_file;

// Binary mode writes the text byte for byte, with no newline translation, so each file holds
// exactly what the case gives.
void write_file(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A last line without a newline is still kept, and a trailing newline adds no empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The worked example as the guide makes it: row 1, the defaults, E96 RT values
// unless given.
tempnet::DesignRecord worked_example(double rt1 = 0, double rt2 = 0) {
    const tempnet::DesignRecord d = core_test::classic();
    tempnet::RtValues typed;
    // A value of 0 means not given: only nonzero arguments are set in typed and passed to
    // run_design.
    if (rt1) typed.rt1 = rt1;
    if (rt2) typed.rt2 = rt2;
    return tempnet::run_design(d, typed).record;
}

class CliTest : public cli_test::ScratchLibraryTest {
protected:
    // Calls run_tempnet with the arguments exactly as given, for cases that choose the library
    // themselves.
    Outcome run_plain(const std::vector<std::string>& args) { return cli_test::run_tempnet(args); }
    std::set<std::string> files() const {
        std::set<std::string> names;
        // Only file names are kept, in a set, so the checks ignore order and catch any file left
        // behind in the scratch folder.
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
};

// The worked example with every resistor at its E96 value: the divider
// 63400/8870/26700 puts the cut-off at 5 * 26700 / 98970 V.
const std::string as_built_section =
    "\nAs built (all resistors at their 1% values)\n"
    "R1 (Ohms) 63400\nR2 (Ohms) 8870\nR3 (Ohms) 26700\nRT1 (Ohms) 4530\nRT2 (Ohms) 3570\n"
    "RB1 (Ohms) 562000\nRB2 (Ohms) 187000\n"
    "Temperature Cutoff voltage (Volts) 1.34889\n"
    "MCV pin voltage (Volts) 1.79701\n"
    "Maximum battery voltage (Volts) 7.19765\n"
    "Maximum cell voltage (Volts) 1.79941\n"
    "Charge Prohibit Temperature (degrees C) 49.4938\n"
    "Low Temperature cutoff (degrees C) 10.4671\n"
    "High Temperature cutoff (degrees C) 50.2678\n"
    "dTdt_min_rate (degrees C/min) 0.745736\n"
    "dTdt_typ_rate (degrees C/min) 0.994349\n"
    "dTdt_max_rate (degrees C/min) 1.24299\n";

const std::string worked_report_path = std::string(TEMPNET_TEST_DATA_DIR) + "/worked_example_report.txt";

}  // namespace

// The shared expected file is checked against the core first. It is then checked against the
// command line three ways: by row number, by part name, and written with --report.
TEST_F(CliTest, WorkedExampleReportIsTheGuidesReport) {
    const std::string expected = read_file(worked_report_path);
    ASSERT_FALSE(expected.empty());
    // The shared expected text is the core's report of the guide's choices.
    EXPECT_EQ(expected, tempnet::report_text(worked_example()));

    for (const std::vector<std::string>& choice :
         {std::vector<std::string>{"design", "--thermistor", "1", "--pick", "nearest"},
          std::vector<std::string>{"design", "--part", "10K3 classic 10k", "--pick", "nearest"}}) {
        // Both choices select the same row, so each must print the same report followed by the
        // same as-built section.
        const Outcome r = run(choice);
        EXPECT_EQ(r.status, 0);
        // On standard output the as-built section follows the report.
        EXPECT_EQ(r.out.substr(0, expected.size()), expected);
        EXPECT_EQ(r.out.substr(expected.size()), as_built_section);
        EXPECT_EQ(r.err, "");
    }

    // With --report the file gets the report alone, without the as-built section, and standard
    // output stays empty.
    const Outcome to_file = run({"design", "--thermistor", "1", "--report", (dir / "r.txt").string()});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(read_file(dir / "r.txt"), expected);
    EXPECT_EQ(files(), (std::set<std::string>{"coeffcnt.dat", "r.txt"}));  // no temporary left
}

// Each option is placed after --thermistor 1. Every case exits with 2, prints nothing on standard
// output and ends standard error with its check's message.
TEST_F(CliTest, ParameterOutsideItsRangeGivesItsCheckAndStatusTwo) {
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const Case cases[] = {
        {{"--ltf", "10.5"}, "tempnet: --ltf: Low temperature fault (LTF) threshold should be >= -10 and <= 10"},
        {{"--ltf=-10.5"}, "tempnet: --ltf: Low temperature fault (LTF) threshold should be >= -10 and <= 10"},
        {{"--tco", "39.9"}, "tempnet: --tco: High temperature cut-off (TCO) threshold should be >= 40 and <= 60"},
        {{"--t-typ", "50.1"}, "tempnet: --t-typ: Temperature for sensitivity should be >= 0 and <= 50"},
        {{"--rate", "5.5"}, "tempnet: --rate: Sensitivity in degrees C/minute should be >= 0.5 and <= 5"},
        {{"--vmcv", "1.4"}, "tempnet: --vmcv: Max cell voltage (VMCV) should be >= 1.5 and <= 2.0"},
        {{"--cells", "12.5"}, "tempnet: --cells: Number of cells per battery should be >= 2 and <=12"},
        // The first failing check wins.
        {{"--ltf", "20", "--cells", "20"}, "tempnet: --ltf: Low temperature fault (LTF) threshold should be >= -10 and <= 10"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"design", "--thermistor", "1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << c.options[0];
        EXPECT_EQ(r.out, "");
        // The cut-off search may warn first; the check's message is the last line.
        const auto lines = lines_of(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.message);
    }
    // Both ends of the ranges pass, with a fractional cell count.
    for (const std::vector<std::string>& ends : {std::vector<std::string>{"--ltf=-10", "--tco", "40", "--cells", "2.5"},
                                                  std::vector<std::string>{"--ltf", "10", "--tco", "60", "--cells", "12"}}) {
        std::vector<std::string> args{"design", "--thermistor", "1"};
        args.insert(args.end(), ends.begin(), ends.end());
        EXPECT_EQ(run(args).status, 0) << ends[0];
    }
    // A fractional cell count is kept and printed as given, 2.5, not rounded.
    EXPECT_NE(run({"design", "--thermistor", "1", "--cells", "2.5"}).out.find("Number of battery cells 2.5\n"),
              std::string::npos);
}

// A rate of 0.5 drives the calculated Tcov to 0.838281, under the 1.0 to 2.0 range, so 1.0 is
// used. Standard error carries the box and then the tcov_clamped finding, and the status stays 0.
TEST_F(CliTest, CutOffSearchWarningGoesToStandardError) {
    const Outcome r = run({"design", "--thermistor", "1", "--rate", "0.5"});
    EXPECT_EQ(r.status, 0);
    // The search's own warning first, as the guide's box; then the findings.
    EXPECT_EQ(r.err.rfind("tempnet: Temperature Cutoff voltage range 1.0-2.0\n Calculated Tcov = 0.838281, using 1.0\n"
                          "tempnet: tcov_clamped (tcov): ", 0), 0u) << r.err;
    // The report shows the clamped cut-off voltage, printed as 1.
    EXPECT_NE(r.out.find("Temperature Cutoff voltage (Volts) 1\n"), std::string::npos);
}

TEST_F(CliTest, GivenRtValuesAreUsedAsTheRtFormWouldPassThem) {
    // 4600 typed into the RT1 field goes to the evaluation unchanged; RT2 keeps its E96 value.
    const tempnet::DesignRecord expected = worked_example(4600, 0);
    const Outcome r = run({"design", "--thermistor", "1", "--rt1", "4600", "--pick", "nearest"});
    EXPECT_EQ(r.status, 0);
    const std::string report = tempnet::report_text(expected);
    EXPECT_EQ(r.out.substr(0, report.size()), report);
    // The typed RT1 must make the report differ from the default one.
    EXPECT_NE(r.out.substr(0, report.size()), read_file(worked_report_path));
    // As built, RT1 is the typed value: it is the part that goes on the board.
    EXPECT_NE(r.out.find("\nRT1 (Ohms) 4600\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("RT1 (Ohms) 4600\nRT2 (Ohms) 3570\n"), std::string::npos);
    const tempnet::DesignRecord rounded = worked_example();
    // A different RT1 moves both the LTF and the TCO thresholds achieved.
    EXPECT_NE(expected.ltf, rounded.ltf);
    EXPECT_NE(expected.tco, rounded.tco);

    // Both values are typed, in reverse order and without --pick, and the report must match the
    // record built from both.
    const Outcome both = run({"design", "--thermistor", "1", "--rt2", "3600", "--rt1", "4600"});
    const std::string both_report = tempnet::report_text(worked_example(4600, 3600));
    EXPECT_EQ(both.out.substr(0, both_report.size()), both_report);
}

// Parses the JSON and checks each figure, by its dotted path, against values from the core or the
// worked example.
TEST_F(CliTest, JsonParsesAndHoldsTheFigures) {
    const Outcome r = run({"design", "--thermistor", "1", "--format", "json", "--pick", "nearest"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = json_check::parse(r.out);
    ASSERT_TRUE(doc) << r.out;
    const tempnet::DesignRecord d = worked_example();
    // The network before the RT values were rounded.
    tempnet::DesignRecord calculated;
    calculated.C = d.C;
    tempnet::load_parameter_defaults(calculated);
    const tempnet::DesignResult whole = tempnet::run_design(calculated);
    calculated.rt1 = whole.network.rt1;
    struct Figure {
        const char* path;
        double value;
    };
    // The as-built figures come from the divider over 63400 + 8870 + 26700 = 98970 ohms at 5 V.
    // Tcov is 5 * 26700 / 98970, about 1.34889, and the MCV pin is 5 * 35570 / 98970, about
    // 1.79701, as in as_built_section.
    const Figure figures[] = {
        {"thermistor", 1},
        {"record.tcov", d.tcov},
        {"record.r1", d.r1},
        {"record.rt1", 4530},
        {"record.rt2", 3570},
        {"record.rb1", 562000},
        {"record.rb2", 187000},
        {"record.t_prohibit", d.t_prohibit},
        {"record.vts_t_from", 10},
        {"record.vts_t_to", 50},
        {"resistors.R1.e96", 63400},
        {"resistors.R2.e96", 8870},
        {"resistors.RT2.e96", 3570},
        {"resistors.RT1.calculated", calculated.rt1},
        {"resistors.RT1.used", 4530},
        {"thresholds.ltf.entered", 10},
        {"thresholds.ltf.achieved", d.ltf},
        {"thresholds.tco.entered", 50},
        {"thresholds.tco.achieved", d.tco},
        {"rates.entered", 1.0},
        {"rates.min", d.dTdt_min_rate},
        {"rates.typ", d.dTdt_typ_rate},
        {"rates.max", d.dTdt_max_rate},
        {"as_built.resistors.R2", 8870},
        {"as_built.resistors.RT2", 3570},
        {"as_built.tcov", 5.0 * 26700 / (63400.0 + 8870 + 26700)},
        {"as_built.mcv_pin", 5.0 * (8870.0 + 26700) / (63400.0 + 8870 + 26700)},
        {"as_built.ltf", d.ltf},
        {"as_built.rates.typ", d.dTdt_typ_rate},
    };
    // at gives null for a missing path, so that is asserted before the kind and the value are
    // read.
    for (const Figure& f : figures) {
        const json_check::Value* v = doc->at(f.path);
        ASSERT_NE(v, nullptr) << f.path;
        ASSERT_EQ(v->kind, json_check::Value::number) << f.path;
        EXPECT_EQ(v->num, f.value) << f.path;  // exact: shortest round-trip text
    }
    EXPECT_EQ(doc->at("record.part_name")->str, "10K3 classic 10k");
    EXPECT_EQ(doc->at("record.upper_pin")->str, "MCV");
    EXPECT_EQ(doc->at("record.C")->items.size(), 3u);
    // The worked example raises no warning and no non-finite figure, so both lists are empty.
    EXPECT_TRUE(doc->at("warnings")->items.empty());
    EXPECT_TRUE(doc->at("nonfinite")->items.empty());
}

TEST_F(CliTest, JsonNamesNonFiniteFiguresAndWarnings) {
    // An RT1 far above RT2 leaves the thresholds without a value; a low sensitivity warns.
    const Outcome r = run({"design", "--thermistor", "1", "--rt1", "1e9", "--rate", "0.5", "--format", "json"});
    // This design exits with 3, but the JSON is still written in full.
    ASSERT_EQ(r.status, 3) << r.err;
    const auto doc = json_check::parse(r.out);
    ASSERT_TRUE(doc) << r.out;
    // A non-finite figure is written as JSON null, and each such field is listed under nonfinite
    // with its reason.
    EXPECT_EQ(doc->at("record.ltf")->kind, json_check::Value::null);
    EXPECT_EQ(doc->at("thresholds.ltf.achieved")->kind, json_check::Value::null);
    std::set<std::string> named;
    for (const auto& item : doc->at("nonfinite")->items) {
        named.insert(item.at("field")->str);
        EXPECT_EQ(item.at("reason")->str, "not a number");
    }
    EXPECT_TRUE(named.count("record.ltf"));
    EXPECT_TRUE(named.count("thresholds.ltf.achieved"));
    ASSERT_EQ(doc->at("warnings")->items.size(), 1u);
    // The warning text is the box as on standard error, without the "tempnet: " prefix.
    EXPECT_EQ(doc->at("warnings")->items[0].str,
              "Temperature Cutoff voltage range 1.0-2.0\n Calculated Tcov = 0.838281, using 1.0");
}

// Each set of options runs three ways: plain text, --report and JSON. All three must give the same
// status and the same finding codes. The --rate rows show findings that leave the status at 0.
TEST_F(CliTest, FindingsGoToStandardErrorWithTheirStatus) {
    struct Case {
        std::vector<std::string> options;
        int status;
        std::set<std::string> codes;
    };
    const Case cases[] = {
        {{}, 0, {}},
        {{"--vsns", "5"}, 3, {"vsns_not_below_vcc", "non_finite", "tcov_clamped"}},
        {{"--vcc", "1.5"}, 3, {"negative_resistor"}},
        {{"--rt2", "1e30"}, 3, {"out_of_e96_range"}},
        {{"--rate", "5"}, 0, {"ltf_off_target", "tco_off_target", "prohibit_above_cutoff"}},
        {{"--rate", "0.5"}, 0, {"tcov_clamped", "rate_off_target"}},
    };
    for (const Case& c : cases) {
        // The codes are those of the nearest values.
        std::vector<std::string> args{"design", "--thermistor", "1", "--pick", "nearest"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const std::string what = c.options.empty() ? "defaults" : c.options[0] + " " + c.options[1];
        // The report is written as usual, to standard output or the file.
        const Outcome text = run(args);
        EXPECT_EQ(text.status, c.status) << what << "\n" << text.err;
        EXPECT_EQ(text.out.rfind("Thermistor -- Generic part # 10K3 classic 10k\n", 0), 0u) << what;
        std::set<std::string> shown;
        // A finding line reads "tempnet: CODE (...)". Only lines holding " (" are taken, and the
        // code runs from index 9, just past "tempnet: ", to the next space. The box's heading line
        // has no " (" and is left out.
        for (const std::string& line : lines_of(text.err))
            if (line.rfind("tempnet: ", 0) == 0 && line.find(" (") != std::string::npos)
                shown.insert(line.substr(9, line.find(' ', 9) - 9));
        EXPECT_EQ(shown, c.codes) << what << "\n" << text.err;

        std::vector<std::string> to_file = args;
        to_file.insert(to_file.end(), {"--report", (dir / "r.txt").string()});
        const Outcome file = run(to_file);
        EXPECT_EQ(file.status, c.status) << what;
        EXPECT_EQ(file.out, "");
        // The file must equal the start of standard output over its own length, so it holds the
        // report and none of the as-built section.
        EXPECT_EQ(read_file(dir / "r.txt"), text.out.substr(0, read_file(dir / "r.txt").size())) << what;

        std::vector<std::string> json_args = args;
        json_args.insert(json_args.end(), {"--format", "json"});
        const Outcome json = run(json_args);
        EXPECT_EQ(json.status, c.status) << what;
        const auto doc = json_check::parse(json.out);
        ASSERT_TRUE(doc) << json.out;
        std::set<std::string> listed;
        // Each diagnosis entry has a code, a boolean unusable flag and a non-empty reason, and the
        // codes must match those on standard error.
        for (const auto& item : doc->at("diagnosis")->items) {
            listed.insert(item.at("code")->str);
            EXPECT_EQ(item.at("unusable")->kind, json_check::Value::boolean);
            EXPECT_FALSE(item.at("why")->str.empty());
        }
        EXPECT_EQ(listed, c.codes) << what;
    }
}

TEST(JsonString, EscapesAndKeepsUtf8) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"tab\there\nline", "\"tab\\there\\nline\""},
        {std::string("bell\a\x01", 6), "\"bell\\u0007\\u0001\""},
        {"caf\xC3\xA9 \xE2\x84\xA6", "\"caf\xC3\xA9 \xE2\x84\xA6\""},       // UTF-8 kept
        {"cp437 \xEA ohm", "\"cp437 \xEF\xBF\xBD ohm\""},                   // a lone byte is replaced
        {"\xC0\xAF overlong", "\"\xEF\xBF\xBD\xEF\xBF\xBD overlong\""},
        {"del\x7F", "\"del\x7F\""},                                     // DEL needs no escape in JSON
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tempnet_cli::json_string(c.in), c.out) << c.in;
        // Each output must also parse as a JSON string on its own.
        EXPECT_TRUE(json_check::parse(tempnet_cli::json_string(c.in))) << c.in;
    }
}

// The CSV has the header and one row per degree from 10 to 50, which is 41 rows and 42 lines in
// all.
TEST_F(CliTest, CsvIsTheReportsTable) {
    const Outcome r = run({"design", "--thermistor", "1", "--format", "csv"});
    ASSERT_EQ(r.status, 0);
    const auto csv = lines_of(r.out);
    const auto report = lines_of(read_file(worked_report_path));
    ASSERT_EQ(csv.size(), 42u);  // header and 10..50 degrees
    EXPECT_EQ(csv[0], "temperature_C,vts_charging_V,vts_not_charging_V");
    // The report's table starts after its 20 lines, the empty line and 3 heading lines.
    ASSERT_EQ(report.size(), 24u + 41u);
    for (std::size_t i = 1; i < csv.size(); ++i) {
        std::string row = report[23 + i];
        for (char& c : row)
            if (c == '\t') c = ',';
        EXPECT_EQ(csv[i], row);
    }
}

namespace {

// A data file made exactly from the model, one line per resistance.
std::string model_data(const tempnet::Coefficients& C) {
    std::string text = "T (C)\tR (ohm)\n";  // a header line is skipped
    // The resistance starts at 500 ohms and grows by a factor of 1.7 while under 400000. 500 *
    // 1.7^12 is about 291000, and the next step passes 495000, so the file has 13 lines.
    for (double r = 500; r < 400000; r *= 1.7) {
        const double L = std::log(r);
        // This is the inverse of the model, with the offset of 273 that the fit uses.
        const double t = 1 / (C[0] + C[1] * L + C[2] * L * L * L) - 273;
        text += tempnet_cli::exact_number(t) + "\t" + tempnet_cli::exact_number(r) + "\n";
    }
    return text;
}

}  // namespace

// Data made exactly from each set must give the set back as format_lg prints it. The residual and
// the largest error must each be under 1e-6, and the output must be seven lines.
TEST_F(CliTest, FitGivesKnownCoefficientsBack) {
    const tempnet::Coefficients sets[] = {{1.129148e-3, 2.34125e-4, 8.76741e-8},
                                          {8.62744e-4, 2.5609e-4, 1.72524e-7}};
    for (const auto& C : sets) {
        write_file(dir / "data.txt", model_data(C));
        const Outcome r = run({"fit", (dir / "data.txt").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 7u) << r.out;
        EXPECT_EQ(lines[0], "   Calculated Coeffecients");
        EXPECT_EQ(lines[1], "      C[0] = " + tempnet::format_lg(C[0]));
        EXPECT_EQ(lines[2], "      C[1] = " + tempnet::format_lg(C[1]));
        EXPECT_EQ(lines[3], "      C[2] = " + tempnet::format_lg(C[2]));
        EXPECT_EQ(lines[4].rfind("   STD Res = ", 0), 0u);
        EXPECT_LT(std::abs(std::stod(lines[4].substr(13))), 1e-6);
        // 13 is the count of lines model_data writes.
        EXPECT_EQ(lines[5], "Data lines used: 13");
        const std::string largest = "Largest temperature error (degrees C): ";
        ASSERT_EQ(lines[6].rfind(largest, 0), 0u);
        EXPECT_LT(std::stod(lines[6].substr(largest.size())), 1e-6);
    }
    EXPECT_EQ(read_file(library()), library_text);  // no --save, no change
}

// Saving appends one row after the existing ones. list then shows a heading and every row, the new
// one last with the number rows + 1.
TEST_F(CliTest, FitSaveThenListShowsItLast) {
    write_file(dir / "data.txt", model_data({1.1e-3, 2.4e-4, 9e-8}));
    const std::size_t rows = tempnet::read_library(library().string()).entries.size();
    const Outcome saved = run({"fit", (dir / "data.txt").string(), "--maker", "Acme Sensors", "--part", "NT-7", "--save"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.out.find("Saved as thermistor " + std::to_string(rows + 1) + " of "), std::string::npos);
    const std::string text = read_file(library());
    ASSERT_EQ(text.rfind(library_text, 0), 0u);  // appended, nothing rewritten
    // The coefficients are written in short form, and the fields are joined with '|'.
    EXPECT_EQ(text.substr(library_text.size()).rfind("0.0011|0.00024|9e-08|Acme Sensors|NT-7\n", 0), 0u);

    const Outcome list = run({"list"});
    ASSERT_EQ(list.status, 0);
    const auto lines = lines_of(list.out);
    ASSERT_EQ(lines.size(), rows + 2);  // heading and every row
    EXPECT_NE(lines.back().find(std::to_string(rows + 1) + "  Acme Sensors"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("NT-7"), std::string::npos);
    EXPECT_NE(lines[1].find("  1  Generic"), std::string::npos);

    // The new row is usable by its number and its part name at once.
    EXPECT_EQ(run({"design", "--part", "NT-7"}).out,
              run({"design", "--thermistor", std::to_string(rows + 1)}).out);

    // The form's presets when no names are given.
    ASSERT_EQ(run({"fit", (dir / "data.txt").string(), "--save"}).status, 0);
    // With no --maker or --part, the appended row ends with XYZ Corp. and 123.
    EXPECT_NE(read_file(library()).find("|XYZ Corp.|123\n"), std::string::npos);
}

// Every case must fail with its status and message and print nothing on standard output. It must
// also leave the library unchanged and create no file, not even the --report target. Only the
// unwritable report path exits with 1; all others exit with 2.
TEST_F(CliTest, BadInputGetsAClearMessageAndChangesNoFile) {
    write_file(dir / "two_lines.txt", "10 20000\n20 12000\n");
    write_file(dir / "commas.txt", "0;27,28k\n25;10,0k\n50;3,588k\n");  // decimal commas
    write_file(dir / "data.txt", model_data({1.1e-3, 2.4e-4, 9e-8}));
    const std::string data = (dir / "data.txt").string();
    const std::string report = (dir / "out.txt").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // part of standard error
    };
    // Numbers are read as whole text, so a decimal comma, a trailing space, nan and the
    // overflowing 1e999 are all refused.
    const Case cases[] = {
        {{"fit", (dir / "missing.txt").string(), "--save"}, 2, "Can not open file " + (dir / "missing.txt").string()},
        {{"fit", dir.string(), "--save"}, 2, "is a folder"},
        {{"fit", (dir / "two_lines.txt").string(), "--save"}, 2, "Only 2 data lines found"},
        {{"fit", (dir / "commas.txt").string(), "--save"}, 2, "commas.txt: Line 1: cannot read \"27,28k\" as ohms"},
        {{"fit", data, "--save", "--maker", "A|B"}, 2, "must not hold '|'"},
        {{"fit"}, 2, "DATAFILE is missing; it is required"},
        {{"design", "--thermistor", "1", "--vcc", "abc", "--report", report}, 2, "--vcc: \"abc\" is not a number"},
        {{"design", "--thermistor", "1", "--vcc", "5,0"}, 2, "\"5,0\" is not a number"},
        {{"design", "--thermistor", "1", "--vcc", "5 "}, 2, "is not a number"},
        {{"design", "--thermistor", "1", "--vcc", "nan"}, 2, "is not a number"},
        {{"design", "--thermistor", "1", "--tco", "1e999"}, 2, "is not a number"},
        // No network has a supply or an RT of 0 or below: refused where read.
        {{"design", "--thermistor", "1", "--vcc", "0"}, 2, "--vcc: \"0\" is not greater than 0"},
        {{"design", "--thermistor", "1", "--vcc=-5", "--report", report}, 2, "--vcc: \"-5\" is not greater than 0"},
        {{"design", "--thermistor", "1", "--rt1", "-100"}, 2, "--rt1: \"-100\" is not greater than 0"},
        {{"design", "--thermistor", "1", "--rt2", "0"}, 2, "--rt2: \"0\" is not greater than 0"},
        {{"design", "--thermistor", "1", "--rt2", "inf"}, 2, "--rt2: \"inf\" is not a number"},
        {{"design", "--thermistor", "1.5"}, 2, "is not a thermistor number"},
        {{"design", "--thermistor", "0"}, 2, "is not a thermistor number"},
        {{"design", "--thermistor", "99", "--report", report}, 2, "there is no thermistor 99"},
        {{"design", "--part", "no such part", "--report", report}, 2, "no thermistor in "},
        {{"design", "--thermistor", "1", "--part", "NT-7"}, 2, "excludes"},
        {{"design"}, 2, "choose a thermistor with --thermistor N or --part TEXT"},
        {{"design", "--thermistor", "1", "--format", "xml"}, 2, "xml"},
        {{"design", "--thermistor", "1", "--bogus"}, 2, "--bogus"},
        {{"frobnicate"}, 2, "frobnicate"},
        {{"--bogus"}, 2, "unknown option \"--bogus\""},
        {{}, 2, "A subcommand is required"},
        {{"design", "--thermistor", "1", "--ltf", "11", "--report", report}, 2, "(LTF)"},
        {{"design", "--thermistor", "1", "--report", ""}, 2, "--report needs a file name"},
        {{"design", "--thermistor", "1", "--report", (dir / "no/such/folder/r.txt").string()}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        // what names the failing case by its first two arguments, or "(none)" for the empty list.
        const std::string what = c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << what << "\n" << r.err;
        EXPECT_EQ(r.out, "") << what;
        EXPECT_EQ(read_file(library()), library_text) << what;
        // The set holds the library and the three files written above; an out.txt here would mean
        // a refused design wrote its report.
        EXPECT_EQ(files(), (std::set<std::string>{"coeffcnt.dat", "commas.txt", "data.txt", "two_lines.txt"})) << what;
    }
    // A usage error names the command's usage.
    const Outcome usage = run({"design", "--thermistor", "1", "--vcc", "abc"});
    // The usage line shows the optional --library before the command name.
    EXPECT_NE(usage.err.find("Usage: tempnet [--library FILE] design"), std::string::npos) << usage.err;
}

TEST_F(CliTest, ControlCharactersInNamesAreShownAsQuestionMarks) {
    // ESC, BEL, DEL, C1 CSI as UTF-8 and as a lone byte; the ohm sign stays.
    write_file(library(), library_text + "0.001129148|0.000234125|8.76741e-08|Evil\x1b[2J|P\x07\x7F\xC2\x9B\x9Bx \xE2\x84\xA6\n");
    // The row is appended to the scratch library, and list must show each control byte as '?'.
    // After P, the bell, DEL, the two-byte C1 sequence and the lone byte give four question marks,
    // while the ohm sign passes through.
    const Outcome list = run({"list"});
    ASSERT_EQ(list.status, 0) << list.err;
    const auto rows = lines_of(list.out);
    EXPECT_NE(rows.back().find("Evil?[2J"), std::string::npos) << rows.back();
    EXPECT_NE(rows.back().find("P????x \xE2\x84\xA6"), std::string::npos) << rows.back();
    // The new row is last, and its number is the line count less the heading.
    const std::string row = std::to_string(rows.size() - 1);
    const Outcome report = run({"design", "--thermistor", row});
    EXPECT_EQ(lines_of(report.out)[0], "Thermistor -- Evil?[2J part # P????x \xE2\x84\xA6");
    // The report file is read on terminals too (--report /dev/stdout, a pager); JSON escapes them.
    ASSERT_EQ(run({"design", "--thermistor", row, "--report", (dir / "r.txt").string()}).status, 0);
    EXPECT_EQ(lines_of(read_file(dir / "r.txt"))[0], "Thermistor -- Evil?[2J part # P????x \xE2\x84\xA6");
    const Outcome json = run({"design", "--thermistor", row, "--format", "json"});
    EXPECT_NE(json.out.find("\"Evil\\u001b[2J\""), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(json.out.find('\x07'), std::string::npos);
}

// Each library error exits with 1 and prints only its message, with nothing on standard output.
TEST_F(CliTest, LibraryErrorsGetTheGuidesMessagesAndStatusOne) {
    // bad.dat keeps the library's first line, adds an empty line, then a row whose trailing '|'
    // makes a sixth, empty field.
    write_file(dir / "bad.dat", library_text.substr(0, library_text.find('\n') + 1) + "\n1|2|3|A|B|\n");
    struct Case {
        std::string library;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string missing = (dir / "missing.dat").string();
    const std::string bad = (dir / "bad.dat").string();
    const Case cases[] = {
        {missing, {"list"}, "tempnet: Can't open file " + missing + "\n"},
        {missing, {"design", "--thermistor", "1"}, "tempnet: Can't open file " + missing + "\n"},
        // The file actually read is named.
        {bad, {"list"}, "tempnet: Wrong number of fields for line 2 of " + bad + " file\nFound 6 fields\n"},
        {bad, {"design", "--thermistor", "1"},
         "tempnet: Wrong number of fields for line 2 of " + bad + " file\nFound 6 fields\n"},
        {dir.string(), {"list"}, "tempnet: Can't open file " + dir.string() + "\n"},  // not an empty library
    };
    // Each case puts --library before the command, so run_plain is used instead of the fixture's
    // run.
    for (const Case& c : cases) {
        std::vector<std::string> args{"--library", c.library};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = run_plain(args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // Saving a fit needs a library to append to.
    write_file(dir / "data.txt", model_data({1.1e-3, 2.4e-4, 9e-8}));
    // Without a library to append to, --save fails with 1, and no library file is created.
    const Outcome save = run_plain({"--library", missing, "fit", (dir / "data.txt").string(), "--save"});
    EXPECT_EQ(save.status, 1);
    EXPECT_NE(save.err.find("Can't open file " + missing), std::string::npos);
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(CliTest, HelpAndVersion) {
    // --version prints the version line and a newline on standard output, with status 0.
    const Outcome version = run_plain({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string(tempnet::version_line) + "\n");
    struct Case {
        std::vector<std::string> args;
        std::string shows;
    };
    const Case cases[] = {
        {{"--help"}, "design"},
        {{"design", "--help"}, "--thermistor"},
        {{"fit", "--help"}, "--save"},
        {{"list", "--help"}, "List the thermistors"},
    };
    for (const Case& c : cases) {
        const Outcome r = run_plain(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
    }
    // --library may also follow the command.
    const Outcome after = run_plain({"list", "--library", library().string()});
    EXPECT_EQ(after.status, 0);
    EXPECT_NE(after.out.find("10K3 classic 10k"), std::string::npos);
}

// Only whole text holding a finite number is accepted. Spaces around it, a decimal comma, hex,
// nan, inf and a value that overflows are all refused.
TEST(ParseNumber, WholeTextFiniteAndLocaleFree) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},  {"-10", true, -10},  {"+2", true, 2},     {"1e3", true, 1000}, {".5", true, 0.5},
        {"4600", true, 4600}, {"", false, 0},      {"abc", false, 0},   {" 1", false, 0},    {"1 ", false, 0},
        {"1,5", false, 0},   {"1e", false, 0},    {"0x10", false, 0},  {"nan", false, 0},   {"inf", false, 0},
        {"-1e999", false, 0}, {"--1", false, 0},
    };
    for (const Case& c : cases) {
        const auto v = tempnet_cli::parse_number(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // The value is compared only for text that is accepted.
        if (c.ok && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(WriteTextFile, ReplacesWholeFilesAndReportsFailures) {
    // mkdtemp makes a new, uniquely named folder, so the test does not touch the scratch fixture.
    char name[] = "/tmp/tempnet_write_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const fs::path dir = name;
    const std::string path = (dir / "r.txt").string();
    write_file(path, "old text that is longer\n");
    ::chmod(path.c_str(), 0640);
    // The new text is shorter than the old, so the whole file must be replaced, not overwritten in
    // part.
    ASSERT_TRUE(tempnet_cli::write_text_file(path, "new\n").ok);
    EXPECT_EQ(read_file(path), "new\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions

    // Through a link the file it names is replaced, and the link stays.
    fs::create_symlink(path, dir / "link.txt");
    ASSERT_TRUE(tempnet_cli::write_text_file((dir / "link.txt").string(), "via link\n").ok);
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_file(path), "via link\n");

    // A file the user may not write stays as it is (root may write anything).
    ::chmod(path.c_str(), 0440);
    // The refusal is checked only when the effective user is not root.
    if (::geteuid() != 0) {
        const auto locked = tempnet_cli::write_text_file(path, "replaced\n");
        EXPECT_FALSE(locked.ok);
        EXPECT_NE(locked.message.find("Permission denied"), std::string::npos) << locked.message;
        EXPECT_EQ(read_file(path), "via link\n");
    }

    // A folder cannot be replaced by a file, so the write must fail with a message.
    const auto folder = tempnet_cli::write_text_file(dir.string(), "x");
    EXPECT_FALSE(folder.ok);
    EXPECT_NE(folder.message.find("cannot write"), std::string::npos);
    // /dev/full makes each write fail, so a failure that shows only on writing must be reported
    // and name the path.
    if (fs::exists("/dev/full")) {
        const auto full = tempnet_cli::write_text_file("/dev/full", "x");
        EXPECT_FALSE(full.ok);
        EXPECT_NE(full.message.find("/dev/full"), std::string::npos);
    }
    // The folder must hold only r.txt and link.txt, so neither a failed nor a finished write
    // leaves a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    fs::remove_all(dir);
}
