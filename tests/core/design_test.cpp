// The design chain on the classic 10k thermistor with the default parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/design/design_pipeline.h"
#include "core/design/design_record.h"
#include "core/model/e96.h"
#include "core/design/network.h"
#include "core/design/parameter_check.h"
#include "core/output/report.h"
#include "core/text/number_format.h"

using namespace tempnet;

namespace {

// Exercises the design chain on the classic 10k thermistor with default parameters.
// load_parameter_defaults fills the entries, find_tcov searches a cutoff voltage, design_network
// splits the divider and solves RT1 and RT2, run_design evaluates the network with E96 RT values,
// and report_text prints the result. Helpers stop the chain at different stages: with_network ends
// after the network for an imposed tcov, while evaluated_classic runs everything. The expected
// numbers are the worked example's, so a change at any stage shows up as a differing figure or
// report line.
DesignRecord classic_design() {
    DesignRecord d;
    // The coefficients match classic_thermistor.h, but the part name lacks " 10k", matching the
    // report's first line below.
    d.C = {1.129148e-3, 2.34125e-4, 8.76741e-8};
    d.maker_name = "Generic";
    d.part_name = "10K3 classic";
    load_parameter_defaults(d);
    return d;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The record with the network for its cut-off voltage, as the resistor screen gets it.
DesignRecord with_network(const DesignRecord& d) {
    DesignResult r = designed_network(thermistor_of(d), entries_of(d));
    // The record's tcov overrides the searched one before the network is recomputed, so tests can
    // impose a cutoff voltage directly.
    r.cutoff.search.tcov = d.tcov;
    r.network = design_network(d.C, r.entries, d.tcov);
    return network_record(r);
}

// The worked design through to the user's acceptance of the E96 RT values.
DesignRecord evaluated_classic() { return run_design(classic_design()).record; }

}  // namespace

TEST(Defaults, ChoosingAThermistorLoadsTheEightDefaults) {
    DesignRecord d;
    // A non-default vcc and a fractional cell count are set first, to show that loading the
    // defaults overwrites earlier values.
    d.vcc = 99;
    d.cells = 2.5;
    load_parameter_defaults(d);
    const Entries p = entries_of(d);
    EXPECT_EQ(p.vcc, 5.0);
    EXPECT_EQ(p.vsns, 0.235);
    EXPECT_EQ(p.ltf, 10);
    EXPECT_EQ(p.tco, 50);
    EXPECT_EQ(p.t_typ, 30);
    EXPECT_EQ(p.dTdt_typ_rate, 1.0);
    EXPECT_EQ(p.vmcv, 1.8);
    EXPECT_EQ(p.cells, 4);
}

TEST(FindTcov, WorkedExampleTakesFifteenPasses) {
    const DesignRecord d = classic_design();
    const TcovSearch s = find_tcov(d.C, entries_of(d));
    // Fifteen passes end at 1.35234375 without a warning; the RT values solved at that voltage
    // give a rate within 5e-6 of 0.99895, close to the 1.0 entered.
    EXPECT_EQ(s.passes, 15);
    EXPECT_DOUBLE_EQ(s.tcov, 1.35234375);
    EXPECT_FALSE(s.warning);
    const RtSolution rt = solve_rt_values(d.C, d.vcc, d.vsns, d.ltf, d.tco, s.tcov);
    NetworkValues v = network_values(d);
    v.rt1 = rt.rt1;
    v.rt2 = rt.rt2;
    EXPECT_NEAR(rate_at(v, 0.008), 0.99895, 5e-6);
}

TEST(FindTcov, UnreachableSensitivityWarnsAndUsesOne) {
    struct Case {
        double rate;
        double searched;  // NaN: anywhere below 1.0
    };
    // 100 degrees/minute is never reached below 2.0 V; 0.5 only below 1.0 V.
    // The guide's and the command line's warnings name the searched value.
    const Case cases[] = {
        {100.0, 2},
        {0.5, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        DesignRecord d = classic_design();
        d.dTdt_typ_rate = c.rate;
        const TcovSearch s = find_tcov(d.C, entries_of(d));
        EXPECT_TRUE(s.warning) << c.rate;
        // When the target sensitivity is unreachable, the search falls back to 1.0 V and keeps the
        // voltage it searched in tcov_searched.
        EXPECT_EQ(s.tcov, 1.0);
        if (!std::isnan(c.searched)) {
            // The two values are compared through format_lg, as the warnings print them, rather
            // than as raw doubles.
            EXPECT_EQ(format_lg(s.tcov_searched), format_lg(c.searched));
        } else {
            EXPECT_LT(s.tcov_searched, 1.0);
        }
    }
}

TEST(FindTcov, ResultsBetweenOnePointEightAndTwoAreKept) {
    DesignRecord d = classic_design();
    d.ltf = -10;
    d.tco = 40;
    d.t_typ = 50;
    d.dTdt_typ_rate = 5;
    const TcovSearch s = find_tcov(d.C, entries_of(d));
    EXPECT_FALSE(s.warning);
    // These entries push the search above 1.8 V, and 1.8578125 is kept without a warning.
    EXPECT_NEAR(s.tcov, 1.8578125, 1e-12);
}

TEST(DesignNetwork, WorkedExample) {
    DesignRecord d = classic_design();
    d.tcov = find_tcov(d.C, entries_of(d)).tcov;
    d = with_network(d);
    EXPECT_EQ(d.upper_pin, "MCV");
    EXPECT_EQ(d.lower_pin, "TCO");
    // The expected resistors form a 100000 Ω divider on the 5 V supply: R3 = 1e5·1.35234375/5 =
    // 27046.875, R2 = 1e5·(1.8 − 1.35234375)/5 = 8953.125, and R1 = 1e5·(5 − 1.8)/5 = 64000.
    EXPECT_DOUBLE_EQ(d.r1, 64000);
    EXPECT_DOUBLE_EQ(d.r2, 8953.125);
    EXPECT_DOUBLE_EQ(d.r3, 27046.875);
    EXPECT_NEAR(d.rt1, 4524.131714, 5e-7);
    EXPECT_NEAR(d.rt2, 3550.229488, 5e-7);
    EXPECT_EQ(d.rb1, 562000);
    EXPECT_EQ(d.rb2, 187000);
    // These are the nearest E96 values: 4524.13 lies 5.87 from 4530, and 3550.23 lies 19.77 from
    // 3570 against 70.23 from 3480.
    EXPECT_DOUBLE_EQ(closest_e96(d.rt1), 4530);
    EXPECT_DOUBLE_EQ(closest_e96(d.rt2), 3570);
    EXPECT_EQ(format_lg(closest_e96(d.rt2)), "3570");
    EXPECT_EQ(format_fixed(closest_e96(d.r1), 0, 6), " 63400");
    EXPECT_EQ(format_fixed(closest_e96(d.r2), 0, 6), "  8870");
    // R3 at 27046.875 goes to 26700, which is 346.875 away against 353.125 to 27400; width 6
    // right-aligns each value.
    EXPECT_EQ(format_fixed(closest_e96(d.r3), 0, 6), " 26700");
}

TEST(DesignNetwork, PinOrderFollowsTheTwoVoltages) {
    struct Case {
        double vmcv, tcov;
        const char* upper;
        double r1, r2, r3;
    };
    // Each row follows the same 5 V divider. For vmcv 1.8 and tcov 1.5, R3 = 1e5·1.5/5 = 30000, R2
    // = 1e5·0.3/5 = 6000 and R1 = 64000; when tcov is the higher voltage, TCO becomes the upper
    // pin.
    const Case cases[] = {
        {1.8, 1.5, "MCV", 64000, 6000, 30000},
        {1.6, 1.6, "MCV", 68000, 0, 32000},   // equal voltages: MCV above, R2 is 0
        {1.5, 1.6, "TCO", 68000, 2000, 30000},
    };
    for (const Case& c : cases) {
        DesignRecord d = classic_design();
        d.vmcv = c.vmcv;
        d.tcov = c.tcov;
        d = with_network(d);
        EXPECT_EQ(d.upper_pin, c.upper);
        EXPECT_EQ(d.lower_pin, std::string(c.upper) == "MCV" ? "TCO" : "MCV");
        // Each resistor is checked within 1e-4 Ω, and their sum within 1e-9 of 100000.
        EXPECT_NEAR(d.r1, c.r1, 1e-9 * 100000);
        EXPECT_NEAR(d.r2, c.r2, 1e-9 * 100000);
        EXPECT_NEAR(d.r3, c.r3, 1e-9 * 100000);
        EXPECT_NEAR(d.r1 + d.r2 + d.r3, 100000, 1e-9);
    }
}

TEST(EvaluateNetwork, WorkedExampleWithTheE96Values) {
    const DesignRecord d = evaluated_classic();
    EXPECT_DOUBLE_EQ(d.rt1, 4530);
    EXPECT_DOUBLE_EQ(d.rt2, 3570);
    // The table runs from the entered LTF to the entered TCO, not from the achieved 10.47 and
    // 50.08.
    EXPECT_EQ(d.vts_t_from, 10);
    EXPECT_EQ(d.vts_t_to, 50);
    EXPECT_NEAR(d.ltf, 10.47, 0.005);
    EXPECT_NEAR(d.t_prohibit, 49.34, 0.005);
    EXPECT_NEAR(d.tco, 50.08, 0.005);
    EXPECT_GT(d.t_prohibit, d.ltf);
    EXPECT_LT(d.t_prohibit, d.tco);
    // As the result screen shows them.
    EXPECT_EQ(format_fixed(d.ltf, 0, 4), "  10");
    EXPECT_EQ(format_fixed(d.t_prohibit, 0, 4), "  49");
    EXPECT_EQ(format_fixed(d.tco, 0, 4), "  50");
    EXPECT_EQ(format_fixed(d.dTdt_min_rate, 2, 6), "  0.75");
    EXPECT_EQ(format_fixed(d.dTdt_typ_rate, 2, 6), "  0.99");
    EXPECT_EQ(format_fixed(d.dTdt_max_rate, 2, 6), "  1.24");
    EXPECT_EQ(format_fixed(d.tcov, 2, 6), "  1.35");
}

TEST(EvaluateNetwork, ASecondEvaluationStartsFromTheAchievedThresholds) {
    DesignRecord d = evaluated_classic();
    const double achieved_ltf = d.ltf, achieved_tco = d.tco;
    // Re-evaluating with the achieved LTF and TCO makes them the table's range.
    d = evaluated_record(run_design(classic_design()), d.ltf, d.tco);
    EXPECT_EQ(d.vts_t_from, achieved_ltf);
    EXPECT_EQ(d.vts_t_to, achieved_tco);
}

TEST(EvaluateNetwork, TheEntriesStayBesideTheAchievedValues) {
    const DesignResult r = run_design(classic_design());
    DesignRecord d = r.record;
    // The evaluated record carries the achieved thresholds, so put_entries is needed to bring back
    // the entered 10, 50 and 1.0.
    EXPECT_NE(d.ltf, 10);
    put_entries(d, r.entries);
    EXPECT_EQ(d.ltf, 10);
    EXPECT_EQ(d.tco, 50);
    EXPECT_EQ(d.dTdt_typ_rate, 1.0);
}

TEST(Report, WorkedExampleLineForLine) {
    const DesignRecord d = evaluated_classic();
    const std::vector<std::string> l = lines_of(report_text(d));
    // The report has 24 header lines and 41 table rows, one per degree from 10 to 50 inclusive.
    ASSERT_EQ(l.size(), 24u + 41u);
    const std::vector<std::string> head = {
        "Thermistor -- Generic part # 10K3 classic",
        "R1 (Ohms) 64000 closest 1%  63400",
        "R2 (Ohms) 8953.12 closest 1%   8870",
        "R3 (Ohms) 27046.9 closest 1%  26700",
        "RT1 (Ohms) 4530",
        "RT2 (Ohms) 3570",
        "RB1 (Ohms) 562000",
        "RB2 (Ohms) 187000",
        "Number of battery cells 4",
        "Maximum cell voltage (Volts) 1.8",
        "Sense resistor voltage (Volts) 0.235",
        "Vcc voltage (Volts) 5",
        "Temperature Cutoff voltage (Volts) 1.35234",
        "Charge Prohibit Temperature (degrees C) 49.3362",
        "Low Temperature cutoff (degrees C) 10.4671",
        "High Temperature cutoff (degrees C) 50.0796",
        "Typical Temperature (degrees C) 30",
        "dTdt_min_rate (degrees C/min) 0.745736",
        "dTdt_typ_rate (degrees C/min) 0.994349",
        "dTdt_max_rate (degrees C/min) 1.24299",
        "",
        "                VTS while      VTS while ",
        "Temperature     Charging       Not Charging",
        "-----------     ----------     ------------ ",
    };
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(l[i], head[i]) << "line " << i + 1;
    // l[24] is the first table row and l[64] the last; every row has three tab-separated columns.
    EXPECT_EQ(l[23 + 1].substr(0, 10), "10.000000\t");
    EXPECT_EQ(l[23 + 41].substr(0, 10), "50.000000\t");
    EXPECT_EQ(l[24], "10.000000\t1.909912\t2.004105");
    EXPECT_EQ(l[64], "50.000000\t1.353801\t1.420568");
    for (std::size_t i = 24; i < l.size(); ++i) EXPECT_EQ(std::count(l[i].begin(), l[i].end(), '\t'), 2);
}

TEST(Report, SavingTheSameResultTwiceGivesTheSameText) {
    const DesignRecord d = evaluated_classic();
    EXPECT_EQ(report_text(d), report_text(d));
}

TEST(Report, TableRangeEdges) {
    struct Case {
        double from, to;
        std::size_t rows;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Reversed or NaN bounds give no rows, which leaves only the 24 header lines.
    const Case cases[] = {
        {10.5, 50.0, 41},   // 10.5 .. 50.5: the last value below 51
        {10.5, 49.4, 40},   // .. 49.5
        {50, 10, 0},
        {nan, 50, 0},
        {10, nan, 0},
        {-inf, 50, 0},      // no endless table
    };
    for (const Case& c : cases) {
        DesignRecord d = evaluated_classic();
        d.vts_t_from = c.from;
        d.vts_t_to = c.to;
        EXPECT_EQ(lines_of(report_text(d)).size(), 24 + c.rows) << c.from << " " << c.to;
    }
}

TEST(Report, NotANumberPrintsAsNan) {
    DesignRecord d = evaluated_classic();
    // A negative NaN still prints as plain nan, and RB1 keeps its six-character field; the first
    // table row's voltages become nan because RT1 is NaN.
    d.rt1 = -std::numeric_limits<double>::quiet_NaN();
    d.rb1 = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::string> l = lines_of(report_text(d));
    EXPECT_EQ(l[4], "RT1 (Ohms) nan");
    EXPECT_EQ(l[6], "RB1 (Ohms)    nan");
    EXPECT_EQ(l[24], "10.000000\tnan\tnan");
}

TEST(Report, WriteFailuresAreReported) {
    const DesignRecord d = evaluated_classic();
    // A missing folder gives exactly this message text.
    const WriteOutcome no_dir = write_report_file("/nonexistent-dir/report.txt", d);
    EXPECT_FALSE(no_dir.ok);
    EXPECT_EQ(no_dir.message, "Error .. cann't open file [/nonexistent-dir/report.txt] for output.\n");
    const WriteOutcome full = write_report_file("/dev/full", d);  // opens, but every write fails
    EXPECT_FALSE(full.ok);
    EXPECT_FALSE(full.message.empty());
    const std::string path = ::testing::TempDir() + "report_ok.txt";
    // A successful write leaves exactly the bytes report_text returns.
    const WriteOutcome ok = write_report_file(path, d);
    EXPECT_TRUE(ok.ok);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), report_text(d));
}
