// The library file: splitting, reading, appending, and the shipped library.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "core/fit/thermistor_fit.h"
#include "core/library/thermistor_library.h"
#include "core/text/text_input.h"
#include "core/model/thermistor_model.h"

using namespace tempnet;

namespace {

// Writes the content into the test temporary directory and returns its path. Truncating means a
// name reused across loop passes, such as append_limit.dat, starts fresh each time, and binary
// mode keeps CR and LF bytes exactly as given.
std::string temp_file(const std::string& name, const std::string& content) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path;
}

// Reads the whole file back as raw bytes, CRs included, so a test can check that a refused append
// left the file byte for byte as it was.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// split_fields fills string views and returns their count. Each row pins one rule: reading stops
// at the first newline, a CR before that newline is dropped, a leading bar opens no field, and a
// trailing bar adds an empty last field. For example, "1||3" gives three fields with an empty
// middle one.
TEST(SplitFields, TableOfLines) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {}},
        {"\r\n", {}},
        {"1|2|3|A|B\n", {"1", "2", "3", "A", "B"}},
        {"1|2|3|A|B\r\n", {"1", "2", "3", "A", "B"}},
        {"1|2|3|A|B", {"1", "2", "3", "A", "B"}},
        {"1|2|3|A|B|\n", {"1", "2", "3", "A", "B", ""}},   // trailing bar: an empty sixth field
        {"|1|2|3|A|B\n", {"1", "2", "3", "A", "B"}},       // a leading bar starts no field
        {"   \n", {"   "}},                                 // blanks are one field
        {"1||3", {"1", "", "3"}},
        {"a|b|c|d|e|f|g|h|i|j|k|l", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
        {"1|2\nlater|text", {"1", "2"}},                    // the line ends at its newline
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> fields;
        const int n = split_fields(c.line, fields, '|');
        EXPECT_EQ(n, static_cast<int>(c.fields.size())) << c.line;
        // The views point into the case's literal, so they are copied into strings only for the
        // comparison.
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields) << c.line;
    }
}

// Each library line is three coefficients, then a maker name and a part name. Five physical lines
// give four entries because the blank line is skipped. Names keep their outer blanks. Coefficients
// accept leading blanks, a plus sign, an upper-case E and a three-digit exponent.
TEST(ReadLibrary, NamesKeepTheirBlanksAndNumbersAnyForm) {
    const LibraryRead r = parse_library(
        "0.001129148|0.000234125|8.76741e-08| Acme Corp |  NTC 10k\n"
        "\n"
        "  +1.5e-3|2.4E-4|8.76e-008|B|C\r\n"
        "|1|2|3|Lead|Bar\n"
        "x|2|3|Bad|Coefficient");
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.entries.size(), 4u);
    EXPECT_EQ(r.entries[0].maker_name, " Acme Corp ");
    EXPECT_EQ(r.entries[0].part_name, "  NTC 10k");
    EXPECT_EQ(r.entries[0].C[0], 0.001129148);
    EXPECT_EQ(r.entries[1].C[0], 1.5e-3);
    EXPECT_EQ(r.entries[1].C[2], 8.76e-8);
    EXPECT_EQ(r.entries[1].part_name, "C");
    EXPECT_EQ(r.entries[2].maker_name, "Lead");
    EXPECT_EQ(r.entries[2].part_name, "Bar");
    // A coefficient that does not parse does not fail the read: it stays 0, and the later
    // coefficients on the same line still parse.
    EXPECT_EQ(r.entries[3].C[0], 0);  // not a number: left at 0
    EXPECT_EQ(r.entries[3].C[1], 2);
}

