/*
 * Merges the program's .raw files two at a time and chains those merges over a selection.
 * select_merge_files reads each chosen header, applies the clash rules and collects the accepted
 * files with their console lines. merge_2_files picks the output letter with merged_raw_letter and
 * writes the type bytes and counts. It then copies each channel, A's values then B's, with
 * copy_values, finding each input array through channel_spot. Output goes through an AtomicFile
 * that is committed at the end, so a failed merge leaves nothing under the output name.
 * merge_selection feeds each output back in as file A of the next merge.
 */
#include "tools/raw_merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/binary_io.h"
#include "export/raw_writer.h"

namespace zark {
namespace {

// Values copied at a time, whatever the files' sizes.
constexpr std::int64_t kChunk = 1 << 16;
// Point and bookmark counts are stored as int32, so sums are checked against this; it is also the
// upper clamp bound when values are converted.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool is_named(const RawHeader& h) { return h.type == raw_v || h.type == raw_g || h.type == raw_w; }
bool is_collection(const RawHeader& h) { return h.type == raw_m || h.type == raw_f; }

// Where one channel's values lie in a file: `width` 4 (int32) or 1 (a byte
// plane, the value less `add`).
struct Spot {
    // Byte position of the channel's first value; value k lies at offset + k * width.
    std::int64_t offset = 0;
    int width = 4;
    // A byte plane stores the value less add; a stored 23 with add 2000 reads as 2023.
    int add = 0;
};

// The spot of channel `c` in a file of one of the layouts with whole channel arrays.
bool channel_spot(const RawHeader& h, int c, Spot& s) {
    // The raw_w layout is ten int32 arrays, then three byte planes, then six fly-wire int32 arrays
    // if present, then the calendar bytes 17, 58 and 59 and the int32 arrays 38 and 39. With n =
    // 100, channel 3 lies at data_start + 1200 and planes at data_start + 4000.
    const std::int64_t n = h.points;
    if (h.type == raw_w) {
        const std::int64_t planes = h.data_start + 10 * 4 * n;
        const std::int64_t calendar = planes + 3 * n + (h.fly_wire ? 6 * 4 * n : 0);
        if (c >= 0 && c <= 9) s = {h.data_start + c * 4 * n, 4, 0};
        else if (c >= 10 && c <= 12) s = {planes + (c - 10) * n, 1, 0};
        else if (c >= 90 && c <= 95 && h.fly_wire) s = {planes + 3 * n + (c - 90) * 4 * n, 4, 0};
        else if (c == 17) s = {calendar, 1, 0};
        else if (c == 58) s = {calendar + n, 1, 0};
        else if (c == 59) s = {calendar + 2 * n, 1, 2000};
        else if (c == 38 || c == 39) s = {calendar + 3 * n + (c - 38) * 4 * n, 4, 0};
        else return false;
        return true;
    }
    // Other layouts hold one whole int32 array per listed channel, in list order, so position k
    // lies at data_start + k * 4n.
    const std::span<const int> channels = raw_channels_of(h.letter);
    // The last array of a channel stored twice is the one the reader keeps.
    for (std::size_t k = channels.size(); k-- > 0;)
        if (channels[k] == c) {
            s = {h.data_start + static_cast<std::int64_t>(k) * 4 * n, 4, 0};
            return true;
        }
    // A channel the layout does not hold gives false, which merge_2_files reports as a missing
    // channel.
    return false;
}

class Input {
public:
    explicit Input(const std::filesystem::path& p) : file_(p, kAnyFileSize) {}
    bool open(std::string& message) const {
        if (!file_) message = "Unable to open file\n" + file_.error;
        return static_cast<bool>(file_);
    }
    // pread reads at an absolute offset without moving the descriptor's position. A zero or
    // negative return, meaning end of file or an error, fails the whole read.
    bool read_at(std::int64_t offset, void* to, std::int64_t n) const {
        auto* p = static_cast<char*>(to);
        while (n > 0) {
            const ssize_t got = ::pread(file_.descriptor(), p, static_cast<std::size_t>(n), offset);
            if (got <= 0) return false;
            p += got, offset += got, n -= got;
        }
        return true;
    }

private:
    RegularFile file_;
};

// Appends bytes to an AtomicFile and counts them for progress. progress_ is a reference, so the
// MergeProgress passed in must outlive the Output.
class Output {
public:
    Output(const std::filesystem::path& p, std::int64_t total, const MergeProgress& progress)
        : file_(p), total_(total), progress_(progress) {}
    bool put(const void* data, std::int64_t n) {
        if (!file_.write(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(n))))
            return false;
        written_ += n;
        // The total counts only channel values, not header bytes, so written can pass it; the
        // fraction is capped at 1.
        if (progress_ && total_ > 0) progress_(std::min(1.0, static_cast<double>(written_) / static_cast<double>(total_)));
        return true;
    }
    // Narrows to int32; callers check counts against kInt32Max before writing them.
    bool i32(std::int64_t v) {
        const auto x = static_cast<std::int32_t>(v);
        return put(&x, 4);
    }
    bool text(const std::string& t) { return put(t.data(), static_cast<std::int64_t>(t.size())); }
    AtomicFile& file() { return file_; }

private:
    AtomicFile file_;
    std::int64_t total_ = 0, written_ = 0;
    const MergeProgress& progress_;
};

// Copies `count` values of one channel from `in` at `from` into `out` as `to`.
bool copy_values(const Input& in, const Spot& from, std::int64_t count, const Spot& to, Output& out, bool& read_failed) {
    // Buffers hold one chunk; with count 0 they are empty and the loop does not run.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(4 * std::min(count, kChunk)));
    std::vector<std::uint8_t> conv(raw.size());
    for (std::int64_t k = 0; k < count; k += kChunk) {
        const std::int64_t m = std::min(kChunk, count - k);
        // Setting read_failed lets the caller's fail() tell a short input apart from an output
        // write failure.
        if (!in.read_at(from.offset + k * from.width, raw.data(), m * from.width)) return read_failed = true, false;
        if (from.width == to.width && from.add == to.add) {
            if (!out.put(raw.data(), m * from.width)) return false;
            continue;
        }
        for (std::int64_t i = 0; i < m; ++i) {
            std::int64_t v = 0;
            if (from.width == 4) {
                std::int32_t x = 0;
                std::memcpy(&x, raw.data() + 4 * i, 4);
                v = x;
            } else {
                v = std::int64_t{raw[static_cast<std::size_t>(i)]} + from.add;
            }
            if (to.width == 4) {
                const auto x = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), kInt32Max));
                std::memcpy(conv.data() + 4 * i, &x, 4);
            } else {
                conv[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(v - to.add, 0, 255));
            }
        }
        if (!out.put(conv.data(), m * to.width)) return false;
    }
    return true;
}

