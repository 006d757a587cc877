#include "services/postscript/input/tags.h"

#include "lumivane/postscript.h"
#include "manager/profile/profile.h"
#include "platform/base/big_endian_reader.h"

namespace lumivane::postscript {
namespace {

constexpr icTagSignature kSourceTables[] = {kCMTagAToB0, kCMTagAToB1, kCMTagAToB2};
constexpr icTagSignature kDestinationTables[] = {kCMTagBToA0, kCMTagBToA1, kCMTagBToA2};

constexpr uint16_t kByteCurveEntries = 256;
// Interpolation needs two points.
constexpr uint16_t kFewestPoints = 2;

Bytes ReadWholeTag(CMProfileRef profile, icTagSignature tag) {
  Bytes stored;
  Require(CanCopyPSTagElementData(profile, tag, stored), kCMMalformedProfile);
  return stored;
}

}  // namespace

bool CanCopyPSTagElementData(CMProfileRef profile, icTagSignature tag, Bytes& buffer) {
  return HasTag(profile, tag) && Attempt([&] { buffer = ReadTag(profile, tag); }) == kCMSuccess;
}

bool WasMatchedOnHost(CMProfileRef profile) {
  constexpr uint32_t kMarker[] = {FourCC("cmoh"), 0, FourCC("cmoh")};
  const auto expectMarker = [&] {
    const Bytes stored = ReadTagPart(profile, kCMTagMatchedOnHost, 0, sizeof kMarker);
    BigEndianReader reader(stored);
    for (const uint32_t word : kMarker) reader.Expect(word);
  };
  return HasTag(profile, kCMTagMatchedOnHost) && Attempt(expectMarker) == kCMSuccess;
}

uint32_t IntentIndex(icRenderingIntent intent) {
  if (intent == kCMIntentAbsolute) return kCMIntentRelative;
  return intent < kCMIntentAbsolute ? intent : kCMIntentPerceptual;
}

icTagSignature SourceTableTag(CMProfileRef profile, uint32_t index) {
  return HasTag(profile, kSourceTables[index]) ? kSourceTables[index] : kCMTagAToB0;
}

icTagSignature DestinationTableTag(uint32_t index) { return kDestinationTables[index]; }

uint8_t TableChannels(CMFourCC space) {
  if (space == kCMSpaceCMYK) return 4;
  return space == kCMSpaceRGB || space == kCMSpaceCMY ? 3 : 0;
}

ToneCurve::ToneCurve(CMProfileRef profile, icTagSignature tag) {
  const Bytes whole = ReadWholeTag(profile, tag);
  BigEndianReader reader(whole);
  reader.ExpectTagType(kCMTypeCurve);
  const ByteView entries = reader.Take(reader.U32(), sizeof(uint16_t));
  stored_.assign(entries.begin(), entries.end());
}

std::vector<uint16_t> ToneCurve::Entries() const {
  return BigEndianReader(stored_).Array<uint16_t>(HighBytes().Count());
}

LookupTable::LookupTable(CMProfileRef profile, icTagSignature tag, uint8_t inputs, uint8_t outputs)
    : stored_(ReadWholeTag(profile, tag)), inputs_(inputs), outputs_(outputs) {
  BigEndianReader reader(stored_);
  hasByteSamples_ = reader.From(0).U32() == kCMTypeLut8;
  reader.ExpectTagType(hasByteSamples_ ? kCMTypeLut8 : kCMTypeLut16);
  Require(reader.U8() == inputs && reader.U8() == outputs, kCMMalformedProfile);
  gridPoints_ = reader.U8();
  reader.Align(sizeof(CMFixed));
  for (auto& row : matrix_) reader.ReadInto<CMFixed>(row);

  const uint16_t inputEntries = hasByteSamples_ ? kByteCurveEntries : reader.U16();
  const uint16_t outputEntries = hasByteSamples_ ? kByteCurveEntries : reader.U16();
  Require(std::min<uint16_t>({gridPoints_, inputEntries, outputEntries}) >= kFewestPoints,
          kCMMalformedProfile);

  const size_t width = hasByteSamples_ ? sizeof(uint8_t) : sizeof(uint16_t);
  const auto take = [&](uint32_t points, uint8_t channels) {
    return Samples(reader.Take(points, channels * width), width);
  };
  inputCurves_ = take(inputEntries, inputs);
  grid_ = take(CheckedPower(gridPoints_, inputs), outputs);
  outputCurves_ = take(outputEntries, outputs);
}

}  // namespace lumivane::postscript
