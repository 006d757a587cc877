/*
 * Converts between paths and FSSpec, whose volume and directory together hold the number of a
 * folder's path in the name table. SpecOfPath splits a path into folder and name; PathOfSpec looks
 * the folder up by its number and joins the name on again. A name too long for the field is stored
 * as a short form that carries its own number, which LongForm uses to get the whole name back.
 * Both directions therefore rely on the name table, and on ShortForm giving the same result for
 * the same name and number.
 */
#include "platform/files/file_spec.h"

#include <charconv>
#include <climits>
#include <optional>

#include "platform/base/counted_text.h"
#include "platform/base/status.h"
#include "platform/base/unicode.h"
#include "platform/files/catalog.h"
#include "platform/files/name_table.h"
#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// The first byte of the field holds the length.
constexpr size_t kMaxSpecName = sizeof FSSpec::name - 1;
constexpr int kDirectoryBits = 32;

// A short form is the name's beginning, this mark, the name's number and its extension.
constexpr char kShortFormMark = '#';
constexpr size_t kMaxKeptExtension = 8;

// The length of 2 is given because a plain literal would end at the zero byte, which is searched
// for as well.
bool IsItemName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string ShortForm(std::string_view name, NameNumber number) {
  std::string_view extension = ExtensionOfName(name);
  // LongForm looks for the last mark, so an extension with a mark of its own would hide the
  // number.
  if (extension.size() > kMaxKeptExtension || extension.find(kShortFormMark) != extension.npos) {
    extension = {};
  }
  const std::string ending = kShortFormMark + NameNumberText(number).append(extension);
  // The ending is kept whole and the beginning gives way, between characters rather than inside
  // one.
  return std::string(TruncateUTF8(name, kMaxSpecName - ending.size())) + ending;
}

// The name whose short form `name` is, if there is one.
std::optional<std::string> LongForm(std::string_view name) {
  const size_t mark = name.rfind(kShortFormMark);
  // The difference counts the mark itself, so it must exceed the number of digits.
  if (mark == name.npos || name.size() - mark <= kNameNumberDigits) return std::nullopt;
  const std::string_view digits = name.substr(mark + 1, kNameNumberDigits);
  NameNumber number = 0;
  if (std::from_chars(digits.begin(), digits.end(), number, 16).ptr != digits.end()) {
    return std::nullopt;
  }
  std::optional<std::string> found = FindName(number);
  // Many ordinary names contain the mark and digits. Making the short form again and comparing it
  // rejects a name that merely looks like one, such as one with another beginning or extension.
  if (!found || !IsItemName(*found) || ShortForm(*found, number) != name) return std::nullopt;
  return found;
}

NameNumber NumberOf(const std::string& text, Numbering numbering) {
  return numbering == Numbering::kRegistered ? RegisterName(text) : ProposedNumber(text);
}

std::string FolderOfSpec(const FSSpec& spec) {
  std::optional<std::string> folder = FindName(FolderNumber(spec));
  if (!folder) {
    // Installed profiles are found even by a specification that another user made.
    for (const PXFolderDomain domain : kAllDomains) {
      if (const std::string path = ProfilesFolder(domain); IsFolder(path)) SpecOfFolder(path);
    }
    // Looked up again, now that the folders that exist have been through the name table.
    folder = FindName(FolderNumber(spec));
  }
  // Item names have numbers in the same table, and only an absolute path can be a folder.
  if (!folder || !folder->starts_with('/')) Fail(kCMBadFileName);
  return *folder;
}

}  // namespace

FSSpec SpecOfPath(const std::string& path, Numbering numbering) {
  std::string_view item = path;
  while (item.size() > 1 && item.ends_with('/')) item.remove_suffix(1);
  // A path that ends in "." or "..", or is the root, has no name to store and is resolved first.
  // "/a/b/..", where b is a plain folder, becomes "/a", and the second call splits that into "/"
  // and "a".
  if (IsItemName(NameOfPath(item))) {
    return SpecWithName(SpecOfFolder(FolderOfPath(item), numbering), NameOfPath(item), numbering);
  }
  const std::string folder = CanonicalPath(path);
  return folder == "/" ? SpecOfFolder(folder, numbering) : SpecOfPath(folder, numbering);
}

