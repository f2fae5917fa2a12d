// The kit's markup formatter: any format and any argument text. The input
// is the format, then a NUL, then the text every %s receives.
//
// Arguments are passed as 64 pointers to that text. The format is cut so
// that it cannot ask for more: each % takes at most four argument slots
// (%*.*Lf: two ints and a long double) and each @f two.
#include <algorithm>
#include <cstring>
#include <string>

#include "kit/kit.h"
#include "pc/scripted_platform.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr int kSlots = 50;  // of the 64 passed, with room to spare

std::string bounded_format(std::string format) {
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        used += format[i] == '%' ? 4 : format[i] == '@' ? 2 : 0;
        if (used > kSlots) {
            format.resize(i);
            break;
        }
    }
    return format;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string format = bounded_format(input.substr(0, nul));
    const std::string text = nul == std::string::npos ? std::string() : input.substr(nul + 1);
    const char* a = text.c_str();  // ends at its first NUL, as %s reads it

    pc::ScriptedPlatform p;
    kit::Kit k{p};
    kit::TextBuffer* b = kit::create_buffer(k);
#define A8 a, a, a, a, a, a, a, a
    kit::menu_Printf(b, format.c_str(), A8, A8, A8, A8, A8, A8, A8, A8);
#undef A8
    FUZZ_CHECK(b->extent_rows >= 0 && b->extent_rows <= 2001);
    FUZZ_CHECK(b->extent_cols >= 0 && b->extent_cols <= 2001);
    for (int r = 0; r < std::min(b->extent_rows, 30); ++r) (void)kit::buffer_row_text(*b, r);
    for (const auto& f : b->fields) FUZZ_CHECK(f.width >= 0);
    return 0;
}
