/*
 * Turns a profile's curve tags, sampled or parametric, into the engine's tables, forward or
 * inverted, and describes the same curve for float work when asked. Constructors check the stored
 * size first, and the later reading relies on that. The table makers are shared, while each kind
 * of tag has its own way to fill the entries, give a formula and recognise a gamma of 1.8, for
 * which a ready table is used. For several channels, the last result is kept so that equal
 * neighbours share one table.
 */
#include "cmm/core/tags/curve_tag.h"

#include <algorithm>
#include <cmath>

#include "cmm/core/tags/sampled_curve.h"
#include "cmm/core/tags/standard_curves.h"

namespace lumivane::cmm {
namespace {

constexpr std::array<uint32_t, 5> kParameterCounts = {1, 3, 4, 5, 7};  // by function type

// Whether `gamma`, in units of 1 / `one`, is one of the two values nearest to 1.8.
bool IsOnePointEight(double gamma, double one) {
  // With 256 units to 1.0, 1.8 is 460.8, so 460 and 461 pass while 459 and 462 do not.
  return std::abs(gamma - kOnePointEight * one) < 1;
}

// x^g, or 0 where that has no real value.
double Power(double x, double g) { return x > 0 || g == std::floor(g) ? std::pow(x, g) : 0; }

}  // namespace

uint64_t StoredCurveSize(ByteView header) {
  BigEndianReader fields(header);
  const CMFourCC type = fields.U32();
  fields.Seek(kTagHeaderSize);
  // The product is taken in 64 bits; in 32, a huge count could wrap to a small size and pass the
  // check against the tag's length.
  if (type == kCMTypeCurve) return kCurveHeadSize + fields.U32() * uint64_t{sizeof(uint16_t)};

  const uint16_t functionType = fields.U16();
  // Has to come before the lookup below, which uses the function type as an index.
  Require(type == kCMTypeParametricCurve && functionType < kParameterCounts.size(),
          kCMMalformedProfile);
  return kCurveHeadSize + kParameterCounts[functionType] * sizeof(CMFixed);
}

std::unique_ptr<CMMCurveTag> MakeCurveTag(icTagSignature signature, CMMRawData raw,
                                          CMMMemMgr& memory) {
  if (BigEndianReader(raw).U32() == kCMTypeParametricCurve) {
    return MakeUnique<CMMParaCurveTag>(memory, signature, std::move(raw));
  }
  // A type that is neither kind also comes here, and the constructor refuses it through
  // StoredCurveSize.
  return MakeUnique<CMMCurveTag>(memory, signature, std::move(raw));
}

CMMCurveTag::CMMCurveTag(icTagSignature signature, CMMRawData raw)
    : CMMRawTag(signature, std::move(raw), kCurveHeadSize) {
  Require(StoredCurveSize(Raw()) <= Raw().size(), kCMMalformedProfile);
}

ByteView CMMCurveTag::Numbers() const {
  // Bytes after the stored curve are cut off, so that padding does not make equal curves differ.
  return Raw().first(StoredCurveSize(Raw())).subspan(kCurveHeadSize);
}

// No two function types have as many parameters.
bool CMMCurveTag::SameCurve(const CMMCurveTag& first, const CMMCurveTag& second) {
  return first.GetTagType() == second.GetTagType() &&
         std::ranges::equal(first.Numbers(), second.Numbers());
}

CMMRef<CMMTable> CMMCurveTag::MakeLutTable(CMMFloatLutInfo* info, CMMMemMgr& memory,
                                           CMMLutRangeMapping mapping) const {
  if (UsesOnePointEightTable(mapping)) {
    SetIfWanted(info, PowerLutInfo(static_cast<float>(kOnePointEight)));
    return CMMGetOnePointEightGammaTable();
  }

  auto table = MakeCurveTable(memory, [&](CMMCurveEntries& entries) {
    MakeLut(entries);
    if (mapping == CMMLutRangeMapping::kLegacyLab) {
      FlattenNeutral(entries, kNeutralEntry);
    } else {
      FlattenGentleEnds(entries);
    }
  });
  if (info != nullptr) {
    const auto formula = Formula();
    *info = formula ? *formula : SampledLutInfo(*table, memory);
  }
  return table;
}

CMMRef<CMMTable> CMMCurveTag::MakeInvLutTable(CMMFloatLutInfo* info, CMMMemMgr& memory,
                                              CMMRef<CMMTable>* forward) const {
  // The inverse is made from the finished forward table, not from the tag, so it includes that
  // table's clamping and flattening.
  const CMMRef<CMMTable> curve = MakeLutTable(nullptr, memory);
  // Done before the shortcut for 1.8, so that the caller gets the forward table on either path.
  SetIfWanted(forward, curve);
  if (UsesOnePointEightTable(CMMLutRangeMapping::kOrdinary)) {
    SetIfWanted(info, PowerLutInfo(static_cast<float>(1 / kOnePointEight)));
    return CMMGetInvOnePointEightGammaTable();
  }

  auto inverse = MakeCurveTable(memory, [&](CMMCurveEntries& entries) {
    // InvertLUT works in place, and the forward table may already be in the caller's hands, so a
    // copy is inverted.
    entries = curve->Curve().entries;
    InvertLUT(entries);
  });
  if (info != nullptr) {
    // The inverse's formula takes a root of `a`, which a falling curve does not have.
    const auto formula = Formula();
    *info = formula && formula->a >= 0 ? InvertFloatParametricLUT(*formula)
                                       : SampledLutInfo(*inverse, memory);
  }
  return inverse;
}

bool CMMCurveTag::UsesOnePointEightTable(CMMLutRangeMapping mapping) const {
  // The count is tested because a lone number is a gamma, while in a longer list it is a sample.
  return mapping == CMMLutRangeMapping::kOrdinary && GetCurveCount() == 1 &&
         IsOnePointEight(StoredGamma(), kStoredGammaOne);
}

void CMMCurveTag::MakeLut(CMMCurveEntries& entries) const {
  // The count decides what the numbers mean: none is the identity, one is a gamma, and more are
  // evenly spaced samples.
  const uint32_t count = GetCurveCount();
  if (count == 0) {
    for (int32_t i = 0; i < kCurveEntries; ++i) entries[i] = i * kCurveStep;
  } else if (count == 1) {
    SampleCurve(entries,
                [g = StoredGamma() / kStoredGammaOne](double x) { return std::pow(x, g); });
  } else {
    const auto samples = BigEndianReader(Numbers()).Array<uint16_t>(count);
    SampledCurve<uint16_t>(samples).Fill(entries);
  }
}

std::optional<CMMFloatLutInfo> CMMCurveTag::Formula() const {
  if (GetCurveCount() == 1) {
    return PowerLutInfo(static_cast<float>(StoredGamma() / kStoredGammaOne));
  }
  // Any other list has no formula, and the table makers then describe the curve by its samples.
  if (IsSRGBGammaCurve(Numbers())) return SRGBLutInfo();
  return std::nullopt;
}

CMMParaCurveTag::CMMParaCurveTag(icTagSignature signature, CMMRawData raw)
    : CMMCurveTag(signature, std::move(raw)),
      functionType_(static_cast<CMMFunctionType>(Fields().U16())) {
  BigEndianReader numbers(Numbers());
  // The base constructor has already checked the function type and size, so at most seven numbers
  // follow and the index stays within the array.
  for (size_t i = 0; numbers.Remaining() != 0; ++i) parameters_[i] = numbers.Fixed();
}

bool CMMParaCurveTag::UsesOnePointEightTable(CMMLutRangeMapping) const {
  return functionType_ == kPowerFunction && IsOnePointEight(parameters_[0] * kFixedOne, kFixedOne);
}

void CMMParaCurveTag::MakeLut(CMMCurveEntries& entries) const {
  const auto [g, a, b, c, d, e, f] = parameters_;
  if (functionType_ == kPowerFunction) {
    // Zero to a negative power is infinite and would be held to 1.0, so that entry is set to 0
    // instead.
    SampleCurve(entries, [g = g](double x) { return x == 0 && g < 0 ? 0 : std::pow(x, g); });
    return;
  }

  // Every other type is a power above a threshold and a line below it.
  const bool hasToe = functionType_ >= kLinearToeFunction;
  // Without a toe, the power starts where a * x + b reaches 0, for example at 0.5 for a = 2 and b
  // = -1, and below that the curve rests at c. With a toe, d is the threshold, c the slope of the
  // line, and e and f are the offsets of the two parts.
  const double threshold = hasToe ? d : -b / a;
  const double lift = hasToe ? e : c;
  const double slope = hasToe ? c : 0;
  const double base = hasToe ? f : c;
  // A toe's threshold may lie where a * x + b is still negative; Power then gives 0, so the lift
  // survives instead of the sum becoming NaN.
  SampleCurve(entries, [=, g = g, a = a, b = b](double x) {
    return x >= threshold ? Power(a * x + b, g) + lift : slope * x + base;
  });
}

// There is a formula for every function type, so a parametric curve is described by samples only
// when it is inverted and `a` is negative.
std::optional<CMMFloatLutInfo> CMMParaCurveTag::Formula() const {
  std::array<float, kMaxParameters> narrow;
  std::ranges::copy(parameters_, narrow.begin());
  const auto [g, a, b, c, d, e, f] = narrow;
  return CMMFloatLutInfo{CMMFloatLutKind::kParametric, functionType_, nullptr, g, a, b, c, d, e, f};
}

// Compares with the channel just before, while the kept results belong to the channel computed
// last. Channels must therefore be asked for in rising order from 0, and in one direction
// throughout, since both directions share lastInfo_.
bool CMMRGBCurves::RepeatsPrevious(uint32_t channel) const {
  return channel > 0 && CMMCurveTag::SameCurve(*curves_[channel], *curves_[channel - 1]);
}

CMMRef<CMMTable> CMMRGBCurves::MakeLutTable(CMMFloatLutInfo* info, CMMMemMgr& memory,
                                            uint32_t channel) {
  // lastInfo_ is filled even when this caller wants no info, because the next channel may repeat
  // this curve and ask for it. If channels 0 and 1 are equal and 2 differs, two tables are
  // requested.
  if (!RepeatsPrevious(channel)) lastForward_ = curves_[channel]->MakeLutTable(&lastInfo_, memory);
  SetIfWanted(info, lastInfo_);
  return lastForward_;
}

CMMRef<CMMTable> CMMRGBCurves::MakeInvLutTable(CMMFloatLutInfo* info, CMMMemMgr& memory,
                                               uint32_t channel, CMMRef<CMMTable>* forward) {
  if (!RepeatsPrevious(channel)) {
    // Keeps the forward table as well, so that a repeated channel can hand out both.
    lastInverse_ = curves_[channel]->MakeInvLutTable(&lastInfo_, memory, &lastForward_);
  }
  SetIfWanted(info, lastInfo_);
  SetIfWanted(forward, lastForward_);
  return lastInverse_;
}

}  // namespace lumivane::cmm
