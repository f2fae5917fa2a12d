// The coefficient fit and its least-squares routine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <atomic>
#include <vector>

#include <sys/stat.h>

#include "core/text/number_format.h"
#include "core/text/text_input.h"
#include "core/fit/thermistor_fit.h"
#include "core/model/thermistor_model.h"

using namespace tempnet;

namespace {

// Reference coefficients: data made from them with the model must fit back to these values.
const Coefficients classic = {1.129148e-3, 2.34125e-4, 8.76741e-8};

// "T<TAB>R" lines from the model itself for the given resistances.
std::string model_data(const Coefficients& c, std::initializer_list<double> resistances, const char* sep = "\t") {
    // Each line holds the model's temperature for one resistance and the resistance, both with 17
    // significant digits so the doubles read back unchanged.
    std::string text;
    for (double r : resistances) text += format_g(thermistor_temp(c, r), 17) + sep + format_g(r, 17) + "\n";
    return text;
}

void expect_coefficients(const FitResult& f, const Coefficients& c, double rel) {
    ASSERT_TRUE(f.ok) << f.reason;
    // Tolerances are relative to each expected coefficient's size.
    EXPECT_NEAR(f.C0, c[0], std::fabs(c[0]) * rel);
    EXPECT_NEAR(f.C1, c[1], std::fabs(c[1]) * rel);
    EXPECT_NEAR(f.C2, c[2], std::fabs(c[2]) * rel);
}

}  // namespace

TEST(LeastSquaresFit, StraightLineResetAddSolve) {
    LeastSquares acc;
    // With n = 1, obs[0] is the observed value and obs[1] the one regressor; solve puts the
    // constant in v[0] and the slope in v[1].
    least_squares_reset(acc, 1);
    for (double x : {1.0, 2.0, 3.0, 4.0}) {
        // Four points exactly on y = 3 + 2x, so the solution must be 3 and 2 to rounding.
        const double obs[2] = {3 + 2 * x, x};
        least_squares_add(acc, obs);
    }
    // m[0][0] counts the points added.
    EXPECT_EQ(acc.m[0][0], 4);
    double v[2] = {};
    EXPECT_TRUE(least_squares_solve(acc, v));
    EXPECT_NEAR(v[0], 3, 1e-12);
    EXPECT_NEAR(v[1], 2, 1e-12);
    EXPECT_EQ(acc.m[0][0], 4);  // solving leaves the sums as they were
    EXPECT_GT(least_squares_conditioning(acc), 0.01);
    // n is kept between 1 and 10, so 0 gives 1 and 99 gives 10; reset also clears the sums.
    least_squares_reset(acc, 0);  // n below 1 counts as 1
    EXPECT_EQ(acc.n, 1);
    EXPECT_EQ(acc.m[0][0], 0);
    least_squares_reset(acc, 99);
    EXPECT_EQ(acc.n, 10);
}

TEST(LeastSquaresFit, DependentRegressorsAreSeen) {
    struct Case {
        const char* name;
        double v1[5], v2[5];
        bool zero_pivot;
    };
    // Constant regressors add nothing beyond the constant term, so solve must fail. In the other
    // cases one regressor is a linear form of the other, 8 = 7 * 2 - 6 and 1 = 7 * 1 - 6, or 3, 6,
    // 9 as three times 1, 2, 3; solve is not checked there, but the conditioning must fall below
    // 1e-12.
    const Case cases[] = {
        {"constant regressors", {2, 2, 2, 2, 2}, {4, 4, 4, 4, 4}, true},
        {"two values only", {1, 2, 1, 2, 1}, {1, 8, 1, 8, 1}, false},
        {"one regressor a multiple of the other", {1, 2, 3, 4, 5}, {3, 6, 9, 12, 15}, false},
    };
    for (const Case& c : cases) {
        LeastSquares acc;
        least_squares_reset(acc, 2);
        for (int i = 0; i < 5; ++i) {
            const double obs[3] = {1.0 * i, c.v1[i], c.v2[i]};
            least_squares_add(acc, obs);
        }
        double v[3] = {};
        if (c.zero_pivot) {
            EXPECT_FALSE(least_squares_solve(acc, v)) << c.name;
        }
        EXPECT_LT(least_squares_conditioning(acc), 1e-12) << c.name;
    }
}

