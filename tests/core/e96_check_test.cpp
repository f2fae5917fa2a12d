// Preferred values, the battery divider and the parameter check.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/design/design_record.h"
#include "core/model/e96.h"
#include "core/design/parameter_check.h"
#include "core/text/number_format.h"

using namespace tempnet;

TEST(ClosestE96, TableOfCases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, expected;
    };
    // Values below 10, above 1000000, negative or NaN come back as -1. Inside the range the
    // nearest listed value wins: 100.5 lies 0.5 from 100 and 1.5 from 102, so it gives 100, while
    // 101.5 lies 1.5 and 0.5 away and gives 102.
    const Case cases[] = {
        {9.99, -1.0}, {10, 10}, {1000000, 1000000}, {1000001, -1.0}, {-5, -1.0}, {nan, -1.0},
        {2025, 2000},  // halfway between 20.0 and 20.5: the lower one
        {2026, 2050}, {98.9, 100}, {100, 100}, {100.5, 100}, {101.5, 102},
        {4524.131714, 4530}, {64000, 63400}, {8953.125, 8870}, {27046.875, 26700},
        {976000, 976000}, {990000, 1000000},
    };
    // EXPECT_EQ compares the doubles exactly, so each result must be the listed value to the last
    // bit; streaming x names the failing input.
    for (const Case& c : cases) EXPECT_EQ(closest_e96(c.x), c.expected) << c.x;
    // 35.7 has no exact binary form, so 35.7 * 100 need not be exactly 3570; comparing with the
    // product pins the result to that arithmetic, and the two format checks below show it still
    // prints as 3570.
    EXPECT_EQ(closest_e96(3550), 35.7 * 100);
    EXPECT_EQ(closest_e96(3550.229488), 35.7 * 100);
    // Width 6 with no decimals pads the four digits with two leading blanks.
    EXPECT_EQ(format_fixed(closest_e96(3550), 0, 6), "  3570");
    EXPECT_EQ(format_lg(closest_e96(3550)), "3570");
}

TEST(FindBatteryDivider, TableOfCases) {
    struct Case {
        double cells, rb1, rb2;
    };
    // Each pair gives the ratio (rb1 + rb2) / rb2 near the cell count: 474000 / 158000 is 3,
    // 408000 / 34000 is 12, and two equal resistors give 2 exactly.
    const Case cases[] = {
        {4, 562000, 187000}, {3, 316000, 158000}, {12, 374000, 34000}, {2, 301000, 301000},
    };
    for (const Case& c : cases) {
        double rb1 = 0, rb2 = 0;
        find_battery_divider(c.cells, rb1, rb2);
        EXPECT_EQ(rb1, c.rb1) << c.cells;
        EXPECT_EQ(rb2, c.rb2) << c.cells;
    }
    double rb1 = 0, rb2 = 0;
    find_battery_divider(4, rb1, rb2);
    // For 4 cells the ratio is 749000 / 187000, about 4.00535, so the chosen pair misses 4 by
    // about 0.0053.
    EXPECT_NEAR(std::fabs(4 - (rb1 + rb2) / rb2), 0.0053, 0.0001);
}

TEST(FindBatteryDivider, FractionalCellsGiveTheNearestRatio) {
    double rb1 = 0, rb2 = 0;
    find_battery_divider(2.5, rb1, rb2);
    // The count need not be whole; only the ratio's distance from 2.5 is checked.
    EXPECT_LT(std::fabs(2.5 - (rb1 + rb2) / rb2), 0.01);
}

TEST(FindBatteryDivider, NoPairMarksBothOutOfRange) {
    // With positive resistors the ratio 1 + rb1 / rb2 is always above 1, so 1 and 0.5 cells cannot
    // be reached; NaN matches no ratio either, and both outputs must come back as -1.
    for (double cells : {1.0, 0.5, std::numeric_limits<double>::quiet_NaN()}) {
        double rb1 = 0, rb2 = 0;
        find_battery_divider(cells, rb1, rb2);
        EXPECT_EQ(rb1, -1.0) << cells;
        EXPECT_EQ(rb2, -1.0) << cells;
    }
}

