#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "core/binary_io.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

TEST(ByteReader, LittleEndianValues) {
    const std::uint8_t bytes[] = {0x01, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0x56, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0xF8, 0x3F, 0x80};
    ByteReader r(bytes);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_EQ(r.u24(), 0x561234u);
    EXPECT_EQ(r.f64(), 1.5);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 1u);
    EXPECT_EQ(r.i8(), -128);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, ReadingPastTheEndFailsForGood) {
    const std::uint8_t bytes[] = {1, 2, 3};
    ByteReader r(bytes);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.u32(), 0u);        // only one byte left
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0);          // stays failed even though a byte is left
    EXPECT_FALSE(r.ok());

    ByteReader s(bytes);
    EXPECT_FALSE(s.seek(4));
    ByteReader t(bytes);
    EXPECT_TRUE(t.seek(3));
    EXPECT_FALSE(t.skip(1));
    ByteReader u(bytes);
    EXPECT_EQ(u.text(4), "");
    EXPECT_FALSE(u.ok());
}

TEST(ByteWriter, RoundTripAndBigEndianSamples) {
    ByteWriter w;
    w.u8(7).i16(-3).i32(-123456).i64(std::int64_t{1} << 40).f32(0.25f).f64(-2.75).text("R").i16_be(0x0102);
    ByteReader r(w.bytes());
    EXPECT_EQ(r.u8(), 7);
    EXPECT_EQ(r.i16(), -3);
    EXPECT_EQ(r.i32(), -123456);
    EXPECT_EQ(r.i64(), std::int64_t{1} << 40);
    EXPECT_EQ(r.f32(), 0.25f);
    EXPECT_EQ(r.f64(), -2.75);
    EXPECT_EQ(r.text(1), "R");
    EXPECT_EQ(r.u16_be(), 0x0102);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(w.bytes()[1], 0xFD);  // -3 little-endian: FD FF
    EXPECT_EQ(w.bytes()[2], 0xFF);
}

TEST(Files, WriteAndReadBack) {
    test::TempFolder folder("zark_binary_io");
    const auto path = folder.path() / "test.bin";
    const std::uint8_t bytes[] = {9, 8, 7};
    ASSERT_TRUE(write_file(path, bytes));
    const FileBytes back = read_file(path, 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.bytes, (std::vector<std::uint8_t>{9, 8, 7}));
    EXPECT_EQ(back.size, 3u);
    EXPECT_FALSE(write_file("/nonexistent-folder/x.bin", bytes));
}

// Only a regular file no larger than its cap is read; everything else is
// refused before any memory is taken for it, with a sentence saying why.
TEST(Files, ReadRefusesWhatIsNotASmallEnoughRegularFile) {
    test::TempFolder folder("zark_binary_io");
    const auto file = folder.path() / "four.bin";
    const std::uint8_t four[] = {1, 2, 3, 4};
    ASSERT_TRUE(write_file(file, four));
    const auto empty = folder.path() / "empty.bin";
    ASSERT_TRUE(write_file(empty, {}));
    // 8 GiB that take no room on disk: read whole, it would not fit in memory.
    const auto sparse = folder.path() / "sparse.bin";
    ASSERT_TRUE(write_file(sparse, {}));
    std::filesystem::resize_file(sparse, std::uint64_t{8} << 30);
    const auto pipe = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* label;
        std::filesystem::path path;
        std::uint64_t cap;
        FileReadStatus status;
        std::string error;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"file at its cap", file, 4, FileReadStatus::read, "", 4},
        {"empty file", empty, 4, FileReadStatus::read, "", 0},
        {"file past its cap", file, 3, FileReadStatus::too_large,
         "It holds 4 bytes; a file of this kind holds at most 3.", 0},
        {"8 GiB sparse file", sparse, 1u << 20, FileReadStatus::too_large,
         "It holds 8589934592 bytes; a file of this kind holds at most 1048576.", 0},
        {"missing file", folder.path() / "missing.bin", 4, FileReadStatus::missing, "The file does not exist.", 0},
        {"under a file", file / "x", 4, FileReadStatus::missing, "The file does not exist.", 0},
        {"folder", folder.path(), std::uint64_t{1} << 62, FileReadStatus::not_a_file, "It is a folder, not a file.", 0},
        {"named pipe", pipe, 4, FileReadStatus::not_a_file, "It is not a regular file.", 0},
        {"device", "/dev/zero", std::uint64_t{1} << 62, FileReadStatus::not_a_file, "It is not a regular file.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const FileBytes r = read_file(c.path, c.cap);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(static_cast<bool>(r), c.status == FileReadStatus::read);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.bytes.size(), c.bytes);
    }
}