TEST(FitThermistor, AccumulatesExactlyAsTheGeneralRoutine) {
    FitAccumulator fit;
    LeastSquares general;
    least_squares_reset(general, 2);
    std::vector<double> pairs;
    for (int i = 0; i < 50; ++i) {
        // Temperatures from -40 in steps of 3.7 and resistances that grow about e^0.21 per step,
        // so the regressors vary widely.
        const double t = -40 + 3.7 * i, r = 1000 * std::exp(0.21 * i) + i;
        fit.add_point(t, r);
        const double L = std::log(r);
        // The row the thermistor fit builds: observed 1 / (273 + t), regressors ln r and its cube.
        const double obs[3] = {1 / (273 + t), L, (L * L) * L};
        least_squares_add(general, obs);
        // pairs hold t and ln r, the form add_points takes.
        pairs.insert(pairs.end(), {t, L});
    }
    FitSums batch;  // all points at once, as the file reader adds them
    add_points(batch, pairs.data(), pairs.size() / 2);
    // The whole 11 by 12 array is compared exactly, so add_point, add_points and least_squares_add
    // must do the same arithmetic in the same order.
    for (int i = 0; i < 11; ++i) {
        for (int j = 0; j < 12; ++j) {
            EXPECT_EQ(fit.sums.acc.m[i][j], general.m[i][j]) << i << "," << j;
            EXPECT_EQ(batch.acc.m[i][j], general.m[i][j]) << i << "," << j;
        }
    }
}

TEST(FitThermistor, ModelDataGivesTheCoefficientsBack) {
    // Eight resistances from 200 to 300000 on the exact model must give the coefficients back
    // within 1e-6 and residuals near zero.
    const FitResult f = fit_thermistor_text(model_data(classic, {200, 500, 1000, 3000, 10000, 30000, 100000, 300000}));
    expect_coefficients(f, classic, 1e-6);
    EXPECT_EQ(f.data_lines, 8);
    EXPECT_LT(f.std_res, 1e-6);
    EXPECT_LT(f.max_error, 1e-6);
}

TEST(FitThermistor, ThreePointsAreExact) {
    const Coefficients c = {1.0e-3, 2.5e-4, 1.0e-7};
    // Three points fix three coefficients, so the fit passes through each of them.
    const FitResult f = fit_thermistor_text(model_data(c, {1000, 10000, 100000}));
    expect_coefficients(f, c, 1e-6);
    EXPECT_LT(f.max_error, 1e-7);
}

TEST(FitThermistor, NonDataLinesAreSkipped) {
    const std::string data = model_data(classic, {500, 2000, 10000, 50000, 200000});
    const FitResult plain = fit_thermistor_text(data);
    // The split falls after the first line end past the middle, so the inserted lines sit between
    // whole data lines.
    const std::size_t half = data.find('\n', data.size() / 2) + 1;
    // A header, a blank line, lines without a positive resistance, a temperature of -273, a NaN
    // and a line of blanks; none of them may count as data.
    const std::string noisy = "Temperature\tResistance\n\n" + data.substr(0, half) +
                              "20,\n"             // no resistance
                              "25 0\n"            // no resistance of 0
                              "25 -10\n"
                              "-273 1000\n"       // nor a temperature of -273
                              "nan 1000\n"
                              "   \n" +
                              data.substr(half);
    const FitResult f = fit_thermistor_text(noisy);
    ASSERT_TRUE(f.ok) << f.reason;
    // Only the five model lines count, and the results match the plain text bit for bit, so the
    // skipped lines touch no sum.
    EXPECT_EQ(f.data_lines, 5);
    EXPECT_EQ(f.C0, plain.C0);
    EXPECT_EQ(f.C1, plain.C1);
    EXPECT_EQ(f.C2, plain.C2);
    EXPECT_EQ(f.std_res, plain.std_res);
}

TEST(FitThermistor, BlanksTabsCrLfAndTrailingTextAreAccepted) {
    const std::string tabs = model_data(classic, {500, 2000, 10000, 50000});
    const std::string blanks = model_data(classic, {500, 2000, 10000, 50000}, "   ");
    std::string crlf;
    // The same lines ended by CR LF.
    for (char ch : tabs) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::string trailing;
    // A remark after the resistance on every line.
    for (char ch : tabs) trailing += ch == '\n' ? std::string(" ohms at 1%\n") : std::string(1, ch);
    const FitResult a = fit_thermistor_text(tabs);
    // Blank separators, CR LF ends, trailing remarks and a missing final newline must all give the
    // tab version's bits.
    for (const std::string& text : {blanks, crlf, trailing, tabs.substr(0, tabs.size() - 1)}) {
        const FitResult b = fit_thermistor_text(text);
        ASSERT_TRUE(b.ok) << b.reason;
        EXPECT_EQ(b.C0, a.C0);
        EXPECT_EQ(b.C2, a.C2);
        EXPECT_EQ(b.data_lines, 4);
    }
}

