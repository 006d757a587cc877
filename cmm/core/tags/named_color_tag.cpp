/*
 * Reads a list of named colours and supplies it with XYZ or Lab values. The constructor checks the
 * counts, loads the records and brings their numbers into host order, which the conversions rely
 * on. A request for a space goes to a cached table, which is converted from the stored records the
 * first time. Only the three PCS words of a record change in a conversion; names and device values
 * are copied as they are.
 */
#include "cmm/core/tags/named_color_tag.h"

#include <algorithm>
#include <cmath>

#include "cmm/core/runtime/samples.h"
#include "platform/math/adaptation.h"

namespace lumivane::cmm {
namespace {

using Triple = std::span<uint16_t, 3>;

constexpr uint32_t kLegacyWhite = 0xFF00;  // L* 100
constexpr double kLegacyChromaUnit = 256;
// With 257 to a unit, -128 is coded as 0 and 127 as 255 * 257 = 65535. Zero is thus 0x8080 here,
// but 0x8000 in the legacy encoding.
constexpr double kChromaUnit = 257;
constexpr double kChromaOffset = 128;

// The CIE lightness function is a cube root that becomes a line near black.
constexpr double kBlackRoot = 16.0 / 116;

// Undoes the lightness function. The two branches meet at a root of 6/29, where both give about
// 0.008856.
double Cube(double root) {
  constexpr double kLineEnd = 6.0 / 29;
  constexpr double kLineSlope = 0.12841854934601665;
  return root >= kLineEnd ? root * root * root : (root - kBlackRoot) * kLineSlope;
}

// The rounded exponent is deliberate: named colours have always been converted with it.
double CubeRoot(double value) {
  constexpr double kLineEnd = 0.008856;
  constexpr double kLineSlope = 7.787;
  constexpr double kExponent = 0.3333;
  return value >= kLineEnd ? std::pow(value, kExponent) : kLineSlope * value + kBlackRoot;
}

void ConvertLegacyLabToLab(Triple pcs) {
  for (uint16_t& value : pcs) {
    // Scales by 65535/65280, which suits a* and b* as well as L*: 0x8000 becomes 0x8080. The
    // product still fits 32 bits, and the minimum catches values above 0xFF00, which would pass 16
    // bits.
    value = std::min<uint32_t>(uint32_t{value} * UINT16_MAX / kLegacyWhite, UINT16_MAX);
  }
}

// White, stored as 0xFF00, 0x8000, 0x8000, gives L* 100 and a* = b* = 0, so all three roots are 1
// and the result is the D50 white point.
void ConvertLegacyLabToXYZ(Triple pcs) {
  const double lightness = pcs[0] * 100.0 / kLegacyWhite;
  const double a = pcs[1] / kLegacyChromaUnit - kChromaOffset;
  const double b = pcs[2] / kLegacyChromaUnit - kChromaOffset;
  const double y = (lightness + 16) / 116;
  const Vector3 roots = {y + a / 500, y, y - b / 200};
  for (size_t i = 0; i < pcs.size(); ++i) {
    pcs[i] = RoundToInteger<uint16_t>(kD50[i] * Cube(roots[i]) * kXYZCodingRange);
  }
}

void ConvertXYZToLab(Triple pcs) {
  const auto root = [&](size_t i) { return CubeRoot(pcs[i] / double{kXYZCodingRange} / kD50[i]); };
  const double x = root(0), y = root(1), z = root(2);
  pcs[0] = RoundToInteger<uint16_t>((116 * y - 16) / 100 * UINT16_MAX);
  pcs[1] = RoundToInteger<uint16_t>((500 * (x - y) + kChromaOffset) * kChromaUnit);
  pcs[2] = RoundToInteger<uint16_t>((200 * (y - z) + kChromaOffset) * kChromaUnit);
}

}  // namespace

CMMNamedColorTag::CMMNamedColorTag(const CMMTagDataAccess& tag, CMMColorSpaceType pcs,
                                   CMMMemMgr& memory)
    : CMMTag(tag.Signature(), kCMTypeNamedColors), storesXYZ_(pcs == kCMSpaceXYZ) {
  const auto bytes = tag.Read<kNamedColorsHeadSize>(0);
  BigEndianReader fields = BigEndianReader(bytes).From(kTagHeaderSize);
  fields.Skip(sizeof(uint32_t));  // the vendor's flags
  colorCount_ = fields.U32();
  deviceCount_ = fields.U32();
  fields.ReadInto<char>(prefix_);
  fields.ReadInto<char>(suffix_);

  // Widened to 64 bits before the sum, since the device count comes straight from the tag and
  // could wrap 32 bits.
  const uint64_t recordSize = (uint64_t{deviceCount_} + kDeviceWord) * sizeof(uint16_t);
  const uint32_t size = CheckedMultiply(recordSize, colorCount_, kCMBadParameter);
  // The subtraction cannot wrap: reading the head above has already thrown for a shorter tag.
  Require(size <= tag.Size() - kNamedColorsHeadSize, kCMBadParameter);
  // Not implied by the size check, which passes with no colours whatever the device count is.
  Require(deviceCount_ <= kMaxChannels, kCMMalformedProfile);

  stored_ = MakeCounted<CMMTable>(memory, tag, kNamedColorsHeadSize, size, 0, memory);
  const std::span words = stored_->ItemsToFill<uint16_t>();
  for (size_t record = 0; record < words.size(); record += GetRecordWords()) {
    // Starts after the name, which is text and must keep its byte order.
    SwapToHostOrder(words.subspan(record, GetRecordWords()).subspan(kPCSWord));
  }
  if (storesXYZ_) xyz_ = stored_;
}

std::string_view CMMNamedColorTag::Text(const Name& name) {
  // A name that fills the whole array has no terminator; the search then stops at the end of the
  // array.
  return {name.begin(), std::ranges::find(name, '\0')};
}

CMMRef<CMMTable> CMMNamedColorTag::GetNamedColorData(CMMColorSpaceType space, CMMMemMgr& memory) {
  Require(space == kCMSpaceXYZ || space == kPCSLabSpace, kCMUnsupportedConversion);
  return space == kCMSpaceXYZ ? GetXYZColorData(memory) : GetLabColorData(memory);
}

CMMRef<CMMTable> CMMNamedColorTag::GetXYZColorData(CMMMemMgr& memory) {
  if (!xyz_) xyz_ = Converted(ConvertLegacyLabToXYZ, memory);
  return xyz_;
}

CMMRef<CMMTable> CMMNamedColorTag::GetLabColorData(CMMMemMgr& memory) {
  if (!lab_) lab_ = Converted(storesXYZ_ ? ConvertXYZToLab : ConvertLegacyLabToLab, memory);
  return lab_;
}

CMMRef<CMMTable> CMMNamedColorTag::Converted(void (*convert)(PCSValues), CMMMemMgr& memory) const {
  // Works on a copy, because the stored table is the source for later conversions and may itself
  // be the XYZ table handed to callers.
  auto table = MakeCounted<CMMTable>(memory, stored_->Size(), memory);
  const std::span words = table->ItemsToFill<uint16_t>();
  std::ranges::copy(stored_->Items<uint16_t>(), words.begin());
  for (size_t record = 0; record < words.size(); record += GetRecordWords()) {
    convert(words.subspan(record + kPCSWord).first<PCSValues::extent>());
  }
  return table;
}

}  // namespace lumivane::cmm
