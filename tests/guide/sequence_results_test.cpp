// The result screen's loop: saving, the choice of quit question, going back
// to the resistor screen, and the parameters after going back to the form.
#include "core/design/design_pipeline.h"
#include "core/design/design_record.h"
#include "core/model/e96.h"
#include "core/design/network.h"
#include "core/output/report.h"
#include "sequence_fixture.h"
#include "../core/classic_thermistor.h"

using namespace seq_test;

namespace {

class Results : public GuideFolder {};

const std::string kResults = " Result Value ";
const std::string kQuitQuestion = "Do you really want to quit ?";
const std::string kUnsavedQuestion = "You have not saved result from calculation,";

// The worked design as the guide makes it: E96 values accepted on the RT form.
tempnet::DesignRecord worked_design() {
    return tempnet::run_design(core_test::classic()).record;
}

TEST_F(Results, TheWorkedExampleReport) {
    GuideRun r(kToResults + "F2 \"example.txt\" Enter " + kQuit);
    ASSERT_FALSE(r.fatal) << r.fatal->message;
    EXPECT_TRUE(r.ended());
    EXPECT_EQ(read_file("example.txt"), read_file(source_path("tests/data/worked_example_report.txt")));
}

TEST_F(Results, TheQuitQuestionFollowsTheSave) {
    write_file("old.txt", "keep me\n");
    struct Case {
        const char* name;
        std::string save;      // keys from the result screen back to it
        std::string question;  // asked by the following Esc
        std::string quit;
    } cases[] = {
        {"saved", "F2 \"new.txt\" Enter ", kQuitQuestion, "Right Enter"},
        {"overwrite cancelled", "F2 \"old.txt\" Enter Enter ", kUnsavedQuestion, "Right Right Enter"},
        {"overwritten", "F2 \"old.txt\" Enter Right Enter ", kQuitQuestion, "Right Enter"},
        {"saved, then evaluated again", "F2 \"other.txt\" Enter Enter Enter F10 ", kUnsavedQuestion, "Right Right Enter"},
    };
    for (const Case& c : cases) {
        write_file("old.txt", "keep me\n");
        const std::string keys = kToResults + c.save + "Esc ";
        GuideRun r(keys + c.quit);
        EXPECT_TRUE(r.ended()) << c.name;
        EXPECT_TRUE(shows(r.after(keys), c.question)) << c.name << "\n" << text(r.after(keys));
    }
    // Cancelling kept the old file.
    GuideRun r(kToResults + "F2 \"old.txt\" Enter Enter " + kQuitUnsaved);
    EXPECT_EQ(read_file("old.txt"), "keep me\n");
}

TEST_F(Results, SaveAndQuitWritesAndShowsTheResultsAgain) {
    const std::string keys = kToResults + "Esc Right Enter \"saved.txt\" Enter ";
    GuideRun r(keys + kQuit);
    EXPECT_TRUE(r.ended());
    EXPECT_TRUE(shows(r.after(keys), kResults));
    EXPECT_FALSE(shows(r.after(keys), "Do you really"));
    EXPECT_EQ(read_file("saved.txt"), read_file(source_path("tests/data/worked_example_report.txt")));
    // The plain question: the results are saved now.
    EXPECT_TRUE(shows(r.after(keys + "Esc"), kQuitQuestion));
}

TEST_F(Results, QuitLeavesTheResultsUnsaved) {
    GuideRun r(kToResults + kQuitUnsaved);
    EXPECT_TRUE(r.ended());
    EXPECT_EQ(fs::directory_iterator(dir_)->path().filename(), "coeffcnt.dat");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(Results, EnterGoesBackWithoutRecalculatingAndEvaluatesFromTheAchievedThresholds) {
    const std::string back = kToResults + "Enter ";
    GuideRun r(back + "Enter F10 F2 \"second.txt\" Enter " + kQuit);
    EXPECT_TRUE(r.ended());
    // One calculation only, and the resistor screen shows RT1 and RT2 as set.
    int calculations = 0;
    bool in_wait = false;
    for (const pc::Screen& s : r.p.screens_at_sleeps) {
        const bool now = shows(s, "Calclating resistor value");
        calculations += now && !in_wait ? 1 : 0;
        in_wait = now;
    }
    EXPECT_EQ(calculations, 1);
    EXPECT_TRUE(shows(r.after(back), "3570.000000")) << text(r.after(back));
    EXPECT_TRUE(shows(r.after(back), "4530.000000"));

    tempnet::DesignRecord d = worked_design();
    // The second evaluation starts from the first's results.
    d = tempnet::evaluated_record(tempnet::run_design(tempnet::thermistor_of(d), tempnet::default_entries), d.ltf, d.tco);
    const std::string second = tempnet::report_text(d);
    EXPECT_NE(second, read_file(source_path("tests/data/worked_example_report.txt")));
    EXPECT_EQ(read_file("second.txt"), second);
}

TEST_F(Results, PgUpOnTheRtFormRestoresTheUsersParameters) {
    // ltf 5, tco 55, 2 C/minute: the result screen shows what they achieve.
    const std::string entries = "Down Down \"5\" Enter \"55\" Enter Enter \"2\" F10 ";
    const std::string back = kToList + "Enter " + entries + "Enter F10 Enter Enter PgUp ";
    GuideRun r(back + kQuit);
    EXPECT_TRUE(r.ended());
    const pc::Screen& s = r.after(back);
    EXPECT_EQ(cells(s, 9, 50, 10), "5         ") << text(s);
    EXPECT_EQ(cells(s, 12, 52, 10), "55        ");
    EXPECT_EQ(cells(s, 15, 69, 10), "2         ");
    const pc::Screen& results = r.after(kToList + "Enter " + entries + "Enter F10");
    EXPECT_TRUE(shows(results, kResults)) << text(results);
    // The result screen had shown the achieved values in their place.
    const std::string line = glyph(196) + glyph(196) + glyph(196) + glyph(196);
    EXPECT_TRUE(shows(results, "Low temperature threshold       " + line + "    3" + glyph(248) + "C"));
    EXPECT_TRUE(shows(results, "Typical dT/dt rate at 30.0" + glyph(248) + "C    " + line + "   2.02"));
}

}  // namespace
