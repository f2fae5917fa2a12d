// tempnet add: a thermistor from R25 and beta, checked against a fit made
// here on its own; refusals that leave the library alone; and the command
// line's guards around the library and its messages.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_library.h"
#include "core/library/thermistor_library.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Outcome;
using cli_test::read_file;

// The model 1/(T + 273) = a + b L + c L^3 fitted by least squares to the
// beta curve (kelvin from 273.15) at every degree from -40 to 125: the
// normal equations in long double, solved with partial pivoting.
std::array<double, 3> independent_beta_fit(double r25, double beta) {
    // This is the augmented normal-equation matrix: columns 0 to 2 accumulate the sums of x_i x_j
    // over the 166 whole degrees, and column 3 the sums of x_i y.
    long double m[3][4] = {};
    for (int t = -40; t <= 125; ++t) {
        // The beta curve is in kelvin from 273.15, so at t = 25 the exponent is 0 and r equals
        // r25.
        const long double r = r25 * std::exp(beta * (1.0L / (t + 273.15L) - 1.0L / 298.15L));
        const long double L = std::log(r);
        // The basis is 1, L and L cubed, with no square term, and y uses 273 rather than 273.15,
        // as in the model above.
        const long double x[3] = {1, L, L * L * L}, y = 1.0L / (t + 273);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) m[i][j] += x[i] * x[j];
            m[i][3] += x[i] * y;
        }
    }
    // This is Gauss-Jordan elimination. For each column, the row with the largest magnitude there
    // is swapped in as pivot. That column is then cleared from every other row, above as well as
    // below, which leaves a diagonal system.
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int i = col + 1; i < 3; ++i)
            if (std::fabs(m[i][col]) > std::fabs(m[pivot][col])) pivot = i;
        for (int j = 0; j < 4; ++j) std::swap(m[col][j], m[pivot][j]);
        for (int i = 0; i < 3; ++i) {
            if (i == col) continue;
            const long double f = m[i][col] / m[col][col];
            // Columns left of col are already zero in both rows, so the update starts at col.
            for (int j = col; j < 4; ++j) m[i][j] -= f * m[col][j];
        }
    }
    // With the matrix diagonal, each coefficient is its right-hand side over its diagonal entry.
    return {static_cast<double>(m[0][3] / m[0][0]), static_cast<double>(m[1][3] / m[1][1]),
            static_cast<double>(m[2][3] / m[2][2])};
}

class AddTest : public cli_test::ScratchLibraryTest {
protected:
    // The value after `label` on its own output line.
    static double figure(const std::string& out, const std::string& label) {
        // Only the first occurrence of label counts. A missing label gives NAN, which fails any
        // EXPECT_NEAR. Otherwise std::stod skips leading spaces, stops at the end of the number
        // and throws if no number follows.
        const std::size_t at = out.find(label);
        if (at == std::string::npos) return NAN;
        return std::stod(out.substr(at + label.size()));
    }
};

TEST_F(AddTest, BetaCurveGivesTheIndependentlyFittedCoefficients) {
    struct Case {
        std::string r25_text;
        double r25, beta;
        std::string temps;
    };
    // R25 is written four ways: plain ohms, with a k suffix, with k as the decimal mark, and with
    // a space and trailing non-ASCII text. The last case gives no --beta-temps.
    const Case cases[] = {
        {"10k", 10000, 3435, "25/85"},
        {"100000", 100000, 4250, "25/50"},
        {"4k7", 4700, 3977, "25/100"},
        {"2.2 k\xCE\xA9", 2200, 3500, ""},
    };
    // row starts at the library's current size. After the increment it is the 1-based number the
    // new entry should be saved as, and the part name P<row> differs for each case.
    int row = static_cast<int>(tempnet::read_library(library().string()).entries.size());
    for (const Case& c : cases) {
        std::vector<std::string> args{"add", "--maker", "Maker " + c.r25_text, "--part", "P" + std::to_string(row),
                                      "--r25", c.r25_text, "--beta", std::to_string(static_cast<int>(c.beta))};
        if (!c.temps.empty()) args.insert(args.end(), {"--beta-temps", c.temps});
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        ++row;
        EXPECT_NE(r.out.find("Saved as thermistor " + std::to_string(row) + " of " + library().string() + "\n"),
                  std::string::npos) << r.out;
        const tempnet::LibraryRead lib = tempnet::read_library(library().string());
        ASSERT_EQ(lib.entries.size(), static_cast<std::size_t>(row));
        const tempnet::ThermistorEntry& saved = lib.entries.back();
        EXPECT_EQ(saved.maker_name, "Maker " + c.r25_text);
        // The expected coefficients depend on r25 and beta alone, so every --beta-temps pair must
        // lead to the same curve fit.
        const std::array<double, 3> want = independent_beta_fit(c.r25, c.beta);
        for (int i = 0; i < 3; ++i) {
            // Saved with six digits.
            EXPECT_NEAR(saved.C[i], want[i], std::fabs(want[i]) * 6e-6) << c.r25_text << " C[" << i << "]";
        }
        // The figures printed: the data sheet's back, and a fit that holds the curve.
        EXPECT_NEAR(figure(r.out, "R25 (ohms): "), c.r25, c.r25 * 1e-4) << r.out;
        // B25/85 is printed within 1 K of the given beta, even for cases that name another
        // temperature pair.
        EXPECT_NEAR(figure(r.out, "B25/85 (K): "), c.beta, 1) << r.out;
        const double largest = figure(r.out, "Largest temperature error of the fit (degrees C): ");
        EXPECT_GT(largest, 0) << r.out;
        // The three-term model cannot follow the beta curve exactly, so the error is above zero,
        // but it must stay under 0.05 degrees.
        EXPECT_LT(largest, 0.05) << r.out;
    }
}

