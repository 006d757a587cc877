/** @file A profile's description, and other texts that it has in several languages.
 *
 *  A locale is a language of two letters, with or without a region: "de", "deCH" or "de_CH". The
 *  current locale comes from LC_ALL, LC_MESSAGES or LANG. A `name` is a length byte followed by up
 *  to 255 bytes in the character set of a script code. Unicode is UTF-16 in host byte order.
 *  The statuses that profile.h names for every call apply.
 */
#ifndef LUMIVANE_DESCRIPTIONS_H
#define LUMIVANE_DESCRIPTIONS_H

#include "lumivane/base.h"
#include "lumivane/icc.h"
#include "lumivane/objects.h"

LUMIVANE_BEGIN_DECLS

/** Script codes, numbered as the script code of a classic 'desc' tag is wherever it was made, and
 *  the character sets that the library converts names to for them. */
enum {
  kPXScriptWestern = 0,            /**< Roman; ISO 8859-1. */
  kPXScriptJapanese = 1,           /**< Shift JIS. */
  kPXScriptTraditionalChinese = 2, /**< Big5. */
  kPXScriptKorean = 3,             /**< EUC-KR. */
  kPXScriptArabic = 4,             /**< ISO 8859-6. */
  kPXScriptHebrew = 5,             /**< ISO 8859-8. */
  kPXScriptGreek = 6,              /**< ISO 8859-7. */
  kPXScriptCyrillic = 7,           /**< ISO 8859-5. */
  kPXScriptDevanagari = 9,         /**< No character set: a name in it is ASCII, or empty. */
  kPXScriptThai = 21,              /**< TIS-620. */
  kPXScriptSimplifiedChinese = 25, /**< GB 2312. */
  kPXScriptCentralEuropean = 29,   /**< ISO 8859-2. */
  kPXScriptTurkish = 0,            /**< Turkish is written as Roman, its names in ISO 8859-9. */
  kPXScriptOfKeyboard = 0xFFFE,    /**< Stands for the script of the current locale. */
  kPXScriptOfSystem = 0xFFFF       /**< Likewise. */
};

/** The description as ASCII, as a name in a script, and as Unicode. It comes from a multi-localized
 *  'desc' or 'dscm' tag, else from a classic 'desc' tag, where a form may be empty.
 *
 *  Each count is the capacity of its buffer (at least 1 for ASCII, 2 for Unicode) and becomes the
 *  length stored, terminator included; without the buffer it becomes the length needed. Any of the
 *  forms may be left out, but not all.
 *  @return 0; kCMTagNotFound; kCMMalformedProfile for a tag of neither type; kCMInvalidProfile for
 *  a classic tag that ends before its first text does. */
LUMIVANE_API CMStatus CMGetProfileDescriptions(CMProfileRef profile, char* ascii,
                                               uint32_t* asciiCount, uint8_t scriptName[256],
                                               uint16_t* scriptCode, uint16_t* unicode,
                                               uint32_t* unicodeCount);

/** The description as a name in a script; when there is none, the ASCII text with
 *  kPXScriptOfSystem. Fails as CMGetProfileDescriptions does. */
LUMIVANE_API CMStatus CMGetScriptProfileDescription(CMProfileRef profile, uint8_t name[256],
                                                    uint16_t* scriptCode);

/** The Unicode description, else the ASCII one, cut to 511 units. The caller releases it.
 *  @return 0, kCMBadParameter when there is neither, or as CMGetProfileDescriptions. */
LUMIVANE_API CMStatus CMCopyProfileDescriptionString(CMProfileRef profile,
                                                     PXStringRef* description);

/** Writes a classic 'desc' tag and removes 'dscm'. Any form may be NULL, or have a count of 0.
 *  The counts include the terminator.
 *  @return 0, or kCMBadParameter for a text that does not end in one. */
LUMIVANE_API CMStatus CMSetProfileDescriptions(CMProfileRef profile, const char* ascii,
                                               uint32_t asciiCount, const uint8_t scriptName[256],
                                               uint16_t scriptCode, const uint16_t* unicode,
                                               uint32_t unicodeCount);

/** The legacy script code of a locale text such as "ja" or "zh_TW", one of the kPXScript values:
 *  0, the Roman script, for English, for a text that names no language, and for a language without
 *  a script of its own, Turkish among them. */
LUMIVANE_API uint16_t ScriptCodeFromLocaleNoOB(const char* locale);

/** ScriptCodeFromLocaleNoOB for a string of at most 5 ASCII characters; 0 for any other. */
LUMIVANE_API uint16_t ScriptCodeFromLocale(PXStringRef locale);

/** The text of a multi-localized tag that suits `locale` (NULL: the current one) best: its
 *  language, else English, else the first. The caller releases `*matchedLocale` and `*text`; each
 *  is optional, and made only on success.
 *  @return 0; kCMTagNotFound, also for a tag of another type; kCMInvalidProfile for a tag that has
 *  no texts or is damaged. */
LUMIVANE_API CMStatus CMCopyProfileLocalizedString(CMProfileRef profile, icTagSignature tag,
                                                   PXStringRef locale, PXStringRef* matchedLocale,
                                                   PXStringRef* text);

/** CMCopyProfileLocalizedString without objects. `*text` is `*byteLength` bytes as the tag stores
 *  them, which the caller gives to free(). Each result is optional. */
LUMIVANE_API CMStatus CMCopyProfileLocalizedStringNoOB(CMProfileRef profile, icTagSignature tag,
                                                       const char* locale, char matchedLocale[6],
                                                       uint32_t* byteLength, void** text);

/** All texts of a multi-localized tag, as strings under their locales. The caller releases
 *  `*dictionary`; it is NULL after a failure. Without it, only the tag's head is checked.
 *  @return 0; kCMTagNotFound, also for a tag of another type; kCMInvalidProfile for a damaged one.
 */
LUMIVANE_API CMStatus CMCopyProfileLocalizedStringDictionary(CMProfileRef profile,
                                                             icTagSignature tag,
                                                             PXDictionaryRef* dictionary);

/** Replaces the tag by a multi-localized one. Entries that are not a non-empty string under a
 *  locale are passed over. A NULL or empty dictionary removes the tag. */
LUMIVANE_API CMStatus CMSetProfileLocalizedStringDictionary(CMProfileRef profile,
                                                            icTagSignature tag,
                                                            PXDictionaryRef dictionary);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_DESCRIPTIONS_H */
