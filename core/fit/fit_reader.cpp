#include "core/fit/fit_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "core/text/number_format.h"
#include "core/text/text_input.h"

namespace tempnet {

namespace {

inline bool is_eol(char c) { return c == '\n' || c == '\r'; }
// Blanks within a line: the line's own end stops the scan.
inline bool is_line_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The ohm sign as U+03A9 and as U+2126.
constexpr std::string_view omega = "\xCE\xA9", ohm_sign = "\xE2\x84\xA6";

bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

bool is_ohm_unit(std::string_view u) {
    if (u.empty() || u == omega || u == ohm_sign) return true;
    std::string lower(u);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "ohm" || lower == "ohms";
}

// A word after spaces is the resistance's unit when it starts like one;
// other words (a remark) are left alone, as before.
bool looks_like_unit(std::string_view w) {
    if (w.empty()) return false;
    if (starts_with(w, omega) || starts_with(w, ohm_sign)) return true;
    const char c = w[0];
    if (c == 'R') return w.size() == 1;  // "R25" after a value is a remark
    if (c == 'k' || c == 'K' || c == 'M' || c == 'G' || c == 'm') return true;
    return (c == 'o' || c == 'O') && w.size() >= 3 && (w[1] == 'h' || w[1] == 'H') && (w[2] == 'm' || w[2] == 'M');
}

// r, written as `number` followed by `word` (glued to it or not), with the
// word's prefix and unit applied; false when the word is no unit.
bool apply_unit(std::string_view number, std::string_view word, bool glued, double& r) {
    double scale = 1;
    std::size_t i = 0;
    switch (word[0]) {
    case 'k': case 'K': scale = 1e3; i = 1; break;
    case 'M': scale = 1e6; i = 1; break;
    case 'G': scale = 1e9; i = 1; break;
    case 'R': i = 1; break;  // 4R7 is 4.7 ohms, 10R 10 ohms
    default: break;
    }
    double value = r;
    if (i == 1 && i < word.size() && is_digit(word[i])) {
        if (!glued) return false;
        // 4k7: the prefix stands for the decimal point of a whole number.
        for (char c : number)
            if (!is_digit(c)) return false;
        std::size_t digits = i;
        while (digits < word.size() && is_digit(word[digits])) ++digits;
        const std::string text = std::string(number) + "." + std::string(word.substr(i, digits - i));
        if (!scan_double(text.data(), text.data() + text.size(), value)) return false;
        i = digits;
    }
    if (!is_ohm_unit(word.substr(i))) return false;
    r = value * scale;
    return true;
}

// Reads the line that starts at q; q is left where the reading stopped,
// on the line or at its end.
TableLine read_line_at(const char*& q, const char* end, double& t, double& r) {
    while (q != end && is_line_blank(*q)) ++q;
    if (q == end || is_eol(*q)) return TableLine::skip;
    const char* after = scan_double(q, end, t);
    if (!after) return TableLine::skip;
    q = after;
    while (q != end && is_line_blank(*q)) ++q;
    const bool comma_separated = q != end && *q == ',';
    if (q != end && (*q == ',' || *q == ';')) {
        ++q;
        while (q != end && is_line_blank(*q)) ++q;
    }
    if (q == end || is_eol(*q)) return TableLine::skip;
    const char* number = q;
    after = scan_double(q, end, r);
    if (!after) return TableLine::skip;
    q = after;
    // 10,5k where commas do not part the columns: a decimal comma, not 10 ohms.
    if (!comma_separated && q != end && *q == ',' && q + 1 != end && is_digit(q[1])) return TableLine::bad_unit;
    // The unit: a word glued to the number, or one after spaces that starts like a unit.
    const char* w = q;
    const bool glued = w != end && (is_letter(*w) || static_cast<unsigned char>(*w) >= 0x80);
    if (!glued)
        while (w != end && *w == ' ') ++w;
    const char* w_end = w;
    while (w_end != end && !is_line_blank(*w_end) && !is_eol(*w_end) && *w_end != ',' && *w_end != ';') ++w_end;
    const std::string_view word(w, static_cast<std::size_t>(w_end - w));
    if (!glued && (w == q || !looks_like_unit(word))) return TableLine::point;
    q = w_end;
    if (!apply_unit(std::string_view(number, static_cast<std::size_t>(after - number)), word, glued, r))
        return TableLine::bad_unit;
    return TableLine::point;
}

}  // namespace

TableLine read_table_line(std::string_view line, double& t, double& r) {
    const std::size_t eol = line.find_first_of("\r\n");
    if (eol != std::string_view::npos) line = line.substr(0, eol);
    const char* q = line.data();
    return read_line_at(q, line.data() + line.size(), t, r);
}

bool read_resistance(std::string_view text, double& r) {
    const char* q = text.data();
    const char* end = q + text.size();
    while (q != end && is_line_blank(*q)) ++q;
    while (end != q && is_line_blank(end[-1])) --end;
    const char* number = q;
    const char* after = scan_double(q, end, r);
    if (!after) return false;
    const char* w = after;
    while (w != end && *w == ' ') ++w;
    const std::string_view word(w, static_cast<std::size_t>(end - w));
    if (word.empty()) return after == end;
    for (char c : word)
        if (is_line_blank(c)) return false;
    return apply_unit(std::string_view(number, static_cast<std::size_t>(after - number)), word, w == after, r);
}

bool scan_data_line(std::string_view line, double& t, double& r) {
    return read_table_line(line, t, r) == TableLine::point;
}

bool is_data_point(double t, double r) { return r > 0 && t > -273 && std::isfinite(t) && std::isfinite(r); }

namespace {

// First line end in [p, end), or nullptr.
const char* find_eol(const char* p, const char* end) {
    for (; p != end; ++p)
        if (is_eol(*p)) return p;
    return nullptr;
}

// Last line end in [p, end), or nullptr.
const char* rfind_eol(const char* p, const char* end) {
    while (end != p)
        if (is_eol(*--end)) return end;
    return nullptr;
}

// Room for `more` points after the ones held.
bool reserve_more(PointBlock& b, std::size_t more) {
    if (b.count + more <= b.capacity) return true;
    const std::size_t capacity = std::max(b.count + more, 2 * b.capacity);
    std::unique_ptr<double[]> pairs(new (std::nothrow) double[2 * capacity]);
    if (!pairs) return false;
    if (b.count) std::memcpy(pairs.get(), b.pairs.get(), b.bytes());
    b.pairs = std::move(pairs);
    b.capacity = capacity;
    return true;
}

// The data points of the lines in [p, end); the last one may lack its line
// end. The number scan stops at the line's end by itself, so the lines are
// not cut out first.
DataRead parse_lines(const char* p, const char* end, PointBlock& out) {
    // A data line takes at least 4 bytes with its end ("1 1\n"), the last one 3.
    if (!reserve_more(out, static_cast<std::size_t>(end - p) / 4 + 1)) return DataRead::out_of_memory;
    double* pair = out.pairs.get() + 2 * out.count;
    while (p < end) {
        const char* q = p;
        double t = 0, r = 0;
        const TableLine kind = read_line_at(q, end, t, r);
        if (kind == TableLine::bad_unit) return DataRead::bad_unit;
        const bool data = kind == TableLine::point;
        const char* eol = q != end && is_eol(*q) ? q : find_eol(q, end);
        if (static_cast<std::size_t>((eol ? eol : end) - p) > max_line_bytes) return DataRead::line_too_long;
        if (data && is_data_point(t, r)) {
            pair[0] = t;
            pair[1] = std::log(r);
            pair += 2;
        }
        if (!eol) break;
        p = eol + 1;
    }
    out.count = static_cast<std::size_t>(pair - out.pairs.get()) / 2;
    return DataRead::ok;
}

// A piece of the file: the lines that start after the first line end at or
// after `begin` (from `begin` itself for the first piece) up to and
// including the line whose end lies at or after `stop_at`. Every line falls
// in one piece.
struct Piece {
    long long begin = 0;
    bool skip_first = false;
    bool has_stop = false;
    long long stop_at = 0;
};

long long read_at(int fd, bool seekable, char* buf, std::size_t n, long long offset) {
    if (!seekable) return read_retrying(fd, buf, n);
    for (;;) {
        const ssize_t got = ::pread(fd, buf, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

// Hands each buffer's points on as a block of their own (reading a whole
// file in one piece); false from it stops the read.
using Emit = std::function<bool(PointBlock&)>;

DataRead read_piece(int fd, bool seekable, std::vector<char>& buf, const Piece& piece, PointBlock& out,
                    const Emit* emit) {
    long long pos = piece.begin;  // file offset of buf[0]
    std::size_t held = 0;         // bytes of an unfinished line at buf[0]
    bool skipping = piece.skip_first;
    out.end_offset = pos;
    for (;;) {
        if (held == buf.size()) buf.resize(buf.size() * 2);  // a line longer than the buffer
        const long long got =
            read_at(fd, seekable, buf.data() + held, buf.size() - held, pos + static_cast<long long>(held));
        if (got < 0) return DataRead::read_error;
        const bool at_eof = got == 0;
        const char* const first = buf.data();
        const std::size_t filled = held + static_cast<std::size_t>(got);
        std::size_t from = 0;
        // Whole lines end at the last line end; at the end of the file the rest is a line too.
        std::size_t end = filled;
        if (!at_eof) {
            const char* last_eol = rfind_eol(first, first + filled);
            end = last_eol ? static_cast<std::size_t>(last_eol - first) + 1 : 0;
        }
        if (skipping) {
            const char* eol = find_eol(first, first + end);
            if (!eol) {
                pos += static_cast<long long>(filled);  // all of it belongs to the piece before
                out.end_offset = pos;
                held = 0;
                if (at_eof) return DataRead::ok;
                continue;
            }
            skipping = false;
            from = static_cast<std::size_t>(eol - first) + 1;
            out.end_offset = pos + static_cast<long long>(from);
            if (piece.has_stop && pos + static_cast<long long>(from) - 1 >= piece.stop_at) return DataRead::ok;
        }
        bool last = at_eof;
        if (piece.has_stop) {
            const long long stop = std::max(piece.stop_at - pos, static_cast<long long>(from));
            if (stop < static_cast<long long>(end)) {
                if (const char* eol = find_eol(first + stop, first + end)) {
                    end = static_cast<std::size_t>(eol - first) + 1;
                    last = true;
                }
            }
        }
        if (const DataRead s = parse_lines(first + from, first + end, out); s != DataRead::ok) return s;
        out.end_offset = pos + static_cast<long long>(end);
        if (emit && (out.count > 0 || last)) {
            if (!(*emit)(out)) return DataRead::ok;
            out.count = 0;  // the next buffer's points in the same memory
        }
        if (last) return DataRead::ok;
        held = filled - end;
        if (held > max_line_bytes) return DataRead::line_too_long;
        std::memmove(buf.data(), first + end, held);
        pos += static_cast<long long>(end);
    }
}

// Pieces read by several threads, handed on in file order by the calling
// thread, which also reads pieces while the next one is not ready. At most
// `window` pieces are read ahead of the one handed on.
struct ParallelRead {
    int fd = -1;
    long long from = 0;
    long long span = 0;
    std::size_t piece_count = 0;
    std::size_t read_bytes = 0;
    std::size_t window = 0;

    struct Slot {
        PointBlock block;
        DataRead status = DataRead::ok;
        bool ready = false;
    };
    std::mutex m;
    std::condition_variable changed;
    std::vector<Slot> slots;      // piece i in slots[i % window]
    std::vector<PointBlock> spare;  // blocks handed on, their memory free again
    std::size_t next_claim = 0;   // next piece to read
    std::size_t next_take = 0;    // next piece to hand on
    bool stop = false;

    Piece piece(std::size_t i) const {
        Piece p;
        const long long at = from + static_cast<long long>(i) * span;
        p.begin = i == 0 ? at : at - 1;
        p.skip_first = i > 0;
        p.has_stop = i + 1 < piece_count;
        p.stop_at = at + span - 1;
        return p;
    }

    bool can_claim() const { return !stop && next_claim < piece_count && next_claim < next_take + window; }

    // Reads piece i (the lock not held) and stores it.
    void read_one(std::unique_lock<std::mutex>& lock, std::size_t i, std::vector<char>& buf) {
        PointBlock block;
        if (!spare.empty()) {
            block = std::move(spare.back());
            spare.pop_back();
            block.count = 0;
        }
        lock.unlock();
        DataRead status;
        try {
            status = read_piece(fd, true, buf, piece(i), block, nullptr);
        } catch (const std::bad_alloc&) {
            status = DataRead::out_of_memory;
        }
        lock.lock();
        Slot& s = slots[i % window];
        s.block = std::move(block);
        s.status = status;
        s.ready = true;
        changed.notify_all();
    }

    void work() {
        std::vector<char> buf(read_bytes);
        std::unique_lock lock(m);
        for (;;) {
            changed.wait(lock, [this] { return stop || next_claim >= piece_count || can_claim(); });
            if (!can_claim()) return;
            read_one(lock, next_claim++, buf);
        }
    }

    DataRead hand_on(const std::function<bool(PointBlock&)>& take) {
        std::vector<char> buf(read_bytes);
        std::unique_lock lock(m);
        while (next_take < piece_count) {
            Slot& s = slots[next_take % window];
            if (s.ready) {
                PointBlock block = std::move(s.block);
                const DataRead status = s.status;
                s.ready = false;
                ++next_take;
                changed.notify_all();
                if (status != DataRead::ok) return status;
                lock.unlock();
                const bool more = take(block);
                lock.lock();
                spare.push_back(std::move(block));  // its memory for a piece to come
                if (!more) return DataRead::ok;
            } else if (can_claim()) {
                read_one(lock, next_claim++, buf);
            } else {
                changed.wait(lock);
            }
        }
        return DataRead::ok;
    }

    void finish() {
        std::lock_guard lock(m);
        stop = true;
        changed.notify_all();
    }
};

// Files below this are read by one thread: starting more costs more.
constexpr long long parallel_min_bytes = 1 << 20;

}  // namespace

DataRead parse_data_points(std::string_view text, PointBlock& out) {
    try {
        const DataRead s = parse_lines(text.data(), text.data() + text.size(), out);
        out.end_offset = static_cast<long long>(text.size());
        return s;
    } catch (const std::bad_alloc&) {
        return DataRead::out_of_memory;
    }
}

DataRead read_data_points(int fd, bool seekable, long long from, const FitReadOptions& options,
                          const std::function<bool(PointBlock&)>& take) {
    struct stat st {};
    const long long size = seekable && ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    const long long span = static_cast<long long>(std::max<std::size_t>(options.chunk_bytes, 64));
    const std::size_t read_bytes = static_cast<std::size_t>(span) + 4096;  // a piece and the end of its last line
    const long long rest = std::max(size - from, 0LL);
    const std::size_t pieces = seekable ? static_cast<std::size_t>(std::max((rest + span - 1) / span, 1LL)) : 1;
    int threads = options.threads;
    if (threads <= 0) threads = rest >= parallel_min_bytes ? static_cast<int>(std::thread::hardware_concurrency()) : 1;
    threads = std::clamp(threads, 1, static_cast<int>(std::min<std::size_t>(pieces, 16)));

    if (threads == 1) {
        // One piece read from start to end, its points handed on buffer by buffer.
        try {
            std::vector<char> buf(read_bytes);
            Piece whole;
            whole.begin = from;
            PointBlock block;
            return read_piece(fd, seekable, buf, whole, block, &take);
        } catch (const std::bad_alloc&) {
            return DataRead::out_of_memory;
        }
    }

    ParallelRead run;
    run.fd = fd;
    run.from = from;
    run.span = span;
    run.piece_count = pieces;
    run.read_bytes = read_bytes;
    run.window = 2 * static_cast<std::size_t>(threads) + 2;
    run.slots.resize(run.window);
    std::vector<std::thread> workers;
    try {
        for (int i = 1; i < threads; ++i) workers.emplace_back([&run] { run.work(); });
    } catch (const std::system_error&) {
        // No more threads: fewer read.
    }
    DataRead status;
    try {
        status = run.hand_on(take);
    } catch (const std::bad_alloc&) {
        status = DataRead::out_of_memory;
    }
    run.finish();
    for (std::thread& w : workers) w.join();
    return status;
}

namespace {

// Walks whole lines, counting them as an editor does (CR LF is one line end).
struct LineWalk {
    long long line = 0;
    bool after_cr = false;  // the last chunk ended in CR: an LF next ends no line

    // The lines of [p, end), the last one complete; true when the bad one is among them.
    bool take(const char* p, const char* end, UnreadableValue& found) {
        while (p != end) {
            if (after_cr && *p == '\n') {
                after_cr = false;
                ++p;
                continue;
            }
            after_cr = false;
            const char* eol = find_eol(p, end);
            const char* stop = eol ? eol : end;
            ++line;
            double t, r;
            if (read_table_line(std::string_view(p, static_cast<std::size_t>(stop - p)), t, r) == TableLine::bad_unit) {
                // The value as written: from the resistance to the end of its unit.
                std::string_view text(p, static_cast<std::size_t>(stop - p));
                const char* q = text.data();
                double t2;
                while (q != stop && is_line_blank(*q)) ++q;
                q = scan_double(q, stop, t2);
                while (q != stop && (is_line_blank(*q) || *q == ',' || *q == ';')) ++q;
                const char* v_end = q;
                while (v_end != stop && !is_line_blank(*v_end) && *v_end != ';' &&
                       !(*v_end == ',' && (v_end + 1 == stop || !is_digit(v_end[1]))))
                    ++v_end;
                if (v_end != stop && *v_end == ' ') {  // "10 kV": the unit after the space
                    const char* u = v_end;
                    while (u != stop && *u == ' ') ++u;
                    const char* u_end = u;
                    while (u_end != stop && !is_line_blank(*u_end) && *u_end != ',' && *u_end != ';') ++u_end;
                    if (looks_like_unit(std::string_view(u, static_cast<std::size_t>(u_end - u)))) v_end = u_end;
                }
                found.line = line;
                found.value.assign(q, v_end);
                return true;
            }
            if (!eol) return false;
            p = eol + 1;
            if (*eol == '\r') {
                if (p == end) after_cr = true;
                else if (*p == '\n') ++p;
            }
        }
        return false;
    }
};

}  // namespace

UnreadableValue find_unreadable_value(std::string_view text) {
    UnreadableValue found;
    LineWalk walk;
    walk.take(text.data(), text.data() + text.size(), found);
    return found;
}

UnreadableValue find_unreadable_value(int fd) {
    UnreadableValue found;
    LineWalk walk;
    std::vector<char> buf(256 * 1024);
    std::size_t held = 0;
    long long pos = 0;
    for (;;) {
        if (held == buf.size()) buf.resize(buf.size() * 2);
        const long long got = read_at(fd, true, buf.data() + held, buf.size() - held, pos + static_cast<long long>(held));
        if (got < 0) return found;
        const std::size_t filled = held + static_cast<std::size_t>(got);
        const char* first = buf.data();
        const char* last_eol = got == 0 ? first + filled : rfind_eol(first, first + filled);
        const std::size_t whole = got == 0 ? filled : last_eol ? static_cast<std::size_t>(last_eol - first) + 1 : 0;
        if (walk.take(first, first + whole, found) || got == 0) return found;
        held = filled - whole;
        std::memmove(buf.data(), first + whole, held);
        pos += static_cast<long long>(whole);
    }
}

}  // namespace tempnet
