// Parts and findings in the design sequence: the result screen's warnings and
// F6, the RT form's check and its best pair, and the report after a new pair.
#include "core/design/design_pipeline.h"
#include "core/design/diagnosis.h"
#include "core/text/number_format.h"
#include "core/design/part_choice.h"
#include "core/output/report.h"
#include "sequence_fixture.h"

using namespace seq_test;

namespace {

// The fixture is GuideFolder unchanged, so each test runs in the folder that fixture sets up.
class Parts : public GuideFolder {};

// Thermistor 1 with LTF 0, TCO 45, rate 5 and 6 cells, up to the RT form.
const std::string kToRtForm = kToList + "Enter Down Down \"0\" Enter \"45\" Enter Enter \"5\" Enter Enter \"6\" F10 Enter ";

// This builds the record the guide would hold after kToRtForm's choices. The four entries are set
// after load_parameter_defaults, so they win over any default it assigns.
tempnet::DesignRecord entries(double ltf, double tco, double rate, double cells) {
    tempnet::DesignRecord d;
    d.C = {0.001129148, 0.000234125, 8.76741e-08};
    d.maker_name = "Generic";
    d.part_name = "10K3 classic 10k";
    tempnet::load_parameter_defaults(d);
    d.ltf = ltf;
    d.tco = tco;
    d.dTdt_typ_rate = rate;
    d.cells = cells;
    return d;
}

// kRate5 mirrors kToRtForm's keys. kDefaults uses the form's shown defaults of 10, 50, 1 and 4.
const tempnet::DesignRecord kRate5 = entries(0, 45, 5, 6);
const tempnet::DesignRecord kDefaults = entries(10, 50, 1, 4);

// The design runs with the given pair and the default part choice, and the result is diagnosed
// with that same choice.
std::vector<tempnet::Finding> findings(const tempnet::DesignRecord& d, tempnet::RtValues rt) {
    return tempnet::diagnose(tempnet::run_design(d, rt, tempnet::default_part_choice), tempnet::default_part_choice);
}

}  // namespace

TEST_F(Parts, TheResultScreenCountsTheFindingsAndF6ShowsThem) {
    // run_design without a pair yields the record's rt1 and rt2. F10 on the RT form accepts its
    // values untyped, and the findings expected here come from that pair.
    const tempnet::DesignResult nearest = tempnet::run_design(kRate5);
    const std::vector<tempnet::Finding> f = findings(kRate5, {nearest.record.rt1, nearest.record.rt2});
    // At least two findings are required, so the notice's count is above one.
    ASSERT_GE(f.size(), 2u);
    const std::string results = kToRtForm + "F10 ";
    GuideRun r(results + "F6 Esc Esc " + kQuitUnsaved);
    EXPECT_TRUE(r.ended());
    const pc::Screen& s = r.after(results);
    const std::string notice = std::to_string(f.size()) + " warnings: F6";
    // On the window's free row 10 (screen row 16), ending at its column 58, in the warning colour.
    EXPECT_EQ(cells(s, 16, 69 - static_cast<int>(notice.size()), static_cast<int>(notice.size())), notice) << text(s);
    EXPECT_EQ(s.at(16, 68).attr, 52);
    EXPECT_NE(row(s, 24).find("F6 warnings"), std::string::npos) << row(s, 24);
    const pc::Screen& box = r.after(results + "F6");
    EXPECT_TRUE(shows(box, " WARNING ... "));
    for (const tempnet::Finding& x : f) {
        // Only each finding's start is compared, up to the first space at or after index 30,
        // because the box may wrap longer text. If no such space exists, find gives npos and the
        // whole text is used.
        const std::string start = x.why.substr(0, x.why.find(' ', 30));
        EXPECT_TRUE(shows(box, start)) << start << "\n" << text(box);
    }
}