TEST(ReadLibrary, WrongFieldCountsNameTheLine) {
    struct Case {
        const char* text;
        int line, found;
    };
    const Case cases[] = {
        {"1|2|3|A|B\n\n1|2|3|A\n", 2, 4},       // blank lines are not counted
        {"1|2|3|A|B|\n", 1, 6},
        {"1|2|3|A|B\n \t \n1|2|3\n", 2, 3},     // nor lines of blanks
        {"1|2|3|A|B\r1|2\r", 2, 2},              // a CR alone ends a line
        {"1|2|3|A|B1|2|3|A|B\n", 1, 9},           // two records joined by a lost newline
    };
    for (const Case& c : cases) {
        const LibraryRead r = parse_library(c.text);
        EXPECT_FALSE(r.ok);
        // A malformed library is reported with exit status 1, unlike an append refusal, which
        // reports 0.
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.message, "Wrong number of fields for line " + std::to_string(c.line) +
                                 " of coeffcnt.dat file\nFound " + std::to_string(c.found) + " fields\n");
    }
}

// LF, CRLF, lone CR, mixed endings and whitespace-only lines must all give the same two entries.
TEST(ReadLibrary, AnyLineEndAndBlankLines) {
    const char* texts[] = {
        "1|2|3|A|B\n4|5|6|C|D\n",
        "1|2|3|A|B\r\n4|5|6|C|D\r\n",
        "1|2|3|A|B\r4|5|6|C|D\r",
        "1|2|3|A|B\r\r\n\n\r4|5|6|C|D",
        "  \n1|2|3|A|B\n\t\n   \r\n4|5|6|C|D\n \t\v\f ",
    };
    for (const char* text : texts) {
        // Each text goes through both the in-memory parser and the file reader, so the two paths
        // are checked against each other.
        for (const LibraryRead& r : {parse_library(text), read_library(temp_file("ends.dat", text))}) {
            ASSERT_TRUE(r.ok) << r.message;
            ASSERT_EQ(r.entries.size(), 2u) << text;
            EXPECT_EQ(r.entries[0].part_name, "B");
            EXPECT_EQ(r.entries[1].C[2], 6);
            EXPECT_EQ(r.entries[1].part_name, "D");
        }
    }
}

TEST(ReadLibrary, HugeExponentsSaturate) {
    const LibraryRead r = parse_library("1e9223372036854775807|-1e99999999999999999999|1e-9223372036854775808|A|B\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.entries[0].C[0], HUGE_VAL);
    EXPECT_EQ(r.entries[0].C[1], -HUGE_VAL);
    EXPECT_EQ(r.entries[0].C[2], 0);
}

TEST(ReadLibrary, LinesBeyond64KiBAreRefused) {
    // The prefix "1|2|3|A|" is 8 bytes, so this line is exactly max_line_bytes long. Its CRLF is
    // not counted, and the line is accepted.
    const std::string longest = "1|2|3|A|" + std::string(max_line_bytes - 8, 'x');
    const LibraryRead fits = read_library(temp_file("longest.dat", "1|2|3|A|B\n" + longest + "\r\n"));
    ASSERT_TRUE(fits.ok) << fits.message;
    EXPECT_EQ(fits.entries[1].part_name.size(), max_line_bytes - 8);
    for (const std::string& text : {"1|2|3|A|B\n" + longest + "y\n", "1|2|3|A|B\n" + longest + "yy"}) {
        // The message names the file read; text in memory is the library.
        const std::string path = temp_file("too_long.dat", text);
        // parse_library names coeffcnt.dat in its message, while read_library names the path it
        // opened.
        for (const auto& [r, name] : {std::pair{parse_library(text), std::string("coeffcnt.dat")},
                                      std::pair{read_library(path), path}}) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.exit_status, 1);
            EXPECT_EQ(r.message, "Line 2 of " + name + " file is longer than 65536 characters\n");
        }
    }
}

