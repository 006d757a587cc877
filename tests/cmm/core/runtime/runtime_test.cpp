/*
 * Checks the engine's memory manager, its channel counts for colour space codes, the escaping of
 * log text and the reading of preferences from the environment. The memory and text tests call
 * functions directly and compare the results. The log and preference tests touch state that
 * belongs to a whole process, such as mounts, environment variables and GetPrefs(), so they run in
 * a child or a fresh process. There they set up first, trace or read next, and look at the file or
 * the captured output last.
 */
#include <gmock/gmock.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cmm/core/runtime/memory.h"
#include "cmm/core/runtime/preferences.h"
#include "cmm/core/runtime/trace.h"
#include "cmm/core/runtime/type_codes.h"
#include "cmm/core/runtime/vector.h"
#include "tests/support/processes.h"
#include "tests/support/sandbox.h"
#include "tests/support/status_of.h"

namespace lumivane::cmm {
namespace {

using testing::HasSubstr;

TEST(BlockMemory, BlocksGoOneByOneOrAllAtOnce) {
  CMMMemMgr memory;
  void* first = memory.New(1, kRawDataName);
  memory.New(100, kRawDataName);
  memory.New(0, kRawDataName);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0);
  CMMBase::operator delete(first);
  // Three blocks were made and one deleted, so two are left to flush: the block of 0 bytes counts
  // like the others.
  EXPECT_EQ(memory.FlushStorage(), 2);
  EXPECT_EQ(STATUS_OF(memory.New(UINT32_MAX - 8, kRawDataName)), kCMOutOfMemory);
}

// A manager serves one job, and what it may cost is counted as it goes: freed blocks still count.
TEST(BlockMemory, ABudgetCountsEveryBlockEverHandedOut) {
  CMMMemMgr memory(1000);
  CMMBase::operator delete(memory.New(600, kRawDataName));
  // The 600 bytes stay spent although their block is gone, so 401 more would make 1001 and New
  // returns null. The refusal costs nothing, which leaves room for exactly 400.
  EXPECT_EQ(memory.New(401, kRawDataName), nullptr);
  EXPECT_NE(memory.New(400, kRawDataName), nullptr);
  EXPECT_EQ(memory.Spent(), 1000);
  EXPECT_EQ(STATUS_OF(TAllocator<uint8_t>(memory).allocate(1)), kCMOutOfMemory);
  EXPECT_EQ(memory.FlushStorage(), 1);
  EXPECT_EQ(memory.Spent(), 1000);
  EXPECT_EQ(CMMMemMgr().Spent(), 0);
}

// The blocks go with the manager, and whatever refers to the manager still reaches it.
TEST(BlockMemory, AHandedOverListStaysWhole) {
  auto first = std::make_unique<CMMMemMgr>();
  void* head = first->New(8, kRawDataName);
  first->New(8, kRawDataName);
  TAllocator<int> allocator(*first);

  // Moving the unique_ptr changes the manager's owner but not its address, so the allocator made
  // above still refers to a live manager.
  const std::unique_ptr<CMMMemMgr> second = std::move(first);
  CMMBase::operator delete(head);
  allocator.allocate(4);
  EXPECT_EQ(second->FlushStorage(), 2);
  EXPECT_EQ(second->FlushStorage(), 0);
}

TEST(TypeCodes, OnlyTheEnginesOwnSpacesHaveChannelCounts) {
  EXPECT_EQ(CMMGetChannelCountFromCMMSpace(kCMSpace10Color), 10);
  EXPECT_EQ(CMMGetChannelCountFromCMMSpace(kCMSpace15Color), 15);
  for (const CMFourCC space : {FourCC("Lab "), FourCC("MCH5"), FourCC("1CLR")}) {
    EXPECT_EQ(STATUS_OF(CMMGetChannelCountFromCMMSpace(space)), kCMMalformedProfile);
  }
}

TEST(Trace, EscapesWhatCouldForgeOrHideALine) {
  // Valid UTF-8 passes through, while control characters, the two-byte control U+009B and broken
  // sequences are escaped byte by byte. A backslash is doubled, so text that merely spells \x0a
  // can be told from an escaped line feed.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Écran 24\" d'atelier ©", "Écran 24\" d'atelier ©"},
      {"one\nPROCESS (1) : two\r", "one\\x0aPROCESS (1) : two\\x0d"},
      {"\x1b[2K\t\x7f", "\\x1b[2K\\x09\\x7f"},
      {"C1 \xc2\x9b and \xc2\xa0", "C1 \\xc2\\x9b and \xc2\xa0"},
      {"cut \xc3 and \xff\xfe", "cut \\xc3 and \\xff\\xfe"},
      {"\xef\xbf\xbd stays", "\xef\xbf\xbd stays"},
      {"a \\x0a is no line feed", "a \\\\x0a is no line feed"},
      {std::string_view("nul\0", 4), "nul\\x00"},
  };
  for (const auto& [text, traced] : cases) EXPECT_EQ(TracedText(text), traced) << text;
  // TracedCode puts the lowest byte first, TracedCharacters keeps the order, and both stop at a
  // zero byte. The code below thus turns into a line feed followed by zeros, of which only \x0a is
  // left.
  EXPECT_EQ(TracedCode(FourCC("RGB ")), " BGR");
  EXPECT_EQ(TracedCode(FourCC("\0\0\0\n")), "\\x0a");
  EXPECT_EQ(TracedCharacters(FourCC("ab\0c")), "ab");
  EXPECT_EQ(TracedCharacters(FourCC("a\nb ")), "a\\x0ab ");
}

