// The entry table against what users read: the options' help and the man
// page's option list give each entry's range and default as the table holds them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli_run.h"
#include "core/entries.h"
#include "core/number_format.h"
#include "core/parameter_check.h"

namespace {

using tempnet::EntryInfo;

// Scans the whole text as a double with the project's own scanner and fails the test if any
// character is left over. A table text such as "10 C" would therefore be caught rather than
// silently read as 10.
double number(std::string_view text) {
    double x = 0;
    const char* end = tempnet::scan_double(text.data(), text.data() + text.size(), x);
    EXPECT_EQ(end, text.data() + text.size()) << text;
    return x;
}

std::string man_page() {
    // The man page is found relative to the data directory, one level up in man/. If the file is
    // missing the stream is empty, which the empty check in the help test catches.
    std::ifstream in(std::string(TEMPNET_DATA_DIR) + "/../man/tempnet.1");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// roff's escaped minus.
std::string roff(std::string_view text) {
    std::string s;
    // Each hyphen becomes backslash-hyphen, so "--ltf" is looked up as "\-\-ltf", the way the man
    // page source spells it.
    for (char c : text) s += c == '-' ? std::string("\\-") : std::string(1, c);
    return s;
}

}  // namespace

TEST(EntryTable, RangesAndDefaultsReadAsTheTableHoldsThem) {
    for (const EntryInfo& e : tempnet::entry_table) {
        // The default text must scan to exactly the value the member pointer selects in the
        // default entries. Entries without a range stop after this check.
        EXPECT_EQ(number(e.default_text), tempnet::default_entries.*e.field) << e.name;
        if (!e.range) continue;
        // "low to high", perhaps with a remark after a comma.
        const std::string_view range = e.range_text.substr(0, e.range_text.find(','));
        const std::size_t to = range.find(" to ");
        ASSERT_NE(to, std::string_view::npos) << e.name;
        EXPECT_EQ(number(range.substr(0, to)), e.range->low) << e.name;
        // Skips the four characters of " to ", so the high bound starts right after it.
        EXPECT_EQ(number(range.substr(to + 4)), e.range->high) << e.name;
        // The check holds the entry to exactly that range.
        tempnet::Entries x = tempnet::default_entries;
        // Both bounds themselves must pass the parameter check, so the range is inclusive at each
        // end.
        for (const double v : {e.range->low, e.range->high}) {
            x.*e.field = v;
            EXPECT_TRUE(tempnet::check_parameters(x).passed) << e.name << " " << v;
        }
        // Just 0.01 above the high bound must fail, and the check must name this entry's id as the
        // one that failed.
        x.*e.field = e.range->high + 0.01;
        EXPECT_EQ(tempnet::check_parameters(x).failed, e.id) << e.name;
    }
}

TEST(EntryTable, HelpAndManPageAgreeWithTheTable) {
    const cli_test::Outcome help = cli_test::run_tempnet({"design", "--help"});
    const std::string man = man_page();
    ASSERT_FALSE(man.empty());
    for (const EntryInfo& e : tempnet::entry_table) {
        const std::string option(e.option), unit(e.unit);
        // The help line is located by the option followed by its unit and a space. The rest of
        // that line, up to the next newline, must contain the text entry_help builds.
        const std::size_t at = help.out.find(option + " " + unit + " ");
        ASSERT_NE(at, std::string::npos) << option << "\n" << help.out;
        const std::string line = help.out.substr(at, help.out.find('\n', at) - at);
        EXPECT_NE(line.find(tempnet::entry_help(e)), std::string::npos) << line;

        const std::size_t item = man.find(".BI " + roff(option) + " \" " + unit + "\"\n");
        ASSERT_NE(item, std::string::npos) << option;
        // The entry's description is the single line after the .BI line. It must show the default
        // in parentheses and, where there is a range, the range text with roff hyphens.
        const std::size_t from = man.find('\n', item) + 1;
        const std::string text = man.substr(from, man.find('\n', from) - from);
        EXPECT_NE(text.find("(default " + std::string(e.default_text) + ")"), std::string::npos) << text;
        if (e.range) {
            EXPECT_NE(text.find(roff(e.range_text)), std::string::npos) << text;
        }
    }
}