TEST(ReadLibrary, OnlyRegularFilesAndPipes) {
    // Character devices are refused with their own wording, while a directory gets the plain
    // open-failure message.
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        const LibraryRead r = read_library(device);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.message, "Can't open file " + std::string(device) + " (not a regular file or a pipe)\n");
    }
    const LibraryRead folder = read_library(::testing::TempDir());
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.message, "Can't open file " + ::testing::TempDir() + "\n");

    const std::string fifo = ::testing::TempDir() + "library_fifo";
    // Clears a FIFO left by an earlier run, since mkfifo fails if the path already exists.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it. The writer must therefore run on
    // its own thread while read_library opens the other end, and it is joined before the FIFO is
    // removed.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "1|2|3|A|B\n"; });
    const LibraryRead piped = read_library(fifo);
    writer.join();
    std::remove(fifo.c_str());
    ASSERT_TRUE(piped.ok) << piped.message;
    EXPECT_EQ(piped.entries.size(), 1u);
}

TEST(ReadLibrary, LongLinesAndManyEntries) {
    std::string text;
    const std::string long_name(300, 'x');
    // Produces 45 lines of over 300 characters each, which must all come back whole and in order.
    for (int i = 0; i < 45; ++i) text += "1e-3|2e-4|1e-7|Maker" + std::to_string(i) + "|" + long_name + "\n";
    const LibraryRead r = read_library(temp_file("many.dat", text));
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.entries.size(), 45u);
    EXPECT_EQ(r.entries[44].maker_name, "Maker44");
    EXPECT_EQ(r.entries[44].part_name, long_name);
}

TEST(ReadLibrary, MissingFile) {
    // A missing file is fatal: exit status 1, with the path in the message.
    const LibraryRead r = read_library("/nonexistent-dir/coeffcnt.dat");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.message, "Can't open file /nonexistent-dir/coeffcnt.dat\n");
}

TEST(AppendThermistor, WritesTheLibraryLine) {
    // Each coefficient is written with six significant digits, as %lg does. For example,
    // 0.001129148 becomes 0.00112915 and 8.76e-8 becomes 8.76e-08. The fields appear in argument
    // order.
    EXPECT_EQ(library_line(8.76e-8, 2.5e-4, 0.001129148, "XYZ Corp.", "123"),
              "8.76e-08|0.00025|0.00112915|XYZ Corp.|123\n");
    const std::string path = temp_file("append.dat", "1e-3|2e-4|1e-7|A|B\n");
    ASSERT_TRUE(append_thermistor(1e-3, 2.5e-4, 8.76e-8, "XYZ Corp.", "123", path).ok);
    // The new line goes directly after the existing last line, with nothing rewritten.
    EXPECT_EQ(file_text(path), "1e-3|2e-4|1e-7|A|B\n0.001|0.00025|8.76e-08|XYZ Corp.|123\n");
    const LibraryRead r = read_library(path);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[1].part_name, "123");
}

TEST(AppendThermistor, EndsALastLineWithoutNewlineFirst) {
    // A last line without a newline gets one before the new record, a CRLF ending gets no extra
    // newline, and an empty file gains only the new record, hence one entry instead of two.
    for (const char* content : {"1e-3|2e-4|1e-7|A|B", "1e-3|2e-4|1e-7|A|B\r\n", ""}) {
        const std::string path = temp_file("append_nl.dat", content);
        ASSERT_TRUE(append_thermistor(1e-3, 2e-4, 1e-7, "C", "D", path).ok);
        const LibraryRead r = read_library(path);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.entries.size(), std::string(content).empty() ? 1u : 2u);
        EXPECT_EQ(r.entries.back().maker_name, "C");
    }
}

