// The thermistor model and the number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/text/number_format.h"
#include "core/model/thermistor_model.h"

using namespace tempnet;

namespace {

// These are the same three coefficients as the first entry of the shipped library.
const Coefficients classic = {1.129148e-3, 2.34125e-4, 8.76741e-8};

}  // namespace

// Zero maps to exactly zero, and negating the input negates the result bit for bit.
TEST(CubeRoot, Cases) {
    EXPECT_EQ(cube_root(0.0), 0.0);
    EXPECT_NEAR(cube_root(8), 2, 1e-15);
    EXPECT_NEAR(cube_root(-8), -2, 1e-15);
    for (double x : {1e-9, 0.3, 27.0, 1e12}) EXPECT_EQ(cube_root(-x), -cube_root(x));
}

TEST(ThermistorModel, ClassicTenK) {
    // The 10k at 25 degrees, off by the Kelvin offset of 273 instead of 273.15.
    EXPECT_NEAR(thermistor_res(classic, 25), 10065.9, 0.1);
    // A resistance of 1 makes the log 0, so the result reduces to exactly 1/C[0] - 273.
    EXPECT_EQ(thermistor_temp(classic, 1), 1 / classic[0] - 273);
    // The formula kept operation for operation.
    const double L = std::log(4530.0);
    // EXPECT_EQ compares exactly, so any reordering of the terms inside thermistor_temp can change
    // the last bit and fail here.
    EXPECT_EQ(thermistor_temp(classic, 4530), 1 / (classic[0] + L * ((L * L) * classic[2] + classic[1])) - 273);
}

TEST(ThermistorModel, RoundTripsAndMonotony) {
    const Coefficients sets[] = {
        classic,
        {1.1e-3, 2.4e-4, 0.0},     // pure beta curve
        {1.1e-3, 2.4e-4, -2e-8},   // what noisy fits give
        {1.1e-3, 2.4e-4, -1e-11},
        {8.0e-4, 2.1e-4, 1e-12},   // tiny positive C[2]
    };
    // Every set must give finite resistances that strictly fall from -40 to 150 degrees. The
    // temperature must round-trip within 1e-6 degrees, and the resistance within a relative 1e-9.
    for (const Coefficients& c : sets) {
        // Starting at infinity lets the first resistance pass the falling check.
        double last_r = std::numeric_limits<double>::infinity();
        for (double t = -40; t <= 150; t += 10) {
            const double r = thermistor_res(c, t);
            ASSERT_TRUE(std::isfinite(r)) << c[2] << " at " << t;
            EXPECT_NEAR(thermistor_temp(c, r), t, 1e-6) << c[2] << " at " << t;
            EXPECT_LT(r, last_r);
            last_r = r;
        }
        for (double r : {100.0, 3570.0, 10000.0, 1e6})
            EXPECT_NEAR(thermistor_res(c, thermistor_temp(c, r)) / r, 1, 1e-9) << c[2] << " at " << r;
    }
}

TEST(ThermistorModel, CardanoResultKeptBitForBit) {
    const double tk = 273 + 37.5;
    // The model is C[2]·L³ + C[1]·L + (C[0] - 1/T) = 0 with L = ln R. Dividing by C[2] gives L³ +
    // 3aL + 2b = 0, whose real root by Cardano is cbrt(c - b) - cbrt(c + b) with c = sqrt(a³ +
    // b²).
    const double b = ((classic[0] - 1 / tk) * 0.5) / classic[2];
    const double a = classic[1] / (classic[2] * 3);
    const double c = std::sqrt((a * a) * a + b * b);
    EXPECT_EQ(thermistor_res(classic, 37.5), std::exp(cube_root(c - b) - cube_root(c + b)));
}

TEST(ThermistorModel, NoRootGivesNan) {
    // With C[1] and C[2] both zero, the cubic has no solution, and a negative resistance has no
    // logarithm; both give NaN.
    EXPECT_TRUE(std::isnan(thermistor_res({1e-3, 0, 0}, 25)));
    EXPECT_TRUE(std::isnan(thermistor_temp(classic, -5)));
}

TEST(NumberFormat, MatchesPrintfInTheCLocale) {
    // The values cover ties such as 0.5, 1.5 and 2.5, and the %lg switch to exponent form. For
    // example, 1e-5 prints as 1e-05 but 1e-4 as 0.0001, and 999999.5 rounds up to 1e+06.
    const double values[] = {0,        -0.0,    8953.125, 0.5,     1.5,   2.5,      1.35234375, 0.00025,
                             8.76e-8,  123456.5, 1234565, 1e-5,    1e-4,  100000,   999999.5,   1e6,
                             -2.004105, 64000,  1e300,    -1e-300, 3570.0000001, 0.1, 2.0000000000000009};
    for (double x : values) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "%lg", x);
        EXPECT_EQ(format_lg(x), buf);
        std::snprintf(buf, sizeof buf, "%6.0lf", x);
        EXPECT_EQ(format_fixed(x, 0, 6), buf);
        std::snprintf(buf, sizeof buf, "%lf", x);
        EXPECT_EQ(format_fixed(x, 6), buf);
    }
    // A negative NaN prints without its sign, and the fixed form pads it to width 6.
    EXPECT_EQ(format_lg(-std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(format_fixed(std::numeric_limits<double>::quiet_NaN(), 0, 6), "   nan");
    EXPECT_EQ(format_lg(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(NumberFormat, ScanLikePercentLf) {
    struct Case {
        const char* text;
        bool ok;
        double value;
        std::size_t used;  // characters taken
    };
    // Leading blanks count toward the characters used. Only a period is a decimal point, so "1,5"
    // stops at 1. Overflow and underflow still succeed, giving ±HUGE_VAL or 0, while "+-1" fails
    // with a null end.
    const Case cases[] = {
        {"  1.5abc", true, 1.5, 5},   {"\t-2e3 ", true, -2000, 5}, {"+7", true, 7, 2},
        {"8.76e-008", true, 8.76e-8, 9}, {"1,5", true, 1, 1},      {".25", true, 0.25, 3},
        {"abc", false, 0, 0},         {"", false, 0, 0},          {"+-1", false, 0, 0},
        {"1e999", true, HUGE_VAL, 5},  {"1e-999", true, 0, 6},     {"-1e999", true, -HUGE_VAL, 6},
    };
    for (const Case& c : cases) {
        const std::string s = c.text;
        double v = 0;
        const char* end = scan_double(s.data(), s.data() + s.size(), v);
        EXPECT_EQ(end != nullptr, c.ok) << c.text;
        if (end) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(static_cast<std::size_t>(end - s.data()), c.used) << c.text;
        }
    }
}
