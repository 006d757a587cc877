// What lies beneath the profile calls, and cannot be seen through them.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>

#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "manager/storage/smart_memory.h"
#include "manager/storage/stores/stores.h"
#include "manager/storage/transfer.h"
#include "platform/folders/folders.h"
#include "tests/support/processes.h"
#include "tests/support/profiles.h"
#include "tests/support/sandbox.h"
#include "tests/support/status_of.h"

namespace lumivane::test {
namespace {

TEST(SmartMemory, BadHandlesAreRefusedWithTheirReason) {
  EmulatedHandle* good = nullptr;
  ASSERT_EQ(stdSmartNewHandleClear(&good, 0), 0);
  // The three bad handles are stack copies of a good one with one field spoilt in each, so
  // disposing of them below must free nothing.
  EmulatedHandle untagged = *good;
  untagged.tag = 0;
  EmulatedHandle oddData = *good;
  oddData.data = static_cast<char*>(good->data) + 1;
  EmulatedHandle noData = *good;
  noData.data = nullptr;

  for (auto [handle, expected] :
       {std::pair(&untagged, -115), {&oddData, -110}, {&noData, -109}, {nullptr, -109}}) {
    // Starts non-null so that the later check proves SmartHandToHand clears its output even when
    // it refuses.
    EmulatedHandle* copy = good;
    EXPECT_EQ(stdSmartSetHandleSize(handle, 9), expected);
    EXPECT_EQ(stdSmartSetLock(handle, kLocked), 0xFFFF);
    // A null source is a bad parameter here, -50, although setting the size of a null handle gives
    // -109.
    EXPECT_EQ(SmartHandToHand(&copy, handle), handle != nullptr ? expected : -50);
    EXPECT_EQ(copy, nullptr);
    stdSmartDisposeHdl(&handle);
  }

  // Setting a lock state returns the previous one. 0xFFFF is not taken as a state: it returns the
  // current 7 and leaves it in place.
  EXPECT_EQ(stdSmartSetLock(good, 7), 0);
  EXPECT_EQ(stdSmartSetLock(good, 0xFFFF), 7);
  EXPECT_EQ(stdSmartGetLock(good), 7);
  stdSmartDisposeHdl(&good);
  EXPECT_EQ(good, nullptr);
}

TEST(SmartMemory, ACallersBlockMovesToGrowAndForeignOnesAreLeftAlone) {
  void* block = nullptr;
  ASSERT_EQ(tovSmartNewPtrClear(&block, 3), 0);
  SmartBlockMove("abc", block, 3);
  void* const first = block;
  // Shrinking to 2 and growing back to 3 stays within the block, so the pointer holds. The third
  // byte comes back as zero and not as the old 'c', which is why the text reads "ab" after the
  // last growth.
  EXPECT_EQ(tovSmartSetPtrSize(&block, 2), 0);
  EXPECT_EQ(tovSmartSetPtrSize(&block, 3), 0);
  EXPECT_EQ(block, first);
  EXPECT_EQ(tovSmartSetPtrSize(&block, 900), 0);
  EXPECT_STREQ(static_cast<char*>(block), "ab");
  tovSmartDisposePtr(&block);

  size_t size = 0;
  // A block from SmartNewPtrMax is foreign to the other two families: its size cannot be asked
  // (-4) or changed (-110), yet stdSmartDisposePtr takes it.
  ASSERT_EQ(SmartNewPtrMax(&block, 40, &size), 0);
  EXPECT_EQ(size, 40U);
  EXPECT_EQ(stdSmartGetPtrSize(block, &size), -4);
  EXPECT_EQ(tovSmartSetPtrSize(&block, 900), -110);
  stdSmartDisposePtr(&block);
}

TEST(Accessor, NestedLoansPinAHandleOnceAndRestoreIt) {
  PXHandle handle = PXHandleNew(8);
  const AccessorPtr store = IOAlloc({kLocationHandle, {.handle = handle}});
  {
    const auto outer = store->IOObtainPtr();
    // The inner loan ends with this statement. Bytes 4 to 8 run one past the 8 of the handle,
    // hence -39.
    EXPECT_EQ(STATUS_OF(store->IOObtainPtr().Range(4, 5)), -39);
    // Still refused, because the end of the inner loan must not unpin what the outer one holds.
    EXPECT_EQ(PXHandleResize(handle, 9), -108);
  }
  EXPECT_EQ(PXHandleResize(handle, 9), 0);
  PXHandleDispose(handle);
}

TEST(Accessor, OverlappingMovesWithinAFileKeepTheBytes) {
  constexpr uint32_t kCount = 200'000;
  const AccessorPtr store = IOAllocTemporaryFile();
  store->IOCreateAndOpen(kCount + 200);
  store->IOSetDelete();
  store->IOWrite(Pattern(kCount), 100);
  // The first move goes 2 bytes up and the second 101 bytes down, so source and destination
  // overlap almost wholly. A copy in pieces must run from the end in the first case and from the
  // start in the second, or it overwrites bytes it has not read yet.
  for (const auto& [from, to] : {std::pair(100, 102), {102, 1}}) {
    IOCopyPartial(*store, *store, from, to, kCount);
    Bytes moved(kCount);
    store->IORead(moved, to);
    EXPECT_TRUE(moved == Pattern(kCount)) << from << " to " << to;
  }
}

// The scratch files that the process has open.
std::vector<std::filesystem::path> ScratchFiles() {
  // Links under /proc/self/fd name what each descriptor has open, so a file is found only while
  // this process holds it.
  std::vector<std::filesystem::path> files;
  for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
    const std::filesystem::path target = std::filesystem::read_symlink(descriptor);
    if (target.filename().string().starts_with("lv_temp_")) files.push_back(target);
  }
  return files;
}

TEST(Scratch, MovesToATemporaryFileAboveOneMiBAndTakesItAlong) {
  // A tag of exactly 1 MiB still fits in memory; the one byte added next tips the store into a
  // file, and the bytes already written must follow.
  Ref<CMProfile> profile = WithTag(kFirst, Pattern(kMiB));
  EXPECT_EQ(ValidProfile(profile.get()).scratch->IOLocationType(), kLocationMemoryHandle);
  EXPECT_EQ(CMSetProfileElementSize(profile.get(), kFirst, kMiB + 1), 0);
  EXPECT_EQ(ValidProfile(profile.get()).scratch->IOLocationType(), kLocationFileSpec);
  EXPECT_TRUE(ReadTagPart(profile.get(), kFirst, 0, kMiB) == Pattern(kMiB));

  const std::vector<std::filesystem::path> files = ScratchFiles();
  ASSERT_EQ(files.size(), 1U);
  // Where only the user can read the profile.
  EXPECT_EQ(files[0].parent_path(), TemporaryItemsFolder());
  // Dropping the last reference closes the scratch store, which must take its file off the disk.
  profile = nullptr;
  EXPECT_FALSE(std::filesystem::exists(files[0]));
}

// Not a scratch store, but a file made where the caller gave no name, which may be opened again.
TEST(Scratch, OnlyScratchFilesAreClearedOnceClosed) {
  const AccessorPtr unnamed = IOAlloc(LocationOfKind(kLocationFileSpec));
  unnamed->IOCreateAndOpen(4);
  unnamed->IOWrite(Pattern(4), 0);
  // Closed before the scratch store is made, since making one clears abandoned files and this file
  // must not be mistaken for one.
  unnamed->IOClose();
  {
    const AccessorPtr scratch = IOAllocTemporaryFile();
    scratch->IOCreateAndOpen(4);
    scratch->IOSetDelete();
  }
  unnamed->IOOpen(OpenMode::kRead);
  Bytes read(4);
  unnamed->IORead(read, 0);
  EXPECT_EQ(read, Pattern(4));
  unnamed->IOSetDelete();
}

// The scratch file that a killed process leaves, or nothing when none is left.
std::filesystem::path LeaveScratchFile() {
  int pipe[2];
  EXPECT_EQ(::pipe(pipe), 0);
  // The child sends the path through the pipe before it dies, as nothing else of it survives but
  // the file.
  const pid_t child = StartChild([&] {
    const Ref<CMProfile> profile = WithTag(kFirst, Pattern(kMiB + 1));
    const std::string file = ScratchFiles().at(0);
    EXPECT_EQ(write(pipe[1], file.data(), file.size()), static_cast<ssize_t>(file.size()));
    // SIGKILL runs no destructors, so the scratch file stays on disk.
    raise(SIGKILL);
  });
  // With the write end closed here, a child that dies before writing gives end of file and not an
  // endless wait.
  close(pipe[1]);
  std::string killed(PATH_MAX, '\0');
  const ssize_t size = read(pipe[0], killed.data(), killed.size());
  // A failed read gives -1, which becomes an empty path and fails the callers' existence check.
  killed.resize(static_cast<size_t>(std::max<ssize_t>(size, 0)));
  close(pipe[0]);
  // Once the child is reaped its descriptors are closed, so the file truly has no owner when the
  // caller looks.
  EXPECT_EQ(waitpid(child, nullptr, 0), child);
  return killed;
}

TEST(Scratch, TheFileOfAKilledProcessIsClearedByTheNextOrByASave) {
  const std::filesystem::path killed = LeaveScratchFile();
  ASSERT_TRUE(std::filesystem::exists(killed));
  {
    const Ref<CMProfile> profile = WithTag(kFirst, Pattern(kMiB + 1));
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_EQ(ScratchFiles().size(), 1U);
  }

  const std::filesystem::path alsoKilled = LeaveScratchFile();
  ASSERT_TRUE(std::filesystem::exists(alsoKilled));
  const CMProfileLocation location = PathLocation(NewFolder() / "small.icc");
  // Tags of 8 and 9 bytes never outgrow memory, so here the clearing has to come from saving and
  // not from a profile that needs a large scratch file.
  EXPECT_EQ(CMCopyProfile(nullptr, &location, WithTag(kFirst, Pattern(8)).get()), 0);
  const Ref<CMProfile> small = OpenAt(location);
  PutTag(small, kFirst, Pattern(9));
  EXPECT_EQ(CMUpdateProfile(small.get()), 0);
  EXPECT_FALSE(std::filesystem::exists(alsoKilled));
}

TEST(SimpleTags, AreStoredBigEndianAndCheckedWhenRead) {
  const Ref<CMProfile> profile = NewProfile();
  // Fixed-point values have 16 fraction bits: 0x10000 is 1 and -0x8000 is -0.5. The single curve
  // entry has 8, so 512 is a gamma of 2.
  SetXYZData(profile.get(), kFirst, {0x10000, -0x8000, 0});
  SetCURVTag(profile.get(), kSecond, std::array<uint16_t, 1>{512});
  SetDtimData(profile.get(), kThird, {2026, 1, 2, 3, 4, 5});
  EXPECT_EQ(TagOf(profile, kFirst), icc::XYZTag({1, -0.5, 0}));
  EXPECT_EQ(TagOf(profile, kSecond), icc::GammaCurveTag(2));
  // Numbers are 16-bit with the high byte first: 2026 is 7 * 256 + 234.
  EXPECT_EQ(TagOf(profile, kThird),
            (Bytes{'d', 't', 'i', 'm', 0, 0, 0, 0, 7, 234, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5}));
  EXPECT_EQ(GetXYZData(profile.get(), kFirst).Y, -0x8000);
  EXPECT_EQ(GetDtimData(profile.get(), kThird).second, 5);

  // The third tag holds a date, so its type signature does not match.
  EXPECT_EQ(STATUS_OF(GetXYZData(profile.get(), kThird)), -170);
  // An XYZ tag takes 20 bytes, 8 of type and reserve and 3 * 4 of values; 19 cuts the last value
  // short.
  CMSetProfileElementSize(profile.get(), kFirst, 19);
  EXPECT_EQ(STATUS_OF(GetXYZData(profile.get(), kFirst)), -170);
}

}  // namespace
}  // namespace lumivane::test
