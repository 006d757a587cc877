/*
 * Reads the user's locale from the environment, finds the script it is written in and encodes text
 * in that script's character set. Locale::Current picks the setting and Parse splits it into
 * two-letter codes. ScriptOf looks the locale up in kScripts, and both ScriptOfLocale and
 * EncodeInScript rest on its answer. EncodeInScript goes through iconv only for text that is not
 * plain ASCII.
 */
#include "platform/locale/locale.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "lumivane/descriptions.h"
#include "platform/base/unicode.h"

namespace lumivane {
namespace {

constexpr Locale kDefaultLocale = {{'e', 'n'}, {'U', 'S'}};

struct Script {
  uint16_t code;
  const char* characterSet;  // Null for a script without one.
  std::string_view locales;  // Each stands between blanks; one with a region goes first.
};

// Western comes first, for the languages that no other entry names. Turkish shares its code.
constexpr Script kScripts[] = {
    {kPXScriptWestern, "ISO-8859-1", ""},
    {kPXScriptJapanese, "SHIFT_JIS", " ja "},
    {kPXScriptTraditionalChinese, "BIG5", " zh_TW zh_HK zh_MO "},
    {kPXScriptKorean, "EUC-KR", " ko "},
    {kPXScriptArabic, "ISO-8859-6", " ar "},
    {kPXScriptHebrew, "ISO-8859-8", " he "},
    {kPXScriptGreek, "ISO-8859-7", " el "},
    {kPXScriptCyrillic, "ISO-8859-5", " be bg mk ru sr uk "},
    {kPXScriptDevanagari, nullptr, " hi mr ne "},
    {kPXScriptThai, "TIS-620", " th "},
    {kPXScriptSimplifiedChinese, "GB2312", " zh "},
    {kPXScriptCentralEuropean, "ISO-8859-2", " bs cs hr hu pl ro sk sl "},
    {kPXScriptTurkish, "ISO-8859-9", " tr "}};

// Characters that the text lacks stay NUL. The check is needed because copy throws when the
// position is past the end.
Locale::Code CodeAt(std::string_view text, size_t position) {
  Locale::Code code = Locale::kNone;
  if (position < text.size()) text.copy(code.data(), code.size(), position);
  return code;
}

// A code has no terminating NUL when both characters are set, so the search is bounded by the
// array; kNone gives an empty text.
std::string CodeText(const Locale::Code& code) {
  return {code.begin(), std::ranges::find(code, '\0')};
}

// An empty variable counts as unset and the next is tried. The view points into the environment
// itself, so it must be used before that changes.
std::string_view LocaleSetting() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = secure_getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

const Script* ScriptListing(const Locale& locale) {
  // The blanks make the match whole: " zh " is not found in " zh_TW zh_HK zh_MO ", so plain zh
  // reaches Simplified Chinese. Western's empty list matches nothing.
  const std::string listed = ' ' + locale.Text() + ' ';
  const Script* script = std::ranges::find_if(kScripts, [&](const Script& candidate) {
    return candidate.locales.find(listed) != std::string_view::npos;
  });
  return script != std::end(kScripts) ? script : nullptr;
}

// The locale itself, else its language, else Western.
const Script& ScriptOf(const Locale& locale) {
  const Script* script = ScriptListing(locale);
  // zh_CN is not listed, so zh is tried and gives Simplified Chinese; zh_TW was found with its
  // region before.
  if (script == nullptr) script = ScriptListing({locale.language});
  return script != nullptr ? *script : kScripts[0];
}

std::optional<std::string> Convert(std::string utf8, const char* characterSet, size_t limit) {
  std::string encoded(limit, '\0');
  iconv_t converter = iconv_open(characterSet, "UTF-8");
  if (reinterpret_cast<intptr_t>(converter) == -1) return std::nullopt;

  char* input = utf8.data();
  char* output = encoded.data();
  size_t inputLeft = utf8.size();
  size_t outputLeft = limit;
  // iconv writes whole characters only. With a limit of 5 and two-byte characters it stops after 4
  // bytes with E2BIG, which is the expected cut and no failure; the text beyond it is not
  // examined.
  const size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
  // errno is read before iconv_close, which may change it.
  const bool failed = result == static_cast<size_t>(-1) && errno != E2BIG;
  iconv_close(converter);

  if (failed) return std::nullopt;
  encoded.resize(limit - outputLeft);
  return encoded;
}

}  // namespace

Locale Locale::Parse(std::string_view text) {
  constexpr size_t kAfterLanguage = sizeof(Code);
  // The flag adds 1 to skip the underscore: the region starts at 3 in de_CH and at 2 in deCH.
  const bool separated = text.size() > kAfterLanguage && text[kAfterLanguage] == '_';
  return {CodeAt(text, 0), CodeAt(text, kAfterLanguage + separated)};
}

Locale Locale::Current() {
  // language[_REGION][.character set][@variant]
  const std::string_view setting = LocaleSetting();
  const std::string_view name = setting.substr(0, setting.find_first_of(".@"));
  // de_CH.UTF-8 is cut to de_CH, whose language has two letters. C and POSIX do not, and get the
  // default.
  return name.substr(0, name.find('_')).size() == sizeof(Code) ? Parse(name) : kDefaultLocale;
}

std::string Locale::Text() const {
  return region[0] == '\0' ? CodeText(language) : CodeText(language) + '_' + CodeText(region);
}

uint16_t ScriptOfLocale(const Locale& locale) { return ScriptOf(locale).code; }

uint16_t ResolveScript(uint16_t script) {
  const bool standsIn = script == kPXScriptOfSystem || script == kPXScriptOfKeyboard;
  return standsIn ? ScriptOfLocale(Locale::Current()) : script;
}

std::optional<std::string> EncodeInScript(std::u16string_view text, const Locale& locale,
                                          size_t limit) {
  // Every one of the character sets holds ASCII, for which no converter need be loaded.
  std::string utf8 = ToUTF8(text);
  // ASCII takes one byte a character, so a cut at the limit splits none.
  if (IsASCII(utf8)) return utf8.substr(0, limit);
  // Taken from the entry, not from the script code, which could not tell Turkish from Western.
  const char* characterSet = ScriptOf(locale).characterSet;
  if (characterSet == nullptr) return std::nullopt;
  return Convert(std::move(utf8), characterSet, limit);
}

}  // namespace lumivane
