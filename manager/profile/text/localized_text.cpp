/*
 * Reads multi-localized tags, chooses among their translations, and builds such tags from
 * dictionaries. A LocalizedText holds its own bytes and checks the head and the extent of the
 * records once, on construction; BestMatch or UsableEntries then pick records, and the text of one
 * is checked against the tag's bounds only when it is taken. The public calls each make a fresh
 * LocalizedText, so no state is kept between them. Writing turns a dictionary into a list of
 * translations, then into bytes, and only then touches the profile.
 */
#include "manager/profile/text/localized_text.h"

#include <algorithm>
#include <map>

#include "lumivane/descriptions.h"
#include "lumivane/elements.h"
#include "manager/storage/smart_memory.h"
#include "platform/base/big_endian_writer.h"
#include "platform/base/unicode.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

// The 8-byte tag header, the record count and the record size.
constexpr uint32_t kHeadSize = 16;
// Two bytes each for language and region, four each for length and offset.
constexpr uint32_t kRecordSize = 12;
constexpr char16_t kByteOrderMark = 0xFEFF;
// Two letters, a separator and two letters, as in "en-US".
constexpr size_t kLongestLocale = 5;
constexpr Locale::Code kEnglish = {'e', 'n'};
constexpr Locale::Code kUnitedStates = {'U', 'S'};

// Records may overlap, so a small tag could otherwise ask for gigabytes of strings.
constexpr uint64_t kMaxTextPerTagByte = 16;

// From worst to best: BestMatch compares these values, so their order is the ranking.
enum class Match {
  kNone,
  kEnglishOfAnyRegion,
  kEnglishOfTheUnitedStates,
  kPlainEnglish,
  kLanguage,
  kLanguageAndUnitedStates,
  kPlainLanguage,
  kExact
};

// For a wanted fr-CA, plain fr beats fr-FR, and either beats any English. For en-GB, plain en
// comes first, then en-US, then en-AU.
Match MatchOf(const Locale& offered, const Locale& wanted) {
  const bool english = offered.language == kEnglish;
  const bool plain = offered.region == Locale::kNone;
  const bool unitedStates = english && offered.region == kUnitedStates;
  if (offered.language == wanted.language) {
    if (offered.region == wanted.region) return Match::kExact;
    if (plain) return Match::kPlainLanguage;
    return unitedStates ? Match::kLanguageAndUnitedStates : Match::kLanguage;
  }
  if (!english) return Match::kNone;
  if (plain) return Match::kPlainEnglish;
  return unitedStates ? Match::kEnglishOfTheUnitedStates : Match::kEnglishOfAnyRegion;
}

// Null for a string that cannot be a locale.
const char* LocaleTextOf(PXStringRef locale) {
  if (!As<PXString>(locale)) return nullptr;
  const std::string& text = locale->UTF8();
  return text.size() <= kLongestLocale && IsASCII(text) ? text.c_str() : nullptr;
}

// Null stands for the user's current locale. That includes a string LocaleTextOf turned down, such
// as the seven characters of "zh-Hant".
Locale WantedLocale(const char* text) {
  return text != nullptr ? Locale::Parse(text) : Locale::Current();
}

Ref<PXDictionary> TextsByLocale(const LocalizedText& tag) {
  auto texts = MakeObject<PXDictionary>();
  std::map<std::pair<uint32_t, uint32_t>, Ref<PXString>> decoded;  // By offset and length.
  uint64_t decodedBytes = 0;
  for (const MlucEntry& entry : tag.UsableEntries()) {
    const std::string key = entry.locale.Text();
    // The codes are raw bytes from the tag, so they may not be ASCII. Of two records for one
    // locale, the first is kept.
    if (!IsASCII(key) || texts->Find(key) != nullptr) continue;

    // Records that point at the same bytes share one string, which is decoded and counted once.
    Ref<PXString>& text = decoded[{entry.offset, entry.length}];
    if (!text) {
      decodedBytes += entry.length;
      // Checked before the text is decoded. A tag of 1,000 bytes may yield at most 16,000 bytes of
      // distinct ranges.
      Require(decodedBytes <= kMaxTextPerTagByte * tag.TagSize(), kCMInvalidProfile);
      text = MakeString(tag.Text(entry));
    }
    texts->Put(key, text);
  }
  return texts;
}

struct Translation {
  Locale locale;
  std::u16string text;
};

