// Sound files: the start time in the name, the chunk walk of RIFF and RF64
// files, placing a file on the recording, the waveform of a loaded file, the
// triggers' histogram and their time file.
#include "audio/wave_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "audio/state.h"
#include "core/binary_io.h"
#include "import/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

// ---- Building sound files byte by byte ----

void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    // Little-endian, low byte first: 0x1234 is written as 0x34 then 0x12, the byte order of every
    // number field in these headers.
    b.push_back(std::uint8_t(v & 0xff));
    b.push_back(std::uint8_t(v >> 8));
}
// Four bytes from low to high, so 48000 (0x0000BB80) is written as 80 BB 00 00.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
// Copies exactly four characters with no terminator, so ids must be four long; "fmt " keeps its
// trailing space.
void put_id(std::vector<std::uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }
// Writes the id, then the body's own size, then the body; the size field never counts the pad byte
// added below, so a reader must add it back when odd.
void chunk(std::vector<std::uint8_t>& b, const char* id, const std::vector<std::uint8_t>& body) {
    put_id(b, id);
    put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    // The pad keeps the next chunk on an even offset: a 25-byte body takes 26 bytes on disk but
    // says 25.
    if (body.size() & 1) b.push_back(0);
}
std::vector<std::uint8_t> fmt_body(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    std::vector<std::uint8_t> f;
    // Bytes per sample frame: 2 channels of 16 bits give 4, so 44100 Hz gives a byte rate of
    // 176400.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    // Format tag 1; the whole body is 16 bytes in the order tag, channels, rate, byte rate, block
    // align, bits.
    put16(f, 1);
    put16(f, channels);
    put32(f, rate);
    put32(f, rate * align);
    put16(f, align);
    put16(f, bits);
    return f;
}
// A chunk whose text holds "data" at offsets a 4-byte scan would try.
std::vector<std::uint8_t> list_body() {
    // The body is 4+4+4+4+4+5 = 25 bytes, so chunk() pads it; a reader that takes the inner "data"
    // and its 0x10 size as real lands inside this chunk instead of on the real data chunk.
    std::vector<std::uint8_t> l;
    put_id(l, "INFO");
    put_id(l, "data");
    put32(l, 0x10);
    put_id(l, "ICMT");
    put32(l, 5);
    l.insert(l.end(), {'h', 'e', 'l', 'l', 'o'});  // odd: padded to an even size
    return l;
}

// Case tables fill these by position, so the order rf64, channels, rate, bits, data_bytes,
// list_before_data, include_data must not change.
struct Spec {
    bool rf64 = false;
    std::uint16_t channels = 1;
    std::uint32_t rate = 48000;
    std::uint16_t bits = 16;
    std::uint64_t data_bytes = 0;  // RF64: the ds64 size; RIFF: the data chunk's size field
    bool list_before_data = false;
    bool include_data = true;
};
// The header up to and including the data chunk's size field.
std::vector<std::uint8_t> header(const Spec& s) {
    std::vector<std::uint8_t> b;
    put_id(b, s.rf64 ? "RF64" : "RIFF");
    // 36 counts "WAVE" (4), the fmt chunk (8 + 16) and the data chunk header (8); a LIST chunk
    // added below is not counted. RF64 puts 0xFFFFFFFF here and keeps the real sizes in ds64.
    put32(b, s.rf64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(36 + s.data_bytes));
    put_id(b, "WAVE");
    // The ds64 body is 28 bytes: three 64-bit sizes (RIFF, data, sample count) as low/high pairs
    // and a 32-bit table length.
    if (s.rf64) {
        std::vector<std::uint8_t> ds;
        put32(ds, 0);  // RIFF size low, high
        put32(ds, 0);
        // Low word then high word: 1u << 30 fits the low word, so the high word is 0.
        put32(ds, static_cast<std::uint32_t>(s.data_bytes));
        put32(ds, static_cast<std::uint32_t>(s.data_bytes >> 32));
        put32(ds, 0);  // sample count
        put32(ds, 0);
        put32(ds, 0);  // table length
        chunk(b, "ds64", ds);
    }
    chunk(b, "fmt ", fmt_body(s.channels, s.rate, s.bits));
    // RF64 files get the same tricky body under the id "JUNK", RIFF files under "LIST".
    if (s.list_before_data) chunk(b, s.rf64 ? "JUNK" : "LIST", list_body());
    if (s.include_data) {
        put_id(b, "data");
        // In RF64 the data size field is 0xFFFFFFFF, so the only usable size is the one in ds64.
        put32(b, s.rf64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(s.data_bytes));
    }
    // The header ends right after the data size field, so its length is the data_start the chunk
    // walk is expected to report.
    return b;
}

