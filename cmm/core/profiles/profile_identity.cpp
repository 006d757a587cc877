/*
 * Decides whether two profiles would convert colors alike, by going from the cheapest test to the
 * dearest: a few header fields, then whether both share one reference, then the stored bytes of
 * each relevant tag. When they match, the tags of the first are parsed as well, so that a
 * malformed one throws.
 */
#include "cmm/core/profiles/profile_identity.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "cmm/core/tags/tag_data_access.h"

namespace lumivane::cmm {
namespace {

constexpr std::array<icTagSignature, 18> kRelevantTags = {
    kCMTagRedColorant, kCMTagGreenColorant, kCMTagBlueColorant, kCMTagWhitePoint, kCMTagBlackPoint,
    kCMTagRedCurve,    kCMTagGreenCurve,    kCMTagBlueCurve,    kCMTagGrayCurve,  kCMTagAToB0,
    kCMTagAToB1,       kCMTagAToB2,         kCMTagBToA0,        kCMTagBToA1,      kCMTagBToA2,
    kCMTagPreview0,    kCMTagPreview1,      kCMTagPreview2};

auto RelevantFields(const icHeader& header) {
  // The tuple holds references into the header but compares values. Intent, flags and creator are
  // left out, so profiles that differ only there still match.
  return std::tie(header.deviceClass, header.dataSpace, header.connectionSpace, header.illuminant.X,
                  header.illuminant.Y, header.illuminant.Z);
}

// Piece by piece, since tables that differ mostly do so early.
bool SameBytes(const CMMTagDataAccess& first, const CMMTagDataAccess& second) {
  constexpr size_t kPieceSize = 4096;
  if (first.Size() != second.Size()) return false;

  std::array<uint8_t, kPieceSize> firstPiece;
  std::array<uint8_t, kPieceSize> secondPiece;
  for (size_t offset = 0; offset < first.Size(); offset += kPieceSize) {
    // The last piece may be short: 10000 bytes are read as 4096, 4096 and 1808. Two empty tags are
    // equal without a read.
    const size_t size = std::min(kPieceSize, first.Size() - offset);
    first.GetTagData({firstPiece.data(), size}, offset);
    second.GetTagData({secondPiece.data(), size}, offset);
    if (std::memcmp(firstPiece.data(), secondPiece.data(), size) != 0) return false;
  }
  return true;
}

bool SameTag(const CMMProfile& first, const CMMProfile& second, icTagSignature signature) {
  const bool present = first.HasTag(signature);
  if (present != second.HasTag(signature)) return false;
  // A tag that both profiles lack counts as the same, and no data access is made for it.
  return !present ||
         SameBytes({first.GetProfileRef(), signature}, {second.GetProfileRef(), signature});
}

}  // namespace

bool ProfilesIdentical(CMMProfile& first, CMMProfile& second) {
  // Testing the first profile is enough, since the next line returns false if the device classes
  // differ.
  if (first.Header().deviceClass == kCMClassNamedColor) return false;
  if (RelevantFields(first.Header()) != RelevantFields(second.Header())) return false;

  const auto same = [&](icTagSignature signature) { return SameTag(first, second, signature); };
  if (first.GetProfileRef() != second.GetProfileRef() &&
      !std::ranges::all_of(kRelevantTags, same)) {
    return false;
  }

  // Nothing else will read the tags of steps that cancel, and damage must not pass for success.
  for (const icTagSignature signature : kRelevantTags) first.GetTag(signature);
  return true;
}

}  // namespace lumivane::cmm
