/*
 * Lists the installed profiles through CMIterateLumivaneFolder and checks what stands behind the
 * list: the folder walk, the cache file and its lock, the seed that tells callers whether anything
 * changed, and the name table that leads from a location's numbers back to a path. Descriptions
 * passes no seed, so the whole list is visited. File opens are watched through inotify to show
 * when the cache has spared reading a profile. Child processes act as other programs and confine
 * changes to environment, limits and account.
 */
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>

#include <csignal>
#include <set>

#include "manager/discovery/enumeration.h"
#include "manager/profile/profile.h"
#include "platform/base/big_endian_writer.h"
#include "platform/files/catalog.h"
#include "platform/files/drafts.h"
#include "platform/folders/folders.h"
#include "tests/manager/discovery/profile_world.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
using Iteration = ProfileWorld;
using Visitor = std::function<void(const ProfileIterationInfo&)>;

// The cache has a 512-byte head followed by records of 1536 bytes, so record n begins at 512 +
// 1536 x n.
constexpr size_t kFirstRecord = 512;
constexpr size_t kRecordSize = 1536;

// The procedure is a plain function pointer and can capture nothing, so the visitor's address
// travels through the void pointer; visit lives until the call has returned.
CMStatus Iterate(Visitor visit, uint32_t* seed = nullptr, uint32_t* count = nullptr) {
  const auto call = [](ProfileIterationInfo* info, void* visitor) {
    (*static_cast<Visitor*>(visitor))(*info);
    return CMCallbackStatus{0};
  };
  return CMIterateLumivaneFolder(call, seed, count, &visit);
}

std::vector<std::string> Descriptions() {
  std::vector<std::string> texts;
  EXPECT_EQ(Iterate([&](const auto& info) { texts.emplace_back(+info.asciiName); }), kCMSuccess);
  return texts;
}

// The files of `folder` that anyone opens while `action` runs.
std::set<std::string> OpenedDuring(const fs::path& folder, const std::function<void()>& action) {
  // Nonblocking, so that a run without events makes read return -1 at once; the loop below is then
  // skipped and the set is empty.
  const File watch(inotify_init1(IN_NONBLOCK));
  EXPECT_GE(inotify_add_watch(watch.Descriptor(), folder.c_str(), IN_OPEN), 0);
  action();
  std::set<std::string> names;
  alignas(inotify_event) char events[1 << 16];
  const ssize_t size = read(watch.Descriptor(), events, sizeof events);
  for (ssize_t at = 0; at < size;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    if ((event->mask & IN_ISDIR) == 0) names.insert(event->name);
    at += sizeof(inotify_event) + event->len;
  }
  return names;
}

TEST_F(Iteration, ListsEachInstalledProfileOnceByDescription) {
  Save("system/Lumivane/Profiles/s.icc", Described("Beta"));
  Save("network/Lumivane/Profiles/Maker/n.icc", Described("alpha"));
  // Subfolders are searched one level down. Folders in parentheses and names with a leading dot
  // are passed over.
  Save(folder_ / "Maker/Deeper/x.icc", Described("too deep"));
  Save(folder_ / "(Off)/x.icc", Described("switched off"));
  Save(folder_ / ".hidden.icc", Described("hidden"));
  WriteText(folder_ / "readme.txt", std::string(200, 'x'));
  // Opening a pipe for reading normally waits for a writer, so a walk that simply opened it would
  // hang here.
  ASSERT_EQ(mkfifo((folder_ / "pipe.icc").c_str(), 0600), 0);
  fs::create_symlink(root_ / "nowhere", folder_ / "dangling.icc");
  fs::create_symlink("loop.icc", folder_ / "loop.icc");
  // A second name for one file, a link back to the folder and a printer using a listed profile
  // must not add a second entry.
  fs::create_symlink(Add("Gamma"), folder_ / "twice.icc");
  fs::create_symlink(folder_, folder_ / "Here again");
  fs::create_symlink(Save("elsewhere/e.icc", Described("linked")), folder_ / "link.icc");
  fs::create_symlink(Save("more/m.icc", Described("more")).parent_path(), folder_ / "More");
  Install(kCMDevicePrinter, 1, Save("driver/d.icc", Described("of a printer")));
  Install(kCMDevicePrinter, 2, folder_ / "Gamma.icc");
  Install(kCMDevicePrinter, 3, folder_ / "link.icc");

  EXPECT_THAT(Descriptions(),
              ElementsAre("alpha", "Beta", "Gamma", "linked", "more", "of a printer"));
  // Record 5, the last of six, begins at 512 + 5 x 1536 = 8192. Its first eight bytes, the
  // allocated size and modification time, are zero.
  EXPECT_EQ(Load<uint64_t>(&ReadFile(cache_).at(kFirstRecord + 5 * kRecordSize)), 0);
}