// The file writer on a disk that fills at every point of a write, through its
// byte and its stream paths: an old file of the name survives byte for byte,
// no partial file is left, and the reason is the system's.
TEST(Files, AWriteThatFailsAnywhereKeepsTheOldFileAndLeavesNothingElse) {
    test::TempFolder folder("zark_binary_io");
    const auto path = folder.path() / "kept.bin";
    const std::string old = "the old file's bytes";
    ASSERT_TRUE(write_text_file(path, old));
    ::chmod(path.c_str(), 0640);
    const std::string fresh(10000, 'n');
    for (const bool through_stream : {false, true}) {
        for (const std::int64_t room : {std::int64_t{0}, std::int64_t{1}, std::int64_t{4095}, std::int64_t{9999}}) {
            SCOPED_TRACE(std::string(through_stream ? "stream" : "bytes") + ", room " + std::to_string(room));
            bool written = false;
            std::string why;
            {
                test::FullDisk disk(room);
                AtomicFile file(path);
                if (through_stream) {
                    std::FILE* f = file.stream();
                    ASSERT_NE(f, nullptr);
                    for (char c : fresh) std::fputc(c, f);
                } else {
                    file.write(fresh);
                }
                written = file.commit();
                why = file.error();
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(why, "No space left on device");
            EXPECT_EQ(test::bytes_of_file(path), std::vector<char>(old.begin(), old.end()));
            EXPECT_EQ(test::names_in(folder.path()), std::set<std::string>{"kept.bin"});
        }
    }
    // With room the new file replaces the old one and keeps its permissions.
    test::FullDisk disk(10000);
    ASSERT_TRUE(write_text_file(path, fresh));
    EXPECT_EQ(test::bytes_of_file(path), std::vector<char>(fresh.begin(), fresh.end()));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(test::names_in(folder.path()), std::set<std::string>{"kept.bin"});
}

// A writer that gives up, a folder in the target's place and a folder that is
// not there: nothing is written and each says why.
TEST(Files, AWriteThatCannotBeginSaysWhy) {
    test::TempFolder folder("zark_binary_io");
    {
        AtomicFile file(folder.path() / "given_up.bin");
        ASSERT_TRUE(file.write(std::string_view("half")));
        file.discard();
    }
    EXPECT_TRUE(test::names_in(folder.path()).empty());
    std::filesystem::create_directory(folder.path() / "a_folder");
    std::string why;
    EXPECT_FALSE(write_text_file(folder.path() / "a_folder", "x", &why));
    EXPECT_EQ(why, "A folder has that name.");
    EXPECT_FALSE(write_text_file(folder.path() / "missing" / "x.bin", "x", &why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(test::names_in(folder.path()), std::set<std::string>{"a_folder"});
    // A link is followed: the file it names is replaced, the link stays.
    ASSERT_TRUE(write_text_file(folder.path() / "target.txt", "old"));
    std::filesystem::create_symlink("target.txt", folder.path() / "link.txt");
    ASSERT_TRUE(write_text_file(folder.path() / "link.txt", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.txt"));
    EXPECT_EQ(test::bytes_of_file(folder.path() / "target.txt"), (std::vector<char>{'n', 'e', 'w'}));
}

// A pipe or a folder given to a streaming reader is refused at once.
TEST(Files, StreamingReadersOpenOnlyRegularFiles) {
    test::TempFolder folder("zark_binary_io");
    const auto pipe = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto file = folder.path() / "f.bin";
    ASSERT_TRUE(write_text_file(file, "abc"));
    const RegularFile p(pipe, kAnyFileSize), d(folder.path(), kAnyFileSize), f(file, 2), ok(file, kAnyFileSize);
    EXPECT_EQ(p.status, FileReadStatus::not_a_file);
    EXPECT_EQ(p.descriptor(), -1);
    EXPECT_EQ(d.error, "It is a folder, not a file.");
    EXPECT_EQ(f.status, FileReadStatus::too_large);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.size, 3u);
    char b[3];
    EXPECT_EQ(::read(ok.descriptor(), b, 3), 3);
    // The head of a file larger than a reader looks at.
    const FileBytes head = read_file_head(file, 2);
    ASSERT_TRUE(head);
    EXPECT_EQ(head.bytes, (std::vector<std::uint8_t>{'a', 'b'}));
    EXPECT_EQ(head.size, 3u);
}

}  // namespace
}  // namespace zark
