/*
 * Adapts XYZ colours from one white to another, for doubles and for 16-bit words. A method selects
 * a cone space, AdaptationBetween turns that and two whites into a matrix, and Adapt or
 * AdaptWithinEncoding applies it with clamping. Most exported functions check the array they write
 * to first and do the rest inside Guarded, whose status they return, since the helpers report bad
 * arguments by throwing.
 */
#include "services/colour/adaptation.h"

#include <algorithm>

#include "manager/profile/profile.h"
#include "platform/base/big_endian_reader.h"
#include "platform/base/icc_layout.h"

namespace lumivane {
namespace {

constexpr uint32_t kChadTagSize = kTagHeaderSize + 9 * sizeof(CMFixed);
// The largest word decoded: 65535 / 32768, or about 1.99997.
constexpr double kLargestXYZ = double{UINT16_MAX} / kXYZOne;

// The caller's arrays. Reading a missing one throws.
template <class T>
T LoadArgument(const double* numbers) {
  Require(numbers != nullptr, kCMBadParameter);
  return Load<T>(numbers);
}

Vector3 DecodeXYZ(const uint16_t* words) {
  Require(words != nullptr, kCMBadParameter);
  constexpr double kOne = kXYZOne;
  return {words[0] / kOne, words[1] / kOne, words[2] / kOne};
}

const ConeSpace& KnownConeSpace(CMAdaptationMethod method) {
  const ConeSpace* cones = FindConeSpace(method);
  Require(cones != nullptr, kCMBadParameter);
  return *cones;
}

// Answers the matrix that it used. An unknown method throws, but passes the colour on unchanged.
Matrix3 AdaptByMethod(CMAdaptationMethod method, const Vector3& from, const Vector3& to,
                      const Vector3& xyz, double* destination) {
  // This has to come before KnownConeSpace, which throws for the same method and would leave the
  // destination unwritten.
  if (FindConeSpace(method) == nullptr) Store(destination, xyz);
  const Matrix3 matrix = AdaptationBetween(KnownConeSpace(method), from, to);
  Store(destination, Adapt(matrix, xyz));
  return matrix;
}

}  // namespace

const ConeSpace* FindConeSpace(CMAdaptationMethod method) {
  switch (method) {
    case kCMAdaptByXYZScaling:
      return &kXYZScaling;
    // The default is Von Kries, so both names give identical results.
    case kCMAdaptByDefault:
    case kCMAdaptByVonKries:
      return &kVonKries;
    case kCMAdaptByBradford:
      return &kBradford;
    default:
      return nullptr;
  }
}

Matrix3 AdaptationBetween(const ConeSpace& cones, const Vector3& from, const Vector3& to) {
  const std::optional<Matrix3> matrix = AdaptationMatrix(cones, from, to);
  // The whites' own components are tested as well as the cone responses, because a white with a
  // zero in X, Y or Z can still have usable responses.
  if (!matrix || std::ranges::count(from, 0.0) != 0) Fail(kCMBadParameter);
  return *matrix;
}

Vector3 Adapt(const Matrix3& matrix, const Vector3& xyz) {
  const auto [x, y, z] = Multiply(matrix, xyz);
  // X and Z may leave 0..1 here: a Y of 1.2 becomes 1, but an X of 1.2 stays.
  return {x, ClampReal(y, 0.0, 1.0), z};
}

Vector3 AdaptWithinEncoding(const Matrix3& matrix, const Vector3& xyz) {
  const auto [x, y, z] = Adapt(matrix, xyz);
  return {ClampReal(x, 0.0, kLargestXYZ), y, ClampReal(z, 0.0, kLargestXYZ)};
}

Matrix3 GetChadData(CMProfileRef profile) {
  const Bytes stored = ReadTagPart(profile, kCMTagChromaticAdaptation, 0, kChadTagSize);
  BigEndianReader tag(stored);
  tag.Skip(kTagHeaderSize);
  Matrix3 matrix;
  // A braced list is evaluated from left to right, so the nine numbers are read in the order
  // stored, row by row.
  for (Vector3& row : matrix) row = {tag.Fixed(), tag.Fixed(), tag.Fixed()};
  return matrix;
}

}  // namespace lumivane