TEST(FitThermistor, RefusesWhatItCannotFit) {
    struct Case {
        std::string text;
        const char* reason_part;
    };
    // Fewer than three data lines cannot fix three coefficients, and three lines with one
    // resistance cannot either; "1 data line " with its blank tells the singular sentence from "1
    // data lines".
    const Case cases[] = {
        {"", "0 data lines"},
        {"25\t10000\n", "1 data line "},
        {"25\t10000\n50\t3600\n", "2 data lines"},
        {"25\t10000\n30\t10000\n50\t10000\n", "resistances do not vary"},   // one resistance: nothing to fit
    };
    for (const Case& c : cases) {
        const FitResult f = fit_thermistor_text(c.text);
        EXPECT_FALSE(f.ok) << c.text;
        EXPECT_FALSE(f.reason.empty());
        // Status 0 marks a refusal after which the program goes on, unlike the 255 a missing file
        // gives.
        EXPECT_EQ(f.exit_status, 0);
        if (c.reason_part) {
            EXPECT_NE(f.reason.find(c.reason_part), std::string::npos) << f.reason;
        }
    }
}

// Data that cannot tell three coefficients apart, and results that are no numbers.
TEST(FitThermistor, RefusesDegenerateData) {
    std::string same_temperature, same_line, two_resistances, near_resistances, huge;
    for (int i = 0; i < 100; ++i) {
        // One temperature with varying resistances.
        same_temperature += "25\t" + std::to_string(1000 + 100 * i) + "\n";
        same_line += "25\t10000\n";
        // Only two resistances, 10000 and 20000, alternate across varying temperatures.
        two_resistances += std::to_string(20 + i) + "\t" + (i % 2 ? "10000" : "20000") + "\n";
        // Three resistances that differ only from the ninth digit on.
        near_resistances += std::to_string(20 + i % 3) + "\t" + format_g(10000 * (1 + 1e-9 * (i % 3)), 17) + "\n";
        // Temperatures of 1e300 alternate with -200; the result must be refused as not finite.
        huge += "1e300\t" + std::to_string(1000 + 100 * i) + "\n-200\t" + std::to_string(999 + 100 * i) + "\n";
    }
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"all at one temperature", same_temperature, "temperatures do not vary enough"},
        {"one line a hundred times", same_line, "resistances do not vary enough"},
        {"two resistances", two_resistances, "resistances do not vary enough"},
        {"resistances equal to 9 digits", near_resistances, "resistances do not vary enough"},
        {"temperatures near 1e300", huge, "not finite"},
    };
    for (const Case& c : cases) {
        const FitResult f = fit_thermistor_text(c.text);
        // C0 and std_res in the message show what a wrongly accepted fit returned.
        EXPECT_FALSE(f.ok) << c.name << ": C0 " << f.C0 << " STD Res " << f.std_res;
        EXPECT_EQ(f.exit_status, 0) << c.name;
        EXPECT_NE(f.reason.find(c.reason), std::string::npos) << c.name << ": " << f.reason;
    }
}

TEST(FitThermistor, CrAloneEndsALine) {
    const std::string lf = model_data(classic, {500, 2000, 10000, 50000});
    std::string cr = lf, mixed;
    // Every line is ended by a lone CR.
    for (char& ch : cr)
        if (ch == '\n') ch = '\r';
    int k = 0;
    // Line ends alternate a lone CR with CR LF CR, the latter ending the line and adding an empty
    // one: k = 1 gives "\r", k = 2 gives "\r\n\r".
    for (char ch : lf) mixed += ch == '\n' ? std::string(++k % 2 ? "\r" : "\r\n\r") : std::string(1, ch);
    const FitResult want = fit_thermistor_text(lf);
    for (const std::string& text : {cr, mixed}) {
        const std::string path = ::testing::TempDir() + "fit_cr.txt";
        std::ofstream(path, std::ios::binary) << text;
        // Both the text reader and the file reader must give the LF result bit for bit.
        for (const FitResult& got : {fit_thermistor_text(text), fit_thermistor(path)}) {
            ASSERT_TRUE(got.ok) << got.reason;
            EXPECT_EQ(got.data_lines, 4);
            EXPECT_EQ(got.C0, want.C0);
            EXPECT_EQ(got.std_res, want.std_res);
        }
    }
}

