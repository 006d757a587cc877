/*
 * Checks the basic readers, number conversions and text transcoding at their limits, where input
 * is short, sizes overflow or text is malformed.
 */
#include <gtest/gtest.h>

#include "platform/base/big_endian_reader.h"
#include "platform/base/unicode.h"
#include "tests/support/status_of.h"

namespace lumivane {
namespace {

TEST(BigEndianReader, ReadsWhatIsThereAndRefusesTheRest) {
  const Bytes bytes = {0x12, 0x34, 0xFF, 0xFF, 0x80, 0x00, 0x07};
  BigEndianReader reader(bytes);
  EXPECT_EQ(reader.U16(), 0x1234);
  // 0xFFFF8000 is -32768 in 65536ths.
  EXPECT_EQ(reader.Fixed(), -0.5);
  // One byte is left, and the refusal does not consume it.
  EXPECT_EQ(STATUS_OF(reader.U16()), kCMMalformedProfile);
  // 2^62 elements of 4 bytes wrap to a size of 0; the next length wraps past offset 4 to 1.
  EXPECT_EQ(STATUS_OF(reader.Array<uint32_t>(uint64_t{1} << 62)), kCMMalformedProfile);
  EXPECT_EQ(STATUS_OF(reader.From(4).Take(UINT64_MAX - 2)), kCMMalformedProfile);
  EXPECT_EQ(reader.U8(), 7);
}

TEST(Numeric, ConversionsSaturateAndSizesDoNotWrap) {
  EXPECT_EQ(SaturatingCast<int32_t>(1e30), INT32_MAX);
  EXPECT_EQ(SaturatingCast<uint16_t>(-3), 0);
  EXPECT_EQ(SaturatingCast<int64_t>(NAN), 0);
  EXPECT_EQ(RoundToInteger(-2.5), -3);
  // 16^8 is 2^32, one more than 32 bits hold.
  EXPECT_EQ(STATUS_OF(CheckedPower(16, 8)), kCMMalformedProfile);
}

TEST(Unicode, TranscodesAndReplacesWhatIsMalformed) {
  EXPECT_EQ(ToUTF16("aé€😀"), u"aé€😀");
  EXPECT_EQ(ToUTF8(u"aé€😀"), "aé€😀");
  // A stray continuation byte, an overlong form, a cut sequence, a surrogate, and a value above
  // U+10FFFF.
  for (const char* malformed :
       {"\x80", "\xC0\xAF", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_EQ(ToUTF16(malformed), u"\uFFFD");
  }
  EXPECT_EQ(ToUTF8(std::u16string{0xD83D, 'a'}), "\uFFFDa");
  // The euro sign needs three bytes after the "a", so it is dropped whole.
  EXPECT_EQ(TruncateUTF8("a€", 3), "a");
}

}  // namespace
}  // namespace lumivane