namespace {

// Expected warning texts with their leading blanks, as box_text rebuilds them from each entry's
// check_text.
const char* const ltf_msg = "  Low temperature fault (LTF) threshold should be >= -10 and <= 10";
const char* const tco_msg = "  High temperature cut-off (TCO) threshold should be >= 40 and <= 60";
const char* const typ_msg = " Temperature for sensitivity should be >= 0 and <= 50";
const char* const rate_msg = " Sensitivity in degrees C/minute should be >= 0.5 and <= 5";
const char* const vmcv_msg = "  Max cell voltage (VMCV) should be >= 1.5 and <= 2.0";
const char* const cells_msg = "  Number of cells per battery should be >= 2 and <=12";

// The check's sentence as the guide's warning box shows it.
std::string box_text(EntryId failed) {
    // The temperature for sensitivity and the rate get one leading blank, every other entry two,
    // matching the message constants above.
    const bool one_blank = failed == EntryId::t_typ || failed == EntryId::rate;
    return (one_blank ? " " : "  ") + std::string(entry_info(failed).check_text);
}

}  // namespace

TEST(CheckParameters, BoundsAndMessages) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double DesignRecord::*field;
        double value;
        const char* message;  // nullptr: passes
    };
    // Each bound is inclusive and a value just past it fails; NaN fails for ltf and cells; 2.5
    // cells passes, as no whole number is required; vcc and vsns take any value.
    const Case cases[] = {
        {&DesignRecord::ltf, -10, nullptr}, {&DesignRecord::ltf, 10, nullptr},
        {&DesignRecord::ltf, 10.5, ltf_msg}, {&DesignRecord::ltf, -10.01, ltf_msg}, {&DesignRecord::ltf, nan, ltf_msg},
        {&DesignRecord::tco, 40, nullptr}, {&DesignRecord::tco, 60, nullptr},
        {&DesignRecord::tco, 39.9, tco_msg}, {&DesignRecord::tco, 60.1, tco_msg},
        {&DesignRecord::t_typ, 0, nullptr}, {&DesignRecord::t_typ, 50, nullptr},
        {&DesignRecord::t_typ, -0.1, typ_msg}, {&DesignRecord::t_typ, 50.1, typ_msg},
        {&DesignRecord::dTdt_typ_rate, 0.5, nullptr}, {&DesignRecord::dTdt_typ_rate, 5, nullptr},
        {&DesignRecord::dTdt_typ_rate, 0.49, rate_msg}, {&DesignRecord::dTdt_typ_rate, 5.01, rate_msg},
        {&DesignRecord::vmcv, 1.5, nullptr}, {&DesignRecord::vmcv, 2.0, nullptr},
        {&DesignRecord::vmcv, 1.49, vmcv_msg}, {&DesignRecord::vmcv, 2.01, vmcv_msg},
        {&DesignRecord::cells, 2, nullptr}, {&DesignRecord::cells, 12, nullptr}, {&DesignRecord::cells, 2.5, nullptr},
        {&DesignRecord::cells, 1.9, cells_msg}, {&DesignRecord::cells, 12.1, cells_msg}, {&DesignRecord::cells, nan, cells_msg},
        // Not tested at all.
        {&DesignRecord::vcc, 0, nullptr}, {&DesignRecord::vsns, -1, nullptr},
    };
    for (const Case& c : cases) {
        DesignRecord d;
        // Every case starts from the defaults, so only the field set next can fail; this needs the
        // defaults themselves to pass, as the last check of the next test shows.
        load_parameter_defaults(d);
        d.*c.field = c.value;
        const ParameterCheck r = check_parameters(entries_of(d));
        EXPECT_EQ(r.passed, c.message == nullptr) << c.value;
        // A passing check leaves failed empty, which compares here as an empty text.
        EXPECT_EQ(r.failed ? box_text(*r.failed) : "", c.message ? c.message : "") << c.value;
    }
}

TEST(CheckParameters, FirstFailureWinsInOrder) {
    DesignRecord d;
    load_parameter_defaults(d);
    // All six checked fields are set out of range at once.
    d.ltf = 20;
    d.tco = 0;
    d.t_typ = 99;
    d.dTdt_typ_rate = 0;
    d.vmcv = 0;
    d.cells = 20;
    const char* const order[] = {ltf_msg, tco_msg, typ_msg, rate_msg, vmcv_msg, cells_msg};
    DesignRecord defaults;
    load_parameter_defaults(defaults);
    double DesignRecord::*const fields[] = {&DesignRecord::ltf, &DesignRecord::tco, &DesignRecord::t_typ,
                                            &DesignRecord::dTdt_typ_rate, &DesignRecord::vmcv, &DesignRecord::cells};
    // Each round must report the earliest failing field in the order ltf, tco, t_typ, rate, vmcv,
    // cells; restoring that field's default then uncovers the next one.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(box_text(*check_parameters(entries_of(d)).failed), order[i]);
        d.*fields[i] = defaults.*fields[i];  // the user corrects it
    }
    EXPECT_TRUE(check_parameters(entries_of(d)).passed);
}
