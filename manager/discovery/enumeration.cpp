/*
 * Turns paths into descriptions of files and folders, and answers simple questions about them.
 * DirectoryIterate lists one folder and describes each item, passing aliases to DescribeTarget,
 * which describes what they lead to instead. Both number folders as their caller or their own code
 * asks, and Registrar later makes a specification with the default numbering for an item that
 * needs one. The tests at the end work on such descriptions, and only the one for profiles opens a
 * file.
 */
#include "manager/discovery/enumeration.h"

#include <optional>

#include "platform/base/big_endian_reader.h"
#include "platform/files/alias.h"
#include "platform/files/catalog.h"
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

FSSpec SpecOfCanonicalPath(const std::string& path, Numbering numbering) {
  // The root has no parent folder and no name within one, so its own specification has to serve.
  if (path == "/") return SpecOfCanonicalFolder(path, numbering);
  return SpecWithName(SpecOfCanonicalFolder(FolderOfPath(path), numbering), NameOfPath(path),
                      numbering);
}

FoundItem Describe(const FSSpec& spec, std::string path, const CatalogEntry& entry, uint64_t length,
                   Numbering numbering) {
  // Only a folder has a specification of its own, for what lies inside it; a file gets zeros. This
  // needs the path, which is moved away at the end.
  const FSSpec own = entry.isFolder ? SpecOfCanonicalFolder(path, numbering) : FSSpec{};
  // A length that does not fit 32 bits is held at the largest value instead of wrapping: 5 GiB
  // becomes 4294967295, not 1 GiB.
  const FileSysInfo info{.spec = spec,
                         .modDate = entry.modified,
                         .length = static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX)),
                         .directory = static_cast<uint32_t>(own.directory),
                         .fileType = 0,
                         .isAlias = false,
                         .isFolder = entry.isFolder};
  return {info, own, std::move(path), false};
}

}  // namespace

void DirectoryIterate(const std::string& folder, const ItemVisitor& visit) {
  // Worked out at the first item, so that an empty folder costs no more than its listing.
  std::optional<FSSpec> folderSpec;
  for (const std::string& name : ListFolder(folder)) {
    // Names that begin with a dot are hidden files by custom and are passed over before anything
    // is looked up.
    if (name.starts_with('.')) continue;
    FoundItem item;
    // Only the describing is attempted. An item that vanishes meanwhile, or an alias that leads
    // nowhere, is skipped, while an exception from the visitor still reaches the caller.
    const CMStatus status = Attempt([&] {
      std::string path = JoinPath(folder, name);
      const CatalogEntry entry = ExistingEntry(path);
      if (entry.isAlias) {
        item = DescribeTarget(path, Numbering::kWorkedOut);
        return;
      }
      if (!folderSpec) folderSpec = SpecOfCanonicalFolder(folder, Numbering::kWorkedOut);
      const FSSpec spec = SpecWithName(*folderSpec, name, Numbering::kWorkedOut);
      item = Describe(spec, std::move(path), entry, entry.allocatedSize, Numbering::kWorkedOut);
    });
    if (status == kCMSuccess) visit(item);
  }
}

FoundItem DescribeTarget(const std::string& path, Numbering numbering) {
  std::string target = CanonicalPath(FollowAliases(path));
  const CatalogEntry entry = ExistingEntry(target);
  // Must come before the next line, which moves the target away.
  const FSSpec spec = SpecOfCanonicalPath(target, numbering);
  FoundItem item = Describe(spec, std::move(target), entry, entry.size, numbering);
  item.resolvedFromAlias = true;
  return item;
}

FSSpec Registrar::Register(const FoundItem& item) {
  const std::string folder = FolderOfPath(item.path);
  auto known = folders_.find(folder);
  // Each folder is looked up once and remembered, so a hundred files in one folder cost one
  // lookup.
  if (known == folders_.end())
    known = folders_.emplace(folder, SpecOfCanonicalFolder(folder)).first;
  return SpecWithName(known->second, NameOfPath(item.path));
}

bool BeginsLikeProfile(const std::string& path) {
  const auto check = [&] {
    // With O_NOFOLLOW a symbolic link in the last place fails to open, and so does not count as a
    // profile.
    const File file = File::Open(path, O_RDONLY | O_NOFOLLOW);
    uint8_t header[sizeof(icHeader)];
    Require(file.ReadAt(0, header) == sizeof header, kCMMalformedProfile);
    BigEndianReader reader(header);
    // The header begins with the profile's size. A file may be longer than that but not shorter,
    // so one cut off in copying is turned down.
    Require(reader.U32() <= file.Size(), kCMMalformedProfile);
    reader.Seek(offsetof(icHeader, magic));
    reader.Expect(kCMProfileMagic);
  };
  return Attempt(check) == kCMSuccess;
}

bool FileSystemCheckFlags(const FileSysInfo& item, ItemTest test) {
  switch (test) {
    case ItemTest::kAlias:
      return item.isAlias;
    case ItemTest::kFolder:
      return item.isFolder;
    case ItemTest::kProfile:
      // Making the path can fail as well as reading the file, and either way the answer is no.
      return !item.isFolder &&
             AttemptOr(false, [&] { return BeginsLikeProfile(PathOfSpec(item.spec)); });
    case ItemTest::kFolderAlias:
      return item.isAlias &&
             (item.fileType == kFolderAliasType || item.fileType == kSharedFolderAliasType);
  }
  // Reached only by a value that is none of the enumerators.
  return false;
}

size_t SizeofFileSpec(const FSSpec& spec) {
  // Counts the length byte and the characters in use, so a name of 5 characters adds 6 bytes to
  // the offset.
  return offsetof(FSSpec, name) + 1 + NameOfSpec(spec).size();
}

bool EqualFileSpec(const FSSpec& first, const FSSpec& second) {
  // The names are compared by their used part, since bytes behind it may differ between equal
  // specifications.
  return first.volume == second.volume && first.directory == second.directory &&
         NameOfSpec(first) == NameOfSpec(second);
}

}  // namespace lumivane
