// Design files: what is written reads back exactly, and a broken file is
// refused as a whole with the key that is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "classic_thermistor.h"
#include "core/design_file.h"

using namespace tempnet;
namespace fs = std::filesystem;

namespace {

// Round-trips DesignFile values through design_file_text and parse_design_file, and checks
// write_design_file, read_design_file and rows_differing. Two fixtures feed the tests:
// worked_example has only the required thermistor and entries, while everything also fills every
// optional part with doubles and a seed that do not survive careless formatting. Broken inputs are
// built by editing one spot in everything's text, so each case differs from a valid file in a
// single place. Every refusal is expected as ok false with a message that contains the reason,
// usually naming the key by its dotted path.
DesignFile worked_example() {
    const DesignRecord d = core_test::classic();
    DesignFile f;
    f.thermistor = {d.C, d.maker_name, d.part_name};
    f.entries = entries_of(d);
    // LTF 0 and 6 cells replace two defaults, and the text then holds "ltf": 0.0, which several
    // broken-file edits search for.
    f.entries.ltf = 0;
    f.entries.cells = 6;
    return f;
}

// Every optional part given, with values that do not round well.
DesignFile everything() {
    DesignFile f = worked_example();
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so a writer that rounds to fewer than 17
    // significant digits would read back 0.3 and fail the exact comparison.
    f.entries.vsns = 0.1 + 0.2;
    f.pick = PartPick::best;
    f.series = ResistorSeries::e192;
    // Both RT values need full precision: 4600.000000000001 differs from 4600 only in its last
    // digits, and a third of 1e5 has no short decimal form.
    f.rt1 = 4600.000000000001;
    f.rt2 = 1.0 / 3.0 * 1e5;
    // Beta 1.5 and ref 0.25 are checked field by field later; r25 is the second value, 2.0, which
    // a broken-file case edits.
    f.tolerances = Tolerances{0.5, 2, 1.5, 0.1, 0.25};
    // The seed 18446744073709551615 is 2^64 − 1, the largest unsigned 64-bit value; a double
    // cannot hold it exactly, so reading it back through a double would fail the exact comparison.
    f.monte_carlo = MonteCarloSettings{12345, 18446744073709551615ull, Distribution::normal, 1.75, 0, {}};
    f.dissipation = 1.5;
    return f;
}

std::string file_text(const std::string& path) {
    // Binary mode means the bytes compared are the bytes on disk, line endings included.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The worked example's text with `from` replaced by `to` (once, and it must be there).
std::string edited(const std::string& from, const std::string& to) {
    std::string text = design_file_text(everything());
    const std::size_t at = text.find(from);
    // A missing `from` gives a short non-JSON text rather than an exception; replace changes only
    // the first occurrence.
    if (at == std::string::npos) return "no \"" + from + "\" in the text";
    return text.replace(at, from.size(), to);
}

}  // namespace

TEST(DesignFile, ReadsBackExactly) {
    for (const DesignFile& f : {worked_example(), everything()}) {
        const DesignFileRead r = parse_design_file(design_file_text(f));
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.file.thermistor.C, f.thermistor.C);
        EXPECT_EQ(r.file.thermistor.maker_name, f.thermistor.maker_name);
        EXPECT_EQ(r.file.thermistor.part_name, f.thermistor.part_name);
        // vsns is compared after converting to a record and back, so 0.30000000000000004 must
        // survive design_record_of and entries_of as well as parsing.
        EXPECT_EQ(entries_of(design_record_of(r.file)).vsns, f.entries.vsns);
        EXPECT_EQ(r.file.entries.ltf, f.entries.ltf);
        EXPECT_EQ(r.file.entries.cells, f.entries.cells);
        EXPECT_EQ(r.file.pick, f.pick);
        EXPECT_EQ(r.file.series, f.series);
        EXPECT_EQ(r.file.rt1, f.rt1);
        EXPECT_EQ(r.file.rt2, f.rt2);
        EXPECT_EQ(r.file.tolerances.has_value(), f.tolerances.has_value());
        EXPECT_EQ(r.file.monte_carlo.has_value(), f.monte_carlo.has_value());
        EXPECT_EQ(r.file.dissipation, f.dissipation);
        // The text of what was read is the text that was written.
        EXPECT_EQ(design_file_text(r.file), design_file_text(f));
    }
    // The loop compares only whether tolerances and monte_carlo are present, so their fields are
    // checked here on everything's text.
    const DesignFileRead r = parse_design_file(design_file_text(everything()));
    EXPECT_EQ(r.file.tolerances->beta, 1.5);
    EXPECT_EQ(r.file.tolerances->ref, 0.25);
    EXPECT_EQ(r.file.monte_carlo->seed, 18446744073709551615ull);
    EXPECT_EQ(r.file.monte_carlo->samples, 12345);
    EXPECT_EQ(r.file.monte_carlo->distribution, Distribution::normal);
    EXPECT_EQ(r.file.monte_carlo->window, 1.75);
}

