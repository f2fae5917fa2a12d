// The library reader: any file text is a library or a clear refusal.
#include <string>
#include <string_view>
#include <vector>

#include "core/library/thermistor_library.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const tempnet::LibraryRead read = tempnet::parse_library(text);
    // A refusal must carry a message saying why.
    if (!read.ok) FUZZ_CHECK(!read.message.empty());

    std::vector<std::string_view> fields;
    // split_fields runs on the same raw text, whether or not parsing succeeded; its count must
    // never be negative.
    const int n = tempnet::split_fields(text, fields);
    FUZZ_CHECK(n >= 0);
    // Each field must be empty or a view lying wholly inside the input text.
    for (std::string_view f : fields)
        FUZZ_CHECK(f.empty() || (f.data() >= text.data() && f.data() + f.size() <= text.data() + text.size()));
    return 0;
}