TEST(FitThermistor, RefusesDevicesFoldersAndEndlessLines) {
    // /dev/zero never ends and /dev/null is empty; both are devices and are refused by kind with
    // the same sentence.
    for (const char* path : {"/dev/zero", "/dev/null"}) {
        const FitResult f = fit_thermistor(path);
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(f.exit_status, 0);
        EXPECT_EQ(f.reason, std::string(path) + " is not a regular file or a pipe");
    }
    const FitResult folder = fit_thermistor(::testing::TempDir());
    EXPECT_FALSE(folder.ok);
    EXPECT_NE(folder.reason.find("is a folder"), std::string::npos) << folder.reason;

    const std::string data = model_data(classic, {500, 2000, 10000, 50000});
    // The longest line allowed: "25" and blanks, max_line_bytes characters before its newline;
    // with no resistance it is skipped, but it must still be read.
    const std::string longest = "25" + std::string(max_line_bytes - 2, ' ');
    const std::string path = ::testing::TempDir() + "fit_line.txt";
    std::ofstream(path, std::ios::binary) << data << longest << "\n" << data;
    EXPECT_TRUE(fit_thermistor(path).ok);
    // One more character, a blank before the newline or blanks running on into the next data,
    // makes the line too long; one or two threads reading 4096-byte pieces must refuse it with the
    // same sentence, and so must the text reader.
    for (const std::string& tail : {std::string(" \n"), std::string("  ")}) {
        std::ofstream(path, std::ios::binary) << data << longest << tail << data;
        for (int threads : {1, 2}) {
            FitReadOptions options;
            options.threads = threads;
            options.chunk_bytes = 4096;
            const FitResult f = fit_thermistor(path, options);
            EXPECT_FALSE(f.ok);
            EXPECT_EQ(f.reason, path + " has a line longer than 65536 characters");
        }
        EXPECT_FALSE(fit_thermistor_text(data + longest + tail + data).ok);
    }
}

// With little memory allowed the residual pass reads the rest of the file
// again: the same bits.
TEST(FitThermistor, MemoryBoundReadsTheFileAgain) {
    std::string text = "T R\n";
    for (int i = 0; i < 20000; ++i) {
        // 20000 temperatures from -40 in steps of 0.0095, resistances with up to 0.3 % ripple, and
        // a CR LF end on every seventh line, where i % 7 is 0.
        const double t = -40 + 0.0095 * i;
        text += format_g(t, 7) + "\t" + format_g(thermistor_res(classic, t) * (1 + 0.003 * std::sin(i)), 9) +
                (i % 7 ? "\n" : "\r\n");
    }
    const std::string path = ::testing::TempDir() + "fit_bound.txt";
    std::ofstream(path, std::ios::binary) << text;
    const FitResult want = fit_thermistor_text(text);
    ASSERT_TRUE(want.ok) << want.reason;
    for (int threads : {1, 3}) {
        // Bounds from nothing kept up to 1 << 30 bytes, each with one and three threads; every one
        // must give the text reader's bits.
        for (std::size_t keep : {std::size_t{0}, std::size_t{5000}, std::size_t{100000}, std::size_t{1} << 30}) {
            FitReadOptions options;
            options.threads = threads;
            options.chunk_bytes = 8192;
            options.keep_bytes = keep;
            const FitResult got = fit_thermistor(path, options);
            SCOPED_TRACE(std::to_string(threads) + " threads, keeping " + std::to_string(keep) + " bytes");
            ASSERT_TRUE(got.ok) << got.reason;
            EXPECT_EQ(got.data_lines, 20000);
            EXPECT_EQ(got.C0, want.C0);
            EXPECT_EQ(got.C1, want.C1);
            EXPECT_EQ(got.C2, want.C2);
            EXPECT_EQ(got.std_res, want.std_res);
            EXPECT_EQ(got.max_error, want.max_error);
        }
    }
}

TEST(FitThermistor, APipeBeyondTheMemoryBoundIsRefused) {
    const std::string text = model_data(classic, {500, 2000, 10000, 50000, 200000});
    const std::string path = ::testing::TempDir() + "fit_fifo_big";
    std::remove(path.c_str());
    // Opening a FIFO for writing blocks until a reader opens it, so the writer runs in its own
    // thread and is joined after the fit returns.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(path, std::ios::binary) << text; });
    FitReadOptions options;
    // 16 bytes is far less than the five lines, and a pipe cannot be read a second time, so the
    // fit must refuse rather than reread.
    options.keep_bytes = 16;
    const FitResult got = fit_thermistor(path, options);
    writer.join();
    std::remove(path.c_str());
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.reason.find("is a pipe with more data than the fit keeps in memory"), std::string::npos)
        << got.reason;
}

