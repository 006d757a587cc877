/*
 * Checks how profiles open from files, memory and caller procedures, and what an open profile
 * reports about itself. The opening tests damage, shorten or withhold a small valid profile and
 * hand its location to OpenStatus, which opens it, compares the status with the returned reference
 * and closes it again. The object tests hold a profile in a Ref and ask for its location,
 * properties, debug text and reference count. The memory behind a location belongs to the test, so
 * it has to outlive the open.
 */
#include <sys/stat.h>

#include <thread>

#include "tests/manager/profile/fixtures.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
namespace fs = std::filesystem;

CMStatus OpenStatus(const CMProfileLocation& location) {
  // Starts from a non-null reference, so a failed open passes only if it sets the reference to
  // null itself.
  CMProfileRef profile = reinterpret_cast<CMProfileRef>(8);
  const CMStatus status = CMOpenProfile(&profile, &location);
  EXPECT_EQ(profile == nullptr, status != 0);
  CMCloseProfile(profile);
  return status;
}

TEST(Opening, HeaderIsCheckedAtItsLimits) {
  const Bytes good = RawProfile({{kFirst, 0, 8}}, 48);
  // The good profile has 132 + 12 + 48 = 192 bytes. Its table has room for five entries, since 132
  // + 5 * 12 = 192, while a sixth would end at 204. Entries two to five are then mere pattern
  // bytes, so opening judges the count and not what the entries say. 0x80000000 times twelve wraps
  // to 0 in 32 bits and must still be refused. A claimed size of 52428800, which is 50 * 1024 *
  // 1024, passes the header check and fails only for want of data; one byte more fails the header
  // check.
  const struct {
    size_t position;
    uint32_t word;
    CMStatus expected;
  } cases[] = {{0, 192, 0},
               {0, 191, -170},
               {0, 52428800, -39},
               {0, 52428801, -170},
               {8, 0x04200000, 0},
               {8, 0x03000000, -170},
               {8, 0x05000000, -170},
               {36, 0, -170},
               {128, 0, -170},
               {128, 5, 0},
               {128, 6, -170},
               {128, 0x80000000, -170},
               {128, 0x15555556, -170}};  // Twelve times the last count wraps to 8.
  for (const auto& [position, word, expected] : cases) {
    EXPECT_EQ(OpenStatus(BufferLocation(Patched(good, position, word))), expected)
        << position << ": " << word;
  }
}

TEST(Opening, EveryStoreThatIsCutShortIsRefused) {
  // The whole profile has 244 bytes: 131 is one short of the header and tag count, 140 ends inside
  // the table that runs to 144, and 243 lacks only the last byte.
  const struct {
    size_t size;
    CMStatus file, memory;
  } cases[] = {{0, -39, -170}, {131, -54, -170}, {140, -54, -170}, {243, -54, -39}};
  for (const auto& [size, file, memory] : cases) {
    SCOPED_TRACE(size);
    CallerStore store{RawProfile({{kFirst, 0, 8}}, 100)};
    store.bytes.resize(size);
    const fs::path path = NewFolder() / "cut.icc";
    WriteFile(path, store.bytes);
    PXHandle handle = PXHandleNew(size);
    void* block = PXBlockNew(size);
    std::ranges::copy(store.bytes, *handle);
    std::ranges::copy(store.bytes, static_cast<uint8_t*>(block));

    EXPECT_EQ(OpenStatus(PathLocation(path)), file);
    EXPECT_EQ(OpenStatus({kLocationHandle, {.handle = handle}}), memory);
    EXPECT_EQ(OpenStatus({kLocationPointer, {.pointer = block}}), memory);
    // At its end the store answers a read with zero bytes and status 0, so the library has to
    // notice by itself that the data ran out.
    EXPECT_EQ(OpenStatus(store.Location()), -39);
    EXPECT_THAT(store.commands, ElementsAre(8, 1, 3, 9, 5));
    // OpenStatus has closed the profile by now, so its memory can go.
    PXHandleDispose(handle);
    PXBlockDispose(block);
  }
}

TEST(Opening, UnusableLocationsAreRefused) {
  const fs::path folder = NewFolder();
  // The link names itself, so following it never reaches a file.
  fs::create_symlink("loop", folder / "loop");
  // A blocking open of a pipe waits for a writer, and none comes here, so it would hang the test.
  mkfifo((folder / "pipe").c_str(), 0600);
  CMProfileLocation endless = {kLocationPath, {}};
  // Fills the path to its last byte and leaves no terminator to stop at.
  std::ranges::fill(endless.body.path, 'x');

  const std::pair<CMProfileLocation, CMStatus> cases[] = {{{kLocationNone, {}}, -50},
                                                          {{7, {}}, -4204},
                                                          {{-2, {}}, -4204},
                                                          {{kLocationHandle, {}}, -4205},
                                                          {{kLocationPointer, {}}, -4205},
                                                          {{kLocationProcedure, {}}, -4205},
                                                          {{kLocationBuffer, {}}, -4205},
                                                          {endless, -4205},
                                                          {PathLocation(folder / "missing"), -4205},
                                                          {PathLocation(folder / "loop"), -4205},
                                                          {PathLocation(folder / "pipe"), -38}};
  for (const auto& [location, expected] : cases) {
    EXPECT_EQ(OpenStatus(location), expected) << location.kind;
  }
}

