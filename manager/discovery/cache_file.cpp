#include "manager/discovery/cache_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/catalog.h"
#include "platform/files/drafts.h"
#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

constexpr uint32_t kCacheVersion = 0x00020004;
constexpr size_t kHeaderSize = 512;
constexpr uint64_t kPlausibleCount = 10000;

// What a cache is taken to hold where the file system keeps no attributes.
constexpr uint32_t kDefaultLanguage = FourCC("enUS");
constexpr CMFourCC kCacheFileType = FourCC("lvpc");
constexpr char kDraftPrefix[] = ".lv-cache-";

std::string UserText() { return std::to_string(geteuid()); }

std::string CachePath() {
  return JoinPath(CacheFilesFolder(), "org.lumivane.profiles." + UserText());
}

uint32_t LanguageOfCache(const std::string& path) {
  const FileInformation information = ReadFileInformation(path);
  return information.type == kCacheFileType ? information.creator : kDefaultLanguage;
}

// Reads piece by piece, so that a false count can claim little more memory than sound records fill.
ProfileCache ReadCache(const File& file, uint32_t language) {
  std::array<uint8_t, ProfileCacheRecord::kStoredSize> bytes;
  uint64_t offset = 0;
  const auto next = [&](size_t size) {
    const auto piece = std::span(bytes).first(size);
    Require(file.ReadAt(std::exchange(offset, offset + size), piece) == size, kCMEndOfData);
    return BigEndianReader(piece, kCMEndOfData);
  };

  BigEndianReader header = next(kHeaderSize);
  header.Expect(kCacheVersion);
  const uint64_t count = header.U32();
  ProfileCache cache{header.U32(), language, {}};
  Require(file.Size() == kHeaderSize + count * bytes.size(), kCMEndOfData);
  cache.records.reserve(std::min(count, kPlausibleCount));
  while (cache.records.size() < count) {
    cache.records.push_back(ProfileCacheRecord::Read(next(bytes.size())));
  }
  return cache;
}

Bytes StoredForm(const ProfileCache& cache) {
  BigEndianWriter image;
  image.U32(kCacheVersion).U32(cache.records.size()).U32(cache.seed).Align(kHeaderSize);
  for (const ProfileCacheRecord& record : cache.records) record.Write(image);
  return image.Finish();
}

}  // namespace

File LockProfileCache() {
  File lock;
  // Without it when a stranger has taken the name.
  Attempt([&] { lock = LockFile(SharedTemporaryFolder() + "/lv_cache_lock_" + UserText()); });
  return lock;
}

std::optional<ProfileCache> ReadProfileCache() {
  const std::string path = CachePath();
  const File file = File::TryOpen(path, O_RDONLY | O_NOFOLLOW);
  std::optional<ProfileCache> cache;
  if (file.IsOpen() && file.IsOwn() && (file.Status().st_mode & (S_IWGRP | S_IWOTH)) == 0) {
    Attempt([&] { cache = ReadCache(file, LanguageOfCache(path)); });
  }
  return cache;
}

// Not a FileReplacement, which follows a link to the file and keeps the old one's owner and mode.
void WriteProfileCache(const ProfileCache& cache) {
  const std::string path = CachePath();
  const std::string folder = FolderOfPath(path);
  RemoveAbandonedDrafts(folder, kDraftPrefix);
  std::string draftPath;
  File draft = CreateDraft(folder, kDraftPrefix, kPrivateFileMode, draftPath);
  Require(draft.IsOpen(), kCMCannotOpenFile);

  // The draft stays open, and so locked, until it has its name.
  bool replaced = false;
  const CMStatus status = Guarded([&] {
    FailingAs(kCMShortWrite, [&] {
      WriteFileInformation(draftPath, {kCacheFileType, cache.language});
      draft.WriteAt(0, StoredForm(cache));
    });
    replaced = std::rename(draftPath.c_str(), path.c_str()) == 0;
    // Whoever takes the name in a shared folder costs us the cache, but not the profiles.
    Require(replaced || errno == EPERM, kCMCannotOpenFile);
    FailingAs(kCMShortWrite, [&] { draft.Close(); });
  });
  if (!replaced) unlink(draftPath.c_str());
  Check(status);
}

}  // namespace lumivane
