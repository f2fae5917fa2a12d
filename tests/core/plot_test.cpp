// The plot's numbers and the SVG's text escaping, without a command line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/design/design_pipeline.h"
#include "core/analysis/plot_data.h"
#include "core/output/plot_svg.h"
#include "core/analysis/tolerance_band.h"
#include "../core/classic_thermistor.h"

namespace {

using namespace tempnet;

DesignResult worked_example() {
    return run_design(core_test::classic());
}

}  // namespace

// Escapes the five markup characters. Control characters, including tab, newline, ESC, DEL and C1
// controls, become '?'. Each byte of a malformed, overlong, surrogate or cut UTF-8 sequence
// becomes one U+FFFD, and so does a noncharacter. Valid characters, no-break space included, pass
// through.
TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotHold) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"plain 10k", "plain 10k"},
                          Case{"A&B <x> \"q\" 'a'", "A&amp;B &lt;x&gt; &quot;q&quot; &apos;a&apos;"},
                          Case{"tab\there\nnl\x1b[0m", "tab?here?nl?[0m"},
                          Case{"del\x7f c1\xc2\x85 nbsp\xc2\xa0", "del? c1? nbsp\xc2\xa0"},
                          Case{"bad\xff \xc0\xaf \xed\xa0\x80 cut\xe2\x82", "bad\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd "
                                                                      "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd cut\xef\xbf\xbd\xef\xbf\xbd"},
                          Case{"ohm \xce\xa9 emoji \xf0\x9f\x94\xa5 nonchar \xef\xbf\xbe",
                               "ohm \xce\xa9 emoji \xf0\x9f\x94\xa5 nonchar \xef\xbf\xbd"}}) {
        EXPECT_EQ(xml_text(c.in), c.out) << c.in;
    }
}

TEST(TickStep, OneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double span;
        int ticks;
        double step;
    };
    // tick_step gives the smallest 1, 2 or 5 times a power of ten that is not below span/ticks.
    // For example, 71/12 = 5.9 gives 10; 28.5/12 = 2.375 gives 5; 2.5/10 = 0.25 gives 0.5. A zero
    // span gives 1.
    for (const Case& c : {Case{71, 12, 10}, Case{28.5, 12, 5}, Case{2.5, 10, 0.5}, Case{0.03, 10, 0.005},
                          Case{1000, 12, 100}, Case{12, 12, 1}, Case{0, 12, 1}}) {
        EXPECT_DOUBLE_EQ(tick_step(c.span, c.ticks), c.step) << c.span;
    }
}

TEST(PlotData, CurvesLevelsMarkersAndWindowOfTheWorkedExample) {
    const DesignResult r = worked_example();
    const PlotInput in = plot_input(r.record, r.entries.ltf, r.entries.tco);
    // The range runs from the entered LTF less 15 to the achieved TCO plus 15, rounded out to
    // whole degrees.
    const PlotRange range = default_plot_range(in);
    EXPECT_EQ(range.from, -5);  // entered LTF 10 less 15
    EXPECT_EQ(range.to, 66);    // achieved TCO 50.08 plus 15, whole degrees
    // 101 samples include both ends: (66 − −5) / 100 = 0.71 degrees apart.
    const PlotData p = plot_data(in, range, 101);
    ASSERT_EQ(p.samples.size(), 101u);
    EXPECT_EQ(p.samples.front().t, -5);
    EXPECT_EQ(p.samples.back().t, 66);
    for (const PlotSample& s : p.samples) {
        // Exact equality: the curves are ts_voltage of the achieved values at each sample
        // temperature.
        EXPECT_EQ(s.charging, ts_voltage(r.achieved.values, s.t, true));
        EXPECT_EQ(s.not_charging, ts_voltage(r.achieved.values, s.t, false));
    }
    // The three levels, in this order, are LTF at 2.0 V, the cut-off voltage (drawn for charging)
    // and the prohibit level derived from it.
    ASSERT_EQ(p.levels.size(), 3u);
    EXPECT_EQ(p.levels[0].volts, 2.0);
    EXPECT_EQ(p.levels[1].volts, r.record.tcov);
    EXPECT_TRUE(p.levels[1].charging);
    EXPECT_EQ(p.levels[2].volts, prohibit_level(r.record.tcov));
    // The achieved markers are the result screen's figures.
    ASSERT_EQ(p.markers.size(), 5u);
    EXPECT_EQ(p.markers[0].t, 10);
    EXPECT_EQ(p.markers[1].t, 50);
    EXPECT_EQ(p.markers[2].t, r.record.ltf);
    EXPECT_EQ(p.markers[3].t, r.record.t_prohibit);
    EXPECT_EQ(p.markers[4].t, r.record.tco);
    EXPECT_EQ(p.window_from, r.record.ltf);
    EXPECT_EQ(p.window_to, r.record.tco);
    EXPECT_EQ(p.v_top, 2.5);
}