// The log lies in a folder of the machine's, so the test gives itself one of its own.
bool OwnLogFolder() {
  // The mounts are made private before the tmpfs goes on, or it could spread to the namespace the
  // process came from and cover the real log folder there.
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/var/log", "tmpfs", 0, "mode=755") == 0;
}

TEST(Trace, TheLogIsTheOwnersAloneAndNoLinkLeadsItAway) {
  // The attempt is made in a child because unshare changes the process that calls it; the test
  // process only learns whether it worked.
  if (!test::ChildSucceeds(test::StartChild([] { _exit(OwnLogFolder() ? 0 : 1); }))) {
    GTEST_SKIP() << "needs a mount namespace of its own";
  }
  test::InChild([] {
    ASSERT_TRUE(OwnLogFolder());
    const std::filesystem::path log = "/var/log/zelphcmm.log";
    const std::filesystem::path victim = "/var/log/victim";
    // remove() takes away a link itself and not its target, so the victim is still there for the
    // next case.
    const auto traceAndRemove = [&] {
      GetPrefs().log = 1;
      Trace("line\n");
      GetPrefs().log = 0;
      std::filesystem::remove(log);
    };
    test::WriteFile(victim, {});
    std::filesystem::create_symlink(victim, log);
    traceAndRemove();
    std::filesystem::create_hard_link(victim, log);
    traceAndRemove();
    ASSERT_EQ(mkfifo(log.c_str(), 0666), 0);
    traceAndRemove();  // and does not wait for a reader
    EXPECT_EQ(std::filesystem::file_size(victim), 0U);

    GetPrefs().log = 1;
    Trace("line\n");
    GetPrefs().log = 0;
    const Bytes written = test::ReadFile(log);
    EXPECT_THAT(std::string(written.begin(), written.end()), testing::EndsWith(") : line\n"));
    EXPECT_EQ(std::filesystem::status(log).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  });
}

TEST(Preferences, AreReadEchoedAndSummarisedOnce) {
  RUN_IN_A_FRESH_PROCESS();
  const test::ScopedVariable level("ZELPHCMM_LOG", "1");
  const test::ScopedVariable toOutput("ZELPHCMM_LOG_STDOUT", "");
  const test::ScopedVariable threads("ZELPHCMM_THREADCOUNT", "0x10");
  const test::ScopedVariable quality("ZELPHCMM_QUALITY", "best");
  const test::ScopedVariable matchOnly("ZELPHCMM_CMCOLORMATCHONLY", "1");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ReadPrefs();
  ReadPrefs();
  {
    // If muting failed, this line would come after the summary and the EndsWith check below would
    // not hold.
    const TraceMute mute(true);
    Trace("muted\n");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZELPHCMM_LOG = 1\nZELPHCMM_THREADCOUNT = 16\n");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_THAT(log, HasSubstr(") : CMM Preferences : \nZELPHCMM_LOG \t\t\t\t\t= 1\n"));
  EXPECT_THAT(log, HasSubstr("ZELPHCMM_CMCOLORMATCHONLY \t\t= 0\n"));
  EXPECT_THAT(log, HasSubstr("ZELPHCMM_QUALITY \t\t\t\t= 3\n"));
  EXPECT_THAT(log, testing::EndsWith("ZELPHCMM_INTERPOLATIONMETHOD \t= 0\n"));
}

TEST(Preferences, AreReadAgainWhileUpdatingIsAskedFor) {
  RUN_IN_A_FRESH_PROCESS();
  std::optional<test::ScopedVariable> update(std::in_place, "ZELPHCMM_UPDATEPREFS", "1");
  std::optional<test::ScopedVariable> level(std::in_place, "ZELPHCMM_LOG", "0x1");
  const test::ScopedVariable toOutput("ZELPHCMM_LOG_STDOUT", "");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ReadPrefs();
  ReadPrefs();
  update.emplace("ZELPHCMM_UPDATEPREFS", "0");
  level.emplace("ZELPHCMM_LOG", "2");
  // Updating was still on after the last read, so this call looks again, finds 0, echoes that and
  // stops before ZELPHCMM_LOG: the level stays 1 although the variable now says 2. The call after
  // it reads nothing.
  ReadPrefs();
  ReadPrefs();
  const std::string echoes = testing::internal::GetCapturedStderr();
  const std::string log = testing::internal::GetCapturedStdout();

  const char kRead[] = "ZELPHCMM_UPDATEPREFS = 1\nZELPHCMM_LOG = 1\n";
  EXPECT_EQ(echoes, std::string(kRead) + kRead + "ZELPHCMM_UPDATEPREFS = 0\n");
  EXPECT_EQ(GetPrefs().log, 1);
  size_t summaries = 0;
  for (size_t at = log.find("CMM Preferences"); at != std::string::npos;
       at = log.find("CMM Preferences", at + 1)) {
    ++summaries;
  }
  EXPECT_EQ(summaries, 2);
}

}  // namespace
}  // namespace lumivane::cmm
