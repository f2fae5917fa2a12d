// The thermistor's self-heating at the thresholds, the parts list the
// schematics draw from, and the sheet's page as text. The shifts are also
// checked against a separate Python calculation (tests/sheet/).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/design/design_pipeline.h"
#include "core/output/design_sheet.h"
#include "core/design/diagnosis.h"
#include "core/design/network_parts.h"
#include "core/output/schematic_svg.h"
#include "core/analysis/self_heating.h"

#include "classic_thermistor.h"

using namespace tempnet;

namespace {

using core_test::classic;

}  // namespace

TEST(SelfHeating, PowerAtEachThresholdOverTheConstant) {
    const DesignResult r = run_design(classic());
    const AsBuilt& a = r.as_built;
    for (double delta : {0.5, 1.0, 4.0}) {
        // Runs with three dissipation constants, in mW per degree C.
        const SelfHeating s = self_heating(a.values, a.levels, delta);
        EXPECT_EQ(s.dissipation, delta);
        struct Case {
            const ThresholdHeating& h;
            double level, t;
        } cases[] = {{s.ltf, 2.0, a.figures.ltf}, {s.prohibit, a.levels.prohibit, a.figures.t_prohibit},
                     {s.tco, a.levels.tcov, a.figures.tco}};
        for (const Case& c : cases) {
            // The thermistor's resistance at the threshold, from the model at its temperature.
            const double r_ntc = thermistor_res(a.values.C, c.t);
            EXPECT_NEAR(c.h.ntc_ohms, r_ntc, r_ntc * 1e-9);
            EXPECT_EQ(c.h.level, c.level);
            // Power is V squared over R in milliwatts. For example, 2.0 V at the 0.2041 mW checked
            // below means about 19.6 kΩ at the LTF temperature.
            EXPECT_NEAR(c.h.power_mW, c.level * c.level / r_ntc * 1000, 1e-9);
            // The shift is negative: the thermistor runs warmer than its surroundings, so each
            // threshold trips at a lower ambient. 0.5075 mW at 1 mW/°C moves TCO down by 0.5075
            // degrees.
            EXPECT_NEAR(c.h.shift, -c.h.power_mW / delta, 1e-12);
            EXPECT_EQ(c.h.rise, -c.h.shift);
        }
    }
    // The worked example's cut-off: about half a milliwatt, half a degree at 1 mW/degree C.
    const SelfHeating s = self_heating(a.values, a.levels, 1.0);
    EXPECT_NEAR(s.tco.power_mW, 0.5075, 1e-4);
    EXPECT_NEAR(s.ltf.power_mW, 0.2041, 1e-4);
}

TEST(SelfHeating, MovesTheThresholdsOnly) {
    const DesignResult r = run_design(classic());
    const SelfHeating s = self_heating(r.as_built.values, r.as_built.levels, 1.0);
    // self_heated moves the three threshold temperatures only; the rate, the voltages and the cell
    // voltage stay as they were.
    const NetworkFigures f = r.as_built.figures, h = self_heated(f, s);
    EXPECT_EQ(h.ltf, f.ltf + s.ltf.shift);
    EXPECT_EQ(h.t_prohibit, f.t_prohibit + s.prohibit.shift);
    EXPECT_EQ(h.tco, f.tco + s.tco.shift);
    EXPECT_EQ(h.dTdt_typ_rate, f.dTdt_typ_rate);
    EXPECT_EQ(h.tcov, f.tcov);
    EXPECT_EQ(h.max_cell_voltage, f.max_cell_voltage);

    FigureRanges ranges{};
    // Every figure's range is set to [1, 2], so that any shift applied to a non-threshold range
    // would show.
    for (Range& x : ranges) x = {1, 2};
    apply_self_heating(ranges, s);
    EXPECT_EQ(ranges[tf_ltf].min, 1 + s.ltf.shift);
    EXPECT_EQ(ranges[tf_ltf].max, 2 + s.ltf.shift);
    EXPECT_EQ(ranges[tf_tco].max, 2 + s.tco.shift);
    EXPECT_EQ(ranges[tf_t_prohibit].min, 1 + s.prohibit.shift);
    EXPECT_EQ(ranges[tf_dTdt_typ_rate].min, 1);
    EXPECT_EQ(ranges[tf_max_cell_voltage].max, 2);
}

TEST(SelfHeating, ConstantsThatAreNoDissipation) {
    // Zero, negative, NaN and infinite constants each give a non-empty problem text; valid ones
    // give an empty text.
    for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) EXPECT_STRNE(dissipation_problem(bad), "") << bad;
    for (double good : {1e-6, 1.0, 50.0}) EXPECT_STREQ(dissipation_problem(good), "") << good;
}

