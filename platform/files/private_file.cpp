#include "platform/files/private_file.h"

#include <unistd.h>

#include "platform/base/status.h"
#include "platform/files/catalog.h"
#include "platform/files/file.h"
#include "platform/files/path.h"

namespace lumivane {

void CreatePrivateFile(const std::string& path, ByteView contents) {
  std::string draftPath = JoinPath(FolderOfPath(path), ".lv-draft-XXXXXX");
  File draft = File::CreateUnique(draftPath);
  const CMStatus status = Guarded([&] {
    draft.WriteAt(0, contents);
    draft.Close();
    RenameItem(draftPath, path);
  });
  if (status != kCMSuccess) unlink(draftPath.c_str());
  Check(status);
}

}  // namespace lumivane
