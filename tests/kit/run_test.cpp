// Running windows: end codes, key hooks, paging, field editing and reading
// the fields back.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "pc/keys.h"
#include "tests/kit/kit_test_util.h"

using kit_test::cells;
using kit_test::make_window;

namespace {

struct EndCase {
    const char* keys;
    int code;
};

// Three buttons in a row, as the quit question with unsaved results.
kit::Window* three_buttons(kit::Kit& k) {
    // The buttons sit on row 5 at columns 8, 20 and 37. run returns the current button's number
    // counting from 1 on Enter, and 0 on Esc.
    return make_window(k, [](kit::TextBuffer* b) {
        kit::menu_Printf(b, "@p[5,8]@f[Continue]");
        kit::menu_Printf(b, "@p[5,20]@f[Save and Quit]");
        kit::menu_Printf(b, "@p[5,37]@f[Quit]\n");
    });
}

class ButtonEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ButtonEnd, EndCode) {
    pc::ScriptedPlatform p{GetParam().keys};
    kit::Kit k{p};
    kit::Window* w = three_buttons(k);
    kit::paint(*w);
    EXPECT_EQ(kit::run(*w), GetParam().code);
    EXPECT_EQ(p.keys_left(), 0u);
}

// Down on the last button and Up on the first stay put: four Downs still give 3 and Up gives 1.
// "x" and the arrows Left and Right change nothing on a button. keys_left of 0 in the test shows
// every key was read.
INSTANTIATE_TEST_SUITE_P(Keys, ButtonEnd,
                         ::testing::Values(EndCase{"Esc", 0}, EndCase{"Enter", 1}, EndCase{"Down Enter", 2},
                                           EndCase{"Down Down Enter", 3}, EndCase{"Down Down Down Down Enter", 3},
                                           EndCase{"Up Enter", 1}, EndCase{"Down Up Enter", 1},
                                           EndCase{"x Left Right Enter", 1}));

TEST(Run, CurrentButtonInTheCurrentAttributeOnlyWhileRunning) {
    pc::ScriptedPlatform p{"Down Enter"};
    kit::Kit k{p};
    kit::Window* w = three_buttons(k);
    // Painting outside a run uses 7 for the buttons, and the current button shows 240 only while
    // run is reading keys.
    kit::set_colours(*w, 7, 30, 240);
    kit::paint(*w);
    EXPECT_EQ(p.screen().at(5, 8).attr, 7);
    EXPECT_EQ(kit::run(*w), 2);
    ASSERT_EQ(p.screens_at_keys.size(), 2u);
    // Index 0 is the screen as Down was read, with button 1 current. Index 1 is the screen as
    // Enter was read, with button 2 current.
    EXPECT_EQ(p.screens_at_keys[0].at(5, 8).attr, 240);
    EXPECT_EQ(p.screens_at_keys[1].at(5, 8).attr, 7);
    EXPECT_EQ(p.screens_at_keys[1].at(5, 20).attr, 240);
    EXPECT_FALSE(p.screens_at_keys[1].cursor_visible);  // no cursor on a button
    EXPECT_EQ(p.screen().at(5, 20).attr, 7);
}

TEST(Run, WindowWithoutFieldsReturnsAtOnce) {
    pc::ScriptedPlatform p{"Enter"};
    kit::Kit k{p};
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "text only"); });
    kit::paint(*w);
    // With no field to edit, run returns 0 without reading a key, so Enter is left.
    EXPECT_EQ(kit::run(*w), 0);
    EXPECT_EQ(p.keys_left(), 1u);
}

struct Form {
    // The fields start at column 3 of rows 1 to 3, after "A ", "B " and "C ", and are 7, 10 and 8
    // cells wide.
    double a = 1.5, b = -2, c = 3550.229488;
    kit::Window* open(kit::Kit& k) {
        return make_window(k, [this](kit::TextBuffer* t) {
            kit::menu_Printf(t, "@p[1,1]A @f[#######]\n", &a, kit::real_field);
            kit::menu_Printf(t, "@p[2,1]B @f[@[%d,#]]\n", &b, kit::real_field, 10);
            kit::menu_Printf(t, "@p[3,1]C @f[########]", &c, kit::real_field);
        });
    }
};