// The table in which the numbers of this world's specifications lead back to paths.
size_t NameTableEntries() {
  size_t entries = 0;
  for (const std::string& table : NameTableFolders()) {
    if (fs::exists(table)) entries += ListFolder(table).size();
  }
  return entries;
}

TEST_F(Iteration, ASecondProcessListsAndOpensProfilesFromTheFirstOnesCache) {
  // Names built on this pass the 63 bytes that a specification has room for, so opening such a
  // file depends on the name table.
  const std::string longName(100, 'n');
  Save(folder_ / "Größe 色.icc", Described("a"));
  Save(folder_ / (longName + "1.icc"), Described("b"));
  Save(folder_ / "Sub" / (longName + "2.icc"), Described("c"));
  fs::create_symlink(Save(longName + "/x.icc", Described("d")), folder_ / "link.icc");
  InChild([] { Descriptions(); });
  // The table may be cleaned between listings; the next one registers the profiles again.
  for (const std::string& table : NameTableFolders()) fs::remove_all(table);

  std::vector<CMProfileLocation> locations;
  EXPECT_THAT(
      OpenedDuring(folder_,
                   [&] { Iterate([&](const auto& info) { locations.push_back(info.location); }); }),
      ElementsAre());
  InChild([&] {
    std::string opened;
    for (const CMProfileLocation& location : locations) {
      Ref<PXString> text;
      ASSERT_EQ(CMCopyProfileDescriptionString(OpenProfile(location).get(), text.Out()),
                kCMSuccess);
      opened += text->UTF8();
    }
    EXPECT_EQ(opened, "abcd");
  });
}

TEST_F(Iteration, WhatHoldsNoProfileLeavesNothingInTheNameTable) {
  const fs::path shared = root_ / "network/Lumivane/Profiles";
  Save(shared / "Maker/m.icc", Described("in a folder"));
  Save(folder_ / (std::string(80, 'n') + ".icc"), Described("long"));
  EXPECT_THAT(Descriptions(), ElementsAre("in a folder", "long"));
  const size_t entries = NameTableEntries();

  // What a stranger can make in the shared folder, many times over.
  const std::string longName(100, 'x');
  for (int i = 0; i < 100; ++i) {
    const std::string name = std::to_string(i);
    fs::create_directories(shared / name);
    fs::create_directories(shared / (longName + name));
    fs::create_directories(shared / "Deeper" / name);
    WriteText(shared / ("Other " + name) / (longName + ".icc"), std::string(200, 'x'));
    const fs::path elsewhere = root_ / "elsewhere" / name;
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere, shared / ("Alias " + name));
  }
  // The second round starts from the cache written by the first, and must not register anything
  // more either.
  for (int round = 0; round < 2; ++round) {
    EXPECT_THAT(Descriptions(), ElementsAre("in a folder", "long"));
    EXPECT_EQ(NameTableEntries(), entries);
  }
}

