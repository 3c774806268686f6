#include <gtest/gtest.h>

#include <filesystem>

#include "core/binary_io.h"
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
    const auto back = read_file(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, (std::vector<std::uint8_t>{9, 8, 7}));
    std::filesystem::remove(path);
    EXPECT_FALSE(read_file(path).has_value());
    EXPECT_FALSE(write_file("/nonexistent-folder/x.bin", bytes));
}

}  // namespace
}  // namespace zark