std::vector<Translation> AcceptedTranslations(const PXDictionary& dictionary) {
  constexpr size_t kCode = sizeof(Locale::Code);
  std::vector<Translation> accepted;
  for (const auto& [key, value] : dictionary.Entries()) {
    const PXString* text = As<PXString>(value.get());
    // Accepts "en", "enUS" and "en-US"; entries with keys of other lengths are passed over without
    // an error.
    const bool hasRegion = key.size() == 2 * kCode || key.size() == kLongestLocale;
    if (!IsASCII(key) || (key.size() != kCode && !hasRegion)) continue;
    // GetMlucEntry treats a record of length 0 as unusable, so an empty text is not written.
    if (text == nullptr || text->UTF8().empty()) continue;

    Locale locale = {{key[0], key[1]}};
    // The region is the last two characters: from index 2 in "enUS", from 3 in "en-US".
    if (hasRegion) key.copy(locale.region.data(), kCode, key.size() - kCode);
    accepted.push_back({locale, text->UTF16()});
  }
  return accepted;
}

// Equal texts are stored once.
Bytes BuildLocalizedText(const std::vector<Translation>& translations) {
  // Offsets count from the start of the tag, so the texts begin after the head and all the
  // records: at 52 for three.
  const uint64_t textsStart = kHeadSize + uint64_t{kRecordSize} * translations.size();
  BigEndianWriter tag;
  BigEndianWriter texts;
  // The keys are views into `translations`, which must stay unchanged while the map is in use.
  std::map<std::u16string_view, uint32_t> offsets;

  tag.TagType(kCMTypeLocalizedText).U32(translations.size()).U32(kRecordSize);
  for (const auto& [locale, text] : translations) {
    // The offset is taken before the text is appended. With three records, "Screen" for en goes to
    // 52 and takes 12 bytes, the same text for en-GB reuses 52, and "Monitor" for de goes to 64.
    const auto [place, isNew] =
        offsets.try_emplace(text, CheckedAdd(textsStart, texts.Size(), kCMOutOfMemory));
    if (isNew) texts.Array(text);
    tag.Array(locale.language).Array(locale.region);
    tag.U32(text.size() * sizeof(char16_t)).U32(place->second);
  }
  return tag.Array(texts.View()).Finish();
}

}  // namespace

std::u16string DecodeStoredUTF16(ByteView bytes) {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  BigEndianReader(bytes).ReadInto<char16_t>(text);
  // A mark that reads as 0xFFFE means little-endian text. The bytes FF FE 41 00 read as FFFE 4100,
  // are swapped to FEFF 0041, and leave "A" once the mark is erased. Swapping first lets one erase
  // serve both byte orders.
  if (text.starts_with(SwapBytes(kByteOrderMark))) {
    std::ranges::transform(text, text.begin(), SwapBytes<char16_t>);
  }
  if (text.starts_with(kByteOrderMark)) text.erase(0, 1);
  return text;
}

// `bytes_` must stay declared before `head_`, because GetMlucHead reads it during construction.
LocalizedText::LocalizedText(CMProfileRef profile, icTagSignature tag)
    : bytes_(ReadTag(profile, tag)), head_(GetMlucHead()) {}

LocalizedText::Head LocalizedText::GetMlucHead() const {
  // This reader exists for its error: another type is kCMTagNotFound, while the reader below
  // reports damage as kCMInvalidProfile.
  BigEndianReader(bytes_, kCMTagNotFound).Expect(kCMTypeLocalizedText);
  BigEndianReader reader = Reader();
  reader.ExpectTagType(kCMTypeLocalizedText);
  const Head head = {reader.U32(), reader.U32()};
  // Larger records are accepted, and GetMlucEntry steps by the size given here; smaller ones could
  // not hold the four fields.
  Require(head.recordSize >= kRecordSize, kCMInvalidProfile);
  // The result is not needed: this throws unless the whole table of records is present, which also
  // bounds the loop in UsableEntries.
  reader.Take(head.count, head.recordSize);
  return head;
}

std::optional<MlucEntry> LocalizedText::GetMlucEntry(uint32_t index) const {
  // Computed in 64 bits, since the product of two 32-bit numbers may not fit in 32.
  const uint64_t position = kHeadSize + uint64_t{index} * head_.recordSize;
  BigEndianReader record = Reader().From(position);
  MlucEntry entry{};
  record.ReadInto<char>(entry.locale.language);
  record.ReadInto<char>(entry.locale.region);
  entry.length = record.U32();
  entry.offset = record.U32();
  // A text cannot start before its own record. For index 1 and records of 12 bytes, an offset
  // below 28 makes the record unusable.
  if (entry.length == 0 || entry.offset < position) return std::nullopt;
  return entry;
}

std::vector<MlucEntry> LocalizedText::UsableEntries() const {
  std::vector<MlucEntry> entries;
  for (uint32_t index = 0; index < head_.count; ++index) {
    if (const auto entry = GetMlucEntry(index)) entries.push_back(*entry);
  }
  return entries;
}

