/*
 * Reads .raw recordings, either from a file through pread or from bytes in memory, behind the one
 * RawSource interface so that the header parser and the point reader serve both. parse_header
 * checks every count against the bytes still left before it trusts that count. It records the
 * offsets that read_points later uses: each bookmark's data offset for M and F, and data_start for
 * the other letters. The points must therefore be read with a header parsed from the same bytes.
 * The functions after the reader derive copied channels, a seconds-of-day channel, day tables and
 * the merged-source number of each point from the values read.
 */
#include "import/raw_reader.h"

#include "core/binary_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>

namespace zark {
namespace {

// Fields are copied straight into int32 and double storage, so the values decode correctly only on
// a little-endian host.
static_assert(std::endian::native == std::endian::little, "the .raw layouts are little-endian");

// Positioned reads from a file or from bytes in memory.
class RawSource {
public:
    virtual ~RawSource() = default;
    virtual std::int64_t size() const = 0;
    // Exactly n bytes at `offset`, or false.
    virtual bool read_at(std::int64_t offset, void* to, std::int64_t n) const = 0;
};

class MemorySource final : public RawSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> b) : b_(b) {}
    std::int64_t size() const override { return static_cast<std::int64_t>(b_.size()); }
    bool read_at(std::int64_t offset, void* to, std::int64_t n) const override {
        // The tests are written as n > size - offset so that offset + n can never overflow.
        if (offset < 0 || n < 0 || offset > size() || n > size() - offset) return false;
        if (n > 0) std::memcpy(to, b_.data() + offset, static_cast<std::size_t>(n));
        return true;
    }

private:
    std::span<const std::uint8_t> b_;
};

