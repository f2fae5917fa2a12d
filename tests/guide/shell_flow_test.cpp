// The guide's first screens as a whole: welcome, introduction, the quit
// question and the farewell, driven by key scripts.
#include <gtest/gtest.h>

#include <vector>

#include "shell/fixed_screens.h"
#include "flow/shell.h"
#include "shell_test_util.h"

using namespace shell_test;

namespace {

// Keeps the screen as it was at the last sleep (the farewell's wait).
struct WatchedPlatform : pc::ScriptedPlatform {
    using pc::ScriptedPlatform::ScriptedPlatform;
    void sleep_ms(int ms) override {
        last_sleep_screen = screen();
        pc::ScriptedPlatform::sleep_ms(ms);
    }
    pc::Screen last_sleep_screen;
};

// What a screen shows, by its texts.
char screen_kind(const pc::Screen& s) {
    if (shows(s, "Do you really want to quit ?")) return 'Q';
    if (shows(s, " Welcome To ")) return 'W';
    if (shows(s, " Thermistor Configuration Guide ")) return 'I';
    return '?';
}

std::string kinds_at_keys(const pc::ScriptedPlatform& p) {
    std::string out;
    for (const auto& s : p.screens_at_keys) out += screen_kind(s);
    return out;
}

TEST(ShellFlow, StateTableOfWelcomeAndIntroduction) {
    struct Case {
        const char* keys;
        const char* seen;  // what each key met: W welcome, I introduction, Q quit question
    };
    for (const Case& c : {
             Case{"Esc Right Enter", "WQQ"},                 // Esc, Quit
             Case{"Esc Enter Esc Right Enter", "WQWQQ"},     // Continue shows the welcome again
             Case{"Enter Esc Right Enter", "WIQQ"},          // any other key leads on
             Case{"F10 Esc Right Enter", "WIQQ"},
             Case{"F1 Esc Right Enter", "WIQQ"},
             Case{"Down Esc Right Enter", "WIQQ"},
             Case{"x Esc Right Enter", "WIQQ"},
             Case{"PgUp Esc Right Enter", "WIQQ"},           // PgUp is any key on the welcome
             Case{"Enter PgUp Esc Right Enter", "WIWQQ"},    // PgUp on the introduction goes back
             Case{"Enter Esc Enter PgUp Enter Esc Down Enter", "WIQIWIQQ"},
         }) {
        pc::ScriptedPlatform p(c.keys);
        EXPECT_EQ(guide::run_guide(p), 0) << c.keys;
        EXPECT_EQ(kinds_at_keys(p), c.seen) << c.keys;
        EXPECT_EQ(p.keys_left(), 0u) << c.keys;
    }
}

TEST(ShellFlow, WelcomeScreen) {
    pc::ScriptedPlatform p("Esc Right Enter");
    guide::run_guide(p);
    const pc::Screen& s = p.screens_at_keys.at(0);
    EXPECT_TRUE(frame_at(s, 4, 10, 20, 71));
    EXPECT_EQ(cells(s, 4, 11 + (60 - 12) / 2, 12), " Welcome To ");
    EXPECT_EQ(s.at(4, 35).attr, 47);
    EXPECT_EQ(s.at(4, 10).attr, 47);
    EXPECT_EQ(cells(s, 8, 31, 26), "Corvex Configuration Guide");
    EXPECT_EQ(s.at(8, 31).attr, 47);
    EXPECT_EQ(cells(s, 9, 35, 13), "Version 0.6.4");
    EXPECT_EQ(s.at(9, 35).attr, 43);
    EXPECT_EQ(cells(s, 15, 25, 32), "Arkenwell Microelectronics, Inc.");
    EXPECT_EQ(s.at(15, 25).attr, 33);
    EXPECT_EQ(s.at(12, 40).attr, 33);   // the window's empty part
    EXPECT_EQ(s.at(21, 72).attr, 8);    // shadow on the background
    EXPECT_EQ(s.at(21, 10).attr, 23);   // the shadow starts one cell to the right
    EXPECT_EQ(cells(s, 0, 25, 26), "Corvex Configuration Guide");
    EXPECT_EQ(cells(s, 24, 0, 33), cp(179) + "ESC quit" + cp(179) + "Any other key continue" + cp(179));
    // Every line of the maker's text stays inside the window.
    for (int r = 5; r < 20; ++r) EXPECT_EQ(cells(s, r, 71, 1), cp(179)) << r;
}

TEST(ShellFlow, IntroductionScreen) {
    pc::ScriptedPlatform p("Enter Esc Right Enter");
    guide::run_guide(p);
    const pc::Screen& s = p.screens_at_keys.at(1);
    EXPECT_TRUE(frame_at(s, 3, 5, 22, 73));
    EXPECT_EQ(s.at(3, 5).attr, 62);
    EXPECT_EQ(cells(s, 5, 6, 61), "This Thermistor Configuration Guide aids you in selecting the");
    EXPECT_EQ(cells(s, 6, 38, 22), "VK7140 Fast Charge IC.");
    EXPECT_EQ(s.at(6, 6).attr, 49);
    EXPECT_EQ(s.at(6, 38).attr, 48);
    EXPECT_EQ(cells(s, 20, 6, 8), "Warning:");
    EXPECT_EQ(s.at(20, 6).attr, 52);
    EXPECT_EQ(s.at(20, 15).attr, 49);
    // The text fills the 18 rows exactly.
    EXPECT_EQ(cells(s, 21, 6, 59), "If you have problems with this application, call Arkenwell.");
    EXPECT_EQ(cells(s, 0, 23, 30), "Thermistor Configuration Guide");
    EXPECT_EQ(cells(s, 24, 0, 50),
              cp(179) + "ESC quit" + cp(179) + "PgUp last screen" + cp(179) + "Any other key continue" + cp(179));
}

TEST(ShellFlow, QuitShowsTheFarewellForTwoSecondsUnderTheTitle) {
    WatchedPlatform p("Enter Esc Right Enter");
    EXPECT_EQ(guide::run_guide(p), 0);
    const pc::Screen& s = p.last_sleep_screen;
    EXPECT_TRUE(frame_at(s, 6, 10, 17, 71));
    EXPECT_EQ(cells(s, 11, 22, 37), "Thank you for considering Arkenwell !");
    EXPECT_EQ(s.at(11, 22).attr, 23);
    EXPECT_EQ(cells(s, 0, 25, 26), "Corvex Configuration Guide");
    EXPECT_EQ(row_text(s, 24), std::string(80, ' '));
    for (int c = 0; c < pc::kCols; ++c) ASSERT_EQ(s.at(24, c).attr, 23) << c;
    EXPECT_EQ(screen_kind(s), '?');  // the quit question has gone
}

TEST(ShellFlow, FarewellWaitsTwoSecondsOnTheClock) {
    Fixture f;
    const double before = f.p.slept_seconds;
    const int pause_ms = f.g.kit.opening_pause_ms;
    guide::show_farewell(f.g);
    EXPECT_GE(f.p.slept_seconds - before - 3 * pause_ms / 1000.0, 2.0 - 1e-9);
    EXPECT_EQ(f.g.kit.windows.size(), 1u);  // closed again
}

TEST(ShellFlow, QuitGuideClosesBackgroundAndDisplay) {
    Fixture f;
    EXPECT_EQ(guide::quit_guide(f.g, guide::bars::corvex_title), 0);
    EXPECT_EQ(f.g.background, nullptr);
    EXPECT_TRUE(f.g.kit.windows.empty());
    EXPECT_TRUE(f.g.kit.closed);
}

TEST(ShellFlow, TheGuideRunsManyTimesInOneProcess) {
    for (int run = 0; run < 3; ++run) {
        pc::ScriptedPlatform p("Enter PgUp Esc Right Enter");
        EXPECT_EQ(guide::run_guide(p), 0);
        EXPECT_EQ(kinds_at_keys(p), "WIWQQ");
    }
}

}  // namespace