TEST(PlotData, ThresholdsWithoutAValueLeaveTheRangeToTheOthers) {
    const DesignResult r = worked_example();
    PlotInput in = plot_input(r.record, r.entries.ltf, r.entries.tco);
    // A NaN RT1 makes every achieved figure NaN, so only the entered thresholds set the range.
    in.network.rt1 = std::numeric_limits<double>::quiet_NaN();  // no achieved threshold at all
    const PlotRange range = default_plot_range(in);
    EXPECT_EQ(range.from, -5);
    // With no achieved TCO, the top is the entered 50 plus 15.
    EXPECT_EQ(range.to, 65);
    const std::string svg = plot_svg(in, plot_data(in, range, 50));
    // No curve point and no achieved marker, but a whole picture.
    EXPECT_NE(svg.find("<path id=\"curve-charging\" class=\"curve\""), std::string::npos);
    // The curve's path is still written, with an empty d attribute.
    EXPECT_NE(svg.find("d=\"\""), std::string::npos);
    EXPECT_EQ(svg.find("marker-ltf-achieved"), std::string::npos);
    EXPECT_NE(svg.find("marker-ltf-entered"), std::string::npos);
    // No NaN may reach the SVG text as "nan".
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    // The picture is still closed, so the document is complete.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(Band, EnclosesTheCurveAndMeetsItWithoutTolerances) {
    const DesignResult r = worked_example();
    const PlotInput in = plot_input(r.record, r.entries.ltf, r.entries.tco);
    PlotData p = plot_data(in, default_plot_range(in), 200);
    // Default tolerances are 1 % on the resistors, R25 and B, as the legend strings below show.
    add_band(p, in, Tolerances{});
    ASSERT_EQ(p.band.size(), p.samples.size());
    for (std::size_t i = 0; i < p.band.size(); ++i) {
        EXPECT_EQ(p.band[i].t, p.samples[i].t);
        // Strict inequalities: with nonzero tolerances the band lies on both sides of the curve at
        // every sample.
        EXPECT_LT(p.band[i].low, p.samples[i].charging) << p.band[i].t;
        EXPECT_GT(p.band[i].high, p.samples[i].charging) << p.band[i].t;
    }
    EXPECT_EQ(p.band_tolerances, (std::vector<std::string>{"R \u00B11 %", "R25 \u00B11 %", "B \u00B11 %"}));

    Tolerances none;
    none.resistor = none.r25 = none.beta = 0;
    // With every tolerance zero, the band collapses exactly onto the charging curve.
    add_band(p, in, none);
    for (std::size_t i = 0; i < p.band.size(); ++i) {
        EXPECT_EQ(p.band[i].low, p.samples[i].charging);
        EXPECT_EQ(p.band[i].high, p.samples[i].charging);
    }
}

TEST(Band, EdgesAreTheExtremeCorners) {
    // The TS voltage rises with RT2, R25 and vcc and falls with RT1; the B
    // constant raises it below 25 degrees C and lowers it above.
    const DesignResult r = worked_example();
    const PlotInput in = plot_input(r.record, r.entries.ltf, r.entries.tco);
    Tolerances t;
    t.resistor = 1;
    t.r25 = 2;
    t.beta = 3;
    t.vcc = 0.5;
    t.ref = 10;  // moves the levels, not the curve
    const NetworkValues& v = in.network;
    const double beta = beta_25_85(v.C);
    for (double temp : {-20.0, 10.0, 25.0, 40.0, 80.0}) {
        // One sample at temp; the two zero fields are not used by the band.
        const std::vector<BandSample> band = charging_band(v, variable_tolerances(t), {{temp, 0, 0}});
        // The B deviation that raises the voltage flips sign at 25 degrees C.
        const double b = temp < 25 ? 0.03 : -0.03;
        Deviations up{}, down{};
        // Deviations are fractions: 1 % becomes 0.01 and 0.5 % on vcc becomes 0.005. ref has no
        // entry, since it does not move the curve.
        up[tv_rt1] = -0.01, up[tv_rt2] = 0.01, up[tv_r25] = 0.02, up[tv_beta] = b, up[tv_vcc] = 0.005;
        for (std::size_t i = 0; i < up.size(); ++i) down[i] = -up[i];
        EXPECT_DOUBLE_EQ(band[0].high, toleranced_ts_voltage(v, beta, up, temp, true)) << temp;
        EXPECT_DOUBLE_EQ(band[0].low, toleranced_ts_voltage(v, beta, down, temp, true)) << temp;
    }
    // At 25 degrees C the B constant moves nothing.
    EXPECT_EQ(toleranced_ts_voltage(v, beta, Deviations{}, 25, true), ts_voltage(v, 25, true));
}

TEST(Band, SamplesWithoutAVoltageBreakThePolygon) {
    const DesignResult r = worked_example();
    const PlotInput in = plot_input(r.record, r.entries.ltf, r.entries.tco);
    PlotData p = plot_data(in, {0, 60}, 7);
    add_band(p, in, Tolerances{});
    // Blanking sample 3 must split the band into two polygons, "band" and "band-2", with no third.
    p.band[3].low = p.band[3].high = std::numeric_limits<double>::quiet_NaN();
    const std::string svg = plot_svg(in, p);
    EXPECT_NE(svg.find("<polygon id=\"band\""), std::string::npos);
    EXPECT_NE(svg.find("<polygon id=\"band-2\""), std::string::npos);
    EXPECT_EQ(svg.find("band-3"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_NE(svg.find(">Worst case, charging<"), std::string::npos);
    // The legend puts the first two tolerance labels on one line and B on the next.
    EXPECT_NE(svg.find(">R \u00B11 %, R25 \u00B11 %<"), std::string::npos);
    EXPECT_NE(svg.find(">B \u00B11 %<"), std::string::npos);

    // With no band samples, nothing named band is drawn.
    p.band.clear();
    EXPECT_EQ(plot_svg(in, p).find("band"), std::string::npos);
}
