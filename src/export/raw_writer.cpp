/*
 * Writes channel data to .raw files in two forms: a single run of records (plain, fly-wire or
 * undersampled) and a bookmark collection. Both start with a two-character type and counts, then
 * stream whole channels one after another through write_channel. write_channel copies consecutive
 * rows straight from the matrix and gathers scattered rows into a buffer, subtracting the offset
 * of channels 3 to 5. RawOut makes failures sticky, so header writes need no check, and the final
 * ok() reports any failed write. Progress goes to a callback as the fraction of all values
 * written.
 */
#include "export/raw_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "import/raw_reader.h"

namespace zark {
namespace {

// Integers and doubles are written from memory as they lie, so the file's byte order is the
// host's; the assert limits builds to little-endian hosts.
static_assert(std::endian::native == std::endian::little, "the .raw layouts are little-endian");

// Values go out in chunks of kChunk; the progress moves every kProgressStep values.
constexpr std::size_t kChunk = 1 << 18;
// report passes progress on in pieces of at most this many values.
constexpr std::size_t kProgressStep = 10000;

class RawOut {
public:
    explicit RawOut(std::FILE* f) : f_(f) {}
    // After the first failed write, every later call writes nothing and returns false.
    bool bytes(const void* p, std::size_t n) {
        ok_ = ok_ && (n == 0 || std::fwrite(p, 1, n, f_) == n);
        return ok_;
    }
    bool i32(std::int64_t v) {
        // Only the low 32 bits are kept.
        const auto x = static_cast<std::int32_t>(v);
        return bytes(&x, 4);
    }
    bool f64(double v) { return bytes(&v, 8); }
    bool ok() const { return ok_; }

private:
    std::FILE* f_;
    bool ok_ = true;
};

// The offset taken off a channel as it is written (3 to 5), else 0.
std::int32_t offset_of(int channel, const RawMagOffsets& offsets) {
    // Channels 3, 4 and 5 use offsets[0], [1] and [2]; every other channel uses 0.
    return channel >= 3 && channel <= 5 ? offsets[static_cast<std::size_t>(channel - 3)] : 0;
}

void report(const std::function<void(std::size_t)>& done, std::size_t n) {
    if (!done) return;
    // For n = 25000, done is called with 10000, 10000 and 5000.
    for (std::size_t j = 0; j < n; j += kProgressStep) done(std::min(kProgressStep, n - j));
}

// One channel's values at `rows` (strictly increasing), in chunks.
bool write_channel(RawOut& out, const ChannelMatrix& m, int channel, std::span<const std::int64_t> rows,
                   std::int32_t offset, std::vector<std::int32_t>& buffer, const std::function<void(std::size_t)>& done) {
    const std::int32_t* row = m.row(channel);
    for (std::size_t k = 0; k < rows.size(); k += kChunk) {
        const std::size_t n = std::min(kChunk, rows.size() - k);
        const std::int64_t first = rows[k], last = rows[k + n - 1];
        // A chunk is a run when its rows are consecutive and all lie in the matrix. Because rows
        // strictly increase, last − first equal to n − 1 proves this, e.g. rows 5, 6, 7.
        const bool run = row && first >= 0 && last < m.points() && last - first == static_cast<std::int64_t>(n) - 1;
        if (run && offset == 0) {
            // Consecutive points with no offset go out from the split itself.
            if (!out.bytes(row + first, n * 4)) return false;
        } else if (run) {
            const auto off = static_cast<std::uint32_t>(offset);
            for (std::size_t j = 0; j < n; ++j)
                buffer[j] = static_cast<std::int32_t>(static_cast<std::uint32_t>(row[first + static_cast<std::int64_t>(j)]) - off);
            if (!out.bytes(buffer.data(), n * 4)) return false;
        }
        if (run) {
            report(done, n);
            continue;
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::int64_t i = rows[k + j];
            // A row outside the matrix, or a missing channel row, writes 0 minus the offset.
            const std::int32_t v = row && i >= 0 && i < m.points() ? row[i] : 0;
            buffer[j] = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(offset));
        }
        if (!out.bytes(buffer.data(), n * 4)) return false;
        report(done, n);
    }
    return true;
}

}  // namespace

std::string raw_source_name(std::string_view path_text) {
    const std::size_t cut = path_text.find_last_of("\\/");
    // Keeps the text after the last slash or backslash, so "a\b/c.raw" gives "c.raw". A text
    // without separators is returned whole, and a trailing separator gives an empty name.
    return std::string(cut == std::string_view::npos ? path_text : path_text.substr(cut + 1));
}

