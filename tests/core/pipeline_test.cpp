// The design pipeline as one call, its pure network functions, and the
// as-built figures against a calculation by hand from the E96 values.
#include <gtest/gtest.h>

#include <cmath>

#include "core/design/design_pipeline.h"
#include "core/model/e96.h"
#include "core/design/network_model.h"
#include "core/output/report.h"

#include "classic_thermistor.h"

using namespace tempnet;

namespace {

using core_test::classic;

}  // namespace

TEST(Pipeline, OneCallIsTheStepsInTheirOrder) {
    const DesignResult r = run_design(classic());
    ASSERT_TRUE(r.cutoff.check.passed);
    EXPECT_EQ(r.cutoff.search.passes, 15);
    EXPECT_EQ(r.entries.ltf, 10);
    EXPECT_EQ(r.entries.dTdt_typ_rate, 1.0);
    EXPECT_NEAR(r.network.rt1, 4524.131714, 5e-7);
    EXPECT_NEAR(r.network.rt2, 3550.229488, 5e-7);

    // The same steps by hand, as the guide runs them.
    const DesignResult steps = designed_network(thermistor_of(classic()), entries_of(classic()));
    DesignRecord d = network_record(steps);
    d.rt2 = closest_e96(d.rt2);
    d.rt1 = closest_e96(d.rt1);
    d = evaluated_record(with_parts(steps, nearest_e96_parts(steps.network, {d.rt1, d.rt2})), d.ltf, d.tco);
    EXPECT_EQ(report_text(r.record), report_text(d));
}

TEST(Pipeline, TypedRtValuesAndARefusedCheck) {
    const DesignResult typed = run_design(classic(), {4600, {}});
    EXPECT_EQ(typed.record.rt1, 4600);
    EXPECT_EQ(typed.record.rt2, 3570);
    // As built, a typed RT value is the part on the board; the rest go to E96.
    EXPECT_EQ(typed.as_built.values.rt1, 4600);
    EXPECT_EQ(typed.as_built.values.rt2, 3570);
    EXPECT_EQ(typed.as_built.values.r1, 63400);

    DesignRecord bad = classic();
    bad.cells = 13;
    const DesignResult refused = run_design(bad);
    EXPECT_FALSE(refused.cutoff.check.passed);
    EXPECT_EQ(refused.cutoff.check.failed, EntryId::cells);
    EXPECT_EQ(entry_info(EntryId::cells).check_text, "Number of cells per battery should be >= 2 and <=12");
    EXPECT_EQ(refused.record.tcov, refused.cutoff.search.tcov);
    EXPECT_EQ(refused.record.r1, 0);  // no network without a passed check
}

TEST(NetworkModel, LevelsTemperaturesAndVoltagesAgree) {
    const DesignResult r = run_design(classic());
    const NetworkValues& v = r.achieved.values;
    // The unrounded divider gives the searched cut-off voltage and the entered MCV voltage.
    const ChipLevels exact = divider_levels(v);
    EXPECT_NEAR(exact.tcov, r.record.tcov, 1e-12);
    EXPECT_NEAR(exact.mcv, 1.8, 1e-12);
    EXPECT_DOUBLE_EQ(exact.prohibit, r.record.tcov + (2.0 - r.record.tcov) / 8);
    // The achieved temperatures put the TS voltage on the levels.
    EXPECT_NEAR(ts_voltage(v, r.record.ltf, false), ltf_level, 1e-9);
    EXPECT_NEAR(ts_voltage(v, r.record.tco, true), r.record.tcov, 1e-9);
    EXPECT_NEAR(ts_voltage(v, r.record.t_prohibit, false), prohibit_level(r.record.tcov), 1e-9);
    EXPECT_NEAR(temperature_at_vts(v, ts_voltage(v, 25, true)), 25, 1e-9);
    // Colder is higher on TS; not charging sees the whole supply.
    EXPECT_GT(ts_voltage(v, 0, true), ts_voltage(v, 40, true));
    EXPECT_NEAR(ts_voltage(v, 30, false) / ts_voltage(v, 30, true), 5.0 / 4.765, 1e-12);
    // The current through RT1 makes its voltage drop.
    EXPECT_NEAR(ts_current(v, 30, true) * v.rt1, 4.765 - ts_voltage(v, 30, true), 1e-12);
    // The record's evaluation is network_figures at the searched levels.
    const NetworkFigures f = network_figures(v, levels_with_tcov(r.record.tcov, 1.8));
    EXPECT_EQ(f.ltf, r.record.ltf);
    EXPECT_EQ(f.tco, r.record.tco);
    EXPECT_EQ(f.t_prohibit, r.record.t_prohibit);
    EXPECT_EQ(f.dTdt_typ_rate, r.record.dTdt_typ_rate);
}

