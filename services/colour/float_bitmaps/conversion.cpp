// Converting a float bitmap from one colour space to another by formula.
#include <algorithm>
#include <optional>
#include <span>

#include "platform/base/status.h"
#include "services/colour/adaptation.h"
#include "services/colour/float_bitmaps/record.h"
#include "services/colour/float_bitmaps/steps.h"

namespace lumivane {
namespace {

// A conversion stays within one of these two families; no route crosses between them.
constexpr CMFourCC kDeviceSpaces[] = {kCMSpaceRGB, kCMSpaceHSV, kCMSpaceHLS, kCMSpaceGray};
constexpr CMFourCC kCIESpaces[] = {kCMSpaceXYZ, kCMSpaceLab, kCMSpaceLuv, kCMSpaceYxy};

struct Route {
  CMFourCC from;
  CMFourCC to;
  ConversionStep step;
};

// Every pair of different CIE spaces has a direct route. Gray is only ever a destination, and only
// from RGB, so Gray to RGB or HSV to Gray ends in kCMSpaceMismatch.
constexpr Route kRoutes[] = {
    {kCMSpaceRGB, kCMSpaceGray, conv_RGB_to_Gray}, {kCMSpaceRGB, kCMSpaceHSV, conv_RGB_to_HSV},
    {kCMSpaceRGB, kCMSpaceHLS, conv_RGB_to_HLS},   {kCMSpaceHSV, kCMSpaceRGB, conv_HSV_to_RGB},
    {kCMSpaceHSV, kCMSpaceHLS, conv_HSV_to_HLS},   {kCMSpaceHLS, kCMSpaceRGB, conv_HLS_to_RGB},
    {kCMSpaceHLS, kCMSpaceHSV, conv_HLS_to_HSV},   {kCMSpaceXYZ, kCMSpaceLab, conv_XYZ_to_Lab},
    {kCMSpaceXYZ, kCMSpaceLuv, conv_XYZ_to_Luv},   {kCMSpaceXYZ, kCMSpaceYxy, conv_XYZ_to_Yxy},
    {kCMSpaceLab, kCMSpaceXYZ, conv_Lab_to_XYZ},   {kCMSpaceLab, kCMSpaceLuv, conv_Lab_to_Luv},
    {kCMSpaceLab, kCMSpaceYxy, conv_Lab_to_Yxy},   {kCMSpaceLuv, kCMSpaceXYZ, conv_Luv_to_XYZ},
    {kCMSpaceLuv, kCMSpaceLab, conv_Luv_to_Lab},   {kCMSpaceLuv, kCMSpaceYxy, conv_Luv_to_Yxy},
    {kCMSpaceYxy, kCMSpaceXYZ, conv_Yxy_to_XYZ},   {kCMSpaceYxy, kCMSpaceLab, conv_Yxy_to_Lab},
    {kCMSpaceYxy, kCMSpaceLuv, conv_Yxy_to_Luv}};

// The status names the side at fault; if both spaces are wrong, the source is reported.
void RequireSpaces(std::span<const CMFourCC> family, CMFourCC from, CMFourCC to) {
  Require(std::ranges::count(family, from) != 0, kCMBadSourceBitmap);
  Require(std::ranges::count(family, to) != 0, kCMBadDestinationBitmap);
}

ConversionStep FindStep(CMFourCC from, CMFourCC to) {
  // Must come before the search, as the table has no route from a space to itself.
  if (from == to) return convertNoOp;
  for (const Route& route : kRoutes) {
    if (route.from == from && route.to == to) return route.step;
  }
  Fail(kCMSpaceMismatch);
}

std::optional<Matrix3> WantedAdaptation(CMAdaptationMethod method, const float* from,
                                        const float* to) {
  // An unknown method or a missing white means no adaptation here, not an error. A white with a
  // zero component does throw, from AdaptationBetween, unless both whites are equal.
  const ConeSpace* cones = FindConeSpace(method);
  if (cones == nullptr || from == nullptr || to == nullptr) return std::nullopt;
  const Vector3 source = {from[0], from[1], from[2]};
  const Vector3 target = {to[0], to[1], to[2]};
  // Equal whites would need no change of colour, and skipping them also avoids the detour through
  // XYZ and its clamping.
  if (source == target) return std::nullopt;
  return AdaptationBetween(*cones, source, target);
}

// Both spaces have one channel or three.
template <class Step>
void ConvertPixels(const CMFloatBitmap& source, const CMFloatBitmap& destination, Step step) {
  const bool fromGray = source.space == kCMSpaceGray;
  const uint32_t outputs = FloatChannelCount(destination.space);
  for (uint32_t row = 0; row < source.height; ++row) {
    for (uint32_t column = 0; column < source.width; ++column) {
      const FloatPixel input(source, row, column);
      const FloatPixel output(destination, row, column);
      // Gray has a single sample, so only that is read and the rest of the vector is zero. The
      // step's result is complete before the first output is written, so a pixel may be converted
      // onto itself.
      const Vector3 color =
          step(fromGray ? Vector3{input[0]} : Vector3{input[0], input[1], input[2]});
      // A step always answers three numbers; for a Gray destination only the first is stored.
      for (uint32_t k = 0; k < outputs; ++k) output[k] = static_cast<float>(color[k]);
    }
  }
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMConvertRGBFloatBitmap(const CMFloatBitmap* source, CMFloatBitmap* destination) {
  return Guarded([&] {
    CheckFloatBitmaps(source, destination);
    // The steps know nothing of alpha or premultiplied colours, so a bitmap with any flag set is
    // refused.
    Require(source->flags == 0, kCMBadSourceBitmap);
    Require(destination->flags == 0, kCMBadDestinationBitmap);
    RequireSpaces(kDeviceSpaces, source->space, destination->space);
    // The step is found before any pixel is written, so a missing route leaves the destination
    // untouched.
    ConvertPixels(*source, *destination, FindStep(source->space, destination->space));
  });
}

CMStatus CMConvertXYZFloatBitmap(const CMFloatBitmap* source, const float sourceWhite[3],
                                 CMFloatBitmap* destination, const float destinationWhite[3],
                                 CMAdaptationMethod method) {
  return Guarded([&] {
    CheckFloatBitmaps(source, destination);
    RequireSpaces(kCIESpaces, source->space, destination->space);
    const auto adaptation = WantedAdaptation(method, sourceWhite, destinationWhite);
    if (!adaptation) {
      return ConvertPixels(*source, *destination, FindStep(source->space, destination->space));
    }
    // With adaptation the colours always pass through XYZ, even from Lab to Lab. If either side is
    // XYZ already, its step is convertNoOp.
    const ConversionStep toXYZ = FindStep(source->space, kCMSpaceXYZ);
    const ConversionStep fromXYZ = FindStep(kCMSpaceXYZ, destination->space);
    ConvertPixels(*source, *destination, [&](const Vector3& color) {
      // The clamp applies on this path only. A Lab colour of L* 120 has a Y of about 1.61, which
      // is cut to 1 here but survives a Lab to Lab conversion without adaptation.
      return fromXYZ(AdaptWithinEncoding(*adaptation, toXYZ(color)));
    });
  });
}
