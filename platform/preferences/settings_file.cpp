#include "platform/preferences/settings_file.h"

#include <map>
#include <mutex>

#include "platform/base/immortal.h"
#include "platform/base/status.h"
#include "platform/files/catalog.h"
#include "platform/files/held_lock.h"
#include "platform/files/kept_copy.h"
#include "platform/files/path.h"
#include "platform/files/replacement.h"
#include "platform/folders/folders.h"
#include "platform/objects/json.h"

namespace lumivane {
namespace {

constexpr size_t kLargestFile = 16 << 20;

// Spares parsing, not reading: a file's date and size cannot tell that it is unchanged. Nobody
// waits for the mutex, which a forked child may have inherited locked.
struct ParsedFiles {
  struct Entry {
    Bytes text;
    Ref<PXDictionary> settings;
  };
  std::mutex mutex;
  std::map<std::string, Entry> entries;
};

ParsedFiles& Parsed() {
  static Immortal<ParsedFiles> parsed;
  return *parsed;
}

// Null when the file is missing, unreadable or damaged.
Ref<PXDictionary> ReadSettings(const std::string& path) {
  RestoreInterruptedWriteOver(path);
  auto text = ReadWholeFile(path, kLargestFile);
  if (!text) return nullptr;
  const std::unique_lock lock(Parsed().mutex, std::try_to_lock);
  if (!lock) return ParseJSON(*text);

  ParsedFiles::Entry& entry = Parsed().entries[path];
  if (entry.text != *text) {
    entry.settings = ParseJSON(*text);
    entry.text = std::move(*text);
  }
  return entry.settings;
}

// Other users read these, however secretive the administrator's umask is.
bool IsForAllUsers(const std::string& path) {
  return path.starts_with(SharedPreferencesFolder() + '/');
}

void MakeFolderFor(const std::string& path) {
  if (IsForAllUsers(path)) return MakePublicFolders(FolderOfPath(path));
  MakeFolders(FolderOfPath(path), kPublicFolderMode);
}

void WriteSettings(const std::string& path, const PXDictionary& settings) {
  const std::string text = WriteJSON(settings);
  Require(text.size() <= kLargestFile, kCMPreferencesNotWritten);
  FileReplacement replacement(path, kPublicFileMode);
  if (IsForAllUsers(path)) fchmod(replacement.Draft().Descriptor(), kPublicFileMode);
  replacement.Draft().WriteAt(0, ViewBytes(text));
  replacement.Commit();
}

}  // namespace

Ref<Object> ReadSetting(const std::string& path, std::string_view key) {
  const Ref<PXDictionary> settings = ReadSettings(path);
  return Ref<Object>::Share(settings ? settings->Find(key) : nullptr);
}

void ChangeSetting(const std::string& path, std::string_view key, const SettingChange& change) {
  std::optional<HeldLock> lock;
  Ref<PXDictionary> settings;
  FailingAs(kCMPreferencesNotWritten, [&] {
    MakeFolderFor(path);
    // Whoever can open the lock can hold it for ever, so mere readers must not.
    lock.emplace(LockFile(path + ".lock"));
    const Ref<PXDictionary> stored = ReadSettings(path);
    Require(stored || !FindInCatalog(path), kCMPreferencesNotWritten);
    settings = stored ? stored->Copy() : MakeObject<PXDictionary>();
  });

  settings->Put(key, change(settings->Find(key)));

  FailingAs(kCMPreferencesNotWritten, [&] { WriteSettings(path, *settings); });
}

void ForgetSettings(const std::string& path) {
  const std::unique_lock lock(Parsed().mutex, std::try_to_lock);
  if (lock) Parsed().entries.erase(path);
}

}  // namespace lumivane
