// Whole-guide runs for the design-sequence tests: a temporary working folder
// holding a copy of the shipped library, a scripted platform, and ways to
// look at the screen as it was when a given key was read.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "pc/keys.h"
#include "pc/scripted_platform.h"
#include "flow/shell.h"

namespace seq_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

inline std::string source_path(const std::string& relative) { return std::string(TEMPNET_SOURCE_DIR) + "/" + relative; }

// A working folder of its own for each test, with data/coeffcnt.dat in it;
// the test runs inside it and the folder goes when the test ends.
class GuideFolder : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "guide-flow.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::copy_file(source_path("data/coeffcnt.dat"), dir_ / "coeffcnt.dat");
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;

private:
    fs::path old_cwd_;
};

// A platform that also keeps the screen each time the program sleeps, so the
// wait boxes (shown during a timed wait, never at a key) can be looked at.
class RecordingPlatform : public pc::ScriptedPlatform {
public:
    using pc::ScriptedPlatform::ScriptedPlatform;
    void sleep_ms(int ms) override {
        screens_at_sleeps.push_back(screen());
        pc::ScriptedPlatform::sleep_ms(ms);
    }
    std::vector<pc::Screen> screens_at_sleeps;
};

// One whole run of the guide with a key script.
struct GuideRun {
    explicit GuideRun(const std::string& script) : p(script) {
        try {
            exit_code = guide::run_guide(p);
        } catch (const pc::ProgramExit& e) {
            fatal = e;
        } catch (const pc::ScriptExhausted&) {
            exhausted = true;
        }
    }
    // The screen as it was when the key after `prefix` (a script) was read.
    const pc::Screen& after(const std::string& prefix) const {
        const std::size_t n = pc::parse_key_script(prefix).size();
        static const pc::Screen none{};
        return n < p.screens_at_keys.size() ? p.screens_at_keys[n] : none;
    }
    bool ended() const { return exit_code == 0 && p.keys_left() == 0; }

    RecordingPlatform p;
    int exit_code = -1;
    std::optional<pc::ProgramExit> fatal;
    bool exhausted = false;
};

inline std::string text(const pc::Screen& s) { return pc::screen_text(s); }
inline bool shows(const pc::Screen& s, const std::string& t) { return text(s).find(t) != std::string::npos; }
inline std::string row(const pc::Screen& s, int r) { return pc::screen_row_text(s, r); }
inline std::string cells(const pc::Screen& s, int r, int c, int n) {
    std::string out;
    for (int k = c; k < c + n && k < pc::kCols; ++k) base::utf8::append(out, s.at(r, k).glyph);
    return out;
}
inline std::string glyph(int cp437) {
    std::string out;
    base::utf8::append(out, pc::cp437_to_unicode(static_cast<std::uint8_t>(cp437)));
    return out;
}

// Key scripts of the usual steps.
inline const std::string kToList = "Enter Enter ";            // welcome, introduction
inline const std::string kQuit = "Esc Right Enter ";          // Esc, then Quit in the two-button box
inline const std::string kQuitUnsaved = "Esc Right Right Enter ";  // Quit in the three-button box
// Classic 10k (first row), defaults, a key on the resistor screen, the RT
// form's E96 values: the result screen.
inline const std::string kToResults = kToList + "Enter F10 Enter F10 ";

}  // namespace seq_test
