// The fit's reader through its public entry point: any data file gives
// coefficients or a reason, never a crash.
#include <unistd.h>

#include <string>

#include "core/fit/thermistor_fit.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// One temporary file for the whole run, rewritten for each input.
struct DataFile {
    std::string path;
    int fd = -1;
    DataFile() {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/fit_reader_fuzz.XXXXXX";
        fd = mkstemp(path.data());
        FUZZ_CHECK(fd >= 0);
    }
    ~DataFile() {
        close(fd);
        unlink(path.c_str());
    }
    void write_all(const std::uint8_t* data, std::size_t size) {
        FUZZ_CHECK(ftruncate(fd, 0) == 0);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            FUZZ_CHECK(n > 0);
            done += static_cast<std::size_t>(n);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DataFile file;
    file.write_all(data, size);
    const tempnet::FitResult fit = tempnet::fit_thermistor(file.path);
    if (!fit.ok) FUZZ_CHECK(!fit.reason.empty() || fit.exit_status != 0);
    FUZZ_CHECK(fit.data_lines >= 0);
    return 0;
}