TEST(FitThermistor, RefusesCoefficientsThatAreNotFinite) {
    FitAccumulator fit;
    // Three exact points give a valid fit first; finish is then called again on the same sums.
    for (double r : {1000.0, 10000.0, 100000.0}) fit.add_point(thermistor_temp(classic, r), r);
    ASSERT_TRUE(fit.finish().ok);
    fit.sums.acc.m[0][11] = HUGE_VAL;  // as an overflowing sum would leave it
    // With a sum made infinite, finish must refuse instead of returning coefficients that are not
    // numbers.
    const FitResult f = fit.finish();
    EXPECT_FALSE(f.ok);
    EXPECT_NE(f.reason.find("not finite"), std::string::npos) << f.reason;
}

TEST(FitThermistor, EqualResidualsGiveZeroDeviation) {
    // Three points fit exactly; a fourth on the curve keeps every residual ~0.
    const FitResult f = fit_thermistor_text(model_data(classic, {1000, 1000, 10000, 100000}));
    ASSERT_TRUE(f.ok) << f.reason;
    // With every residual about zero the deviation must still be a number no less than zero, never
    // NaN.
    EXPECT_GE(f.std_res, 0);
    EXPECT_FALSE(std::isnan(f.std_res));
}

TEST(FitThermistor, FileAndTextGiveTheSameResult) {
    std::string text = "T R\n";
    // One line per degree from -40 to 150, 191 in all, with up to 0.2 % ripple so std_res is above
    // zero; the "T R" header is skipped.
    for (int t = -40; t <= 150; t += 1)
        text += std::to_string(t) + "\t" + format_g(thermistor_res(classic, t) * (1 + 0.002 * std::sin(t)), 10) + "\n";
    const std::string path = ::testing::TempDir() + "fit_data.txt";
    std::ofstream(path, std::ios::binary) << text;
    // The file reader's defaults must give the text reader's bits.
    const FitResult a = fit_thermistor(path);
    const FitResult b = fit_thermistor_text(text);
    ASSERT_TRUE(a.ok) << a.reason;
    EXPECT_EQ(a.data_lines, 191);
    EXPECT_EQ(a.C0, b.C0);
    EXPECT_EQ(a.C1, b.C1);
    EXPECT_EQ(a.C2, b.C2);
    EXPECT_EQ(a.std_res, b.std_res);
    EXPECT_GT(a.std_res, 0);
}

TEST(FitThermistor, MissingFileEndsTheProgram) {
    const FitResult f = fit_thermistor("/nonexistent-dir/data.txt");
    EXPECT_FALSE(f.ok);
    // Unlike the refusals above, a missing file sets status 255, asking the program to end; its
    // reason starts with a bell and a newline.
    EXPECT_EQ(f.exit_status, 255);
    EXPECT_EQ(f.reason, "\a\nCan not open file /nonexistent-dir/data.txt\n");
}

TEST(FitThermistor, RealDatasheetTable) {
    // Murata NCP15XH103, 39 points from -40 to 150 degrees.
    const FitResult f = fit_thermistor(std::string(TEMPNET_DATA_DIR) + "/thermistors/murata_ncp15xh103.tsv");
    ASSERT_TRUE(f.ok) << f.reason;
    EXPECT_EQ(f.data_lines, 39);
    // The printed forms pin the coefficients to the digits shown.
    EXPECT_EQ(format_lg(f.C0), "0.000862744");
    EXPECT_EQ(format_lg(f.C1), "0.00025609");
    EXPECT_EQ(format_lg(f.C2), "1.72524e-07");
    EXPECT_NEAR(f.std_res, 0.082, 0.001);
    EXPECT_LT(f.max_error, 0.2);
    // The fitted curve must give about 10000 at 25 degrees, within 100.
    EXPECT_NEAR(thermistor_res({f.C0, f.C1, f.C2}, 25), 10000, 100);
}

TEST(FitThermistor, LongLinesAreWholeLines) {
    // Each line has 200 blanks between the columns and must still count as one data line.
    std::string text;
    for (double r : {1000.0, 10000.0, 100000.0})
        text += format_g(thermistor_temp(classic, r), 17) + std::string(200, ' ') + format_g(r, 17) + "\n";
    const std::string path = ::testing::TempDir() + "fit_long.txt";
    std::ofstream(path, std::ios::binary) << text;
    const FitResult f = fit_thermistor(path);
    EXPECT_EQ(f.data_lines, 3);
    expect_coefficients(f, classic, 1e-6);
}