TEST(Form, ShowsLgValuesAndEnterInTheLastFieldEnds) {
    pc::ScriptedPlatform p{"Enter Enter Enter"};
    kit::Kit k{p};
    Form f;
    kit::Window* w = f.open(k);
    kit::paint(*w);
    EXPECT_EQ(cells(p, 1, 3, 7), "1.5    ");
    EXPECT_EQ(cells(p, 2, 3, 10), "-2        ");
    // 3550.229488 is shown with 6 significant digits, as "3550.23", in the 8-cell field.
    EXPECT_EQ(cells(p, 3, 3, 8), "3550.23 ");
    // Enter moves from field to field, and in the last one it ends the run with that field's
    // number, 3.
    EXPECT_EQ(kit::run(*w), 3);
    EXPECT_EQ(f.c, 3550.23);  // what was shown is what is read back
}

struct EditCase {
    const char* keys;
    double want;
};

class FormEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(FormEdit, TypedTextIsReadBackWhenTheRunEnds) {
    pc::ScriptedPlatform p{GetParam().keys};
    kit::Kit k{p};
    Form f;
    kit::Window* w = f.open(k);
    kit::paint(*w);
    kit::run(*w);
    EXPECT_EQ(f.a, GetParam().want);
    EXPECT_EQ(p.bells, 0);
}

// A printable first key replaces the field's text, while any editing key first switches to
// inserting. "End 25" gives 1.525, Backspace then "2" gives 1.2, Home Del leaves .5 and three
// Lefts put "-" before 1.5. "9" after Down goes into B, and F10 with no hook is ignored without a
// bell.
INSTANTIATE_TEST_SUITE_P(Keys, FormEdit,
                         ::testing::Values(EditCase{"\"4600\" F10 Esc", 4600},      // first key replaces
                                           EditCase{"\"7\" Esc", 7},                // Esc also reads back
                                           EditCase{"End \"25\" Esc", 1.525},       // then typing inserts
                                           EditCase{"Backspace \"2\" Esc", 1.2},    // Backspace before
                                           EditCase{"Home Del Esc", 0.5},           // Delete under
                                           EditCase{"Home Right \"0\" Esc", 10.5},  // arrows move
                                           EditCase{"Left Left Left \"-\" Esc", -1.5},
                                           EditCase{"\"1e3\" Esc", 1000},
                                           EditCase{"Down \"9\" Up Esc", 1.5}));