// The stored entries a file brings into a merged file's source list.
void source_entries(const RawHeader& h, std::vector<std::string>& names, std::vector<std::int64_t>& sizes) {
    const auto bounded = [](std::string s) {
        if (static_cast<std::int64_t>(s.size()) > kRawNameLimit) s.resize(static_cast<std::size_t>(kRawNameLimit));
        return s;
    };
    if (h.type == raw_w) {
        for (std::size_t j = 0; j < h.sources.size(); ++j) {
            names.push_back(bounded(h.sources[j]));
            sizes.push_back(h.source_sizes[j]);
        }
    } else {
        names.push_back(bounded(h.name));
        sizes.push_back(h.points);
    }
}

}  // namespace

MergeSelection select_merge_files(std::span<const std::filesystem::path> chosen) {
    MergeSelection s;
    bool first_set = false;
    for (const std::filesystem::path& file : chosen) {
        if (s.clash) break;
        RawHeader h;
        std::string why;
        if (!read_raw_header(file, h, why)) {
            s.refused.push_back(file.string() + ": " + why);
            continue;
        }
        // The character codes of 'R' and the letter, e.g. "82 86" for a V file.
        s.console.push_back(std::to_string(static_cast<int>('R')) + " " +
                            std::to_string(static_cast<int>(static_cast<unsigned char>(h.letter))));
        // Only a known letter sets the kind; files with other letters read before it are accepted
        // without setting it.
        if (!first_set) {
            switch (h.letter) {
                case 'S': s.kind = MergeKind::plain, first_set = true; break;
                case 'U': s.kind = MergeKind::undersampled, first_set = true; break;
                case 'M': s.kind = MergeKind::bookmarks, first_set = true; break;
                case 'V': s.kind = MergeKind::named, first_set = true; break;
                default: break;
            }
        } else {
            switch (h.letter) {
                case 'S':
                case 'V': s.clash = s.kind != MergeKind::named; break;
                case 'U':
                case 'M': s.clash = true; break;
                default: break;
            }
            if (s.clash) break;
        }
        // The clash check comes first, so a clashing file ends the loop without this message.
        if (s.files.size() >= kMergeFileLimit) {
            s.refused.push_back("At most " + std::to_string(kMergeFileLimit) +
                                " files can be merged at once: " + file.string() + " and the files after it are left out.");
            break;
        }
        s.files.push_back(file);
        s.points.push_back(h.points);
        s.letters.push_back(h.letter);
        s.bookmarks.push_back(is_collection(h) ? static_cast<std::int64_t>(h.bookmarks.size()) : 0);
        if (is_collection(h))
            s.console.push_back("BMI: " + std::to_string(h.bookmarks.size()) + " AOD: " + std::to_string(h.points));
        else
            s.console.push_back("AOD: " + std::to_string(h.points));
        // Names start only once the kind is named, so files accepted earlier have no entry. A
        // raw_w file adds an empty name.
        if (s.kind == MergeKind::named) s.names.push_back(h.type == raw_w ? std::string() : h.name);
    }
    if (s.kind == MergeKind::named)
        for (std::size_t i = 0; i < s.names.size(); ++i)
            s.console.push_back("Filename " + std::to_string(i) + " --> " + s.names[i]);
    return s;
}

