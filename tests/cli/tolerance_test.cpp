// tempnet tolerance and tempnet list's R25 and B25/85, run in-process on the
// shipped library.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli_run.h"
#include "json_check.h"

namespace {

using cli_test::Outcome;

// Runs the tempnet command line in-process against the shipped coeffcnt.dat library and checks the
// tolerance and list commands through their standard output, standard error and exit status. JSON
// output goes through parsed, and tests look keys up by dotted paths such as worst_case.ltf.min,
// so a missing key shows up as a null pointer. The tests cover the full JSON shape, options echoed
// back, the zero-tolerance case against design's as-built figures, identical output across thread
// counts, the text table's sections, usage errors that name the bad option, an unworkable network,
// and list's R25 and B25/85 columns.
Outcome run(const std::vector<std::string>& args) {
    return cli_test::run_with_library(std::string(TEMPNET_DATA_DIR) + "/coeffcnt.dat", args);
}

json_check::Value parsed(const std::string& text) {
    auto v = json_check::Reader(text).document();
    // A parse failure is recorded but not fatal; an empty Value comes back, so the test's later
    // lookups still run and report their own failures.
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : json_check::Value{};
}

// These are the seven figures each analysis reports; every test that walks them expects the same
// names under both worst_case and monte_carlo.
const char* const figures[] = {"ltf", "t_prohibit", "tco", "dTdt_min_rate", "dTdt_typ_rate", "dTdt_max_rate",
                               "max_cell_voltage"};

}  // namespace

