/*
 * Answers where profiles are installed, as a volume and directory number, either for a named
 * domain or for a position in kProfileDomains. The lookup by position ends in the lookup by
 * domain.
 */
#include "lumivane/discovery.h"
#include "manager/discovery/search_tree.h"
#include "platform/base/status.h"
#include "platform/files/file_spec.h"
#include "platform/folders/folders.h"

using namespace lumivane;

CMStatus CMGetLumivaneFolderSpec(PXFolderDomain domain, CMBoolean create, int16_t* volume,
                                 int32_t* directory) {
  return Guarded([&] {
    Require(volume != nullptr && directory != nullptr, kCMBadParameter);
    const FSSpec folder = SpecOfFolder(FindProfilesFolder(domain, create));
    *volume = folder.volume;
    *directory = folder.directory;
  });
}

CMStatus CMGetIndLumivaneFolderSpec(uint32_t index, CMBoolean create, int16_t* volume,
                                    int32_t* directory) {
  if (volume == nullptr || directory == nullptr) return kCMBadParameter;
  // The marker for the last folder is replaced before the range check. With four domains it
  // becomes 3, the user's, and an index of 4 is refused.
  if (index == kCMLastProfileFolder) index = kProfileDomains.size() - 1;
  if (index >= kProfileDomains.size()) return kCMIndexOutOfRange;
  return CMGetLumivaneFolderSpec(kProfileDomains[index], create, volume, directory);
}
