/*
 * Serialises ICC tags, and whole profiles made of them, in big-endian order. Each tag function
 * returns the finished bytes of one tag, which ProfileBuilder keeps beside its signature until
 * Build lays out the header, the tag table and the data. Lookup tables of both the older and the
 * newer kind get their grid from WriteGrid. Offsets and sizes that depend on later content are
 * patched in once the position is known.
 */
#include "tools/icc/icc_builder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/base/big_endian_writer.h"
#include "platform/math/adaptation.h"

namespace lumivane::icc {
namespace {

constexpr size_t kAlignment = 4;
constexpr size_t kNameSize = 32;

void WriteSample(BigEndianWriter& out, double value, size_t sampleBytes) {
  if (sampleBytes == 1) {
    out.U8(RoundToInteger<uint8_t>(value * UINT8_MAX));
  } else {
    out.U16(RoundToInteger<uint16_t>(value * UINT16_MAX));
  }
}

void WriteMatrix(BigEndianWriter& out, const Matrix3& matrix) {
  for (const Vector3& row : matrix) out.Fixed(row[0]).Fixed(row[1]).Fixed(row[2]);
}

// The field is always 32 bytes, cut or filled with zeros, so that whatever follows it stays at its
// fixed position.
void WriteName(BigEndianWriter& out, std::string_view name) {
  name = name.substr(0, kNameSize);
  out.Array(name).Zeros(kNameSize - name.size());
}

// The mapping must return one value for each output of the tag, because nothing here counts them.
void WriteGrid(BigEndianWriter& out, const std::vector<uint8_t>& points, const Mapping& mapping,
               size_t sampleBytes) {
  size_t nodes = 1;
  for (const uint8_t count : points) nodes *= count;
  Values input(points.size());
  for (size_t node = 0; node < nodes; ++node) {
    size_t rest = node;
    // Reads the node number as digits, the last axis being the lowest, which makes the first input
    // vary slowest. With points {2, 3}, node 4 gives 4 % 3 = 1, so 1/2 on the last axis, then 4 /
    // 3 = 1, so 1/1 on the first: {1, 0.5}. An axis with a single point divides by 1 and stays at
    // 0.
    for (size_t axis = points.size(); axis-- > 0; rest /= points[axis]) {
      input[axis] = static_cast<double>(rest % points[axis]) / std::max(points[axis] - 1, 1);
    }
    for (const double value : mapping(input)) WriteSample(out, value, sampleBytes);
  }
}

Bytes LegacyLutTag(size_t sampleBytes, const Grid& grid, const LutCurves& input,
                   const LutCurves& output, const Matrix3& matrix) {
  const bool wide = sampleBytes == 2;
  BigEndianWriter out;
  out.TagType(wide ? kCMTypeLut16 : kCMTypeLut8)
      .U8(grid.inputs)
      .U8(grid.outputs)
      .U8(grid.points)
      .U8(0);
  WriteMatrix(out, matrix);
  // Only the 16-bit type stores its curve lengths; in the 8-bit type they are fixed at 256, which
  // is why writeCurves ignores `entries` there.
  if (wide) out.U16(input.entries).U16(output.entries);

  const auto writeCurves = [&](const LutCurves& curves, int channels) {
    const int entries = wide ? curves.entries : 256;
    for (int channel = 0; channel < channels; ++channel) {
      for (int i = 0; i < entries; ++i) {
        // The samples run from 0 to 1 inclusive, so the default of two entries takes just the two
        // ends. At least two are needed, or the division would be by zero.
        WriteSample(out, curves.curve(channel, i / (entries - 1.0)), sampleBytes);
      }
    }
  };
  writeCurves(input, grid.inputs);
  // One count repeated for each input. The parentheses matter: braces would make a list of two
  // elements.
  WriteGrid(out, std::vector<uint8_t>(grid.inputs, grid.points), grid.mapping, sampleBytes);
  writeCurves(output, grid.outputs);
  return out.Finish();
}

void WriteHeader(BigEndianWriter& out, const icHeader& h) {
  out.U32(h.size).U32(h.cmmType).U32(h.version).U32(h.deviceClass).U32(h.dataSpace);
  out.U32(h.connectionSpace).U16(h.date.year).U16(h.date.month).U16(h.date.day).U16(h.date.hour);
  out.U16(h.date.minute).U16(h.date.second).U32(h.magic).U32(h.platform).U32(h.flags);
  out.U32(h.manufacturer).U32(h.model).Array(h.attributes).U32(h.renderingIntent);
  out.XYZ(h.illuminant).U32(h.creator).Array(h.profileID).Array(h.reserved);
}

}  // namespace

Bytes XYZTag(const Vector3& xyz) {
  return BigEndianWriter().TagType(kCMTypeXYZ).Fixed(xyz[0]).Fixed(xyz[1]).Fixed(xyz[2]).Finish();
}

Bytes MatrixTag(const Matrix3& matrix) {
  BigEndianWriter out;
  WriteMatrix(out.TagType(kCMTypeFixedArray), matrix);
  return out.Finish();
}

Bytes TextTag(std::string_view text) {
  return BigEndianWriter().TagType(kCMTypeText).Text(text).Finish();
}

Bytes DescriptionTag(std::string_view ascii) {
  // Unicode language and length, 4 bytes each; script code and length, 2 + 1; and a fixed field of
  // 67 bytes for the script name.
  constexpr size_t kEmptyUnicodeAndScriptNames = 8 + 3 + 67;
  BigEndianWriter out;
  out.TagType(kCMTypeTextDescription).U32(ascii.size() + 1).Text(ascii);
  return out.Zeros(kEmptyUnicodeAndScriptNames).Finish();
}

Bytes LocalizedTextTag(const std::vector<Translation>& translations) {
  constexpr uint32_t kRecordSize = 12;
  BigEndianWriter out;
  out.TagType(kCMTypeLocalizedText).U32(translations.size()).U32(kRecordSize);
  // Offsets count from the start of the tag, and the texts follow all the records. Two
  // translations start their texts at 16 + 2 * 12 = 40; if the first has 3 characters, or 6 bytes,
  // the second is at 46.
  size_t offset = out.Size() + translations.size() * kRecordSize;
  for (const auto& [locale, text] : translations) {
    const size_t size = text.size() * sizeof(char16_t);
    out.Array(locale).U32(size).U32(offset);
    offset += size;
  }
  // Must go in the same order as the records, whose offsets were summed that way.
  for (const Translation& translation : translations) out.Array(translation.text);
  return out.Finish();
}

// A count of zero entries is how this type says identity.
Bytes IdentityCurveTag() { return BigEndianWriter().TagType(kCMTypeCurve).U32(0).Finish(); }

// A single entry is read as an exponent with 8 fractional bits, not as a sample: 2.2 becomes 563,
// which is about 2.199.
Bytes GammaCurveTag(double gamma) {
  return BigEndianWriter()
      .TagType(kCMTypeCurve)
      .U32(1)
      .U16(RoundToInteger<uint16_t>(gamma * 256))
      .Finish();
}

// Needs two entries or more, as counts of 0 and 1 mean an identity and a gamma in this type.
Bytes SampledCurveTag(const Curve& curve, uint32_t entries) {
  BigEndianWriter out;
  out.TagType(kCMTypeCurve).U32(entries);
  for (uint32_t i = 0; i < entries; ++i) WriteSample(out, curve(i / (entries - 1.0)), 2);
  return out.Finish();
}

// The function type decides how many parameters a reader expects; the caller must pass that many,
// in order.
Bytes ParametricCurveTag(uint16_t functionType, const Values& parameters) {
  BigEndianWriter out;
  out.TagType(kCMTypeParametricCurve).U16(functionType).U16(0);
  for (const double parameter : parameters) out.Fixed(parameter);
  return out.Finish();
}

Bytes Lut8Tag(const Grid& grid, const LutCurves& input, const LutCurves& output) {
  return LegacyLutTag(1, grid, input, output, Diagonal({1, 1, 1}));
}

Bytes Lut16Tag(const Grid& grid, const LutCurves& input, const LutCurves& output,
               const Matrix3& matrix) {
  return LegacyLutTag(2, grid, input, output, matrix);
}

Bytes LutTag(CMFourCC type, const LutElements& elements) {
  // Where the header keeps each element's offset.
  enum Slot : size_t { kB = 12, kMatrix = 16, kM = 20, kGrid = 24, kA = 28, kEnd = 32 };
  constexpr size_t kMaxAxes = 16;

  BigEndianWriter out;
  // Fills the header up to byte 32 first, so that the offset slots exist by the time `begin`
  // patches them.
  out.TagType(type).U8(elements.inputs).U8(elements.outputs).Align(kEnd);
  // Aligns before taking the size, so the slot holds the position of the next byte written. Call
  // it directly before writing an element.
  const auto begin = [&](Slot slot) { out.Patch(slot, out.Align(kAlignment).Size()); };
  const auto writeCurves = [&](Slot slot, const std::vector<Bytes>& curves) {
    if (!curves.empty()) begin(slot);
    for (const Bytes& curve : curves) out.Array(curve).Align(kAlignment);
  };

  writeCurves(kB, elements.bCurves);
  // Nine matrix values, then three offsets. Without a matrix the offsets are not written at all.
  if (elements.matrix) {
    begin(kMatrix);
    WriteMatrix(out, *elements.matrix);
    for (const double offset : elements.offsets) out.Fixed(offset);
  }
  writeCurves(kM, elements.mCurves);
  if (elements.mapping) {
    begin(kGrid);
    // The list of counts takes 16 bytes however many inputs there are. More than 16 counts would
    // wrap the unsigned subtraction.
    out.Array(elements.gridPoints).Zeros(kMaxAxes - elements.gridPoints.size());
    out.U8(elements.sampleBytes).Align(kAlignment);
    WriteGrid(out, elements.gridPoints, elements.mapping, elements.sampleBytes);
  }
  writeCurves(kA, elements.aCurves);
  return out.Finish();
}

Bytes NamedColorsTag(std::string_view prefix, std::string_view suffix,
                     const std::vector<NamedColor>& colors) {
  BigEndianWriter out;
  out.TagType(kCMTypeNamedColors)
      .U32(0)
      .U32(colors.size())
      .U32(colors.empty() ? 0 : colors[0].device.size());
  WriteName(out, prefix);
  WriteName(out, suffix);
  for (const NamedColor& color : colors) {
    WriteName(out, color.name);
    out.Array(color.pcs).Array(color.device);
  }
  return out.Finish();
}

ProfileBuilder::ProfileBuilder(CMFourCC deviceClass, CMFourCC dataSpace, CMFourCC connectionSpace,
                               uint32_t version) {
  header_.version = version;
  header_.deviceClass = deviceClass;
  header_.dataSpace = dataSpace;
  header_.connectionSpace = connectionSpace;
  header_.date = {2026, 1, 1, 0, 0, 0};  // fixed, so that every build makes the same bytes
  header_.magic = kCMProfileMagic;
  header_.illuminant = kFixedD50;
}

// A replaced tag moves to the end, which also changes its place in the tag table.
ProfileBuilder& ProfileBuilder::Set(icTagSignature signature, Bytes data) {
  Remove(signature).tags_.emplace_back(signature, std::move(data));
  return *this;
}

ProfileBuilder& ProfileBuilder::Remove(icTagSignature signature) {
  std::erase_if(tags_, [&](const auto& tag) { return tag.first == signature; });
  return *this;
}

// The reference points into the vector of tags, so a later Set or Remove may leave it dangling.
Bytes& ProfileBuilder::Tag(icTagSignature signature) {
  for (auto& tag : tags_) {
    if (tag.first == signature) return tag.second;
  }
  throw std::out_of_range("no tag " + FourCCText(signature));
}

ProfileBuilder& ProfileBuilder::Describe(std::string_view description) {
  constexpr std::string_view kCopyright = "Made for Lumivane; use freely";
  const auto localized = [](std::string_view text) {
    // Widens character by character, which is right for ASCII text only.
    return LocalizedTextTag({{"enUS", {text.begin(), text.end()}}});
  };
  // Read at the time of the call: a version changed through Header() afterwards does not change
  // the types of tags already set.
  const bool version4 = header_.version >= kCMProfileVersion4;
  Set(kCMTagDescription, version4 ? localized(description) : DescriptionTag(description));
  Set(kCMTagCopyright, version4 ? localized(kCopyright) : TextTag(kCopyright));
  return Set(kCMTagWhitePoint, XYZTag(kD50));
}

ProfileBuilder& ProfileBuilder::SetMatrixAndCurves(const Matrix3& toXYZ, const Bytes& curve) {
  // Transposing turns the columns into rows, so that each row is the XYZ of one colorant.
  const Matrix3 colorants = Transposed(toXYZ);
  Set(kCMTagRedColorant, XYZTag(colorants[0])).Set(kCMTagGreenColorant, XYZTag(colorants[1]));
  Set(kCMTagBlueColorant, XYZTag(colorants[2]));
  return Set(kCMTagRedCurve, curve).Set(kCMTagGreenCurve, curve).Set(kCMTagBlueCurve, curve);
}

// Works on local writers and leaves the builder as it was, so tags can be changed and the profile
// built again.
Bytes ProfileBuilder::Build() const {
  constexpr size_t kEntrySize = 12;
  BigEndianWriter out;
  WriteHeader(out, header_);
  // The header of 128 bytes, the tag count and 12 bytes for each tag: nine tags put the data at
  // 132 + 108 = 240. The sum is a multiple of 4, so data aligned in its own writer is aligned in
  // the file too.
  const size_t dataStart = out.U32(tags_.size()).Size() + tags_.size() * kEntrySize;

  BigEndianWriter data;
  std::map<std::string, size_t> offsets;
  for (const auto& [signature, bytes] : tags_) {
    // Keyed by content: a repeated tag gets the offset of its first copy and adds no data, as with
    // the three equal curves of SetMatrixAndCurves.
    const auto [place, isNew] = offsets.try_emplace({bytes.begin(), bytes.end()}, data.Size());
    if (isNew) data.Array(bytes).Align(kAlignment);
    // The entry has the tag's own length, without the padding after it.
    out.U32(signature).U32(dataStart + place->second).U32(bytes.size());
  }
  out.Array(data.View());
  // The total is known only now, and goes into the bytes, not into `header_`.
  out.Patch(offsetof(icHeader, size), out.Size());
  return out.Finish();
}

}  // namespace lumivane::icc
