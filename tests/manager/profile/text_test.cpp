/*
 * Checks the texts that profiles carry: the classic description with its ASCII, Unicode and script
 * forms, and the localized text tag with one text per locale. Helpers build tags byte by byte, the
 * tests store them in a profile and read them back through the library, and Forms gathers the
 * three forms of a single call. The current locale comes from LC_ALL, which is set for the whole
 * process and not restored. A test whose result depends on the locale therefore has to set it
 * first.
 */
#include <map>

#include "tests/manager/profile/fixtures.h"

namespace lumivane::test {
namespace {

using namespace std::string_literals;
using Texts = std::map<std::string, std::string>;

Ref<PXString> String(const char* text) { return Ref<PXString>::Adopt(PXStringFromUTF8(text)); }

std::string Utf8(PXObjectRef string) {
  // Null becomes a visible word, so a missing string can't be mistaken for an empty one.
  return string != nullptr ? PXStringUTF8(static_cast<PXStringRef>(string)) : "(none)";
}

// Each text is its own locale.
Bytes TagInLocales(const std::vector<std::string>& locales) {
  std::vector<icc::Translation> translations;
  for (std::string locale : locales) {
    const std::u16string text(locale.begin(), locale.end());
    // Runs after the text is taken, so the padding stays out of it: "de" gives the code "de" with
    // two zero bytes and the text "de".
    locale.resize(4);
    translations.push_back({locale, text});
  }
  return icc::LocalizedTextTag(translations);
}

// The texts come with the terminators that the counts include.
struct Forms {
  // The capacity applies to the ASCII and the Unicode buffer alike. The buffers, the name's length
  // byte and the script start with values that the tests don't expect, so an output the library
  // leaves untouched shows up.
  explicit Forms(const Ref<CMProfile>& profile, uint32_t capacity = 300) {
    std::vector<char> asciiBuffer(capacity, 'x');
    std::vector<uint16_t> unicodeBuffer(capacity, 'x');
    uint8_t name[256] = {9};
    uint32_t asciiCount = capacity;
    uint32_t unicodeCount = capacity;
    status = CMGetProfileDescriptions(profile.get(), asciiBuffer.data(), &asciiCount, name, &script,
                                      unicodeBuffer.data(), &unicodeCount);
    // The counts now say what was written, terminators included. A failed call has to set them to
    // 0 for the strings to be empty, as the cut tags below expect.
    ascii.assign(asciiBuffer.data(), asciiCount);
    unicode.assign(unicodeBuffer.begin(), unicodeBuffer.begin() + unicodeCount);
    // The first byte of the name is its length, without a terminator.
    scriptName.assign(name + 1, name + 1 + name[0]);
  }

