// A platform for tests: keys from a script, a fake clock, a readable screen
// and a command runner that records the command lines.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/platform.h"

namespace pc {

class ScriptedPlatform : public Platform {
public:
    ScriptedPlatform() = default;
    explicit ScriptedPlatform(std::string_view script) { add_keys(script); }

    void add_keys(std::string_view script);
    void add_key(std::uint16_t code) { keys_.push_back(code); }
    std::size_t keys_left() const { return keys_.size(); }

    Screen& screen() override { return screen_; }
    void present() override { ++presents; }
    bool monochrome() const override { return mono; }

    // Running out of keys throws ScriptExhausted, so a test fails instead of
    // hanging.
    std::uint16_t wait_key() override;
    std::optional<std::uint16_t> poll_key() override;
    bool key_waiting() override { return !keys_.empty(); }

    double time_of_day() override { return clock; }
    void sleep_ms(int ms) override;
    void pace_us(int us) override;
    void bell() override { ++bells; }
    int run_command(const std::string& command_line) override;

    // Fake clock, seconds since midnight; sleeping advances it and wraps at
    // midnight.
    double clock = 12 * 3600.0;
    double slept_seconds = 0;
    long long paced_us = 0;
    bool mono = false;
    int bells = 0;
    int presents = 0;

    std::vector<std::string> commands;
    // What run_command does; by default it records and returns 0.
    std::function<int(const std::string&)> on_command;

    // Called with the screen each time a key is taken, before it is handed
    // out (to check what the user saw when pressing it).
    std::function<void(const Screen&, std::uint16_t)> on_key;
    // Screens as they were at each key read, in order.
    std::vector<Screen> screens_at_keys;
    bool record_screens = true;

private:
    void advance(double seconds);
    Screen screen_;
    std::deque<std::uint16_t> keys_;
    long empty_polls_ = 0;
};

}  // namespace pc