TEST_F(Parts, ADesignWithoutFindingsHasNoNoticeAndF6DoesNothing) {
    // This precondition backs the checks below: for the defaults with 4530 and 3570 there is
    // nothing to report, so no notice may appear.
    ASSERT_TRUE(findings(kDefaults, {4530, 3570}).empty());
    const std::string results = kToResults;
    GuideRun r(results + "F6 " + kQuitUnsaved);
    EXPECT_TRUE(r.ended());
    EXPECT_FALSE(shows(r.after(results), "warning"));
    EXPECT_FALSE(shows(r.after(results + "F6"), " WARNING ... "));
}

TEST_F(Parts, TheRtFormRefusesValuesNotAboveZero) {
    struct Case {
        const char* keys;
        const char* says;
    } cases[] = {{"\"-50\" F10 ", "RT2 must be a number above 0 ohms"},
                 {"Down \"0\" F10 ", "RT1 must be a number above 0 ohms"},
                 {"\"0\" Enter \"-1\" Enter ", "RT2 must be a number above 0 ohms"}};
    for (const Case& c : cases) {
        const std::string typed = kToList + "Enter F10 Enter " + c.keys;
        // The box, a key, then the form again: good values go on.
        GuideRun r(typed + "Enter \"3570\" Enter \"4530\" Enter " + kQuitUnsaved);
        EXPECT_TRUE(r.ended()) << c.keys;
        EXPECT_TRUE(shows(r.after(typed), c.says)) << c.keys << "\n" << text(r.after(typed));
        EXPECT_FALSE(shows(r.after(typed), " Result Value ")) << c.keys;
        EXPECT_TRUE(shows(r.after(typed + "Enter \"3570\" Enter \"4530\" Enter"), " Result Value ")) << c.keys;
    }
}

TEST_F(Parts, F5OnTheRtFormFillsInTheBestPair) {
    const tempnet::DesignResult best = tempnet::run_design(kRate5, {}, tempnet::default_part_choice);
    // format_lg is the format the RT form displays, so the strings match what F5 fills in.
    const std::string rt1 = tempnet::format_lg(best.as_built.values.rt1), rt2 = tempnet::format_lg(best.as_built.values.rt2);
    const std::string filled = kToRtForm + "F5 ";
    GuideRun r(filled + "F10 Enter " + kQuitUnsaved);
    EXPECT_TRUE(r.ended());
    EXPECT_NE(row(r.after(kToRtForm), 24).find("F5 best pair"), std::string::npos) << row(r.after(kToRtForm), 24);
    const pc::Screen& form = r.after(filled);
    EXPECT_NE(text(form).find("RT2 in " + glyph(234) + " " + rt2), std::string::npos) << text(form);
    EXPECT_NE(text(form).find("RT1 in " + glyph(234) + " " + rt1), std::string::npos);
    // The results are those of the pair, findings included; the resistor screen keeps the calculation.
    const std::vector<tempnet::Finding> f = findings(kRate5, {best.as_built.values.rt1, best.as_built.values.rt2});
    const pc::Screen& results = r.after(filled + "F10");
    EXPECT_EQ(shows(results, "F6"), !f.empty());
    const pc::Screen& resistors = r.after(filled + "F10 Enter");
    EXPECT_TRUE(shows(resistors, tempnet::format_fixed(best.network.rt2, 6))) << text(resistors);
    EXPECT_TRUE(shows(resistors, tempnet::format_fixed(best.network.rt1, 6)));
    EXPECT_FALSE(shows(resistors, rt2 + ".000000"));
}

TEST_F(Parts, AfterANewPairF2SavesTheReportOfTheCommandLine) {
    // Back from the results, RT2 4600: the report is tempnet design's with --rt1 4530 --rt2 4600.
    const std::string keys = kToResults + "Enter Enter \"4600\" F10 F2 \"new.txt\" Enter ";
    GuideRun r(keys + kQuit);
    EXPECT_TRUE(r.ended());
    // The saved file must equal, byte for byte, the report of a design run with that pair.
    EXPECT_EQ(read_file("new.txt"), tempnet::report_text(tempnet::run_design(kDefaults, {4530, 4600}).record));
}
