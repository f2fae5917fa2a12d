/*
 * Replaces a file's content by writing a hidden temporary in the same folder, syncing it and
 * renaming it over the target, so the name leads either to the old content or to the complete new
 * one. write_file_replacing resolves a symbolic link first, refuses folders and files it may not
 * write, and sends devices and pipes to write_in_place. TemporaryFile keeps each temporary's path
 * in the static cleanup_list, and while any is registered SIGINT, SIGTERM and SIGHUP run
 * remove_temporaries. IgnoreFileSizeSignal brackets the writes so that a size limit reaches
 * write_all as EFBIG.
 */
#include "core/output/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace tempnet {
namespace {

// refused means nothing was created or opened, so opened is false; failed means writing, syncing,
// closing or renaming went wrong after that.
FileReplace refused(const std::string& path, const std::string& why) { return {false, false, "cannot write " + path + ": " + why}; }
FileReplace failed(const std::string& path, int error) {
    return {false, true, "cannot write " + path + ": " + std::strerror(error)};
}

FileReplace write_in_place(const std::string& path, std::string_view text) {
    // There is no O_CREAT because only existing devices and pipes come here, and nothing can be
    // renamed over them, so they are truncated and written directly.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return refused(path, std::strerror(errno));
    const IgnoreFileSizeSignal no_sigxfsz;
    int error = write_all(fd, text);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return failed(path, error);
    return {true, true, ""};
}

// The temporary files of saves in progress, for a signal that ends the
// program before the save does. A signal handler reaches only static
// storage: this list is the one piece of it, written outside handlers with
// the signals blocked. Saves run on one thread.
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};
// When all four slots are taken, or a path is too long for one, the save still goes ahead, just
// without removal on a signal.
constexpr int cleanup_slots = 4;
struct CleanupList {
    char paths[cleanup_slots][PATH_MAX] = {};
    volatile sig_atomic_t used[cleanup_slots] = {};
    struct sigaction previous[std::size(cleanup_signals)] = {};
    bool armed[std::size(cleanup_signals)] = {};
    int registered = 0;
};
CleanupList cleanup_list;

// Unlinks every registered temporary, restores the action saved for sig and raises it again. While
// the handler runs sig stays blocked, so the raised signal arrives when the handler returns and
// meets the restored action.
extern "C" void remove_temporaries(int sig) {
    for (int i = 0; i < cleanup_slots; ++i)
        if (cleanup_list.used[i]) ::unlink(cleanup_list.paths[i]);
    // Then what the signal would have done: the handler before ours (the
    // guide's terminal rescue) or the default action.
    for (std::size_t k = 0; k < std::size(cleanup_signals); ++k)
        if (cleanup_signals[k] == sig) ::sigaction(sig, &cleanup_list.previous[k], nullptr);
    ::raise(sig);
}

// Blocks SIGINT, SIGTERM and SIGHUP while it lives.
struct BlockCleanupSignals {
    sigset_t old{};
    BlockCleanupSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : cleanup_signals) sigaddset(&set, sig);
        ::sigprocmask(SIG_BLOCK, &set, &old);
    }
    ~BlockCleanupSignals() { ::sigprocmask(SIG_SETMASK, &old, nullptr); }
};