// Binary mode, and std::ofstream truncates, so rewriting one path between cases leaves no bytes of
// the earlier file.
void write_bytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// The header, then `data_bytes` of silence (sparse: the file only claims its size).
void write_sound_file(const std::filesystem::path& p, const Spec& s, std::uint64_t data_bytes) {
    // `data_bytes` may differ from `s.data_bytes`, which lets a case claim more data in the header
    // than the file really holds.
    const auto h = header(s);
    write_bytes(p, h);
    // Growing the file fills it with zero bytes, so the samples read back as silence.
    std::filesystem::resize_file(p, h.size() + data_bytes);
}

// A recording at 40 Hz from 14:30:00 on 17 March 2019, `seconds` long.
DayCounterTable forty_hertz_day(int seconds) {
    // One entry of 40 points per second, so second s starts at point 40 × s: 14:30:05 starts at
    // 200, 14:30:02 at 80.
    DayCounterTable::Builder b;
    for (int s = 0; s < seconds; ++s) {
        DayValues v;
        // The commas chain the assignments; minutes step on every 60 seconds, though these tests
        // stay under 60.
        v[kPlaneDay] = 17, v[kPlaneHour] = 14, v[kPlaneMinute] = 30 + s / 60, v[kPlaneSecond] = s % 60;
        v[kPlaneMonth] = 3, v[kPlaneYear] = 19;
        b.append(40, v);
    }
    return b.finish();
}

// ---- Start time from the name ----

TEST(WaveFileName, StartTimeComesFromTheNameAfterItsLastSeparator) {
    struct Case {
        const char* path;
        bool valid;
        WaveTimeStamp t;
    };
    // A stamp takes 15 characters, date, one separator (underscore, dash or space) and time, and
    // must start the last path component.
    const Case cases[] = {
        {"20190317_143005.wav", true, {2019, 3, 17, 14, 30, 5}},
        {"/data/seal/20190317-143005_tag7.wav", true, {2019, 3, 17, 14, 30, 5}},
        {"C:\\rec\\20201231 235959.WAV", true, {2020, 12, 31, 23, 59, 59}},
        {"20190317_14300", false, {}},            // 14 characters: too short
        {"", false, {}},
        {"2019O317_143005.wav", false, {}},       // a letter in the date
        {"20190317_14300x.wav", false, {}},       // a letter in the time
        {"seal_20190317_143005.wav", false, {}},  // the stamp must lead the name
        {"/20190317_143005/a.wav", false, {}},    // a folder's stamp is not the file's
    };
    // ASSERT stops the loop at the first wrong validity, so the field checks never read a missing
    // value.
    for (const Case& c : cases) {
        const auto t = wave_time_stamp(c.path);
        ASSERT_EQ(t.has_value(), c.valid) << c.path;
        if (!t) continue;
        EXPECT_EQ(t->year, c.t.year) << c.path;
        EXPECT_EQ(t->month, c.t.month) << c.path;
        EXPECT_EQ(t->day, c.t.day) << c.path;
        EXPECT_EQ(t->hour, c.t.hour) << c.path;
        EXPECT_EQ(t->minute, c.t.minute) << c.path;
        EXPECT_EQ(t->second, c.t.second) << c.path;
    }
}

// ---- Chunk walk ----

