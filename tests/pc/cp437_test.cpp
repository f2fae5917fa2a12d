/*
 * Checks the code-page table in both directions. cp437_to_unicode must give each sampled code its
 * glyph, and give codes 1 to 255 distinct glyphs at or above the space. unicode_to_cp437 must turn
 * each glyph of codes 128 to 255 back into its code, and return nothing for a plain letter or a
 * character outside the page.
 */
#include <gtest/gtest.h>

#include <set>

#include "pc/cp437.h"
#include "pc/platform.h"

namespace {

// Codes 0 and 32 both give a space, which is why the uniqueness check below starts at 1.
TEST(Cp437, GlyphsTheProgramsName) {
    const struct {
        int code;
        char32_t glyph;
    } cases[] = {
        {0, U' '},         {1, U'\u263A'},   {7, U'\u2022'},   {24, U'\u2191'},  {25, U'\u2193'},
        {26, U'\u2192'},   {27, U'\u2190'},  {30, U'\u25B2'},  {31, U'\u25BC'},  {32, U' '},
        {65, U'A'},        {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {176, U'\u2591'},
        {177, U'\u2592'},  {178, U'\u2593'}, {179, U'\u2502'}, {191, U'\u2510'}, {192, U'\u2514'},
        {196, U'\u2500'},  {205, U'\u2550'}, {186, U'\u2551'}, {201, U'\u2554'}, {187, U'\u2557'},
        {200, U'\u255A'},  {188, U'\u255D'}, {217, U'\u2518'}, {218, U'\u250C'}, {219, U'\u2588'},
        {224, U'\u03B1'},  {225, U'\u00DF'}, {230, U'\u00B5'}, {234, U'\u03A9'}, {248, U'\u00B0'},
        {249, U'\u2219'},  {250, U'\u00B7'}, {254, U'\u25A0'}, {255, U'\u00A0'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pc::cp437_to_unicode(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
}

TEST(Cp437, EveryCodeHasItsOwnPrintableGlyph) {
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        const char32_t g = pc::cp437_to_unicode(static_cast<std::uint8_t>(code));
        EXPECT_GE(g, U' ') << "code " << code;
        EXPECT_TRUE(seen.insert(g).second) << "code " << code << " repeats a glyph";
    }
}

TEST(Cp437, UnicodeBackToTheUpperHalf) {
    for (int code = 128; code < 256; ++code) {
        const auto back = pc::unicode_to_cp437(pc::cp437_to_unicode(static_cast<std::uint8_t>(code)));
        ASSERT_TRUE(back.has_value()) << code;
        EXPECT_EQ(*back, code);
    }
    EXPECT_FALSE(pc::unicode_to_cp437(U'A'));
    EXPECT_FALSE(pc::unicode_to_cp437(U'\u20AC'));  // euro: not in the code page
}

}  // namespace