TEST(AppendThermistor, RefusesWhatWouldCorruptTheFile) {
    const std::string path = temp_file("append_bad.dat", "1e-3|2e-4|1e-7|A|B\n");
    // Each pair holds a bar, a line break, an escape, DEL, a C1 control written as UTF-8 or as a
    // raw byte, or a tab. Any of these in either name must be refused.
    for (const auto& [maker, part] : std::vector<std::pair<std::string, std::string>>{
             {"A|B", "C"}, {"A", "B|C"}, {"A\nB", "C"}, {"A", "B\r"}, {"A\x1b[2J", "B"}, {"A", "B\x7f"},
             {"A", "\xc2\x9b" "31m"}, {"A\x9b", "B"}, {"\t", "B"}}) {
        const AppendOutcome a = append_thermistor(1e-3, 2e-4, 1e-7, maker, part, path);
        EXPECT_FALSE(a.ok);
        // A refused name is not fatal: the exit status is 0 and a message is given.
        EXPECT_EQ(a.exit_status, 0);
        EXPECT_FALSE(a.message.empty());
    }
    // None of the refused appends may have touched the file.
    EXPECT_EQ(file_text(path), "1e-3|2e-4|1e-7|A|B\n");
}

TEST(AppendThermistor, NamesRefusal) {
    // An empty string means the name is accepted, including multi-byte UTF-8 letters and symbols.
    EXPECT_EQ(name_refusal("Murata \xc3\x9c 10k\xe2\x84\xa6"), "");  // UTF-8 is welcome
    EXPECT_NE(name_refusal("A|B").find("'|'"), std::string::npos);
    EXPECT_NE(name_refusal("A\x1b").find("control characters"), std::string::npos);
}

TEST(AppendThermistor, TellsTheNewRow) {
    const std::string path = temp_file("append_row.dat", "1|2|3|A|B\n\n4|5|6|C|D");
    const AppendOutcome a = append_thermistor(1e-3, 2e-4, 1e-7, "E", "F", path);
    ASSERT_TRUE(a.ok) << a.message;
    // The row counts only non-blank lines: two records plus the new one make row 3, even though
    // the file has a blank line and no final newline.
    EXPECT_EQ(a.row, 3);
}

TEST(AppendThermistor, LeavesALibraryThatDoesNotReadAlone) {
    const std::string text = "1|2|3|A|B\n1|2|3|A|B1|2|3|C|D\n";
    const std::string path = temp_file("append_broken.dat", text);
    // The existing library is parsed first. When it does not read cleanly, the append is refused
    // with the parser's message and status 0, and the file stays unchanged.
    const AppendOutcome a = append_thermistor(1e-3, 2e-4, 1e-7, "E", "F", path);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.exit_status, 0);
    EXPECT_NE(a.message.find("Wrong number of fields for line 2"), std::string::npos) << a.message;
    EXPECT_EQ(file_text(path), text);
}

// The file size limit stops the write part-way: the file is cut back to
// exactly what it was, and the process is not killed by SIGXFSZ.
TEST(AppendThermistor, FileSizeLimitLeavesTheLibraryAsItWas) {
    const std::string text = "1e-3|2e-4|1e-7|A|B";  // no final newline: the append adds one first
    // With 0 bytes of room, not even the added newline fits. With 1 byte, only the newline fits.
    // With 10 bytes, part of the record fits.
    for (rlim_t room : {rlim_t{0}, rlim_t{1}, rlim_t{10}}) {
        const std::string path = temp_file("append_limit.dat", text);
        // The size limit applies to the whole process, and exceeding it raises SIGXFSZ, which
        // kills by default. Running the append in a child keeps both effects away from the test
        // runner.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{};
            // Setting the hard limit as well stops the child from raising its soft limit back.
            limit.rlim_cur = limit.rlim_max = text.size() + room;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const AppendOutcome a = append_thermistor(1e-3, 2e-4, 1e-7, "XYZ Corp.", "123", path);
            const bool told = a.message.find("File too large") != std::string::npos;
            ::_exit(!a.ok && a.exit_status == 0 && told ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal, such as SIGXFSZ, fails here and reports which signal.
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << room;
        EXPECT_EQ(file_text(path), text) << room;
    }
}

// Threads open the file each on their own, as processes do.
TEST(AppendThermistor, ConcurrentAppendsLoseNothing) {
    const std::string path = temp_file("append_many.dat", "1|2|3|A|B\n");
    constexpr int threads = 8, each = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&path, t] {
            for (int i = 0; i < each; ++i) {
                // Part lengths run from 1 to 23 characters, so the lines differ in size. For
                // example, t=1 and i=0 give 8 letters 'b'.
                const std::string part(static_cast<std::size_t>(1 + (t * 7 + i) % 23), static_cast<char>('a' + t));
                append_thermistor(1e-3, 2e-4, 1e-7, "T" + std::to_string(t), part + std::to_string(i), path);
            }
        });
    }
    for (std::thread& w : workers) w.join();
    const LibraryRead r = read_library(path);
    ASSERT_TRUE(r.ok) << r.message;
    // The seed line plus 8 times 25 appends must give 201 readable entries.
    ASSERT_EQ(r.entries.size(), std::size_t{1 + threads * each});
    for (int t = 0; t < threads; ++t) {
        int seen = 0;
        // Each thread's records are counted by maker name, so a lost or merged line shows up as a
        // short count.
        for (const ThermistorEntry& e : r.entries) seen += e.maker_name == "T" + std::to_string(t);
        EXPECT_EQ(seen, each) << t;
    }
}