TEST_F(AddTest, ATableIsFittedAsFitFitsIt) {
    // The table mixes a semicolon separator, a header line, k suffixes with and without a space,
    // and one plain value in ohms at 100 degrees.
    const fs::path table = dir / "ncp.csv";
    std::ofstream(table) << "T (C);R (kOhm)\n-40;195.652 k\n-20;68.237k\n0;27.219k\n25;10k\n50;4.161k\n85;1.452k\n"
                            "100;973.8\n125;0.5311k\n";
    // The fit command's output on the same file is the reference the add output is compared with.
    const Outcome fit = run({"fit", table.string()});
    ASSERT_EQ(fit.status, 0) << fit.err;
    const Outcome add = run({"add", "--maker", "Murata", "--part", "NCP15XH103", "--table", table.string()});
    ASSERT_EQ(add.status, 0) << add.err;
    // The same coefficient lines as fit prints.
    EXPECT_EQ(add.out.substr(0, add.out.find("R25")), fit.out.substr(0, fit.out.find("   STD Res")));
    // The figures printed for the table are checked only loosely, against 10k ohms and 3435 K.
    EXPECT_NEAR(figure(add.out, "R25 (ohms): "), 10000, 100);
    EXPECT_NEAR(figure(add.out, "B25/85 (K): "), 3435, 10);
    EXPECT_EQ(tempnet::read_library(library().string()).entries.back().part_name, "NCP15XH103");
}

