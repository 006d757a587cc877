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

void ExchangeTemp(const FSSpec& temp, const FSSpec& destination) {
  ReplaceFileWith(PathOfSpec(destination), PathOfSpec(temp));
}

}  // namespace

ImageOutput::ImageOutput(const FSSpec& image, const FSSpec* destination, bool replace) {
  const FileInformation information = InformationOfImage(image);
  const std::string named = PathOfSpec(ProcessSpecInto(image, destination));
  Require(!FindInCatalog(named) || (replace && !IsFolder(named)), kCMFileExists);

  const std::string path = FollowAliases(named);
  destination_ = result_ = SpecOfPath(path);
  usedTemp_ = FindInCatalog(path).has_value();
  Check(usedTemp_ ? CreateTempFile(&destination_, &result_, information.creator, information.type)
                  : FileCreate(&result_, information.creator, information.type, 0));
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
