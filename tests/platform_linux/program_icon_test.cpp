/*
 * Checks the program's built-in icon drawings and the Windows icon file made from them. The first
 * test walks every pixel of each image through icon_pixel and counts the green pixels in each
 * half. The second reads app.ico from the source folder as raw bytes, follows its directory to
 * each 8-bit bitmap, and compares every palette colour and mask bit with the same drawing. Both
 * tests read program_icon, whose order must match the order of the file's directory entries.
 */
#include "kq/platform/program_icon.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kq::platform {
namespace {

// Both images square, every pixel black or bright green, both letters lit.
TEST(ProgramIcon, SixteenAndTwentyFourPixelGreenOnBlack) {
  // An assertion rather than an expectation, so that the two indexed reads below stay in range.
  ASSERT_EQ(std::size(program_icon), 2u);
  EXPECT_EQ(program_icon[0].size, 16);
  EXPECT_EQ(program_icon[1].size, 24);
  for (const auto& image : program_icon) {
    ASSERT_EQ(image.rows.size(), static_cast<std::size_t>(image.size));
    int lit_left = 0, lit_right = 0;
    for (int y = 0; y < image.size; ++y) {
      ASSERT_EQ(image.rows[static_cast<std::size_t>(y)].size(), static_cast<std::size_t>(image.size));
      for (int x = 0; x < image.size; ++x) {
        auto rgb = icon_pixel(image, x, y);
        EXPECT_EQ(rgb[0], 0);
        EXPECT_EQ(rgb[2], 0);
        EXPECT_TRUE(rgb[1] == 0 || rgb[1] == 255);
        // The split is at size / 2: for 16, columns 0 to 7 count for the left letter and 8 to 15
        // for the right.
        if (rgb[1] == 255) ++(x < image.size / 2 ? lit_left : lit_right);
      }
    }
    // Each half needs more lit pixels than the side is long; the streamed letter names the half
    // that failed.
    EXPECT_GT(lit_left, image.size) << "K";
    EXPECT_GT(lit_right, image.size) << "Q";
  }
}

// Reads 1 to 4 bytes stored lowest first by shifting in from the highest byte: bytes 0x10 0x00
// give 16. at() throws on a short file, which fails the test instead of reading past the end.
std::uint32_t little_endian(const std::vector<unsigned char>& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data.at(at + static_cast<std::size_t>(i));
  return value;
}

// The Windows face shows app.ico, written from the same drawings by
// make_icon.py: a drawing changed without running the script shows here.
TEST(ProgramIcon, TheWindowsIconHoldsTheSameDrawings) {
  // Whatever runs the test must set this variable; without it the test stops here.
  const char* source = std::getenv("KQ_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream file(std::string(source) + "/platform/win32/resources/app.ico", std::ios::binary);
  ASSERT_TRUE(file) << "no app.ico";
  const std::vector<unsigned char> ico{std::istreambuf_iterator<char>(file), {}};

  // Bytes 2 and 3 of the icon header hold type 1 for an icon, and bytes 4 and 5 hold the image
  // count.
  ASSERT_EQ(little_endian(ico, 2, 2), 1u) << "an icon file";
  ASSERT_EQ(little_endian(ico, 4, 2), std::size(program_icon));
  for (std::size_t i = 0; i < std::size(program_icon); ++i) {
    const IconImage& image = program_icon[i];
    const auto size = static_cast<std::size_t>(image.size);
    // Directory entries are 16 bytes each after the 6-byte header: byte 0 is the width, byte 1 the
    // height, and bytes 12 to 15 the offset of the bitmap.
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico.at(entry), size);
    EXPECT_EQ(ico.at(entry + 1), size);
    const std::size_t bitmap = little_endian(ico, entry + 12, 4);
    // In the bitmap header, bytes 0 to 3 give its own length (the palette follows it), 14 and 15
    // the bits per pixel, and 32 to 35 the colours used, where 0 means the full 256 for 8 bits.
    ASSERT_EQ(little_endian(ico, bitmap + 14, 2), 8u) << "256 colours";
    const std::size_t palette = bitmap + little_endian(ico, bitmap, 4);
    std::uint32_t colours = little_endian(ico, bitmap + 32, 4);
    if (colours == 0) colours = 256;
    const std::size_t rows = palette + 4 * colours;
    // Pixel rows are padded to a multiple of 4 bytes: 16 stays 16 and 24 stays 24.
    const std::size_t stride = (size + 3) & ~std::size_t{3};
    const std::size_t mask = rows + stride * size;
    // The mask has one bit per pixel, and each row is padded to 32 bits, so both 16 and 24 pixels
    // take 4 bytes per row.
    const std::size_t mask_stride = (size + 31) / 32 * 4;
    for (std::size_t y = 0; y < size; ++y) {
      for (std::size_t x = 0; x < size; ++x) {
        // Rows bottom-up; palette entries blue, green, red, unused.
        const std::size_t index = ico.at(rows + (size - 1 - y) * stride + x);
        const std::array<std::uint8_t, 3> shown{ico.at(palette + 4 * index + 2),
                                                ico.at(palette + 4 * index + 1), ico.at(palette + 4 * index)};
        EXPECT_EQ(shown, icon_pixel(image, static_cast<int>(x), static_cast<int>(y)))
            << size << " x " << size << " at " << x << ", " << y;
        // Bits go highest first: x = 9 reads byte 1, shifted right by 6. A set bit would mean
        // transparent.
        const bool transparent = (ico.at(mask + (size - 1 - y) * mask_stride + x / 8) >> (7 - x % 8)) & 1;
        EXPECT_FALSE(transparent) << size << " x " << size << " at " << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace kq::platform
