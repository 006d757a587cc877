/*
 * Reads a tag whose elements are found through offsets, and offers them as the stages of a
 * transform. The constructor reads the curves, the matrix and the CLUT and checks that their
 * channel counts fit together. The direction of the tag then decides which set of curves answers
 * for which stage; a stage without curves yields null. A CLUT that is not ready for use as stored
 * is converted on the first call of GetClut and kept in clut_.
 */
#include "cmm/core/tags/lut_tag.h"

#include <algorithm>
#include <cmath>

#include "cmm/core/tags/uniform_clut.h"

namespace lumivane::cmm {
namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kMatrixSize = 12 * sizeof(CMFixed);
constexpr size_t kMatrixChannels = 3;
constexpr size_t kStoredSides = 16;
constexpr size_t kClutHeaderSize = 20;

// Nothing for a matrix that changes nothing.
std::optional<CMM3x4Type> InitializeMatrix(const CMMTagDataAccess& tag, uint32_t offset) {
  constexpr decltype(CMM3x4Type::fixed) kIdentity = {
      {{kFixedOne, 0, 0, 0}, {0, kFixedOne, 0, 0}, {0, 0, kFixedOne, 0}}};

  const auto bytes = tag.Read<kMatrixSize>(offset);
  BigEndianReader stored(bytes);
  CMM3x4Type matrix;
  // The nine coefficients are stored first, by rows, and the three offsets after them, hence two
  // passes: the tenth number becomes the last column of row 0.
  for (auto& row : matrix.fixed) stored.ReadInto(std::span<CMFixed>(row).first(kMatrixChannels));
  for (auto& row : matrix.fixed) row.back() = stored.I32();
  if (matrix.fixed == kIdentity) return std::nullopt;

  for (size_t row = 0; row < kMatrixChannels; ++row) {
    std::ranges::transform(matrix.fixed[row], matrix.real[row].begin(), FixedToDouble);
  }
  return matrix;
}

// Each multiplication is checked, as the sides come from the profile. Three sides of 17 with 3
// outputs of 2 bytes give 6 * 4913 = 29478 bytes.
uint32_t GetCLUTSize(std::span<const uint8_t> sides, uint32_t outputs, uint32_t valueSize) {
  uint32_t size = outputs * valueSize;
  for (const uint8_t side : sides) size = CheckedMultiply(size, side);
  return size;
}

}  // namespace

// An offset of 0 means that the element is absent.
struct CMMLutTag::Header {
  explicit Header(const CMMTagDataAccess& tag) {
    const auto bytes = tag.Read<kHeaderSize>(0);
    BigEndianReader fields = BigEndianReader(bytes).From(kTagHeaderSize);
    inputs = fields.U8();
    outputs = fields.U8();
    fields.Skip(sizeof(uint16_t));
    // The list follows the stored order of the offsets, which is not the order in which the
    // elements apply.
    for (uint32_t* offset : {&bCurves, &matrix, &mCurves, &clut, &aCurves}) *offset = fields.U32();
  }

  uint32_t inputs, outputs;
  uint32_t bCurves, matrix, mCurves, clut, aCurves;
};

CMMLutTag::CMMLutTag(const CMMTagDataAccess& tag, CMFourCC type, CMMMemMgr& memory)
    : CMMLutTag(tag, type, Header(tag), memory) {}

// Elements may share bytes or lie in any order, so each is bounded by the tag alone.
CMMLutTag::CMMLutTag(const CMMTagDataAccess& tag, CMFourCC type, const Header& header,
                     CMMMemMgr& memory)
    : CMMLutTagBase(tag.Signature(), type, header.inputs, header.outputs) {
  // The A curves sit on the side away from the connection space; the M curves, matrix and B curves
  // all work on the channels of the other side.
  const uint32_t aChannels = IsAToB() ? header.inputs : header.outputs;
  const uint32_t bChannels = IsAToB() ? header.outputs : header.inputs;

  if (header.clut != 0) ReadClut(tag, header.clut, memory);
  aCurves_ = InitializeCurveTable(tag, header.aCurves, aChannels, memory);
  bCurves_ = InitializeCurveTable(tag, header.bCurves, bChannels, memory);
  mCurves_ = InitializeCurveTable(tag, header.mCurves, bChannels, memory);
  if (header.matrix != 0) matrix_ = InitializeMatrix(tag, header.matrix);

  // Only a CLUT changes the number of channels.
  Require(HasClut() || aChannels == bChannels, kCMMalformedProfile);
  Require(!matrix_ || bChannels == kMatrixChannels, kCMMalformedProfile);
}

CMMLutTag::CMMCurveTable CMMLutTag::InitializeCurveTable(const CMMTagDataAccess& tag,
                                                         uint64_t offset, uint32_t count,
                                                         CMMMemMgr& memory) {
  CMMCurveTable curves;
  // An absent set stays an array of null pointers, which MakeLutTable answers with null.
  if (offset == 0) return curves;
  for (uint32_t channel = 0; channel < count; ++channel) {
    // The curves follow one another without a directory, so the head of each must give its size
    // before the next can be found. The padding counts only for the step: with an alignment of 4,
    // a curve of 14 bytes puts the next one 16 bytes on. The channel number serves as the
    // signature.
    const uint64_t size = StoredCurveSize(tag.Read<kCurveHeadSize>(offset));
    curves[channel] = MakeCurveTag(channel, tag.Read(offset, size, memory), memory);
    offset += RoundUp(size, kTagAlignment);
  }
  return curves;
}

