// Conversions of one colour, in the units of a float bitmap. Lab and Luv are relative to D50.
#pragma once

#include "platform/math/matrix3.h"

namespace lumivane {

using ConversionStep = Vector3 (*)(const Vector3&);

inline Vector3 convertNoOp(const Vector3& color) { return color; }

// These hold all but the hue to 0..1 first. A hue that is not finite counts as 0.
Vector3 conv_RGB_to_Gray(const Vector3& rgb);  // Only the first component counts.
Vector3 conv_RGB_to_HSV(const Vector3& rgb);
Vector3 conv_RGB_to_HLS(const Vector3& rgb);
Vector3 conv_HSV_to_RGB(const Vector3& hsv);
Vector3 conv_HLS_to_RGB(const Vector3& hls);
Vector3 conv_HLS_to_HSV(const Vector3& hls);
Vector3 conv_HSV_to_HLS(const Vector3& hsv);

Vector3 conv_XYZ_to_Lab(const Vector3& xyz);
Vector3 conv_Lab_to_XYZ(const Vector3& lab);
Vector3 conv_XYZ_to_Luv(const Vector3& xyz);
Vector3 conv_Luv_to_XYZ(const Vector3& luv);
Vector3 conv_XYZ_to_Yxy(const Vector3& xyz);
Vector3 conv_Yxy_to_XYZ(const Vector3& yxy);

template <ConversionStep kToXYZ, ConversionStep kFromXYZ>
Vector3 ThroughXYZ(const Vector3& color) {
  return kFromXYZ(kToXYZ(color));
}

inline constexpr auto conv_Lab_to_Luv = ThroughXYZ<conv_Lab_to_XYZ, conv_XYZ_to_Luv>;
inline constexpr auto conv_Lab_to_Yxy = ThroughXYZ<conv_Lab_to_XYZ, conv_XYZ_to_Yxy>;
inline constexpr auto conv_Luv_to_Lab = ThroughXYZ<conv_Luv_to_XYZ, conv_XYZ_to_Lab>;
inline constexpr auto conv_Luv_to_Yxy = ThroughXYZ<conv_Luv_to_XYZ, conv_XYZ_to_Yxy>;
inline constexpr auto conv_Yxy_to_Lab = ThroughXYZ<conv_Yxy_to_XYZ, conv_XYZ_to_Lab>;
inline constexpr auto conv_Yxy_to_Luv = ThroughXYZ<conv_Yxy_to_XYZ, conv_XYZ_to_Luv>;

}  // namespace lumivane
