// The number scanner: any text, a stop position inside it or none.
#include <cmath>
#include <string>

#include "core/text/number_format.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size: reading past it is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* first = text.data();
    const char* last = first + text.size();
    double value = 1234.5;
    const char* end = tempnet::scan_double(first, last, value);
    if (end == nullptr) {
        FUZZ_CHECK(value == 1234.5);  // unchanged when there is no number
    } else {
        FUZZ_CHECK(end > first && end <= last);
        // Whatever was taken, formatting it back must not fail.
        FUZZ_CHECK(!tempnet::format_lg(value).empty());
    }
    return 0;
}