MlucEntry LocalizedText::BestMatch(const Locale& wanted) const {
  Require(head_.count != 0, kCMInvalidProfile);
  // The fallback when no record is in the wanted language or English; it is empty if record 0 is
  // unusable.
  std::optional<MlucEntry> best = GetMlucEntry(0);
  Match bestMatch = Match::kNone;
  for (const MlucEntry& entry : UsableEntries()) {
    // Strictly greater, so the first of several equal matches wins.
    if (const Match match = MatchOf(entry.locale, wanted); match > bestMatch) {
      best = entry;
      bestMatch = match;
    }
  }
  if (!best) Fail(kCMInvalidProfile);
  return *best;
}

ByteView LocalizedText::GetMlucEntryStringNoOB(const MlucEntry& entry) const {
  // Throws when the range leaves the tag. The view points into `bytes_` and must not outlive this
  // object.
  return Reader().From(entry.offset).Take(entry.length);
}

}  // namespace lumivane

using namespace lumivane;

CMStatus CMCopyProfileLocalizedString(CMProfileRef profile, icTagSignature tag, PXStringRef locale,
                                      PXStringRef* matchedLocale, PXStringRef* text) {
  return Guarded([&] {
    const LocalizedText localized(profile, tag);
    const MlucEntry entry = localized.BestMatch(WantedLocale(LocaleTextOf(locale)));
    // Both strings are made before either output is set, so a failure hands out nothing that the
    // caller would have to release.
    Ref<PXString> matched = MakeString(entry.locale.Text());
    Ref<PXString> found = MakeString(localized.Text(entry));
    if (matchedLocale != nullptr) *matchedLocale = matched.Detach();
    if (text != nullptr) *text = found.Detach();
  });
}

uint16_t ScriptCodeFromLocaleNoOB(const char* locale) {
  return locale != nullptr ? ScriptOfLocale(Locale::Parse(locale)) : uint16_t{kPXScriptWestern};
}

// A string that cannot be a locale gives the Western script, not that of the current locale.
uint16_t ScriptCodeFromLocale(PXStringRef locale) {
  return ScriptCodeFromLocaleNoOB(LocaleTextOf(locale));
}

CMStatus CMCopyProfileLocalizedStringNoOB(CMProfileRef profile, icTagSignature tag,
                                          const char* locale, char matchedLocale[6],
                                          uint32_t* byteLength, void** text) {
  SetIfWanted(byteLength, 0);
  SetIfWanted(text, nullptr);
  return Guarded([&] {
    const LocalizedText localized(profile, tag);
    const MlucEntry entry = localized.BestMatch(WantedLocale(locale));
    // The bytes are handed out as stored: not decoded, with any byte-order mark still in place.
    const ByteView stored = localized.GetMlucEntryStringNoOB(entry);
    if (matchedLocale != nullptr) {
      // `copy` returns how many characters it wrote, 5 at most, so the terminator fits in the
      // sixth byte.
      matchedLocale[entry.locale.Text().copy(matchedLocale, kLongestLocale)] = '\0';
    }
    if (text != nullptr) {
      Check(stdSmartNewPtr(text, stored.size()));
      SmartBlockMove(stored.data(), *text, stored.size());
    }
    // Set last, so the length stays 0 if the block cannot be allocated.
    SetIfWanted(byteLength, entry.length);
  });
}

CMStatus CMCopyProfileLocalizedStringDictionary(CMProfileRef profile, icTagSignature tag,
                                                PXDictionaryRef* dictionary) {
  SetIfWanted(dictionary, nullptr);
  return Guarded([&] {
    // The tag is read and checked even when no dictionary is wanted.
    const LocalizedText localized(profile, tag);
    if (dictionary != nullptr) *dictionary = TextsByLocale(localized).Detach();
  });
}

CMStatus CMSetProfileLocalizedStringDictionary(CMProfileRef profile, icTagSignature tag,
                                               PXDictionaryRef dictionary) {
  return Guarded([&] {
    const bool present = HasTag(profile, tag);
    Require(dictionary == nullptr || As<PXDictionary>(dictionary) != nullptr, kCMBadParameter);
    const bool empty = PXDictionaryCount(dictionary) == 0;
    // Built before the old tag is removed, so a failure here leaves the profile as it was. An
    // empty dictionary only removes the tag.
    const Bytes bytes = empty ? Bytes() : BuildLocalizedText(AcceptedTranslations(*dictionary));

    if (present) Check(CMRemoveProfileElement(profile, tag));
    if (!empty) WriteTag(profile, tag, bytes);
  });
}