TEST(FitThermistor, FileResultDoesNotDependOnThreadsOrPieceSize) {
    // Lines that a piece boundary can cut anywhere: a header, blank lines,
    // skipped lines, CR LF endings, a line longer than a piece, no final newline.
    std::string text = "Temperature\tResistance\r\n\n";
    // 3000 lines from -40 in steps of 0.0631, with tab or three-blank separators and LF or CR LF
    // ends.
    for (int i = 0; i < 3000; ++i) {
        const double t = -40 + 0.0631 * i;
        text += format_g(t, 6) + (i % 3 ? "\t" : "   ") +
                format_g(thermistor_res(classic, t) * (1 + 0.003 * std::sin(i)), 9) + (i % 5 ? "\n" : "\r\n");
        // A blank line after every 97th line, two skipped lines after every 211th, and at 1500 a
        // line of over 300 characters that counts despite its trailing text.
        if (i % 97 == 0) text += "\n";
        if (i % 211 == 0) text += "20,\n25 0\n";
        if (i == 1500) text += "25" + std::string(300, ' ') + "10000 the long line\n";
    }
    // The last line has no newline; the 3000 generated lines, the long line and this one make
    // 3002.
    text += "150\t" + format_g(thermistor_res(classic, 150), 9);
    const std::string path = ::testing::TempDir() + "fit_pieces.txt";
    std::ofstream(path, std::ios::binary) << text;
    const FitResult want = fit_thermistor_text(text);
    ASSERT_TRUE(want.ok) << want.reason;
    ASSERT_EQ(want.data_lines, 3002);
    for (int threads : {1, 2, 3, 4}) {
        // Pieces of 64 and 100 bytes are shorter than the long line, so that line always spans
        // pieces.
        for (std::size_t chunk : {std::size_t{64}, std::size_t{100}, std::size_t{4096}, std::size_t{1} << 18}) {
            FitReadOptions options;
            options.threads = threads;
            options.chunk_bytes = chunk;
            const FitResult got = fit_thermistor(path, options);
            SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(chunk));
            ASSERT_TRUE(got.ok) << got.reason;
            EXPECT_EQ(got.data_lines, want.data_lines);
            EXPECT_EQ(got.C0, want.C0);
            EXPECT_EQ(got.C1, want.C1);
            EXPECT_EQ(got.C2, want.C2);
            EXPECT_EQ(got.std_res, want.std_res);
            EXPECT_EQ(got.max_error, want.max_error);
        }
    }
}

// Lines appended while the threads read: no data race (see the
// ThreadSanitizer build), and a fit of what was read.
TEST(FitThermistor, FileGrowingWhileReadIsFine) {
    const std::string path = ::testing::TempDir() + "fit_growing.txt";
    std::string line;
    for (double r : {500.0, 2000.0, 10000.0, 50000.0, 200000.0})
        line += format_g(thermistor_temp(classic, r), 17) + "\t" + format_g(r, 17) + "\n";
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 4000; ++i) out << line;
    }
    // A bounded growth: a reader slower than the writer must still end.
    std::atomic<bool> done{false};
    // The writer appends at most 20000 more copies and stops early once done is set, so the test
    // ends even if the reader is slow.
    std::thread writer([&] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (int i = 0; i < 20000 && !done; ++i) out << line << std::flush;
    });
    for (int round = 0; round < 5; ++round) {
        FitReadOptions options;
        options.threads = 4;
        options.chunk_bytes = 4096;
        // Odd rounds keep nothing, so the residual pass rereads the file while it grows.
        options.keep_bytes = round % 2 ? 0 : options.keep_bytes;
        const FitResult f = fit_thermistor(path, options);
        // Every appended line lies on the same curve, so any accepted fit gives the reference
        // coefficients; a fit that notices the growth is refused with that sentence instead.
        if (f.ok) {
            // 4000 copies of five lines, 20000 lines, were there before any reading began.
            EXPECT_GE(f.data_lines, 20000);
            expect_coefficients(f, classic, 1e-6);
        } else {
            EXPECT_NE(f.reason.find("changed while it was read"), std::string::npos) << f.reason;
        }
    }
    done = true;
    writer.join();
    std::remove(path.c_str());
}

