/*
 * Picks an interpolation kernel for a table and builds the node that runs it. MakeCLUTConv chooses
 * by input count, colour space and grid, and NodeMaker turns the choice into a CMMCLUTConv whose
 * type fixes as many counts as possible. The constructor of that node checks the table against the
 * type, so an unfit table throws instead of giving a node.
 */
#include "cmm/conversion/tables/clut_node.h"

#include "cmm/conversion/tables/clut_conv.h"
#include "cmm/conversion/tables/multilinear.h"
#include "cmm/conversion/tables/nearest.h"
#include "cmm/conversion/tables/simplex.h"

namespace lumivane::cmm {
namespace {

using CMMConv3In3Out17GridLookup = CMMCLUTConv<Nearest<CompactGrid<CMMCLUT3Output<CMMCLUT3D>>>>;
using CMMConvNDimLookup = CMMCLUTConv<Nearest<CMMCLUTMOutput<CMMCLUTnD>>>;

class NodeMaker {
 public:
  NodeMaker(CLUT clut, CMMMemMgr& memory, CMMConvNode* previous)
      : clut_(std::move(clut)), memory_(memory), previous_(previous) {}

  template <class Interpolator>
  CMMConvCLUTBase* Make() const {
    return NewIn<CMMCLUTConv<Interpolator>>(memory_, clut_, previous_);
  }

  // Two outputs, or more than four, take the form that reads the output count at run time.
  template <template <class> class Interpolator, class Dimensions>
  CMMConvCLUTBase* MakeForOutputs() const {
    if (clut_.outputs == 1) return Make<Interpolator<CMMCLUT1Output<Dimensions>>>();
    if (clut_.outputs == 3) return Make<Interpolator<CMMCLUT3Output<Dimensions>>>();
    if (clut_.outputs == 4) return Make<Interpolator<CMMCLUT4Output<Dimensions>>>();
    return Make<Interpolator<CMMCLUTMOutput<Dimensions>>>();
  }

 private:
  CLUT clut_;
  CMMMemMgr& memory_;
  CMMConvNode* previous_;
};

}  // namespace

CMMConvCLUTBase* MakeCLUTConv(CLUT clut, CMMColorSpaceType source, bool compacted,
                              CMMMemMgr& memory, CMMConvNode* previous) {
  // Read before `clut` is moved into `maker`, because the choices below still need it.
  const uint32_t inputs = clut.inputs;
  // 0 matches neither compact kernel. Those kernels demand a stride of the larger channel count
  // plus one, such as 5 words for CMYK to 3 outputs, which only a compacted table promises.
  const uint32_t compactOutputs = compacted && clut.points == kCompactGridPoints ? clut.outputs : 0;
  // Simplices share the cell's diagonal, which suits the spaces whose grays lie along it.
  const bool simplices =
      source == (inputs == 3 ? kCMSpaceRGB : kCMSpaceCMYK) && clut.points > inputs;
  const NodeMaker maker(std::move(clut), memory, previous);

  if (inputs == 1) return maker.MakeForOutputs<CMMNDimLinear, CMMCLUT1D>();
  if (inputs == 3) {
    if (!simplices) return maker.MakeForOutputs<CMMTrilinear, CMMCLUT3D>();
    if (compactOutputs == 3) return maker.Make<CMMTetra3Out17Grid>();
    if (compactOutputs == 4) return maker.Make<CMMTetra4Out17Grid>();
    return maker.MakeForOutputs<CMMTetra, CMMCLUT3D>();
  }
  if (inputs == 4) {
    if (!simplices) return maker.MakeForOutputs<CMMQuadlinear, CMMCLUT4D>();
    if (compactOutputs == 3) return maker.Make<CMMPenta3Out17Grid>();
    if (compactOutputs == 4) return maker.Make<CMMPenta4Out17Grid>();
    return maker.MakeForOutputs<CMMPentahedral, CMMCLUT4D>();
  }
  // Two inputs, or more than four, end here. Too many inputs are rejected by the node's
  // constructor.
  return maker.Make<CMMNDimLinear<CMMCLUTMOutput<CMMCLUTnD>>>();
}

CMMConvCLUTBase* MakeLookupConv(const CMMConvCLUTBase& node, CMMMemMgr& memory) {
  const CLUT& clut = node.Table();
  // This type also insists on its stride, here 4 words, and the general lookup does not.
  if (clut.inputs == 3 && clut.outputs == 3 && clut.points == kCompactGridPoints) {
    return NewIn<CMMConv3In3Out17GridLookup>(memory, clut, nullptr);
  }
  return NewIn<CMMConvNDimLookup>(memory, clut, nullptr);
}

}  // namespace lumivane::cmm
