#include "platform/files/private_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/base/status.h"
#include "platform/files/catalog.h"
#include "platform/files/drafts.h"
#include "platform/files/file.h"
#include "platform/files/path.h"

namespace lumivane {
namespace {

constexpr char kDraftPrefix[] = ".lv-draft-";

}  // namespace

void CreatePrivateFile(const std::string& path, ByteView contents) {
  const std::string folder = FolderOfPath(path);
  RemoveAbandonedDrafts(folder, kDraftPrefix);
  std::string draftPath;
  // Locked while open, so that it is not taken for a dead writer's until it has its name.
  const File draft = CreateDraft(folder, kDraftPrefix, kPrivateFileMode, draftPath);
  Require(draft.IsOpen(), StatusFromErrno(errno));
  const CMStatus status = Guarded([&] {
    draft.WriteAt(0, contents);
    RenameItem(draftPath, path);
  });
  if (status != kCMSuccess) unlink(draftPath.c_str());
  Check(status);
}

}  // namespace lumivane
