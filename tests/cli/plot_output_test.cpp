// design's plot and table options and the JSON's table, levels and currents.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli_run.h"
#include "core/design/design_pipeline.h"
#include "core/text/number_format.h"
#include "core/output/vts_table.h"
#include "json_check.h"
#include "../core/classic_thermistor.h"

namespace {

using cli_test::Outcome;

Outcome design(std::vector<std::string> args) {
    // Every run is a design of thermistor 1 against the shipped library, with the test's arguments
    // after that.
    args.insert(args.begin(), {"design", "--thermistor", "1"});
    return cli_test::run_with_library(std::string(TEMPNET_DATA_DIR) + "/coeffcnt.dat", args);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The same design computed in-process, so the CLI's JSON can be compared value for value with the
// library's own results.
tempnet::DesignResult worked_example() {
    return tempnet::run_design(core_test::classic());
}

}  // namespace

TEST(DesignJson, HoldsTheTableTheLevelsAndTheCurrents) {
    // The nearest values: the E96 divider 63400/8870/26700.
    const Outcome r = design({"--format", "json", "--pick", "nearest"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = json_check::parse(r.out);
    ASSERT_TRUE(doc);
    const tempnet::DesignResult w = worked_example();
    // The entered LTF level is 2.0 V. The prohibit level lies one eighth of the way from the TCO
    // level up to 2.0.
    EXPECT_EQ(doc->at("levels.ltf")->num, 2.0);
    EXPECT_EQ(doc->at("levels.tcov")->num, w.record.tcov);
    EXPECT_EQ(doc->at("levels.prohibit")->num, (2.0 - w.record.tcov) * 0.125 + w.record.tcov);
    // The built TCO level is the 5 V divider ratio of the nearest parts: 5 × 26700 / 98970 ≈ 1.349
    // V.
    EXPECT_EQ(doc->at("as_built.levels.tcov")->num, 5.0 * 26700 / (63400.0 + 8870 + 26700));

    const auto& rows = doc->at("vts_table")->items;
    const std::vector<tempnet::VtsRow> table = tempnet::vts_table(w.record);
    // The default table has 41 rows, one per degree from 10 to 50 degrees C. It must match the
    // in-process vts_table row by row.
    ASSERT_EQ(rows.size(), 41u);
    ASSERT_EQ(rows.size(), table.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("t")->num, table[i].t);
        EXPECT_EQ(rows[i].at("charging")->num, table[i].charging);
        EXPECT_EQ(rows[i].at("not_charging")->num, table[i].not_charging);
        // I = U / (RT1 + RT2 || R): here from the TS voltage, V = U * Rp / (Rp + RT1).
        for (const auto& [key, u, v] : {std::tuple{"current_charging_uA", 5.0 - 0.235, table[i].charging},
                                        std::tuple{"current_not_charging_uA", 5.0, table[i].not_charging}}) {
            // The drop U − V across the upper resistor, divided by 4530, gives the current the
            // comment's formula describes. In the charging case U is 5.0 − 0.235 = 4.765 V.
            const double amperes = (u - v) / 4530;
            EXPECT_NEAR(rows[i].at(key)->num, amperes * 1e6, 1e-9) << i << " " << key;
        }
    }
    // The worked example at 10 degrees C: the thermistor about 17.9k.
    EXPECT_NEAR(rows[0].at("current_not_charging_uA")->num, 661.4, 0.5);
}

TEST(DesignCsv, FromAndToSetTheTableOrKeepTheReportsRange) {
    const Outcome plain = design({"--format", "csv"});
    ASSERT_EQ(plain.status, 0);
    // The 42 CSV lines are the header plus 41 rows, and the first row starts at 10 degrees C.
    EXPECT_EQ(lines_of(plain.out).size(), 42u);
    EXPECT_EQ(lines_of(plain.out)[1].substr(0, 10), "10.000000,");

    struct Case {
        std::vector<std::string> args;
        std::size_t rows;
        std::string first, last;
    };
    // Each case gives the row count and the first and last temperatures. --from and --to together
    // give a 1-degree grid: -20 to 80 is 101 rows. --from 0.5 alone ends at 50.5 with 51 rows.
    // --to 12 alone keeps the start of 10 and gives 3 rows.
    for (const Case& c : {Case{{"--from", "-20", "--to", "80"}, 101, "-20.000000", "80.000000"},
                          Case{{"--from", "0.5"}, 51, "0.500000", "50.500000"},
                          Case{{"--to", "12"}, 3, "10.000000", "12.000000"}}) {
        std::vector<std::string> args{"--format", "csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = design(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), c.rows + 1) << c.args[0];
        EXPECT_EQ(lines[1].substr(0, lines[1].find(',')), c.first);
        EXPECT_EQ(lines.back().substr(0, lines.back().find(',')), c.last);
    }
}

TEST(DesignRange, BadRangesAreRefusedWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    for (const Case& c : {Case{{"--format", "svg", "--from", "40", "--to", "40"}, "--from must be below --to (40 to 40)"},
                          Case{{"--format", "csv", "--from", "60"}, "--from must be below --to (60 to 50)"},
                          Case{{"--format", "svg", "--from", "-300"}, "above -273"},
                          Case{{"--format", "csv", "--from", "0", "--to", "1e6"}, "at most 1000 degrees C apart"},
                          Case{{"--format", "svg", "--to", "nan"}, "\"nan\" is not a number"},
                          Case{{"--from", "0"}, "--from and --to go with --format svg or csv"},
                          Case{{"--format", "json", "--to", "60"}, "--from and --to go with --format svg or csv"},
                          Case{{"--format", "json", "--band"}, "--band goes with --format svg"},
                          Case{{"--band"}, "--band goes with --format svg"},
                          Case{{"--format", "svg", "--vcc-tol", "1"}, "--vcc-tol goes with --band"},
                          Case{{"--format", "svg", "--band", "--r25-tol", "50"}, "\"50\" is not below 50 %"},
                          Case{{"--format", "svg", "--band", "--res-tol", "-1"}, "\"-1\" is negative"}}) {
        // Every bad range is a usage error. It exits with status 2, the message is on stderr, and
        // nothing is written to stdout.
        const Outcome r = design(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.says;
    }
}

TEST(DesignSvg, DefaultRangeReachesFifteenDegreesBeyondTheThresholds) {
    const Outcome r = design({"--format", "svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Entered LTF 10, achieved TCO 50.08: -5 to 66 in whole degrees.
    EXPECT_NE(r.out.find("data-t-from=\"-5\" data-t-to=\"66\""), std::string::npos);
    const Outcome ranged = design({"--format", "svg", "--from", "-12.5", "--to", "70"});
    // Explicit bounds are used exactly as given, including the fractional −12.5.
    EXPECT_NE(ranged.out.find("data-t-from=\"-12.5\" data-t-to=\"70\""), std::string::npos);
}