TEST(DesignFile, TheOptionalPartsAreLeftOutWhenNotGiven) {
    const std::string text = design_file_text(worked_example());
    // The header keys and the default pick and series are written even when not set; none of the
    // optional keys may appear anywhere, and the text ends in a newline.
    EXPECT_NE(text.find("\"format\": \"tempnet-design\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"version\": 1"), std::string::npos);
    EXPECT_NE(text.find("\"pick\": \"nearest\""), std::string::npos);
    EXPECT_NE(text.find("\"series\": \"E96\""), std::string::npos);
    for (const char* key : {"rt1", "rt2", "tolerances", "monte_carlo", "dissipation"})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    EXPECT_EQ(text.back(), '\n');
}

// Each broken file is refused with its reason; the reason names the key.
TEST(DesignFile, BrokenFilesAreRefusedNamingTheKey) {
    // This is the valid text that the last cases cut in half or extend with trailing text.
    const std::string whole = design_file_text(everything());
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"newer version", edited("\"version\": 1", "\"version\": 2"), "version 2 is newer than this tempnet reads (1)"},
        {"version zero", edited("\"version\": 1", "\"version\": 0"), "\"version\" must be 1 or more"},
        {"version as text", edited("\"version\": 1", "\"version\": \"1\""), "\"version\" must be a whole number"},
        {"no version", edited("\"version\": 1,", ""), "\"version\" is missing"},
        {"other format", edited("tempnet-design", "tempnet-report"), "not a tempnet design file: \"format\" is \"tempnet-report\""},
        {"no format", edited("\"format\": \"tempnet-design\",", ""), "not a tempnet design file: \"format\" is missing"},
        {"an array", "[1, 2, 3]", "not a tempnet design file"},
        {"missing entry", edited("\"ltf\": 0.0,", ""), "\"entries.ltf\" is missing"},
        {"missing section", edited("\"thermistor\"", "\"thermistors\""), "\"thermistors\" is not a key of a design file"},
        {"unknown key", edited("\"rate\"", "\"rates\""), "\"entries.rates\" is not a key of a design file"},
        {"entry as text", edited("\"tco\": 50.0", "\"tco\": \"50\""), "\"entries.tco\" must be a number"},
        {"entry null", edited("\"tco\": 50.0", "\"tco\": null"), "\"entries.tco\" must be a number"},
        {"entry out of range", edited("\"tco\": 50.0", "\"tco\": 65"),
         "\"entries.tco\" is out of range: High temperature cut-off (TCO) threshold should be >= 40 and <= 60"},
        {"cells out of range", edited("\"cells\": 6.0", "\"cells\": 1"), "\"entries.cells\" is out of range"},
        {"vcc zero", edited("\"vcc\": 5.0", "\"vcc\": 0"), "\"entries.vcc\" must be greater than 0"},
        {"entries an array", edited("\"entries\": {", "\"entries\": [{"), "not a JSON text"},
        {"non-finite coefficient", edited("0.001129148", "1e999"), "\"thermistor.C[0]\" must be a finite number"},
        {"non-finite entry", edited("\"ltf\": 0.0", "\"ltf\": -1e400"), "\"entries.ltf\" must be a finite number"},
        {"coefficient as text", edited("0.001129148", "\"0.001129148\""), "\"thermistor.C[0]\" must be a number"},
        {"two coefficients", edited("0.001129148,", ""), "\"thermistor.C\" must be an array of 3 numbers"},
        {"name as number", edited("\"Generic\"", "7"), "\"thermistor.maker\" must be a text"},
        {"missing part", edited("\"part\": \"10K3 classic 10k\",", ""), "\"thermistor.part\" is missing"},
        {"unknown pick", edited("\"best\"", "\"cheapest\""), "\"parts.pick\" must be \"nearest\" or \"best\", not \"cheapest\""},
        {"unknown series", edited("\"E192\"", "\"E12\""), "\"parts.series\" must be E24, E48, E96 or E192, not \"E12\""},
        {"rt1 negative", edited("\"rt1\": 4600.000000000001", "\"rt1\": -4600"), "\"parts.rt1\" must be greater than 0"},
        {"tolerance too large", edited("\"r25\": 2.0", "\"r25\": 50"), "\"tolerances.r25\" "},
        {"tolerance missing", edited("\"ref\": 0.25", "\"reff\": 0.25"), "\"tolerances.reff\" is not a key"},
        {"samples zero", edited("\"samples\": 12345", "\"samples\": 0"), "\"monte_carlo.samples\" must be a whole number from 1"},
        {"samples fraction", edited("\"samples\": 12345", "\"samples\": 1.5"), "\"monte_carlo.samples\" must be a whole number from 1"},
        {"seed negative", edited("\"seed\": 18446744073709551615", "\"seed\": -1"), "\"monte_carlo.seed\" must be a whole number from 0"},
        {"distribution", edited("\"normal\"", "\"cauchy\""), "\"monte_carlo.distribution\" must be \"uniform\" or \"normal\""},
        {"window negative", edited("\"window\": 1.75", "\"window\": -1"), "\"monte_carlo.window\" must be 0 or more"},
        {"dissipation zero", edited("\"dissipation\": 1.5", "\"dissipation\": 0"), "\"dissipation\" must be greater than 0"},
        {"duplicate key", edited("\"ltf\": 0.0,", "\"ltf\": 0.0, \"ltf\": 5,"), "\"entries.ltf\" is given twice"},
        {"truncated", whole.substr(0, whole.size() / 2), "not a JSON text: parse error at line"},
        {"empty", "", "not a JSON text"},
        {"trailing text", whole + "x", "not a JSON text"},
    };
    // The reason only has to be a substring of the message, so a case can give just a prefix, as
    // the tolerance case gives only the key.
    for (const auto& c : cases) {
        const DesignFileRead r = parse_design_file(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.what << ": " << r.message;
    }
}

