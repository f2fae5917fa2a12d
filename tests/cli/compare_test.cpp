// tempnet compare against single designs of each thermistor.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/cli.h"
#include "cli_run.h"
#include "core/analysis/comparison.h"
#include "core/library/thermistor_library.h"
#include "json_check.h"

namespace {

using cli_test::Outcome;

// Forwards to cli_test::run_with_library, so each call names the library file the CLI reads; the
// Outcome carries the exit status and the captured standard output and error.
Outcome run(const std::string& library, const std::vector<std::string>& args) {
    return cli_test::run_with_library(library, args);
}

// The path is built from TEMPNET_DATA_DIR when the test is compiled. The tests both run the CLI on
// this file and read it directly with read_library, to compare row counts and maker names.
const std::string shipped = std::string(TEMPNET_DATA_DIR) + "/coeffcnt.dat";

// Splits on newlines with getline, so a trailing newline adds no empty last line: "a\nb\n" gives
// two lines. The CSV and text tests count lines with this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// A missing path records a non-fatal failure that names the path, then returns a shared default
// Value. The caller's comparison still runs and fails instead of dereferencing null.
const json_check::Value& number_at(const json_check::Value& v, const char* path) {
    const json_check::Value* x = v.at(path);
    EXPECT_NE(x, nullptr) << path;
    static const json_check::Value none;
    return x ? *x : none;
}

}  // namespace

// Each row of a compare run is checked against a separate design run for the same thermistor, and
// against that thermistor's library coefficients.
TEST(Compare, EveryRowIsTheSingleDesignOfItsThermistor) {
    // Both the compare run and every design run get these same entries, so each row and its single
    // design solve the same problem. The LTF target of 0 and the TCO target of 45 are subtracted
    // again further down.
    const std::vector<std::string> entries = {"--ltf", "0", "--tco", "45", "--cells", "6", "--vcc", "4.5"};
    std::vector<std::string> args = {"compare", "--format", "json"};
    args.insert(args.end(), entries.begin(), entries.end());
    const Outcome c = run(shipped, args);
    ASSERT_EQ(c.status, 0) << c.err;
    const auto doc = json_check::parse(c.out);
    ASSERT_TRUE(doc) << c.out;
    // Compare gives one row per library entry, which is checked against the row count of the
    // library read directly.
    const auto& rows = doc->at("thermistors")->items;
    const tempnet::LibraryRead lib = tempnet::read_library(shipped);
    ASSERT_EQ(rows.size(), lib.entries.size());

    std::set<int> seen;
    for (const json_check::Value& row : rows) {
        // Thermistor numbers are 1-based: the library entry of row n is lib.entries[n - 1].
        const int n = static_cast<int>(row.at("thermistor")->num);
        // The set lets the last check prove that no thermistor number appears twice.
        seen.insert(n);
        std::vector<std::string> one = {"design", "--thermistor", std::to_string(n), "--format", "json"};
        one.insert(one.end(), entries.begin(), entries.end());
        const Outcome d = run(shipped, one);
        const auto single = json_check::parse(d.out);
        ASSERT_TRUE(single) << n;
        struct Same {
            const char* compare;
            const char* design;
        };
        // Each pair maps a compare field to the dotted path of the same figure in the design's
        // JSON. The values are compared exactly, so both commands must produce the same double.
        for (const Same& s : {Same{"rt1", "as_built.resistors.RT1"}, Same{"rt2", "as_built.resistors.RT2"},
                              Same{"ltf", "as_built.ltf"}, Same{"t_prohibit", "as_built.t_prohibit"},
                              Same{"tco", "as_built.tco"}})
            EXPECT_EQ(number_at(row, s.compare).num, number_at(*single, s.design).num) << n << " " << s.compare;
        // The LTF error is the as-built LTF minus the target 0.
        EXPECT_EQ(row.at("ltf_error")->num, single->at("as_built.ltf")->num - 0.0) << n;
        // An as-built TCO of 45.3 would give a tco_error of 0.3.
        EXPECT_EQ(row.at("tco_error")->num, single->at("as_built.tco")->num - 45.0) << n;
        EXPECT_EQ(row.at("maker_name")->str, lib.entries[static_cast<std::size_t>(n - 1)].maker_name);
        // A single design's findings: none here decide the status.
        EXPECT_EQ(row.at("workable")->flag, d.status == 0) << n;

        // R25 and beta from the model: R(25) is the resistance the model puts at 25 degrees C.
        const tempnet::Coefficients& C = lib.entries[static_cast<std::size_t>(n - 1)].C;
        // r25 and beta are checked against the library coefficients, not against another CLI run.
        const double r25 = row.at("r25")->num, beta = row.at("beta")->num;
        // The model is 1/T = C0 + C1·lnR + C2·(lnR)^3, with T in kelvin. The offset is 273, so 25
        // °C is 298 K here, matching the 298 and 358 below.
        auto temperature = [&](double r) {
            const double L = std::log(r);
            return 1 / (C[0] + C[1] * L + C[2] * L * L * L) - 273;
        };
        // r25 must put the model at exactly 25 °C, within 1e-9.
        EXPECT_NEAR(temperature(r25), 25, 1e-9) << n;
        // This uses the two-point beta form R(T) = R25·exp(B(1/T − 1/298)). At 358 K it gives r85
        // = r25 / exp(B(1/298 − 1/358)), so landing on 85 °C shows that beta is the model's slope
        // between 25 and 85 °C.
        const double r85 = r25 / std::exp(beta * (1.0 / 298 - 1.0 / 358));
        EXPECT_NEAR(temperature(r85), 85, 1e-9) << n;
        // I = Vcc / (RT1 + RT2 || R25).
        const double rt1 = row.at("rt1")->num, rt2 = row.at("rt2")->num;
        // Vcc is the 4.5 from the entries, and 1e6 converts amperes to µA. For example, RT1 5000,
        // RT2 10000 and R25 10000 give 5000 + 5000 = 10000 Ω, so 450 µA.
        EXPECT_NEAR(row.at("current_25_uA")->num, 4.5 / (rt1 + rt2 * r25 / (rt2 + r25)) * 1e6, 1e-9) << n;
    }
    // A set as large as the row list means every row names a different thermistor.
    EXPECT_EQ(seen.size(), rows.size());
}

