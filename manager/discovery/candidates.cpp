/*
 * Collects the files that may be profiles, first from the search folders and then from the
 * profiles of devices, and boils the facts about them down to one number. The search tree is built
 * and pruned before either collection, because the first walks its folders and the second leaves
 * out whatever lies inside them. The seed depends on the order of the files as well as on their
 * names, places, dates and lengths.
 */
#include "manager/discovery/candidates.h"

#include "lumivane/devices.h"
#include "manager/discovery/enumeration.h"
#include "manager/discovery/search_tree.h"
#include "manager/storage/file_locations.h"
#include "platform/base/big_endian_writer.h"
#include "platform/base/md5.h"
#include "platform/files/file_spec.h"
#include "platform/locale/locale.h"

namespace lumivane {
namespace {

std::vector<FoundItem> FilesInFolders(const SearchTree& tree) {
  std::vector<FoundItem> files;
  const auto add = [&](const FoundItem& item) {
    // Such an alias leads to a file that has a turn of its own.
    if (item.info.isFolder) return;
    if (item.resolvedFromAlias && IsFileInOurSearchTree(tree, item.info.spec)) return;
    files.push_back(item);
  };
  // One subfolder that the user may not read must not hide all the other profiles.
  for (const SearchFolder& folder : tree.folders) {
    // Files added before a folder fails stay in the list.
    Attempt([&] { DirectoryIterate(folder.path, add); });
  }
  return files;
}

struct DeviceFiles {
  const SearchTree& tree;
  std::vector<FileSysInfo> files;

  void Add(const CMProfileLocation& location) {
    FSSpec spec;
    Check(FileSpecFromProfLocation(&spec, &location));
    // Tested before and after aliases are followed, since a location outside the folders may lead
    // to a file inside them, which would then be listed twice.
    if (IsFileInOurSearchTree(tree, spec)) return;
    const FileSysInfo target = DescribeTarget(PathOfSpec(spec)).info;
    if (!target.isFolder && !IsFileInOurSearchTree(tree, target.spec)) files.push_back(target);
  }
};

std::vector<FileSysInfo> FilesOfDevices(const SearchTree& tree) {
  DeviceFiles found{tree, {}};
  const auto add = [](DeviceRecord*, ScopedDeviceProfileEntry* profile, void* context) {
    // Exceptions are turned into a status here, so none passes through the iteration that calls
    // back. Only running out of memory is reported to it; any other failure costs just this one
    // profile.
    const CMStatus status =
        Guarded([&] { static_cast<DeviceFiles*>(context)->Add(profile->location); });
    return static_cast<CMCallbackStatus>(status == kCMOutOfMemory ? status : kCMSuccess);
  };
  Attempt([&] { return CMIterateDeviceProfiles(add, nullptr, nullptr, kCMProfileSetAll, &found); });
  // If the iteration fails midway, the files found until then are still used.
  return std::move(found.files);
}

uint32_t CurrentLanguage() {
  const Locale locale = Locale::Current();
  // Language "en" and region "US" become 'enUS', with the language in the upper 16 bits.
  return LUMIVANE_FOURCC(locale.language[0], locale.language[1], locale.region[0],
                         locale.region[1]);
}

}  // namespace

Candidates FindCandidates() {
  SearchTree tree = BuildDirectoryLinkedList();
  PruneDirectoryLinkedList(tree);
  return {FilesInFolders(tree), FilesOfDevices(tree), CurrentLanguage()};
}

uint32_t GetModificationSeed(const Candidates& candidates) {
  constexpr int kRegionBits = 16;
  BigEndianWriter facts;
  for (const FoundItem& item : candidates.inFolders) {
    const FileSysInfo& file = item.info;
    const std::string_view name = NameOfSpec(file.spec);
    facts.U16(file.spec.volume).U32(file.spec.directory).U8(name.size()).Array(name);
    facts.U32(file.modDate).U32(file.length);
  }
  // The halves go in as separate 32-bit numbers: 'enUS' is 0x656E5553 and gives 0x0000656E and
  // 0x00005553.
  facts.U32(candidates.language >> kRegionBits).U32(static_cast<uint16_t>(candidates.language));
  // These go in as they lie in memory.
  for (const FileSysInfo& file : candidates.ofDevices) {
    // Only the used part of the name is taken, for leftover bytes behind it would change the seed
    // without any change to the file.
    facts.Array(ViewBytes(&file.spec, SizeofFileSpec(file.spec)));
    facts.U32(SwapBytes(file.modDate)).U32(SwapBytes(file.length));
  }

  const MD5Digest digest = MD5Hasher().Add(facts.View()).Finish();
  // The last four of the digest's 16 bytes, 12 to 15, make the seed.
  return LoadBigEndian<uint32_t>(&digest[digest.size() - sizeof(uint32_t)]);
}

}  // namespace lumivane
