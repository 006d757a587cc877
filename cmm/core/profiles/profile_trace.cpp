// What the trace log says about a profile.
#include <array>
#include <optional>
#include <string>

#include "cmm/core/profiles/profile.h"
#include "cmm/core/runtime/trace.h"
#include "lumivane/descriptions.h"
#include "lumivane/profile.h"
#include "platform/base/status.h"
#include "platform/files/path.h"
#include "platform/files/private_file.h"
#include "platform/folders/folders.h"

namespace lumivane::cmm {
namespace {

std::optional<std::string> Description(CMProfileRef profile, const icHeader& header) {
  constexpr CMFourCC kPlatformCreator = FourCC("PXS ");
  std::array<char, 256> text{};
  uint32_t count = text.size() - 1;
  const CMStatus status =
      CMGetProfileDescriptions(profile, text.data(), &count, nullptr, nullptr, nullptr, nullptr);
  if (status == kCMSuccess) return text.data();
  if (header.creator == kPlatformCreator) return FourCCText(header.creator);
  return std::nullopt;
}

// The log cannot tell nameless profiles apart, so the first is kept for whoever reads it: the
// user who traces, and nobody else, since it holds the profile whole. In the shared folder it
// replaces nothing and goes nowhere a link leads. The caller's profile stays as it is.
void SaveUnknownProfile(CMProfileRef profile) {
  constexpr char kName[] = "Unknown profile";
  constexpr char kFileName[] = "UnknownProfile.icc";

  Ref<CMProfile> copy;
  if (CMCopyProfile(copy.Out(), nullptr, profile) != kCMSuccess) return;
  CMSetProfileDescriptions(copy.get(), kName, sizeof kName, nullptr, 0, nullptr, 0);
  const auto bytes = Ref<PXData>::Adopt(CMProfileCopyICCData(nullptr, copy.get()));
  if (bytes == nullptr) return;
  Attempt([&] {
    CreatePrivateFile(JoinPath(SharedLastingFolder(), kFileName),
                      ViewBytes(PXDataBytes(bytes.get()), PXDataSize(bytes.get())));
  });
}

unsigned long Word(CMFixed value) { return static_cast<uint32_t>(value); }

}  // namespace

void CMMProfile::DumpProfileInfo() {
  // A damaged profile is reported by whatever uses it, traced or not.
  Guarded([&] {
    const auto description = Description(GetProfileRef(), header_);
    Trace(
        "  DumpProfileInfo mCMProfileRef (0x%08lx): deviceClass = %s colorSpace = %s pcs = %s "
        "desc = %s\n",
        TracedAddress(GetProfileRef()), TracedCharacters(header_.deviceClass).c_str(),
        TracedCharacters(header_.dataSpace).c_str(),
        TracedCharacters(header_.connectionSpace).c_str(),
        description ? TracedText(*description).c_str() : "NULL");
    if (!description) SaveUnknownProfile(GetProfileRef());
    TraceColorants();
  });
}

void CMMProfile::TraceColorants() {
  constexpr std::array<std::pair<icTagSignature, const char*>, 3> kColorants = {
      {{kCMTagRedColorant, "Red"}, {kCMTagGreenColorant, "Green"}, {kCMTagBlueColorant, "Blue"}}};

  for (const auto& [signature, name] : kColorants) {
    if (const auto* tag = GetTagAs<CMMXYZTag>(signature)) {
      Trace(
          "  DumpProfileInfo mCMProfileRef (0x%08lx): %sColorantTag : "
          "(0x%08lx, 0x%08lx, 0x%08lx)\n",
          TracedAddress(GetProfileRef()), name, Word(tag->GetX()), Word(tag->GetY()),
          Word(tag->GetZ()));
    }
  }
}

}  // namespace lumivane::cmm