bool write_raw_records(std::FILE* f, RawLayout layout, const ChannelMatrix& m, std::span<const std::int64_t> rows,
                       const RawMagOffsets& offsets, std::string_view name, const RawProgress& progress) {
    RawOut out(f);
    // The layout picks the type letter, and the letter picks which channels are written.
    const char letter = layout == RawLayout::plain ? 'V' : layout == RawLayout::fly_wire ? 'G' : 'U';
    const char type[2] = {'R', letter};
    out.bytes(type, 2);
    out.i32(static_cast<std::int64_t>(rows.size()));
    // Undersampled files carry no source name. The others store a length and then at most
    // kRawNameLimit name bytes, with no terminator.
    if (layout != RawLayout::undersampled) {
        const std::size_t n = std::min<std::size_t>(name.size(), kRawNameLimit);
        out.i32(static_cast<std::int64_t>(n));
        out.bytes(name.data(), n);
    }
    const std::span<const int> channels = raw_channels_of(letter);
    // The total is at least 1, so an empty write never divides by zero.
    const double total = static_cast<double>(std::max<std::size_t>(1, rows.size() * channels.size()));
    double written = 0;
    std::vector<std::int32_t> buffer(kChunk);
    const auto done = [&](std::size_t n) {
        written += static_cast<double>(n);
        if (progress) progress(written / total);
    };
    for (const int channel : channels) {
        if (!write_channel(out, m, channel, rows, offset_of(channel, offsets), buffer, done)) return false;
        if (progress) progress(written / total);
    }
    return out.ok();
}

std::vector<std::int64_t> undersampled_raw_rows(const ChannelMatrix& m, std::int64_t first, std::int64_t end,
                                                std::int64_t k) {
    std::vector<std::int64_t> rows;
    // With k = 3 and channel 40 zero at points 0..9, points 0, 3, 6 and 9 are kept. Points with a
    // non-zero channel 40 are skipped and not counted, and a k below 1 acts as 1.
    k = std::max<std::int64_t>(1, k);
    first = std::max<std::int64_t>(0, first);
    end = std::min(end, m.points());
    std::int64_t counted = 0;
    for (std::int64_t i = first; i < end; ++i) {
        if (m.at(40, i) != 0) continue;
        if (counted++ % k == 0) rows.push_back(i);
    }
    return rows;
}

std::string raw_category_name(std::string_view name) {
    std::string s(name.substr(0, static_cast<std::size_t>(kRawCategoryNameLimit)));
    // Category names are written comma-terminated, so commas inside a name become semicolons to
    // keep the list splittable.
    std::replace(s.begin(), s.end(), ',', ';');
    return s;
}

bool write_raw_collection(std::FILE* f, const RawCollection& c, const ChannelMatrix& m, const RawMagOffsets& offsets,
                          const RawProgress& progress) {
    std::int64_t total = 0;
    for (const RawBookmarkOut& b : c.bookmarks) {
        // Every bookmark is checked before the first byte is written; one out of range returns
        // false with nothing written. For example, start 10 and stop 19 add 10 points.
        if (b.start < 0 || b.stop < b.start || b.stop >= m.points()) return false;
        total += b.stop - b.start + 1;
    }
    RawOut out(f);
    const char type[2] = {'R', c.fly_wire ? 'F' : 'M'};
    out.bytes(type, 2);
    out.i32(static_cast<std::int64_t>(c.bookmarks.size()));
    out.i32(total);
    // The order is: names; each bookmark's enabled, category and order as int32; each bookmark's
    // colour doubles; each category's three colour bytes; then, per bookmark, its point count and
    // its channels.
    for (const std::string& name : c.category_names) {
        const std::string stored = raw_category_name(name);
        out.bytes(stored.data(), stored.size());
        out.bytes(",", 1);
    }
    for (const RawBookmarkOut& b : c.bookmarks) {
        out.i32(b.enabled);
        out.i32(b.category);
        out.i32(b.order);
    }
    for (const RawBookmarkOut& b : c.bookmarks)
        for (const double v : b.colour) out.f64(v);
    for (const auto& rgb : c.category_colours) out.bytes(rgb.data(), 3);

    const std::span<const int> channels = raw_channels_of(c.fly_wire ? 'F' : 'M');
    const double all = static_cast<double>(std::max<std::int64_t>(1, total * static_cast<std::int64_t>(channels.size())));
    double written = 0;
    std::vector<std::int32_t> buffer(kChunk);
    std::vector<std::int64_t> rows;
    const auto done = [&](std::size_t n) {
        written += static_cast<double>(n);
        if (progress) progress(written / all);
    };
    for (const RawBookmarkOut& b : c.bookmarks) {
        // Each bookmark's rows are its inclusive range start..stop, so every chunk is a run.
        out.i32(b.stop - b.start + 1);
        rows.resize(static_cast<std::size_t>(b.stop - b.start + 1));
        for (std::size_t j = 0; j < rows.size(); ++j) rows[j] = b.start + static_cast<std::int64_t>(j);
        for (const int channel : channels)
            if (!write_channel(out, m, channel, rows, offset_of(channel, offsets), buffer, done)) return false;
    }
    return out.ok();
}

}  // namespace zark