using namespace lumivane;

const float kCMIlluminantD50[3] = {0.9642F, 1.0F, 0.8249F};
const float kCMIlluminantD65[3] = {0.9505F, 1.0F, 1.0891F};

CMStatus CMGetAdaptationMtx(CMAdaptationMethod method, double matrix[9],
                            const double sourceWhite[3], const double destinationWhite[3]) {
  if (matrix == nullptr) return kCMBadParameter;
  return Guarded([&] {
    // The matrix is complete before Store runs, so a failure leaves the caller's array as it was.
    Store(matrix, AdaptationBetween(KnownConeSpace(method), LoadArgument<Vector3>(sourceWhite),
                                    LoadArgument<Vector3>(destinationWhite)));
  });
}

CMStatus CMConvertDoubleXYZToD50(const double source[3], const double sourceWhite[3],
                                 double destination[3], CMAdaptationMethod method,
                                 double matrix[9]) {
  if (destination == nullptr) return kCMBadParameter;
  return Guarded([&] {
    // The source is loaded before anything is stored, so source and destination may be the same
    // array.
    const Matrix3 used = AdaptByMethod(method, LoadArgument<Vector3>(sourceWhite), kD50,
                                       LoadArgument<Vector3>(source), destination);
    if (matrix != nullptr) Store(matrix, used);
  });
}

CMStatus CMConvertDoubleXYZFromD50(const double source[3], const double destinationWhite[3],
                                   double destination[3], CMAdaptationMethod method,
                                   const double toD50[9]) {
  if (destination == nullptr) return kCMBadParameter;
  return Guarded([&] {
    const auto xyz = LoadArgument<Vector3>(source);
    // A matrix that has an inverse settles the result alone: the method and destinationWhite are
    // then not looked at, and the white may be null. Without a matrix, or if it has no inverse,
    // the method and the white decide.
    if (const auto fromD50 = toD50 != nullptr ? Inverse(Load<Matrix3>(toD50)) : std::nullopt) {
      Store(destination, Adapt(*fromD50, xyz));
    } else {
      AdaptByMethod(method, kD50, LoadArgument<Vector3>(destinationWhite), xyz, destination);
    }
  });
}

CMStatus CMConvertXYZToXYZWithChromaticAdaptationMatrix(const double source[3],
                                                        double destination[3],
                                                        const double matrix[9]) {
  if (source == nullptr || destination == nullptr || matrix == nullptr) return kCMBadParameter;
  Store(destination, AdaptWithinEncoding(Load<Matrix3>(matrix), Load<Vector3>(source)));
  return kCMSuccess;
}

CMStatus CMConvertXYZToXYZ(const CMColor* source, const uint16_t sourceWhite[3],
                           CMColor* destination, const uint16_t destinationWhite[3],
                           CMAdaptationMethod method, uint32_t count) {
  // Null arrays are fine for no colours, but the method and both whites are still checked below,
  // so a bad white fails even when count is 0.
  if (count != 0 && (source == nullptr || destination == nullptr)) return kCMBadParameter;
  return Guarded([&] {
    const Matrix3 matrix = AdaptationBetween(KnownConeSpace(method), DecodeXYZ(sourceWhite),
                                             DecodeXYZ(destinationWhite));
    for (uint32_t i = 0; i < count; ++i) {
      // Each colour is decoded in full before its words are written, so a list can be converted in
      // place.
      const Vector3 xyz = AdaptWithinEncoding(matrix, DecodeXYZ(source[i].words));
      for (size_t k = 0; k < xyz.size(); ++k) {
        // The clamped X and Z reach at most 65535 / 32768, which scales back to 65535, the largest
        // word.
        destination[i].words[k] = SaturatingCast<uint16_t>(xyz[k] * kXYZOne);
      }
    }
  });
}
