// Writes ICC tags and profiles as bytes, without the library: for the generic profiles, and for
// tests that need input the library had no hand in.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivane/icc.h"
#include "platform/base/bytes.h"
#include "platform/math/matrix3.h"

namespace lumivane::icc {

// Both work on encoded values from 0 to 1; results are held to that range.
using Values = std::vector<double>;
using Curve = std::function<double(double)>;
using Mapping = std::function<Values(const Values&)>;

Bytes XYZTag(const Vector3& xyz);
Bytes MatrixTag(const Matrix3& matrix);
Bytes TextTag(std::string_view text);
Bytes DescriptionTag(std::string_view ascii);

struct Translation {
  std::string locale;  // language and region: "enUS"
  std::u16string text;
};
Bytes LocalizedTextTag(const std::vector<Translation>& translations);

Bytes IdentityCurveTag();
Bytes GammaCurveTag(double gamma);
Bytes SampledCurveTag(const Curve& curve, uint32_t entries);
Bytes ParametricCurveTag(uint16_t functionType, const Values& parameters);

// A mapping sampled on a uniform grid; the first input varies slowest.
struct Grid {
  uint8_t inputs;
  uint8_t outputs;
  uint8_t points;
  Mapping mapping;
};

// The curves around the grid of an 'mft1' or 'mft2' tag.
struct LutCurves {
  std::function<double(int channel, double value)> curve = [](int, double value) { return value; };
  uint16_t entries = 2;  // an 'mft1' tag always has 256
};
Bytes Lut8Tag(const Grid& grid, const LutCurves& input = {}, const LutCurves& output = {});
Bytes Lut16Tag(const Grid& grid, const LutCurves& input = {}, const LutCurves& output = {},
               const Matrix3& matrix = Diagonal({1, 1, 1}));

// The elements of an 'mAB ' or 'mBA ' tag; those left empty are absent.
struct LutElements {
  uint8_t inputs;
  uint8_t outputs;
  std::vector<Bytes> bCurves = {};
  std::optional<Matrix3> matrix = {};
  Vector3 offsets = {};
  std::vector<Bytes> mCurves = {};
  std::vector<uint8_t> gridPoints = {};  // for each input
  Mapping mapping = {};
  uint8_t sampleBytes = 2;
  std::vector<Bytes> aCurves = {};
};
Bytes LutTag(CMFourCC type, const LutElements& elements);

struct NamedColor {
  std::string name;
  std::array<uint16_t, 3> pcs;
  std::vector<uint16_t> device;
};
Bytes NamedColorsTag(std::string_view prefix, std::string_view suffix,
                     const std::vector<NamedColor>& colors);

// A header and tags. Tags with equal bytes share them in the file.
class ProfileBuilder {
 public:
  ProfileBuilder(CMFourCC deviceClass, CMFourCC dataSpace, CMFourCC connectionSpace,
                 uint32_t version = kCMProfileVersion2_1);

  icHeader& Header() { return header_; }

  // Adds or replaces a tag.
  ProfileBuilder& Set(icTagSignature signature, Bytes data);
  ProfileBuilder& Remove(icTagSignature signature);
  // The bytes of a tag that has been set.
  Bytes& Tag(icTagSignature signature);

  // The description, copyright and D50 white point that every profile needs, in its version's
  // types.
  ProfileBuilder& Describe(std::string_view description);
  // The colorants (the columns of `toXYZ`) and one curve for the three channels.
  ProfileBuilder& SetMatrixAndCurves(const Matrix3& toXYZ, const Bytes& curve);

  Bytes Build() const;

 private:
  icHeader header_{};
  std::vector<std::pair<icTagSignature, Bytes>> tags_;
};

}  // namespace lumivane::icc
