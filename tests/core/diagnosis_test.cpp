// Findings of impossible and off-target designs, and what would work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/design/diagnosis.h"

#include "classic_thermistor.h"

using namespace tempnet;

namespace {

using core_test::classic;

// Runs run_design on the classic thermistor with one change per case and checks what diagnose
// reports about the result. Findings are compared by their code text, either as a set through
// codes or singly through find, which returns null when the code is absent. The tests check each
// case's exact codes and unusable flag, and the format of each finding's line. They also check
// that a reachable range given as advice really lands within off_target_degrees when entered, the
// advice on a too-low supply, and that a design failing its parameter check gets no findings.
std::set<std::string> codes(const std::vector<Finding>& f) {
    std::set<std::string> s;
    for (const Finding& x : f) s.insert(std::string(code_text(x.code)));
    return s;
}

const Finding* find(const std::vector<Finding>& f, const std::string& code) {
    const auto it = std::find_if(f.begin(), f.end(), [&](const Finding& x) { return code_text(x.code) == code; });
    return it == f.end() ? nullptr : &*it;
}

}  // namespace

TEST(Diagnosis, CasesGiveTheirCodes) {
    struct Case {
        const char* name;
        void (*change)(DesignRecord&);
        RtValues rt;
        std::set<std::string> codes;
        bool unusable;
    };
    // Each case changes one entry or supplies RT values, and expects exactly these codes; a supply
    // of 0, or a sense voltage equal to it, also brings non_finite and tcov_clamped.
    const Case cases[] = {
        {"worked example", [](DesignRecord&) {}, {}, {}, false},
        {"sense voltage at the supply", [](DesignRecord& d) { d.vsns = 5; },
         {}, {"vsns_not_below_vcc", "non_finite", "tcov_clamped"}, true},
        {"no supply", [](DesignRecord& d) { d.vcc = 0; },
         {}, {"vcc_not_positive", "vsns_not_below_vcc", "non_finite", "tcov_clamped"}, true},
        {"supply below the pins", [](DesignRecord& d) { d.vcc = 1.5; },
         {}, {"negative_resistor"}, true},
        {"RT1 beyond 1 Mohm", [](DesignRecord&) {}, {1e9, {}}, {"out_of_e96_range"}, true},
        {"sensitivity 5", [](DesignRecord& d) { d.dTdt_typ_rate = 5; },
         {}, {"ltf_off_target", "tco_off_target", "prohibit_above_cutoff"}, false},
        {"sensitivity 0.5", [](DesignRecord& d) { d.dTdt_typ_rate = 0.5; },
         {}, {"tcov_clamped", "rate_off_target"}, false},
    };
    for (const Case& c : cases) {
        DesignRecord d = classic();
        c.change(d);
        const DesignResult r = run_design(d, c.rt);
        // Every case must pass the parameter check, since without it diagnose returns nothing.
        ASSERT_TRUE(r.cutoff.check.passed) << c.name;
        const std::vector<Finding> f = diagnose(r);
        EXPECT_EQ(codes(f), c.codes) << c.name;
        EXPECT_EQ(any_unusable(f), c.unusable) << c.name;
        for (const Finding& x : f) {
            EXPECT_FALSE(x.why.empty()) << c.name << " " << code_text(x.code);
            // rfind at position 0 checks a prefix: each line must begin with the code, then its
            // quantity in parentheses and a colon.
            EXPECT_EQ(finding_line(x).rfind(std::string(code_text(x.code)) + " (" + x.quantity + "): ", 0), 0u);
        }
    }
}

TEST(Diagnosis, OffTargetSaysWhatIsReachable) {
    // At 4.5 V the 2.0 V level sits higher on the curve: 0 degrees C comes out near 2.2.
    DesignRecord d = classic();
    d.vcc = 4.5;
    d.ltf = 0;
    const DesignResult r = run_design(d);
    std::vector<Finding> f = diagnose(r);
    const Finding* ltf = find(f, "ltf_off_target");
    ASSERT_NE(ltf, nullptr);
    EXPECT_EQ(ltf->value, r.as_built.figures.ltf);
    EXPECT_GT(std::fabs(ltf->value - 0), off_target_degrees);
    EXPECT_NE(ltf->why.find("not the 0 \u00b0C entered"), std::string::npos) << ltf->why;
    // "LTF between A and B is reachable": an entry inside it lands within the tolerance.
    ASSERT_EQ(ltf->what_works.rfind("LTF between ", 0), 0u) << ltf->what_works;
    // The offset 12 skips "LTF between "; stod reads up to the following space, and +5 skips " and
    // " for the upper bound.
    const double from = std::stod(ltf->what_works.substr(12));
    const double to = std::stod(ltf->what_works.substr(ltf->what_works.find(" and ") + 5));
    ASSERT_LT(from, to);
    EXPECT_LT(to, 0);
    // Three entries, 0.05 inside each end and one in the middle, must each come out within
    // off_target_degrees of themselves.
    for (double x : {from + 0.05, (from + to) / 2, to - 0.05}) {
        DesignRecord inside = d;
        inside.ltf = x;
        EXPECT_LE(std::fabs(run_design(inside).as_built.figures.ltf - x), off_target_degrees) << x;
    }

    d = classic();
    d.dTdt_typ_rate = 5;
    f = diagnose(run_design(d));
    ASSERT_NE(find(f, "ltf_off_target"), nullptr);
    EXPECT_FALSE(find(f, "ltf_off_target")->what_works.empty());
    const Finding* prohibit = find(f, "prohibit_above_cutoff");
    ASSERT_NE(prohibit, nullptr);
    // Sensitivity 5 puts the prohibit temperature above the achieved TCO, and the advice names a
    // sensitivity range starting at 0.5.
    EXPECT_GT(prohibit->value, run_design(d).as_built.figures.tco);
    EXPECT_NE(prohibit->what_works.find("sensitivity between 0.5"), std::string::npos) << prohibit->what_works;
}

TEST(Diagnosis, NegativeRtNamesTheSupplyAndAWorkingRange) {
    DesignRecord d = classic();
    d.vcc = 2.2;
    const DesignResult r = run_design(d);
    const std::vector<Finding> f = diagnose(r);
    ASSERT_TRUE(any_unusable(f));
    const Finding& first = *std::find_if(f.begin(), f.end(), [](const Finding& x) { return x.unusable; });
    EXPECT_FALSE(first.what_works.empty()) << finding_line(first);
    // The first unusable finding must name the 2.2 V supply and give a working range.
    EXPECT_NE(first.why.find("2.2 V"), std::string::npos) << first.why;
}

TEST(Diagnosis, NoFindingsWithoutAPassedCheck) {
    DesignRecord d = classic();
    d.cells = 20;
    // 20 cells with a 9 V sense voltage fail the parameter check, so diagnose has nothing to
    // examine.
    d.vsns = 9;
    EXPECT_TRUE(diagnose(run_design(d)).empty());
}