TEST(DesignFile, WritesOnlyWhatReadsBackAndKeepsTheOldFile) {
    // A fixed folder under the test temp directory is removed and recreated, so a previous run's
    // files cannot affect the count at the end.
    const std::string dir = ::testing::TempDir() + "design_file_write";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = dir + "/charger.json";
    // An empty string means the write succeeded; otherwise it holds the reason.
    ASSERT_EQ(write_design_file(path, worked_example()), "");
    const std::string first = file_text(path);
    const DesignFileRead r = read_design_file(path);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(first, design_file_text(worked_example()));

    // An entry the form would refuse is not written, and the old file stays.
    DesignFile bad = worked_example();
    // TCO 70 is outside the 40 to 60 range the reader enforces, so the write is refused and the
    // file stays as it was.
    bad.entries.tco = 70;
    const std::string why = write_design_file(path, bad);
    EXPECT_NE(why.find("cannot write " + path + ": the design would not read back: \"entries.tco\""), std::string::npos) << why;
    EXPECT_EQ(file_text(path), first);
    DesignFile nan = worked_example();
    // A NaN coefficient is refused too, and the message names the element's index.
    nan.thermistor.C[2] = std::nan("");
    EXPECT_NE(write_design_file(path, nan).find("\"thermistor.C[2]\""), std::string::npos);
    EXPECT_EQ(file_text(path), first);

    // A folder that cannot be written to leaves nothing.
    EXPECT_NE(write_design_file(dir + "/no/such/folder.json", worked_example()), "");
    // charger.json should be the only regular file, so the failed writes left no other files in
    // the folder.
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

TEST(DesignFile, ReadingAFileNamesIt) {
    const std::string dir = ::testing::TempDir() + "design_file_read";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each message starts with the path; a missing file gets the system's error text, and a folder
    // is refused by name.
    EXPECT_EQ(read_design_file(dir + "/missing.json").message, dir + "/missing.json: cannot open: No such file or directory");
    EXPECT_EQ(read_design_file(dir).message, dir + " is a folder, not a file");
    // This file has only format and version 3, yet the error is about the version, so the version
    // is checked before any missing keys.
    std::ofstream(dir + "/broken.json") << "{\"format\": \"tempnet-design\", \"version\": 3}";
    EXPECT_EQ(read_design_file(dir + "/broken.json").message, dir + "/broken.json: version 3 is newer than this tempnet reads (1)");
}

TEST(DesignFile, LibraryRowsOfTheSamePartWithOtherCoefficients) {
    const ThermistorEntry t = worked_example().thermistor;
    ThermistorEntry other = t;
    other.C[1] *= 1.01;
    ThermistorEntry renamed = other;
    renamed.part_name = "NT-7";
    // Rows are numbered from 1: other, at positions 3 and 5, has the same maker and part name but
    // a changed C[1]. The identical rows 1 and 4 are not listed, and neither is the renamed row 2.
    EXPECT_EQ(rows_differing({t, renamed, other, t, other}, t), (std::vector<int>{3, 5}));
    // A library holding only the same row gives no differing rows.
    EXPECT_TRUE(rows_differing({t}, t).empty());
}