// Each workable row's worst-case errors are checked against a separate tolerance run with the same
// entries and tolerances.
TEST(Compare, WorstCaseErrorsAreThoseOfSingleToleranceRuns) {
    // Typed RT values and tolerances off their defaults: both reach every row.
    const std::vector<std::string> entries = {"--ltf", "0", "--tco", "45", "--cells", "6", "--rt1", "5230"};
    // These tolerances are passed identically to compare and to every tolerance run.
    const std::vector<std::string> tolerances = {"--res-tol", "0.5", "--beta-tol", "2", "--vcc-tol", "0.5",
                                                 "--ref-tol", "0.25"};
    std::vector<std::string> args = {"compare", "--format", "json"};
    args.insert(args.end(), entries.begin(), entries.end());
    args.insert(args.end(), tolerances.begin(), tolerances.end());
    const Outcome c = run(shipped, args);
    ASSERT_EQ(c.status, 0) << c.err;
    const auto doc = json_check::parse(c.out);
    ASSERT_TRUE(doc) << c.out;
    EXPECT_EQ(doc->at("tolerances.res_tol")->num, 0.5);
    // --r25-tol is not given, so the default of 1 is reported.
    EXPECT_EQ(doc->at("tolerances.r25_tol")->num, 1);  // the default
    EXPECT_EQ(doc->at("tolerances.ref_tol")->num, 0.25);

    // Scores are maxima of absolute values, so they are never negative. Starting at -1 lets the
    // first score pass the ordering check.
    double last = -1;
    int workable = 0;
    for (const json_check::Value& row : doc->at("thermistors")->items) {
        const int n = static_cast<int>(row.at("thermistor")->num);
        // A tolerance run with a single sample. Its worst_case min and max are the figures the
        // row's worst errors must match.
        std::vector<std::string> one = {"tolerance", "--thermistor", std::to_string(n), "--format", "json",
                                        "--samples", "1"};
        one.insert(one.end(), entries.begin(), entries.end());
        one.insert(one.end(), tolerances.begin(), tolerances.end());
        const Outcome t = run(shipped, one);
        // For unworkable rows, tolerance must exit 3 and compare must leave both worst-case fields
        // null. The continue also keeps these rows out of the ordering check.
        if (!row.at("workable")->flag) {
            // tempnet tolerance refuses a network that cannot work; compare leaves the figures out.
            EXPECT_EQ(t.status, 3) << n;
            EXPECT_EQ(row.at("ltf_worst_error")->kind, json_check::Value::null) << n;
            EXPECT_EQ(row.at("tco_worst_error")->kind, json_check::Value::null) << n;
            continue;
        }
        ++workable;
        ASSERT_EQ(t.status, 0) << n << t.err;
        const auto single = json_check::parse(t.out);
        ASSERT_TRUE(single) << n;
        // Returns the larger distance of the worst-case min or max from the target. For example,
        // an LTF min of -0.8 and max of 0.5 against 0 give 0.8.
        auto worst = [&](const char* figure, double target) {
            const std::string at = std::string("worst_case.") + figure;
            return std::max(std::fabs(number_at(*single, (at + ".min").c_str()).num - target),
                            std::fabs(number_at(*single, (at + ".max").c_str()).num - target));
        };
        const double ltf = row.at("ltf_worst_error")->num, tco = row.at("tco_worst_error")->num;
        EXPECT_NEAR(ltf, worst("ltf", 0), 1e-9) << n;
        EXPECT_NEAR(tco, worst("tco", 45), 1e-9) << n;
        // The worst case includes the as-built board's spread.
        EXPECT_GE(ltf, std::fabs(row.at("ltf_error")->num) - 1e-9) << n;
        EXPECT_TRUE(row.at("score_is_worst_case")->flag) << n;
        // The score is exactly the larger of the two worst-case errors.
        EXPECT_EQ(row.at("score")->num, std::max(ltf, tco)) << n;
        // Workable rows must come in non-decreasing score order.
        EXPECT_GE(row.at("score")->num, last) << n;
        last = row.at("score")->num;
    }
    // This guards against a run in which every row was skipped and nothing was compared.
    EXPECT_GT(workable, 0);
}

