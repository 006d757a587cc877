/*
 * Turns a list of profile steps into a chain of conversion nodes. For each step in turn,
 * MakeConversionSequence checks that its source connects to the space where the chain stands, lets
 * the first fitting kind of step add its nodes, and records the space reached. If that is the
 * connection space, a hand-over prepares it for the next step. The ChainBuilder carries the chain
 * and its current space through all of this, so the order of these calls matters. Steps that fit
 * no kind, or do not connect, end the build with an error.
 */
#include "cmm/conversion/builder/conversion_manager.h"

#include "cmm/conversion/black_point/estimation.h"
#include "cmm/conversion/builder/chain_builder.h"
#include "cmm/conversion/curves/curve_node.h"
#include "platform/math/adaptation.h"

namespace lumivane::cmm {
namespace {

using enum CMMConversionType;

// A step among its neighbours, which are null at the ends of the set.
struct Step {
  // The pointers and the reference lead into the caller's container, so a Step must not outlive
  // it.
  const CMMProfileInfo* previous;
  const CMMProfileInfo& info;
  const CMMProfileInfo* next;
  bool named;  // the profile's named colours may do the step
};

CMMColorSpaceType SourceSpace(const CMMProfileInfo& step) {
  return step.profile->GetSrcColorSpace(step.conversionType);
}

// Lab is the same space as data and as a connection.
bool ColorSpacesConnect(CMMColorSpaceType from, CMMColorSpaceType to) {
  const auto isLab = [](CMMColorSpaceType space) {
    return space == kPCSLabSpace || space == kDeviceLabSpace;
  };
  // XYZ and Lab do not connect here; the hand-over after the earlier step has to convert between
  // them first.
  return from == to || (isLab(from) && isLab(to));
}

bool UsesNamedColors(const CMMProfileInfo* previous, const CMMProfileInfo& step) {
  // A gamut step is never done by named colours; for the others the profile decides, knowing the
  // step before if there is one.
  if (step.conversionType == kGamut) return false;
  if (previous == nullptr) return step.profile->UseNamedColor(nullptr, kUnset);
  return step.profile->UseNamedColor(previous->profile.get(), previous->conversionType);
}

// On the way to a device, its own values for the named colours beat whatever else it has.
bool PrefersNamedColors(const Step& step) {
  return step.named && step.info.conversionType == kPCSToDevice;
}

// Each of the next functions answers whether the step is of its kind, and if so adds its nodes.

bool AddTableStep(ChainBuilder& chain, const Step& step) {
  // Leaves the step to AddNamedColorStep, which comes later in the order of AddStep.
  if (PrefersNamedColors(step)) return false;
  CMMProfile& profile = *step.info.profile;
  const CMMTagList tags = profile.GetLutTags(step.info.conversionType, step.info.renderingIntent);
  // One conversion may take several tags. They are added in list order, each with its own source
  // and destination space.
  for (const CMMTagInfo& use : tags) {
    CMMTag* tag = profile.GetConversionTag(use);
    if (auto* legacy = dynamic_cast<CMMLegacyLutTag*>(tag)) {
      chain.AddLegacyLutTagConv(*legacy, use.sourceSpace, use.destinationSpace);
    } else if (auto* lut = dynamic_cast<CMMLutTag*>(tag)) {
      chain.AddLutTagConv(*lut, use.sourceSpace, use.destinationSpace);
    } else if (const auto* gamut = dynamic_cast<CMMMatrixGamutTag*>(tag)) {
      chain.AddMatrixGamutTag(*gamut);
    } else {
      // A null tag ends here too, because the casts of null give null.
      Fail(kCMUnsupportedConversion);
    }
  }
  // Without table tags nothing was added, and the next kind of step gets its turn.
  return !tags.empty();
}

bool AddLegacyLabStep(ChainBuilder& chain, const Step& step) {
  if (!step.info.profile->IsLegacyGenericLab()) return false;
  chain.AddLegacyGenericLab(step.info.conversionType);
  // The step counts as done even when the builder adds no node for its type, so no later kind is
  // tried.
  return true;
}

bool AddDeviceStep(ChainBuilder& chain, const Step& step) {
  switch (step.info.profile->GetDevConv()) {
    case CMMDevConvType::kNone:
      return false;
    case CMMDevConvType::kGrayToRGB:
      chain.AddDeviceGrayToRGB();
      return true;
    case CMMDevConvType::kRGBToGray:
      chain.AddDeviceRGBToGray();
      return true;
    case CMMDevConvType::kRGBToCMYK:
      chain.AddDeviceRGBToCMYK();
      return true;
    case CMMDevConvType::kCMYKToRGB:
      chain.AddDeviceCMYKToRGB();
      return true;
    default:
      // A formula that is not listed stops the build, whereas kNone passes the step on to the
      // later kinds.
      Fail(kCMUnsupportedConversion);
  }
}

bool AddMatrixStep(ChainBuilder& chain, const Step& step) {
  CMMColorants colorants{};
  CMMRGBCurves curves;
  // The named colours take precedence only on the way to a device. For kPCSToPCS a profile that
  // has both is converted by its matrix.
  if (!step.info.profile->GetMatrixTags(colorants, curves) || PrefersNamedColors(step)) {
    return false;
  }
  switch (step.info.conversionType) {
    case kDeviceToPCS:
      chain.AddMatrixConv(colorants, curves);
      return true;
    case kPCSToDevice:
      chain.AddInvMatrixConv(colorants, curves);
      return true;
    case kPCSToPCS:
      chain.AddMatrixConvPCSToPCS(colorants, curves);
      return true;
    default:
      // Gamut and index conversions cannot be done with a matrix, so they go on to the later
      // kinds.
      return false;
  }
}

bool AddNamedColorStep(ChainBuilder& chain, const Step& step) {
  if (!step.named) return false;
  CMMProfile& profile = *step.info.profile;
  switch (step.info.conversionType) {
    case kPCSToDevice:
      chain.AddNamedColorPCSToDevConv(profile);
      return true;
    case kPCSToPCS:
      chain.AddNamedColorPCSToPCSConv(profile);
      return true;
    case kIndexToPCS:
      chain.AddNamedColorIndexToPCSConv(profile);
      return true;
    case kIndexToDevice:
      chain.AddNamedColorIndexToDevConv(profile);
      return true;
    case kPCSToIndex:
      chain.AddNamedColorPCSToIndex(profile);
      return true;
    default:
      return false;
  }
}

bool AddGrayStep(ChainBuilder& chain, const Step& step) {
  CMMProfile& profile = *step.info.profile;
  // The profile's own colour space decides here, not the spaces of the step.
  if (profile.GetColorSpace() != kCMSpaceGray) return false;
  switch (step.info.conversionType) {
    case kDeviceToPCS:
      chain.AddGrayConv(profile);
      return true;
    case kPCSToDevice:
      chain.AddInvGrayConv(profile);
      return true;
    case kPCSToPCS:
      chain.AddGrayPCSToPCS(profile);
      return true;
    default:
      return false;
  }
}

// The order is a ranking, as the first function to answer true ends the search. A gray profile
// with table tags is therefore converted by its tables and not by AddGrayStep. A function that
// answers false must not have added nodes, or they would stay in the chain before those of a later
// kind.
void AddStep(ChainBuilder& chain, const Step& step) {
  for (const auto add : {AddTableStep, AddLegacyLabStep, AddDeviceStep, AddMatrixStep,
                         AddNamedColorStep, AddGrayStep}) {
    if (add(chain, step)) return;
  }
  Fail(kCMUnsupportedConversion);
}

// A step within the connection space is also absolute when its profile's own intent is, even if
// the step asks for another one. Steps that may use named colours never are.
bool IsAbsolute(const Step& step) {
  if (step.named) return false;
  return step.info.renderingIntent == kCMIntentAbsolute ||
         (step.info.conversionType == kPCSToPCS &&
          step.info.profile->GetProfileIntent() == kCMIntentAbsolute);
}

icXYZNumber MediaWhite(const CMMProfileInfo& step) {
  const auto* white = step.profile->GetTagAs<CMMXYZTag>(kCMTagWhitePoint);
  // Without a white point there is nothing to scale by, so the build ends.
  Require(white != nullptr, kCMMalformedProfile);
  return white->GetXYZ();
}

// Profiles hold colours relative to the medium's white; the absolute intent undoes that.
void AddAbsoluteHandOver(ChainBuilder& chain, const Step& step) {
  if (chain.Space() != kCMSpaceXYZ) {
    if (step.next == nullptr) return;
    chain.AddLabToXYZ(kFixedD50);
  }
  // Whites are scaled in XYZ, which the chain has reached by now. The first scaling goes from D50
  // to this medium's white, the second from the next medium's white back to D50. If both media
  // have the same white, the two undo each other.
  chain.AddXYZToXYZ(kFixedD50, MediaWhite(step.info));
  if (step.next == nullptr) return;
  chain.AddXYZToXYZ(MediaWhite(*step.next), kFixedD50);
  if (SourceSpace(*step.next) != kCMSpaceXYZ) chain.AddXYZToLab(kFixedD50);
}

// Only the first joint of a set is compensated. Answers whether it was.
bool AddCompensatedHandOver(ChainBuilder& chain, const Step& step, CMMMemMgr& memory) {
  const CMFourCC deviceClass = step.info.profile->Header().deviceClass;
  // A null previous step marks the first joint. These checks come before the estimates, which have
  // to run colours through the profiles.
  if (!step.info.blackPointCompensation || step.previous != nullptr ||
      deviceClass == kCMClassLink || deviceClass == kCMClassNamedColor) {
    return false;
  }
  const int32_t source = GetProfileSrcBlackPointLightness(step.info, memory);
  // Relies on AddHandOver having ruled out a null next step.
  const int32_t destination = GetProfileDstBlackPointLightness(*step.next, memory);
  // Equal blacks need no node. The answer false lets AddHandOver go on with the plain conversion
  // between XYZ and Lab.
  if (source == destination) return false;

  // Compensation works on lightness, so the chain must be in Lab for it. Between two XYZ profiles
  // this gives XYZ to Lab, the compensation, and Lab to XYZ.
  if (chain.Space() == kCMSpaceXYZ) chain.AddXYZToLab(kFixedD50);
  chain.AddBlackPointCompensation(destination, source);
  if (SourceSpace(*step.next) == kCMSpaceXYZ) chain.AddLabToXYZ(kFixedD50);
  return true;
}

// Carries the connection space from the end of a step to the start of the next.
void AddHandOver(ChainBuilder& chain, const Step& step, CMMMemMgr& memory) {
  // Comes first, so an absolute step is never compensated, even when it asks for it.
  if (IsAbsolute(step)) return AddAbsoluteHandOver(chain, step);
  if (step.next == nullptr || AddCompensatedHandOver(chain, step, memory)) return;

  // When both sides already use the same space, nothing is added.
  const CMMColorSpaceType wanted = SourceSpace(*step.next);
  if (chain.Space() == kCMSpaceXYZ && wanted == kPCSLabSpace) {
    chain.AddXYZToLab(kFixedD50);
  } else if (chain.Space() == kPCSLabSpace && wanted == kCMSpaceXYZ) {
    chain.AddLabToXYZ(kFixedD50);
  }
}

}  // namespace

SequenceEnds EndsOf(const CMMProfileInfoContainer& steps) {
  // front() and back() need at least one step.
  Require(!steps.empty(), kCMBadParameter);
  const CMMProfileInfo& last = steps.back();
  return {SourceSpace(steps.front()), last.profile->GetDstColorSpace(last.conversionType)};
}

CMMConvNode* ConversionManager::MakeConversionSequence(const CMMProfileInfoContainer& steps,
                                                       CMMColorConversionInfo* info) const {
  // Whether floats are served is settled once for the whole chain, from its two ends. An empty
  // list already fails here, in EndsOf.
  ChainBuilder chain(memory_, ServesFloats(EndsOf(steps)));
  for (size_t i = 0; i < steps.size(); ++i) {
    const CMMProfileInfo* previous = i > 0 ? &steps[i - 1] : nullptr;
    const CMMProfileInfo* next = i + 1 < steps.size() ? &steps[i + 1] : nullptr;
    bool endsInPCS = false;
    const CMMColorSpaceType source = SourceSpace(steps[i]);
    const CMMColorSpaceType destination =
        steps[i].profile->GetDstColorSpace(steps[i].conversionType, &endsInPCS);
    const Step step = {previous, steps[i], next, UsesNamedColors(previous, steps[i])};
    // After an XYZ profile and before a Lab one, the chain stands in Lab by now, because the
    // hand-over of the previous round has converted it.
    Require(previous == nullptr || ColorSpacesConnect(chain.Space(), source),
            kCMSpacesDoNotConnect);

    AddStep(chain, step);
    // Must come before the hand-over, which reads the chain's space to choose its conversions.
    // AddStep leaves the space unset for most kinds of nodes.
    chain.SetSpace(destination);
    // A step that ends in a device space or an index gets no hand-over; the next step has to take
    // up that space as it is.
    if (endsInPCS) AddHandOver(chain, step, memory_);
  }
  CMMConvNode* head = chain.CollapseNodes();
  // The head may be null when all nodes cancelled out, which is then classified as no conversion.
  if (info != nullptr) *info = ClassifySequence(head);
  return head;
}

CMMConvNode* ConversionManager::MakeColorMatchSequence(CMMProfileInfoContainer& steps,
                                                       CMMColorConversionInfo* info) const {
  // Changes the caller's list. If no step remains, the answer is null and `info` is reset to its
  // defaults, which stand for no conversion.
  steps.EliminateNULLTransforms();
  if (!steps.empty()) return MakeConversionSequence(steps, info);
  SetIfWanted(info, CMMColorConversionInfo());
  return nullptr;
}

CMMConvNode* ConversionManager::MakeColorCheckSequence(const CMMProfileInfoContainer& steps) const {
  // Needs at least one step. Null means that the last profile has no gamut tag to check against.
  return steps.back().profile->GetGamutTag() != nullptr ? MakeConversionSequence(steps) : nullptr;
}

CMMConvNode* ConversionManager::MakeIdentityColorCheckSequence() const {
  const auto zeros = MakeCounted<CMMTable>(memory_, sizeof(CMMCurveBlock), memory_);
  // Made without a ChainBuilder, so the node is neither tested for doing nothing nor collapsed. It
  // works on channel 0, has no node before it and is the whole chain.
  return NewIn<CMMConvLut>(memory_, 0, zeros, SampledLutInfo(*zeros, memory_), nullptr);
}

}  // namespace lumivane::cmm
