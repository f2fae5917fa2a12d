// Design files in the guide: F7 on the result screen saves one, and a guide
// started with one opens on the filled-in parameters form and gives the
// design's report again.
#include "core/design_file.h"
#include "core/design_pipeline.h"
#include "core/report.h"
#include "design/save_as_screen.h"
#include "sequence_fixture.h"

using namespace seq_test;

namespace {

class DesignFiles : public GuideFolder {};

const std::string kResults = " Result Value ";
// From the result screen: F7, the first entry, the chooser with a name.
std::string save_design_as(const std::string& name) { return "F7 Enter \"" + name + "\" Enter "; }

tempnet::DesignFile worked_example_file() {
    tempnet::DesignFile f;
    f.thermistor = {{0.001129148, 0.000234125, 8.76741e-08}, "Generic", "10K3 classic 10k"};
    f.entries = tempnet::default_entries;
    return f;
}

// The report the command line's pipeline makes of a design file.
std::string report_of(const tempnet::DesignFile& f) {
    return tempnet::report_text(tempnet::run_design(tempnet::design_record_of(f), {f.rt1, f.rt2}).record);
}

bool shows_row(const pc::Screen& s, int r, const std::string& t) { return seq_test::row(s, r).find(t) != std::string::npos; }

// A whole run of the guide started with a design file.
struct StartedRun {
    StartedRun(const tempnet::DesignFile& f, const std::string& script) : p(script) {
        try {
            exit_code = guide::run_guide(p, guide::GuideStart{f});
        } catch (const pc::ProgramExit& e) {
            fatal = e;
        } catch (const pc::ScriptExhausted&) {
        }
    }
    const pc::Screen& after(const std::string& prefix) const {
        return p.screens_at_keys.at(pc::parse_key_script(prefix).size());
    }
    bool ended() const { return exit_code == 0 && p.keys_left() == 0; }
    RecordingPlatform p;
    int exit_code = -1;
    std::optional<pc::ProgramExit> fatal;
};

}  // namespace

TEST_F(DesignFiles, F7SavesTheDesignAsTheGuideMadeIt) {
    const struct {
        const char* what;
        std::string rt_form;  // keys on the RT form up to F10
        std::optional<double> rt1;
    } cases[] = {
        {"E96 values accepted", "F10 ", std::nullopt},
        {"RT1 typed", "Down \"5000\" F10 ", 5000.0},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("design.json");
        std::filesystem::remove("report.txt");
        const std::string to_results = kToList + "Enter F10 Enter " + c.rt_form;
        GuideRun r(to_results + save_design_as("design.json") + "F2 \"report.txt\" Enter " + kQuit);
        ASSERT_FALSE(r.fatal) << r.fatal->message;
        EXPECT_TRUE(r.ended()) << c.what << text(r.p.screen());
        const tempnet::DesignFileRead saved = tempnet::read_design_file("design.json");
        ASSERT_TRUE(saved.ok) << c.what << ": " << saved.message;
        EXPECT_EQ(saved.file.thermistor.part_name, "10K3 classic 10k");
        EXPECT_EQ(saved.file.entries.ltf, 10) << "the entry, not the achieved threshold";
        EXPECT_EQ(saved.file.rt1, c.rt1) << c.what;
        EXPECT_FALSE(saved.file.rt2) << c.what;
        EXPECT_FALSE(saved.file.tolerances);
        // The command line's pipeline gives the guide's report from the file.
        EXPECT_EQ(report_of(saved.file), read_file("report.txt")) << c.what;
    }
}