// Two collections must share a letter, and the result takes A's. Non-collections give 'U' only
// when both are undersampled and 'W' only when both are named; any other pair, such as V with U,
// gives 'S'.
char merged_raw_letter(const RawHeader& a, const RawHeader& b, std::string& message) {
    if (is_collection(a) != is_collection(b)) return message = kMergeMixNote, 0;
    if (is_collection(a)) {
        if (a.letter != b.letter)
            return message = "A bookmark file with the fly-wire channels and one without them cannot be merged.", 0;
        return a.letter;
    }
    if (a.type == raw_u && b.type == raw_u) return 'U';
    if (is_named(a) && is_named(b)) return 'W';
    return 'S';
}

bool merge_2_files(const std::filesystem::path& a_path, const std::filesystem::path& b_path,
                   const std::filesystem::path& out_path, std::string& message, const MergeProgress& progress) {
    RawHeader a, b;
    if (!read_raw_header(a_path, a, message) || !read_raw_header(b_path, b, message)) return false;
    const char letter = merged_raw_letter(a, b, message);
    if (letter == 0) return false;
    const std::int64_t n = a.points + b.points;
    // The merged point count is stored as int32, so a sum beyond kInt32Max is refused before any
    // output is made.
    if (n > kInt32Max) return message = "The merged file would hold more data points than a .raw file can count.", false;
    const Input in_a(a_path), in_b(b_path);
    if (!in_a.open(message) || !in_b.open(message)) return false;

    const bool collection = letter == 'M' || letter == 'F';
    // Fly-wire channels survive only when both inputs have them; otherwise they are dropped from a
    // W output.
    const bool fly_wire = letter == 'W' && a.fly_wire && b.fly_wire;
    // Output bytes, for the progress.
    std::int64_t body = 0;
    // Per point, a W output holds ten int32 arrays, six bytes (three planes and three calendar
    // bytes) and two int32 calendar arrays, plus six int32 arrays with fly-wire.
    if (letter == 'W') body = n * (10 * 4 + 6 + 2 * 4 + (fly_wire ? 6 * 4 : 0));
    else if (collection) body = n * static_cast<std::int64_t>(raw_channels_of(letter).size()) * 4;
    else body = n * static_cast<std::int64_t>(raw_channels_of(letter).size()) * 4;
    Output out(out_path, body, progress);
    bool read_failed = false;
    // Discarding the temporary file on failure keeps any partial output away from out_path.
    const auto fail = [&] {
        message = read_failed ? "An input .raw file ended before its data did: nothing was merged."
                              : file_creation_error(out.file().error());
        out.file().discard();
        return false;
    };

    // The file starts with 'R' and the letter; a collection then stores its bookmark count, and
    // every file then stores its point count.
    const char type[2] = {'R', letter};
    if (!out.put(type, 2)) return fail();
    if (collection) {
        const std::int64_t marks = static_cast<std::int64_t>(a.bookmarks.size() + b.bookmarks.size());
        if (marks > kInt32Max) return message = "The merged file would hold too many bookmarks.", false;
        if (!out.i32(marks)) return fail();
    }
    if (!out.i32(n)) return fail();

    if (letter == 'W') {
        std::vector<std::string> names;
        std::vector<std::int64_t> sizes;
        source_entries(a, names, sizes);
        source_entries(b, names, sizes);
        if (static_cast<std::int64_t>(names.size()) > kRawSourceLimit)
            return message = "The merged file would list more sources than a .raw file can hold.", false;
        if (!out.i32(static_cast<std::int64_t>(names.size()))) return fail();
        for (std::size_t j = 0; j < names.size(); ++j)
            if (!out.i32(static_cast<std::int64_t>(names[j].size())) || !out.text(names[j]) || !out.i32(sizes[j]))
                return fail();
        // This order matches channel_spot's raw_w layout, so the output reads back with the same
        // offsets.
        std::vector<int> channels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        if (fly_wire) channels.insert(channels.end(), {90, 91, 92, 93, 94, 95});
        channels.insert(channels.end(), {17, 58, 59, 38, 39});
        for (int c : channels) {
            Spot to{};
            RawHeader target;
            target.type = raw_w;
            target.points = n;
            target.fly_wire = fly_wire;
            // A header for the output gives each channel's width and add. V and G inputs hold
            // every channel as int32, so planes 10–12 and the calendar bytes are converted and
            // clamped.
            channel_spot(target, c, to);
            Spot fa{}, fb{};
            if (!channel_spot(a, c, fa) || !channel_spot(b, c, fb)) return message = "A channel is missing from an input.", false;
            if (!copy_values(in_a, fa, a.points, to, out, read_failed) ||
                !copy_values(in_b, fb, b.points, to, out, read_failed))
                return fail();
        }
    } else if (letter == 'U') {
        // Both undersampled inputs share one layout, so each spot serves as its own target and
        // values pass through unconverted.
        const std::size_t arrays = raw_channels_of('U').size();
        for (std::size_t k = 0; k < arrays; ++k) {
            const Spot fa{a.data_start + static_cast<std::int64_t>(k) * 4 * a.points, 4, 0};
            const Spot fb{b.data_start + static_cast<std::int64_t>(k) * 4 * b.points, 4, 0};
            if (!copy_values(in_a, fa, a.points, fa, out, read_failed) ||
                !copy_values(in_b, fb, b.points, fb, out, read_failed))
                return fail();
        }
    } else if (letter == 'S') {
        for (int c : kRawPlainChannels) {
            Spot fa{}, fb{};
            if (!channel_spot(a, c, fa) || !channel_spot(b, c, fb)) return message = "A channel is missing from an input.", false;
            // A plain output stores every channel as int32, so byte planes from a W input are
            // widened with their add.
            const Spot to{0, 4, 0};
            if (!copy_values(in_a, fa, a.points, to, out, read_failed) ||
                !copy_values(in_b, fb, b.points, to, out, read_failed))
                return fail();
        }
    } else {
        // Bookmark collections: A's category names and colour table, then
        // every bookmark's attributes, colours and values, A's before B's.
        for (const std::string& name : a.category_names)
            if (!out.text(raw_category_name(name) + ",")) return fail();
        // Each bookmark contributes three int32 attributes, then 32 colour bytes in a second pass.
        // Only A's category names and colours are written.
        for (const RawHeader* h : {&a, &b})
            for (const RawBookmarkEntry& e : h->bookmarks)
                if (!out.i32(e.enabled) || !out.i32(e.category) || !out.i32(e.order)) return fail();
        for (const RawHeader* h : {&a, &b})
            for (const RawBookmarkEntry& e : h->bookmarks)
                if (!out.put(e.colour.data(), 32)) return fail();
        for (const auto& rgb : a.category_colours)
            if (!out.put(rgb.data(), 3)) return fail();
        // A bookmark of length 10 in a four-channel layout copies 40 int32 values from its
        // data_offset.
        const auto per_point = static_cast<std::int64_t>(raw_channels_of(letter).size());
        for (const auto& [h, in] : {std::pair{&a, &in_a}, std::pair{&b, &in_b}})
            for (const RawBookmarkEntry& e : h->bookmarks) {
                if (!out.i32(e.length)) return fail();
                const Spot block{e.data_offset, 4, 0};
                if (!copy_values(*in, block, e.length * per_point, block, out, read_failed)) return fail();
            }
    }
    // Commit puts the finished file under out_path; until then it exists only beside it.
    if (!out.file().commit()) {
        message = file_creation_error(out.file().error());
        return false;
    }
    return true;
}

