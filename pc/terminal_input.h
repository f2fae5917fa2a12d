// Keys from the terminal: bytes read raw, decoded into BIOS codes, a lone
// Esc answered once a short delay passes without more bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "pc/keys.h"

namespace pc {

class TerminalInput {
public:
    // on_wake runs when the wake pipe (resize, resume) has something.
    TerminalInput(int wake_fd, std::function<void()> on_wake);

    // Blocks (without spinning) until a key arrives.
    std::uint16_t wait_key();
    // True when a key is waiting. A program that keeps asking while no key
    // comes is slowed to a gentle pace instead of spinning the CPU.
    bool key_waiting();
    std::optional<std::uint16_t> poll_key();
    // The next wait or poll is not counted as repeated idling.
    void reset_idle() { idle_polls_ = 0; }
    // Drops half-read sequences (after a command had the terminal).
    void clear_pending() { decoder_.pending.clear(); }

private:
    bool read_input(int timeout_ms);
    void flush_lone_esc();
    std::uint16_t take();

    int wake_fd_;
    std::function<void()> on_wake_;
    KeyDecoder decoder_;
    std::deque<std::uint16_t> keys_;
    long long last_byte_us_ = 0;  // monotonic clock
    int idle_polls_ = 0;
};

}  // namespace pc