TEST(ToleranceCommand, JsonHasEveryKeyOfTheAnalysis) {
    const Outcome r = run({"tolerance", "--thermistor", "1", "--samples", "5000", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json_check::Value j = parsed(r.out);
    for (const char* f : figures) {
        const std::string name = f;
        for (const char* end : {"min", "max"})
            ASSERT_NE(j.at("worst_case." + name + "." + end), nullptr) << name << end;
        EXPECT_LE(j.at("worst_case." + name + ".min")->num, j.at("worst_case." + name + ".max")->num);
        for (const char* p : {"min", "p0_135", "p50", "p99_865", "max"})
            ASSERT_NE(j.at("monte_carlo." + name + "." + p), nullptr) << name << p;
    }
    // The sample count is echoed from the option, while seed 1, uniform and window 2 are what the
    // command uses when those options are not given.
    EXPECT_EQ(j.at("monte_carlo.samples")->num, 5000);
    EXPECT_EQ(j.at("monte_carlo.seed")->num, 1);
    EXPECT_EQ(j.at("monte_carlo.distribution")->str, "uniform");
    EXPECT_EQ(j.at("monte_carlo.window")->num, 2);
    // The yield's lower and upper bounds must bracket it, with equality allowed on either side.
    const double y = j.at("monte_carlo.yield")->num;
    EXPECT_LE(j.at("monte_carlo.yield_low")->num, y);
    EXPECT_GE(j.at("monte_carlo.yield_high")->num, y);
    // Twelve rows are expected even though the vcc and ref tolerances are zero here, so rows do
    // not follow only the varied inputs; each row gives ltf and tco for one variable.
    ASSERT_EQ(j.at("sensitivity")->items.size(), 12u);
    for (const auto& s : j.at("sensitivity")->items)
        for (const char* k : {"variable", "ltf", "tco"}) EXPECT_NE(s.at(k), nullptr) << k;
    for (const char* k : {"series", "rt1", "rt2", "worst_error", "nearest_rt1", "nearest_rt2", "nearest_worst_error"})
        EXPECT_NE(j.at(std::string("best_pair.") + k), nullptr) << k;
    // With no --series the pair search uses E96; the nearest RT1 of 4530 is the same value
    // closest_e96 gives for the worked example's RT1 in design_test.
    EXPECT_EQ(j.at("best_pair.series")->str, "E96");
    EXPECT_EQ(j.at("best_pair.nearest_rt1")->num, 4530);
    const struct {
        const char* key;
        double value;
    } echoed[] = {{"res_tol", 1}, {"r25_tol", 1}, {"beta_tol", 1}, {"vcc_tol", 0}, {"ref_tol", 0}};
    // These are the defaults echoed back: 1 for the resistor, R25 and beta tolerances, and 0 for
    // vcc and ref; EXPECT_EQ on doubles holds because they are whole numbers.
    for (const auto& e : echoed) EXPECT_EQ(j.at(std::string("tolerances.") + e.key)->num, e.value) << e.key;
}

// Every option gets a non-default value, so each echoed value shows that it reached the analysis;
// beta-tol 0 leaves beta out of the corners.
TEST(ToleranceCommand, OptionsReachTheAnalysis) {
    const Outcome r = run({"tolerance", "--thermistor", "3", "--res-tol", "0.5", "--r25-tol", "2", "--beta-tol", "0",
                           "--vcc-tol", "1", "--ref-tol", "0.25", "--samples", "3000", "--seed", "99", "--window", "3",
                           "--dist", "normal", "--series", "E192", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json_check::Value j = parsed(r.out);
    EXPECT_EQ(j.at("tolerances.res_tol")->num, 0.5);
    EXPECT_EQ(j.at("tolerances.ref_tol")->num, 0.25);
    EXPECT_EQ(j.at("corners")->num, 2048);  // 7 resistors, R25, vcc, two levels
    EXPECT_EQ(j.at("monte_carlo.samples")->num, 3000);
    EXPECT_EQ(j.at("monte_carlo.seed")->num, 99);
    EXPECT_EQ(j.at("monte_carlo.window")->num, 3);
    EXPECT_EQ(j.at("monte_carlo.distribution")->str, "normal");
    EXPECT_EQ(j.at("best_pair.series")->str, "E192");
}

// The resistor, R25 and beta tolerances are set to 0, and vcc and ref are at their default 0, so
// every worst-case bound and the Monte Carlo median must equal design's as-built figure exactly,
// not merely nearly.
TEST(ToleranceCommand, ZeroTolerancesGiveTheAsBuiltFigures) {
    const Outcome design = run({"design", "--thermistor", "2", "--cells", "6", "--format", "json"});
    const Outcome tol = run({"tolerance", "--thermistor", "2", "--cells", "6", "--res-tol", "0", "--r25-tol", "0",
                             "--beta-tol", "0", "--samples", "100", "--format", "json"});
    ASSERT_EQ(tol.status, 0) << tol.err;
    const json_check::Value d = parsed(design.out), t = parsed(tol.out);
    const struct {
        const char* figure;
        const char* as_built;
    } pairs[] = {{"ltf", "as_built.ltf"}, {"t_prohibit", "as_built.t_prohibit"}, {"tco", "as_built.tco"},
                 {"dTdt_min_rate", "as_built.rates.min"}, {"dTdt_typ_rate", "as_built.rates.typ"},
                 {"dTdt_max_rate", "as_built.rates.max"}, {"max_cell_voltage", "as_built.max_cell_voltage"}};
    for (const auto& p : pairs) {
        const double expected = d.at(p.as_built)->num;
        const std::string f = p.figure;
        EXPECT_EQ(t.at("worst_case." + f + ".min")->num, expected) << f;
        EXPECT_EQ(t.at("worst_case." + f + ".max")->num, expected) << f;
        EXPECT_EQ(t.at("monte_carlo." + f + ".p50")->num, expected) << f;
    }
    // One corner is 2 to the power 0 with nothing varied; the 512 and 2048 expected elsewhere are
    // 2^9 and 2^11.
    EXPECT_EQ(t.at("corners")->num, 1);
}

// Output must not depend on --threads: one and three threads give byte-identical text and JSON for
// the same seed.
TEST(ToleranceCommand, SameSeedSameOutputWhateverTheThreads) {
    const std::vector<std::string> args = {"tolerance", "--thermistor", "1", "--samples", "30000", "--seed", "5"};
    auto with = [&](const char* threads, const char* format) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--threads", threads, "--format", format});
        return run(a);
    };
    for (const char* format : {"json", "text"}) {
        const Outcome one = with("1", format);
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(one.out, with("3", format).out);
    }
    std::vector<std::string> other = args;
    // Index 6 holds the seed's value, so this reruns with seed 6 instead of 5 and expects
    // different text.
    other[6] = "6";
    EXPECT_NE(run(other).out, with("1", "text").out);
}

// With default options the table shows 512 corners, seed 1, uniform draws, and an LTF window of 10
// +- 2, which is the default LTF with the default window.
TEST(ToleranceCommand, TextTableHasItsFourParts) {
    const Outcome r = run({"tolerance", "--thermistor", "1", "--samples", "2000"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* part : {"Worst case over 512 corners", "Monte Carlo: 2000 boards, uniform, seed 1", "Yield (LTF within 10 +- 2",
                             "Sensitivity (each alone at its + end)", "Best pair     RT1 ", "Nearest pair  RT1 4530     RT2 3570"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
}

// Each bad value is rejected before any analysis: negative, too large, non-numeric, overflowing
// (1e400), NaN, a trailing space, zero or fractional samples, a negative seed or window, and
// unknown names for --dist, --series and --format.
TEST(ToleranceCommand, BadOptionsExitTwoNamingTheOption) {
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--res-tol", "-1"}, "--res-tol"},      {{"--r25-tol", "50"}, "--r25-tol"},
        {{"--beta-tol", "abc"}, "--beta-tol"},   {{"--vcc-tol", "1e400"}, "--vcc-tol"},
        {{"--ref-tol", "nan"}, "--ref-tol"},     {{"--res-tol", "1 "}, "--res-tol"},
        {{"--samples", "0"}, "--samples"},       {{"--samples", "1.5"}, "--samples"},
        {{"--seed", "-3"}, "--seed"},            {{"--window", "-1"}, "--window"},
        {{"--dist", "gauss"}, "--dist"},         {{"--series", "E12"}, "--series"},
        {{"--format", "csv"}, "--format"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"tolerance", "--thermistor", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, tempnet_cli::exit_usage) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        // Usage errors print nothing on standard output; the message that names the option goes to
        // standard error.
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(run({"tolerance"}).status, tempnet_cli::exit_usage);  // no thermistor
}

TEST(ToleranceCommand, NoWorkableNetworkExitsThree) {
    // An RT1 of 1e30 Ω puts the network outside the E96 range, so the run exits with
    // exit_unworkable and names the finding code out_of_e96_range.
    const Outcome r = run({"tolerance", "--thermistor", "1", "--rt1", "1e30"});
    EXPECT_EQ(r.status, tempnet_cli::exit_unworkable);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("out_of_e96_range"), std::string::npos) << r.err;
    // A refused design is refused as design refuses it.
    EXPECT_EQ(run({"tolerance", "--thermistor", "1", "--cells", "13"}).status, tempnet_cli::exit_usage);
}

TEST(ListCommand, R25AndBetaInTextAndJson) {
    const Outcome text = run({"list"});
    ASSERT_EQ(text.status, 0);
    std::istringstream lines(text.out);
    std::string heading, first;
    // Only the heading and the first library row are read; the first row is thermistor 1, the
    // Generic 10K3 classic 10k checked in JSON below.
    std::getline(lines, heading);
    std::getline(lines, first);
    EXPECT_NE(heading.find("R25 (Ohms)  B25/85 (K)"), std::string::npos) << heading;
    EXPECT_NE(first.find("10065.9     3976.36"), std::string::npos) << first;

    const Outcome json = run({"list", "--format", "json"});
    ASSERT_EQ(json.status, 0);
    const json_check::Value j = parsed(json.out);
    ASSERT_EQ(j.kind, json_check::Value::array);
    // There is one JSON item per text row, that is, the text's newline count minus the heading
    // line.
    ASSERT_EQ(j.items.size(), std::count(text.out.begin(), text.out.end(), '\n') - 1);
    const json_check::Value& one = j.items[0];
    EXPECT_EQ(one.at("number")->num, 1);
    EXPECT_EQ(one.at("maker_name")->str, "Generic");
    EXPECT_EQ(one.at("part_name")->str, "10K3 classic 10k");
    ASSERT_EQ(one.at("C")->items.size(), 3u);
    // C[1] is the second coefficient, 2.34125e-4, the same value classic_thermistor.h sets.
    EXPECT_EQ(one.at("C")->items[1].num, 0.000234125);
    // These are compared within 1e-6 rather than exactly; the text columns show the same values
    // rounded to six significant digits.
    EXPECT_NEAR(one.at("r25")->num, 10065.901892506563, 1e-6);
    EXPECT_NEAR(one.at("beta_25_85")->num, 3976.3622963779, 1e-6);
    // list accepts only text and json; any other format is a usage error.
    EXPECT_EQ(run({"list", "--format", "xml"}).status, tempnet_cli::exit_usage);
}