TEST(Form, NotANumberIsRefusedAndNothingBecomesZero) {
    // "1-" is no number: Enter and Down are refused with a bell and the
    // cursor stays; after the correction the form goes on.
    pc::ScriptedPlatform p{"\"1-\" Enter Down Backspace Enter Esc"};
    kit::Kit k{p};
    Form f;
    kit::Window* w = f.open(k);
    kit::paint(*w);
    std::vector<int> current;
    // The hook records the current field before each key is handled: six keys in field 0, and Esc
    // read in field 1.
    p.on_key = [&](const pc::Screen&, std::uint16_t) { current.push_back(kit::current_field(*w)); };
    EXPECT_EQ(kit::run(*w), 0);
    // The bells come from Enter and Down on "1-". Backspace leaves "1", the next Enter moves on
    // and Esc reads back 1.
    EXPECT_EQ(p.bells, 2);
    EXPECT_EQ(f.a, 1);
    EXPECT_EQ((current), (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
}

TEST(Form, EscLeavesAFieldThatIsNoNumberAndKeepsItsVariable) {
    // The user can always ask to quit; the bad text is not read back, and a
    // run again shows the variable's value.
    pc::ScriptedPlatform p{"\"1-\" Esc Esc"};
    kit::Kit k{p};
    Form f;
    kit::Window* w = f.open(k);
    kit::paint(*w);
    EXPECT_EQ(kit::run(*w), 0);
    EXPECT_EQ(p.bells, 0);
    EXPECT_EQ(f.a, 1.5);
    // The second run repaints the field from the variable, since the bad text was never read back.
    kit::run(*w);
    EXPECT_EQ(cells(p, 1, 3, 7), "1.5    ");
}

TEST(Form, LettersAreRefusedInANumberField) {
    pc::ScriptedPlatform p{"\"3x\" Esc"};
    kit::Kit k{p};
    Form f;
    kit::Window* w = f.open(k);
    kit::paint(*w);
    kit::run(*w);
    // "3" replaces the text and "x" is refused with the one bell, so 3 is read back.
    EXPECT_EQ(p.bells, 1);
    EXPECT_EQ(f.a, 3);
}

TEST(Form, EmptyFieldIsRefusedAtTheEndOfTheRun) {
    // Down goes to B and two Backspaces empty "-2". Up and Enter are then refused, and "4" fills B
    // before Esc reads it back.
    pc::ScriptedPlatform p{"Down Backspace Backspace Up Enter \"4\" Esc"};
    kit::Kit k{p};
    Form f;
    kit::Window* w = f.open(k);
    kit::paint(*w);
    // Up and Enter from the emptied field B are refused; "4" goes into B
    EXPECT_EQ(kit::run(*w), 0);
    EXPECT_EQ(p.bells, 2);
    EXPECT_EQ(f.b, 4);
}

TEST(Form, RunAgainKeepsItsEntriesAndTheCursorIsInTheField) {
    pc::ScriptedPlatform p{"Down \"42\" Esc Esc"};
    kit::Kit k{p};
    Form f;
    kit::Window* w = f.open(k);
    kit::paint(*w);
    EXPECT_EQ(kit::run(*w), 0);
    EXPECT_EQ(f.b, 42);
    // The keys read are Down, '4', '2' and Esc, so index 3 is Esc. Column 5 is 3 plus the two
    // typed characters.
    const pc::Screen& typed = p.screens_at_keys[3];  // as Esc was pressed
    EXPECT_TRUE(typed.cursor_visible);
    EXPECT_EQ(typed.cursor_row, 2);
    EXPECT_EQ(typed.cursor_col, 5);  // after "42"
    EXPECT_EQ(kit::run(*w), 0);
    const pc::Screen& again = p.screens_at_keys[4];  // the second run starts in field B
    EXPECT_EQ(again.cursor_row, 2);
    EXPECT_EQ(again.cursor_col, 5);
    EXPECT_EQ(cells(p, 2, 3, 10), "42        ");
    EXPECT_FALSE(p.screen().cursor_visible);
}

TEST(Form, HookSeesEveryKeyFirstAndMayEndTheRun) {
    pc::ScriptedPlatform p{"PgDn \"5\" F10"};
    kit::Kit k{p};
    Form f;
    kit::Window* w = f.open(k);
    std::vector<std::uint16_t> seen;
    // Returning 1 swallows a key, and 0 passes it on to the form. The typed "5" is passed on, so
    // it replaces A's text, and end_run makes run return F10's code.
    kit::set_key_hook(*w, [&](kit::Window& win, std::uint16_t key) {
        seen.push_back(key);
        if (key == pc::key::F10 || key == pc::key::PgUp) {
            kit::end_run(win, key);
            return 1;
        }
        return key == pc::key::PgDn ? 1 : 0;  // swallowed
    });
    kit::paint(*w);
    EXPECT_EQ(kit::run(*w), pc::key::F10);
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{pc::key::PgDn, 0x0635, pc::key::F10}));
    EXPECT_EQ(f.a, 5);  // PgDn did not leave the first field
}

TEST(Form, ButtonRowHookIgnoresEscAndMovesWithArrows) {
    pc::ScriptedPlatform p{"Esc Right Right Right Left Enter"};
    kit::Kit k{p};
    kit::Window* w = three_buttons(k);
    // Swallowing Esc means only Enter can end the run. Three Rights stop at button index 2, the
    // Left goes back to 1, and Enter then returns 2.
    kit::set_key_hook(*w, [](kit::Window& win, std::uint16_t key) {
        const int cur = kit::current_field(win);
        if (key == pc::key::Esc) return 1;
        if (key == pc::key::Left) {
            if (cur > 0) kit::go_to_field(win, cur - 1);
            return 1;
        }
        if (key == pc::key::Right) {
            if (cur < 2) kit::go_to_field(win, cur + 1);
            return 1;
        }
        return 0;
    });
    kit::paint(*w);
    EXPECT_EQ(kit::run(*w), 2);
}

struct PageCase {
    const char* keys;
    int code;
};

class Paging : public ::testing::TestWithParam<PageCase> {};

