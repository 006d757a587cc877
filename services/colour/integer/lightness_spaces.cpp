// Between XYZ and the two spaces that have L*. A "ratio" is a component over the white's, and its
// "root" the CIE's function of it; both have 16 fraction bits unless a name says otherwise.
#include "services/colour/integer/color_loop.h"
#include "services/colour/integer/cube_root.h"

namespace lumivane {
namespace {

constexpr int64_t kOne = 0x10000;
constexpr int64_t kHalf = 0x8000;
constexpr int64_t kNeutral = 0x8000;      // a*, b*, u* or v* of 0
constexpr int64_t kLargestCode = 0xFF00;  // also L* 100

// Near black the root is a straight line.
constexpr int64_t kKneeRatio = 580;
constexpr int64_t kKneeRoot = 13559;
constexpr int64_t kLineSlope = 510328;  // 7.787
constexpr int64_t kBlackRoot = 9039;    // 16 / 116

int64_t Root(int64_t component, int64_t white, int64_t lineRounding = 0) {
  const int64_t ratio = component * kOne / white;
  if (ratio > kKneeRatio) return MyFractCubeRoot(ratio, 16);
  return ((ratio * kLineSlope + lineRounding) >> 16) + kBlackRoot;
}

int64_t LightnessOfRoot(int64_t root, Clipper& clip) {
  constexpr int64_t kScale = 37862;   // 1.16 * kLargestCode, halved
  constexpr int64_t kOffset = 10444;  // 0.16 * kLargestCode
  return ((clip(root, kOne) * kScale + kHalf / 2) >> 15) - kOffset;
}

int64_t RootOfLightness(int64_t lightness) {
  constexpr int64_t kScale = 56718;  // 1 / 1.16, and from kLargestCode to 1.0
  return ((lightness * kScale) >> 16) + kBlackRoot;
}

int64_t ScaledCube(int64_t root, int64_t white, int fractionBits) {
  const int64_t square = (root * root) >> fractionBits;
  return (white * ((root * square) >> fractionBits)) >> fractionBits;
}

int64_t Luminance(int64_t lightness, int64_t root, int64_t whiteY) {
  constexpr int64_t kInverseSlope = 3642;  // 100 / 903.3, from kLargestCode to 15 fraction bits
  if (root > kKneeRoot) return ScaledCube(root, whiteY, 16);
  return (((lightness * kInverseSlope) >> 16) * whiteY) >> 15;
}

// X or Z, from a root with 14 fraction bits.
int64_t ComponentOfRoot14(int64_t root, int64_t white) {
  constexpr int64_t kKneeRoot14 = 3390;
  constexpr int64_t kBlackRoot14 = 2259;
  constexpr int64_t kInverseSlope = 16832;  // 1 / 7.787, to 15 fraction bits
  constexpr int64_t kBlackOffset = 580;
  if (root > kKneeRoot14) return ScaledCube(root, white, 14);
  if (root <= kBlackRoot14) return 0;
  return ((((root * kInverseSlope) >> 16) - kBlackOffset) * white) >> 15;
}

Components XYZToLab(const Components& xyz, const Components& white, Clipper& clip) {
  // kNeutral with 8 more bits, and each axis' rounding.
  constexpr int64_t kOffsetA = 0x800014;
  constexpr int64_t kOffsetB = 0x800078;
  const int64_t rootX = Root(xyz[0], white[0]);
  const int64_t rootY = Root(xyz[1], white[1]);
  const int64_t rootZ = Root(xyz[2], white[2]);
  return {LightnessOfRoot(rootY, clip), clip((500 * (rootX - rootY) + kOffsetA) >> 8, kLargestCode),
          clip((200 * (rootY - rootZ) + kOffsetB) >> 8, kLargestCode)};
}

Components LabToXYZ(const Components& lab, const Components& white, Clipper& clip) {
  // From codes to a* / 500 and b* / 200 with 14 fraction bits.
  constexpr int64_t kScaleA = 8389;
  constexpr int64_t kOffsetA = 4194;
  constexpr int64_t kScaleB = 20972;
  constexpr int64_t kOffsetB = 10486;
  const auto [lightness, a, b] = lab;
  const int64_t rootY = RootOfLightness(lightness);
  const int64_t rootX14 = (rootY >> 2) + ((a * kScaleA) >> 16) - kOffsetA;
  const int64_t rootZ14 = (rootY >> 2) - ((b * kScaleB) >> 16) + kOffsetB;
  return {clip(ComponentOfRoot14(rootX14, white[0])), clip(Luminance(lightness, rootY, white[1])),
          clip(ComponentOfRoot14(rootZ14, white[2]))};
}

// The denominator of the chromaticities u' and v'.
int64_t LuvSum(const Components& xyz) { return xyz[0] + 15 * xyz[1] + 3 * xyz[2]; }

Components XYZToLuv(const Components& xyz, const Components& white, Clipper& clip) {
  // 13 * 4 and 13 * 9, from the code of L* to those of u* and v*, with 6 fraction bits.
  constexpr int64_t kScaleU = 1305;
  constexpr int64_t kScaleV = 2936;
  const int64_t lightness = LightnessOfRoot(Root(xyz[1], white[1], kHalf), clip);
  if (LuvSum(xyz) == 0) return {lightness, 0, 0};

  const auto share = [&](const Components& color, size_t component) {
    return (color[component] * lightness + LuvSum(color) / 2) / LuvSum(color);
  };
  const auto code = [&](size_t component, int64_t scale) {
    const int64_t difference = share(xyz, component) - share(white, component);
    return clip(((difference * scale) >> 6) + kNeutral, kLargestCode);
  };
  return {lightness, code(0, kScaleU), code(1, kScaleV)};
}

Components LuvToXYZ(const Components& luv, const Components& white, Clipper& clip) {
  constexpr int64_t kUnit = 1 << 13;  // 1.0 of u' and v'
  constexpr int64_t kScale = 1607;    // 1 / 13, from codes to that
  const int64_t lightness = luv[0];
  const int64_t y = Luminance(lightness, clip(RootOfLightness(lightness)), white[1]);
  if (y == 0) return {};

  const int64_t u = kScale * (luv[1] - kNeutral) / lightness + 4 * white[0] * kUnit / LuvSum(white);
  const int64_t v = kScale * (luv[2] - kNeutral) / lightness + 9 * white[1] * kUnit / LuvSum(white);
  if (v == 0) return {0, y, 0};
  return {clip((9 * (u * y / v) + 1) >> 2), y, clip((12 * kUnit - 3 * u - 20 * v) * (y >> 2) / v)};
}

template <auto kConvert>
CMStatus ConvertWithWhite(const CMColor* source, const uint16_t* white, CMColor* destination,
                          uint32_t count) {
  const Components reference = ComponentsOf(white);
  return ConvertAndClip(source, destination, count, [&](const Components& color, Clipper& clip) {
    return kConvert(color, reference, clip);
  });
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMConvertXYZToLab(const CMColor* source, const uint16_t white[3], CMColor* destination,
                           uint32_t count) {
  if (white == nullptr || white[0] == 0 || white[1] == 0 || white[2] == 0) return kCMBadParameter;
  return ConvertWithWhite<XYZToLab>(source, white, destination, count);
}

CMStatus CMConvertLabToXYZ(const CMColor* source, const uint16_t white[3], CMColor* destination,
                           uint32_t count) {
  if (white == nullptr) return kCMBadParameter;
  return ConvertWithWhite<LabToXYZ>(source, white, destination, count);
}

CMStatus CMConvertXYZToLuv(const CMColor* source, const uint16_t white[3], CMColor* destination,
                           uint32_t count) {
  if (white == nullptr || white[1] == 0) return kCMBadParameter;
  return ConvertWithWhite<XYZToLuv>(source, white, destination, count);
}

CMStatus CMConvertLuvToXYZ(const CMColor* source, const uint16_t white[3], CMColor* destination,
                           uint32_t count) {
  if (white == nullptr || LuvSum(ComponentsOf(white)) == 0) return kCMBadParameter;
  return ConvertWithWhite<LuvToXYZ>(source, white, destination, count);
}
