/*
 * Turns formulas into profile builders and the tags that go into them. A table's formula is a
 * `Mapping` on values from 0 to 1, which a tag function samples on a grid. The tag functions
 * return finished bytes, so a mapping may capture locals by reference. Where a formula is linear,
 * two or three grid points lose nothing in between; the press formulas are not, and take finer
 * grids.
 */
#include "tests/support/sample_profiles.h"

#include <algorithm>
#include <cmath>

#include "platform/base/big_endian_writer.h"

namespace lumivane::test {

using namespace icc;

namespace {

// A table's 1.0 stands for this XYZ value.
constexpr double kXYZRange = 65535.0 / 32768;

// In the order g, a, b, c, d of the ICC's parametric curve 3: (a * x + b)^g from d upwards, c * x
// below it. The pieces meet at d, where both give about 0.00313.
const Values kSRGBParameters = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};

Vector3 SRGBToLab(const Vector3& rgb) {
  static const Matrix3 toXYZ = RGBToXYZ(kSRGBPrimaries);
  return XYZToLab(
      Multiply(toXYZ, Vector3{SRGBToLinear(rgb[0]), SRGBToLinear(rgb[1]), SRGBToLinear(rgb[2])}));
}

// Linear sRGB to XYZ as a table stores it. White has a Y of 1, which becomes 32768 / 65535, just
// over a half.
Matrix3 LinearToEncodedXYZ() {
  return Multiply(Diagonal({1 / kXYZRange, 1 / kXYZRange, 1 / kXYZRange}),
                  RGBToXYZ(kSRGBPrimaries));
}

std::vector<Bytes> Identities(size_t count) {
  return std::vector<Bytes>(count, IdentityCurveTag());
}

// `elementType` is used when `tableType` asks for version 4.
Bytes Table(CMFourCC tableType, CMFourCC elementType, const Grid& grid) {
  if (tableType == kCMTypeLut8) return Lut8Tag(grid);
  if (tableType == kCMTypeLut16) return Lut16Tag(grid);
  // B curves sit on the connection side and A curves on the device side, whichever way the table
  // leads. From CMYK to Lab that makes 3 B curves and 4 A curves; from Lab to CMYK the counts are
  // the same, but B comes first.
  const bool toPCS = elementType == kCMTypeLutAToB;
  return LutTag(elementType, {.inputs = grid.inputs,
                              .outputs = grid.outputs,
                              .bCurves = Identities(toPCS ? grid.outputs : grid.inputs),
                              .gridPoints = std::vector<uint8_t>(grid.inputs, grid.points),
                              .mapping = grid.mapping,
                              .aCurves = Identities(toPCS ? grid.inputs : grid.outputs)});
}

ProfileBuilder Display(uint32_t version, const Primaries& primaries, const Bytes& curve) {
  return ProfileBuilder(kCMClassDisplay, kCMSpaceRGB, kCMSpaceXYZ, version)
      .SetMatrixAndCurves(RGBToXYZ(primaries), curve);
}

}  // namespace

ProfileBuilder MatrixProfile() {
  return Display(kCMProfileVersion2_1, kSRGBPrimaries, SampledCurveTag(SRGBToLinear, 256))
      .Describe("Matrix");
}

ProfileBuilder MatrixProfileV4() {
  return Display(kCMProfileVersion4, kSRGBPrimaries, ParametricCurveTag(3, kSRGBParameters))
      .Describe("Matrix 4");
}

ProfileBuilder WideProfile(double gamma) {
  return Display(kCMProfileVersion2_1, kWidePrimaries, GammaCurveTag(gamma)).Describe("Wide");
}

ProfileBuilder GrayProfile(double gamma, CMFourCC connection) {
  return ProfileBuilder(kCMClassDisplay, kCMSpaceGray, connection)
      .Describe("Gray")
      .Set(kCMTagGrayCurve, GammaCurveTag(gamma));
}

ProfileBuilder TableRGBProfile() {
  const Matrix3 toXYZ = LinearToEncodedXYZ();
  // The input curves have already made the values linear, so the grid holds a plain matrix
  // product, which interpolation reproduces between its 3 points. On the way back the tag's own
  // matrix does this work before an identity grid, and the output curves encode last.
  const Mapping forward = [&](const Values& v) {
    const Vector3 xyz = Multiply(toXYZ, Vector3{v[0], v[1], v[2]});
    return Values(xyz.begin(), xyz.end());
  };
  const Mapping identity = [](const Values& v) { return v; };
  const LutCurves decode = {[](int, double v) { return SRGBToLinear(v); }, 256};
  const LutCurves encode = {[](int, double v) { return LinearToSRGB(v); }, 1024};
  return ProfileBuilder(kCMClassInput, kCMSpaceRGB, kCMSpaceXYZ)
      .Describe("Table RGB")
      .Set(kCMTagAToB0, Lut16Tag({3, 3, 3, forward}, decode))
      .Set(kCMTagBToA0, Lut16Tag({3, 3, 3, identity}, {}, encode, Inverse(toXYZ).value()));
}

