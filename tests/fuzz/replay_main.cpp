// Replay driver for a fuzz target where libFuzzer is not used: runs every
// file of the seed corpus, then a fixed number of seeded random mutations of
// them, so that a run is the same every time.
//   replay CORPUS_DIR [--mutations N] [--seed S] [--max-len BYTES]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pieces the parsers give meaning to, spliced in now and then.
const char* const kTokens[] = {"\x1b[", "\x1bO", "~", ";", "@f[", "@p[", "@a[", "@[", "]", ",", "#", "%",
                               "%*.*Lf", "%s", "%99999999999d", "\n", "\r", "\r\n", "|", "e", "E+", "e-",
                               "99999999999999999999", ".", "-", "inf", "nan", "0x", "\xc3", "\xe2\x96\x91",
                               "\xf0\x9f", "\xff", " ", "\t", "25 10000\n"};

Bytes mutate(const std::vector<Bytes>& corpus, std::mt19937& rng, std::size_t max_len) {
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % std::max<std::size_t>(n, 1)); };
    Bytes b = corpus[pick(corpus.size())];
    const int steps = 1 + static_cast<int>(pick(4));
    for (int s = 0; s < steps; ++s) {
        switch (pick(7)) {
        case 0:  // flip a bit
            if (!b.empty()) b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
            break;
        case 1:  // a random byte
            if (!b.empty()) b[pick(b.size())] = static_cast<std::uint8_t>(rng());
            break;
        case 2:  // insert a byte
            b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)), static_cast<std::uint8_t>(rng()));
            break;
        case 3:  // erase a run
            if (!b.empty()) {
                const std::size_t at = pick(b.size());
                b.erase(b.begin() + static_cast<long>(at),
                        b.begin() + static_cast<long>(std::min(b.size(), at + 1 + pick(8))));
            }
            break;
        case 4: {  // a token
            const std::string t = kTokens[pick(std::size(kTokens))];
            b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)), t.begin(), t.end());
            break;
        }
        case 5:  // repeat a run
            if (!b.empty()) {
                const std::size_t at = pick(b.size());
                const std::size_t len = std::min(b.size() - at, 1 + pick(16));
                const Bytes run(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + len));
                for (std::size_t k = 0, n = 1 + pick(40); k < n; ++k) b.insert(b.end(), run.begin(), run.end());
            }
            break;
        default: {  // splice with another entry
            const Bytes& other = corpus[pick(corpus.size())];
            const std::size_t at = pick(other.size() + 1);
            b.resize(pick(b.size() + 1));
            b.insert(b.end(), other.begin() + static_cast<long>(at), other.end());
            break;
        }
        }
    }
    if (b.size() > max_len) b.resize(max_len);
    return b;
}

void run(const Bytes& b) {
    // Exactly the input's size on the heap, so that reading past it is caught.
    std::vector<std::uint8_t> copy(b);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    long mutations = 2000;
    unsigned seed = 12345;
    std::size_t max_len = 4096;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mutations" && i + 1 < argc) mutations = std::atol(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (a == "--max-len" && i + 1 < argc) max_len = static_cast<std::size_t>(std::atol(argv[++i]));
        else dir = a;
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [--mutations N] [--seed S] [--max-len BYTES]\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());  // the same order on every machine
    std::vector<Bytes> corpus;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "%s: no seed files in %s\n", argv[0], dir.c_str());
        return 2;
    }
    run({});
    for (const Bytes& b : corpus) run(b);
    std::mt19937 rng(seed);
    for (long m = 0; m < mutations; ++m) run(mutate(corpus, rng, max_len));
    std::printf("%zu seeds and %ld mutations ran\n", corpus.size(), mutations);
    return 0;
}
