// Profile bytes through opening, every kind of reading, editing and flattening.
#include <map>

#include "fuzz/harness.h"
#include "manager/devices/displays/vcgt_tag.h"
#include "platform/base/status.h"

namespace lumivane::fuzz {
namespace {

// Reads a profile in many ways, edits it, and checks that flattening keeps what was not edited.
// Fuzz passes one Choices through the readers and the edits, so their order decides which values
// each step gets. ReadableTags records the tags after the reading and before the edits, and Edit
// strikes out each tag that it touches. Those left must come back byte for byte from the reopened
// copy.
void ReadTexts(CMProfileRef profile) {
  uint32_t asciiCount = 0;
  uint32_t unicodeCount = 0;
  uint8_t name[256];
  uint16_t script = 0;
  // The first call has no text buffers and only learns the two counts, which then size the buffers
  // for the second.
  if (CMGetProfileDescriptions(profile, nullptr, &asciiCount, name, &script, nullptr,
                               &unicodeCount) == kCMSuccess) {
    std::vector<char> ascii(asciiCount);
    std::vector<uint16_t> unicode(unicodeCount);
    CMGetProfileDescriptions(profile, ascii.data(), &asciiCount, name, &script, unicode.data(),
                             &unicodeCount);
  }
  CMGetScriptProfileDescription(profile, name, &script);

  Ref<PXString> text;
  Ref<PXString> locale;
  Ref<PXDictionary> translations;
  CMCopyProfileDescriptionString(profile, text.Out());
  for (const icTagSignature tag : {kCMTagDescription, kCMTagLocalizedDescription}) {
    CMCopyProfileLocalizedString(profile, tag, nullptr, locale.Out(), text.Out());
    if (CMCopyProfileLocalizedStringDictionary(profile, tag, translations.Out()) == kCMSuccess) {
      CMSetProfileLocalizedStringDictionary(profile, kCMTagCopyright, translations.get());
    }
    // Room for five characters, as in de_CH, and the closing zero.
    char matched[6];
    uint32_t size = 0;
    void* stored = nullptr;
    CMCopyProfileLocalizedStringNoOB(profile, tag, "de_CH", matched, &size, &stored);
    // The caller owns the stored text; the pointer starts as null, which free accepts.
    std::free(stored);
  }
}

void ReadNamedColors(CMProfileRef profile, Choices& choices) {
  uint32_t number = 0;
  CMFourCC space = 0;
  // Zeroed, so the lookups by name below have a defined name even when the index finds none.
  uint8_t name[256] = {};
  CMColor device;
  CMColor connection;
  CMGetNamedColorInfo(profile, &number, &space, &space, &number, name, name);
  // Drawn without regard to the number of colours just read, so it may lie past the last one.
  const uint32_t index = choices.Byte();
  CMGetNamedColorName(profile, index, name);
  CMGetIndNamedColorValue(profile, index, &device, &connection);
  CMGetNamedColorIndex(profile, name, &number);
  CMGetNamedColorValue(profile, name, &device, &connection);
}

void ReadFacts(CMProfileRef profile, Choices& choices) {
  CMFourCC space = 0;
  uint32_t number = 0;
  CMGetProfileTransformInfo(profile, choices.Below(5), &space, &space, &number, &number);

  CMFixed gamma = 0;
  // A count of 0 is possible and leaves the table empty.
  uint16_t count = choices.Byte();
  std::vector<uint16_t> table(count);
  CMGetProfileGamma(profile, &gamma, &count, table.data(), &gamma, nullptr, nullptr, &gamma,
                    nullptr, nullptr);

  if (CMCreateProfileIdentifier(profile, nullptr, &number) == kCMSuccess) {
    Bytes identifier(number);
    auto* record = reinterpret_cast<CMProfileIdentifier*>(identifier.data());
    CMProfileRef match = nullptr;
    if (CMCreateProfileIdentifier(profile, record, &number) == kCMSuccess) {
      // Until here the size of the identifier in bytes, now the number of profiles that `match`
      // has room for.
      number = 1;
      CMProfileIdentifierListSearch(record, &profile, 1, &number, &match);
    }
  }
}

// As when the profile is chosen for a display.
void LoadDisplayCurves(CMProfileRef profile) {
  Guarded([&] {
    const Bytes tag = GetVCGTTag(profile, kCMTagDisplayGamma);
    CMSetGammaByAVID(1, reinterpret_cast<const CMGammaRecord*>(&tag[kGammaRecordOffset]));
  });
}

using Tags = std::map<icTagSignature, Bytes>;

// Those that can be read whole. Where a signature comes twice, the first counts.
Tags ReadableTags(CMProfileRef profile) {
  // Bounds the work on a profile that claims a great many tags; those past the 64th index are not
  // compared.
  constexpr uint32_t kMostTags = 64;
  Tags tags;
  icTagSignature tag = 0;
  uint32_t size = 0;
  for (uint32_t index = 1; index <= kMostTags; ++index) {
    CMBoolean shared = false;
    // Indexes start at 1, and one that cannot be read does not end the scan.
    if (CMGetIndProfileElementInfo(profile, index, &tag, &size, &shared) != kCMSuccess) continue;
    if (CMGetProfileElement(profile, tag, &size, nullptr) != kCMSuccess || size == 0) continue;
    Bytes bytes(size);
    if (CMGetProfileElement(profile, tag, &size, bytes.data()) == kCMSuccess) tags[tag] = bytes;
  }
  return tags;
}

// Changes one tag, and takes it out of those that must stay as they are.
void Edit(CMProfileRef profile, Choices& choices, Tags& untouched) {
  // Stays the choice when the index drawn names no tag, as 0 does, so an edit may also add a tag.
  icTagSignature tag = kCMTagTechnology;
  CMGetIndProfileElementInfo(profile, choices.Below(16), &tag, nullptr, nullptr);
  // From 1 to 256 bytes, never empty: a drawn 0 gives 1 and 255 gives 256.
  const Bytes data(choices.Byte() + 1, 0xED);
  switch (choices.Below(5)) {
    case 0:
      CMSetProfileElement(profile, tag, data.size(), data.data());
      break;
    case 1:
      // The offset is drawn apart from the tag's size, so the piece may reach past the tag's end.
      CMSetPartialProfileElement(profile, tag, choices.Byte(), data.size(), data.data());
      break;
    case 2:
      CMSetProfileElementSize(profile, tag, data.size());
      break;
    case 3:
      // Only `tag` changes, coming to share the white point's data; the white point itself must
      // stay as it is.
      CMSetProfileElementReference(profile, kCMTagWhitePoint, tag);
      break;
    default:
      CMRemoveProfileElement(profile, tag);
  }
  // Struck out whether or not the edit succeeded. A tag that shared its data with this one stays
  // in the list, so an edit must not show through in it.
  untouched.erase(tag);
}

}  // namespace

void Fuzz(ByteView input) {
  // The bytes exactly as they came, opened and dropped; everything below works on the resized
  // profile.
  Open(input);
  const Ref<CMProfile> profile = OpenResized(input);
  if (!profile) return;
  Choices choices = ChoicesInHeader(input);
  ReadTexts(profile.get());
  ReadNamedColors(profile.get(), choices);
  ReadFacts(profile.get(), choices);
  LoadDisplayCurves(profile.get());

  Tags untouched = ReadableTags(profile.get());
  for (uint32_t edits = choices.Below(6); edits > 0; --edits)
    Edit(profile.get(), choices, untouched);
  uint8_t digest[16];
  CMGetProfileMD5(profile.get(), digest);

  Bytes flat;
  // A refusal to flatten, or to open the result, ends the run without a complaint; only a copy
  // that opens is compared.
  if (CMFlattenProfile(profile.get(), 0, Collect, &flat, nullptr) != kCMSuccess) return;
  if (const Ref<CMProfile> reopened = Open(flat)) {
    for (const auto& [tag, bytes] : untouched) {
      Bytes kept(bytes.size());
      uint32_t size = kept.size();
      Insist(CMGetProfileElement(reopened.get(), tag, &size, kept.data()) == kCMSuccess &&
             kept == bytes);
    }
  }
}

}  // namespace lumivane::fuzz
