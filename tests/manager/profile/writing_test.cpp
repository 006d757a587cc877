/*
 * Exercises saving of colour profiles through update, copy, flatten and unflatten, checking both
 * the status returned and the bytes left behind. A typical test builds a profile in memory,
 * changes a tag with PutTag, saves it, and then opens the location afresh to compare tags or
 * FileForm output. Refused saves must leave the old file as it was and no draft beside it. The
 * kill, lock and full-disk tests run the save in child processes and look at the folder
 * afterwards. Where file ownership matters, the child takes an ordinary user's account, and the
 * test is skipped if there is none.
 */
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>
#include <thread>

#include "tests/manager/profile/fixtures.h"
#include "tests/support/processes.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
namespace fs = std::filesystem;

// While it lives, no file can grow beyond `size`.
class FileSizeLimit {
 public:
  // SIGXFSZ ends a process by default when it writes past the limit, so it is ignored first and
  // the write fails with EFBIG instead. It stays ignored after the object is gone. Only the soft
  // limit is lowered: the hard one is kept, so that even an unprivileged process can raise the
  // soft one again in the destructor. The limit binds the whole process, so keep the scope small.
  explicit FileSizeLimit(rlim_t size) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before_);
    const rlimit limit = {size, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }

 private:
  rlimit before_;
};

// Asks the profile where it lives now. After a save, this can differ from the location it was
// opened at, because a handle or pointer may have been replaced by a larger block.
CMProfileLocation LocationOf(const Ref<CMProfile>& profile) {
  CMProfileLocation location{};
  uint32_t size = sizeof location;
  EXPECT_EQ(NCMGetProfileLocation(profile.get(), &location, &size), 0);
  return location;
}

bool IsModified(const Ref<CMProfile>& profile) {
  CMBoolean modified = false;
  EXPECT_EQ(CMProfileModified(profile.get(), &modified), 0);
  return modified;
}

Bytes DigestOf(const Ref<CMProfile>& profile) {
  // The call is given no length, so the buffer must already have the 16 bytes of an MD5 digest.
  Bytes digest(16);
  EXPECT_EQ(CMGetProfileMD5(profile.get(), digest.data()), 0);
  return digest;
}

// Feeds `stream` in pieces of at most 700 bytes, so 3000 bytes take at least five reads (4 x 700,
// then 200). The repeated reads still show up as a single 3 in the command list. The list is
// checked whatever the status is, so a refused stream must also be closed with 5.
CMStatus Unflatten(CMProfileLocation& target, const Bytes& stream) {
  CallerStore source{.bytes = stream, .mostPerCall = 700};
  const CMStatus status = NCMUnflattenProfile(&target, CallerStore::Flatten, &source, nullptr);
  EXPECT_THAT(source.commands, ElementsAre(1, 3, 5));
  return status;
}