ProfileBuilder TableRGBProfileV4() {
  // Serves both directions without a grid, because the type sets the order: AToB applies the M
  // curves before the matrix, BToA the matrix before the M curves. So each direction passes the
  // curve that fits its place, decoding or encoding.
  const auto table = [](CMFourCC type, const Matrix3& matrix, const Bytes& curve) {
    return LutTag(type, {.inputs = 3,
                         .outputs = 3,
                         .bCurves = Identities(3),
                         .matrix = matrix,
                         .mCurves = {curve, curve, curve}});
  };
  const Matrix3 toXYZ = LinearToEncodedXYZ();
  return ProfileBuilder(kCMClassInput, kCMSpaceRGB, kCMSpaceXYZ, kCMProfileVersion4)
      .Describe("Table RGB 4")
      .Set(kCMTagAToB0, table(kCMTypeLutAToB, toXYZ, ParametricCurveTag(3, kSRGBParameters)))
      .Set(kCMTagBToA0,
           table(kCMTypeLutBToA, Inverse(toXYZ).value(), SampledCurveTag(LinearToSRGB, 1024)));
}

Vector3 PressToLab(const Values& cmyk) {
  // The light left by one ink and black together, lifted to the press's floor. Half ink and half
  // black leave 0.25, which becomes 0.125 + 0.875 * 0.25 = 0.34375; full ink or full black gives
  // 0.125.
  const auto channel = [&](int ink) {
    return std::lerp(kPressBlack, 1, (1 - cmyk[ink]) * (1 - cmyk[3]));
  };
  return SRGBToLab({channel(0), channel(1), channel(2)});
}

Values LabToPress(const Vector3& lab) {
  static const Matrix3 fromXYZ = Inverse(RGBToXYZ(kSRGBPrimaries)).value();
  Vector3 light = Multiply(fromXYZ, LabToXYZ(lab));
  // Takes off the black floor that PressToLab adds. Clamping brings colours that the press cannot
  // print to the nearest end of each channel.
  for (double& value : light)
    value = std::clamp((LinearToSRGB(value) - kPressBlack) / (1 - kPressBlack), 0.0, 1.0);
  const double lightest = std::ranges::max(light);
  // Black takes what the lightest channel lacks, so at least one of the other inks is 0. Light of
  // 0.5, 0.25, 0.5 gives inks 0, 0.5, 0 and black 0.5. With no light at all the ratios below would
  // divide by zero.
  if (lightest == 0) return {0, 0, 0, 1};
  return {1 - light[0] / lightest, 1 - light[1] / lightest, 1 - light[2] / lightest, 1 - lightest};
}

ProfileBuilder PressProfile(CMFourCC tableType, uint8_t labGridPoints) {
  // The 16-bit table of version 2 codes L* 100 as 0xFF00, not 0xFFFF. Both directions and the
  // gamut table must share one encoding.
  const auto encoding = tableType == kCMTypeLut16 ? LabEncoding::kLegacy : LabEncoding::kFullRange;
  const Mapping print = [&](const Values& v) { return EncodeLab(PressToLab(v), encoding); };
  const Mapping separate = [&](const Values& v) { return LabToPress(DecodeLab(v, encoding)); };
  const Mapping outside = [&](const Values& v) {
    const Vector3 lab = DecodeLab(v, encoding);
    // A hard edge at chroma 60, whatever the lightness. With 17 grid points the a* and b* steps
    // are about 16 wide and a cell's diagonal about 23, so interpolation blurs the edge only
    // between chromas of about 37 and 83.
    return Values{std::hypot(lab[1], lab[2]) > 60 ? 1.0 : 0.0};
  };
  // Four inputs make the grid grow with the fourth power: 7 points need 2401 nodes, 17 would need
  // 83521.
  const Bytes toLab =
      Table(tableType, kCMTypeLutAToB, {4, 3, std::min<uint8_t>(labGridPoints, 7), print});
  const Bytes fromLab = Table(tableType, kCMTypeLutBToA, {3, 4, labGridPoints, separate});

  ProfileBuilder profile(kCMClassOutput, kCMSpaceCMYK, kCMSpaceLab,
                         tableType == kCMTypeLutAToB ? kCMProfileVersion4 : kCMProfileVersion2_1);
  profile.Describe("Press " + FourCCText(tableType));
  for (const auto tag : {kCMTagAToB0, kCMTagAToB1, kCMTagAToB2}) profile.Set(tag, toLab);
  for (const auto tag : {kCMTagBToA0, kCMTagBToA1, kCMTagBToA2}) profile.Set(tag, fromLab);
  return profile.Set(kCMTagGamut, Table(tableType, kCMTypeLutBToA, {3, 1, labGridPoints, outside}));
}

ProfileBuilder ChannelsProfile(CMFourCC space, uint8_t channels) {
  const auto resized = [](size_t count) {
    // `count` is captured by value, since the mapping outlives the call that makes it. For four
    // channels, Lab gains a 0 on the way out and loses the fourth value on the way back.
    return [count](Values values) {
      values.resize(count);
      return values;
    };
  };
  return ProfileBuilder(kCMClassOutput, space, kCMSpaceLab)
      .Describe("Channels")
      .Set(kCMTagAToB0, Lut16Tag({channels, 3, 2, resized(3)}))
      .Set(kCMTagBToA0, Lut16Tag({3, channels, 2, resized(channels)}))
      .Set(kCMTagGamut, Lut16Tag({3, 1, 2, resized(1)}));
}