// For n = 4 and base "day", the outputs are day_merged_1.raw, day_merged_2.raw and
// full_merged.raw.
std::vector<std::filesystem::path> merge_outputs(const std::filesystem::path& folder, const std::string& base,
                                                 std::size_t n) {
    std::vector<std::filesystem::path> out;
    if (n < 2) return out;
    for (std::size_t i = 1; i + 1 < n; ++i) out.push_back(folder / (base + "_merged_" + std::to_string(i) + ".raw"));
    out.push_back(n == 2 ? folder / (base + "_merged_1.raw") : folder / "full_merged.raw");
    return out;
}

// For example, "rec.raw" gives "rec"; a name shorter than four characters gives an empty base.
std::string merge_base_name(const std::filesystem::path& first) {
    std::string name = first.filename().string();
    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return name;
}

MergeRunResult merge_selection(const MergeSelection& s, std::span<const std::filesystem::path> outputs,
                               const MergeStepProgress& progress) {
    MergeRunResult r;
    // There must be exactly one output per merge, which is one fewer than the number of files.
    if (s.files.size() < 2 || outputs.size() != s.files.size() - 1) {
        r.message = "At least two files must be selected to merge.";
        return r;
    }
    MergeStep step;
    step.steps = static_cast<int>(outputs.size());
    std::filesystem::path a = s.files[0];
    for (std::size_t i = 1; i < s.files.size(); ++i) {
        step.step = static_cast<int>(i);
        // The callback captures step by reference, so each report carries the current step number
        // and this merge's fraction.
        const MergeProgress each = [&](double f) {
            step.fraction = f;
            if (progress) progress(step);
        };
        // On failure r.message holds the reason, and outputs already in r.written stay on disk.
        if (!merge_2_files(a, s.files[i], outputs[i - 1], r.message, each)) return r;
        r.written.push_back(outputs[i - 1]);
        // The output just written becomes A, so the third file is merged with _merged_1.
        a = outputs[i - 1];
    }
    r.ok = true;
    return r;
}

}  // namespace zark
