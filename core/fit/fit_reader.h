#pragma once
// The fit's reader of data files: the data points of the lines, in file
// order, block by block. Large files are read by several threads; the
// blocks still arrive in order, and only a few of them are in memory at once.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tempnet {

// How the data files are read; the defaults suit any file.
struct FitReadOptions {
    int threads = 0;                      // parsing threads; 0: one per core for large files
    std::size_t chunk_bytes = 256 * 1024; // bytes per read
    // The fit keeps the points of up to this many bytes for its residual
    // pass; beyond that it reads the file again.
    std::size_t keep_bytes = std::size_t{32} << 20;
};

// One line of a data table: a temperature, blanks, a tab, a comma or a
// semicolon, then a resistance. The resistance may carry an SI prefix and a
// unit, glued or after spaces: 10k, 4k7, 1.2M, 10 kΩ, 10kohm.
enum class TableLine { skip, point, bad_unit };
TableLine read_table_line(std::string_view line, double& t, double& r);
// A whole text that is one resistance, written as in a table: "10k", "4k7", "10 kohm".
bool read_resistance(std::string_view text, double& r);
// read_table_line's point, as a bool.
bool scan_data_line(std::string_view line, double& t, double& r);

// A line is a data point when its two numbers are a measurement: the
// logarithm or 1/(T + 273) has no meaning otherwise.
bool is_data_point(double t, double r);

// (T, ln R) pairs of data lines, in file order.
struct PointBlock {
    std::unique_ptr<double[]> pairs;
    std::size_t count = 0;
    std::size_t capacity = 0;
    // File offset just after the block's last line: where the lines of the next block start.
    long long end_offset = 0;

    std::size_t bytes() const { return count * 2 * sizeof(double); }
};

enum class DataRead { ok, read_error, line_too_long, out_of_memory, bad_unit };

// The first line whose resistance has a unit or suffix that cannot be read:
// its number from 1 (0 when there is none) and the value as written.
struct UnreadableValue {
    long long line = 0;
    std::string value;
};
UnreadableValue find_unreadable_value(std::string_view text);
// The same for the open regular file `fd`, read from its start.
UnreadableValue find_unreadable_value(int fd);

// The points of the data lines of `text`, appended to `out`. Lines end in
// LF, CR LF or CR; a line longer than max_line_bytes is refused.
DataRead parse_data_points(std::string_view text, PointBlock& out);

// Reads the open file `fd` from `from` (the start of a line) to its end and
// calls take(block) on this thread for each block of points, in file order,
// until it returns false. The block's memory is used again afterwards: take
// copies what it keeps. `seekable`: a regular file (else a pipe, read from
// where it is).
DataRead read_data_points(int fd, bool seekable, long long from, const FitReadOptions& options,
                          const std::function<bool(PointBlock&)>& take);

}  // namespace tempnet