TEST_P(Paging, PgUpPgDnMoveByTheWindowsHeight) {
    pc::ScriptedPlatform p{GetParam().keys};
    kit::Kit k{p};
    // The 20 buttons each take a row, and run returns the chosen button's number counting from 1.
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) {
        for (int i = 1; i <= 20; ++i) kit::menu_Printf(b, "@f[%d  %-20s]\n", i, "FILE.TXT");
    });
    kit::set_height(*w, 5);
    kit::set_border(*w, kit::Border::scroll_bar);
    kit::paint(*w);
    EXPECT_EQ(kit::run(*w), GetParam().code);
    EXPECT_LE(w->top_row, GetParam().code - 1);
    EXPECT_GT(w->top_row + 5, GetParam().code - 1);
}

// PgDn moves 5 rows: 0 to 5 gives 6, and Down Down PgDn goes 2 to 7 for 8. PgUp at the top stays
// at 1, and five PgDn stop at the last button, 20. The top_row checks show the chosen row is
// visible.
INSTANTIATE_TEST_SUITE_P(Keys, Paging,
                         ::testing::Values(PageCase{"PgDn Enter", 6}, PageCase{"PgDn PgDn PgUp Enter", 6},
                                           PageCase{"PgUp Enter", 1}, PageCase{"PgDn PgDn PgDn PgDn PgDn Enter", 20},
                                           PageCase{"Down Down PgDn Enter", 8}));

TEST(TextField, LongerTextScrollsInsideTheFieldAndIsWrittenBack) {
    pc::ScriptedPlatform p{"\"a_long_report_name.txt\" Esc"};
    kit::Kit k{p};
    char name[40] = "OLD.TXT";
    kit::Window* w = make_window(k, [&](kit::TextBuffer* b) {
        kit::menu_Printf(b, "File Name : @f[############]\n", name, kit::text_field);
    });
    // The text may grow to 30 characters although only 12 cells show.
    kit::set_field_max_length(*w, 0, 30);
    kit::paint(*w);
    EXPECT_EQ(cells(p, 0, 12, 12), "OLD.TXT     ");
    kit::run(*w);
    EXPECT_STREQ(name, "a_long_report_name.txt");
    const pc::Screen& at_esc = p.screens_at_keys.back();
    std::string shown;
    for (int c = 12; c < 24; ++c) base::utf8::append(shown, at_esc.at(0, c).glyph);
    // The 22 characters scroll so the last 11, "rt_name.txt", show with the cursor in the blank
    // 12th cell, at column 12 + 11 = 23.
    EXPECT_EQ(shown, "rt_name.txt ");
    EXPECT_EQ(at_esc.cursor_col, 23);
}

TEST(TextField, PictureLengthLimitsTheTextByDefault) {
    pc::ScriptedPlatform p{"\"abcdef\" Esc"};
    kit::Kit k{p};
    std::string s = "xy";
    kit::Window* w =
        make_window(k, [&](kit::TextBuffer* b) { kit::menu_Printf(b, "@f[####]", &s, kit::string_field); });
    kit::paint(*w);
    kit::run(*w);
    EXPECT_EQ(s, "abcd");
    EXPECT_EQ(p.bells, 2);
}

TEST(TextField, HookCopiesAListRowIntoTheNameField) {
    // The file chooser's pattern: Enter on a row copies its name into the
    // field and goes there; Enter on a non-empty field ends the run.
    pc::ScriptedPlatform p{"Enter Down Down Enter Enter"};
    kit::Kit k{p};
    std::string name;
    kit::Window* w = make_window(k, [&](kit::TextBuffer* b) {
        kit::menu_Printf(b, "@f[############]\n", &name, kit::string_field);
        kit::menu_Printf(b, "@f[%d  %-20s]\n", 1, "A.TXT");
        kit::menu_Printf(b, "@f[%d  %-20s]\n", 2, "B.DAT");
    });
    kit::set_key_hook(*w, [](kit::Window& win, std::uint16_t key) {
        if (key != pc::key::Enter) return 0;
        const int cur = kit::current_field(win);
        if (cur == 0) {
            if (!kit::field_text(win, 0).empty()) kit::end_run(win, key);
        } else {
            kit::set_field_text(win, 0, cur == 1 ? "A.TXT" : "B.DAT");
            kit::go_to_field(win, 0);
        }
        return 1;
    });
    kit::paint(*w);
    EXPECT_EQ(kit::run(*w), pc::key::Enter);
    EXPECT_EQ(name, "B.DAT");
    // field_text on a button gives its label, the picture with its conversions filled in.
    EXPECT_EQ(kit::field_text(*w, 2), "2  B.DAT               ");
}

}  // namespace