TEST(WaveChunks, HeadersAreWalkedByChunkSizesAndClampedToTheFile) {
    struct Case {
        const char* what;
        Spec spec;
        std::uint64_t data_on_disk;  // bytes after the header
        bool has_data;
        std::uint64_t data_size;
    };
    // Fields: what, Spec, bytes after the header, expected has_data, expected data_size; the two
    // "beyond the file" cases expect the size clamped to the bytes present (10 and 6).
    const Case cases[] = {
        {"plain RIFF", {false, 1, 48000, 16, 8}, 8, true, 8},
        {"RIFF with LIST before data", {false, 1, 48000, 16, 8, true}, 8, true, 8},
        {"RF64 with ds64 size", {true, 1, 48000, 16, 9600000}, 9600000, true, 9600000},
        {"RF64 with a chunk before data", {true, 2, 44100, 16, 400, true}, 400, true, 400},
        {"RIFF data size beyond the file", {false, 1, 8000, 16, 1000}, 10, true, 10},
        {"RF64 ds64 size beyond the file", {true, 1, 8000, 16, 1u << 30}, 6, true, 6},
        {"cut before data", {false, 1, 48000, 16, 8, true, false}, 0, false, 0},
    };
    for (const Case& c : cases) {
        auto bytes = header(c.spec);
        const std::size_t header_size = bytes.size();
        // The added bytes are zeros standing in for samples; the cut case adds none.
        bytes.resize(header_size + c.data_on_disk);
        const WaveLayout l = walk_wave_chunks(bytes);
        EXPECT_EQ(l.rf64, c.spec.rf64) << c.what;
        // Exactly one of the two container flags is set for each file here.
        EXPECT_EQ(l.riff, !c.spec.rf64) << c.what;
        ASSERT_EQ(l.has_data, c.has_data) << c.what;
        EXPECT_TRUE(l.has_format) << c.what;
        EXPECT_EQ(l.channels, c.spec.channels) << c.what;
        EXPECT_EQ(l.sample_rate, c.spec.rate) << c.what;
        EXPECT_EQ(l.bytes_per_sample, 2) << c.what;
        // All cases are 16-bit, so block_align is 2 bytes per channel: 4 for the stereo case.
        EXPECT_EQ(l.block_align, 2 * c.spec.channels) << c.what;
        if (c.has_data) {
            EXPECT_EQ(l.data_start, header_size) << c.what << ": the samples follow the data chunk's size field";
            EXPECT_EQ(l.data_size, c.data_size) << c.what;
            EXPECT_EQ(l.stopped, "") << c.what;
        } else {
            // Without a data chunk the walk must still report why it stopped.
            EXPECT_FALSE(l.stopped.empty()) << c.what;
        }
    }
}

