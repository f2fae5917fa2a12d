/*
 * pc::KeyDecoder turns terminal input bytes into 16-bit key codes. feed returns every key
 * completed so far and keeps an unfinished sequence in pending. flush_pending, called once the
 * input delay passes, settles what is left. key_for_char gives the code for a single character.
 * parse_key_script turns key names and quoted text into a list of codes and throws
 * std::invalid_argument on anything it cannot read.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "pc/platform.h"

namespace {

using Keys = std::vector<std::uint16_t>;

// What a key press sends, complete in one read.
TEST(KeyDecoder, SequencesOfXtermTmuxAndTheConsole) {
    // A modifier parameter after ';' is ignored, so "\x1b[1;5A" gives plain Up.
    const struct {
        const char* bytes;
        std::uint16_t key;
    } cases[] = {
        {"\x1b[A", pc::key::Up},      {"\x1b[B", pc::key::Down},   {"\x1b[C", pc::key::Right},
        {"\x1b[D", pc::key::Left},    {"\x1bOA", pc::key::Up},     {"\x1bOD", pc::key::Left},
        {"\x1bOP", pc::key::F1},      {"\x1bOQ", pc::key::F2},     {"\x1bOS", pc::key::F4},
        {"\x1b[12~", pc::key::F2},    {"\x1b[15~", pc::key::F5},   {"\x1b[17~", pc::key::F6},
        {"\x1b[18~", pc::key::F7},    {"\x1b[19~", pc::key::F8},   {"\x1b[20~", pc::key::F9},
        {"\x1b[21~", pc::key::F10},   {"\x1b[5~", pc::key::PgUp},  {"\x1b[6~", pc::key::PgDn},
        {"\x1b[2~", pc::key::Insert}, {"\x1b[3~", pc::key::Delete}, {"\x1b[1~", pc::key::Home},
        {"\x1b[4~", pc::key::End},    {"\x1b[7~", pc::key::Home},  {"\x1b[8~", pc::key::End},
        {"\x1b[H", pc::key::Home},    {"\x1b[F", pc::key::End},    {"\x1bOH", pc::key::Home},
        {"\x1bOF", pc::key::End},     {"\x1b[[A", pc::key::F1},    {"\x1b[[B", pc::key::F2},
        {"\x1b[[E", pc::key::F5},     {"\x1b[1;5A", pc::key::Up},  {"\x1b[1;2Q", pc::key::F2},
        {"\x1b[21;2~", pc::key::F10}, {"\x1bOM", pc::key::Enter},  {"\r", pc::key::Enter},
        {"\n", pc::key::Enter},       {"\x7f", pc::key::Backspace}, {"\b", pc::key::Backspace},
        {"\t", pc::key::Tab},         {"\x03", 0x2E03},            {"a", 0x1E61},
        {"A", 0x1E41},                {"q", 0x1071},               {"Y", 0x1559},
        {"4", 0x0534},                {" ", 0x3920},               {"\xc3\xa9", 0x0082},  // é
        {"\xc2\xb0", 0x00F8},         {"\xe2\x82\xac", 0x003F},    // ° and €
    };
    // Each case gets a fresh decoder. pending must be empty once the sequence is complete, so
    // nothing leaks into the next key.
    for (const auto& c : cases) {
        pc::KeyDecoder d;
        EXPECT_EQ(d.feed(c.bytes), Keys{c.key}) << "bytes " << testing::PrintToString(std::string(c.bytes));
        EXPECT_TRUE(d.pending.empty());
    }
}

// A lone Esc may begin a sequence, so feed holds it until flush_pending releases it. A second
// flush finds nothing.
TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    pc::KeyDecoder d;
    EXPECT_TRUE(d.feed("\x1b").empty());
    EXPECT_EQ(d.flush_pending(), Keys{pc::key::Esc});
    EXPECT_TRUE(d.flush_pending().empty());
}

// However the bytes of a sequence are split across reads, one key results when the last part
// arrives. A UTF-8 character split after two bytes likewise waits for its third.
TEST(KeyDecoder, SequencesSplitAcrossReads) {
    const std::vector<std::vector<std::string>> splits = {
        {"\x1b", "[", "1", "9", "~"},
        {"\x1b[", "19~"},
        {"\x1b[1", "9~"},
    };
    for (const auto& parts : splits) {
        pc::KeyDecoder d;
        Keys got;
        for (const auto& p : parts)
            for (auto k : d.feed(p)) got.push_back(k);
        EXPECT_EQ(got, Keys{pc::key::F8});
    }
    pc::KeyDecoder d;
    EXPECT_TRUE(d.feed("\xe2\x96").empty());  // first two bytes of a shade block
    EXPECT_EQ(d.feed("\x91"), Keys{0x00B0});
}

// An Esc followed by another Esc cannot start a sequence, so each earlier Esc is emitted as a key
// of its own.
TEST(KeyDecoder, SeveralKeysInOneRead) {
    pc::KeyDecoder d;
    EXPECT_EQ(d.feed("b\x1b[6~\x1bOQ\r"), (Keys{0x3062, pc::key::PgDn, pc::key::F2, pc::key::Enter}));
    // Esc pressed twice, then an arrow.
    EXPECT_EQ(d.feed("\x1b\x1b\x1b[A"), (Keys{pc::key::Esc, pc::key::Esc, pc::key::Up}));
}

TEST(KeyDecoder, EscBeforeAnOrdinaryKeyIsEscThenTheKey) {
    pc::KeyDecoder d;
    EXPECT_EQ(d.feed("\x1bq"), (Keys{pc::key::Esc, 0x1071}));
}

// After the delay, an unfinished "\x1b[" becomes Esc and '[' as separate keys, but a lone UTF-8
// lead byte is discarded.
TEST(KeyDecoder, UnfinishedSequenceAfterTheDelay) {
    pc::KeyDecoder d;
    EXPECT_TRUE(d.feed("\x1b[").empty());
    EXPECT_EQ(d.flush_pending(), (Keys{pc::key::Esc, 0x1A5B}));
    EXPECT_TRUE(d.feed("\xc3").empty());
    EXPECT_TRUE(d.flush_pending().empty());  // half a character is no key
    EXPECT_TRUE(d.pending.empty());
}

// An unknown sequence is consumed whole, digits and final byte included, and decoding resumes
// after it. Stray bytes, and a lead byte with no continuation byte, are dropped, and the following
// character is still decoded.
TEST(KeyDecoder, UnknownAndMalformedInputIsDropped) {
    pc::KeyDecoder d;
    EXPECT_EQ(d.feed("\x1b[99~x"), Keys{0x2D78});      // unknown key, then x
    EXPECT_EQ(d.feed("\x1b[200~y"), Keys{0x1579});
    EXPECT_EQ(d.feed("\xff\x80z"), Keys{0x2C7A});      // stray bytes
    EXPECT_EQ(d.feed("\xc3(z"), (Keys{0x0A28, 0x2C7A}));  // broken UTF-8
    EXPECT_TRUE(d.pending.empty());
}

// Pasted digit runs: the parameter saturates, names no key, and the
// sequence is consumed whole (2^32 + 21 must not wrap round to F10).
TEST(KeyDecoder, HugeParametersNameNoKey) {
    // Leading zeros still give 21 and so F10. Oversized parameters on an arrow still give the
    // arrow.
    const struct {
        const char* bytes;
        Keys keys;
    } cases[] = {
        {"\x1b[99999999999~", {}},
        {"\x1b[4294967317~", {}},
        {"\x1b[2147483648~z", {0x2C7A}},
        {"\x1b[000000000000000021~", {pc::key::F10}},
        {"\x1b[99999999999;99999999999A", {pc::key::Up}},
        {"\x1b[9999999999999999999999999999~", {}},
    };
    for (const auto& c : cases) {
        pc::KeyDecoder d;
        EXPECT_EQ(d.feed(c.bytes), c.keys) << testing::PrintToString(std::string(c.bytes));
        EXPECT_TRUE(d.pending.empty());
    }
}

// Of the 102 bytes fed, fewer than 40 are kept in pending.
TEST(KeyDecoder, EndlessSequenceDoesNotGrowForEver) {
    pc::KeyDecoder d;
    d.feed("\x1b[" + std::string(100, '1'));
    EXPECT_LT(d.pending.size(), 40u);
}

// For ASCII characters the low byte is the character itself, under the scan code given in each
// case. The code-page characters get a zero high byte, and the character outside the page gives
// 0x003F.
TEST(KeyForChar, UsScanCodes) {
    const struct {
        char32_t c;
        std::uint16_t key;
    } cases[] = {
        {U'a', 0x1E61}, {U'A', 0x1E41}, {U'z', 0x2C7A}, {U'm', 0x326D}, {U'p', 0x1970}, {U'l', 0x266C},
        {U'1', 0x0231}, {U'0', 0x0B30}, {U'!', 0x0221}, {U')', 0x0B29}, {U' ', 0x3920}, {U'.', 0x342E},
        {U'/', 0x352F}, {U'?', 0x353F}, {U'-', 0x0C2D}, {U'\\', 0x2B5C}, {U'`', 0x2960}, {U'~', 0x297E},
        {U'"', 0x2822}, {U'\r', 0x1C0D}, {U'\x1b', 0x011B}, {U'\t', 0x0F09}, {U'\x03', 0x2E03},
        {U'\u00fc', 0x0081}, {U'\u03a9', 0x00EA}, {U'\u4e2d', 0x003F},
    };
    for (const auto& c : cases) EXPECT_EQ(pc::key_for_char(c.c), c.key) << "char " << static_cast<unsigned>(c.c);
}

// Quoted text yields one key per character, space included. Names are separated by whitespace, and
// an empty script gives an empty list.
TEST(KeyScript, NamesAndQuotedText) {
    EXPECT_EQ(pc::parse_key_script("\"4600\" Enter F10"),
              (Keys{0x0534, 0x0736, 0x0B30, 0x0B30, pc::key::Enter, pc::key::F10}));
    EXPECT_EQ(pc::parse_key_script("  Esc y  PgUp PgDn Left Right Up Down Del Ins Home End Backspace Tab F7 F8 "),
              (Keys{pc::key::Esc, 0x1579, pc::key::PgUp, pc::key::PgDn, pc::key::Left, pc::key::Right, pc::key::Up,
                    pc::key::Down, pc::key::Delete, pc::key::Insert, pc::key::Home, pc::key::End,
                    pc::key::Backspace, pc::key::Tab, pc::key::F7, pc::key::F8}));
    EXPECT_EQ(pc::parse_key_script("\"a b\" \"\xc2\xb0\""), (Keys{0x1E61, 0x3920, 0x3062, 0x00F8}));
    EXPECT_TRUE(pc::parse_key_script("").empty());
}

// Unknown names, a bare two-letter word and an unclosed quote all throw. key_from_name answers an
// unknown name with an empty optional.
TEST(KeyScript, UnknownNamesAreRefused) {
    for (const char* bad : {"F11x", "Escape", "ab", "\"open"}) {
        EXPECT_THROW(pc::parse_key_script(bad), std::invalid_argument) << bad;
    }
    EXPECT_FALSE(pc::key_from_name("PageUp"));
    EXPECT_EQ(pc::key_from_name("F10"), pc::key::F10);
}

}  // namespace
