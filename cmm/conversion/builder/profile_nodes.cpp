// The nodes that a profile's tags become.
#include "cmm/conversion/builder/chain_builder.h"
#include "cmm/conversion/curves/curve_node.h"
#include "cmm/conversion/matrices/gamut_node.h"
#include "cmm/conversion/pcs/pcs_matrices.h"
#include "cmm/conversion/tables/clut_node.h"
#include "platform/base/numeric.h"
#include "platform/math/adaptation.h"

namespace lumivane::cmm {
namespace {

// A profile without the tag throws here, so callers use the reference without a check of their
// own.
const CMMCurveTag& GrayCurve(CMMProfile& profile) {
  const auto* curve = profile.GetTagAs<CMMCurveTag>(kCMTagGrayCurve);
  Require(curve != nullptr, kCMUnsupportedConversion);
  return *curve;
}

CMMMatrix MatrixOf(const CMMLegacyLutTag& tag) {
  std::array<FixedColor, kMatrixChannels> rows{};
  for (uint32_t row = 0; row < kMatrixChannels; ++row) {
    for (uint32_t column = 0; column < kMatrixChannels; ++column) {
      rows[row][column] = tag.GetMatrixComp(row, column);
    }
  }
  return MatrixOfCoefficients(rows);
}

// An unlinked node. `make(info, forward)` answers the inverse curve's block.
template <class Make>
CMMConvInvLut* MakeInverseCurve(CMMMemMgr& memory, uint32_t channel, Make make) {
  CMMFloatLutInfo info;
  CMMRef<CMMTable> forward;
  // Has to run before the node is built, because it fills `info` and `forward` through the
  // pointers it is given.
  const CMMRef<CMMTable> inverse = make(&info, &forward);
  return NewIn<CMMConvInvLut>(memory, channel, inverse, forward, info, nullptr);
}

}  // namespace

// Asks `make` for one table per channel, in channel order. Where it answers null, no node is added
// and the channel passes through unchanged.
template <class Make>
void ChainBuilder::AddCurves(uint32_t channels, Make make) {
  for (uint32_t channel = 0; channel < channels; ++channel) {
    CMMFloatLutInfo info;
    if (const CMMRef<CMMTable> table = make(channel, &info)) Add<CMMConvLut>(channel, table, info);
  }
}

void ChainBuilder::AddMatrixConv(const CMMColorants& colorants, CMMRGBCurves& curves) {
  BridgeTo(FloatEncoding::kCoded);
  AddCurves(kMatrixChannels, [&](uint32_t channel, CMMFloatLutInfo* info) {
    return curves.MakeLutTable(info, memory_, channel);
  });
  AddClippedMatrix(CMMMatrix(colorants));
  // Records what the matrix leaves behind, since a later BridgeTo starts from this value.
  encoding_ = FloatEncoding::kUnitXYZ;
}

// The curves are made first: the matrix must take white at least to where they reach 1.0.
void ChainBuilder::AddInvMatrixConv(const CMMColorants& colorants, CMMRGBCurves& curves) {
  std::array<CMMConvInvLut*, kMatrixChannels> inverses{};
  FixedColor limits{};
  for (uint32_t channel = 0; channel < kMatrixChannels; ++channel) {
    inverses[channel] = MakeInverseCurve(memory_, channel, [&](auto* info, auto* forward) {
      return curves.MakeInvLutTable(info, memory_, channel, forward);
    });
    limits[channel] = inverses[channel]->GetFirstMax();
  }
  // The matrix expects unit XYZ and is linked behind `tail_`, so the bridge must be in place
  // before `tail_` is read in the next line.
  BridgeTo(FloatEncoding::kUnitXYZ);
  Append(CMMInvMatrix(colorants, limits).MakeInvMatrixConv(memory_, tail_));
  // Made before the matrix but linked after it: on the way from XYZ to device values, the curves
  // come last.
  for (CMMConvInvLut* inverse : inverses) Append(inverse);
  encoding_ = FloatEncoding::kCoded;
}

// Goes to device values and back with the same colorants and curves. The inverse half comes first
// and leaves kCoded, which is what the forward half starts from. Each inverse curve is then
// followed by the forward curve of its channel, a pair that CMMConvLut::Collapse can cancel.
void ChainBuilder::AddMatrixConvPCSToPCS(const CMMColorants& colorants, CMMRGBCurves& curves) {
  AddInvMatrixConv(colorants, curves);
  AddMatrixConv(colorants, curves);
}

void ChainBuilder::AddMatrixGamutTag(const CMMMatrixGamutTag& tag) {
  Add<CMMConvMtxToGamut>(tag.GetColorantMatrix());
}

void ChainBuilder::AddGrayConv(CMMProfile& profile) {
  const bool lab = profile.GetPCS() == kPCSLabSpace;
  AddCurves(1, [&](uint32_t, CMMFloatLutInfo* info) {
    return GrayCurve(profile).MakeLutTable(
        info, memory_, lab ? CMMLutRangeMapping::kLegacyLab : CMMLutRangeMapping::kOrdinary);
  });
  // The curve fills channel 0 only, and the matrix spreads that gray over the channels of the PCS.
  // For a PCS that is neither Lab nor XYZ, the curve stands alone and `encoding_` keeps its value.
  if (lab) {
    AddMatrix(GrayToLabMatrix());
    encoding_ = FloatEncoding::kCentredLab;
  } else if (profile.GetPCS() == kCMSpaceXYZ) {
    AddMatrix(GrayToXYZMatrix());
    encoding_ = FloatEncoding::kUnitXYZ;
  }
}

void ChainBuilder::AddInvGrayConv(CMMProfile& profile) {
  // Fetched before anything is added, so a profile without the curve throws while the chain is
  // still as it was.
  const CMMCurveTag& curve = GrayCurve(profile);
  if (profile.GetPCS() == kPCSLabSpace) {
    AddMatrix(LabToGrayMatrix());  // all float encodings agree on L*
  } else if (profile.GetPCS() == kCMSpaceXYZ) {
    BridgeTo(FloatEncoding::kUnitXYZ);
    AddMatrix(XYZToGrayMatrix());
  }
  Append(MakeInverseCurve(memory_, 0, [&](auto* info, auto* forward) {
    return curve.MakeInvLutTable(info, memory_, forward);
  }));
  encoding_ = FloatEncoding::kCoded;
}

// Keeps the lightness and takes all colour out.
void ChainBuilder::AddGrayPCSToPCS(CMMProfile& profile) {
  if (profile.GetPCS() == kPCSLabSpace) {
    AddInvGrayConv(profile);
    AddGrayConv(profile);
  } else {
    // Reads no tag, so a missing gray curve does not matter here. Only L* survives the two
    // matrices between the conversions to Lab and back.
    AddXYZToLab(kFixedD50);
    AddMatrix(LabToGrayMatrix());
    AddMatrix(GrayToLabMatrix());
    AddLabToXYZ(kFixedD50);
  }
}

void ChainBuilder::AddCLUTConv(CMMLutTagBase& tag, CMMColorSpaceType source) {
  // Not compacted, because this table comes from a tag; MakeCompactConversion passes true for one
  // sampled from a chain.
  Append(MakeCLUTConv(CLUT::Of(tag, memory_), source, /*compacted=*/false, memory_, tail_));
}

void ChainBuilder::AddLegacyLutTagConv(CMMLegacyLutTag& tag, CMMColorSpaceType source,
                                       CMMColorSpaceType destination) {
  BridgeTo(FloatEncoding::kCoded);
  // The tag's matrix counts for XYZ input only. For any other source its coefficients are ignored,
  // whatever they are.
  if (source == kCMSpaceXYZ) AddClippedMatrix(MatrixOf(tag));
  AddCurves(tag.GetInputChan(), [&](uint32_t channel, CMMFloatLutInfo* info) {
    return tag.MakeInputLutTable(channel, info, memory_, source == kPCSLabSpace);
  });
  AddCLUTConv(tag, source);
  AddCurves(tag.GetOutputChan(), [&](uint32_t channel, CMMFloatLutInfo* info) {
    return tag.MakeOutputLutTable(channel, info, memory_, destination == kPCSLabSpace);
  });
}

// Lays the stages down in the order in which a colour meets them: input curves, matrix, curves,
// table, curves, matrix, output curves. A stage that the tag lacks adds no node.
void ChainBuilder::AddLutTagConv(CMMLutTag& tag, CMMColorSpaceType source,
                                 CMMColorSpaceType destination) {
  const auto addCurves = [&](uint32_t channels, auto make, bool lab) {
    AddCurves(channels, [&](uint32_t channel, CMMFloatLutInfo* info) {
      return (tag.*make)(channel, info, memory_, lab);
    });
  };
  BridgeTo(FloatEncoding::kCoded);
  addCurves(tag.GetInputChan(), &CMMLutTag::MakeInputLutTable, source == kPCSLabSpace);
  if (const CMM3x4Type* matrix = tag.GetInputMatrix()) AddTagMatrix(CMMMatrix(*matrix));
  // Only the outermost curves touch the source or destination encoding, so the curves next to the
  // table are never told that they handle Lab.
  addCurves(tag.GetInputChan(), &CMMLutTag::MakePreCLUTLutTable, false);
  if (tag.HasClut()) AddCLUTConv(tag, source);
  addCurves(tag.GetOutputChan(), &CMMLutTag::MakePostCLUTLutTable, false);
  if (const CMM3x4Type* matrix = tag.GetOutputMatrix()) AddTagMatrix(CMMMatrix(*matrix));
  addCurves(tag.GetOutputChan(), &CMMLutTag::MakeOutputLutTable, destination == kPCSLabSpace);
}

// The search for the nearest colour always compares in Lab.
void ChainBuilder::AddNamedColorConv(CMMProfile& profile, NMCLPolicy policy) {
  auto* colors = profile.GetTagAs<CMMNamedColorTag>(kCMTagNamedColors);
  Require(colors != nullptr, kCMMalformedProfile);
  // For a CMYK profile, a tag with 3 device values per colour throws and one with 4 passes. A
  // count of 0 skips this check.
  if (policy.answer == NamedColorPart::kDevice && colors->GetDeviceCount() != 0) {
    // With fewer, some channels of the result would never be written.
    Require(colors->GetDeviceCount() >= CMMGetChannelCountFromCMMSpace(profile.GetColorSpace()),
            kCMMalformedProfile);
  }
  const bool searches = policy.key == NamedColorPart::kPCS;
  const bool viaLab = searches && profile.GetPCS() == kCMSpaceXYZ;
  if (viaLab) AddXYZToLab(kFixedD50);
  // A search gets Lab, whatever the PCS is. Without one, the node works in the profile's own PCS
  // and needs no conversion around it.
  Add<CMMConvNMCL>(policy, *colors, searches ? kPCSLabSpace : profile.GetPCS(), memory_);
  // Undoes the step to Lab, and only for a PCS answer: device values were never in Lab.
  if (viaLab && policy.answer == NamedColorPart::kPCS) AddLabToXYZ(kFixedD50);
}

}  // namespace lumivane::cmm