TEST(WaveChunks, BrokenHeadersStopWithAReason) {
    // The LIST size is larger than the file, and the "data" id after it lies inside that claimed
    // chunk, so a walk by chunk sizes never reaches it.
    std::vector<std::uint8_t> oversized;  // a chunk claiming 4 GB in a short file
    put_id(oversized, "RIFF");
    put32(oversized, 100);
    put_id(oversized, "WAVE");
    put_id(oversized, "LIST");
    put32(oversized, 0xFFFFFFF0u);
    put_id(oversized, "data");
    put32(oversized, 4);
    put32(oversized, 0);
    // Empty input, a bare "RIFF" tag, and a 12-byte header with a foreign tag "OggS".
    const std::vector<std::uint8_t> cases[] = {
        {},
        {'R', 'I', 'F', 'F'},
        {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
        oversized,
    };
    // The byte count in the message identifies which case failed.
    for (const auto& bytes : cases) {
        const WaveLayout l = walk_wave_chunks(bytes);
        EXPECT_FALSE(l.has_data) << bytes.size() << " bytes";
        EXPECT_FALSE(l.stopped.empty()) << bytes.size() << " bytes";
    }
}

// ---- Placing a file on the recording ----

TEST(WavePlacement, EndIsWholeSecondsOfSoundTimesTheLoggerRate) {
    test::TempFolder folder("zark_wave");
    // Ten seconds of 40 points: points 0 to 399.
    const DayCounterTable day = forty_hertz_day(10);  // 14:30:05 starts at point 200
    struct Case {
        const char* what;
        Spec spec;
        std::uint64_t on_disk;
        std::int64_t end;
    };
    // End = start + whole seconds × 40, with seconds = data bytes / (rate × block align). For the
    // cut file: 240000 / (48000 × 2) = 2.5 s, so 2 s and 80 points.
    const Case cases[] = {
        // 9,600,000 bytes of 16-bit mono at 48 kHz: 100 s, 4000 points at 40 Hz.
        {"RF64 mono", {true, 1, 48000, 16, 9600000}, 9600000, 200 + 4000},
        // The same bytes in stereo hold 50 s of sound.
        {"RF64 stereo", {true, 2, 48000, 16, 9600000}, 9600000, 200 + 2000},
        {"RF64 with a chunk before data", {true, 1, 48000, 16, 9600000, true}, 9600000, 200 + 4000},
        // A plain RIFF file gives no size for placing: it ends where it starts.
        {"plain RIFF", {false, 1, 48000, 16, 9600000}, 9600000, 200},
        // A file cut short is measured by what it holds (2.5 s: 2 whole seconds).
        {"RF64 cut short", {true, 1, 48000, 16, 9600000}, 240000, 200 + 80},
        {"RF64 cut before data", {true, 1, 48000, 16, 9600000, false, false}, 0, 200},
        {"RF64 with a zero rate", {true, 1, 0, 16, 9600000}, 9600000, 200},
    };
    // Every case rewrites the same stamped path, so each placement starts at point 200.
    for (const Case& c : cases) {
        const auto path = folder / "20190317_143005.wav";
        write_sound_file(path, c.spec, c.on_disk);
        // 40.0 is the logger rate that turns seconds of sound into points.
        const WavePlacement p = place_wave_file(path, day, 40.0);
        ASSERT_TRUE(p.placed) << c.what;
        EXPECT_EQ(p.start, 200) << c.what << ": the first point of 14:30:05";
        EXPECT_EQ(p.end, c.end) << c.what;
        EXPECT_EQ(p.message, "Match found at data point (total event number) --> 200 with last data point at event "
                             "number --> " + std::to_string(c.end))
            << c.what;
    }
}

TEST(WavePlacement, NamesWithoutAMatchingSecondAreNotPlaced) {
    test::TempFolder folder("zark_wave");
    const DayCounterTable day = forty_hertz_day(10);
    // 14:30:10 is past the ten seconds held, the day and year differ in the next two names, and
    // the last name has no stamp.
    for (const char* name : {"20190317_143010.wav", "20190318_143005.wav", "20180317_143005.wav", "recording.wav"}) {
        // Every file is written so that the refusal comes from the match, not from reading.
        write_sound_file(folder / name, {true, 1, 48000, 16, 96000}, 96000);
        const WavePlacement p = place_wave_file(folder / name, day, 40.0);
        EXPECT_FALSE(p.placed) << name;
        EXPECT_EQ(p.message, "No date/time stamp match with data and audio file start") << name;
    }
    // The loop never wrote this name, so the file is absent and the message says it cannot be
    // opened.
    const WavePlacement missing = place_wave_file(folder / "20190317_143005.wav", day, 40.0);
    EXPECT_FALSE(missing.placed);
    EXPECT_EQ(missing.message, "Unable to open wave file: " + (folder / "20190317_143005.wav").string());
    // A folder with a valid stamp in its name must still not be placed.
    std::filesystem::create_directory(folder / "20190317_143006.wav");
    EXPECT_FALSE(place_wave_file(folder / "20190317_143006.wav", day, 40.0).placed) << "a folder is not read";
}

TEST(WavePlacement, LoadAudioFileAsksForTheFileAndKeepsThePlacedRange) {
    test::TempFolder folder("zark_wave");
    const DayCounterTable day = forty_hertz_day(10);
    const auto path = folder / "20190317_143002.wav";
    // 48000 bytes of 16-bit mono at 8000 Hz are 3 s, so 120 points from 80 give a stop of 200.
    write_sound_file(path, {true, 1, 8000, 16, 16000 * 3}, 16000 * 3);
    // Stale values, so the test shows the lists are replaced rather than appended to.
    wave_file_start_event = {7};
    wave_file_stop_event = {9};
    test::ScriptedUi ui;
    // The scripted dialog answers the next file request with this one path.
    ui.file_answers.push_back(FileDialogResult{{path}, 1});
    ASSERT_TRUE(load_audio_files_actual(ui, day, 40.0));
    EXPECT_EQ(ui.file_requests.at(0).filter, "Select .wav file (*.wav)|*.wav");
    EXPECT_EQ(wave_file_start_event, std::vector<std::int32_t>{80});
    EXPECT_EQ(wave_file_stop_event, std::vector<std::int32_t>{80 + 120});
    EXPECT_EQ(audio_variables.file_names, std::vector<std::string>{path.string()});
    EXPECT_EQ(ui.of_kind("message").at(0).text,
              "Match found at data point (total event number) --> 80 with last data point at event number --> 200");

    test::ScriptedUi cancel;
    // An empty answer stands for a cancelled file dialog.
    cancel.file_answers.push_back(std::nullopt);
    EXPECT_FALSE(load_audio_files_actual(cancel, day, 40.0));
    // The cancelled load still cleared the list left by the first load.
    EXPECT_TRUE(wave_file_start_event.empty()) << "every Load audio file starts a new list";
    EXPECT_TRUE(cancel.of_kind("message").empty());
    // These are shared globals; resetting them keeps later tests independent.
    audio_variables = AUDIO_VARIABLES{};
    wave_data_info_obtained = 0;
}

TEST(WavePlacement, AnEndPastTheLargestPointIsHeldAtIt) {
    test::TempFolder folder("zark_wave");
    const DayCounterTable day = forty_hertz_day(4);
    const auto path = folder / "20190317_143001.wav";
    // 1 GB at 1000 Hz: 500,000 s of sound, 5e9 points at 10 kHz (sparse on disk).
    write_sound_file(path, {true, 1, 1000, 16, 1000000000}, 1000000000);
    // 1e9 bytes / (1000 Hz × 2) = 500,000 s, × 10,000 = 5e9 points; the start of 40 comes from the
    // table, not the rate, and the end is held in 64 bits.
    EXPECT_EQ(place_wave_file(path, day, 10000.0).end, 40 + std::int64_t{5000000000});
    test::ScriptedUi ui;
    ui.file_answers.push_back(FileDialogResult{{path}, 1});
    ASSERT_TRUE(load_audio_files_actual(ui, day, 10000.0));
    EXPECT_EQ(wave_file_start_event, std::vector<std::int32_t>{40});
    // The stored stop is 32-bit, so the end is held at INT32_MAX.
    EXPECT_EQ(wave_file_stop_event, std::vector<std::int32_t>{INT32_MAX}) << "not wrapped round to a negative point";
    audio_variables = AUDIO_VARIABLES{};
    wave_data_info_obtained = 0;
}

TEST(WaveReport, PlacedFileAgainstTheSplitWithItsFirstSamples) {
    // Little-endian pairs 01 00, FF FF and 00 80 are 1, −1 and −32768; the seventh byte has no
    // partner and is not printed.
    const std::vector<std::uint8_t> bytes = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x07};  // 1, -1, -32768, odd byte left
    struct Case {
        std::int64_t start, end;
        const char* where;
    };
    // The split runs from 100 for 200 points, to 299; a file is "before" when it ends before 100,
    // "after" when it starts past 299, and otherwise reported by start − 100.
    const Case cases[] = {
        {10, 90, "before the split"},
        {100, 150, "starts at split point 0"},
        {50, 120, "starts at split point -50"},
        {250, 300, "starts at split point 150"},
        {300, 400, "after the split"},
    };
    for (const Case& c : cases) {
        // Only the start decides the split point: 50 to 120 gives −50 though it reaches into the
        // split.
        EXPECT_EQ(wave_data_report(c.start, c.end, 100, 200, bytes),
                  "Audio file from data point " + std::to_string(c.start) + " to " + std::to_string(c.end) +
                      "; loaded split from 100 to 299: " + c.where + "\n1 -1 -32768\n")
            << c.start;
    }

    test::TempFolder folder("zark_wave");
    // A RIFF header whose data chunk claims exactly the six bytes appended next.
    auto file = header({false, 1, 8000, 16, 6});
    const std::size_t start = file.size();
    file.insert(file.end(), {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80});
    write_bytes(folder / "a.wav", file);
    // Asking for more than the file holds gives only the bytes present.
    EXPECT_EQ(get_wave_data_from_file(folder / "a.wav", start, 200),
              (std::vector<std::uint8_t>{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80}))
        << "a short file gives what it holds";
    // Reads 2 bytes from 2 bytes into the samples: the −1 sample.
    EXPECT_EQ(get_wave_data_from_file(folder / "a.wav", start + 2, 2), (std::vector<std::uint8_t>{0xFF, 0xFF}));
    // A start at the end of the file, or a missing file, gives nothing rather than failing.
    EXPECT_TRUE(get_wave_data_from_file(folder / "a.wav", start + 6, 200).empty());
    EXPECT_TRUE(get_wave_data_from_file(folder / "missing.wav", 0, 200).empty());
}