TEST_F(Iteration, TouchingOneOfManyProfilesReopensOnlyThatOne) {
  for (int i = 0; i < 20; ++i) Add(std::to_string(i));
  uint32_t seed = 0;
  uint32_t count = 0;
  int visits = 0;
  // The seed carries over from call to call. While it matches, no profile is visited, so visits
  // stays at 20 after two calls; after one file changes, the whole list is visited again and it
  // reaches 40.
  const auto iterate = [&] { EXPECT_EQ(Iterate([&](auto&) { ++visits; }, &seed, &count), 0); };
  EXPECT_EQ(OpenedDuring(folder_, iterate).size(), 20);
  EXPECT_THAT(OpenedDuring(folder_, iterate), ElementsAre());
  EXPECT_EQ(visits, 20);
  EXPECT_EQ(count, 20);

  fs::last_write_time(folder_ / "7.icc", fs::file_time_type::clock::now() + std::chrono::hours(1));
  uint32_t seedAlone = 0;
  // Without a procedure the call works out the new seed but leaves the cached record as it was,
  // for the next listing still opens 7.icc.
  ASSERT_EQ(CMIterateLumivaneFolder(nullptr, &seedAlone, nullptr, nullptr), kCMSuccess);
  EXPECT_NE(seedAlone, seed);
  EXPECT_THAT(OpenedDuring(folder_, iterate), ElementsAre("7.icc"));
  EXPECT_EQ(visits, 40);
  EXPECT_EQ(seed, seedAlone);

  // A status other than 0 ends the listing and becomes its result.
  const auto stop = [](ProfileIterationInfo*, void*) { return CMCallbackStatus{-9}; };
  EXPECT_EQ(CMIterateLumivaneFolder(stop, nullptr, nullptr, nullptr), -9);
}

TEST_F(Iteration, TheCacheAndTheInformationHaveTheirDocumentedForms) {
  EXPECT_THAT(Descriptions(), ElementsAre());
  EXPECT_EQ(fs::file_size(cache_), kFirstRecord);

  const Bytes model =
      BigEndianWriter().TagType(kCMTagMakeAndModel).U32(11).U32(22).Zeros(24).Finish();
  const fs::path file = Save(folder_ / "p.icc", Described("Hi").Set(kCMTagMakeAndModel, model));
  Bytes digest(16);
  ASSERT_EQ(CMGetProfileMD5(OpenProfileAtPath(file.native()).get(), digest.data()), kCMSuccess);
  uint32_t seed = 0;
  ASSERT_EQ(Iterate([](auto&) {}, &seed), kCMSuccess);

  FSSpec spec{};
  Iterate([&](const ProfileIterationInfo& info) {
    spec = info.location.body.file;
    EXPECT_TRUE(info.version == 0x20000 && info.header.dataSpace == kCMSpaceRGB);
    EXPECT_THAT(std::vector(+info.unicodeName, info.unicodeName + info.unicodeCount),
                ElementsAre('H', 'i', 0));
    EXPECT_STREQ(reinterpret_cast<const char*>(info.scriptName), "\2Hi");
    EXPECT_EQ(+info.makeAndModel->model, 22);
    EXPECT_EQ(Bytes(+info.digest, info.digest + 16), digest);
  });

  const CatalogEntry entry = FindInCatalog(file).value();
  BigEndianWriter expected;
  // Version, count, seed and 500 zero bytes make up the head of 512. The record then has the
  // allocated size at 0, the modification time at 4 and the specification at 8.
  expected.U32(0x00020004).U32(1).U32(seed).Zeros(500).U32(entry.allocatedSize).U32(entry.modified);
  // The name field takes 64 bytes: the length 5, five characters, the zero that Text adds and 57
  // more. The specification thus ends at 8 + 2 + 4 + 64 = 78.
  expected.U16(spec.volume).I32(spec.directory).Text("\5p.icc").Zeros(57);
  // The profile header runs from 78 to 206, two bytes of 0xFF follow, and the length-prefixed name
  // fills 256 bytes from 208.
  expected.Array(ByteView(ReadFile(file)).first(128)).U16(0xFFFF).Text("\2Hi").Zeros(252);
  // The counts stand at 464 and 724, just before their texts, and include the closing zero, so Hi
  // counts 3. The texts take 256 and 512 bytes, up to 1240.
  expected.U32(3).Text("Hi").Zeros(253).U32(3).U16('H').U16('i').Zeros(508);
  // The model record is the tag without its 8-byte head. With 4 + 32 + 16 + 244 bytes from 1240
  // on, the record ends at 1536.
  expected.U32(1).Array(ByteView(model).subspan(8)).Array(digest).Zeros(244);
  EXPECT_EQ(ReadFile(cache_), expected.Finish());
}