  CMStatus status;
  std::string ascii;
  std::u16string unicode;
  std::string scriptName;
  uint16_t script = 99;
};

std::string DescriptionOf(const Ref<CMProfile>& profile) {
  Ref<PXString> text;
  // The status is dropped on purpose of brevity: a text that isn't delivered stays null and reads
  // as "(none)".
  CMCopyProfileDescriptionString(profile.get(), text.Out());
  return Utf8(text.get());
}

// ASCII "Ab", then `unicode`, then "xyz" in script 7.
Bytes ClassicTag(const std::u16string& unicode) {
  BigEndianWriter tag;
  // Offsets for a three-unit Unicode text: the ASCII count is at 8 and its text at 12 to 15, the
  // Unicode count at 19 and its text at 23 to 29, the script code at 29, the name's count at 31
  // and the name at 32 to 36. The 63 zeros fill the name's field to 67 bytes, 99 in all.
  tag.TagType(kCMTypeTextDescription).U32(3).Text("Ab").U32(0).U32(unicode.size()).Array(unicode);
  return tag.U16(7).U8(4).Text("xyz").Zeros(63).Finish();
}

TEST(ClassicDescription, IsWrittenInTheFormatsLayoutAndReplacesTheLocalizedOne) {
  const Ref<CMProfile> profile = WithTag(kCMTagLocalizedDescription, TagInLocales({"en"}));
  const uint16_t unicode[] = {0x3A9, 0};
  uint8_t name[256] = "\3xyz";
  // Each count has to take in the terminator: 2 stops before the one of "Ab", and a Unicode count
  // of 1 before the one of the omega.
  EXPECT_EQ(CMSetProfileDescriptions(profile.get(), "Ab", 2, name, 7, unicode, 2), -50);
  EXPECT_EQ(CMSetProfileDescriptions(profile.get(), "Ab", 3, name, 7, unicode, 1), -50);
  EXPECT_EQ(CMSetProfileDescriptions(profile.get(), "Ab", 3, name, 7, unicode, 2), 0);
  EXPECT_EQ(TagOf(profile, kCMTagDescription), ClassicTag(u"Ω\0"s));
  // The localized "en" text would win if it were still there.
  EXPECT_EQ(DescriptionOf(profile), "Ω");

  setenv("LC_ALL", "ko_KR.UTF-8", 1);
  // Sets the length byte to 255 as well, the longest name the caller can pass.
  std::ranges::fill(name, 255);
  EXPECT_EQ(CMSetProfileDescriptions(profile.get(), "", 1, name, kPXScriptOfSystem, nullptr, 0), 0);
  // With no ASCII or Unicode characters stored, 8 + 4 + 4 + 4 + 2 + 1 = 23 bytes precede the name.
  // The name's count is one byte and includes the terminator, so 254 characters of the 255 are
  // kept.
  EXPECT_EQ(TagOf(profile, kCMTagDescription).size(), 23U + 255);
  EXPECT_EQ(Forms(profile).scriptName, std::string(254, '\xFF'));
  EXPECT_EQ(Forms(profile).script, kPXScriptKorean);
  EXPECT_EQ(DescriptionOf(profile), "(none)");
}

TEST(ClassicDescription, UnicodeIsTerminatedWhateverItsMarkAndTheCapacity) {
  // The same text with a terminator, without one, with a byte order mark, and with a mark and
  // units in swapped byte order.
  for (const std::u16string& stored :
       {u"Hi\0"s, u"Hi"s, u"\uFEFFHi\0"s, std::u16string{0xFFFE, 0x4800, 0x6900}}) {
    const Ref<CMProfile> profile = WithTag(kCMTagDescription, ClassicTag(stored));
    EXPECT_EQ(Forms(profile).unicode, u"Hi\0"s);
    // A short buffer cuts the text but keeps the terminator; a capacity of 1 has no room for a
    // character and is refused.
    EXPECT_EQ(Forms(profile, 2).unicode, u"H\0"s);
    EXPECT_EQ(Forms(profile, 2).ascii, "A\0"s);
    EXPECT_EQ(Forms(profile, 1).status, -50);

    uint32_t needed = 0;
    CMGetProfileDescriptions(profile.get(), nullptr, nullptr, nullptr, nullptr, nullptr, &needed);
    // Asking with a null buffer gives the units needed: two letters and the terminator, without
    // the mark.
    EXPECT_EQ(needed, 3U);
  }
}

TEST(ClassicDescription, GivesTheFormsThatLieInsideTheTag) {
  const Bytes whole = ClassicTag(u"Hi\0"s);
  // Cuts the tag at each length. Without the type there is no valid tag, and without the whole
  // ASCII text, which ends at 15, the call fails. The Unicode text, ending at 29, and the name,
  // ending at 36, may be missing and are then empty; the padding after them isn't needed.
  for (size_t size = 1; size <= whole.size(); ++size) {
    SCOPED_TRACE(size);
    const Forms forms(WithTag(kCMTagDescription, Bytes(whole.data(), whole.data() + size)));
    EXPECT_EQ(forms.status, size < 4 ? -170 : size < 15 ? -4204 : 0);
    EXPECT_EQ(forms.ascii, size < 15 ? "" : "Ab\0"s);
    EXPECT_EQ(forms.unicode, size < 29 ? u"" : u"Hi\0"s);
    EXPECT_EQ(forms.scriptName, size < 36 ? "" : "xyz");
  }
  EXPECT_EQ(Forms(WithTag(kCMTagDescription, Patched(whole, 8, UINT32_MAX))).status, -4204);
  // Twice 0x80000001 wraps to 2 in 32 bits, which would seem to fit the tag.
  EXPECT_EQ(Forms(WithTag(kCMTagDescription, Patched(whole, 19, 0x80000001))).unicode, u"");
  EXPECT_EQ(Forms(EmptyProfile()).status, -4200);
}

TEST(ClassicDescription, AsciiStandsInForTheOtherForms) {
  const Ref<CMProfile> profile = WithTag(kCMTagDescription, icc::DescriptionTag("caf\xE9"));
  EXPECT_EQ(Forms(profile).unicode, u"");
  // The byte above 127 isn't ASCII and turns into a question mark here, while the script name
  // below passes it on unchanged.
  EXPECT_EQ(DescriptionOf(profile), "caf?");
  uint8_t name[256] = {};
  uint16_t script = 0;
  EXPECT_EQ(CMGetScriptProfileDescription(profile.get(), name, &script), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(name), "\4caf\xE9");
  EXPECT_EQ(script, 0xFFFF);
}

TEST(ClassicDescription, ANullProfileIsInvalidAndAMissingOutputABadParameter) {
  const Ref<CMProfile> profile = WithTag(kCMTagDescription, icc::DescriptionTag("Ab"));
  // The second case lacks both the profile and the output, which fixes the order of the checks:
  // the profile comes first.
  const struct {
    CMProfileRef profile;
    bool outputs;
    CMStatus status;
  } cases[] = {{nullptr, true, kCMInvalidProfile},
               {nullptr, false, kCMInvalidProfile},
               {profile.get(), false, kCMBadParameter}};
  for (const auto& [given, outputs, status] : cases) {
    Ref<PXString> text;
    uint8_t name[256] = {};
    uint16_t script = 0;
    EXPECT_EQ(CMCopyProfileDescriptionString(given, outputs ? text.Out() : nullptr), status);
    EXPECT_EQ(CMGetScriptProfileDescription(given, outputs ? name : nullptr, &script), status);
  }
}

TEST(LocalizedDescription, FollowsTheCurrentLocaleButKeepsAsciiInEnglish) {
  const Ref<CMProfile> profile = WithTag(kCMTagDescription, icc::DescriptionTag("Classic"));
  PutTag(profile, kCMTagLocalizedDescription,
         icc::LocalizedTextTag(
             {{"deDE", u"Grün"}, {"enUS", u"Green \U0001F33F"}, {"ruRU", u"Да"}, {"jaJP", u"緑"}}));
  // German for Austria falls back to the German text, and the suffixes after the region are
  // ignored. "rue" is a language of its own and must not match "ru" by its first two letters. The
  // English text has a character outside the Western set, so its script name is empty rather than
  // partly replaced.
  const struct {
    const char* setting;
    std::u16string unicode;
    uint16_t script;
    std::string name;
  } cases[] = {{"de_AT.UTF-8@euro", u"Grün", kPXScriptWestern, "Gr\xFCn"},
               {"ru_RU", u"Да", kPXScriptCyrillic, "\xB4\xD0"},
               {"ja", u"緑", kPXScriptJapanese, "\x97\xCE"},
               {"rue_UA", u"Green \U0001F33F", kPXScriptWestern, ""},
               {"C", u"Green \U0001F33F", kPXScriptWestern, ""}};
  for (const auto& [setting, unicode, script, name] : cases) {
    setenv("LC_ALL", setting, 1);
    const Forms forms(profile);
    // The symbol takes two UTF-16 units but gives a single question mark.
    EXPECT_EQ(forms.ascii, "Green ?\0"s);
    EXPECT_EQ(forms.unicode, unicode + u'\0');
    EXPECT_EQ(forms.script, script);
    EXPECT_EQ(forms.scriptName, name);
  }
}

TEST(LocalizedDescription, GivesANameInTheCharacterSetOfTheLocaleUnderItsLegacyScriptCode) {
  const Ref<CMProfile> profile = WithTag(kCMTagDescription, icc::DescriptionTag("Classic"));
  PutTag(profile, kCMTagLocalizedDescription,
         icc::LocalizedTextTag({{"enUS", u"Green"},
                                {"thTH", u"เขียว"},
                                {"zhCN", u"绿"},
                                {"plPL", u"Żółty"},
                                {"trTR", u"Yeşil"},
                                {"hiIN", u"हरा"}}));
  // Turkish shares code 0 with Western but needs another character set, so the set has to follow
  // the locale, not the code. Hindi has a code but no name in its set, and the classic text
  // doesn't stand in for it.
  const struct {
    const char* setting;
    uint16_t script;
    std::string name;
  } cases[] = {{"th_TH", 21, "\xE0\xA2\xD5\xC2\xC7"},
               {"zh_CN", 25, "\xC2\xCC"},
               {"pl_PL", 29, "\xAF\xF3\xB3ty"},
               {"tr_TR", 0, "Ye\xFEil"},
               {"hi_IN", 9, ""}};
  for (const auto& [setting, script, name] : cases) {
    SCOPED_TRACE(setting);
    setenv("LC_ALL", setting, 1);
    const Forms forms(profile);
    EXPECT_EQ(forms.script, script);
    EXPECT_EQ(forms.scriptName, name);
  }
}

TEST(ClassicDescription, KeepsTheScriptCodeAsStoredAndWritesTheLocalesInItsNumbering) {
  // The type takes 8 bytes, and the ASCII count, the language and the Unicode count 4 each.
  constexpr size_t kScriptCodeAt = 20;  // With neither ASCII nor Unicode text.
  setenv("LC_ALL", "th_TH", 1);
  const uint8_t name[256] = "\3abc";
  const Ref<CMProfile> profile = EmptyProfile();
  // The two symbolic codes are resolved through the locale when the tag is written, while plain
  // codes are stored as given, even where they disagree with the locale. Each pass replaces the
  // tag of the one before.
  for (const auto& [given, stored] : std::initializer_list<std::pair<uint16_t, uint16_t>>{
           {kPXScriptOfSystem, 21}, {kPXScriptOfKeyboard, 21}, {25, 25}, {8, 8}}) {
    ASSERT_EQ(CMSetProfileDescriptions(profile.get(), nullptr, 0, name, given, nullptr, 0), 0);
    const Bytes tag = TagOf(profile, kCMTagDescription);
    EXPECT_EQ(LoadBigEndian<uint16_t>(&tag.at(kScriptCodeAt)), stored);
    EXPECT_EQ(Forms(profile).script, stored);
  }
}

TEST(LocaleScripts, GiveTheLegacyScriptCodeOfTheLanguageAndRomanForAnythingElse) {
  // Locales are accepted with or without the underscore. The region matters for Chinese, where
  // Taiwan and Hong Kong give 2 and the bare language 25, but "en_GR" stays Roman because its
  // language decides.
  const struct {
    const char* locale;
    uint16_t script;  // In the numbering that 'desc' tags made anywhere use.
  } cases[] = {{"ja", 1},     {"zh_TW", 2}, {"zhHK", 2},   {"ko_KR", 3}, {"ar", 4},
               {"he_IL", 5},  {"el", 6},    {"ruRU", 7},   {"hi_IN", 9}, {"th", 21},
               {"th_TH", 21}, {"zh", 25},   {"zh_CN", 25}, {"pl", 29},   {"cs_CZ", 29},
               {"tr", 0},     {"tr_TR", 0}, {"en_GR", 0},  {"de_DE", 0}, {"zz", 0},
               {"C", 0},      {nullptr, 0}};
  for (const auto& [locale, script] : cases) {
    SCOPED_TRACE(locale != nullptr ? locale : "NULL");
    EXPECT_EQ(ScriptCodeFromLocaleNoOB(locale), script);
  }
  EXPECT_EQ(kPXScriptThai, 21);
  EXPECT_EQ(kPXScriptSimplifiedChinese, 25);
  EXPECT_EQ(kPXScriptCentralEuropean, 29);
  EXPECT_EQ(kPXScriptTurkish, kPXScriptWestern);
  EXPECT_EQ(ScriptCodeFromLocale(String("ja_JP").get()), kPXScriptJapanese);
  // Too long to be a locale's text, though it begins with one.
  EXPECT_EQ(ScriptCodeFromLocale(String("ja_JP.UTF-8").get()), kPXScriptWestern);
  EXPECT_EQ(ScriptCodeFromLocale(nullptr), kPXScriptWestern);
}

TEST(LocalizedText, PrefersTheLocaleThenItsLanguageThenEnglish) {
  // The order of choice is the exact locale, the bare language, the first region of that language,
  // then English, and last the first record. Among English texts the bare one comes first, then
  // "enUS", then another region, wherever they stand in the tag. So "de_CH" takes "de" although
  // "deAT" comes earlier, and "en" takes "enUS" over an earlier "enGB".
  const struct {
    std::vector<std::string> offered;
    const char* wanted;
    const char* matched;
  } cases[] = {{{"de", "deAT", "deCH"}, "de_CH", "de_CH"},
               {{"de", "deCH"}, "deCH", "de_CH"},
               {{"deAT", "de"}, "de_CH", "de"},
               {{"en", "deAT", "deDE"}, "de", "de_AT"},
               {{"enGB", "enUS"}, "en", "en_US"},
               {{"enUS", "en"}, "en_AU", "en"},
               {{"fr", "enUS", "en"}, "it", "en"},
               {{"fr", "enGB", "enUS"}, "it", "en_US"},
               {{"fr", "enGB"}, "it", "en_GB"},
               {{"de", "fr"}, "it", "de"}};
  for (const auto& [offered, wanted, expected] : cases) {
    const Ref<CMProfile> profile = WithTag(kFirst, TagInLocales(offered));
    Ref<PXString> matched;
    Ref<PXString> text;
    EXPECT_EQ(CMCopyProfileLocalizedString(profile.get(), kFirst, String(wanted).get(),
                                           matched.Out(), text.Out()),
              0);
    // The texts were written without the underscore that the matched locale is reported with.
    std::string bare = expected;
    std::erase(bare, '_');
    EXPECT_EQ(Utf8(matched.get()), expected);
    EXPECT_EQ(Utf8(text.get()), bare);
  }
}

TEST(LocalizedText, DamagedRecordsAreRefused) {
  const Bytes good = TagInLocales({"deDE"});
  // The good tag has its record count at 8, the record size at 12, the text's length at 20 and its
  // offset at 24. A record size of 11 is below the 12 bytes of a record, and offset 15 lies inside
  // the 16-byte header. UINT32_MAX - 3 plus the length of 8 wraps to 4, so a sum in 32 bits would
  // pass the bounds check. A tag of another type counts as missing.
  const std::pair<Bytes, CMStatus> cases[] = {{good, 0},
                                              {icc::TextTag("text"), -4200},
                                              {Patched(good, 8, 0), -4204},
                                              {Patched(good, 8, UINT32_MAX), -4204},
                                              {Patched(good, 12, 11), -4204},
                                              {Patched(good, 20, 0), -4204},
                                              {Patched(good, 20, UINT32_MAX), -4204},
                                              {Patched(good, 24, 15), -4204},
                                              {Patched(good, 24, UINT32_MAX - 3), -4204}};
  for (const auto& [tag, expected] : cases) {
    char matched[6];
    // Starts at 1 so that a failure has to reset it; otherwise the string below would be built
    // from a null pointer and one byte.
    uint32_t length = 1;
    void* text = nullptr;
    EXPECT_EQ(CMCopyProfileLocalizedStringNoOB(WithTag(kFirst, tag).get(), kFirst, "de", matched,
                                               &length, &text),
              expected);
    // This call gives the text as big-endian UTF-16 bytes, with a length in bytes.
    EXPECT_EQ(std::string(static_cast<char*>(text), static_cast<char*>(text) + length),
              expected == 0 ? "\0d\0e\0D\0E"s : "");
    free(text);
  }
}

TEST(LocalizedText, OverlappingRecordsCannotMultiplyTheTag) {
  constexpr uint32_t kCount = 600;
  BigEndianWriter tag;
  tag.TagType(kCMTypeLocalizedText).U32(kCount).U32(12);
  for (uint32_t i = 0; i < kCount; ++i) {
    // Each record lies inside the tag: the last text starts at 8414 and ends at 17414 of 18216
    // bytes. Together the 600 texts would come to 5,400,000 bytes, so checking the records one by
    // one isn't enough. The codes and offsets all differ, so no two records are equal.
    tag.U8('a' + i / 26).U8('a' + i % 26).U16(0).U32(9000).U32(16 + 12 * kCount + 2 * i);
  }
  Ref<PXDictionary> texts;
  EXPECT_EQ(CMCopyProfileLocalizedStringDictionary(WithTag(kFirst, tag.Zeros(11000).Finish()).get(),
                                                   kFirst, texts.Out()),
            -4204);
}

TEST(LocalizedText, ADictionaryIsStoredWithEqualTextsShared) {
  const auto given = Ref<PXDictionary>::Adopt(PXDictionaryNew());
  for (const auto& [key, text] :
       Texts{{"deDE", "Grün"}, {"en", "Hi"}, {"en-US", "Hi"}, {"fr", ""}, {"x", "No"}}) {
    PXDictionaryPut(given.get(), key.c_str(), String(text.c_str()).get());
  }
  const Ref<CMProfile> profile = EmptyProfile();
  EXPECT_EQ(CMSetProfileLocalizedStringDictionary(profile.get(), kFirst, given.get()), 0);
  // Three records remain, as the empty text and the malformed key "x" are dropped. "Grün" takes 8
  // bytes, and the two entries "Hi" share 4.
  EXPECT_EQ(TagOf(profile, kFirst).size(), 16U + 3 * 12 + 8 + 4);

  Ref<PXDictionary> read;
  EXPECT_EQ(CMCopyProfileLocalizedStringDictionary(profile.get(), kFirst, read.Out()), 0);
  Texts found;
  // The key past the last one is null and ends the loop.
  for (size_t i = 0; const char* key = PXDictionaryKeyAt(read.get(), i); ++i) {
    found[key] = Utf8(PXDictionaryFind(read.get(), key));
  }
  EXPECT_EQ(found, (Texts{{"de_DE", "Grün"}, {"en", "Hi"}, {"en_US", "Hi"}}));

  // A null dictionary removes the tag, so the next read finds none.
  EXPECT_EQ(CMSetProfileLocalizedStringDictionary(profile.get(), kFirst, nullptr), 0);
  EXPECT_EQ(CMCopyProfileLocalizedStringDictionary(profile.get(), kFirst, read.Out()), -4200);
}

}  // namespace
}  // namespace lumivane::test
