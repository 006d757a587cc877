/*
 * Has an image written to a draft file, which takes the destination's name only when it is
 * committed. The constructor checks the image, settles the destination and makes the draft; the
 * caller writes to the file that Spec names, then calls Commit. Whether the destination already
 * exists decides both where the draft lies and how Commit moves it. A draft path that is not empty
 * means the draft still has to be removed.
 */
#include "services/images/image_output.h"

#include <unistd.h>

#include "platform/base/status.h"
#include "platform/files/alias.h"
#include "platform/files/catalog.h"
#include "platform/files/drafts.h"
#include "platform/files/file_spec.h"
#include "platform/files/kept_copy.h"
#include "platform/files/path.h"
#include "platform/files/replacement.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// Drafts are created and cleared away by this same prefix, so leftovers are found only while both
// use it.
constexpr char kDraftPrefix[] = ".lv-image-";

FileInformation InformationOfImage(const FSSpec& image) {
  const std::string path = PathOfSpec(image);
  const std::optional<CatalogEntry> entry = FindInCatalog(path);
  Require(entry && !entry->isFolder, kCMFileNotFound);
  return ReadFileInformation(path);
}

// The file that the caller's destination stands for.
FSSpec ProcessSpecInto(const FSSpec& image, const FSSpec* destination) {
  // Without a named destination the image itself is written over, which the constructor allows
  // only with `replace`.
  if (destination == nullptr || NameOfSpec(*destination).empty()) return image;
  const std::string path = PathOfSpec(*destination);
  if (!IsFolder(path)) return *destination;
  return SpecWithName(SpecOfFolder(path), NameOfPath(PathOfSpec(image)));
}

void ExchangeTemp(const std::string& temp, const std::string& destination) {
  ReplaceFileWith(destination, temp);
}

}  // namespace

ImageOutput::ImageOutput(const FSSpec& image, const FSSpec* destination, bool replace) {
  const FileInformation information = InformationOfImage(image);
  const std::string named = PathOfSpec(ProcessSpecInto(image, destination));
  Require(!FindInCatalog(named) || (replace && !IsFolder(named)), kCMFileExists);

  destination_ = FollowAliases(named);
  // Looked up again because an alias may lead to a file that does not exist yet, although the
  // alias does.
  replacing_ = FindInCatalog(destination_).has_value();
  if (replacing_) RestoreInterruptedWriteOver(destination_);
  // A new image can only appear whole under its name from a draft on the same file system.
  const std::string folder = replacing_ ? TemporaryItemsFolderNear(FolderOfPath(destination_))
                                        : FolderOfPath(destination_);
  RemoveAbandonedDrafts(folder, kDraftPrefix);
  draft_ = CreateDraft(folder, kDraftPrefix, replacing_ ? kPrivateFileMode : kDefaultFileMode,
                       draftPath_);
  // The reason is read from errno, so no other call may come between CreateDraft and this line.
  Require(draft_.IsOpen(), StatusFromErrno(errno));
  // The destructor does not run for a constructor that throws, so the draft has to be removed
  // here.
  try {
    if (information.type != 0) {
      WriteFileInformation(draftPath_, {.type = information.type, .creator = information.creator});
    }
    result_ = SpecOfPath(draftPath_);
  } catch (...) {
    unlink(draftPath_.c_str());
    throw;
  }
}

ImageOutput::~ImageOutput() {
  if (!draftPath_.empty()) unlink(draftPath_.c_str());
}

void ImageOutput::Commit() {
  if (replacing_) {
    ExchangeTemp(draftPath_, destination_);
  } else {
    PublishDraft(draft_, draftPath_, destination_);
  }
  // Cleared last, so that if the move throws, the destructor still removes the draft.
  draftPath_.clear();
}

void RestoreInterruptedImage(const FSSpec& image) noexcept {
  // A specification that leads nowhere is for the plug-ins to turn down.
  Guarded([&] { RestoreInterruptedWriteOver(PathOfSpec(image)); });
}

}  // namespace lumivane