TEST(AsBuilt, WorkedExampleByHandFromTheE96Values) {
    const DesignResult r = run_design(classic());
    const AsBuilt& a = r.as_built;
    EXPECT_EQ(a.values.r1, 63400);
    EXPECT_EQ(a.values.r2, 8870);
    EXPECT_EQ(a.values.r3, 26700);
    EXPECT_EQ(a.values.rt1, 4530);
    EXPECT_EQ(a.values.rt2, 3570);
    EXPECT_EQ(a.values.rb1, 562000);
    EXPECT_EQ(a.values.rb2, 187000);

    // MCV is the upper pin: TCO sees R3's share of Vcc, MCV R2 + R3's.
    const double total = 63400.0 + 8870.0 + 26700.0;
    const double tcov = 5.0 * 26700 / total;
    const double mcv = 5.0 * (8870.0 + 26700) / total;
    EXPECT_NEAR(a.figures.tcov, tcov, 1e-12);
    EXPECT_NEAR(a.figures.tcov, 1.348894, 1e-6);
    EXPECT_NEAR(a.figures.mcv_pin, mcv, 1e-12);
    EXPECT_NEAR(a.figures.max_battery_voltage, mcv * (562000.0 + 187000) / 187000, 1e-12);
    EXPECT_NEAR(a.figures.max_cell_voltage, mcv * (562000.0 + 187000) / 187000 / 4, 1e-12);

    // Thresholds: the thermistor resistance that puts TS on each level, then the model.
    const auto temp_for = [&](double fraction) {
        const double rp = fraction * 4530 / (1 - fraction);
        const double rth = 3570 * rp / (3570 - rp);
        const double L = std::log(rth);
        return 1 / (1.129148e-3 + 2.34125e-4 * L + 8.76741e-8 * L * L * L) - 273;
    };
    EXPECT_NEAR(a.figures.ltf, temp_for(2.0 / 5.0), 1e-9);
    EXPECT_NEAR(a.figures.tco, temp_for(tcov / 4.765), 1e-9);
    EXPECT_NEAR(a.figures.t_prohibit, temp_for((tcov + (2.0 - tcov) / 8) / 5.0), 1e-9);
    // The cut-off moves with the divider; the RT values and so the rates do not.
    EXPECT_NEAR(a.figures.tco, 50.2678, 5e-5);
    EXPECT_GT(a.figures.tco - r.record.tco, 0.15);
    EXPECT_EQ(a.figures.dTdt_typ_rate, r.record.dTdt_typ_rate);
}

TEST(AsBuilt, TcoAsTheUpperPin) {
    DesignRecord d = classic();
    d.vmcv = 1.5;
    d.ltf = -10;
    d.tco = 40;
    d.t_typ = 50;
    d.dTdt_typ_rate = 5;
    const DesignResult r = run_design(d);
    ASSERT_TRUE(r.cutoff.check.passed);
    ASSERT_EQ(r.record.upper_pin, "TCO");
    const AsBuilt& a = r.as_built;
    const double total = a.values.r1 + a.values.r2 + a.values.r3;
    EXPECT_NEAR(a.figures.tcov, 5.0 * (a.values.r2 + a.values.r3) / total, 1e-12);
    EXPECT_NEAR(a.figures.mcv_pin, 5.0 * a.values.r3 / total, 1e-12);
    EXPECT_NEAR(a.figures.tcov, r.record.tcov, 0.02);
}
