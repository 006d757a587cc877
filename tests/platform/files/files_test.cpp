/*
 * Checks how files are named, locked, replaced, recovered and looked up, by running the real code
 * on real files under a sandbox root. Where a result must not depend on what this process
 * remembers, the work runs in a forked child, which sends its result back as raw bytes through a
 * pipe. A variant of this gives up root first, so that permissions count. The tests of interrupted
 * writes stop a child in the middle of its write and then restore the file around it. Several
 * tests share folders or the environment with later ones, so they put back what they change or
 * make the change in a child.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/counted_text.h"
#include "platform/bundles/bundle.h"
#include "platform/files/alias.h"
#include "platform/files/catalog.h"
#include "platform/files/drafts.h"
#include "platform/files/file_spec.h"
#include "platform/files/kept_copy.h"
#include "platform/files/name_table.h"
#include "platform/files/private_file.h"
#include "platform/files/replacement.h"
#include "platform/folders/folders.h"
#include "tests/support/processes.h"
#include "tests/support/sandbox.h"
#include "tests/support/status_of.h"

namespace lumivane {
namespace {

namespace fs = std::filesystem;
using test::NewFolder;
using test::ReadFile;
using test::WriteFile;
using testing::ElementsAre;

// Serves as both user and group number when a test has to give up root or needs a file that
// belongs to somebody else.
constexpr uid_t kNobody = 65534;

// Copies the characters into a buffer of its own, without a terminating zero, so that it compares
// equal to what is read from a file.
Bytes BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The draft takes the whole contents before Commit is called. If WriteAt throws, Commit is
// skipped, which the test of the failed write relies on to find the old file unchanged.
void ReplaceFile(const std::string& path, ByteView contents) {
  FileReplacement replacement(path);
  replacement.Draft().WriteAt(0, contents);
  replacement.Commit();
}

// This process learns nothing of what `work` does but its result.
template <class Work>
auto InAnotherProcess(Work work) {
  // The result crosses the pipe as plain bytes, so `work` may return a number, a status or an
  // FSSpec, but nothing that owns or points to memory. It starts out zeroed, so the parent has a
  // defined value even if the child dies before it writes.
  decltype(work()) result{};
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    result = GuardedValue(work);
    // _exit skips the exit handlers and the static destructors that the child inherited, which
    // would otherwise run in both processes. The parent doesn't look at the exit status; a child
    // that failed to write shows up as a short read.
    _exit(write(ends[1], &result, sizeof result) < 0);
  }
  // The parent must close its own writing end before it reads. With that end open, a child that
  // died without writing would leave the read waiting for ever, since the pipe would never come to
  // its end.
  close(ends[1]);
  EXPECT_EQ(read(ends[0], &result, sizeof result), static_cast<ssize_t>(sizeof result));
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return result;
}

// Permissions mean nothing to root.
template <class Work>
CMStatus AsOrdinaryUser(Work work) {
  // The sandbox root is opened to everyone, or the child could not reach the test's files once it
  // is no longer root.
  fs::permissions(test::Root(), fs::perms::all);
  return InAnotherProcess([&] {
    // The group goes first, because a process that has given up root as its user may no longer
    // change its group. If either change fails, the child returns 1 and does not run `work` with
    // root's rights. A test that was not started by root keeps its own user.
    if (geteuid() == 0 && (setgid(kNobody) < 0 || setuid(kNobody) < 0)) return CMStatus{1};
    return Guarded(work);
  });
}

// The spec is made in a child, so this process can turn it back into a path only with what the
// child left in the file system. The paths include files and folders that don't exist, a folder,
// and the root, which has no name of its own.
TEST(FileSpec, MadeInOneProcessResolvesInAnother) {
  const fs::path folder = fs::canonical(NewFolder());
  // Two names of 205 characters that differ only in the 201st: a spec that kept just the beginning
  // of a name would give the same file for both.
  const std::string longName(200, 'n');
  for (const fs::path& path :
       {folder / "plain.icc", folder / "not/yet/there.icc", folder / (longName + "1.icc"),
        folder / (longName + "2.icc"), folder, fs::path("/"), fs::path("/etc")}) {
    const FSSpec spec = InAnotherProcess([&] { return SpecOfPath(path); });
    EXPECT_EQ(PathOfSpec(spec), path.native());
  }
}

// Specs may be compared byte by byte, so links and dots in the folder part must be resolved before
// the spec is filled in, and the bytes behind the name must not vary either.
TEST(FileSpec, EveryWayToAFileGivesTheSameBytes) {
  const fs::path folder = NewFolder();
  WriteFile(folder / "real/file", {});
  fs::create_symlink("real", folder / "link");
  // The paths below are relative, so they are resolved against the current folder of the process,
  // which this test changes.
  fs::current_path(folder);
  const FSSpec expected = SpecOfPath(folder / "real/file");
  for (const char* path : {"real/file", "link/file", "./real//../real/file"}) {
    const FSSpec spec = SpecOfPath(path);
    EXPECT_EQ(std::memcmp(&spec, &expected, sizeof spec), 0) << path;
  }
  // A link that is the last part of a path is itself the file that the spec names. With "/."
  // behind it, the link is part of the way, and the spec names the folder it leads to.
  EXPECT_EQ(NameOfSpec(SpecOfPath("link")), "link");
  EXPECT_EQ(NameOfSpec(SpecOfPath("link/.")), "real");
}

// The name has 68 characters, and the spec holds a short form of it that keeps the ending. A real
// file may bear exactly that short form as its name; its spec must lead back to it and not to the
// long name.
TEST(FileSpec, AFileNamedLikeAShortFormIsAnotherFile) {
  const fs::path folder = fs::canonical(NewFolder());
  const FSSpec spec = SpecOfPath(folder / (std::string(64, 'n') + ".icc"));
  EXPECT_THAT(std::string(NameOfSpec(spec)), testing::EndsWith(".icc"));
  const std::string twin = folder / NameOfSpec(spec);
  EXPECT_EQ(PathOfSpec(SpecOfPath(twin)), twin);
}

TEST(FileSpec, NamesThatLeaveTheFolderAndUnknownNumbersAreRefused) {
  FSSpec spec = SpecOfFolder(NewFolder());
  using namespace std::string_view_literals;
  // The suffix sv keeps the length of each literal, so the last name has three characters with a
  // zero in the middle. Made from a plain literal, it would end at the zero and be the harmless
  // name "a".
  for (const std::string_view name : {".."sv, "../x"sv, "/etc"sv, "a\0b"sv}) {
    WriteCountedText(spec.name, name);
    EXPECT_EQ(STATUS_OF(PathOfSpec(spec)), kCMBadFileName) << name;
  }
  // A spec that is all zeros is refused with the same status as a bad name.
  EXPECT_EQ(STATUS_OF(PathOfSpec(FSSpec{})), kCMBadFileName);
}

// Each in a world of its own, for the second counts the entries of the table.
using NameTable = test::EmptyWorld;

TEST_F(NameTable, ATakenNumberIsPassedOverAndAFalseEntryIgnored) {
  // The child registers the text, so this process has nothing of its own to answer from and
  // FindName has to go to the table.
  const NameNumber first = InAnotherProcess([] { return RegisterName("/wanted"); });
  const fs::path entry = fs::path(NameTableFolders()[0]) / NameNumberText(first);
  ASSERT_TRUE(fs::remove(entry));
  // An entry is a link whose name is the number and whose target is the text. This one puts
  // "/other" under the number that belongs to "/wanted", so FindName must notice that the two
  // don't match and find nothing.
  fs::create_symlink("/other", entry);

  EXPECT_EQ(FindName(first), std::nullopt);
  // The first number is now taken by a different text, so registering "/wanted" again must move on
  // to another number and leave the planted entry alone.
  const NameNumber second = InAnotherProcess([] { return RegisterName("/wanted"); });
  EXPECT_NE(second, first);
  EXPECT_EQ(FindName(second), "/wanted");
}

TEST_F(NameTable, AProposedNumberIsTheOneThatRegisteringGivesAndLeavesNothing) {
  const fs::path table = NameTableFolders()[0];
  // Each proposal is made in a fresh child, so that it rests on the table as it is at that moment
  // and not on an earlier answer.
  const auto propose = [] { return InAnotherProcess([] { return ProposedNumber("/wanted"); }); };
  // A table that has not been made yet counts as empty, because proposing a number need not create
  // the folder.
  const auto entries = [&] { return fs::exists(table) ? ListFolder(table).size() : 0; };

  const NameNumber proposed = propose();
  EXPECT_EQ(entries(), 0U);
  const NameNumber first = InAnotherProcess([] { return RegisterName("/wanted"); });
  EXPECT_EQ(proposed, first);
  // Once the text is registered, the proposal is the number it already has, not the next free one.
  EXPECT_EQ(propose(), first);

  // What else may hold the first number: another text's link, or a file that is no link.
  const fs::path entry = table / NameNumberText(first);
  std::vector<NameNumber> proposals;
  for (const auto& hold :
       std::vector<std::function<void()>>{[&] { fs::create_symlink("/other", entry); },
                                          [&] { WriteFile(entry, ViewBytes("/wanted")); }}) {
    fs::remove_all(table);
    fs::create_directories(table);
    // A table that others can write is not used at all, so the mode is set outright and does not
    // depend on the umask.
    fs::permissions(table, fs::perms::owner_all);
    hold();
    proposals.push_back(propose());
    // The one entry is the one that `hold` made; the proposal has added none.
    EXPECT_EQ(entries(), 1U);
    EXPECT_EQ(InAnotherProcess([] { return RegisterName("/wanted"); }), proposals.back());
  }
  // Only the case of the foreign link must lead to a different number. For the file that is no
  // link, the test asks just that proposing and registering agree.
  EXPECT_NE(proposals[0], first);
}

// The entry for "/before" lies in the first table. Once others can write there, that entry is no
// longer believed, and "/after" goes to another table: it can be found, yet the first table still
// holds its single entry.
TEST_F(NameTable, AFolderThatOthersCanWriteIsNeitherReadNorWritten) {
  const NameNumber before = InAnotherProcess([] { return RegisterName("/before"); });
  fs::permissions(NameTableFolders()[0], fs::perms::all);
  const NameNumber after = InAnotherProcess([] { return RegisterName("/after"); });

  EXPECT_EQ(FindName(before), std::nullopt);
  EXPECT_EQ(FindName(after), "/after");
  EXPECT_EQ(ListFolder(NameTableFolders()[0]).size(), 1U);
}

// A number that no other process can turn back into its text is a failure, and must say so.
TEST_F(NameTable, ANumberIsGivenOnlyOnceEveryProcessCanFindIt) {
  const std::optional<test::Account> user = test::OrdinaryUser();
  if (!user) GTEST_SKIP() << test::kNeedsAccounts;
  OpenTo(*user);
  test::InChildAs(*user, [] {
    const std::vector<std::string> tables = NameTableFolders();
    // Looks the number up in a further child, since the process that registered the text may know
    // it without the tables. A number that is not found becomes the empty text and so counts as
    // false.
    const auto Found = [](NameNumber number) {
      return InAnotherProcess([&] { return FindName(number).value_or("") == "/second"; });
    };
    RegisterName("/first");
    // Mode 0500 lets the owner read the table but not add to it. This stops an ordinary user only,
    // which is why the test does not run as root.
    fs::permissions(tables[0], fs::perms(0500));
    EXPECT_TRUE(Found(RegisterName("/second"))) << "the next table notes what the first cannot";

    // With the second table closed as well, there is nowhere left to note the text, and
    // registering fails instead of giving a number that only this process knows.
    fs::permissions(tables[1], fs::perms(0500));
    EXPECT_EQ(STATUS_OF(RegisterName("/third")), kCMAccessRefused);
    for (const std::string& table : tables) {
      // The folder must be writable again before it can be emptied and removed. A plain file then
      // takes its place, so that the table can be neither used nor made anew.
      fs::permissions(table, fs::perms(0700));
      fs::remove_all(table);
      WriteFile(table, ViewBytes("no folder"));
    }
    EXPECT_EQ(STATUS_OF(RegisterName("/fourth")), kCMAccessRefused);
    FSSpec spec{};
    EXPECT_EQ(PXFileSpecFromPath("/fifth", &spec), kCMAccessRefused);
  });
}

// The limit is inclusive: four bytes are read with a limit of 4 and refused with a limit of 3.
// Opening a pipe that has no writer would normally block, and /dev/zero has no end, so a careless
// read of either would hang the test.
TEST(File, PipesFoldersAndLargeFilesAreNotReadWhole) {
  const fs::path folder = NewFolder();
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), kPrivateFileMode), 0);
  WriteFile(folder / "file", ViewBytes("four"));
  EXPECT_EQ(ReadWholeFile(folder / "file", 4), BytesOf("four"));
  for (const fs::path& path : {folder / "file", folder / "pipe", folder, fs::path("/dev/zero")}) {
    EXPECT_EQ(ReadWholeFile(path, 3), std::nullopt) << path;
  }
}

// Anyone who can open a lock file can hold its lock, however the file was opened.
TEST(File, ALockFileIsForItsOwnerAlone) {
  const std::optional<test::Account> user = test::OrdinaryUser();
  if (geteuid() != 0 || !user) GTEST_SKIP() << test::kNeedsAccounts;
  const fs::path folder = NewFolder();
  // The user may reach and write the folder, so that the refusal of "others" can only come from
  // the file itself. Both files start with mode 0644, which lets anyone open them for reading.
  fs::permissions(test::Root(), fs::perms::all);
  fs::permissions(folder, fs::perms::all);
  WriteFile(folder / "own", {});
  WriteFile(folder / "others", {});
  ASSERT_EQ(chown((folder / "own").c_str(), user->user, user->group), 0);
  for (const char* name : {"own", "others"}) fs::permissions(folder / name, fs::perms(0644));

  test::InChildAs(*user, [&] {
    EXPECT_EQ(STATUS_OF(LockFile(folder / "own")), kCMSuccess);
    // The user's own file is accepted, but its mode is narrowed from 0644 to 0600, so that nobody
    // else can open it from then on.
    EXPECT_EQ(fs::status(folder / "own").permissions(), fs::perms(0600));
    EXPECT_EQ(STATUS_OF(LockFile(folder / "others")), kCMAccessRefused);
    EXPECT_EQ(STATUS_OF(LockFile(folder / "new")), kCMSuccess);
    EXPECT_EQ(fs::status(folder / "new").permissions(), fs::perms(0600));
  });
}

// Whoever may write a file can hold its writers' lock for ever; another writer waits a while for
// it, then gives up, and takes it as soon as it is free.
TEST(File, AWriterWaitsForAnotherOnlyAWhile) {
  const fs::path path = NewFolder() / "file";
  WriteFile(path, ViewBytes("four"));
  // The file is opened twice in one process, and the two must exclude each other as two processes
  // would. The lock therefore has to belong to the open file and not to the process.
  const File holder = File::Open(path, O_RDWR);
  const File writer = File::Open(path, O_RDWR);
  ASSERT_TRUE(holder.LockAsWriter());
  EXPECT_EQ(STATUS_OF(writer.LockAsWriter(std::chrono::milliseconds(50))), kCMAccessRefused);
  holder.UnlockAsWriter();
  EXPECT_TRUE(writer.LockAsWriter(std::chrono::milliseconds(50)));
}

// The link leads to a file that doesn't exist. Opening it with permission to create would follow
// the link and make "victim", so the second check shows that nothing was made at its far end.
TEST(File, ALockFileIsNeverMadeThroughALink) {
  const fs::path folder = NewFolder();
  fs::create_symlink("victim", folder / "lock");
  EXPECT_NE(STATUS_OF(LockFile(folder / "lock")), kCMSuccess);
  EXPECT_FALSE(fs::exists(folder / "victim"));
}

TEST(Replacement, KeepsLinksPermissionsAndAttributes) {
  const fs::path folder = NewFolder();
  const fs::path file = folder / "file";
  // The same expectations hold for contents written through a draft and for a finished file put in
  // place of the old one. Both are given the link, not the file behind it.
  const std::function<void()> ways[] = {[&] { ReplaceFile(folder / "link", ViewBytes("new")); },
                                        [&] {
                                          WriteFile(folder / "source", ViewBytes("new"));
                                          ReplaceFileWith(folder / "link", folder / "source");
                                        }};
  fs::create_symlink("file", folder / "link");
  for (const auto& replace : ways) {
    // The old contents have 14 bytes and the new ones 3, so a replacement that wrote over the file
    // without shortening it would leave a tail behind.
    WriteFile(file, ViewBytes("old and longer"));
    fs::permissions(file, fs::perms(0640));
    WriteFileInformation(file, {FourCC("prof"), FourCC("lmvn")});
    // The type is read back before the replacement and compared with that value, not with the code
    // written above, so the test is only of what the replacement keeps.
    const CMFourCC type = ReadFileInformation(file).type;
    replace();
    EXPECT_EQ(ReadFile(file), BytesOf("new"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(ReadFileInformation(file).type, type);
    EXPECT_TRUE(ReadAlias(folder / "link"));
    // No draft is left, and in the second way the source file has been used up too.
    EXPECT_THAT(ListFolder(folder), ElementsAre("file", "link"));
  }
}

TEST(Replacement, AFailedWriteLeavesTheOldFileAndNothingElse) {
  const fs::path folder = NewFolder();
  WriteFile(folder / "file", ViewBytes("old"));
  EXPECT_EQ(InAnotherProcess([&] {
              // A file may grow to 100 bytes and the draft needs 200, so the write fails part of
              // the way. By default the signal SIGXFSZ would end the process; ignored, it leaves
              // an error that the code can report. The limit stays in the child.
              const rlimit limit{100, 100};
              std::signal(SIGXFSZ, SIG_IGN);
              setrlimit(RLIMIT_FSIZE, &limit);
              return STATUS_OF(ReplaceFile(folder / "file", Bytes(200)));
            }),
            kCMDiskFull);
  EXPECT_EQ(ReadFile(folder / "file"), BytesOf("old"));
  EXPECT_THAT(ListFolder(folder), ElementsAre("file"));
}

// In a folder of mode 0777 anyone could rename a new file over a read-only one, yet that must be
// refused. In one of mode 0555 no draft can be made, and in a sticky one a stranger's file can't
// be renamed over, yet a file that is writable must still get its new contents.
TEST(Replacement, TheFilesPermissionDecidesNotTheFolders) {
  struct {
    fs::perms folder, file;
    CMStatus status;
    std::string_view contents;
  } const cases[] = {{fs::perms(0777), fs::perms(0444), kCMAccessRefused, "older"},
                     {fs::perms(0555), fs::perms(0666), kCMSuccess, "new"},
                     {fs::perms(01777), fs::perms(0666), kCMSuccess, "new"}};
  for (const auto& each : cases) {
    const fs::path folder = NewFolder();
    WriteFile(folder / "file", ViewBytes("older"));
    fs::permissions(folder / "file", each.file);
    fs::permissions(folder, each.folder);
    EXPECT_EQ(AsOrdinaryUser([&] { ReplaceFile(folder / "file", ViewBytes("new")); }), each.status);
    EXPECT_EQ(ReadFile(folder / "file"), BytesOf(each.contents));
    EXPECT_THAT(ListFolder(folder), ElementsAre("file"));
    // Gives the owner back the right to write, without which the file in a folder of mode 0555
    // could not be removed later.
    fs::permissions(folder, fs::perms::owner_all);
  }
}

TEST(Replacement, AStrangersLinkInASharedFolderIsNotFollowed) {
  const fs::path link = fs::path(SharedTemporaryFolder()) / "link";
  fs::create_symlink(NewFolder() / "victim", link);
  // lchown changes the owner of the link itself and not of what it leads to. The group stays as it
  // is, and without the right to give files away the test is skipped.
  if (lchown(link.c_str(), geteuid() + 1, -1) < 0) GTEST_SKIP() << "needs a second user";
  EXPECT_EQ(STATUS_OF(ReplaceFile(link, ViewBytes("new"))), kCMAccessRefused);
  // exists() follows the link, so this checks that "victim" was not created at the other end.
  EXPECT_FALSE(fs::exists(link));
}

TEST(Replacement, RemovesOnlyTheUsersDraftsWhoseWritersHaveGone) {
  // Each way of writing a file through a draft clears the ones that killed writers left.
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> writers = {
      {"file", [](const fs::path& path) { ReplaceFile(path, ViewBytes("new")); }},
      {"private", [](const fs::path& path) { CreatePrivateFile(path, ViewBytes("new")); }},
  };
  for (const auto& [target, write] : writers) {
    SCOPED_TRACE(target);
    const fs::path folder = NewFolder();
    WriteFile(folder / "file", ViewBytes("old"));
    WriteFile(folder / "victim", ViewBytes("victim"));
    WriteFile(folder / "other", ViewBytes("not a draft"));
    std::vector<std::string> kept = {".lv-draft-link", ".lv-draft-stranger", "file", "other",
                                     "victim"};
    // "file" is in the list from the start, but "private" comes into being only through the write
    // and has to be expected in addition.
    if (!fs::exists(folder / target)) kept.emplace_back(target);
    for (const char* name : {".lv-draft-dead", ".lv-draft-stranger"}) WriteFile(folder / name, {});
    // Nobody is a stranger only to the others, and only the administrator can give a file away.
    if (geteuid() == kNobody ||
        chown((folder / ".lv-draft-stranger").c_str(), kNobody, kNobody) < 0) {
      fs::remove(folder / ".lv-draft-stranger");
      std::erase(kept, ".lv-draft-stranger");
    }
    // The link bears the name of a draft but is none. It must stay, and so must the contents of
    // the file it leads to.
    fs::create_symlink("victim", folder / ".lv-draft-link");
    std::string livePath;
    // `live` stays open until the end of this round, so its draft belongs to a writer that is
    // still there and must survive the clearing.
    const File live = CreateDraft(folder, ".lv-draft-", kPrivateFileMode, livePath);
    ASSERT_TRUE(live.IsOpen());
    kept.push_back(fs::path(livePath).filename());
    // Names were added at the end, while the listing is compared element by element, so the order
    // has to match.
    std::ranges::sort(kept);

    write(folder / target);
    EXPECT_EQ(ListFolder(folder), kept);
    EXPECT_EQ(ReadFile(folder / "victim"), BytesOf("victim"));
    EXPECT_EQ(ReadFile(folder / target), BytesOf("new"));
  }
}

// A writer in another process, stopped as soon as the file begins to change.
class KeptCopy : public testing::Test {
 protected:
  // Resizing makes a file of 64 MiB without writing any data. Copying it keeps the writer busy
  // long enough to be stopped before it is done.
  KeptCopy() {
    WriteFile(path_, kOld);
    const File large = File::Open(folder_ / "large", O_RDWR | O_CREAT);
    large.Resize(kLargeSize);
  }
  ~KeptCopy() override {
    kill(writer_, SIGKILL);
    waitpid(writer_, nullptr, 0);
  }

  // The time of the last change of the inode moves with the first write to the file, so a new
  // value tells that the writer has begun on it.
  struct timespec ChangeTime() const {
    struct stat status {};
    stat(path_.c_str(), &status);
    return status.st_ctim;
  }

  void StartWriter() {
    // Taken before the child starts, or a change made by a quick writer could be missed and the
    // loop below would never end.
    const timespec before = ChangeTime();
    writer_ = test::StartChild([&] {
      const File file = File::Open(path_, O_RDWR);
      const File contents = File::Open(folder_ / "large", O_RDONLY);
      WriteOverKeepingCopy(file, contents, KeptFolder());
    });
    while (ChangeTime().tv_nsec == before.tv_nsec && ChangeTime().tv_sec == before.tv_sec) {
    }
    kill(writer_, SIGSTOP);
    // WUNTRACED makes waitpid return when the child has stopped, not only when it has ended. After
    // that the file no longer changes under the test.
    waitpid(writer_, nullptr, WUNTRACED);
  }

  // The kept copy lies on the same file system as the file, so the folder is chosen by the file's
  // device. The tests take for granted that there is one.
  std::string KeptFolder() const {
    struct stat status {};
    stat(path_.c_str(), &status);
    return *TemporaryItemsFolderOn(status.st_dev);
  }

  // SIGKILL ends even a stopped process. Waiting for it makes sure that it has gone, along with
  // its open files, before the test goes on.
  void KillWriter() {
    kill(writer_, SIGKILL);
    waitpid(writer_, nullptr, 0);
  }

  static constexpr uint64_t kLargeSize = 64 << 20;
  const Bytes kOld = BytesOf("the old contents");
  // Members are initialised in the order of their declaration, so the folder must stay above the
  // path that is built from it.
  const fs::path folder_ = NewFolder();
  const fs::path path_ = folder_ / "file";
  pid_t writer_ = 0;
};

TEST_F(KeptCopy, IsPutBackOnceItsWriterHasGoneAndThenRemoved) {
  StartWriter();
  // The writer is stopped but alive, so the file is still its own and restoring must leave the
  // half-written contents alone.
  RestoreInterruptedWriteOver(path_);
  EXPECT_NE(ReadFile(path_), kOld);
  KillWriter();
  fs::create_symlink("file", folder_ / "link");
  // The path given is now a link, and the copy must still be found and put back into the file it
  // leads to.
  RestoreInterruptedWriteOver(folder_ / "link");
  EXPECT_EQ(ReadFile(path_), kOld);
  EXPECT_THAT(ListFolder(KeptFolder()), testing::IsEmpty());
}

TEST_F(KeptCopy, GoesOnlyIntoTheFileItWasTakenFromAndOnlyFromAPrivateFolder) {
  StartWriter();
  KillWriter();
  const Bytes cut = ReadFile(path_);
  // Renaming keeps the inode, so "moved" is the file that the copy was taken from, while the old
  // path gets a new file. Restoring by that path must neither write the copy there nor throw it
  // away, as it is needed below.
  fs::rename(path_, folder_ / "moved");
  WriteFile(path_, ViewBytes("another file"));
  RestoreInterruptedWriteOver(path_);
  EXPECT_EQ(ReadFile(path_), BytesOf("another file"));

  const std::string kept = KeptFolder();
  // A copy in a folder that others can write may have been changed by them, so it is not used and
  // the file stays cut short. Once the folder is private again, the same call succeeds.
  fs::permissions(kept, fs::perms::all);
  RestoreInterruptedWriteOver(folder_ / "moved");
  EXPECT_EQ(ReadFile(folder_ / "moved"), cut);
  fs::permissions(kept, fs::perms::owner_all);
  RestoreInterruptedWriteOver(folder_ / "moved");
  EXPECT_EQ(ReadFile(folder_ / "moved"), kOld);
}

// The folder allows no draft, so the file could only be written over in place, and that requires a
// copy of the old contents. Plain files stand where the folders for such copies belong, so none
// can be made.
TEST(Replacement, WithoutAFolderToKeepTheOldContentsInAFileIsNotWrittenOver) {
  const fs::path folder = NewFolder();
  WriteFile(folder / "file", ViewBytes("old"));
  fs::permissions(folder / "file", fs::perms(0666));
  fs::permissions(folder, fs::perms(0555));
  EXPECT_EQ(AsOrdinaryUser([&] {
              const std::vector<std::string> folders = TemporaryItemsFolders();
              for (const std::string& kept : folders) {
                fs::remove_all(kept);
                WriteFile(kept, {});
              }
              // The status is held back and not thrown at once, so that the plain files are
              // removed first. Check then raises it for AsOrdinaryUser to return.
              const CMStatus status =
                  Guarded([&] { ReplaceFile(folder / "file", ViewBytes("new")); });
              // The next test of this user's must find its folders again.
              for (const std::string& kept : folders) fs::remove(kept);
              Check(status);
            }),
            kCMAccessRefused);
  EXPECT_EQ(ReadFile(folder / "file"), BytesOf("old"));
}

TEST(Folders, FollowThePrivateRootOrElseTheEnvironment) {
  const std::string root = test::Root();
  EXPECT_EQ(ProfilesFolder(kPXUserDomain), root + "/user/Lumivane/Profiles");
  EXPECT_TRUE(fs::exists(ProfilesFolder(kPXSystemDomain) + "/sRGB Profile.icc"));
  // The system folder under the root is used only while it exists; it is removed again so that
  // later tests find the system domain as it was.
  fs::create_directory(root + "/system");
  EXPECT_EQ(LibraryFolder(kPXSystemDomain), root + "/system");
  fs::remove(root + "/system");

  // The tests that follow in this process must not lose their private world.
  test::InChild([&] {
    const std::string home = NewFolder() / "home";
    unsetenv("LUMIVANE_ROOT");
    // The slash at the end of HOME must not show up twice in the result. XDG_DATA_HOME is relative
    // and is therefore passed over in favour of the default below HOME.
    setenv("HOME", (home + "/").c_str(), 1);
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(LibraryFolder(kPXUserDomain), home + "/.local/share");

    unsetenv("XDG_CACHE_HOME");
    // The home folder has not been made yet, so the cache goes to /tmp. Once it exists, the same
    // settings give .cache inside it.
    EXPECT_EQ(CacheFilesFolder(), "/tmp");
    setenv("XDG_CACHE_HOME", (root + "/fast").c_str(), 1);
    EXPECT_EQ(CacheFilesFolder(), root + "/fast");
    unsetenv("XDG_CACHE_HOME");
    fs::create_directory(home);
    EXPECT_EQ(CacheFilesFolder(), home + "/.cache");
  });
}

// Reading a name accepts just the spelling that writing one gives. 4294967295 is the largest
// number that fits 32 bits and is accepted; one more is refused, not wrapped round to 0. A leading
// zero, a sign or a space at the end would give one user a second name.
TEST(Folders, EachUserHasOneNameInASharedFolder) {
  EXPECT_EQ(UserFolderName(1000), "lumivane-1000");
  for (const auto& [name, user] : std::vector<std::pair<std::string, std::optional<uid_t>>>{
           {"lumivane-0", 0},
           {"lumivane-4294967295", 4294967295u},
           {"lumivane-01000", std::nullopt},
           {"lumivane-+1000", std::nullopt},
           {"lumivane-1000 ", std::nullopt},
           {"lumivane-4294967296", std::nullopt},
           {"lumivane-", std::nullopt},
           {"lumivane-names-1000", std::nullopt},
           {"lumivane-listener-1", std::nullopt}}) {
    EXPECT_EQ(UserOfFolderName(name), user) << name;
  }
}

TEST(Folders, AUsersOwnFolderIsMadeOnlyInASharedFolderThatIsThere) {
  const fs::path shared = NewFolder();
  fs::permissions(shared, fs::perms(01777));
  const fs::path own = OwnFolderIn(shared);
  EXPECT_EQ(own, shared / UserFolderName(geteuid()));
  // Others may look into the user's folder but not write there, although the shared folder around
  // it is open to all.
  EXPECT_EQ(fs::status(own).permissions(), fs::perms(0755));

  // Made by the first of its users, the shared folder would be that user's alone.
  const fs::path missing = shared / "shm";
  EXPECT_EQ(STATUS_OF(OwnFolderIn(missing)), kCMAccessRefused);
  EXPECT_FALSE(fs::exists(missing));
}

// Of the four folders, "a" has a manifest that breaks off, "b" one that is a list and not an
// object, and "c" none at all. The name and version nested under "more" must not replace those of
// the bundle, so "D" and 7 are expected.
TEST(Bundles, OnlyFoldersWithASoundManifestAreFound) {
  const fs::path folder = fs::path(LibraryFolder(kPXLocalDomain)) / kCMMFolder;
  WriteFile(folder / "a/bundle.json", ViewBytes(R"({"name": "cut)"));
  WriteFile(folder / "b/bundle.json", ViewBytes("[]"));
  WriteFile(folder / "c/code.so", {});
  WriteFile(folder / "d/bundle.json",
            ViewBytes(R"({"name": "D", "type": "CMM", "signature": "dddd", "version": 7,
                     "more": {"name": "inner", "version": 9}})"));

  const auto bundles = FindBundles(kPXLocalDomain, kCMMFolder);
  ASSERT_EQ(bundles.size(), 1U);
  EXPECT_EQ(bundles[0]->Text(kPXBundleNameKey), "D");
  // A type of three letters is filled up with a space to the four characters of a code.
  EXPECT_EQ(bundles[0]->PackageType(), FourCC("CMM "));
  EXPECT_EQ(bundles[0]->Signature(), FourCC("dddd"));
  EXPECT_EQ(bundles[0]->Version(), 7U);
  EXPECT_EQ(bundles[0]->FindFunction("CMMOpen"), nullptr);
}

}  // namespace
}  // namespace lumivane