// With the resistor, R25 and beta tolerances set to zero, each workable row's worst-case errors
// must equal its as-built error magnitudes.
TEST(Compare, WithoutTolerancesTheWorstCaseIsTheAsBuiltError) {
    const Outcome c = run(shipped, {"compare", "--format", "csv", "--res-tol", "0", "--r25-tol", "0", "--beta-tol", "0"});
    ASSERT_EQ(c.status, 0) << c.err;
    const auto lines = lines_of(c.out);
    // A header and at least two data rows are needed for the ordering check to compare anything.
    ASSERT_GT(lines.size(), 2u);
    // Fixing the header tail fixes the columns used below: tco_error_C is 12, the two worst errors
    // are 13 and 14, current is 15 and workable is 16.
    ASSERT_EQ(lines[0].substr(lines[0].find("tco_error_C")),
              "tco_error_C,ltf_worst_error_C,tco_worst_error_C,current_25_uA,workable,diagnosis");
    double last = -1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f;
        std::istringstream in(lines[i]);
        // Fields are split on every comma, with no handling of quotes.
        for (std::string x; std::getline(in, x, ',');) f.push_back(x);
        ASSERT_GE(f.size(), 17u) << lines[i];
        // Only rows marked "yes" in the workable column are checked.
        if (f[16] != "yes") continue;
        // Columns 9 and 12: the as-built errors; 13 and 14: the worst case.
        EXPECT_EQ(std::stod(f[13]), std::fabs(std::stod(f[9]))) << lines[i];
        EXPECT_EQ(std::stod(f[14]), std::fabs(std::stod(f[12]))) << lines[i];
        const double score = std::max(std::stod(f[13]), std::stod(f[14]));
        EXPECT_GE(score, last) << lines[i];
        last = score;
    }
}

