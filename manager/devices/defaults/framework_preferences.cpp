/*
 * Keeps the library's own preferences, which are numbers and file paths under keys made from a
 * group and an item code, in the current user's file for the current host. Reads go through
 * GetLVPrefsValue and writes through SetLVPrefsValue, which also announces each change on the
 * local centre. Paths inside the home directory are stored with a mark in its place, which is
 * replaced again on reading.
 */
#include "manager/devices/defaults/framework_preferences.h"

#include <unistd.h>

#include <cstdlib>

#include "manager/devices/database/entries.h"
#include "platform/base/status.h"
#include "platform/files/path.h"
#include "platform/notifications/centre.h"
#include "platform/objects/values.h"
#include "platform/preferences/preferences.h"

namespace lumivane {
namespace {

// Applies to the path with the home directory written out, both when it is stored and when it is
// read.
constexpr size_t kLongestPath = 254;
constexpr char kHomeMark = '~';

// Stored keys have each code's bytes in memory order, and so its characters backwards.
std::string PreferenceKey(CMFourCC group, CMFourCC item) {
  // Group 'abcd' and item 'efgh' give "Lumivane_dcba_hgfe".
  return "Lumivane_" + FourCCText(SwapBytes(group)) + "_" + FourCCText(SwapBytes(item));
}

std::string PreferencesFile() { return ProgramPreferences(kPXCurrentUser, kPXCurrentHost); }

std::string WithHomeMark(const std::string& path) {
  // secure_getenv answers null in a program that runs with raised privileges, and the path then
  // stays whole.
  const char* home = secure_getenv("HOME");
  if (home == nullptr || !PathExists(home)) return path;
  const std::string prefix = CanonicalPath(home);
  // The slash keeps a home of "/home/a" from matching "/home/ab/x.icc", while "/home/a/x.icc"
  // becomes "~/x.icc".
  return path.starts_with(prefix + '/') ? kHomeMark + path.substr(prefix.size()) : path;
}

std::string WithHome(const std::string& stored) {
  const char* home = secure_getenv("HOME");
  // The home directory of the moment is used, so a stored path follows it when it moves. Without
  // one the mark stays in the path.
  return home != nullptr && stored.starts_with(kHomeMark) ? home + stored.substr(1) : stored;
}

}  // namespace

Ref<Object> GetLVPrefsValue(CMFourCC group, CMFourCC item) {
  return ReadSetting(PreferencesFile(), PreferenceKey(group, item));
}

void SetLVPrefsValue(CMFourCC group, CMFourCC item, const Ref<Object>& value) {
  const std::string key = PreferenceKey(group, item);
  ChangeSetting(PreferencesFile(), key, [&](Object*) { return value; });

  // Posted after the storing, so that a listener who reads the value finds the new one, and not at
  // all if the storing throws.
  const auto payload = MakeObject<PXDictionary>();
  payload->Put(kCMNotifierPIDKey, MakeInteger(getpid()));
  payload->Put(kCMPreferenceKeyKey, MakeString(key));
  PostNotice(kPXLocalCentre, kCMPreferencesChangedNotification, payload);
}

std::string GetPathLVPrefs(CMFourCC group, CMFourCC item) {
  Require(group != 0, kCMBadParameter);
  const Ref<Object> value = GetLVPrefsValue(group, item);
  const auto* text = As<PXString>(value.get());
  if (text == nullptr) Fail(kCMFileNotFound);
  std::string path = WithHome(text->UTF8());
  // A file that has gone since is reported just like a preference that was never set.
  Require(path.size() <= kLongestPath && PathExists(path), kCMFileNotFound);
  return path;
}

void AddPathLVPrefs(CMFourCC group, CMFourCC item, const char* path) {
  if (path == nullptr) return SetLVPrefsValue(group, item, nullptr);
  Require(PathExists(path), kCMFileNotFound);
  // WithHomeMark compares with the canonical home directory, so the path must be canonical too.
  const std::string stored = WithHomeMark(CanonicalPath(path));
  const Ref<PXString> text = MakeString(stored);
  // Too long, or not UTF-8: the choice would seem to be made, and never be found again.
  Require(WithHome(stored).size() <= kLongestPath && text->UTF8() == stored, kCMBadFileName);
  SetLVPrefsValue(group, item, text);
}

uint32_t GetLongLVPrefs(CMFourCC group, CMFourCC item) {
  const Ref<Object> value = GetLVPrefsValue(group, item);
  // Throwing lets the caller tell a missing preference from a stored 0.
  Require(static_cast<bool>(value), kCMNoSuchPreference);
  const auto* text = As<PXString>(value.get());
  // Text is read as a whole number here, so "-1" gives 0xFFFFFFFF. ReadStoredNumber would read it
  // as a real number.
  return text != nullptr ? ParseDecimal(text->UTF8()) : ReadStoredNumber(value.get());
}

void AddLongLVPrefs(CMFourCC group, CMFourCC item, uint32_t value) {
  // 0xFFFFFFFF is stored as -1, and GetLongLVPrefs gives the same 32 bits back.
  SetLVPrefsValue(group, item, MakeStoredNumber(value));
}

}  // namespace lumivane
