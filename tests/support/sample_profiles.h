// Small profiles of every kind, whose meaning is known in closed form. Each can be changed before
// it is built: `Open(MatrixProfile().Remove(kCMTagRedCurve))`.
#pragma once

#include "tools/icc/colorimetry.h"
#include "tools/icc/icc_builder.h"

namespace lumivane::test {

inline constexpr icc::Primaries kWidePrimaries = {
    {0.68, 0.32}, {0.22, 0.70}, {0.14, 0.05}, icc::kD65};

// Displays with colorants and curves. The first two are sRGB: sampled in version 2, parametric
// in 4.
icc::ProfileBuilder MatrixProfile();
icc::ProfileBuilder MatrixProfileV4();
icc::ProfileBuilder WideProfile(double gamma = 2.2);

// With an XYZ connection the curve gives Y, with a Lab connection L* / 100.
icc::ProfileBuilder GrayProfile(double gamma = 2.2, CMFourCC connection = kCMSpaceXYZ);

// An sRGB scanner as tables to and from XYZ: 'mft2' tags, or curves and a matrix in version 4.
icc::ProfileBuilder TableRGBProfile();
icc::ProfileBuilder TableRGBProfileV4();

// The ideal press of PressProfile: inks subtract from sRGB values, and nothing is darker than
// kPressBlack of them (L* 12). Separation removes all the gray that it can.
inline constexpr double kPressBlack = 0.125;
Vector3 PressToLab(const icc::Values& cmyk);
icc::Values LabToPress(const Vector3& lab);

// `tableType` is kCMTypeLut8, kCMTypeLut16, or kCMTypeLutAToB for version 4. The 'gamt' tag puts
// everything above a chroma of 85 out of gamut, and everything below 35 in it.
icc::ProfileBuilder PressProfile(CMFourCC tableType = kCMTypeLut16, uint8_t labGridPoints = 17);

// A printer of any space, whose first channels are Lab as it is encoded; any others get 0.
icc::ProfileBuilder ChannelsProfile(CMFourCC space, uint8_t channels);

// Scales L* by `lightnessFactor`.
icc::ProfileBuilder AbstractProfile(double lightnessFactor = 0.5);

// RGB to CMYK: C, M, Y are 1 - R, G, B, and K is 0.
icc::ProfileBuilder LinkProfile();

// "Red", "Green", "Blue" and "White" of sRGB, with prefix "Spot " and suffix " ink", Lab values and
// RGB device values.
icc::ProfileBuilder NamedColorProfile();

// A version 4 profile of a few kilobytes whose tables to and from Lab have `toLab` and `fromLab`
// points along their inputs (none for a table left out): fine along one input, coarse along the
// others. The tables give lightness for the first channel and back.
icc::ProfileBuilder FineAlongOneInput(CMFourCC deviceClass, CMFourCC space,
                                      const std::vector<uint8_t>& toLab,
                                      const std::vector<uint8_t>& fromLab = {});

// A container profile. Its steps are tags made by the next two functions.
icc::ProfileBuilder ContainerProfile(CMFourCC dataSpace, CMFourCC connectionSpace,
                                     const std::vector<Bytes>& steps);
Bytes EmbeddedProfileStep(uint32_t conversionType, const Bytes& profile);
Bytes DeviceStep(CMFourCC conversion);  // 'gTor', 'rTog', 'rToc' or 'cTor'

}  // namespace lumivane::test