class FileSource final : public RawSource {
public:
    // Through the common regular-file check: a folder, a pipe or a device is
    // refused with its reason before anything is read.
    explicit FileSource(const std::filesystem::path& p) {
        RegularFile file(p, kAnyFileSize);
        if (!file) {
            error_ = "Unable to open file\n" + file.error;
            return;
        }
        size_ = static_cast<std::int64_t>(file.size);
        // release hands the descriptor to this object, which closes it in its destructor. Copying
        // is deleted so that the descriptor is closed only once.
        fd_ = file.release();
    }
    const std::string& error() const { return error_; }
    ~FileSource() override {
        if (fd_ >= 0) ::close(fd_);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool is_open() const { return fd_ >= 0; }
    std::int64_t size() const override { return size_; }
    bool read_at(std::int64_t offset, void* to, std::int64_t n) const override {
        // pread leaves no shared file position behind, so a const object can read. A short read
        // loops for the rest, in calls of at most 1 GiB. A return of 0 (the file shrank) or an
        // error gives false.
        if (offset < 0 || n < 0 || offset > size_ || n > size_ - offset) return false;
        auto* p = static_cast<char*>(to);
        while (n > 0) {
            const ssize_t got = ::pread(fd_, p, static_cast<std::size_t>(std::min<std::int64_t>(n, 1 << 30)), offset);
            if (got <= 0) return false;
            p += got, offset += got, n -= got;
        }
        return true;
    }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::string error_;
};

// Reads the header fields in order from `at`.
class HeaderReader {
public:
    explicit HeaderReader(const RawSource& s) : s_(s) {}
    bool i32(std::int64_t& v) {
        // The field is read as int32 and sign-extended, so a negative count stays negative and
        // count() can refuse it.
        std::int32_t x = 0;
        if (!s_.read_at(at_, &x, 4)) return false;
        at_ += 4;
        v = x;
        return true;
    }
    bool f64(double& v) {
        if (!s_.read_at(at_, &v, 8)) return false;
        at_ += 8;
        return true;
    }
    bool bytes(void* to, std::int64_t n) {
        // The position advances only on a successful read, so a failure leaves at() at the field
        // that was missing.
        if (!s_.read_at(at_, to, n)) return false;
        at_ += n;
        return true;
    }
    bool text(std::string& t, std::int64_t n) {
        t.assign(static_cast<std::size_t>(n), '\0');
        return bytes(t.data(), n);
    }
    std::int64_t at() const { return at_; }
    // skip does not check its target against the size; the next read past the end fails instead.
    void skip(std::int64_t n) { at_ += n; }

private:
    const RawSource& s_;
    std::int64_t at_ = 0;
};

// A stored name as shown: control bytes become "_".
std::string shown_name(std::string s) {
    for (char& ch : s)
        if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '_';
    return s;
}

constexpr const char* kNotRaw = "This is not a ZARK .raw file: its type letters are not known.";
std::string short_file(std::int64_t n) {
    return "The .raw file is shorter than its header says (" + std::to_string(n) +
           " data points): it cannot be loaded.";
}

// Bytes of the W arrays per data point, without and with the fly-wire channels.
constexpr std::int64_t kMergedBytes = 10 * 4 + 3 + 3 + 2 * 4;
constexpr std::int64_t kMergedFlyWireBytes = kMergedBytes + 6 * 4;

bool parse_header(const RawSource& s, RawHeader& h, std::string& message) {
    h = RawHeader{};
    h.file_size = s.size();
    HeaderReader r(s);
    char type[2] = {};
    // Each `message = ..., false` assigns the message and returns false through the comma
    // operator.
    if (!r.bytes(type, 2) || type[0] != 'R') return message = kNotRaw, false;
    h.letter = type[1];
    switch (h.letter) {
        case 'S': h.type = raw_s; break;
        case 'M': h.type = raw_m; break;
        case 'F': h.type = raw_f, h.fly_wire = true; break;
        case 'G': h.type = raw_g, h.fly_wire = true; break;
        case 'U': h.type = raw_u; break;
        case 'V': h.type = raw_v; break;
        case 'W': h.type = raw_w; break;
        default: return message = kNotRaw, false;
    }
    const auto count = [&](std::int64_t& v, const char* what) {
        if (!r.i32(v)) return message = "The .raw file ends inside its header.", false;
        if (v < 0) return message = std::string("The .raw file gives a negative ") + what + ": it cannot be loaded.", false;
        return true;
    };
    const auto name = [&](std::string& t) {
        std::int64_t n = 0;
        if (!count(n, "name length")) return false;
        // The length is checked against the limit and the bytes left before text() allocates, so a
        // huge length cannot make a huge string.
        if (n > kRawNameLimit || n > s.size() - r.at())
            return message = "The .raw file gives a name length of " + std::to_string(n) +
                             " bytes, more than it can hold: it cannot be loaded.",
                   false;
        if (!r.text(t, n)) return message = "The .raw file ends inside its header.", false;
        t = shown_name(std::move(t));
        return true;
    };

    // M and F layout: the bookmark and point counts, then comma-ended category names. Then each
    // bookmark's three int32 attributes, its colour doubles and the 3-byte category colours. Last,
    // for each bookmark, its length followed by its channel arrays.
    if (h.type == raw_m || h.type == raw_f) {
        std::int64_t b = 0;
        if (!count(b, "bookmark count") || !count(h.points, "data point count")) return false;
        // Each bookmark needs at least its attributes, colour and length.
        if (b > (s.size() - r.at()) / (12 + 32 + 4))
            return message = "The .raw file announces " + std::to_string(b) +
                             " bookmarks, more than it holds: it cannot be loaded.",
                   false;
        for (std::string& cat : h.category_names) {
            std::string t;
            char ch = 0;
            while (true) {
                if (!r.bytes(&ch, 1)) return message = "The .raw file ends inside its category names.", false;
                if (ch == ',') break;
                // A name that reaches the limit without a comma fails here instead of reading the
                // rest of the file as one name.
                if (static_cast<std::int64_t>(t.size()) >= kRawCategoryNameLimit)
                    return message = "A category name of the .raw file has no end: it cannot be loaded.", false;
                t.push_back(ch);
            }
            cat = shown_name(std::move(t));
        }
        h.bookmarks.resize(static_cast<std::size_t>(b));
        for (RawBookmarkEntry& e : h.bookmarks) {
            std::int64_t en = 0, cat = 0, order = 0;
            if (!r.i32(en) || !r.i32(cat) || !r.i32(order)) return message = short_file(h.points), false;
            e.enabled = en != 0 ? 1 : 0;
            // Categories outside 0 to 13 are clamped, not refused.
            e.category = static_cast<std::int32_t>(std::clamp<std::int64_t>(cat, 0, 13));
            e.order = static_cast<std::int32_t>(order);
        }
        for (RawBookmarkEntry& e : h.bookmarks)
            for (double& v : e.colour)
                if (!r.f64(v)) return message = short_file(h.points), false;
        for (auto& rgb : h.category_colours)
            if (!r.bytes(rgb.data(), 3)) return message = short_file(h.points), false;
        const auto per_point = static_cast<std::int64_t>(raw_channels_of(h.letter).size()) * 4;
        std::int64_t first = 0;
        for (RawBookmarkEntry& e : h.bookmarks) {
            if (!count(e.length, "bookmark length")) return false;
            // Each length must fit both the points not yet given to a bookmark and the bytes left,
            // counted in whole points. Comparing by subtraction and division keeps the sums from
            // overflowing.
            if (e.length > h.points - first || e.length > (s.size() - r.at()) / per_point)
                return message = short_file(h.points), false;
            e.first = first;
            // A bookmark's arrays are channel-major: channel k starts at data_offset + k x length
            // x 4. skip jumps over all of them to the next length field.
            e.data_offset = r.at();
            first += e.length;
            r.skip(e.length * per_point);
        }
        if (first != h.points)
            return message = "The bookmarks of the .raw file hold " + std::to_string(first) + " data points, not the " +
                             std::to_string(h.points) + " it announces: it cannot be loaded.",
                   false;
        return true;
    }

    if (!count(h.points, "data point count")) return false;
    if (h.type == raw_v || h.type == raw_g) {
        if (!name(h.name)) return false;
    } else if (h.type == raw_w) {
        std::int64_t k = 0;
        if (!count(k, "source count")) return false;
        // Each source needs at least 8 bytes (its name length and its size), which bounds k before
        // the loop.
        if (k > kRawSourceLimit || k > (s.size() - r.at()) / 8)
            return message = "The .raw file announces " + std::to_string(k) +
                             " merged sources, more than it holds: it cannot be loaded.",
                   false;
        std::int64_t sum = 0;
        for (std::int64_t j = 0; j < k; ++j) {
            std::string t;
            std::int64_t size = 0;
            if (!name(t) || !count(size, "source size")) return false;
            // Checking against points - sum, rather than sum + size, keeps the sum from
            // overflowing.
            if (size > h.points - sum)
                return message = "The merged sources of the .raw file hold more data points than it announces.", false;
            sum += size;
            h.sources.push_back(std::move(t));
            h.source_sizes.push_back(size);
        }
        if (sum != h.points)
            return message = "The merged sources of the .raw file hold " + std::to_string(sum) + " data points, not the " +
                             std::to_string(h.points) + " it announces: it cannot be loaded.",
                   false;
    }
    h.data_start = r.at();
    const std::int64_t left = s.size() - h.data_start;
    // At 78 or more bytes per point the fly-wire channels are taken as present; with zero points
    // fly_wire stays false. Between 54 and 78 bytes per point the file loads without them, and
    // below 54 it is short.
    if (h.type == raw_w) {
        // The fly-wire channels are there when the file is long enough for them.
        if (left >= kMergedFlyWireBytes * h.points) h.fly_wire = h.points > 0;
        else if (left < kMergedBytes * h.points) return message = short_file(h.points), false;
        return true;
    }
    const auto per_point = static_cast<std::int64_t>(raw_channels_of(h.letter).size()) * 4;
    // Division is used so that points x per_point cannot overflow.
    if (h.points > left / per_point) return message = short_file(h.points), false;
    return true;
}

// Reads `count` values of one int32 array at `offset` into `to`.
bool read_values(const RawSource& s, std::int64_t offset, std::int32_t* to, std::int64_t count) {
    // A count of zero or less succeeds without touching the source.
    return count <= 0 || s.read_at(offset, to, count * 4);
}

// One byte plane [first, first + count) widened into an int32 row (+ add).
bool read_plane(const RawSource& s, std::int64_t offset, std::int32_t* to, std::int64_t count, int add) {
    // The buffer holds at most 1 MiB, whatever the count. With a null row the bytes are still
    // read, so missing data is still reported.
    std::vector<std::uint8_t> b(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 20)));
    for (std::int64_t k = 0; k < count; k += static_cast<std::int64_t>(b.size())) {
        const std::int64_t n = std::min<std::int64_t>(count - k, static_cast<std::int64_t>(b.size()));
        if (!s.read_at(offset + k, b.data(), n)) return false;
        if (to)
            for (std::int64_t j = 0; j < n; ++j) to[k + j] = static_cast<std::int32_t>(b[static_cast<std::size_t>(j)]) + add;
    }
    return true;
}

