// The key decoder: any bytes, in any pieces, give keys and keep little
// pending; after the Esc delay nothing stays pending.
#include <algorithm>
#include <string_view>

#include "pc/keys.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses how the rest arrives: in reads of 1-16 bytes.
    const std::size_t piece = (data[0] & 0x0F) + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    pc::KeyDecoder d;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        d.feed(bytes.substr(at, piece));
        FUZZ_CHECK(d.pending.size() <= 40);
        if (data[0] & 0x10) d.flush_pending();  // a pause between reads
    }
    d.flush_pending();
    FUZZ_CHECK(d.pending.empty());
    return 0;
}
