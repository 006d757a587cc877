#include "manager/discovery/enumeration.h"

#include <optional>

#include "platform/base/big_endian_reader.h"
#include "platform/files/alias.h"
#include "platform/files/catalog.h"
#include "platform/files/file_spec.h"
#include "platform/files/path.h"

namespace lumivane {
namespace {

constexpr CMFourCC kFolderAliasType = FourCC("fdrp");
constexpr CMFourCC kSharedFolderAliasType = FourCC("faet");

CatalogEntry ExistingEntry(const std::string& path) {
  const std::optional<CatalogEntry> entry = FindInCatalog(path);
  if (!entry) Fail(kCMFileNotFound);
  return *entry;
}

FileSysInfo Describe(const FSSpec& spec, const std::string& path, const CatalogEntry& entry,
                     uint64_t length) {
  return {.spec = spec,
          .modDate = entry.modified,
          .length = static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX)),
          .directory = entry.isFolder ? static_cast<uint32_t>(SpecOfFolder(path).directory) : 0,
          .fileType = 0,
          .isAlias = false,
          .isFolder = entry.isFolder};
}

void CheckBeginsLikeProfile(const FSSpec& spec) {
  const File file = File::Open(PathOfSpec(spec), O_RDONLY | O_NOFOLLOW);
  uint8_t header[sizeof(icHeader)];
  Require(file.ReadAt(0, header) == sizeof header, kCMMalformedProfile);
  BigEndianReader reader(header);
  Require(reader.U32() <= file.Size(), kCMMalformedProfile);
  reader.Seek(offsetof(icHeader, magic));
  reader.Expect(kCMProfileMagic);
}

}  // namespace

void DirectoryIterate(const FSSpec& folder, const ItemVisitor& visit) {
  const std::string folderPath = PathOfSpec(folder);
  for (const std::string& name : ListFolder(folderPath)) {
    if (name.starts_with('.')) continue;
    FileSysInfo item;
    bool isAlias = false;
    const CMStatus status = Attempt([&] {
      const std::string path = JoinPath(folderPath, name);
      const CatalogEntry entry = ExistingEntry(path);
      isAlias = entry.isAlias;
      item = isAlias ? DescribeTarget(path)
                     : Describe(SpecWithName(folder, name), path, entry, entry.allocatedSize);
    });
    if (status == kCMSuccess) visit(item, isAlias);
  }
}

FileSysInfo DescribeTarget(const std::string& path) {
  const std::string target = FollowAliases(path);
  const CatalogEntry entry = ExistingEntry(target);
  return Describe(SpecOfPath(target), target, entry, entry.size);
}

bool FileSystemCheckFlags(const FileSysInfo& item, ItemTest test) {
  switch (test) {
    case ItemTest::kAlias:
      return item.isAlias;
    case ItemTest::kFolder:
      return item.isFolder;
    case ItemTest::kProfile:
      return !item.isFolder && Attempt([&] { CheckBeginsLikeProfile(item.spec); }) == kCMSuccess;
    case ItemTest::kFolderAlias:
      return item.isAlias &&
             (item.fileType == kFolderAliasType || item.fileType == kSharedFolderAliasType);
  }
  return false;
}

size_t SizeofFileSpec(const FSSpec& spec) {
  return offsetof(FSSpec, name) + 1 + NameOfSpec(spec).size();
}

bool EqualFileSpec(const FSSpec& first, const FSSpec& second) {
  return first.volume == second.volume && first.directory == second.directory &&
         NameOfSpec(first) == NameOfSpec(second);
}

}  // namespace lumivane