// ---- Loading a file as a waveform ----

class WaveLoad : public ::testing::Test {
protected:
    // The loaded data live in globals, so clearing on both sides keeps one test's files out of
    // another's.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        wav_headers.clear();
        wave_data_f_array.clear();
        audio_files_data.clear();
        audio_files_data_complete.clear();
    }
    std::filesystem::path write_samples(const std::vector<std::int16_t>& samples, bool list_before_data) {
        // Mono 16-bit at 22050 Hz; the data size is two bytes per sample.
        Spec s{false, 1, 22050, 16, samples.size() * 2, list_before_data};
        auto bytes = header(s);
        // The cast keeps the bit pattern, so −32768 is written as 00 80.
        for (std::int16_t v : samples) put16(bytes, static_cast<std::uint16_t>(v));
        // The counter gives each file its own name within one test.
        const auto path = folder / ("s" + std::to_string(++files) + ".wav");
        write_bytes(path, bytes);
        return path;
    }
    test::TempFolder folder{"zark_wave"};
    int files = 0;
};

TEST_F(WaveLoad, WaveformIsTheHandComputedPolyline) {
    // Both layouts must give the same waveform: the LIST chunk must be skipped, not read as
    // samples.
    for (bool list : {false, true}) {
        clear();
        const auto path = write_samples({0, 16384, -32768, 100}, list);
        ASSERT_EQ(load_wave_file(path), "") << list;
        // n = 4 samples, a = 32768: x = k / 4 × 4 − 2, y = s / a × 0.2.
        const std::vector<float> expected = {-2.0f, 0.0f, -1.0f, 0.1f, 0.0f, -0.2f, 1.0f, float(100.0 / 32768.0 * 0.2)};
        // One polyline per loaded file, holding x, y pairs: 4 samples give 8 floats.
        ASSERT_EQ(wave_data_f_array.size(), 1u);
        ASSERT_EQ(wave_data_f_array[0].size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_EQ(wave_data_f_array[0][i], expected[i]) << "value " << i << (list ? " (LIST chunk)" : "");
        EXPECT_EQ(audio_files_data[0], (std::vector<std::int16_t>{0, 16384, -32768, 100}));
        ASSERT_EQ(wav_headers.size(), 1u);
        EXPECT_EQ(wav_headers[0].sample_rate, 22050u);
        // 4 samples from 8 data bytes.
        EXPECT_EQ(wav_headers[0].samples, 4);
        EXPECT_EQ(wav_headers[0].data_length, 8u);
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The complete copy holds the whole file, header included, not just the samples.
        EXPECT_EQ(audio_files_data_complete[0], whole);
    }
}

TEST_F(WaveLoad, SilenceIsAFlatLineAndFilesAppendInOrder) {
    // All-zero samples must give y = 0, not a division by zero.
    ASSERT_EQ(load_wave_file(write_samples({0, 0, 0}, false)), "");
    ASSERT_EQ(load_wave_file(write_samples({5, -5}, false)), "");
    ASSERT_EQ(wave_data_f_array.size(), 2u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(wave_data_f_array[0][2 * k + 1], 0.0f) << k;
    // With 5 and −5 the ys are ±0.2, so the scale follows the samples' largest magnitude, as 32768
    // did in the test above; x steps by 4/n from −2.
    EXPECT_EQ(wave_data_f_array[1], (std::vector<float>{-2.0f, 0.2f, 0.0f, -0.2f}));
    EXPECT_EQ(wav_headers.size(), 2u);
}

TEST_F(WaveLoad, UnreadableFilesAreRefusedWithAReasonAndNothingStored) {
    // A header cut before its data chunk.
    auto cut = header({false, 1, 8000, 16, 8, true, false});
    write_bytes(folder / "cut.wav", cut);
    // Twelve bytes of text with no RIFF header.
    write_bytes(folder / "text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    // Eight-bit samples, which the loader refuses.
    auto eight_bit = header({false, 1, 8000, 8, 4});
    eight_bit.insert(eight_bit.end(), {1, 2, 3, 4});
    write_bytes(folder / "eight.wav", eight_bit);
    // A folder named like a sound file.
    std::filesystem::create_directory(folder / "folder.wav");
    for (const char* name : {"cut.wav", "text.wav", "eight.wav", "folder.wav", "missing.wav"}) {
        EXPECT_NE(load_wave_file(folder / name), "") << name;
    }
    // No refused file leaves a header, waveform or samples behind.
    EXPECT_TRUE(wav_headers.empty());
    EXPECT_TRUE(wave_data_f_array.empty());
    EXPECT_TRUE(audio_files_data.empty());
}

// ---- Histogram of triggers ----

TEST(AudioTriggerHistogram, TriggersFallIntoTheirBinsOfTheHalfOpenRange) {
    struct Case {
        const char* what;
        std::int64_t start, stop;
        std::vector<int> triggers;
        std::vector<std::pair<int, int>> bins;  // (bin, count); every other bin 0
    };
    // 400 bins over [start, stop): bin = (t − start) × 400 / (stop − start), so 8999 gives 7999 ×
    // 400 / 8000 = 399 and 1019 gives 0.
    const Case cases[] = {
        {"at the start", 1000, 9000, {1000}, {{0, 1}}},
        {"at stop - 1", 1000, 9000, {8999}, {{399, 1}}},
        {"at the stop and before the start", 1000, 9000, {9000, 999}, {}},
        {"two in one bin", 1000, 9000, {1019, 1000, 5000}, {{0, 2}, {200, 1}}},
        {"empty range", 500, 500, {500}, {}},
        {"reversed range", 900, 100, {500}, {}},
        // (t − start) × 400 leaves 32 bits: the bin must still be right.
        {"a long recording", 0, 2000000000, {1999999999, 1000000000}, {{399, 1}, {200, 1}}},
    };
    for (const Case& c : cases) {
        // The histogram reads the shared trigger list and flag.
        audio_triggers = c.triggers;
        audio_triggers_present = true;
        // Every bin is filled with 7, so a bin the function fails to rewrite shows up.
        hist_of_audio_triggers_split.fill(7);
        hist_of_audio_triggers(c.start, c.stop);
        std::array<std::int32_t, 400> expected{};
        // Every bin not listed stays 0.
        for (auto [bin, count] : c.bins) expected[static_cast<std::size_t>(bin)] = count;
        EXPECT_EQ(hist_of_audio_triggers_split, expected) << c.what;
    }
    // The trigger list from the last case is still set, yet a false flag must give all zeros.
    audio_triggers_present = false;
    hist_of_audio_triggers(1000, 9000);
    EXPECT_EQ(hist_of_audio_triggers_split, (std::array<std::int32_t, 400>{})) << "no triggers: all zero";
    audio_triggers.clear();
}

// ---- Trigger time file ----

class AudioTriggerFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Points 0–9 are 05/03/2019 09:07:05 and points 10–19 are 28/12/2020 23:59:59.
        DayCounterTable::Builder b;
        DayValues v;
        v[kPlaneDay] = 5, v[kPlaneHour] = 9, v[kPlaneMinute] = 7, v[kPlaneSecond] = 5;
        v[kPlaneMonth] = 3, v[kPlaneYear] = 19;
        b.append(10, v);
        v[kPlaneDay] = 28, v[kPlaneHour] = 23, v[kPlaneMinute] = 59, v[kPlaneSecond] = 59;
        v[kPlaneMonth] = 12, v[kPlaneYear] = 20;
        b.append(10, v);
        day = b.finish();
    }
    std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    test::TempFolder folder{"zark_triggers"};
    DayCounterTable day;
    // 15 falls in the second entry and 3 in the first; 25 and −1 have no entry and give no line.
    const std::vector<int> triggers{15, 3, 25, -1};  // list order; two outside the table
};

TEST_F(AudioTriggerFile, LinesAreWrittenByteForByte) {
    test::ScriptedUi ui;
    // Yes to "Create audio triggers file?".
    ui.yes_no_answers = {true};
    // Folder, name part and counter; the counter goes into the file name.
    ExportNaming naming{folder.path().string(), "seal", "4"};
    const auto path = export_audio_triggers_timing(ui, naming, true, day, triggers);
    ASSERT_TRUE(path);
    // The name is <folder>/<name>_audio_triggers_<counter>.csv.
    EXPECT_EQ(*path, folder / "seal_audio_triggers_4.csv");
    // One line per trigger in list order, ended by CRLF.
    EXPECT_EQ(read(*path), "28/12/2020,23:59:59\r\n05/3/2019,09:7:05\r\n");
    EXPECT_EQ(ui.of_kind("question").at(0).text, "Create audio triggers file?");
    EXPECT_EQ(ui.of_kind("question").at(0).caption, "Create audio triggers file?");
    EXPECT_EQ(ui.of_kind("balloon").at(0).text, "File(s) created");
    // A written file moves the counter on by one.
    EXPECT_EQ(naming.counter, "5");

    test::ScriptedUi again;
    // Yes to create, then No to overwrite.
    again.yes_no_answers = {true, false};
    // Resetting the counter makes the name collide with the file just written.
    naming.counter = "4";
    EXPECT_FALSE(export_audio_triggers_timing(again, naming, true, day, {}));
    EXPECT_EQ(again.of_kind("question").at(1).text, "Overwrite existing file? seal_audio_triggers_4.csv");
    EXPECT_EQ(read(*path), "28/12/2020,23:59:59\r\n05/3/2019,09:7:05\r\n") << "No keeps the old file";
    // A refused overwrite leaves the counter where it was.
    EXPECT_EQ(naming.counter, "4");
}

TEST_F(AudioTriggerFile, NoWritesNothingAndAFailedWriteSaysSo) {
    test::ScriptedUi no;
    // No to the first question: no file, no folder entry.
    no.yes_no_answers = {false};
    ExportNaming naming{folder.path().string(), "seal", "1"};
    EXPECT_FALSE(export_audio_triggers_timing(no, naming, true, day, triggers));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    struct Case {
        const char* what;
        std::filesystem::path folder;
        const char* reason;
    };
    // A plain file used as the folder, so the write fails.
    write_bytes(folder / "plain_file", {'x'});
    // The message ends with the system's error text for the failed open.
    const Case cases[] = {
        {"missing folder", folder / "missing" / "deeper", "No such file or directory"},
        {"a file where the folder should be", folder / "plain_file", "Not a directory"},
    };
    for (const Case& c : cases) {
        test::ScriptedUi ui;
        ui.yes_no_answers = {true};
        ExportNaming n{c.folder.string(), "seal", "1"};
        EXPECT_FALSE(export_audio_triggers_timing(ui, n, true, day, triggers)) << c.what;
        ASSERT_EQ(ui.of_kind("message").size(), 1u) << c.what;
        // One message, with no balloon and no counter step, marks a failed write.
        EXPECT_EQ(ui.of_kind("message")[0].text, std::string("File creation error. Disk full?\n") + c.reason) << c.what;
        EXPECT_TRUE(ui.of_kind("balloon").empty()) << c.what;
        EXPECT_EQ(n.counter, "1") << c.what;
    }
}

TEST(AudioTriggerFileName, OverlongNamePartsAreLeftOut) {
    // A 200-character folder and a 50-character part, both past the lengths the path builder
    // keeps.
    const std::string long_folder(200, 'f'), long_part(50, 'p');
    struct Case {
        ExportNaming n;
        const char* expected;
    };
    // Backslashes become forward slashes; an overlong folder leaves a bare file name, and an
    // overlong part leaves that part empty.
    const Case cases[] = {
        {{"/out", "seal", "3"}, "/out/seal_audio_triggers_3.csv"},
        {{"c:\\out", "seal", "3"}, "c:/out/seal_audio_triggers_3.csv"},
        {{long_folder, "seal", "3"}, "seal_audio_triggers_3.csv"},
        {{"/out", long_part, "3"}, "/out/_audio_triggers_3.csv"},
        {{"/out", "seal", long_part}, "/out/seal_audio_triggers_.csv"},
    };
    // Compared as strings, so the separators must match exactly.
    for (const Case& c : cases) EXPECT_EQ(audio_triggers_timing_path(c.n).string(), c.expected);
}

}  // namespace
}  // namespace zark