bool read_points(const RawSource& s, const RawHeader& h, std::int64_t first, std::int64_t count, ChannelMatrix& m,
                 std::string& message) {
    // Point `first` lands at index 0 of each row, so count must also fit the matrix's point count.
    if (first < 0 || count < 0 || count > h.points - first || count > m.points())
        return message = "The data points asked for lie outside the .raw file.", false;
    const std::int64_t n = h.points;
    const auto fail = [&] { return message = short_file(n), false; };
    if (h.type == raw_w) {
        // W layout: channels 0 to 9 as int32 arrays of n values each, then the seconds, minutes
        // and hours planes, then 90 to 95 when fly_wire is set. After those come the day, month
        // and year - 2000 planes, and last channels 38 and 39. `at` always advances by a whole
        // array, so the reads skip to point `first` within each array.
        std::int64_t at = h.data_start;
        for (int c = 0; c < 10; ++c, at += 4 * n)
            if (!read_values(s, at + 4 * first, m.row(c), count)) return fail();
        // Seconds, minutes, hours: channels 10, 11, 12.
        for (int c = 10; c <= 12; ++c, at += n)
            if (!read_plane(s, at + first, m.row(c), count, 0)) return fail();
        if (h.fly_wire)
            for (int c = 90; c <= 95; ++c, at += 4 * n)
                if (!read_values(s, at + 4 * first, m.row(c), count)) return fail();
        // Each pair is a channel and the amount added to its bytes; the year plane holds year -
        // 2000.
        const int calendar[3][2] = {{17, 0}, {58, 0}, {59, 2000}};
        for (const auto& [c, add] : calendar) {
            if (!read_plane(s, at + first, m.row(c), count, add)) return fail();
            at += n;
        }
        for (int c = 38; c <= 39; ++c, at += 4 * n)
            if (!read_values(s, at + 4 * first, m.row(c), count)) return fail();
        return true;
    }
    const std::span<const int> channels = raw_channels_of(h.letter);
    if (h.type == raw_m || h.type == raw_f) {
        const std::int64_t end = first + count;
        for (const RawBookmarkEntry& e : h.bookmarks) {
            // The asked range [first, end) is clipped to each bookmark. For example, first 100 and
            // count 50 with a bookmark at 120 of length 10 give lo 120 and hi 130, which fill row
            // indices 20 to 29.
            const std::int64_t lo = std::max(first, e.first), hi = std::min(end, e.first + e.length);
            if (lo >= hi) continue;
            for (std::size_t k = 0; k < channels.size(); ++k) {
                const std::int64_t at = e.data_offset + static_cast<std::int64_t>(k) * e.length * 4 + (lo - e.first) * 4;
                if (!read_values(s, at, m.row(channels[k]) + (lo - first), hi - lo)) return fail();
            }
        }
        return true;
    }
    // U stores channel 9 twice (as channel and as VeDBA): the later array wins, as written.
    for (std::size_t k = 0; k < channels.size(); ++k) {
        // Channel k's array starts at data_start + k x n x 4.
        const std::int64_t at = h.data_start + static_cast<std::int64_t>(k) * n * 4 + first * 4;
        if (!read_values(s, at, m.row(channels[k]), count)) return fail();
    }
    return true;
}

}  // namespace