TEST_F(AddTest, RefusalsLeaveTheLibraryAsItWas) {
    const fs::path bad = dir / "bad.txt";
    std::ofstream(bad) << "25 10k\n50 3.588k\n0 32.65x\n";
    const fs::path ptc = dir / "ptc.txt";
    std::ofstream(ptc) << "0 800\n25 1000\n50 1300\n100 2200\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<std::string> names{"add", "--maker", "M", "--part", "P"};
    // with appends the given options after the maker and part names shared by most cases.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = names;
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    // The messages are matched as substrings of standard error. The last two cases build their own
    // arguments: a '|' in the maker name, and no --maker at all.
    const Case cases[] = {
        {with({"--r25", "10k"}), 2, "give --r25 and --beta from the data sheet, or --table FILE"},
        {with({}), 2, "give --r25 and --beta"},
        {with({"--r25", "10k", "--beta", "3435", "--table", bad.string()}), 2, "--table excludes"},
        {with({"--r25", "10x", "--beta", "3435"}), 2, "--r25: \"10x\" is not a resistance in ohms"},
        {with({"--r25", "-10k", "--beta", "3435"}), 2, "is not a resistance"},
        {with({"--r25", "10k", "--beta", "-3435"}), 2, "--beta"},
        {with({"--r25", "10k", "--beta", "3435", "--beta-temps", "25/60"}), 2, "--beta-temps"},
        {with({"--table", bad.string()}), 2, "from " + bad.string() + ": Line 3: cannot read \"32.65x\" as ohms"},
        {with({"--table", ptc.string()}), 2, "Resistance rises with temperature"},
        {with({"--table", (dir / "none.txt").string()}), 2, "Can not open file"},
        {{"add", "--maker", "A|B", "--part", "P", "--r25", "10k", "--beta", "3435"}, 2, "'|'"},
        {{"add", "--part", "P", "--r25", "10k", "--beta", "3435"}, 2, "--maker"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(read_file(library()), library_text) << c.message;
    }
}

// No report goes over the library in use, named directly or through a link.
TEST_F(AddTest, AReportIsNeverWrittenOverTheLibrary) {
    // The library is named three ways: directly, through a symbolic link, and by a path with a "."
    // component. Each must be refused with status 1, and the library must stay unchanged.
    fs::create_symlink(library(), dir / "link.dat");
    for (const fs::path& target : {library(), dir / "link.dat", dir / "." / "coeffcnt.dat"}) {
        const Outcome r = run({"design", "--thermistor", "1", "--report", target.string()});
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_NE(r.err.find("tempnet: cannot write " + target.string() + ": it is the thermistor library in use"),
                  std::string::npos) << r.err;
        EXPECT_EQ(read_file(library()), library_text) << target;
    }
    // A report to another file still succeeds, so the refusal covers only the library itself.
    EXPECT_EQ(run({"design", "--thermistor", "1", "--report", (dir / "r.txt").string()}).status, 0);
}

// No scratch library is used; the list case names the data directory's library. The suggestion
// picks a close option: "--tc" gives "--tco", and "--Vcc" gives "--vcc", which differs only in
// letter case. "--foo" gets no suggestion. The add case has no --maker, yet the unknown option is
// what is reported.
TEST(CliMessagesMore, UnknownOptionsNameTheNearestOne) {
    struct Case {
        std::vector<std::string> args;
        std::string first_line;
    };
    const std::string lib = std::string(TEMPNET_DATA_DIR) + "/coeffcnt.dat";
    const Case cases[] = {
        {{"design", "--foo", "bar"}, "tempnet: unknown option \"--foo\""},
        {{"design", "--thermistr", "1"}, "tempnet: unknown option \"--thermistr\"; did you mean \"--thermistor\"?"},
        {{"design", "--thermistor", "1", "--tc", "45"}, "tempnet: unknown option \"--tc\"; did you mean \"--tco\"?"},
        {{"design", "--thermistor", "1", "--ltf=-5", "--Vcc", "5"},
         "tempnet: unknown option \"--Vcc\"; did you mean \"--vcc\"?"},
        {{"add", "--r25", "10k", "--beta-temp", "25/50"},
         "tempnet: unknown option \"--beta-temp\"; did you mean \"--beta-temps\"?"},
        {{"list", "--librar", lib}, "tempnet: unknown option \"--librar\"; did you mean \"--library\"?"},
    };
    for (const Case& c : cases) {
        const Outcome r = cli_test::run_tempnet(c.args);
        EXPECT_EQ(r.status, 2) << c.first_line;
        // Only the first line of standard error is compared here.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
        EXPECT_EQ(r.out, "");
    }
}

// 70 lies outside the TCO range, so the run exits with 2. The message must start with "tempnet:
// --tco" and carry none of the cut-off search's box text, neither its heading nor its Tcov line.
TEST(CliMessagesMore, ARangeErrorComesWithoutTheCutOffSearchsBoxText) {
    const std::string lib = std::string(TEMPNET_DATA_DIR) + "/coeffcnt.dat";
    const Outcome r = cli_test::run_with_library(lib, {"design", "--thermistor", "1", "--tco", "70"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find("Tcov"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Temperature Cutoff voltage range"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("tempnet: --tco", 0), 0u) << r.err;
}

// In these cases guide_library returns the file only when --library and its value, in either form,
// are the whole argument list. A command before or after it, a missing value or another option
// gives "".
TEST(CliMessagesMore, OnlyTheLibraryOptionStartsTheGuide) {
    using tempnet_cli::guide_library;
    EXPECT_EQ(guide_library({"--library", "x.dat"}), "x.dat");
    EXPECT_EQ(guide_library({"--library=my lib.dat"}), "my lib.dat");
    EXPECT_EQ(guide_library({"--library", "x.dat", "list"}), "");
    EXPECT_EQ(guide_library({"list", "--library", "x.dat"}), "");
    EXPECT_EQ(guide_library({"--library"}), "");
    EXPECT_EQ(guide_library({"--version"}), "");
}

}  // namespace