ProfileBuilder AbstractProfile(double lightnessFactor) {
  const Mapping darken = [&](const Values& v) {
    // The code for L* starts at 0, so scaling it scales L* itself. The codes of a* and b* have an
    // offset and must pass unchanged.
    return Values{v[0] * lightnessFactor, v[1], v[2]};
  };
  return ProfileBuilder(kCMClassAbstract, kCMSpaceLab, kCMSpaceLab)
      .Describe("Abstract")
      .Set(kCMTagAToB0, Lut16Tag({3, 3, 3, darken}));
}

ProfileBuilder FineAlongOneInput(CMFourCC deviceClass, CMFourCC space,
                                 const std::vector<uint8_t>& toLab,
                                 const std::vector<uint8_t>& fromLab) {
  const auto table = [](CMFourCC type, const std::vector<uint8_t>& sides, size_t outputs) {
    const Mapping lightness = [outputs](const Values& v) {
      // On the way to Lab, 0.5 in the second and third outputs is very nearly neutral.
      Values result(outputs, 0.5);
      result[0] = v[0];
      return result;
    };
    const auto inputs = static_cast<uint8_t>(sides.size());
    const bool toPCS = type == kCMTypeLutAToB;
    return LutTag(type, {.inputs = inputs,
                         .outputs = static_cast<uint8_t>(outputs),
                         .bCurves = Identities(toPCS ? outputs : inputs),
                         .gridPoints = sides,
                         .mapping = lightness,
                         .aCurves = Identities(toPCS ? inputs : outputs)});
  };
  ProfileBuilder profile(deviceClass, space, kCMSpaceLab, kCMProfileVersion4);
  profile.Describe("Fine along one input");
  if (!toLab.empty()) profile.Set(kCMTagAToB0, table(kCMTypeLutAToB, toLab, 3));
  // `toLab` has one entry for each device channel, so its size is also the number of outputs here.
  if (!fromLab.empty()) profile.Set(kCMTagBToA0, table(kCMTypeLutBToA, fromLab, toLab.size()));
  return profile;
}

ProfileBuilder LinkProfile() {
  const Mapping complement = [](const Values& v) {
    return Values{1 - v[0], 1 - v[1], 1 - v[2], 0};
  };
  return ProfileBuilder(kCMClassLink, kCMSpaceRGB, kCMSpaceCMYK)
      .Describe("Link")
      .Set(kCMTagAToB0, Lut16Tag({3, 4, 3, complement}));
}

ProfileBuilder NamedColorProfile() {
  const auto named = [](const char* name, const Vector3& rgb) {
    const auto word = [](double value) { return RoundToInteger<uint16_t>(value * UINT16_MAX); };
    // Legacy encoding again, so White's L* 100 is stored as 65280 and not 65535.
    const Values lab = EncodeLab(SRGBToLab(rgb), LabEncoding::kLegacy);
    return NamedColor{name,
                      {word(lab[0]), word(lab[1]), word(lab[2])},
                      {word(rgb[0]), word(rgb[1]), word(rgb[2])}};
  };
  const std::vector colors = {named("Red", {1, 0, 0}), named("Green", {0, 1, 0}),
                              named("Blue", {0, 0, 1}), named("White", {1, 1, 1})};
  return ProfileBuilder(kCMClassNamedColor, kCMSpaceRGB, kCMSpaceLab)
      .Describe("Named")
      .Set(kCMTagNamedColors, NamedColorsTag("Spot ", " ink", colors));
}

ProfileBuilder ContainerProfile(CMFourCC dataSpace, CMFourCC connectionSpace,
                                const std::vector<Bytes>& steps) {
  ProfileBuilder profile(kCMClassOutput, dataSpace, connectionSpace);
  // A printer must have these two tables, though the steps are used in their place.
  const Bytes unused = Lut16Tag({3, 3, 2, [](const Values& v) { return v; }});
  profile.Set(kCMTagAToB0, unused).Set(kCMTagBToA0, unused);
  // A step's position becomes its tag: the first is 'aa00', the thirteenth 'aa12'. Two digits have
  // room for 100 steps.
  for (size_t i = 0; i < steps.size(); ++i)
    profile.Set(LUMIVANE_FOURCC('a', 'a', '0' + i / 10, '0' + i % 10), steps[i]);
  return profile.Describe("Container");
}

Bytes EmbeddedProfileStep(uint32_t conversionType, const Bytes& profile) {
  return BigEndianWriter()
      .TagType(FourCC("prof"))
      .U32(conversionType)
      .Zeros(12)
      .Array(profile)
      .Finish();
}

Bytes DeviceStep(CMFourCC conversion) { return BigEndianWriter().TagType(conversion).Finish(); }

}  // namespace lumivane::test