// A library with one unworkable entry is built, and its ranking is checked in all three output
// formats.
TEST(Compare, RankedByTheLargerErrorWithUnworkableNetworksLast) {
    // Row 2 cannot reach 0 degrees C at Vcc 3 V: RT1 comes out negative.
    char name[] = "/tmp/tempnet_compare_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::filesystem::path dir = name;
    const std::string library = (dir / "lib.dat").string();
    std::ifstream in(shipped);
    std::string first, second;
    // The first two rows of the shipped library are copied after the constructed one.
    std::getline(in, first);
    std::getline(in, second);
    // Rows are pipe-separated: three coefficients, the maker, then the part. The constructed row
    // comes first, so it is thermistor 1. Its maker holds a comma and quotes, to test CSV quoting
    // and the text layout.
    std::ofstream(library) << "1e-3|1e-9|1e-12|Broken, \"odd\"|no curve\n" << first << "\n" << second << "\n";

    for (const char* format : {"json", "csv", "text"}) {
        // One network is unworkable, yet compare still exits 0 in every format.
        const Outcome c = run(library, {"compare", "--format", format, "--ltf", "-10"});
        EXPECT_EQ(c.status, 0) << c.err;
        if (std::string(format) == "json") {
            const auto doc = json_check::parse(c.out);
            ASSERT_TRUE(doc);
            const auto& rows = doc->at("thermistors")->items;
            ASSERT_EQ(rows.size(), 3u);
            double last = -1;
            // The two shipped rows lead the ranking as ranks 1 and 2, in non-decreasing score
            // order.
            for (std::size_t i = 0; i < 2; ++i) {
                EXPECT_EQ(rows[i].at("rank")->num, static_cast<double>(i + 1));
                EXPECT_TRUE(rows[i].at("workable")->flag);
                const double score = std::max(rows[i].at("ltf_worst_error")->num, rows[i].at("tco_worst_error")->num);
                EXPECT_EQ(rows[i].at("score")->num, score);
                // Here the worst case must bound both as-built errors, with no slack.
                EXPECT_GE(score, std::max(std::fabs(rows[i].at("ltf_error")->num), std::fabs(rows[i].at("tco_error")->num)));
                EXPECT_GE(score, last);
                last = score;
            }
            // The constructed row is thermistor 1 but ranks third, behind the workable ones.
            EXPECT_EQ(rows[2].at("thermistor")->num, 1);
            EXPECT_FALSE(rows[2].at("workable")->flag);
            ASSERT_FALSE(rows[2].at("diagnosis")->items.empty());
            EXPECT_EQ(rows[2].at("diagnosis")->items[0].str, "non_finite");
            EXPECT_EQ(rows[2].at("ltf_worst_error")->kind, json_check::Value::null);
            EXPECT_FALSE(rows[2].at("score_is_worst_case")->flag);
        } else if (std::string(format) == "csv") {
            const auto lines = lines_of(c.out);
            ASSERT_EQ(lines.size(), 4u);
            // In CSV the maker field is wrapped in quotes and its inner quotes are doubled, in the
            // common CSV style. Rank 3 and thermistor 1 lead the line.
            EXPECT_EQ(lines[3].rfind("3,1,\"Broken, \"\"odd\"\"\",no curve,", 0), 0u) << lines[3];
            // The null worst-case fields appear as empty fields between commas.
            EXPECT_NE(lines[3].find(",,,"), std::string::npos) << lines[3];  // no worst case
            EXPECT_NE(lines[3].find(",no,non_finite"), std::string::npos) << lines[3];
        } else {
            const auto lines = lines_of(c.out);
            ASSERT_EQ(lines.size(), 13u);
            EXPECT_EQ(lines[5].substr(0, 39), "Ranked: workable networks first, by the");
            EXPECT_EQ(lines[9].substr(0, 4), "Rank");
            EXPECT_NE(lines[9].find("  wLTF  wTCO  "), std::string::npos) << lines[9];
            // Text output prints the maker as is, quotes included.
            EXPECT_EQ(lines[12].substr(0, 28), "   3  1  Broken, \"odd\"  no c");
            EXPECT_NE(lines[12].find("  non_finite"), std::string::npos) << lines[12];
        }
    }
    // An ASSERT that fails above returns from the test early, leaving the directory behind.
    std::filesystem::remove_all(dir);
}

// Each case pairs arguments with the exit status and a fragment of standard error. The empty
// fragment always matches, because find("") returns 0.
TEST(Compare, StatusesAndMessages) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;  // on standard error
    };
    for (const Case& c : {Case{{"compare", "--vcc", "2"}, 3, ""},
                          Case{{"compare", "--ltf", "20"}, 2, "Low temperature fault (LTF) threshold should be"},
                          Case{{"compare", "--thermistor", "1"}, 2, "--thermistor and --part do not apply"},
                          Case{{"compare", "--format", "svg"}, 2, "--format"},
                          Case{{"compare", "--vcc", "0"}, 2, "--vcc"},
                          Case{{"compare", "--ref-tol", "50"}, 2, "--ref-tol"},
                          Case{{"compare", "--beta-tol", "x"}, 2, "--beta-tol"}}) {
        const Outcome r = run(shipped, c.args);
        // The second argument names the failing case in the message.
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // An unreadable library exits 1, unlike the bad-option cases, which exit 2.
    const Outcome missing = run("/nonexistent/coeffcnt.dat", {"compare"});
    EXPECT_EQ(missing.status, 1);
}

TEST(Beta, OfAnIdealBetaThermistor) {
    // 1/T = 1/T0 + ln(R/R0)/B is the model with C[2] = 0.
    const double b = 3950, r0 = 10000;
    // With R0 at 298 K, the model reads 1/T = 1/298 − ln(R0)/B + ln(R)/B, so C0 = 1/298 − ln(R0)/B
    // and C1 = 1/B. At R = R0 this gives T = 298.
    const tempnet::Coefficients C = {1.0 / 298 - std::log(r0) / b, 1 / b, 0};
    // For a pure beta model, the two-point beta between 25 and 85 °C equals B itself.
    EXPECT_NEAR(tempnet::beta_25_85(C), b, 1e-6);
}
