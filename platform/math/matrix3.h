// 3x3 arithmetic in double precision, shared by the built-in CMM and the services.
#pragma once

#include <array>
#include <optional>

namespace lumivane {

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;  // rows

constexpr Matrix3 Diagonal(const Vector3& v) {
  return {{{v[0], 0, 0}, {0, v[1], 0}, {0, 0, v[2]}}};
}

constexpr Matrix3 Transposed(const Matrix3& m) {
  return {{{m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]}, {m[0][2], m[1][2], m[2][2]}}};
}

constexpr double Dot(const Vector3& a, const Vector3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

constexpr Vector3 Multiply(const Matrix3& m, const Vector3& v) {
  return {Dot(m[0], v), Dot(m[1], v), Dot(m[2], v)};
}

// The matrix that applies `right`, then `left`.
constexpr Matrix3 Multiply(const Matrix3& left, const Matrix3& right) {
  const Matrix3 columns = Transposed(right);
  return {Multiply(columns, left[0]), Multiply(columns, left[1]), Multiply(columns, left[2])};
}

// Nothing for a matrix that is singular, or so nearly that single precision could not tell.
std::optional<Matrix3> Inverse(const Matrix3& m);

}  // namespace lumivane
