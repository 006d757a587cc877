#include "services/images/image_output.h"

#include "manager/storage/file_layer.h"
#include "platform/base/status.h"
#include "platform/files/alias.h"
#include "platform/files/catalog.h"
#include "platform/files/file_spec.h"
#include "platform/files/path.h"
#include "platform/files/replacement.h"

namespace lumivane {
namespace {

FileInformation InformationOfImage(const FSSpec& image) {
  const std::string path = PathOfSpec(image);
  const std::optional<CatalogEntry> entry = FindInCatalog(path);
  Require(entry && !entry->isFolder, kCMFileNotFound);
  return ReadFileInformation(path);
}

// The file that the caller's destination stands for.
FSSpec ProcessSpecInto(const FSSpec& image, const FSSpec* destination) {
  if (destination == nullptr || NameOfSpec(*destination).empty()) return image;
  const std::string path = PathOfSpec(*destination);
  if (!IsFolder(path)) return *destination;
  return SpecWithName(SpecOfFolder(path), NameOfPath(PathOfSpec(image)));
}

// Whatever fails, the destination is whole.
void ExchangeTemp(const FSSpec& temp, const FSSpec& destination) {
  ReplaceFileWith(PathOfSpec(destination), PathOfSpec(temp));
}

}  // namespace

ImageOutput::ImageOutput(const FSSpec& image, const FSSpec* destination, bool replace) {
  const FileInformation information = InformationOfImage(image);
  destination_ = result_ = ProcessSpecInto(image, destination);
  const std::string path = PathOfSpec(destination_);
  if (!FindInCatalog(path)) {
    Check(FileCreate(&result_, information.creator, information.type, 0));
    return;
  }
  Require(replace && !IsFolder(path), kCMFileExists);
  const FSSpec real = SpecOfPath(FollowAliases(path));
  Check(CreateTempFile(&real, &result_, information.creator, information.type));
  usedTemp_ = true;
}

ImageOutput::~ImageOutput() {
  if (!keepResult_) FileDelete(&result_);
}

void ImageOutput::Commit() {
  if (usedTemp_) ExchangeTemp(result_, destination_);
  // The temporary file is gone now, and its name may be another operation's already.
  keepResult_ = true;
}

}  // namespace lumivane
