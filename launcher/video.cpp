/*
 * Emulates 80x25 text video memory of 16-bit cells. Each Q routine first records the segment for
 * the mode and finds its start cell, then pays one paced retrace per cell and goes through
 * put_cell or get_cell. put_cell stores the cell and mirrors its character (CP437 to Unicode) and
 * attribute onto the platform screen. Rows are always 80 cells apart, while the start index uses
 * the reported width.
 */
#include "launcher/video.h"

#include <stdexcept>

namespace launcher {

namespace {

// Rows step 80 cells apart whatever v.width says; v.width only shifts the start cell.
constexpr int kCellsPerRow = 80;  // 160 bytes a row, whatever the width

// What every routine does first: ask for the mode and find the first cell.
int first_cell(VideoMemory& v, int row, int col) {
    v.segment = video_segment(v.mode);
    // Row 2, column 1 at width 80 gives index 80.
    return (row - 1) * v.width + (col - 1);
}

std::uint16_t make_cell(int ch, int attr) {
    // Character 0x41 with attribute 0x1F gives cell 0x1F41.
    return static_cast<std::uint16_t>((ch & 0xFF) | ((attr & 0xFF) << 8));
}

void write_text(VideoMemory& v, int row, int col, std::string_view text, int attr) {
    int index = first_cell(v, row, col);
    // Cells run on consecutively, so text past column 80 continues on the next row; cells off the
    // page are dropped by put_cell.
    for (char c : text) {
        v.platform.pace_us(kRetraceUs);
        put_cell(v, index++, make_cell(static_cast<unsigned char>(c), attr));
    }
}

void check_buffer(int rows, int cols, std::size_t size) {
    // Non-positive sizes skip the check, because the copy loops then move nothing; the product is
    // taken in size_t.
    if (rows > 0 && cols > 0 && static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) > size)
        throw std::length_error("screen save buffer too small for the area");
}

}  // namespace

std::uint16_t video_segment(int mode) { return mode == 7 ? kMonoSegment : kColourSegment; }

void put_cell(VideoMemory& v, int index, std::uint16_t cell) {
    // Out-of-range indexes are ignored without error.
    if (index < 0 || index >= static_cast<int>(v.cells.size())) return;
    v.cells[static_cast<std::size_t>(index)] = cell;
    v.platform.screen().at(index / kCellsPerRow, index % kCellsPerRow) =
        pc::Cell{pc::cp437_to_unicode(static_cast<std::uint8_t>(cell & 0xFF)),
                 static_cast<std::uint8_t>(cell >> 8)};
}

std::uint16_t get_cell(const VideoMemory& v, int index) {
    // Same blank grey space that VideoMemory starts filled with.
    if (index < 0 || index >= static_cast<int>(v.cells.size())) return 0x0720;
    return v.cells[static_cast<std::size_t>(index)];
}

void QPRINT(VideoMemory& v, int row, int col, std::string_view text, int attr) {
    if (text.empty()) return;
    write_text(v, row, col, text, attr);
}

void QPRINTC(VideoMemory& v, int row, int left, int right, std::string_view text, int attr) {
    if (text.empty()) return;
    const int len = static_cast<int>(text.size());
    // Only the low bytes of the bounds take part in the sum.
    const int start = ((left + right) & 0xFF) / 2 - len / 2;
    write_text(v, row, start, text, attr);
}

void QFILL(VideoMemory& v, int row, int col, int rows, int cols, int ch, int attr) {
    const int first = first_cell(v, row, col);
    const auto cell = make_cell(ch, attr);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            v.platform.pace_us(kRetraceUs);
            put_cell(v, first + r * kCellsPerRow + c, cell);
        }
}

void QATTR(VideoMemory& v, int row, int col, int rows, int cols, int attr) {
    const int first = first_cell(v, row, col);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int index = first + r * kCellsPerRow + c;
            v.platform.pace_us(kRetraceUs);
            // The character is kept and only the attribute byte replaced; reading and writing a
            // cell share one pace.
            put_cell(v, index, static_cast<std::uint16_t>((get_cell(v, index) & 0x00FF) | ((attr & 0xFF) << 8)));
        }
}

void QSAVE(VideoMemory& v, int row, int col, int rows, int cols, std::span<std::uint16_t> buffer) {
    check_buffer(rows, cols, buffer.size());
    const int first = first_cell(v, row, col);
    std::size_t out = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            v.platform.pace_us(kRetraceUs);
            // The buffer is filled row by row, rows × cols cells in all; cells off the page are
            // saved as blanks.
            buffer[out++] = get_cell(v, first + r * kCellsPerRow + c);
        }
}

void QREST(VideoMemory& v, int row, int col, int rows, int cols, std::span<const std::uint16_t> buffer) {
    check_buffer(rows, cols, buffer.size());
    const int first = first_cell(v, row, col);
    std::size_t in = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            v.platform.pace_us(kRetraceUs);
            // The buffer is read in the order QSAVE wrote it, so the same area must be given to
            // both.
            put_cell(v, first + r * kCellsPerRow + c, buffer[in++]);
        }
}

}  // namespace launcher