void CMMLutTag::ReadClut(const CMMTagDataAccess& tag, uint64_t offset, CMMMemMgr& memory) {
  const auto bytes = tag.Read<kClutHeaderSize>(offset);
  BigEndianReader fields(bytes);
  fields.ReadInto<uint8_t>(sides_);
  // Goes to the precision byte however many sides `sides_` has room for.
  fields.Seek(kStoredSides);
  precision_ = fields.U8();
  Require(precision_ == sizeof(uint8_t) || precision_ == sizeof(uint16_t), kCMMalformedProfile);
  Require(std::ranges::min(Sides()) >= kMinGridPoints, kCMMalformedProfile);
  // The longest side becomes the grid size. This must come before IsUniform is asked, since that
  // compares the shortest side with it.
  SetCLutPoints(std::ranges::max(Sides()));

  const uint32_t size = GetCLUTSize(Sides(), GetOutputChan(), precision_);
  const bool wide = precision_ == sizeof(uint16_t);
  // A uniform 16-bit grid needs no conversion, so it is read with its protection zone and serves
  // as clut_ directly. Any other is copied in GetClut, and the copy gets the zone.
  const bool ready = wide && IsUniform();
  storedClut_ = MakeCounted<CMMTable>(memory, tag, offset + kClutHeaderSize, size,
                                      ready ? InterpolationProtectionZone() : 0, memory);
  if (wide) SwapToHostOrder(storedClut_->ItemsToFill<uint16_t>());
  if (ready) clut_ = storedClut_;
}

uint32_t CMMLutTag::GetStoredGridPoints() const {
  if (!HasClut() || IsUniform()) return GetCLutPoints();
  // The geometric mean of the sides, rounded up; a little slack keeps an exact root from rounding
  // up past itself.
  double logs = 0;
  // Summing logarithms avoids a huge product. Sides 9, 17 and 33 have the mean 17.16, which gives
  // 18; sides 8, 27 and 64 have exactly 24 and stay there.
  for (const uint8_t side : Sides()) logs += std::log(side);
  const double mean = std::exp(logs / static_cast<double>(GetInputChan()));
  return std::min(static_cast<uint32_t>(std::ceil(mean - 1e-9)), GetCLutPoints());
}

bool CMMLutTag::IsUniform() const { return std::ranges::min(Sides()) == GetCLutPoints(); }

CMMRef<CMMTable> CMMLutTag::GetClut(CMMMemMgr& memory) {
  if (clut_ || !HasClut()) return clut_;

  const uint32_t zone = InterpolationProtectionZone();
  // Only 8-bit grids get here, because ReadClut has already set clut_ for uniform 16-bit ones.
  if (IsUniform()) {
    clut_ = Widen(*storedClut_, zone, memory);
  } else {
    // This table is only the source for the resampling, so it goes without a zone; the uniform
    // grid receives it.
    auto wide = precision_ == sizeof(uint16_t) ? storedClut_ : Widen(*storedClut_, 0, memory);
    clut_ =
        CreateUniformCLUT(std::move(wide), Sides(), GetOutputChan(), GetCLutPoints(), zone, memory);
  }
  return clut_;
}

CMMRef<CMMTable> CMMLutTag::MakeLutTable(const CMMCurveTable& curves, uint32_t channel,
                                         CMMFloatLutInfo* info, CMMMemMgr& memory, bool lab) {
  using enum CMMLutRangeMapping;
  if (channel >= curves.size() || !curves[channel]) return nullptr;
  // The a* and b* curves must keep their neutral exact, so they are flattened there instead of at
  // gentle ends.
  return curves[channel]->MakeLutTable(info, memory,
                                       IsChroma(channel, lab) ? kLegacyLab : kOrdinary);
}

CMMRef<CMMTable> CMMLutTag::MakeInputLutTable(uint32_t channel, CMMFloatLutInfo* info,
                                              CMMMemMgr& memory, bool lab) const {
  return IsAToB() ? nullptr : MakeLutTable(bCurves_, channel, info, memory, lab);
}

CMMRef<CMMTable> CMMLutTag::MakePreCLUTLutTable(uint32_t channel, CMMFloatLutInfo* info,
                                                CMMMemMgr& memory, bool lab) const {
  // The M curves lie on the connection space side of the CLUT: after it in an A to B tag, before
  // it in a B to A tag. MakePostCLUTLutTable makes the opposite choice.
  return MakeLutTable(IsAToB() ? aCurves_ : mCurves_, channel, info, memory, lab);
}

CMMRef<CMMTable> CMMLutTag::MakePostCLUTLutTable(uint32_t channel, CMMFloatLutInfo* info,
                                                 CMMMemMgr& memory, bool lab) const {
  return MakeLutTable(IsAToB() ? mCurves_ : aCurves_, channel, info, memory, lab);
}

CMMRef<CMMTable> CMMLutTag::MakeOutputLutTable(uint32_t channel, CMMFloatLutInfo* info,
                                               CMMMemMgr& memory, bool lab) const {
  return IsAToB() ? MakeLutTable(bCurves_, channel, info, memory, lab) : nullptr;
}

}  // namespace lumivane::cmm