std::span<const int> raw_channels_of(char letter) {
    // F and G use the fly-wire channel list and U the undersampled one. Every other letter, W
    // included, gets the plain list, which the W reader does not use.
    switch (letter) {
        case 'G':
        case 'F': return kRawFlyWireChannels;
        case 'U': return kRawUndersampledChannels;
        default: return kRawPlainChannels;
    }
}

bool read_raw_header(const std::filesystem::path& path, RawHeader& h, std::string& message) {
    const FileSource s(path);
    if (!s.is_open()) return message = s.error(), false;
    return parse_header(s, h, message);
}

bool read_raw_header(std::span<const std::uint8_t> bytes, RawHeader& h, std::string& message) {
    return parse_header(MemorySource(bytes), h, message);
}

bool read_raw_points(const std::filesystem::path& path, const RawHeader& h, std::int64_t first, std::int64_t count,
                     ChannelMatrix& m, DayCounterTable* days, std::string& message) {
    const FileSource s(path);
    if (!s.is_open()) return message = s.error(), false;
    // The file may have changed since its header was read.
    if (s.size() < h.file_size) return message = short_file(h.points), false;
    if (!read_points(s, h, first, count, m, message)) return false;
    // The day table is built from the rows just read, for the count points asked for.
    if (days) *days = raw_day_table(m, count);
    return true;
}