TEST(NetworkParts, ConnectionsFollowThePins) {
    // With a rate of 2 the cut-off voltage (1.62 V) lies above a VMCV of 1.5: TCO is the upper pin.
    for (double vmcv : {1.8, 1.5}) {
        DesignRecord d = classic();
        d.vmcv = vmcv;
        d.dTdt_typ_rate = vmcv < 1.8 ? 2.0 : 1.0;
        const DesignResult r = run_design(d);
        ASSERT_TRUE(r.cutoff.check.passed) << vmcv;
        const NetworkDrawing n = network_drawing(r);
        // The upper pin is whichever of TCO and MCV has the higher voltage, and the connection
        // texts of R1..R3 follow from it.
        const bool tco_upper = vmcv < r.record.tcov;
        const std::string upper = tco_upper ? "TCO pin" : "MCV pin", lower = tco_upper ? "MCV pin" : "TCO pin";
        // Eight parts, in the fixed order of the want list.
        ASSERT_EQ(n.parts.size(), 8u);
        const std::pair<std::string, std::string> want[] = {
            {"R1", "Vcc - " + upper}, {"R2", upper + " - " + lower}, {"R3", lower + " - Vss"},
            {"RT1", "in series with the thermistor"}, {"RT2", "in parallel with the thermistor"},
            {"NTC", "the thermistor, TS pin - the SNS input"}, {"RB1", "the battery - the bat input"},
            {"RB2", "the bat input - the SNS input"}};
        for (std::size_t i = 0; i < n.parts.size(); ++i) {
            EXPECT_EQ(n.parts[i].ref, want[i].first) << vmcv;
            EXPECT_EQ(n.parts[i].connection, want[i].second) << vmcv;
        }
        const double as_built[] = {r.as_built.values.r1, r.as_built.values.r2, r.as_built.values.r3,
                                   r.as_built.values.rt1, r.as_built.values.rt2};
        // The first five parts carry the as-built ohms; the order of the two lists matches.
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(n.parts[i].ohms, as_built[i]) << n.parts[i].ref;
        EXPECT_EQ(n.pins.tco_upper, tco_upper);
        EXPECT_EQ(n.pins.tcov, r.as_built.levels.tcov);
        EXPECT_EQ(n.pins.mcv, r.as_built.levels.mcv);
    }
}

TEST(NetworkParts, OhmsForPeople) {
    const std::pair<double, const char*> cases[] = {{63400, "63.4 k\u03A9"}, {562000, "562 k\u03A9"}, {47, "47 \u03A9"},
                                                    {1.2e6, "1.2 M\u03A9"},   {999, "999 \u03A9"},    {1000, "1 k\u03A9"},
                                                    {NAN, "no value"}};
    // Values get a k or M prefix with trailing zeros dropped, and NaN becomes "no value".
    for (const auto& [ohms, text] : cases) EXPECT_EQ(ohms_text(ohms), text) << ohms;
    // The second argument sets the number of significant digits: 10065.9 at 4 gives 10.07 k.
    EXPECT_EQ(ohms_text(10065.9, 4), "10.07 k\u03A9");
}

TEST(Schematic, EveryPartWithItsValueAndNamesEscaped) {
    DesignRecord d = classic();
    d.maker_name = "A&B <x>";
    const DesignResult r = run_design(d);
    const std::string svg = schematic_svg(network_drawing(r));
    // data-ohms holds the raw number while the label holds the readable text. ">1.349 V<" is the
    // as-built cut-off voltage of 1.348894 V at three decimals.
    for (const char* part : {"data-ref=\"R1\" data-ohms=\"63400\"", "data-ref=\"R2\" data-ohms=\"8870\"",
                             "data-ref=\"RT1\" data-ohms=\"4530\"", "data-ref=\"RB2\" data-ohms=\"187000\"",
                             ">63.4 k\u03A9<", ">3.57 k\u03A9<", ">TS pin<", ">1.349 V<"})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
    // The maker name must appear escaped and never as raw markup.
    EXPECT_NE(svg.find("A&amp;B &lt;x&gt;"), std::string::npos);
    EXPECT_EQ(svg.find("<x>"), std::string::npos);
    // The SVG must start with the XML declaration.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
}

TEST(DesignSheet, SelfContainedAndNamesTheSelfHeatingWhenGiven) {
    DesignRecord d = classic();
    // The part name holds a script tag, which must not appear unescaped in the sheet.
    d.part_name = "<script>alert(1)</script>";
    const DesignResult r = run_design(d);
    SheetAnalyses a;
    const SheetOptions o{false, "2026-01-02", "tempnet 9"};
    const std::string plain = design_sheet_html(r, diagnose(r), a, o);
    EXPECT_EQ(plain.find("<script"), std::string::npos);
    // The self-heating section appears only when the analyses carry a heating result.
    EXPECT_EQ(plain.find("Self-heating"), std::string::npos);
    EXPECT_NE(plain.find("2026-01-02"), std::string::npos);
    EXPECT_NE(plain.find("tempnet 9"), std::string::npos);
    a.heating = self_heating(r.as_built.values, r.as_built.levels, 2.0);
    const std::string heated = design_sheet_html(r, diagnose(r), a, o);
    // The section names the constant it used, here 2 mW/°C.
    EXPECT_NE(heated.find("Self-heating at 2 mW/\u00B0C"), std::string::npos);
    EXPECT_EQ(heated.find("<script"), std::string::npos);
}

TEST(DesignSheet, TheGuidesRecordGivesTheCommandLinesPage) {
    // The guide keeps the evaluated record and the entries; the page is the
    // one the pipeline's result gives, RT1/RT2 as the record holds them.
    const DesignResult r = run_design(classic(), {4600.0, {}});
    ToleranceSettings settings;
    // design_sheet_for_record runs its own tolerance analysis from these settings, so its page can
    // only equal this one if both give the same results.
    settings.monte_carlo.samples = 500;
    const SheetOptions o{false, "2026-01-02", "tempnet 9"};
    SheetAnalyses a;
    a.settings = settings;
    a.tolerance = analyse_tolerance(tolerance_base(r), settings);
    a.heating = self_heating(r.as_built.values, r.as_built.levels, 1.0);
    // The 1.0 passed here is the dissipation constant and must match the self_heating call above
    // for the pages to be equal.
    EXPECT_EQ(design_sheet_for_record(r.record, r.entries, settings, 1.0, o), design_sheet_html(r, diagnose(r), a, o));
}