// Counts hidden names too, since directory_iterator leaves out only "." and "..". A draft left
// behind therefore raises the count. Subfolders count as one item and are not entered.
size_t ItemsIn(const fs::path& folder) {
  return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// A location of each kind that can be written, in `folder` or in `store`. Release() frees the
// blocks, at the locations that they have been moved to.
std::vector<CMProfileLocation> WritableLocations(const fs::path& folder, CallerStore& store) {
  // No file is created here: path.icc and spec.icc appear with the first save. The handle starts
  // empty and the pointer block with a single byte, so no profile fits into either without growth.
  CMProfileLocation bySpec = {kLocationFileSpec, {}};
  PXFileSpecFromPath((folder / "spec.icc").c_str(), &bySpec.body.file);
  return {PathLocation(folder / "path.icc"),
          bySpec,
          store.Location(),
          {kLocationHandle, {.handle = PXHandleNew(0)}},
          {kLocationPointer, {.pointer = PXBlockNew(1)}}};
}

// Kinds other than these two own no block and are passed over. Pass the location read back after
// the last save, as the block made at the start may have been replaced since.
void Release(const CMProfileLocation& location) {
  if (location.kind == kLocationHandle) PXHandleDispose(location.body.handle);
  if (location.kind == kLocationPointer) PXBlockDispose(location.body.pointer);
}

// Bytes that nobody can write: a write into them kills the process.
class ReadOnlyBytes {
 public:
  // The mapping outlives its descriptor, so the file can be closed at once. `bytes` must not be
  // empty, because mmap refuses a length of zero.
  explicit ReadOnlyBytes(const Bytes& bytes) : size_(bytes.size()) {
    const fs::path path = NewFolder() / "mapped";
    WriteFile(path, bytes);
    const int file = open(path.c_str(), O_RDONLY);
    address_ = mmap(nullptr, size_, PROT_READ, MAP_SHARED, file, 0);
    close(file);
    EXPECT_NE(address_, MAP_FAILED);
  }
  // A copy would unmap the same address a second time.
  ReadOnlyBytes(const ReadOnlyBytes&) = delete;
  ReadOnlyBytes& operator=(const ReadOnlyBytes&) = delete;
  ~ReadOnlyBytes() { munmap(address_, size_); }

  ByteView View() const { return {static_cast<const uint8_t*>(address_), size_}; }
  // Borrows the mapping, so the location must not be used after this object is gone.
  CMProfileLocation Location() const { return BufferLocation(View()); }

 private:
  size_t size_;
  void* address_;
};

TEST(Saving, NothingIsEverWrittenIntoABufferAndACopyElsewhereStillWorks) {
  const Bytes original = MatrixProfile().Build();
  const ReadOnlyBytes mapped(original);
  const CMProfileLocation buffer = mapped.Location();

  const Ref<CMProfile> opened = OpenAt(buffer);
  PutTag(opened, kFirst, Pattern(40));
  // The refused update keeps the edit in memory and the profile marked as modified. That is why
  // the copies at the end of the test can still carry the 40-byte tag.
  EXPECT_EQ(CMUpdateProfile(opened.get()), kCMBadLocation);
  EXPECT_TRUE(IsModified(opened));

  Ref<CMProfile> made;
  // Making a profile at a buffer succeeds, since nothing is written yet; the refusal comes with
  // the update. A copy writes at once, so below it is refused by the call itself, whether or not
  // the caller asks for the new profile.
  ASSERT_EQ(CMNewProfile(made.Out(), &buffer), kCMSuccess);
  EXPECT_EQ(CMUpdateProfile(made.get()), kCMBadLocation);
  Ref<CMProfile> copy;
  EXPECT_EQ(CMCopyProfile(copy.Out(), &buffer, opened.get()), kCMBadLocation);
  EXPECT_EQ(CMCopyProfile(nullptr, &buffer, opened.get()), kCMBadLocation);
  CMProfileLocation target = buffer;
  CallerStore source{.bytes = original};
  EXPECT_EQ(NCMUnflattenProfile(&target, CallerStore::Flatten, &source, nullptr), kCMBadLocation);
  EXPECT_EQ(Bytes(mapped.View().begin(), mapped.View().end()), original);

  const CMProfileLocation file = PathLocation(NewFolder() / "copy.icc");
  ASSERT_EQ(CMCopyProfile(nullptr, &file, opened.get()), kCMSuccess);
  EXPECT_EQ(TagOf(OpenAt(file), kFirst), Pattern(40));
  EXPECT_EQ(TagOf(FromBytes(FileForm(opened)), kFirst), Pattern(40));
}

TEST(Saving, EditsSurviveInEveryKindOfLocationAsTheyGrowAndShrink) {
  const fs::path folder = NewFolder();
  CallerStore store;
  // All zeros, and compared with a fresh block of the same length after the refused copy, so that
  // a write anywhere in it shows.
  const Bytes buffer(2 * kMiB);
  const Ref<CMProfile> original = FromBytes(MatrixProfileV4().Build());

  // A buffer is only read.
  Ref<CMProfile> inBuffer;
  const CMProfileLocation bufferLocation = BufferLocation(buffer);
  EXPECT_EQ(CMCopyProfile(inBuffer.Out(), &bufferLocation, original.get()), kCMBadLocation);
  EXPECT_EQ(buffer, Bytes(2 * kMiB));

  for (CMProfileLocation location : WritableLocations(folder, store)) {
    SCOPED_TRACE(location.kind);
    Ref<CMProfile> profile;
    ASSERT_EQ(CMCopyProfile(profile.Out(), &location, original.get()), 0);
    // Each location has to grow to 5000 bytes, grow again past a mebibyte, and then shrink to a
    // 9-byte tag without keeping the tail of the larger profile.
    for (const size_t size : {size_t{5000}, kMiB + 77, size_t{9}}) {
      PutTag(profile, kFirst, Pattern(size));
      EXPECT_TRUE(IsModified(profile));
      ASSERT_EQ(CMUpdateProfile(profile.get()), 0);
      EXPECT_FALSE(IsModified(profile));

      const Bytes saved = FileForm(profile);
      // Must be read before the profile is replaced, as the save may have moved the block. Opening
      // it again makes the next round start from the saved bytes and not from what the old object
      // held in memory. The last value is the one that Release() needs.
      location = LocationOf(profile);
      profile = OpenAt(location);
      EXPECT_TRUE(FileForm(profile) == saved);
      EXPECT_TRUE(TagOf(profile, kFirst) == Pattern(size));
    }
    Release(location);
  }
  // The last save carried a 9-byte tag after one of over a mebibyte, so a small file shows that it
  // was cut. The two items are path.icc and spec.icc, with no draft left beside them.
  EXPECT_LT(fs::file_size(folder / "path.icc"), 5000U);
  EXPECT_EQ(ItemsIn(folder), 2U);
}

TEST(Saving, TheSmallestProfilesOpenAgainFromEveryKindOfLocation) {
  using Tags = std::vector<std::pair<icTagSignature, Bytes>>;
  const Bytes whitePoint = BigEndianWriter().TagType(kCMTypeXYZ).Zeros(12).Finish();
  const struct {
    Tags tags;
    // The header takes 128 bytes, the tag count 4, each table entry 12, and tag data are padded to
    // four bytes. Tags of 45 and 3 bytes give 132 + 24 + 48 + 4 = 208. The other cases need 192 or
    // less, and all are written as 192: one 1-byte tag needs 148, and the three tags need 168 + 4
    // + 4 + 8 = 184.
    uint32_t size;  // Of what is written.
  } cases[] = {{{{kCMTagWhitePoint, whitePoint}}, 192},
               {{{kFirst, Pattern(1)}}, 192},
               {{{kFirst, Pattern(48)}}, 192},
               {{{kFirst, Pattern(1)}, {kSecond, Pattern(1)}, {kThird, Pattern(5)}}, 192},
               {{{kFirst, Pattern(45)}, {kSecond, Pattern(3)}}, 208}};
  for (const auto& [tags, size] : cases) {
    SCOPED_TRACE(size);
    const fs::path folder = NewFolder();
    CallerStore store;
    for (CMProfileLocation location : WritableLocations(folder, store)) {
      SCOPED_TRACE(location.kind);
      Ref<CMProfile> profile = EmptyProfile(&location);
      for (const auto& [tag, bytes] : tags) PutTag(profile, tag, bytes);
      ASSERT_EQ(CMUpdateProfile(profile.get()), kCMSuccess);
      const Bytes saved = FileForm(profile);
      EXPECT_EQ(saved.size(), size);
      // The size in the header has to count the padding too, or it would disagree with the length
      // of what was written.
      EXPECT_EQ(HeaderOf(profile.get()).size, size);

      location = LocationOf(profile);
      Ref<CMProfile> again;
      ASSERT_EQ(CMOpenProfile(again.Out(), &location), kCMSuccess);
      for (const auto& [tag, bytes] : tags) EXPECT_EQ(TagOf(again, tag), bytes);
      // Opening and writing out again must give the same bytes, so a profile filled up to 192
      // bytes does not grow with each round.
      EXPECT_EQ(FileForm(again), saved);
      EXPECT_EQ(FileForm(FromBytes(saved)), saved);
      Release(location);
    }
    EXPECT_EQ(fs::file_size(folder / "path.icc"), size);

    // And as a stream.
    CallerStore stream{.bytes = ReadFile(folder / "path.icc")};
    CMProfileLocation unflattened = PathLocation(folder / "unflattened.icc");
    ASSERT_EQ(NCMUnflattenProfile(&unflattened, CallerStore::Flatten, &stream, nullptr), 0);
    // Unflattening stores the stream byte for byte and does not lay the profile out anew.
    EXPECT_EQ(ReadFile(folder / "unflattened.icc"), stream.bytes);
  }
}

// The largest profile that opens is also the largest that is written, whichever way out it takes.
TEST(Saving, NothingIsWrittenThatCouldNotBeOpenedAgain) {
  constexpr uint32_t kLargest = 50 * kMiB;
  const fs::path folder = NewFolder();
  const Bytes old = MatrixProfile().Build();
  WriteFile(folder / "old.icc", old);
  const Ref<CMProfile> profile = OpenAt(PathLocation(folder / "old.icc"));
  // Shrinks the tag to 4 bytes first, so that the size in the header is everything else plus 4,
  // and then gives the tag what is left of `total`. If the profile measures 1000 bytes at that
  // point, a total of 5000 takes a tag of 5000 - 1000 + 4 = 4004. Totals must be multiples of
  // four, because tag data are padded. The call changes the profile, so the size it returns has to
  // be set straight away.
  const auto sizeOfTagForTotal = [&](uint32_t total) {
    EXPECT_EQ(CMSetProfileElementSize(profile.get(), kFirst, 4), 0);
    return total - HeaderOf(profile).size + 4;
  };
  // Four bytes over the limit is the smallest excess there can be, given the padding.
  ASSERT_EQ(CMSetProfileElementSize(profile.get(), kFirst, sizeOfTagForTotal(kLargest + 4)), 0);

  const CMProfileLocation copy = PathLocation(folder / "copy.icc");
  Ref<CMProfile> target;
  CallerStore sink;
  EXPECT_EQ(CMUpdateProfile(profile.get()), kCMMalformedProfile);
  EXPECT_EQ(CMCopyProfile(nullptr, &copy, profile.get()), kCMMalformedProfile);
  EXPECT_EQ(CMCopyProfile(target.Out(), &copy, profile.get()), kCMMalformedProfile);
  EXPECT_EQ(CMFlattenProfile(profile.get(), 0, CallerStore::Flatten, &sink, nullptr),
            kCMMalformedProfile);
  // The size is checked before the sink is first called, so a caller's procedure does not even see
  // an opening command for a profile that cannot be written.
  EXPECT_TRUE(sink.commands.empty());
  EXPECT_EQ(CMProfileCopyICCData(nullptr, profile.get()), nullptr);
  CMProfileLocation unflattened = PathLocation(folder / "unflattened.icc");
  // The first four bytes state a size one byte over the limit, while the stream holds only 3000.
  // The status must be the one for a bad profile and not the -39 that a stream gets for ending too
  // early.
  EXPECT_EQ(Unflatten(unflattened, Patched(Pattern(3000), 0, kLargest + 1)), kCMMalformedProfile);
  EXPECT_EQ(ReadFile(folder / "old.icc"), old);
  // Only old.icc is there: neither target was created, and no draft was left.
  EXPECT_EQ(ItemsIn(folder), 1U);
  EXPECT_TRUE(IsModified(profile));

  // At the limit, the same profile is written and opens again.
  ASSERT_EQ(CMSetProfileElementSize(profile.get(), kFirst, sizeOfTagForTotal(kLargest)), 0);
  ASSERT_EQ(CMUpdateProfile(profile.get()), 0);
  EXPECT_EQ(fs::file_size(folder / "old.icc"), kLargest);
  EXPECT_EQ(HeaderOf(OpenAt(PathLocation(folder / "old.icc"))).size, kLargest);
}

// A header may be given any version, but no file is saved with one that opening refuses.
TEST(Saving, NoVersionIsWrittenThatOpeningRefuses) {
  const fs::path folder = NewFolder();
  const Bytes old = MatrixProfile().Build();
  WriteFile(folder / "old.icc", old);
  const Ref<CMProfile> profile = OpenAt(PathLocation(folder / "old.icc"));
  // The top byte is the major version, so these are 5, 1 and 0. The rounds share one profile,
  // which shows that a refused save does not stop the next header from being set.
  for (const uint32_t version : {0x05000000U, 0x01000000U, 0x00000000U}) {
    icHeader header = HeaderOf(profile);
    header.version = version;
    ASSERT_EQ(CMSetProfileHeader(profile.get(), &header), 0);
    EXPECT_EQ(CMUpdateProfile(profile.get()), kCMMalformedProfile) << std::hex << version;
    const CMProfileLocation copy = PathLocation(folder / "copy.icc");
    EXPECT_EQ(CMCopyProfile(nullptr, &copy, profile.get()), kCMMalformedProfile);
    EXPECT_EQ(ReadFile(folder / "old.icc"), old);
    EXPECT_EQ(ItemsIn(folder), 1U);
  }
}

TEST(Saving, ANewFileAppearsOnlyOnUpdateAndNeverReplacesOne) {
  const fs::path path = NewFolder() / "new.icc";
  const CMProfileLocation location = PathLocation(path);
  const Ref<CMProfile> profile = EmptyProfile(&location);
  // A new profile does not count as modified, yet its first update still writes the file, with no
  // tags in it.
  EXPECT_FALSE(IsModified(profile));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(CMUpdateProfile(profile.get()), 0);
  EXPECT_EQ(ReadFile(path), RawProfile({}, 0));

  Ref<CMProfile> other;
  // The file exists by now, so both making and copying are refused, even though the profile that
  // wrote it is still open.
  EXPECT_EQ(CMNewProfile(other.Out(), &location), -48);
  EXPECT_EQ(CMCopyProfile(nullptr, &location, profile.get()), -48);

  // Two updates that report success without writing: the first has nothing to save, and the second
  // has a change but follows CMPreventProfileUpdate. The file was removed beforehand, so the one
  // check at the end covers both.
  fs::remove(path);
  EXPECT_EQ(CMUpdateProfile(profile.get()), 0);
  PutTag(profile, kFirst, {1});
  EXPECT_EQ(CMPreventProfileUpdate(profile.get()), 0);
  EXPECT_EQ(CMUpdateProfile(profile.get()), 0);
  EXPECT_FALSE(fs::exists(path));
}

TEST(Saving, AnUpdateThatWritesNowhereLeavesTheSizeRight) {
  const Ref<CMProfile> source = FromBytes(MatrixProfile().Build());
  // 301 bytes need three more as padding, and the source is never saved after this edit. A size
  // kept from when the source was opened would therefore show up as a difference between the two
  // forms.
  PutTag(source, kFirst, Pattern(301));
  Ref<CMProfile> copy;
  EXPECT_EQ(CMCopyProfile(copy.Out(), nullptr, source.get()), 0);
  EXPECT_EQ(FileForm(copy), FileForm(source));
}

TEST(Saving, AFailedRewriteKeepsTheFileAndASuccessfulOneItsModeAndLinks) {
  const fs::path folder = NewFolder();
  const Bytes old = MatrixProfile().Build();
  // Mode 0640 is not what a new file gets under the common umask of 022, so a rewrite that put a
  // fresh file in place without copying the mode would be noticed.
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  WriteFile(folder / "real.icc", old);
  fs::permissions(folder / "real.icc", mode);
  fs::create_symlink("real.icc", folder / "link.icc");
  CMProfileLocation location = PathLocation(folder / "link.icc");

  const Ref<CMProfile> profile = OpenAt(location);
  PutTag(profile, kFirst, Pattern(90'000));
  {
    // The 90,000-byte tag cannot fit under 50,000 bytes, so the write breaks off partway. The
    // limit ends with this block, which lets the later update of the same profile succeed.
    const FileSizeLimit limit(50'000);
    EXPECT_EQ(CMUpdateProfile(profile.get()), EFBIG);
  }
  // The stream states 4000 bytes but ends after 3000. The file that the link leads to must not be
  // touched until the whole stream has arrived.
  EXPECT_EQ(Unflatten(location, Patched(Pattern(3000), 0, 4000)), -39);
  EXPECT_EQ(ReadFile(folder / "real.icc"), old);
  EXPECT_TRUE(IsModified(profile));

  EXPECT_EQ(CMUpdateProfile(profile.get()), 0);
  EXPECT_TRUE(ReadFile(folder / "real.icc") == FileForm(profile));
  // Saving through a link must change the file it points to. Renaming a draft onto the link's own
  // name would turn link.icc into a regular file and leave real.icc old.
  EXPECT_TRUE(fs::is_symlink(folder / "link.icc"));
  EXPECT_EQ(fs::status(folder / "real.icc").permissions(), mode);
  EXPECT_EQ(ItemsIn(folder), 2U);
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  // Directory order is unspecified, so the names are sorted to let callers compare them with a
  // fixed list. Names with a leading dot are included, which is how drafts are found.
  std::ranges::sort(names);
  return names;
}

// Turns the profile at `path` into the other version, over and over.
[[noreturn]] void SaveForEver(const fs::path& path, const Bytes (&versions)[2]) {
  const CMProfileLocation location = PathLocation(path);
  for (;;) {
    // What is on disk decides which version comes next, as each saver starts without knowing how
    // far the killed one got. Anything but versions[0] is turned into versions[0]. The status of
    // the update is not looked at, and the loop ends only when the process is killed.
    const bool first = ReadFile(path) == versions[0];
    Ref<CMProfile> profile = OpenAt(location);
    PutTag(profile, kFirst, TagOf(FromBytes(versions[first ? 1 : 0]), kFirst));
    CMUpdateProfile(profile.get());
  }
}

// As an attacker who may kill the saving process at any moment would: the file must stay either
// profile, once opened again by its owner, and leave nothing beside it after the next save.
TEST(Saving, AKilledSaveLeavesTheOldOrTheNewProfileAndNoDraft) {
  constexpr int kKills = 120;
  // A write over the file takes a fraction of a millisecond, so on a busy machine many kills may
  // miss it; the killing goes on until one has cut a write short.
  constexpr int kMostKills = 600;
  constexpr int kLongestWait = 20'000;  // Microseconds.
  constexpr int kLongestWaitAfterChange = 1000;
  // Both versions are made whole in advance, so that the file can be compared byte for byte. They
  // differ in the length and the pattern of the tag, so a file that is part one and part the other
  // equals neither.
  Bytes versions[2] = {FileForm(WithTag(kFirst, Pattern(900'000)))};
  {
    const Ref<CMProfile> other = FromBytes(versions[0]);
    PutTag(other, kFirst, Pattern(700'000, 1));
    versions[1] = FileForm(other);
  }
  // A folder that its owner may write to (0755) has room for a draft beside the profile. With 0555
  // no new name can be made there, so the profile itself has to be written over.
  const struct {
    std::string_view name;
    fs::perms folder;  // For its owner, who also owns the profile.
  } cases[] = {{"beside", fs::perms(0755)}, {"in place", fs::perms(0555)}};
  const std::optional<Account> owner = OrdinaryUser();
  if (!owner) GTEST_SKIP() << kNeedsAccounts;
  // The children run under another account and must be able to reach the folders below Root().
  fs::permissions(Root(), fs::perms::all);
  // A fixed seed repeats the same series of waits, although where each kill lands still depends on
  // the machine.
  std::minstd_rand random(17);
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const fs::path folder = NewFolder();
    const fs::path path = folder / "profile.icc";
    const CMProfileLocation location = PathLocation(path);
    WriteFile(path, versions[0]);
    ASSERT_EQ(chown(folder.c_str(), owner->user, owner->group), 0);
    ASSERT_EQ(chown(path.c_str(), owner->user, owner->group), 0);
    fs::permissions(folder, each.folder);

    // Only the in-place case has to show a torn file. It goes on past 120 kills, up to 600, until
    // one has been seen.
    const bool mustCutShort = each.name == "in place";
    int cutShort = 0;
    // The counter hides the function of the same name inside the loop, hence the ::kill below.
    for (int kill = 0; kill < kKills || (mustCutShort && cutShort == 0 && kill < kMostKills);
         ++kill) {
      const pid_t saver = StartChildAs(*owner, [&] { SaveForEver(path, versions); });
      // Every other kill comes soon after the file begins to change, where a write over it is
      // most likely to be cut short.
      if (kill % 2 == 0) WaitForChange(path);
      const int longest = kill % 2 == 0 ? kLongestWaitAfterChange : kLongestWait;
      std::this_thread::sleep_for(std::chrono::microseconds(random() % longest));
      ::kill(saver, SIGKILL);
      // Besides reaping the child, this makes sure that it is gone before the file is read; until
      // then, one of its writes could still change the file.
      waitpid(saver, nullptr, 0);
      const Bytes left = ReadFile(path);
      // Counts the kills that left neither version on disk. Such a file is allowed here, but not
      // after the owner has opened it below.
      cutShort += left != versions[0] && left != versions[1];

      // Opening the profile is what mends a torn file, and this has to work with the owner's
      // rights alone. The bytes read afterwards must be one of the two whole versions.
      InChildAs(*owner, [&] {
        CMProfileRef reopened = nullptr;
        EXPECT_EQ(CMOpenProfile(&reopened, &location), 0);
        CMCloseProfile(reopened);
      });
      const Bytes now = ReadFile(path);
      ASSERT_TRUE(now == versions[0] || now == versions[1]) << "after kill " << kill;
    }
    InChildAs(*owner, [&] {
      const Ref<CMProfile> profile = OpenAt(location);
      // Large enough for a scratch file, whose making clears those of the killed savers.
      PutTag(profile, kSecond, Pattern(500'000));
      EXPECT_EQ(CMUpdateProfile(profile.get()), 0);
    });
    EXPECT_THAT(NamesIn(folder), ElementsAre("profile.icc"));
    // Nor did the old contents, once put back, stay among the owner's temporary items.
    for (const auto& item : fs::recursive_directory_iterator(Root() / "tmp")) {
      EXPECT_FALSE(item.is_regular_file()) << item.path();
    }
    // Otherwise no kill came in the middle of a save, and nothing was tested.
    if (mustCutShort) {
      EXPECT_GT(cutShort, 0);
    }
  }
}

// Waits at most `time` for `child` to end. Nothing while it still runs.
std::optional<int> EndOf(pid_t child, std::chrono::milliseconds time) {
  // Polls every 5 ms and checks at least once, even if `time` is zero. The result is the raw wait
  // status, which is 0 only for an exit with code 0, and the child has then been reaped. After an
  // empty result, the caller still has to wait for it.
  const auto end = std::chrono::steady_clock::now() + time;
  do {
    int status = -1;
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

// Anyone who may read a profile can lock it, with either kind of lock; only the file's writers
// can keep its owner's save waiting, and then only until they are done.
TEST(Saving, NoLockThatAReaderCanTakeHoldsUpASave) {
  const std::optional<Account> owner = OrdinaryUser();
  if (!owner) GTEST_SKIP() << kNeedsAccounts;
  const Bytes old = FileForm(WithTag(kFirst, Pattern(20'000)));
  const Bytes changed = Pattern(30'000, 3);
  // The reader takes either an exclusive flock or a shared record lock, both of which a read-only
  // descriptor allows. The writer's exclusive record lock needs a descriptor open for writing,
  // hence O_RDWR below.
  enum class Holder { kReaderWhole, kReaderRecord, kWriterRecord };
  const struct {
    std::string_view name;
    fs::perms folder;  // For its owner, who also owns the profile.
    Holder holder;
    std::optional<CMStatus> status;  // Nothing: the save waits for the writer.
  } cases[] = {
      {"whole-file lock, beside", fs::perms(0755), Holder::kReaderWhole, 0},
      {"whole-file lock, in place", fs::perms(0555), Holder::kReaderWhole, 0},
      {"reader's record lock, beside", fs::perms(0755), Holder::kReaderRecord, 0},
      {"reader's record lock, in place", fs::perms(0555), Holder::kReaderRecord, -38},
      {"writer's record lock, in place", fs::perms(0555), Holder::kWriterRecord, std::nullopt},
  };
  fs::permissions(Root(), fs::perms::all);
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const fs::path folder = NewFolder();
    const fs::path path = folder / "profile.icc";
    WriteFile(path, old);
    ASSERT_EQ(chown(path.c_str(), owner->user, owner->group), 0);
    ASSERT_EQ(chown(folder.c_str(), owner->user, owner->group), 0);
    fs::permissions(folder, each.folder);

    const bool writer = each.holder == Holder::kWriterRecord;
    const int held = open(path.c_str(), writer ? O_RDWR : O_RDONLY);
    // A start and length of zero cover the whole file, however far it grows. The l_pid field must
    // also be zero for F_OFD_SETLK.
    struct flock range {};
    range.l_type = writer ? F_WRLCK : F_RDLCK;
    if (each.holder == Holder::kReaderWhole) {
      ASSERT_EQ(flock(held, LOCK_EX), 0);
    } else {
      // This kind of lock belongs to the open file description, not to the process. It therefore
      // lasts until every copy of the descriptor is closed, including the one that the child
      // inherits.
      ASSERT_EQ(fcntl(held, F_OFD_SETLK, &range), 0);
    }
    const pid_t saver = StartChildAs(*owner, [&] {
      close(held);  // Which would hold the lock on the holder's behalf.
      const Ref<CMProfile> profile = OpenAt(PathLocation(path));
      PutTag(profile, kFirst, changed);
      EXPECT_EQ(CMUpdateProfile(profile.get()), each.status.value_or(0));
    });
    // A save that should wait gets 300 ms in which it must not end; one that should finish gets
    // the full kPatience.
    const auto patience = each.status ? kPatience : std::chrono::milliseconds(300);
    const std::optional<int> ended = EndOf(saver, patience);
    EXPECT_EQ(ended.has_value(), each.status.has_value());
    // Lets go of the lock. This must come before the wait for the child below, since a save held
    // up by the writer cannot end until then.
    close(held);
    if (ended) {
      EXPECT_EQ(*ended, 0);
    } else {
      EXPECT_TRUE(ChildSucceeds(saver));
    }
    // A save that had to wait counts as done, since an absent status reads as 0. Only the case
    // with -38 keeps the old tag.
    const bool saved = each.status.value_or(0) == 0;
    EXPECT_EQ(TagOf(OpenAt(PathLocation(path)), kFirst), saved ? changed : Pattern(20'000));
  }
}

// A new file takes its name only when it is whole, and what a killed writer leaves beside it goes
// with the next new file there.
TEST(Saving, AKilledFirstSaveLeavesNoFileCutShortUnderItsName) {
  constexpr int kKills = 40;
  constexpr int kMostKills = 400;     // Until a kill has come in the middle of writing a file.
  constexpr int kLongestWait = 5000;  // Microseconds.
  const Ref<CMProfile> profile = WithTag(kFirst, Pattern(300'000));
  const Bytes whole = FileForm(profile);
  const fs::path folder = NewFolder();
  std::minstd_rand random(23);
  int midway = 0;
  for (int kill = 0; kill < kKills || (midway == 0 && kill < kMostKills); ++kill) {
    const pid_t saver = StartChild([&] {
      // Each round copies to a new name and then removes the file of the round before, so each
      // save is the first under its name and the folder stays small. In round 0 the name to remove
      // is "-1", which does not exist; fs::remove just returns false.
      for (int made = 0;; ++made) {
        const CMProfileLocation location = PathLocation(folder / std::to_string(made));
        CMCopyProfile(nullptr, &location, profile.get());
        fs::remove(folder / std::to_string(made - 1));
      }
    });
    std::this_thread::sleep_for(std::chrono::microseconds(random() % kLongestWait));
    ::kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
    // A leading dot marks a draft, which shows that a kill came before the file was whole and had
    // its real name.
    bool leftADraft = false;
    for (const std::string& name : NamesIn(folder)) {
      if (name.starts_with('.')) {
        leftADraft = true;
        continue;
      }
      ASSERT_EQ(ReadFile(folder / name), whole) << name << " after kill " << kill;
      // The next saver counts from 0 again and must not find its names taken. Drafts are left
      // alone on purpose, as clearing them is the job of the next save.
      fs::remove(folder / name);
    }
    midway += leftADraft;
  }
  const CMProfileLocation last = PathLocation(folder / "last.icc");
  EXPECT_EQ(CMCopyProfile(nullptr, &last, profile.get()), kCMSuccess);
  EXPECT_THAT(NamesIn(folder), ElementsAre("last.icc"));
  EXPECT_GT(midway, 0);
}

// Runs `body` in a process of its own, where `folder` is a file system with the room that `options`
// give, which no other process sees. False when the system lets no process have one.
bool OnSmallFileSystem(const fs::path& folder, const std::string& options,
                       const std::function<void()>& body) {
  // Tells a failed set-up apart from a failure inside `body`, which the caller must see as an
  // error and not as a reason to skip.
  constexpr int kCannotMount = 77;
  const pid_t child = StartChild([&] {
    // The child gets its own mount namespace, and every mount in it is made private before the new
    // one is added. Otherwise a shared "/" would pass the tmpfs on to the rest of the system.
    // Nothing is unmounted, because the mount goes with the namespace when its last process ends.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("lumivane-test", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      _exit(kCannotMount);
    }
    body();
  });
  int status = -1;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount) return false;
  EXPECT_EQ(status, 0);
  return true;
}

// Whatever the reason, nothing beside the file is left, and the file is as it was.
TEST(Saving, EachReasonWhyAFileCannotBeSavedHasItsStatus) {
  // 131,072 bytes: enough for the old profile with its 20,000-byte tag, but not for the one with
  // 200,000.
  const std::string room = "size=" + std::to_string(128 << 10);
  const std::optional<Account> owner = OrdinaryUser();
  if (geteuid() != 0 || !owner) GTEST_SKIP() << "needs the administrator, to mount";
  const Bytes old = FileForm(WithTag(kFirst, Pattern(20'000)));
  const Ref<CMProfile> large = WithTag(kFirst, Pattern(200'000));
  enum class Way { kUpdate, kNewFile };
  // The owner could replace a 0444 file by renaming another over it in a 0755 folder, yet the save
  // must respect the mode and fail with the same -38 as on a read-only file system.
  const struct {
    std::string_view name;
    fs::perms folder, file;
    bool readOnly;
    Way way;
    CMStatus status;
    // More tmpfs options. With nr_inodes=2, the top folder and profile.icc use up both inodes, so
    // a draft cannot even be created, although there is still room for data.
    std::string_view moreLimits = {};
  } cases[] = {
      {"disk full, draft beside", fs::perms(0755), fs::perms(0644), false, Way::kUpdate, -39},
      {"no room for the draft's name", fs::perms(0755), fs::perms(0644), false, Way::kUpdate, -39,
       ",nr_inodes=2"},
      {"disk full, written over", fs::perms(0555), fs::perms(0644), false, Way::kUpdate, -39},
      {"disk full, new file", fs::perms(0755), fs::perms(0644), false, Way::kNewFile, -39},
      {"read-only file", fs::perms(0755), fs::perms(0444), false, Way::kUpdate, -38},
      {"read-only file system", fs::perms(0755), fs::perms(0644), true, Way::kUpdate, -38},
      {"read-only file system, new file", fs::perms(0755), fs::perms(0644), true, Way::kNewFile,
       -48},
  };
  fs::permissions(Root(), fs::perms::all);
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const fs::path folder = NewFolder();
    const bool mounted = OnSmallFileSystem(folder, room + std::string(each.moreLimits), [&] {
      const fs::path path = folder / "profile.icc";
      WriteFile(path, old);
      ASSERT_EQ(chown(path.c_str(), owner->user, owner->group), 0);
      ASSERT_EQ(chown(folder.c_str(), owner->user, owner->group), 0);
      fs::permissions(path, each.file);
      fs::permissions(folder, each.folder);
      if (each.readOnly) {
        // Comes last, as the profile, its owner and the modes can no longer be set once the file
        // system is read-only.
        ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
      }
      // The administrator is not held back by permission bits, so the save has to run as the owner
      // for modes such as 0444 and 0555 to count.
      InChildAs(*owner, [&] {
        if (each.way == Way::kNewFile) {
          const CMProfileLocation location = PathLocation(folder / "new.icc");
          EXPECT_EQ(CMCopyProfile(nullptr, &location, large.get()), each.status);
          return;
        }
        const Ref<CMProfile> profile = OpenAt(PathLocation(path));
        PutTag(profile, kFirst, TagOf(large, kFirst));
        EXPECT_EQ(CMUpdateProfile(profile.get()), each.status);
      });
      EXPECT_EQ(ReadFile(path), old);
      EXPECT_THAT(NamesIn(folder), ElementsAre("profile.icc"));
    });
    if (!mounted) GTEST_SKIP() << "needs a mount namespace";
  }
}

TEST(Saving, AFailedFirstWriteLeavesNoFileAndTheNextOneStays) {
  const fs::path path = NewFolder() / "new.icc";
  const CMProfileLocation location = PathLocation(path);
  Ref<CMProfile> copy;
  {
    const FileSizeLimit limit(200);
    // The copy is handed back in spite of the failed write. Its update below, with the limit gone,
    // then creates the file.
    EXPECT_EQ(CMCopyProfile(copy.Out(), &location, WithTag(kFirst, Pattern(900)).get()), EFBIG);
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(CMUpdateProfile(copy.get()), 0);
  // Closes the profile first, so that the tag is read from disk and closing is shown not to take
  // the file away.
  copy = nullptr;
  EXPECT_EQ(TagOf(OpenAt(location), kFirst), Pattern(900));
}

TEST(Saving, AProcedureSeesCreationOnceAndAnAbortAfterAFailure) {
  CallerStore store;
  const CMProfileLocation location = store.Location();
  Ref<CMProfile> profile = EmptyProfile(&location);
  for (const size_t size : {100, 200}) {
    PutTag(profile, kFirst, Pattern(size));
    EXPECT_EQ(CMUpdateProfile(profile.get()), 0);
    EXPECT_EQ(store.bytes, FileForm(profile));
  }
  store.failingCommand = kAccessWrite;
  PutTag(profile, kFirst, {1});
  EXPECT_EQ(CMUpdateProfile(profile.get()), CallerStore::kFailure);
  // Released before the list is checked, so that commands sent on closing are in it as well.
  profile = nullptr;
  // 8 and 6 come once, ahead of the first save, and each of the two good saves adds 2, 4, 5. The
  // third fails at the write, and 7 follows the 4 where a good save has 5.
  EXPECT_THAT(store.commands, ElementsAre(8, 6, 2, 4, 5, 2, 4, 5, 2, 4, 7, 9, 5));
}

TEST(Saving, MemoryFromElsewhereIsNeverOverrunOrFreed) {
  const Bytes old = MatrixProfile().Build();
  Bytes foreign = old;
  // This pointer leads into a vector's storage, not to a block from PXBlockNew. The save must
  // neither resize nor free it, and a 500-byte tag more than it held would run past its end.
  const Ref<CMProfile> profile = OpenAt({kLocationPointer, {.pointer = foreign.data()}});
  PutTag(profile, kFirst, Pattern(500));
  EXPECT_EQ(CMUpdateProfile(profile.get()), 0);
  EXPECT_EQ(foreign, old);

  const CMProfileLocation moved = LocationOf(profile);
  EXPECT_EQ(TagOf(OpenAt(moved), kFirst), Pattern(500));
  // The block that the save made now belongs to the caller, while `foreign` is still freed by its
  // vector.
  PXBlockDispose(moved.body.pointer);
}

TEST(Saving, ACopyThatCannotBeFoundAgainDoesNotMoveItsBlock) {
  const Ref<CMProfile> profile = WithTag(kFirst, Pattern(500));
  const Bytes buffer(300);
  const CMProfileLocation small = BufferLocation(buffer);
  const CMProfileLocation block = {kLocationPointer, {.pointer = PXBlockNew(300)}};
  EXPECT_EQ(CMCopyProfile(nullptr, &small, profile.get()), kCMBadLocation);
  // No profile is asked for, so the caller would have no way to learn a new address if the block
  // moved. A block of 300 bytes is therefore refused for a 500-byte tag, whereas a copy that hands
  // its profile back may outgrow its block. The old pointer stays valid and is disposed of below.
  EXPECT_EQ(CMCopyProfile(nullptr, &block, profile.get()), -108);
  PXBlockDispose(block.body.pointer);
}

TEST(Flattening, OffersTheRestAgainAndStopsWithoutClosingOnFailure) {
  const Bytes bytes = MatrixProfile().Build();
  const auto flatten = [&](CallerStore& sink) {
    // Starts as true, so that the check below proves that the call has set it.
    CMBoolean notFound = true;
    const CMStatus status =
        CMFlattenProfile(FromBytes(bytes).get(), 0, CallerStore::Flatten, &sink, &notFound);
    EXPECT_FALSE(notFound);
    return status;
  };
  // The first sink takes 7 bytes at a time and must be offered the rest until all has gone; its
  // many writes show as a single 4. The second takes nothing, which has to end in -39 and not in
  // an endless loop. The third fails on writing, and the closing 5 is then left out.
  CallerStore slow{.mostPerCall = 7};
  CallerStore full{.mostPerCall = 0};
  CallerStore failing{.failingCommand = kFlattenWrite};
  EXPECT_EQ(flatten(slow), 0);
  EXPECT_EQ(slow.bytes, bytes);
  EXPECT_THAT(slow.commands, ElementsAre(2, 4, 5));
  EXPECT_EQ(flatten(full), -39);
  EXPECT_EQ(flatten(failing), CallerStore::kFailure);
  EXPECT_THAT(failing.commands, ElementsAre(2, 4));
}

TEST(Unflattening, StoresTheStreamOrLeavesNothing) {
  // The first four bytes state the stream's own length. The rest is only a pattern, so storing it
  // does not depend on a valid tag table.
  const Bytes stream = Patched(Pattern(3000), 0, 3000);
  const fs::path path = NewFolder() / "out.icc";
  CMProfileLocation file = PathLocation(path);
  // Each of these must be refused: 131 bytes in all, one fewer than the header and tag count take
  // (128 + 4); a stated size of 131; a stated size one byte beyond the 3000 that are there; and
  // 2^31, which would turn negative as a signed number.
  for (const Bytes& bad : {Pattern(131), Patched(stream, 0, 131), Patched(stream, 0, 3001),
                           Patched(stream, 0, 1U << 31)}) {
    EXPECT_EQ(Unflatten(file, bad), -39);
    EXPECT_FALSE(fs::exists(path));
  }
  EXPECT_EQ(Unflatten(file, stream), 0);
  EXPECT_EQ(ReadFile(path), stream);

  CallerStore store;
  CMProfileLocation procedure = store.Location();
  EXPECT_EQ(Unflatten(procedure, stream), 0);
  EXPECT_EQ(store.bytes, stream);
  EXPECT_THAT(store.commands, ElementsAre(8, 6, 2, 4, 9, 5));

  // The handle starts as null, so the call has to make one and store it in the location, which is
  // why the target is passed by reference. The caller then owns it.
  CMProfileLocation made = {kLocationHandle, {}};
  ASSERT_EQ(Unflatten(made, stream), 0);
  // A handle is a pointer to a pointer, so it is dereferenced once to reach the bytes.
  EXPECT_EQ(Bytes(*made.body.handle, *made.body.handle + 3000), stream);
  PXHandleDispose(made.body.handle);
}

TEST(Identifier, IsTheDigestWithoutFlagsIntentAndItself) {
  // What md5sum gives for these bytes.
  const Bytes plain = Patched(RawProfile({{kFirst, 0, 48}}, 48), 8, kCMProfileVersion4);
  const Bytes digest = {0xF8, 0x99, 0x9D, 0x82, 0xAD, 0x28, 0x33, 0x4E,
                        0x4A, 0x78, 0x15, 0x7E, 0xA7, 0xD2, 0x88, 0x8F};
  // Offset 44 holds the flags and 64 the rendering intent. Both count as zero in the digest, so
  // setting them to 3 and 2 must still give the digest of `plain`.
  const Ref<CMProfile> profile = FromBytes(Patched(Patched(plain, 44, 3), 64, 2));
  const Bytes saved = FileForm(profile);
  // The 16 bytes from offset 84 are the profile's identifier, which is filled in when the profile
  // is written out.
  EXPECT_EQ(Bytes(&saved[84], &saved[100]), digest);
  EXPECT_EQ(DigestOf(profile), digest);

  // An identifier that is already there is returned as it stands, even if it does not match the
  // contents. Putting a tag drops it: the same 48 bytes bring back the true digest, and other
  // bytes give a different one.
  const Ref<CMProfile> stamped = FromBytes(Patched(plain, 84, 0x09000000));
  EXPECT_EQ(DigestOf(stamped)[0], 9);
  PutTag(stamped, kFirst, Pattern(48));
  EXPECT_EQ(DigestOf(stamped), digest);
  PutTag(stamped, kFirst, Pattern(48, 1));
  EXPECT_NE(DigestOf(stamped), digest);
}

}  // namespace
}  // namespace lumivane::test