bool read_raw_points(std::span<const std::uint8_t> bytes, const RawHeader& h, std::int64_t first, std::int64_t count,
                     ChannelMatrix& m, std::string& message) {
    return read_points(MemorySource(bytes), h, first, count, m, message);
}

void derive_raw_channels(ChannelMatrix& m, std::int64_t points, bool fly_wire) {
    // Rows 0 to 2 are copied to 49 to 51, rows 3 to 5 to 134 to 136, and with fly-wire rows 90 to
    // 95 to 96 to 101. Any pair with a missing row is skipped.
    points = std::min(points, m.points());
    const auto copy = [&](int from, int to) {
        const std::int32_t* a = m.row(from);
        std::int32_t* b = m.row(to);
        if (a && b) std::copy(a, a + points, b);
    };
    for (int c = 0; c < 3; ++c) copy(c, 49 + c);
    for (int c = 0; c < 3; ++c) copy(3 + c, 134 + c);
    if (fly_wire)
        for (int c = 90; c <= 95; ++c) copy(c, c + 6);
    const std::int32_t *s = m.row(10), *mi = m.row(11), *hr = m.row(12);
    std::int32_t* out = m.row(13);
    if (!s || !mi || !hr || !out) return;
    // In 64 bits and held to the channel's range: a file may store any value.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    // Row 13 becomes the seconds of the day: hour 1, minute 2 and second 3 give 3723.
    for (std::int64_t i = 0; i < points; ++i)
        out[i] = static_cast<std::int32_t>(
            std::clamp(std::int64_t{hr[i]} * 3600 + std::int64_t{mi[i]} * 60 + s[i], lo, hi));
}