TEST(FitThermistor, ReadsFromAPipe) {
    const std::string text = model_data(classic, {500, 2000, 10000, 50000, 200000});
    const std::string path = ::testing::TempDir() + "fit_fifo";
    std::remove(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // The writer's open blocks until fit_thermistor opens the FIFO for reading.
    std::thread writer([&] { std::ofstream(path, std::ios::binary) << text; });
    const FitResult got = fit_thermistor(path);
    writer.join();
    std::remove(path.c_str());
    const FitResult want = fit_thermistor_text(text);
    ASSERT_TRUE(got.ok) << got.reason;
    EXPECT_EQ(got.data_lines, 5);
    EXPECT_EQ(got.C0, want.C0);
    EXPECT_EQ(got.C2, want.C2);
    EXPECT_EQ(got.std_res, want.std_res);
}

// Tables as data sheets and spreadsheets write them: separators, a header,
// SI prefixes and units on the resistance. Each gives the plain table's fit.
TEST(FitTable, SeparatorsHeadersPrefixesAndUnits) {
    // 10k3 classic at -20, 0, 25, 50, 85 degrees C, rounded as tables round.
    const double t[] = {-20, 0, 25, 50, 85};
    const char* ohms[] = {"97070", "32650", "10000", "3602", "1071"};
    std::string plain;
    // The same values with tab separators and plain ohms give the reference fit.
    for (int i = 0; i < 5; ++i) plain += format_g(t[i], 6) + "\t" + ohms[i] + "\n";
    const FitResult want = fit_thermistor_text(plain);
    ASSERT_TRUE(want.ok) << want.reason;
    struct Case {
        const char* name;
        std::string text;
    };
    // Besides separators and headers, k between digits acts as the decimal point, as in 97k07, R
    // and ohm words act as units, and a remark after the value is ignored.
    const Case cases[] = {
        {"comma", "-20,97070\n0,32650\n25,10000\n50,3602\n85,1071\n"},
        {"semicolon and a header", "T [C];R [Ohm]\n-20;97070\n0;32650\n25;10000\n50;3602\n85;1071\n"},
        {"comma, blanks and CR LF", "Temp, Resistance\r\n-20 , 97070\r\n0, 32650\r\n25 ,10000\r\n50,3602\r\n85, 1071\r\n"},
        {"k glued", "-20 97.07k\n0 32.65k\n25 10k\n50 3.602k\n85 1.071k\n"},
        {"k as the decimal point", "-20\t97k07\n0\t32k65\n25\t10k\n50\t3k602\n85\t1k071\n"},
        {"k and the ohm sign after a space", "-20\t97.07 k\xCE\xA9\n0\t32.65 k\xCE\xA9\n25\t10 k\xCE\xA9\n50\t3.602 k\xCE\xA9\n"
                                             "85\t1.071 k\xE2\x84\xA6\n"},
        {"kohm and Ohm", "-20 97.07kohm\n0 32.65kOhm\n25 10 kohms\n50 3602 Ohm\n85 1071ohm\n"},
        {"M and G", "-20 0.09707M\n0 0.00003265G\n25 0.01M\n50 3602\n85 1071 R\n"},
        {"a remark after the value", "-20 97070 nominal\n0 32650 R0\n25 10000 (reference)\n50 3602\n85,1071,1%\n"},
    };
    for (const Case& c : cases) {
        const FitResult got = fit_thermistor_text(c.text);
        ASSERT_TRUE(got.ok) << c.name << ": " << got.reason;
        EXPECT_EQ(got.data_lines, 5) << c.name;
        // Prefixed values such as 0.09707M may differ from 97070 in the last bits, so the
        // coefficients are compared within 1e-9 relative, looser for C2.
        EXPECT_NEAR(got.C0, want.C0, std::fabs(want.C0) * 1e-9) << c.name;
        EXPECT_NEAR(got.C1, want.C1, std::fabs(want.C1) * 1e-9) << c.name;
        EXPECT_NEAR(got.C2, want.C2, std::fabs(want.C2) * 1e-7) << c.name;
    }
}

// Data that is no NTC table in degrees C, and values whose unit is no unit:
// refused with a sentence, the bad value's line named.
TEST(FitTable, RefusesImplausibleDataAndUnreadableUnits) {
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"10 ohms read as 10k would be", "25 10k\n50 3.588k\n0 32.65x\n", "Line 3: cannot read \"32.65x\" as ohms"},
        {"milli is no thermistor's", "T R\n25 10k\n50 3588m\n0 32650\n", "Line 3: cannot read \"3588m\" as ohms"},
        {"kV", "25;10 kV\n50;3588\n0;32650\n", "Line 1: cannot read \"10 kV\" as ohms"},
        {"4k7 on a decimal number", "25\t1.5k7\n50\t3588\n0\t32650\n", "Line 1: cannot read \"1.5k7\" as ohms"},
        {"a decimal comma", "0\t27,28k\n25\t10k\n50\t3.588k\n", "Line 1: cannot read \"27,28k\" as ohms"},
        {"a PTC", "0 800\n25 1000\n50 1300\n100 2200\n", "Resistance rises with temperature"},
        {"columns swapped", "32650 0.5\n10000 25\n3588 50\n1071 85\n", "All temperatures above 200"},
        {"kelvin", "273 32650\n298 10000\n323 3588\n358 1071\n", "above 200: kelvin?"},
        {"two temperatures", "25 10000\n25 9990\n50 3588\n50 3590\n", "Fewer than 3 different temperatures"},
    };
    for (const Case& c : cases) {
        const FitResult f = fit_thermistor_text(c.text);
        EXPECT_FALSE(f.ok) << c.name;
        EXPECT_EQ(f.exit_status, 0) << c.name;
        EXPECT_NE(f.reason.find(c.reason), std::string::npos) << c.name << ": " << f.reason;
    }
}