FSSpec SpecOfFolder(const std::string& path, Numbering numbering) {
  return SpecOfCanonicalFolder(CanonicalPath(path), numbering);
}

// `path` must already be canonical, or one folder would get several numbers. The number
// 0x000200000005 becomes volume 2 and directory 5; only its low 48 bits fit.
FSSpec SpecOfCanonicalFolder(const std::string& path, Numbering numbering) {
  const NameNumber number = NumberOf(path, numbering);
  return {static_cast<int16_t>(number >> kDirectoryBits), static_cast<int32_t>(number), {}};
}

FSSpec SpecWithName(const FSSpec& neighbour, std::string_view name, Numbering numbering) {
  // No file system item has a longer name, so none is given a number.
  Require(name.size() <= NAME_MAX, kCMBadFileName);
  FSSpec spec{neighbour.volume, neighbour.directory, {}};
  // A name that is another's short form needs one of its own.
  if (name.size() > kMaxSpecName || LongForm(name)) {
    WriteCountedText(spec.name, ShortForm(name, NumberOf(std::string(name), numbering)));
  } else {
    WriteCountedText(spec.name, name);
  }
  return spec;
}

std::string PathOfSpec(const FSSpec& spec) {
  const std::string_view name = NameOfSpec(spec);
  // Without a name the specification means the folder itself, as SpecOfFolder makes it.
  if (name.empty()) return FolderOfSpec(spec);
  // The caller fills in the structure, so the length byte may claim more than the field holds. The
  // name must also be a single item, or "/" and ".." could lead out of the folder.
  Require(spec.name[0] <= kMaxSpecName && IsItemName(name), kCMBadFileName);
  return JoinPath(FolderOfSpec(spec), LongForm(name).value_or(std::string(name)));
}

// Both parts go through unsigned types, because a negative directory would otherwise spread its
// sign over the volume's bits. Volume 2 and directory -1 give 0x0002FFFFFFFF.
NameNumber FolderNumber(const FSSpec& spec) {
  return NameNumber{static_cast<uint16_t>(spec.volume)} << kDirectoryBits |
         static_cast<uint32_t>(spec.directory);
}

std::string_view NameOfSpec(const FSSpec& spec) { return ReadCountedText(spec.name); }

}  // namespace lumivane

using namespace lumivane;

CMStatus PXFileSpecFromPath(const char* path, FSSpec* spec) {
  return Guarded([&] {
    Require(path != nullptr && spec != nullptr, kCMBadParameter);
    *spec = {};
    *spec = SpecOfPath(path);
    // The specification is already filled in when this fails, so with kCMFileNotFound the caller
    // still has one for an item yet to be made.
    Require(FindInCatalog(PathOfSpec(*spec)).has_value(), kCMFileNotFound);
  });
}

CMStatus PXFileSpecToPath(const FSSpec* spec, char* path, size_t capacity) {
  return Guarded([&] {
    Require(spec != nullptr && path != nullptr && capacity != 0, kCMBadParameter);
    path[0] = '\0';
    const std::string whole = PathOfSpec(*spec);
    const bool exists = FindInCatalog(whole).has_value();
    // An existing item's path must fit whole with its final zero; otherwise the caller gets an
    // empty string and kCMBadFileName.
    Require(!exists || whole.size() < capacity, kCMBadFileName);
    // For a missing item, as much as fits is handed over before kCMFileNotFound. With a capacity
    // of 5, "/a/bcd" gives "/a/b".
    path[whole.copy(path, capacity - 1)] = '\0';
    Require(exists, kCMFileNotFound);
  });
}