DayCounterTable raw_day_table(const ChannelMatrix& m, std::int64_t points) {
    DayCounterTable::Builder b;
    points = std::min(points, m.points());
    for (std::int64_t i = 0; i < points; ++i) {
        DayValues v;
        v[kPlaneDay] = static_cast<std::int16_t>(m.at(17, i));
        v[kPlaneHour] = static_cast<std::int16_t>(m.at(12, i));
        v[kPlaneMinute] = static_cast<std::int16_t>(m.at(11, i));
        v[kPlaneSecond] = static_cast<std::int16_t>(m.at(10, i));
        v[kPlaneMonth] = static_cast<std::int16_t>(m.at(58, i));
        // Only the year is clamped, after 2000 is subtracted. The other fields are narrowed to
        // int16 directly.
        v[kPlaneYear] = static_cast<std::int16_t>(std::clamp<std::int64_t>(std::int64_t{m.at(59, i)} - 2000,
                                                                            std::numeric_limits<std::int16_t>::min(),
                                                                            std::numeric_limits<std::int16_t>::max()));
        b.append(v);
    }
    return b.finish();
}

std::vector<int> raw_source_numbers(const RawHeader& h, std::int64_t first, std::int64_t points) {
    // Each entry is the index of the merged source that holds point first + i. With sizes {100,
    // 50}, first 90 and 20 points, entries 0 to 9 are 0 and entries 10 to 19 are 1. Points beyond
    // the sources stay 0.
    std::vector<int> out(static_cast<std::size_t>(std::max<std::int64_t>(0, points)), 0);
    std::int64_t start = 0;
    for (std::size_t j = 0; j < h.source_sizes.size(); ++j) {
        const std::int64_t lo = std::max(first, start), hi = std::min(first + points, start + h.source_sizes[j]);
        for (std::int64_t i = lo; i < hi; ++i) out[static_cast<std::size_t>(i - first)] = static_cast<int>(j);
        start += h.source_sizes[j];
    }
    return out;
}

}  // namespace zark

namespace zark {

bool read_raw_merged_days(const std::filesystem::path& path, const RawHeader& h, DayCounterTable& days,
                          std::string& message) {
    if (h.type != raw_w) return message = "Only a merged .raw file keeps its time table apart.", false;
    FileSource s(path);
    if (!s.is_open()) return message = s.error(), false;
    const std::int64_t n = h.points;
    // The time planes follow the ten int32 arrays. The calendar planes follow the three time
    // planes and, when present, the six fly-wire arrays.
    const std::int64_t planes = h.data_start + 10 * 4 * n;  // seconds, minutes, hours
    const std::int64_t calendar = planes + 3 * n + (h.fly_wire ? 6 * 4 * n : 0);  // day, month, year - 2000
    // Plane p of the six at its file offset.
    const std::int64_t at[6] = {calendar, planes + 2 * n, planes + n, planes, calendar + n, calendar + 2 * n};
    constexpr std::int64_t kChunk = 1 << 20;
    // For each chunk, the m bytes of each plane are read into consecutive slices of this buffer.
    std::vector<std::uint8_t> b(static_cast<std::size_t>(6 * std::min(n, kChunk)));
    DayCounterTable::Builder builder;
    for (std::int64_t k = 0; k < n; k += kChunk) {
        const std::int64_t m = std::min(kChunk, n - k);
        for (int p = 0; p < 6; ++p)
            if (!s.read_at(at[p] + k, b.data() + p * m, m)) return message = short_file(n), false;
        for (std::int64_t i = 0; i < m; ++i) {
            DayValues v;
            // Bytes widen unsigned (0 to 255), and the year stays as stored, year - 2000, as
            // raw_day_table also stores it.
            for (int p = 0; p < 6; ++p) v[p] = static_cast<std::int16_t>(b[static_cast<std::size_t>(p * m + i)]);
            builder.append(v);
        }
    }
    days = builder.finish();
    return true;
}

}  // namespace zark
