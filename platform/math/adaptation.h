// Moving colours from one white to another by scaling the eye's cone responses.
#pragma once

#include <optional>

#include "lumivane/icc.h"
#include "platform/math/matrix3.h"

namespace lumivane {

// The white of the connection space.
inline constexpr Vector3 kD50 = {0.9642, 1.0, 0.8249};
inline constexpr icXYZNumber kFixedD50 = {0xF6D6, 0x10000, 0xD32D};

inline constexpr Matrix3 identity_mtx = Diagonal({1, 1, 1});

// The inverses are the rounded, published ones: stored profiles were made with them.
inline constexpr Matrix3 vonKries_mtx = {
    {{0.40024, 0.7076, -0.08081}, {-0.2263, 1.16532, 0.0457}, {0, 0, 0.91822}}};
inline constexpr Matrix3 invVonKries_mtx = {
    {{1.85994, -1.12938, 0.2199}, {0.36119, 0.63881, -6.3706e-06}, {0, 0, 1.08906}}};
inline constexpr Matrix3 Bradford_mtx = {
    {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
inline constexpr Matrix3 invBradford_mtx = {{{0.986993, -0.147054, 0.159963},
                                             {0.432305, 0.51836, 0.049291},
                                             {-0.008529, 0.040043, 0.968487}}};

struct ConeSpace {
  Matrix3 fromXYZ;
  Matrix3 toXYZ;
};

inline constexpr ConeSpace kXYZScaling = {identity_mtx, identity_mtx};
inline constexpr ConeSpace kVonKries = {vonKries_mtx, invVonKries_mtx};
inline constexpr ConeSpace kBradford = {Bradford_mtx, invBradford_mtx};

// The product, with its factors in the order in which a colour meets them.
constexpr Matrix3 MatrixMatrix(const Matrix3& first, const Matrix3& second) {
  return Multiply(second, first);
}

// Nothing when one of the cone responses of `from` is 0.
constexpr std::optional<Matrix3> AdaptationMatrix(const ConeSpace& cones, const Vector3& from,
                                                  const Vector3& to) {
  const Vector3 source = Multiply(cones.fromXYZ, from);
  const Vector3 target = Multiply(cones.fromXYZ, to);
  if (source[0] == 0 || source[1] == 0 || source[2] == 0) return std::nullopt;
  const Matrix3 gains =
      Diagonal({target[0] / source[0], target[1] / source[1], target[2] / source[2]});
  return MatrixMatrix(MatrixMatrix(cones.fromXYZ, gains), cones.toXYZ);
}

}  // namespace lumivane