TEST_F(Iteration, DescriptionsFollowTheLanguage) {
  Save(folder_ / "p.icc",
       MatrixProfileV4().Set(kCMTagDescription, icc::LocalizedTextTag({{"enUS", u"Screen"},
                                                                       {"deDE", u"Bildschirm"}})));
  // Both children use the same cache, so the German run must not be given the names that the
  // English run stored.
  const auto expectInitial = [](const char* locale, char initial) {
    InChild([=] {
      setenv("LC_ALL", locale, 1);
      uint16_t found = 0;
      Iterate([&](const auto& info) { found = info.unicodeName[0]; });
      EXPECT_EQ(found, initial);
    });
  };
  expectInitial("en_US.UTF-8", 'S');
  expectInitial("de_DE.UTF-8", 'B');
}

TEST_F(Iteration, ADamagedCacheIsRebuilt) {
  Add("one");
  Add("two");
  Descriptions();
  const Bytes sound = ReadFile(cache_);
  std::vector<Bytes> damaged;
  // Nothing at all, part of the head, a head that promises two records with none behind it, and a
  // file one byte short.
  for (const size_t size : {size_t{0}, size_t{11}, kFirstRecord, sound.size() - 1}) {
    damaged.emplace_back(sound.begin(), sound.begin() + size);
  }
  // The version, the count, and a record's name length, signature, counts and terminators.
  for (const size_t at :
       {0, 4, 7, 512 + 14, 512 + 114, 512 + 464, 512 + 471, 512 + 724, 512 + 735}) {
    // Within the record, byte 14 is the file name's length, and 114 is byte 36 of the profile
    // header that starts at 78. For the description one, the ASCII text starts at 468 and its
    // closing zero is at 471; the UTF-16 text starts at 728 and its closing zero ends at 735.
    damaged.emplace_back(sound)[at] = 0xFF;
  }
  for (const Bytes& bytes : damaged) {
    WriteFile(cache_, bytes);
    EXPECT_THAT(Descriptions(), ElementsAre("one", "two"));
    // Rebuilding must give the same bytes, seed included, so a caller holding the old seed sees no
    // change.
    EXPECT_EQ(ReadFile(cache_), sound);
  }
}

TEST_F(Iteration, ACacheThatCannotBeStoredCostsNeitherTheListNorTheOldCache) {
  const auto expectListed = [](const std::vector<std::string>& expected) {
    InChild([&] {
      // The limit of 512 bytes lets the head through but no record. Going past it raises SIGXFSZ,
      // which would end the child; once that is ignored, the write fails with an error instead.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{kFirstRecord, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      EXPECT_EQ(Descriptions(), expected);
    });
  };
  Add("one");
  expectListed({"one"});
  Descriptions();
  const Bytes old = ReadFile(cache_);
  Add("two");
  expectListed({"one", "two"});
  EXPECT_EQ(ReadFile(cache_), old);
  // A lone file means that the failed write left no draft beside the cache.
  EXPECT_EQ(std::distance(fs::directory_iterator(cache_.parent_path()), {}), 1);
}

