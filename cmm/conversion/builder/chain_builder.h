// Grows a chain: knows which nodes each kind of conversion takes.
#pragma once

#include "cmm/conversion/device/device_nodes.h"
#include "cmm/conversion/named/named_color_nodes.h"
#include "cmm/conversion/pcs/float_nodes.h"
#include "cmm/conversion/pcs/pcs_curves.h"
#include "cmm/core/profiles/profile.h"
#include "cmm/core/tags/legacy_lut_tag.h"
#include "cmm/core/tags/lut_tag.h"

namespace lumivane::cmm {

// After a failure the nodes made so far stay in `memory`, and go with it.
class ChainBuilder {
 public:
  // A chain that `servesFloats` gets the nodes of float_nodes.h where it needs them.
  ChainBuilder(CMMMemMgr& memory, bool servesFloats)
      : memory_(memory), servesFloats_(servesFloats) {}

  // The space that the chain ends in. Only the conversions between XYZ and Lab set it themselves.
  CMMColorSpaceType Space() const { return space_; }
  void SetSpace(CMMColorSpaceType space) { space_ = space; }

  // Merges and drops nodes until none is left that can. Answers the head, and starts anew.
  CMMConvNode* CollapseNodes();

  // Matrix profiles.
  void AddMatrixConv(const CMMColorants& colorants, CMMRGBCurves& curves);
  void AddInvMatrixConv(const CMMColorants& colorants, CMMRGBCurves& curves);
  void AddMatrixConvPCSToPCS(const CMMColorants& colorants, CMMRGBCurves& curves);
  void AddMatrixGamutTag(const CMMMatrixGamutTag& tag);

  // Gray profiles. All throw kCMUnsupportedConversion where they need a curve and find none.
  void AddGrayConv(CMMProfile& profile);
  void AddInvGrayConv(CMMProfile& profile);
  void AddGrayPCSToPCS(CMMProfile& profile);

  // Tables.
  void AddLegacyLutTagConv(CMMLegacyLutTag& tag, CMMColorSpaceType source,
                           CMMColorSpaceType destination);
  void AddLutTagConv(CMMLutTag& tag, CMMColorSpaceType source, CMMColorSpaceType destination);

  // Named colours.
  void AddNamedColorIndexToPCSConv(CMMProfile& list) { AddNamedColorConv(list, NMCLIdxToPCS); }
  void AddNamedColorIndexToDevConv(CMMProfile& list) { AddNamedColorConv(list, NMCLIdxToDevice); }
  void AddNamedColorPCSToIndex(CMMProfile& list) { AddNamedColorConv(list, NMCLPCSToIdx); }
  void AddNamedColorPCSToPCSConv(CMMProfile& list) { AddNamedColorConv(list, NMCLPCSToPCS); }
  void AddNamedColorPCSToDevConv(CMMProfile& list) { AddNamedColorConv(list, NMCLPCSToDevice); }

  // Formulas between device spaces.
  void AddDeviceGrayToRGB() { Add<CMMConvGrayToRGB>(); }
  void AddDeviceRGBToGray() { Add<CMMConvRGBToGray>(); }
  void AddDeviceRGBToCMYK() { Add<CMMConvRGBToCMYK>(); }
  void AddDeviceCMYKToRGB() { Add<CMMConvCMYKToRGB>(); }

  // Within the connection space.
  void AddXYZToLab(const icXYZNumber& white);
  void AddLabToXYZ(const icXYZNumber& white);
  void AddXYZToXYZ(const icXYZNumber& from, const icXYZNumber& to);
  void AddLegacyGenericLab(CMMConversionType type);
  // The lightnesses are in 8.24.
  void AddBlackPointCompensation(int32_t destination, int32_t source);

 private:
  // A node that does nothing is dropped at once.
  void Append(CMMConvNode* node);
  void RemoveTail();

  template <class Node, class... Arguments>
  void Add(Arguments&&... arguments) {
    Append(NewIn<Node>(memory_, std::forward<Arguments>(arguments)..., tail_));
  }
  void AddMatrix(const CMMMatrix& matrix) { Append(matrix.MakeMatrixConv(memory_, tail_)); }
  // Clips floats right before the matrix, where that keeps no curves from cancelling.
  void AddClippedMatrix(const CMMMatrix& matrix);
  // Also clips after it, unless it has no need to and so may still merge with the next.
  void AddTagMatrix(const CMMMatrix& matrix);
  void AddCLUTConv(CMMLutTagBase& tag, CMMColorSpaceType source);
  void AddNamedColorConv(CMMProfile& profile, NMCLPolicy policy);
  void AddPCSCurve(uint32_t channel, PCSCurve curve);
  // `make(channel, info)` answers a curve block, or null for a channel without a curve.
  template <class Make>
  void AddCurves(uint32_t channels, Make make);

  // Has float samples arrive at the next node in `wanted`.
  void BridgeTo(FloatEncoding wanted);
  // Has float samples arrive there within the range of integer ones.
  void ClipFloats();

  CMMMemMgr& memory_;
  bool servesFloats_;
  CMMConvNode* head_ = nullptr;
  CMMConvNode* tail_ = nullptr;
  CMMColorSpaceType space_ = kNoSpace;
  FloatEncoding encoding_ = FloatEncoding::kCoded;  // of what the tail gives
};

}  // namespace lumivane::cmm
