/*
 * Tests the file calls that work on an FSSpec, with a fresh folder for each test. The usual path
 * is to make files through the fixture, run the call on their specs, and compare the status and
 * what is then on disk, mostly read by other means than the calls under test. New names for a
 * rename go in as byte strings that start with their length, and a file opened through a FileRef
 * has to be closed by the test.
 */
#include "manager/storage/file_layer.h"

#include <gmock/gmock.h>

#include <ctime>
#include <numeric>

#include "platform/files/catalog.h"
#include "platform/files/file_spec.h"
#include "tests/support/sandbox.h"

namespace lumivane {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

class FileLayer : public testing::Test {
 protected:
  FSSpec Spec(const std::string& name) const { return SpecOfPath(folder_ / name); }

  FSSpec Made(const std::string& name, const Bytes& contents = {}) const {
    WriteFile(folder_ / name, contents);
    return Spec(name);
  }

  // Made canonical because paths that come back from a spec are compared with it as text, and a
  // link somewhere in the temporary path could make the two differ.
  const fs::path folder_ = fs::canonical(test::NewFolder());
};

TEST_F(FileLayer, AMissingFileStillHasAPathAndOnlyThatMayBeCut) {
  const std::string expected = folder_ / "new.icc";
  FSSpec spec;
  char path[kPXPathCapacity];
  // The status says that the file is missing, but the spec is filled in all the same, and the
  // calls below rely on it.
  EXPECT_EQ(FSSpecFromNativePath(expected.c_str(), &spec), kCMFileNotFound);
  EXPECT_EQ(FSSpecToNativePath(&spec, path, sizeof path), kCMFileNotFound);
  EXPECT_EQ(path, expected);
  // The capacity counts the closing zero, so 6 leaves room for five characters.
  EXPECT_EQ(FSSpecToNativePath(&spec, path, 6), kCMFileNotFound);
  EXPECT_EQ(path, expected.substr(0, 5));

  ASSERT_EQ(FileCreate(&spec, 0, 0, 0), kCMSuccess);
  // With the file there, the exact length plus one for the closing zero is enough. One byte less
  // gives an error and an empty string, not the shortened path that a missing file gets.
  EXPECT_EQ(FSSpecToNativePath(&spec, path, expected.size() + 1), kCMSuccess);
  EXPECT_EQ(FSSpecToNativePath(&spec, path, expected.size()), kCMBadFileName);
  EXPECT_STREQ(path, "");
}

TEST_F(FileLayer, CreatingAndRenamingReplaceNothingUnasked) {
  FSSpec a = Made("a", {1});
  Made("b", {2});
  EXPECT_EQ(FileCreate(&a, 0, 0, 0), kCMFileExists);
  // The first byte is the length of the name, so "\1b" is the one-character name "b".
  EXPECT_EQ(FileRename(&a, reinterpret_cast<const uint8_t*>("\1b")), kCMFileExists);
  EXPECT_EQ(FileRename(&a, reinterpret_cast<const uint8_t*>("\1c")), kCMSuccess);
  // The spec follows its file: after the rename, `a` stands for "c", and that is the file emptied
  // below.
  EXPECT_EQ(ReadFile(PathOfSpec(a)), Bytes{1});
  EXPECT_EQ(FileCreate(&a, 0, 0, kDeleteExistingFile), kCMSuccess);
  EXPECT_EQ(fs::file_size(folder_ / "c"), 0U);
}

TEST_F(FileLayer, FolderCallsLeaveFilesAlone) {
  const FSSpec file = Made("file");
  const FSSpec folder = Spec("folder");
  FSSpec inside;
  EXPECT_EQ(FolderCreate(&file, nullptr), kCMFileExists);
  // Reports success but leaves the file where it is, so the status alone does not tell whether
  // anything was removed.
  EXPECT_EQ(FolderDelete(&file), kCMSuccess);
  EXPECT_TRUE(FileExists(&file));
  ASSERT_EQ(FolderCreate(&folder, &inside), kCMSuccess);
  // `inside` belongs to the new folder, so giving it another name yields an item within that
  // folder.
  EXPECT_EQ(PathOfSpec(SpecWithName(inside, "x")), folder_ / "folder/x");
  EXPECT_EQ(FolderDelete(&folder), kCMSuccess);
  EXPECT_FALSE(FolderExists(&folder, nullptr));
}

TEST_F(FileLayer, AliasesAreFollowedUnlessAskedNotAndLoopsEnd) {
  const FSSpec target = Made("deep/target", {1, 2, 3});
  const FSSpec first = Spec("first");
  ASSERT_EQ(NewAliasFile(&first, &target, &first), kCMSuccess);
  EXPECT_EQ(fs::read_symlink(folder_ / "first"), "deep/target");
  fs::create_symlink("first", folder_ / "second");
  fs::create_symlink("loop", folder_ / "loop");
  fs::create_symlink("nothing", folder_ / "dangling");

  // "second" leads through "first" to the target, two links in a row. "loop" points to itself, so
  // following it has to stop with an error.
  struct {
    const char* name;
    uint32_t permission;
    CMStatus status;
    uint32_t eof;
  } const cases[] = {{"second", 1, kCMSuccess, 3},
                     {"second", 0x43, kCMSuccess, 0},
                     {"loop", 1, kCMBadFileName, 0},
                     {"dangling", 1, kCMFileNotFound, 0}};
  for (const auto& each : cases) {
    const FSSpec spec = Spec(each.name);
    // Both start with values that no case expects, which proves that a failed open sets them to 0.
    // Closing that 0 must then succeed too.
    FileRef file = -1;
    uint32_t eof = 99;
    EXPECT_EQ(FileOpenAndGetEOF(&spec, each.permission, &file, &eof), each.status) << each.name;
    EXPECT_EQ(eof, each.eof);
    EXPECT_EQ(file != 0, each.status == kCMSuccess);
    EXPECT_EQ(FileClose(file), kCMSuccess);
  }
}

TEST_F(FileLayer, PositionedTransfersReportWhatTheyMoved) {
  FileRef file = 0;
  FSSpec spec;
  ASSERT_EQ(CreateAndOpenATempFile(nullptr, &spec, &file), kCMSuccess);
  uint32_t count = 6;
  EXPECT_EQ(WritePos(file, kFromStart, 0, &count, "abcdef"), kCMSuccess);
  char text[8] = {};
  // `count` is still 6 from the write, but only two bytes lie beyond this position. The call hands
  // over "ef", sets `count` to 2 and reports the end of the data.
  EXPECT_EQ(ReadPos(file, kFromEnd, -2, &count, text), kCMEndOfData);
  EXPECT_EQ(count, 2U);
  EXPECT_STREQ(text, "ef");
  EXPECT_EQ(FileClose(file), kCMSuccess);
  EXPECT_EQ(FileSetEOF(file, 0), kCMCannotOpenFile);
}

TEST_F(FileLayer, CopiesGiveTheDestinationTheSourcesLength) {
  // The destination starts with 2000 bytes, so it has to be cut for the first two sizes and
  // extended for the last.
  for (const size_t size : {0, 1024, 2500}) {
    Bytes contents(size);
    std::iota(contents.begin(), contents.end(), uint8_t{7});
    const FSSpec source = Made("source", contents);
    const FSSpec destination = Made("destination", Bytes(2000));
    EXPECT_EQ(FileCopy(&source, &destination), kCMSuccess);
    EXPECT_EQ(ReadFile(folder_ / "destination"), contents);
  }
}

TEST_F(FileLayer, AResourceForkGoesWhereItsFileGoes) {
  const FSSpec source = Made("source");
  FSSpec copy = Spec("copy");
  EXPECT_EQ(RsrcCopy(&source, &copy), kCMSuccess) << "an empty fork needs no destination";
  FileRef file = 0;
  uint32_t count = 3;
  ASSERT_EQ(RsrcOpenAndGetEOF(&source, kReadWritePermission, &file, nullptr), kCMSuccess);
  EXPECT_EQ(WritePos(file, kStayInPlace, 0, &count, "abc"), kCMSuccess);
  FileClose(file);

  // The fork now holds three bytes, so this time the destination file is made before the copy.
  Made("copy");
  EXPECT_EQ(RsrcCopy(&source, &copy), kCMSuccess);
  EXPECT_EQ(FileRename(&copy, reinterpret_cast<const uint8_t*>("\5moved")), kCMSuccess);
  EXPECT_EQ(RsrcOpenAndGetEOF(&copy, kReadPermission, &file, &count), kCMSuccess);
  EXPECT_EQ(count, 3U);
  FileClose(file);
  FileDelete(&source);
  FileDelete(&copy);
  // Deleting each file must take its fork along, or something would still be listed here.
  EXPECT_THAT(ListFolder(folder_), testing::IsEmpty());
}

TEST_F(FileLayer, TemporaryFilesAreNamedAfterTheTimeOnTheHintsFileSystem) {
  const auto start = static_cast<unsigned long>(std::time(nullptr));
  FSSpec made[2];
  for (FSSpec& spec : made) ASSERT_EQ(CreateTempFile(nullptr, &spec, 0, 0), kCMSuccess);
  const std::string name(NameOfSpec(made[0]));
  EXPECT_THAT(name, testing::MatchesRegex("LV[0-9A-F]{8}\\.tmp"));
  // The eight hex digits are the time in seconds. The subtraction is unsigned, so a time before
  // `start` wraps to a huge number and fails as well.
  EXPECT_LE(std::stoul(name.substr(2), nullptr, 16) - start, 60U);
  // Two files made within the same second still need different names.
  EXPECT_NE(name, NameOfSpec(made[1]));

  // The hint need not exist; it only decides on which file system the temporary file goes, as the
  // device numbers below confirm.
  const FSSpec hint = SpecOfPath("/dev/shm/hint");
  ASSERT_EQ(CreateTempFile(&hint, &made[0], 0, 0), kCMSuccess);
  struct stat file {
  }, folder{};
  stat(PathOfSpec(made[0]).c_str(), &file);
  stat("/dev/shm", &folder);
  EXPECT_EQ(file.st_dev, folder.st_dev);
  EXPECT_EQ(FileDelete(&made[0]), kCMSuccess);
}

TEST_F(FileLayer, UniqueNamesCountOnWithin31Bytes) {
  Made("Scan13.icc");
  // Scan12 skips to 14 because Scan13.icc was made above, Roll007 loses its zeros, and the dot
  // that starts ".hidden" does not begin an extension. 27 letters and ".icc" already fill 31
  // bytes, so one letter gives way to the digit. In the last case, the extension alone takes 31
  // bytes and leaves no room for a name.
  const std::pair<std::string, std::string> cases[] = {
      {"Profile.icc", "Profile1.icc"},
      {"Scan9.icc", "Scan10.icc"},
      {"Scan12.icc", "Scan14.icc"},
      {"Roll007", "Roll8"},
      {".hidden", ".hidden1"},
      {std::string(27, 'a') + ".icc", std::string(26, 'a') + "1.icc"},
      {"a." + std::string(30, 'x'), ""}};
  for (const auto& [name, expected] : cases) {
    const FSSpec spec = Made(name);
    FSSpec unique;
    const CMStatus status = UniqueFileSpec(&spec, &unique);
    EXPECT_EQ(status, expected.empty() ? kCMFileNotFound : 0) << name;
    EXPECT_EQ(status == kCMSuccess ? NameOfSpec(unique) : "", expected);
  }
}

}  // namespace
}  // namespace lumivane
