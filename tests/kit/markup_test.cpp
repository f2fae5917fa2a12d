// menu_Printf: conversions, markup, fields, and text from arguments kept literal.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kit/kit_test_util.h"

using kit_test::cp;
using kit_test::repeat;

namespace {

// name becomes the test's suffix through the generator at the end of the instantiation, so each
// must be a valid test name.
struct MarkupCase {
    const char* name;
    std::function<void(kit::TextBuffer*)> write;
    std::vector<std::string> rows;  // expected buffer rows from row 0
};

class Markup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(Markup, WritesTheExpectedRows) {
    pc::ScriptedPlatform p;
    kit::Kit k{p};
    kit::TextBuffer* b = kit::create_buffer(k);
    GetParam().write(b);
    const auto& want = GetParam().rows;
    // The row count must match exactly, so a stray extra row fails even if blank.
    ASSERT_EQ(b->extent_rows, static_cast<int>(want.size()));
    for (std::size_t r = 0; r < want.size(); ++r) {
        std::string got = kit::buffer_row_text(*b, static_cast<int>(r));
        // rows are compared up to the expected length; the rest must be blank
        EXPECT_EQ(got.substr(0, want[r].size()), want[r]) << "row " << r;
        // npos from the expected length onward means the rest of the row is blanks.
        EXPECT_EQ(got.find_first_not_of(' ', want[r].size()), std::string::npos) << "row " << r << ": " << got;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Markup,
    ::testing::Values(
        MarkupCase{"entry_field_from_repeat",
                   [](kit::TextBuffer* b) {
                       // static keeps &value valid after the lambda returns, since the field keeps
                       // the pointer.
                       static double value = 2.5;
                       // %d feeds the repeat count, so @[10,#] draws ten '#' as the picture. The
                       // value 2.5 is not written into the buffer, and the variable and class
                       // arguments follow the picture's own.
                       kit::menu_Printf(b, "x @f[@[%d,#]]!", &value, kit::real_field, 10);
                   },
                   {"x ##########!"}},
        MarkupCase{"list_row_label",
                   [](kit::TextBuffer* b) { kit::menu_Printf(b, "@f[%-15s%-25s]\n", "Maker", "Part 7"); },
                   {"Maker          Part 7                   "}},
        MarkupCase{"literal_brackets_after_markup",
                   [](kit::TextBuffer* b) {
                       // @p moves to row 1, column 3, leaving row 0 empty. The bracket text after
                       // the complete @a[23] is plain text.
                       kit::menu_Printf(b, "@p[1,3]@a[%d][This value must be between -10 to 10]", 23);
                   },
                   {"", "   [This value must be between -10 to 10]"}},
        MarkupCase{"markup_in_an_argument_is_literal",
                   [](kit::TextBuffer* b) { kit::menu_Printf(b, "%s|%c", "@p[3,3]@a[5]@f[x]", '@'); },
                   {"@p[3,3]@a[5]@f[x]|@"}},
        MarkupCase{"conversions",
                   [](kit::TextBuffer* b) {
                       // %lg keeps 6 significant digits, giving 3550.23, and 2.25 at %5.1f rounds
                       // to "  2.2". The long and long long conversions take their full widths.
                       kit::menu_Printf(b, "%lg|%6.0lf|%lf|%d|%5.1f|%x|%%|%-4d|%03d|%ld|%lld|%u|%e", 3550.229488, 64000.0,
                                        4524.131714, -7, 2.25, 255u, 42, 5, 1234567890123L, 9000000000LL, 7u, 1e-8);
                   },
                   {"3550.23| 64000|4524.131714|-7|  2.2|ff|%|42  |005|1234567890123|9000000000|7|1.000000e-08"}},
        MarkupCase{"cp437_from_percent_c_and_repeat",
                   [](kit::TextBuffer* b) { kit::menu_Printf(b, "%cC @[%d,%c] %c", 248, 3, 196, 234); },
                   {"°C ─── Ω"}},
        MarkupCase{"raw_cp437_byte_in_the_format", [](kit::TextBuffer* b) { kit::menu_Printf(b, "@[4,\xC4]\xF8"); },
                   {"────°"}},
        MarkupCase{"utf8_text_counts_characters",
                   [](kit::TextBuffer* b) { kit::menu_Printf(b, "%-7s|%.2s|Ω", "Müller", "Ärger"); },
                   {"Müller |Är|Ω"}},
        MarkupCase{"position_newline_and_overwrite",
                   [](kit::TextBuffer* b) {
                       // The second call moves back to row 0, column 2 to overwrite "cd". It then
                       // positions at row 2, column 1, past the last row, which adds that row.
                       kit::menu_Printf(b, "abcdef\nxy");
                       kit::menu_Printf(b, "@p[0,2]ZZ@p[%d,%d]q", 2, 1);
                   },
                   {"abZZef", "xy", " q"}},
        MarkupCase{"not_markup_stays_as_written",
                   [](kit::TextBuffer* b) { kit::menu_Printf(b, "a@b [x] @p[1] @a[z] @[3] @q[1] 100%"); },
                   {"a@b [x] @p[1] @a[z] @[3] @q[1] 100%"}},
        MarkupCase{"newline_in_an_argument_breaks_the_line",
                   [](kit::TextBuffer* b) { kit::menu_Printf(b, "@p[1,2]%s  ", "one\ntwo\r"); },
                   {"", "  one", "two♪  "}},
        MarkupCase{"repeat_of_blanks_from_a_conversion",
                   [](kit::TextBuffer* b) { kit::menu_Printf(b, "@[%d,%c]|", 6, ' '); }, {"      |"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(MarkupFields, NumberedInOrderWithTheirArguments) {
    pc::ScriptedPlatform p;
    kit::Kit k{p};
    kit::TextBuffer* b = kit::create_buffer(k);
    double vcc = 5, vsns = 0.235;
    char name[16] = "";
    // Fields are numbered in order of appearance. Each picture's arguments come first, then the
    // variable and its class. The button pictures on the fourth and fifth lines take no variable.
    kit::menu_Printf(b, "@p[3,3]Vcc ? @f[#######]\n", &vcc, kit::real_field);
    kit::menu_Printf(b, "@p[8,3]LTF in %cC ?  @f[@[%d,#]]\n", 248, &vsns, kit::real_field, 10);
    kit::menu_Printf(b, "@f[############]\n", name, kit::text_field);
    kit::menu_Printf(b, "@f[%d  %-20s]\n", 1, "REPORT.TXT");
    kit::menu_Printf(b, "@p[4,8]@f[Continue]");

    ASSERT_EQ(b->fields.size(), 5u);
    const auto& f = b->fields;
    EXPECT_EQ(f[0].cls, kit::real_field);
    EXPECT_EQ(f[0].var, &vcc);
    EXPECT_EQ(f[0].width, 7);
    EXPECT_EQ(f[0].row, 3);
    // Column 9 is 3 plus the 6 characters of "Vcc ? ".
    EXPECT_EQ(f[0].col, 9);
    EXPECT_EQ(f[1].var, &vsns);
    EXPECT_EQ(f[1].width, 10);
    EXPECT_EQ(f[1].row, 8);
    EXPECT_EQ(f[1].col, 16);  // "LTF in °C ?  " is 13 characters from column 3
    EXPECT_EQ(f[2].cls, kit::text_field);
    EXPECT_EQ(f[2].width, 12);
    EXPECT_EQ(f[3].cls, kit::button_field);
    EXPECT_EQ(f[3].label, U"1  REPORT.TXT          ");
    EXPECT_EQ(f[4].label, U"Continue");
    EXPECT_EQ(f[4].row, 4);
    EXPECT_EQ(f[4].col, 8);
    // Column 9 lies inside "Continue", which starts at column 8, so the cell belongs to field 4.
    EXPECT_EQ(kit::buffer_cell(*b, 4, 9).field, 4);
}

TEST(MarkupAttributes, PlainTextTakesTheWindowAttributeUntilAnAtA) {
    pc::ScriptedPlatform p;
    kit::Kit k{p};
    kit::TextBuffer* b = kit::create_buffer(k);
    kit::menu_Printf(b, "a@a[%d]b@a[%d]c", 48, 49);
    kit::menu_Printf(b, "d");  // the attribute lasts across calls
    // Before any @a, cells carry -1 and take the window's attribute when painted.
    EXPECT_EQ(kit::buffer_cell(*b, 0, 0).attr, -1);
    EXPECT_EQ(kit::buffer_cell(*b, 0, 1).attr, 48);
    EXPECT_EQ(kit::buffer_cell(*b, 0, 2).attr, 49);
    EXPECT_EQ(kit::buffer_cell(*b, 0, 3).attr, 49);
}

TEST(MarkupExtent, TrailingNewlineAddsNoRowButAPositionDoes) {
    pc::ScriptedPlatform p;
    kit::Kit k{p};
    kit::TextBuffer* b = kit::create_buffer(k);
    kit::menu_Printf(b, "@p[2,2]%s  ", "forty characters of text ..............!");
    // The extent is 2 + 40 characters + 2 blanks = 44 columns.
    EXPECT_EQ(b->extent_cols, 44);
    kit::menu_Printf(b, "\n");
    // The newline only moves the write position to row 3, so the extent stays at rows 0 to 2.
    EXPECT_EQ(b->extent_rows, 3);
    kit::menu_Printf(b, "@p[%d,0]", 24);
    // Positioning at row 24 counts rows up to 24, giving 25, with nothing written there.
    EXPECT_EQ(b->extent_rows, 25);
    EXPECT_EQ(b->extent_cols, 44);
    (void)cp;
    (void)repeat;
}

// Formats no caller writes, taken apart without reading past the buffer:
// a picture's width counts the cells written on its first row.
TEST(MarkupBounds, LineBreaksInsidePictures) {
    // widths holds one entry per field made, and rows the text expected from row 0.
    const struct {
        const char* format;
        std::vector<int> widths;
        std::vector<std::string> rows;
    } cases[] = {
        {"@f[ab\ncd]", {2}, {"ab", "cd"}},
        {"@f[\nxy]", {0}, {"", "xy"}},
        {"@f[@f[\n@f[\n", {0, 0, 0}, {}},
        {"@p[5,3]@f[\n]", {0}, {}},
        {"x@f[\n\n", {0}, {"x"}},
        {"@f[", {0}, {}},
        {"@f[@", {1}, {"@"}},
    };
    // Each format gets its own platform, kit and buffer, so no state carries between cases.
    for (const auto& c : cases) {
        pc::ScriptedPlatform p;
        kit::Kit k{p};
        kit::TextBuffer* b = kit::create_buffer(k);
        kit::menu_Printf(b, c.format);
        std::vector<int> widths;
        for (const auto& f : b->fields) widths.push_back(f.width);
        EXPECT_EQ(widths, c.widths) << c.format;
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(kit::buffer_row_text(*b, static_cast<int>(r)).substr(0, c.rows[r].size()), c.rows[r]) << c.format;
    }
}

TEST(MarkupBounds, HugeWidthsAndPrecisionsAreCapped) {
    pc::ScriptedPlatform p;
    kit::Kit k{p};
    kit::TextBuffer* b = kit::create_buffer(k);
    // A width or precision too large for int is capped, keeping the row within 2000 columns.
    kit::menu_Printf(b, "%99999999999d|%.99999999999s|\n", 7, "abc");
    // As in printf, the most negative int as a * precision counts as none, so all of "xyz" prints.
    // As a * width it left-justifies the 5.
    kit::menu_Printf(b, "%.*s|%*d|\n", -2147483647 - 1, "xyz", -2147483647 - 1, 5);
    // "%Ld" and "%hhd" are accepted and still each end on their own row, for 3 rows in all.
    kit::menu_Printf(b, "%.99999999999f|%Ld|%hhd\n", 0.5, 300, 300);
    EXPECT_EQ(b->extent_rows, 3);
    EXPECT_LE(b->extent_cols, 2000);
    EXPECT_EQ(kit::buffer_row_text(*b, 1).substr(0, 7), "xyz|5  ");
    EXPECT_EQ(kit::buffer_row_text(*b, 2).substr(0, 3), "0.5");
}

TEST(MarkupBounds, DeeplyNestedPicturesStopNesting) {
    pc::ScriptedPlatform p;
    kit::Kit k{p};
    kit::TextBuffer* b = kit::create_buffer(k);
    std::string format;
    // Only 32 pictures are opened as fields. The rest of the format goes in as text, and since the
    // open pictures wrote nothing, that text starts at column 0 of row 0.
    for (int n = 0; n < 100000; ++n) format += "@f[";
    kit::menu_Printf(b, format.c_str());
    EXPECT_EQ(b->fields.size(), 32u);
    EXPECT_EQ(kit::buffer_row_text(*b, 0).substr(0, 6), "@f[@f[");
}

}  // namespace
