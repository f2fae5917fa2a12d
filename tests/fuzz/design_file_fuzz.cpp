// The design file reader: any text is a design or a refusal that says why,
// and a design read writes a text that reads back as the same design.
#include <string>

#include "core/design/design_file.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const tempnet::DesignFileRead read = tempnet::parse_design_file(text);
    if (!read.ok) {
        FUZZ_CHECK(!read.message.empty());
        return 0;
    }
    const std::string written = tempnet::design_file_text(read.file);
    const tempnet::DesignFileRead again = tempnet::parse_design_file(written);
    // Names that are no valid UTF-8 are written with U+FFFD in their place:
    // the text of the text read back is then the fixed point.
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(tempnet::design_file_text(again.file) == written);
    return 0;
}