// The file reader names the same line as the text reader, whatever reads it:
// threads, pieces, CR LF and CR line ends.
TEST(FitTable, TheBadLineIsNamedInAFileReadInPieces) {
    std::string text = "Temperature;Resistance\r\n";
    for (int i = 0; i < 3000; ++i) {
        const double t = -40 + 0.05 * i;
        // Resistances in k with 9 digits; i % 3 == 0 ends a line with LF, the others with CR LF.
        text += format_g(t, 6) + ";" + format_g(thermistor_res(classic, t) / 1000, 9) + "k" + (i % 3 ? "\r\n" : "\n");
    }
    text += "99.5;1.2kk\r25;1.2kk\n";
    const std::string path = ::testing::TempDir() + "fit_bad_unit.txt";
    std::ofstream(path, std::ios::binary) << text;
    const std::string reason = "Line 3002: cannot read \"1.2kk\" as ohms (write 10000, 10k, 4k7 or 1.2M)";
    EXPECT_EQ(fit_thermistor_text(text).reason, reason);
    for (int threads : {1, 3}) {
        for (std::size_t chunk : {std::size_t{100}, std::size_t{1} << 18}) {
            FitReadOptions options;
            options.threads = threads;
            options.chunk_bytes = chunk;
            const FitResult f = fit_thermistor(path, options);
            EXPECT_FALSE(f.ok);
            EXPECT_EQ(f.reason, reason)
                << threads << " threads, pieces of " << chunk;
        }
    }
    // Without the bad lines the k values fit like the plain ohms.
    text.resize(text.size() - std::string("99.5;1.2kk\r25;1.2kk\n").size());
    // Truncating removes exactly the two bad lines, leaving the 3000 k values.
    std::ofstream(path, std::ios::binary) << text;
    const FitResult f = fit_thermistor(path);
    ASSERT_TRUE(f.ok) << f.reason;
    // The k values with 9 digits fit within 1e-6 of the reference coefficients.
    EXPECT_EQ(f.data_lines, 3000);
    expect_coefficients(f, classic, 1e-6);
}

TEST(FitTable, OneResistanceAsAnOptionGivesIt) {
    struct Case {
        const char* text;
        double ohms;  // 0: refused
    };
    // Prefixes, k or R as the decimal point (4k7, 4R7), units and blanks around the value are
    // accepted; a stray letter, a lone prefix, milli, an empty text, a point together with k, and
    // a blank inside 4 k7 are refused.
    const Case cases[] = {
        {"10000", 10000}, {"10k", 10000},   {"4k7", 4700},       {"1.2M", 1.2e6},    {" 10 k\xCE\xA9 ", 10000},
        {"10kohm", 10000}, {"4R7", 4.7},    {"100 ohms", 100},   {"1e4", 10000},     {"10x", 0},
        {"10 k x", 0},     {"k", 0},        {"10m", 0},          {"", 0},            {"1.5k7", 0},
        {"4 k7", 0},       {"10R", 10},
    };
    for (const Case& c : cases) {
        // r starts at -1, so a success that leaves it unset fails the comparison below.
        double r = -1;
        const bool ok = read_resistance(c.text, r);
        EXPECT_EQ(ok, c.ohms != 0) << c.text;
        if (ok && c.ohms != 0) {
            EXPECT_NEAR(r, c.ohms, c.ohms * 1e-12) << c.text;
        }
    }
}
