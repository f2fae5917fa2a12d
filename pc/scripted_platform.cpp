#include "pc/scripted_platform.h"

#include <cmath>

#include "pc/keys.h"

namespace pc {

void ScriptedPlatform::add_keys(std::string_view script) {
    for (auto k : parse_key_script(script)) keys_.push_back(k);
}

std::uint16_t ScriptedPlatform::wait_key() {
    if (keys_.empty()) throw ScriptExhausted("key script ran out while the program waited for a key");
    const auto k = keys_.front();
    keys_.pop_front();
    if (record_screens) screens_at_keys.push_back(screen_);
    if (on_key) on_key(screen_, k);
    return k;
}

std::optional<std::uint16_t> ScriptedPlatform::poll_key() {
    if (keys_.empty()) {
        // A program polling an empty script would spin for ever; let time
        // pass so clock-driven loops still end, but fail a loop that never does.
        advance(1.0 / kTicksPerSecond);
        if (++empty_polls_ > 100000) throw ScriptExhausted("key script ran out while the program polled for a key");
        return std::nullopt;
    }
    return wait_key();
}

void ScriptedPlatform::advance(double seconds) {
    slept_seconds += seconds;
    clock = std::fmod(clock + seconds, 86400.0);
}

void ScriptedPlatform::sleep_ms(int ms) {
    if (ms > 0) advance(ms / 1000.0);
}

void ScriptedPlatform::pace_us(int us) { paced_us += us; }

int ScriptedPlatform::run_command(const std::string& command_line) {
    commands.push_back(command_line);
    return on_command ? on_command(command_line) : 0;
}

}  // namespace pc