TEST(Opening, AProcedureIsAskedAgainUntilItHasDeliveredEverything) {
  // Three bytes per call force many reads, but a run of reads is noted once, so the list shows a
  // single session for the open and FileForm together.
  CallerStore store{.bytes = MatrixProfile().Build(), .mostPerCall = 3};
  EXPECT_EQ(FileForm(OpenAt(store.Location())), store.bytes);
  EXPECT_THAT(store.commands, ElementsAre(8, 1, 3, 5, 9));

  // The procedure's own status has to come back unchanged, not translated into one of the
  // library's.
  store.failingCommand = kAccessRead;
  EXPECT_EQ(OpenStatus(store.Location()), CallerStore::kFailure);
}

TEST(Opening, ALocationRecordMayEndAfterTheBytesThatCount) {
  const Bytes bytes = MatrixProfile().Build();
  const CMProfileLocation whole = BufferLocation(bytes);
  const auto* start = reinterpret_cast<const uint8_t*>(&whole);
  // Keeps only the two bytes of the kind and the buffer member. Reading the whole union, whose
  // path member is much larger, would run past this allocation.
  const Bytes record(start, start + 2 + sizeof(CMBufferLocation));
  EXPECT_EQ(OpenStatus(*reinterpret_cast<const CMProfileLocation*>(record.data())), 0);
}

TEST(ProfileObject, ReportsItsLocationWithinTheCapacity) {
  // Eighty characters make the path longer than the 69 that CMGetProfileLocation returns below.
  const fs::path path = NewFolder() / std::string(80, 'p');
  const CMProfileLocation atPath = PathLocation(path);
  const Bytes bytes = MatrixProfile().Build();
  const Ref<CMProfile> named = EmptyProfile(&atPath);
  const Ref<CMProfile> buffered = OpenAt(BufferLocation(bytes));
  const Ref<CMProfile> homeless = EmptyProfile();

  CMProfileLocation location;
  uint32_t size = 0;
  EXPECT_EQ(NCMGetProfileLocation(named.get(), nullptr, &size), 0);
  // Two bytes of kind and 256 of path; the value then serves as the capacity of the next call.
  EXPECT_EQ(size, 258U);
  EXPECT_EQ(NCMGetProfileLocation(named.get(), &location, &size), 0);
  EXPECT_EQ(location.body.path, path);
  EXPECT_EQ(CMGetProfileLocation(named.get(), &location), 0);
  EXPECT_EQ(location.body.path, path.string().substr(0, 69));

  EXPECT_EQ(NCMGetProfileLocation(buffered.get(), &location, &size), 0);
  EXPECT_EQ(size, 2 + sizeof(void*) + 4);
  EXPECT_TRUE(location.body.buffer.bytes == bytes.data());
  // One byte less than the record just returned, so nothing may be cut to fit.
  --size;
  EXPECT_EQ(NCMGetProfileLocation(buffered.get(), &location, &size), -4205);

  EXPECT_EQ(NCMGetProfileLocation(homeless.get(), &location, &size), 0);
  EXPECT_EQ(location.kind, kLocationNone);
  EXPECT_EQ(size, 2U);
  size = 1;
  EXPECT_EQ(NCMGetProfileLocation(homeless.get(), &location, &size), -4205);
}

TEST(ProfileObject, KeepsPropertiesAndDescribesItself) {
  Ref<CMProfile> profile = FromBytes(MatrixProfile().Build());
  const auto key = Ref<PXString>::Adopt(PXStringFromUTF8("key"));
  EXPECT_EQ(_CMProfileGetProperty(profile.get(), key.get()), nullptr);
  _CMProfileSetProperty(profile.get(), key.get(), key.get());
  EXPECT_EQ(_CMProfileGetProperty(profile.get(), key.get()), key.get());
  // Setting null removes the property.
  _CMProfileSetProperty(profile.get(), key.get(), nullptr);
  EXPECT_EQ(_CMProfileGetProperty(profile.get(), key.get()), nullptr);

  const auto text = Ref<PXString>::Adopt(PXCopyDebugText(profile.get()));
  EXPECT_THAT(PXStringUTF8(text.get()),
              testing::MatchesRegex(R"(<CMProfile 0x[0-9a-f]+>\{class=mntr space=RGB\})"));
  // A string is no profile, so the close is refused, and key still owns its reference.
  EXPECT_EQ(CMCloseProfile(reinterpret_cast<CMProfileRef>(key.get())), -4204);

  const auto blank = Ref<CMProfile>::Adopt(CMProfileCreate());
  EXPECT_EQ(PXTypeOf(blank.get()), CMProfileGetTypeID());
  // The 128-byte header and a tag count of four bytes, with no entries.
  EXPECT_EQ(FileForm(blank).size(), 132U);
}

TEST(ProfileObject, ThreadsShareItsReferences) {
  const Ref<CMProfile> profile = EmptyProfile();
  std::vector<std::jthread> threads(4);
  for (std::jthread& thread : threads) {
    thread = std::jthread([&] {
      // The Ref's own reference keeps the count above zero, however the threads interleave.
      for (int i = 0; i < 1000; ++i) CMCloneProfileRef(profile.get());
      for (int i = 0; i < 1000; ++i) CMCloseProfile(profile.get());
    });
  }
  // Destroying the threads joins them, which has to come before the count is read.
  threads.clear();
  uint32_t count = 0;
  EXPECT_EQ(CMGetProfileRefCount(profile.get(), &count), 0);
  EXPECT_EQ(count, 1U);
}

}  // namespace
}  // namespace lumivane::test