TEST_F(Iteration, WritingTheCacheRemovesOnlyDraftsWhoseWritersHaveGone) {
  Add("one");
  const fs::path caches = cache_.parent_path();
  WriteFile(caches / ".lv-cache-abandoned", Bytes(100));
  std::string live;
  // Must stay in scope: the open draft shows that its writer is still there, while nobody holds
  // .lv-cache-abandoned.
  const File draft = CreateDraft(caches, ".lv-cache-", kPrivateFileMode, live);
  EXPECT_THAT(Descriptions(), ElementsAre("one"));
  EXPECT_THAT(ListFolder(caches), ElementsAre(fs::path(live).filename(), cache_.filename()));
}

// What an ordinary user meets and the administrator never does.
class AsOrdinaryUser : public Iteration {
 protected:
  // A skip in SetUp keeps the test body from running, so the tests may use user_ without checking
  // it.
  void SetUp() override {
    user_ = OrdinaryUser();
    if (!user_) GTEST_SKIP() << kNeedsAccounts;
    OpenTo(*user_);
  }

  std::optional<Account> user_;
};

TEST_F(AsOrdinaryUser, AProfilesFolderThatCannotBeReadIsPassedOver) {
  Add("mine");
  const fs::path closed =
      Save("local/Lumivane/Profiles/Sub/x.icc", Described("closed")).parent_path();
  OpenTo(*user_);
  fs::permissions(closed.parent_path(), fs::perms::none);
  InChildAs(*user_, [] {
    EXPECT_THAT(Descriptions(), ElementsAre("mine"));
    uint32_t seed = 0;
    EXPECT_EQ(CMIterateLumivaneFolder(nullptr, &seed, nullptr, nullptr), kCMSuccess);
    // A search record of zeros sets no condition, so the count takes in whatever can be read.
    ProfileSearchRecord everything{};
    ProfileSearchRef search = nullptr;
    uint32_t count = 0;
    EXPECT_EQ(CMNewProfileSearch(&everything, nullptr, &count, &search), kCMSuccess);
    EXPECT_EQ(count, 1);
    CMDisposeProfileSearch(search);
  });
  fs::permissions(closed.parent_path(), fs::perms::owner_all);
}

TEST_F(AsOrdinaryUser, ACacheFolderThatCannotBeWrittenStillGivesTheList) {
  Add("one");
  Add("two");
  fs::create_directories(cache_.parent_path());
  OpenTo(*user_);
  fs::permissions(cache_.parent_path(), fs::perms(0555));
  InChildAs(*user_, [] {
    uint32_t count = 0;
    EXPECT_EQ(CMIterateLumivaneFolder(nullptr, nullptr, &count, nullptr), kCMSuccess);
    EXPECT_EQ(count, 2);
    EXPECT_THAT(Descriptions(), ElementsAre("one", "two"));
  });
  EXPECT_TRUE(fs::is_empty(cache_.parent_path()));
}

// A profile that no other process could find by its numbers is not left out of a list that
// looks whole: the list fails, and the same call works once the names can be noted again.
TEST_F(AsOrdinaryUser, ANameTableThatCannotBeWrittenFailsTheListAndNothingIsLeftOut) {
  Add("one");
  OpenTo(*user_);
  InChildAs(*user_, [] {
    // Each table is made as the one before it is closed.
    const std::vector<std::string> tables = NameTableFolders();
    for (const std::string& table : tables) {
      RegisterName(table);
      fs::permissions(table, fs::perms(0500));
    }
    // Starts at 7 so that the 0 after the failure is known to come from the call.
    uint32_t count = 7;
    EXPECT_EQ(CMIterateLumivaneFolder(nullptr, nullptr, &count, nullptr), kCMAccessRefused);
    EXPECT_EQ(count, 0U);
    // The same process tries again, so a failure remembered in memory would show here.
    for (const std::string& table : tables) fs::permissions(table, fs::perms(0700));
    EXPECT_EQ(CMIterateLumivaneFolder(nullptr, nullptr, &count, nullptr), kCMSuccess);
    EXPECT_EQ(count, 1U);
  });
}

