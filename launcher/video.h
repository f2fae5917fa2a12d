// Text video memory of the launcher and the six direct screen routines.
// Cells are 16 bits as on the PC: CP437 character low, attribute high.
// Every cell written is mirrored onto the platform's screen; every cell
// read or written first waits one retrace (paced, 64 us).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/platform.h"

namespace launcher {

// One horizontal scan line (15.7 kHz): the retrace wait paid for every cell.
constexpr int kRetraceUs = 64;
// Text video memory of the monochrome adapter (BIOS mode 7).
constexpr std::uint16_t kMonoSegment = 0xB000;
// Text video memory of the colour adapters (every other mode).
constexpr std::uint16_t kColourSegment = 0xB800;

struct VideoMemory {
    explicit VideoMemory(pc::Platform& p) : platform(p) { cells.fill(0x0720); }

    pc::Platform& platform;
    int mode = 3;     // BIOS video mode: 7 monochrome adapter, else colour
    int width = 80;   // text columns the BIOS reports
    std::uint16_t segment = 0;  // segment chosen by the last routine that ran
    std::array<std::uint16_t, pc::kRows * pc::kCols> cells;
};

// Segment of text video memory for a BIOS video mode.
std::uint16_t video_segment(int mode);

// Writes one cell (index into the 80x25 page) and mirrors it to the
// platform's screen; indexes off the page are dropped. No retrace wait.
void put_cell(VideoMemory& v, int index, std::uint16_t cell);
// Reads one cell; off the page it reads as a blank.
std::uint16_t get_cell(const VideoMemory& v, int index);

// Texts are CP437 bytes. Rows and columns count from 1.
void QPRINT(VideoMemory& v, int row, int col, std::string_view text, int attr);
void QPRINTC(VideoMemory& v, int row, int left, int right, std::string_view text, int attr);
void QFILL(VideoMemory& v, int row, int col, int rows, int cols, int ch, int attr);
void QATTR(VideoMemory& v, int row, int col, int rows, int cols, int attr);
// The buffer must hold rows x cols cells (std::length_error otherwise).
void QSAVE(VideoMemory& v, int row, int col, int rows, int cols, std::span<std::uint16_t> buffer);
void QREST(VideoMemory& v, int row, int col, int rows, int cols, std::span<const std::uint16_t> buffer);

}  // namespace launcher
