// Temporary files, unique names and alias files.
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "lumivane/icc.h"
#include "manager/storage/file_layer.h"
#include "platform/base/status.h"
#include "platform/base/unicode.h"
#include "platform/files/alias.h"
#include "platform/files/catalog.h"
#include "platform/files/file_spec.h"
#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// Counts bytes, with the digits and the extension included. The name that UniqueFileSpec starts
// from is not held to it, just those that it builds.
constexpr size_t kMaxUniqueName = 31;

// The buffer takes its size from a sample of the same shape. Eight hex digits hold any uint32_t,
// so nothing is cut off: 255 gives LV000000FF.tmp.
std::string TemporaryName(uint32_t seconds) {
  char name[sizeof "LV00000000.tmp"];
  std::snprintf(name, sizeof name, "LV%08X.tmp", seconds);
  return name;
}

std::string TemporaryFolderFor(const FSSpec* volumeHint) {
  if (volumeHint != nullptr) {
    try {
      return TemporaryItemsFolderNear(PathOfSpec(SpecWithName(*volumeHint, {})));
    } catch (const StatusError&) {
      // A hint that leads nowhere is no hint.
    }
  }
  return TemporaryItemsFolder();
}

// On the digits themselves, of which there may be more than any integer holds.
void Increment(std::string& number) {
  // Trailing nines turn to zeros and carry: "199" becomes "200", and "99" becomes "00" and then
  // "100". An empty string runs straight to the end and becomes "1".
  auto digit = number.rbegin();
  for (; digit != number.rend() && *digit == '9'; ++digit) *digit = '0';
  if (digit == number.rend()) {
    number.insert(0, 1, '1');
  } else {
    ++*digit;
  }
}

}  // namespace

CMStatus CreateTempFile(const FSSpec* volumeHint, FSSpec* spec, CMFourCC creator,
                        CMFourCC fileType) {
  return Guarded([&] {
    const FSSpec folder = SpecOfFolder(TemporaryFolderFor(volumeHint));
    // When a second's name is taken, the next one's is tried without waiting for it to come.
    for (auto seconds = static_cast<uint32_t>(std::time(nullptr));; ++seconds) {
      // Creating the file is itself the test of whether the name is free, so no other process can
      // take it between a look and the creation. Any status but kCMFileExists ends the loop.
      const FSSpec made = SpecWithName(folder, TemporaryName(seconds));
      const CMStatus status = FileCreate(&made, creator, fileType, kPrivateFile);
      if (status == kCMSuccess) SetIfWanted(spec, made);
      if (status != kCMFileExists) return status;
    }
  });
}

CMStatus CreateAndOpenATempFile(const FSSpec* volumeHint, FSSpec* spec, FileRef* fileRef) {
  if (fileRef == nullptr) return kCMBadParameter;
  *fileRef = 0;
  // Kept apart from the caller's `spec`, which may be null and is filled in once the file is open
  // and empty.
  FSSpec made{};
  CMStatus status = CreateTempFile(volumeHint, &made, kCMProfileFileCreator, kCMProfileFileType);
  if (status != kCMSuccess) return status;
  status = FileOpenAndGetEOF(&made, kReadWritePermission | kDoNotResolveAlias, fileRef, nullptr);
  if (status == kCMSuccess) status = FileSetEOF(*fileRef, 0);
  if (status == kCMSuccess) {
    SetIfWanted(spec, made);
  } else {
    // Puts the caller's reference back to 0, so that it does not outlive the file deleted next.
    FileClose(std::exchange(*fileRef, 0));
    FileDelete(&made);
  }
  return status;
}

CMStatus UniqueFileSpec(const FSSpec* spec, FSSpec* unique) {
  return Guarded([&] {
    Require(spec != nullptr && unique != nullptr, kCMBadParameter);
    // A copy, so that `spec` and `unique` may be the same record: the loop overwrites `unique` but
    // builds each name from the original.
    const FSSpec original = *spec;
    *unique = original;
    std::string_view base = NameOfSpec(original);
    const std::string_view extension = ExtensionOfName(base);
    base.remove_suffix(extension.size());
    // For a name that is all digits the search gives npos, and npos + 1 is 0, so the whole name
    // becomes the number.
    std::string number(base.substr(base.find_last_not_of("0123456789") + 1));
    base.remove_suffix(number.size());
    // Leading zeros go, so a base of "Photo 09" is followed by "Photo 10". If nothing but zeros or
    // no digits were there, the number is now empty and counting starts at 1.
    number.erase(0, number.find_first_not_of('0'));

    while (FindInCatalog(PathOfSpec(*unique))) {
      Increment(number);
      const std::string ending = number + std::string(extension);
      // Also keeps the subtraction below from wrapping. An ending of 6 bytes leaves 25 for the
      // base, which is shortened as the number grows.
      Require(ending.size() <= kMaxUniqueName, kCMFileNotFound);
      const std::string_view kept = TruncateUTF8(base, kMaxUniqueName - ending.size());
      *unique = SpecWithName(original, std::string(kept) + ending);
    }
  });
}

CMStatus NewAliasFile(const FSSpec* from, const FSSpec* target, const FSSpec* aliasFile) {
  return Guarded([&] {
    Require(aliasFile != nullptr, kCMBadParameter);
    FSSpec resolved{};
    Check(ResolveFileSpec(target, &resolved, nullptr));
    const std::string aliasPath = PathOfSpec(*aliasFile);
    std::filesystem::path way = PathOfSpec(resolved);
    // `from` is just a switch here, and its contents are not read. The relative path is worked out
    // on the text alone, from the alias's folder: from /a/b to /a/c/p it is ../c/p.
    if (from != nullptr) way = way.lexically_relative(FolderOfPath(aliasPath));
    MakeAlias(aliasPath, way);
  });
}

}  // namespace lumivane
