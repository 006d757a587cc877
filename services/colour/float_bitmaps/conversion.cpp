// Converting a float bitmap from one colour space to another by formula.
#include <algorithm>
#include <optional>

#include "platform/base/status.h"
#include "services/colour/adaptation.h"
#include "services/colour/float_bitmaps/record.h"
#include "services/colour/float_bitmaps/steps.h"

namespace lumivane {
namespace {

struct DeviceRoute {
  CMFourCC from;
  CMFourCC to;
  ConversionStep step;
};

constexpr CMFourCC kDeviceSpaces[] = {kCMSpaceRGB, kCMSpaceHSV, kCMSpaceHLS, kCMSpaceGray};

constexpr DeviceRoute kDeviceRoutes[] = {
    {kCMSpaceRGB, kCMSpaceGray, conv_RGB_to_Gray}, {kCMSpaceRGB, kCMSpaceHSV, conv_RGB_to_HSV},
    {kCMSpaceRGB, kCMSpaceHLS, conv_RGB_to_HLS},   {kCMSpaceHSV, kCMSpaceRGB, conv_HSV_to_RGB},
    {kCMSpaceHSV, kCMSpaceHLS, conv_HSV_to_HLS},   {kCMSpaceHLS, kCMSpaceRGB, conv_HLS_to_RGB},
    {kCMSpaceHLS, kCMSpaceHSV, conv_HLS_to_HSV}};

ConversionStep DeviceStep(CMFourCC from, CMFourCC to) {
  Require(std::ranges::count(kDeviceSpaces, from) != 0, kCMBadSourceBitmap);
  Require(std::ranges::count(kDeviceSpaces, to) != 0, kCMBadDestinationBitmap);
  if (from == to) return convertNoOp;
  for (const DeviceRoute& route : kDeviceRoutes) {
    if (route.from == from && route.to == to) return route.step;
  }
  Fail(kCMSpaceMismatch);
}

struct CIESpace {
  CMFourCC space;
  ConversionStep toXYZ;
  ConversionStep fromXYZ;
};

constexpr CIESpace kCIESpaces[] = {{kCMSpaceXYZ, convertNoOp, convertNoOp},
                                   {kCMSpaceLab, conv_Lab_to_XYZ, conv_XYZ_to_Lab},
                                   {kCMSpaceLuv, conv_Luv_to_XYZ, conv_XYZ_to_Luv},
                                   {kCMSpaceYxy, conv_Yxy_to_XYZ, conv_XYZ_to_Yxy}};

const CIESpace& FindCIESpace(CMFourCC space, CMStatus otherwise) {
  const auto* found = std::ranges::find(kCIESpaces, space, &CIESpace::space);
  Require(found != std::end(kCIESpaces), otherwise);
  return *found;
}

std::optional<Matrix3> WantedAdaptation(CMAdaptationMethod method, const float* from,
                                        const float* to) {
  const ConeSpace* cones = FindConeSpace(method);
  if (cones == nullptr || from == nullptr || to == nullptr) return std::nullopt;
  const Vector3 source = {from[0], from[1], from[2]};
  const Vector3 target = {to[0], to[1], to[2]};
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
      const Vector3 color =
          step(fromGray ? Vector3{input[0]} : Vector3{input[0], input[1], input[2]});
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
    Require(source->flags == 0, kCMBadSourceBitmap);
    Require(destination->flags == 0, kCMBadDestinationBitmap);
    ConvertPixels(*source, *destination, DeviceStep(source->space, destination->space));
  });
}

CMStatus CMConvertXYZFloatBitmap(const CMFloatBitmap* source, const float sourceWhite[3],
                                 CMFloatBitmap* destination, const float destinationWhite[3],
                                 CMAdaptationMethod method) {
  return Guarded([&] {
    CheckFloatBitmaps(source, destination);
    const CIESpace& from = FindCIESpace(source->space, kCMBadSourceBitmap);
    const CIESpace& to = FindCIESpace(destination->space, kCMBadDestinationBitmap);
    const auto adaptation = WantedAdaptation(method, sourceWhite, destinationWhite);
    if (!adaptation && from.space == to.space) {
      return ConvertPixels(*source, *destination, convertNoOp);
    }
    ConvertPixels(*source, *destination, [&](const Vector3& color) {
      const Vector3 xyz = from.toXYZ(color);
      return to.fromXYZ(adaptation ? AdaptWithinEncoding(*adaptation, xyz) : xyz);
    });
  });
}