// While it lives, SIGINT, SIGTERM and SIGHUP remove the temporary file
// before they end the program. A signal ignored stays ignored.
class TemporaryFile {
public:
    // Makes the file from the mkstemp pattern `path`; fd() < 0 on failure (errno set).
    explicit TemporaryFile(std::string& path) {
        const BlockCleanupSignals blocked;
        // mkstemp replaces the trailing XXXXXX in place, which is why path is non-const: the
        // caller learns the name that was created.
        fd_ = ::mkstemp(path.data());
        if (fd_ < 0) return;
        for (int i = 0; i < cleanup_slots && slot_ < 0; ++i) {
            if (cleanup_list.used[i] || path.size() >= PATH_MAX) continue;
            std::memcpy(cleanup_list.paths[i], path.c_str(), path.size() + 1);
            cleanup_list.used[i] = 1;
            slot_ = i;
        }
        if (slot_ >= 0 && cleanup_list.registered++ == 0) {
            for (std::size_t k = 0; k < std::size(cleanup_signals); ++k) {
                struct sigaction now {};
                ::sigaction(cleanup_signals[k], nullptr, &now);
                cleanup_list.armed[k] = now.sa_handler != SIG_IGN;
                if (!cleanup_list.armed[k]) continue;
                struct sigaction ours {};
                ours.sa_handler = remove_temporaries;
                sigemptyset(&ours.sa_mask);
                for (int sig : cleanup_signals) sigaddset(&ours.sa_mask, sig);
                ::sigaction(cleanup_signals[k], &ours, &cleanup_list.previous[k]);
            }
        }
    }
    // Neither closes nor unlinks the file, which the caller does; it only frees the slot and, when
    // it is the last one, puts back the handlers.
    ~TemporaryFile() {
        if (slot_ < 0) return;
        const BlockCleanupSignals blocked;
        cleanup_list.used[slot_] = 0;
        if (--cleanup_list.registered == 0) {
            for (std::size_t k = 0; k < std::size(cleanup_signals); ++k)
                if (cleanup_list.armed[k]) ::sigaction(cleanup_signals[k], &cleanup_list.previous[k], nullptr);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }

private:
    int fd_ = -1;
    int slot_ = -1;
};

mode_t new_file_mode() {
    // umask can only be read by setting it, so it is set to 0 and put straight back. Example:
    // umask 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileReplace write_file_replacing(const std::string& path, std::string_view text) {
    if (path.empty()) return refused(path, "no file name given");
    std::string target = path;
    struct stat link {};
    // lstat sees the link itself; realpath resolves the whole chain, and the resolved path is what
    // gets replaced, so the link stays a link.
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) {
            char to[PATH_MAX] = {};
            const ssize_t n = ::readlink(path.c_str(), to, sizeof to - 1);
            return refused(path, "it is a link to " + std::string(to, n > 0 ? static_cast<std::size_t>(n) : 0) +
                                     ", which does not exist");
        }
        target = resolved;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return refused(path, std::strerror(EISDIR));
    // Renaming over a device or a FIFO would replace the node with a plain file.
    if (exists && !S_ISREG(st.st_mode)) return write_in_place(target, text);
    // The rename would replace a file the user may not write to.
    if (exists && ::access(target.c_str(), W_OK) != 0) return refused(path, std::strerror(errno));

    const std::size_t slash = target.rfind('/');
    // Examples: "out.html" gives folder "." and name "out.html"; "/x" gives "/" and "x"; "a/b.svg"
    // gives "a" and "b.svg". Keeping the temporary in the same folder keeps the rename on one
    // filesystem.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + "/." + name + ".XXXXXX";
    const TemporaryFile temporary(temp);
    const int fd = temporary.fd();
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM || error == EROFS)
            return refused(path, "the folder " + folder + " is not writable (" + std::strerror(error) + ")");
        return refused(path, std::strerror(error));
    }
    ::fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode());
    int error;
    {
        const IgnoreFileSizeSignal no_sigxfsz;
        error = write_all(fd, text);
    }
    // Each step runs only when the ones before it succeeded, except close, which always runs.
    // fsync puts the content on disk before the rename exposes it.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return failed(path, error);
    }
    return {true, true, ""};
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string library_overwrite_refusal(const std::string& path, const std::string& library) {
    if (!same_file(path, library)) return "";
    return "cannot write " + path + ": it is the thermistor library in use" +
           (path == library ? "" : " (" + library + ")") + "; a report would replace it";
}

IgnoreFileSizeSignal::IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &old);
}

IgnoreFileSizeSignal::~IgnoreFileSizeSignal() { ::sigaction(SIGXFSZ, &old, nullptr); }

// write may take fewer bytes than offered, so it loops. EINTR retries, and a zero-byte write
// returns EIO so that the loop cannot spin.
int write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace tempnet