TEST_F(Iteration, TheCacheAndItsLockArePrivateAndFollowNoLink) {
  Add("one");
  Iterate([&](auto&) {
    // A flock belongs to the open file description, not to the process, so this second open
    // conflicts with the lock held during the visit.
    EXPECT_NE(flock(File::Open(lock_, O_RDONLY).Descriptor(), LOCK_EX | LOCK_NB), 0);
  });
  EXPECT_EQ(fs::status(cache_).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(lock_).permissions(), fs::perms(0600));

  Bytes forged = ReadFile(cache_);
  // Byte 468 of the record is the description's first letter. The cache stays well formed but says
  // Xne, so a listing that believed it would show.
  forged[kFirstRecord + 468] = 'X';
  WriteFile(root_ / "victim", forged);
  fs::remove(cache_);
  fs::remove(lock_);
  fs::create_symlink(root_ / "victim", cache_);
  fs::create_symlink(root_ / "planted", lock_);
  EXPECT_THAT(Descriptions(), ElementsAre("one"));
  EXPECT_EQ(ReadFile(root_ / "victim"), forged);
  EXPECT_FALSE(fs::exists(root_ / "planted"));

  // Only the administrator can give files away.
  const uid_t stranger = geteuid() + 1;
  fs::remove(lock_);
  // With the lock held here and both files then given to another account, the listing must neither
  // wait for the lock nor believe the cache.
  const File held = LockFile(lock_);
  WriteFile(cache_, forged);
  if (chown(lock_.c_str(), stranger, -1) != 0 || chown(cache_.c_str(), stranger, -1) != 0) return;
  EXPECT_THAT(Descriptions(), ElementsAre("one"));
}

TEST_F(Iteration, AChildForkedByTheProcedureDoesNotKeepTheLock) {
  Add("one");
  pid_t child = 0;
  // The child inherits the parent's open files, and a flock on one of them would outlast the
  // parent's close for as long as the child had it open.
  ASSERT_EQ(Iterate([&](auto&) { child = StartChild([] { pause(); }); }), kCMSuccess);
  const File lock = File::Open(lock_, O_RDONLY);
  EXPECT_EQ(flock(lock.Descriptor(), LOCK_EX | LOCK_NB), 0);
  // With a child number of 0, kill would signal the whole process group, the test included.
  ASSERT_GT(child, 0);
  kill(child, SIGKILL);
  EXPECT_FALSE(ChildSucceeds(child));
}

TEST_F(Iteration, TheFoldersAreFoundByIndex) {
  int16_t volume = 0;
  int32_t directory = 0;
  EXPECT_EQ(CMGetIndLumivaneFolderSpec(4, false, &volume, &directory), kCMIndexOutOfRange);
  // A missing folder is reported, not made, until the second argument asks for it; after that call
  // it exists on disk.
  EXPECT_EQ(CMGetIndLumivaneFolderSpec(1, false, &volume, &directory), kCMFileNotFound);
  EXPECT_EQ(CMGetIndLumivaneFolderSpec(1, true, &volume, &directory), kCMSuccess);
  EXPECT_TRUE(fs::is_directory(root_ / "local/Lumivane/Profiles"));
  ASSERT_EQ(CMGetIndLumivaneFolderSpec(0xFFFF, false, &volume, &directory), kCMSuccess);
  EXPECT_EQ(PathOfLocation(MakeFileLocation({volume, directory, {}})), folder_);
}

TEST_F(Iteration, AFileLooksLikeAProfileOnlyIfItIsAsLongAsItClaims) {
  const fs::path file = Add("one");
  EXPECT_TRUE(FileSystemCheckFlags(DescribeTarget(file).info, ItemTest::kProfile));
  // One byte less than the length given in the header is enough to fail; the check before shows
  // that the whole file passes.
  fs::resize_file(file, fs::file_size(file) - 1);
  EXPECT_FALSE(FileSystemCheckFlags(DescribeTarget(file).info, ItemTest::kProfile));
}

}  // namespace
}  // namespace lumivane::test