TEST_F(DesignFiles, TheResultScreenNamesF7AboveItsFullKeyBar) {
    GuideRun r(kToResults + kQuit);
    const pc::Screen& s = r.after(kToResults);
    ASSERT_TRUE(shows(s, kResults)) << text(s);
    EXPECT_EQ(cells(s, 23, 0, 12), glyph(179) + "F7 save as" + glyph(179));
    EXPECT_EQ(s.at(23, 1).attr, 63);   // the key, as on the bar
    EXPECT_EQ(s.at(23, 4).attr, 48);   // what it does
    EXPECT_EQ(s.at(23, 0).attr, 0x3B);  // the separator
    EXPECT_EQ(cells(s, 23, 12, 13), "F8 schematic" + glyph(179));
    EXPECT_EQ(cells(s, 23, 25, 55), std::string(55, ' '));
    EXPECT_EQ(cells(s, 24, 0, 13), glyph(179) + "ESC quit" + glyph(179) + "F2 ");
    // Gone with the result screen: the quit question's screen has no hint.
    const pc::Screen& question = r.after(kToResults + "Esc");
    EXPECT_FALSE(shows(question, "F7 save as")) << text(question);
}

TEST_F(DesignFiles, EscOnTheChoiceOrAFailedWriteSavesNothing) {
    // Esc on the choice: back on the result screen, nothing written.
    GuideRun esc(kToResults + "F7 Esc " + kQuitUnsaved);
    EXPECT_TRUE(esc.ended());
    EXPECT_TRUE(shows(esc.after(kToResults + "F7 Esc"), kResults));
    EXPECT_TRUE(shows(esc.after(kToResults + "F7"), " Save as ")) << text(esc.after(kToResults + "F7"));

    // A folder that does not exist: the warning names the file; nothing is written.
    const std::string keys = kToResults + save_design_as("none/design.json");
    GuideRun failed(keys + "Space " + kQuitUnsaved);
    EXPECT_TRUE(failed.ended());
    EXPECT_TRUE(shows(failed.after(keys), "cannot write none/design.json")) << text(failed.after(keys));
    EXPECT_FALSE(std::filesystem::exists("none"));

    // An existing file: the overwrite question, and Cancel keeps it.
    write_file("kept.json", "mine\n");
    GuideRun cancelled(kToResults + save_design_as("kept.json") + "Enter " + kQuitUnsaved);
    EXPECT_TRUE(cancelled.ended());
    EXPECT_EQ(read_file("kept.json"), "mine\n");
}

TEST_F(DesignFiles, StartedWithAFileTheFormIsFilledInAndTheReportTheSame) {
    tempnet::DesignFile f = worked_example_file();
    f.entries.ltf = 0;
    f.entries.cells = 6;
    f.rt1 = 5000;
    f.tolerances = tempnet::Tolerances{0.5, 1, 1, 0, 0};
    const std::string to_results = "F10 Enter F10 ";
    StartedRun r(f, to_results + "F2 \"report.txt\" Enter " + save_design_as("again.json") + kQuit);
    ASSERT_FALSE(r.fatal) << r.fatal->message;
    EXPECT_TRUE(r.ended());
    const pc::Screen& form = r.after("");
    EXPECT_TRUE(shows(form, "Thermistor Selected:  Generic" + glyph(196) + glyph(196) + "10K3 classic 10k")) << text(form);
    EXPECT_TRUE(shows(form, "threshold in " + glyph(248) + "C ?  0")) << text(form);
    EXPECT_TRUE(shows(form, "Number of cells per battery ? [2 to 12] 6")) << text(form);
    const pc::Screen& rt_form = r.after("F10 Enter");
    EXPECT_TRUE(shows(rt_form, "RT1 in " + glyph(234) + " 5000 ")) << text(rt_form);
    EXPECT_EQ(read_file("report.txt"), report_of(f));
    // Saved again, the file keeps what no screen edits.
    const tempnet::DesignFileRead again = tempnet::read_design_file("again.json");
    ASSERT_TRUE(again.ok) << again.message;
    EXPECT_EQ(tempnet::design_file_text(again.file), tempnet::design_file_text(f));
}