TEST(AppendThermistor, MissingFileAndWriteErrors) {
    // A file that cannot be opened gives status 1. A write failure on /dev/full gives status 0
    // with a non-empty message.
    const AppendOutcome missing = append_thermistor(1, 2, 3, "A", "B", "/nonexistent-dir/coeffcnt.dat");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.message, "Can't open file /nonexistent-dir/coeffcnt.dat\n");
    const AppendOutcome full = append_thermistor(1, 2, 3, "A", "B", "/dev/full");
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.exit_status, 0);
    EXPECT_FALSE(full.message.empty());
}

TEST(ShippedLibrary, ClassicThermistorFirstWithAllItsDigits) {
    // The first shipped entry must hold these coefficients exactly, every digit kept.
    const LibraryRead r = read_library(std::string(TEMPNET_DATA_DIR) + "/coeffcnt.dat");
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_FALSE(r.entries.empty());
    EXPECT_EQ(r.entries[0].C[0], 1.129148e-3);
    EXPECT_EQ(r.entries[0].C[1], 2.34125e-4);
    EXPECT_EQ(r.entries[0].C[2], 8.76741e-8);
}

TEST(ShippedLibrary, EveryPartReproducesItsTableWithinOneDegree) {
    const std::string dir = TEMPNET_DATA_DIR;
    const LibraryRead lib = read_library(dir + "/coeffcnt.dat");
    ASSERT_TRUE(lib.ok) << lib.message;
    // Each non-comment line of library_parts.txt is a table file name, a maker and a part.
    std::ifstream parts(dir + "/library_parts.txt");
    std::size_t checked = 0;
    std::vector<std::string_view> f;
    for (std::string line; std::getline(parts, line);) {
        if (line.empty() || line[0] == '#') continue;
        ASSERT_EQ(split_fields(line, f, '|'), 3);
        const ThermistorEntry* entry = nullptr;
        for (const ThermistorEntry& e : lib.entries)
            if (e.maker_name == f[1] && e.part_name == f[2]) entry = &e;
        ASSERT_NE(entry, nullptr) << line;
        std::ifstream table(dir + "/thermistors/" + std::string(f[0]));
        int points = 0;
        for (std::string row; std::getline(table, row);) {
            double t, r;
            // Rows that scan_data_line cannot read as a temperature and a resistance are skipped,
            // so headers do not count as points.
            if (!scan_data_line(row, t, r)) continue;
            EXPECT_NEAR(thermistor_temp(entry->C, r), t, 1.0) << f[2] << " at " << t;
            ++points;
        }
        EXPECT_GE(points, 3) << f[0];
        ++checked;
    }
    EXPECT_EQ(checked + 1, lib.entries.size());  // the classic thermistor has no table
}