TEST_F(DesignFiles, ALibraryWithOtherCoefficientsForThePartIsNamed) {
    const tempnet::DesignFile f = worked_example_file();
    write_file("coeffcnt.dat", "0.00113|0.000234125|8.76741e-08|Generic|10K3 classic 10k\n");
    StartedRun r(f, "Space " + kQuit);
    EXPECT_TRUE(r.ended());
    const pc::Screen& box = r.after("");
    // The whole frame is on the screen: its top line ends in its corner.
    bool whole = false;
    for (int row = 0; row < pc::kRows; ++row)
        whole = whole || (shows_row(box, row, " WARNING ... ") && seq_test::row(box, row).find(glyph(191)) != std::string::npos);
    EXPECT_TRUE(whole) << text(box);
    EXPECT_TRUE(shows(box, "  The library's 10K3 classic has other coefficients: using the file's  ")) << text(box);
    EXPECT_TRUE(shows(r.after("Space"), "Thermistor Selected:"));
    // No library, or the same coefficients: straight to the form.
    for (const std::string& library : {std::string(), read_file(source_path("data/coeffcnt.dat"))}) {
        if (library.empty()) std::filesystem::remove("coeffcnt.dat");
        else write_file("coeffcnt.dat", library);
        StartedRun plain(f, kQuit);
        EXPECT_TRUE(plain.ended());
        EXPECT_TRUE(shows(plain.after(""), "Thermistor Selected:")) << text(plain.after(""));
    }
}

TEST_F(DesignFiles, TheToleranceSettingsGoWithTheDesign) {
    // Computed on F3 (resistors 2 %, 5000 boards), then saved with F7.
    const std::string f3 = "F3 \"2\" Down Down Down Down Down Down \"5000\" F10 Esc ";
    GuideRun r(kToResults + f3 + save_design_as("d.json") + kQuitUnsaved);
    ASSERT_FALSE(r.fatal) << r.fatal->message;
    EXPECT_TRUE(r.ended()) << text(r.p.screen());
    const tempnet::DesignFileRead saved = tempnet::read_design_file("d.json");
    ASSERT_TRUE(saved.ok) << saved.message;
    ASSERT_TRUE(saved.file.tolerances && saved.file.monte_carlo);
    EXPECT_EQ(saved.file.tolerances->resistor, 2);
    EXPECT_EQ(saved.file.tolerances->r25, 1);
    EXPECT_EQ(saved.file.monte_carlo->samples, 5000);

    // A design file's settings stand in the form; its seed and distribution
    // are used and kept.
    tempnet::DesignFile f = worked_example_file();
    f.tolerances = tempnet::Tolerances{0.5, 3, 1, 0.25, 0};
    f.monte_carlo = tempnet::MonteCarloSettings{4000, 42, tempnet::Distribution::normal, 1.5, 0, {}};
    StartedRun started(f, "F10 Enter F10 F3 F10 Esc " + save_design_as("e.json") + kQuitUnsaved);
    EXPECT_TRUE(started.ended());
    const pc::Screen& form = started.after("F10 Enter F10 F3");
    EXPECT_TRUE(shows(form, "Resistors ? 0.5")) << text(form);
    EXPECT_TRUE(shows(form, "Thermistor R25 ? 3")) << text(form);
    EXPECT_TRUE(shows(form, "Monte Carlo boards ? 4000")) << text(form);
    EXPECT_TRUE(shows(started.after("F10 Enter F10 F3 F10"), "4000 boards"));
    const tempnet::DesignFileRead again = tempnet::read_design_file("e.json");
    ASSERT_TRUE(again.ok) << again.message;
    EXPECT_EQ(tempnet::design_file_text(again.file), tempnet::design_file_text(f));
}

TEST(DesignArgument, OnlyDesignAndItsFileStartTheGuide) {
    using V = std::vector<std::string>;
    EXPECT_EQ(guide::design_argument(V{"--design", "a.json"}), "a.json");
    EXPECT_EQ(guide::design_argument(V{"--design=a.json"}), "a.json");
    EXPECT_FALSE(guide::design_argument(V{"--design"}));
    EXPECT_FALSE(guide::design_argument(V{"design", "--design", "a.json"}));
    EXPECT_FALSE(guide::design_argument(V{"--design", "a.json", "--ltf", "0"}));
    EXPECT_EQ(guide::read_design_start("").message, "tempnet: --design needs a file name");
    EXPECT_EQ(guide::read_design_start("/nonexistent/d.json").message,
              "tempnet: /nonexistent/d.json: cannot open: No such file or directory");
}
