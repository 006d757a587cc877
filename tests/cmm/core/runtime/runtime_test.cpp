#include <gmock/gmock.h>

#include "cmm/core/runtime/memory.h"
#include "cmm/core/runtime/preferences.h"
#include "cmm/core/runtime/trace.h"
#include "cmm/core/runtime/type_codes.h"
#include "cmm/core/runtime/vector.h"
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
  EXPECT_EQ(memory.FlushStorage(), 2);
  EXPECT_EQ(STATUS_OF(memory.New(UINT32_MAX - 8, kRawDataName)), kCMOutOfMemory);
}

// The blocks go with the manager, and whatever refers to the manager still reaches it.
TEST(BlockMemory, AHandedOverListStaysWhole) {
  auto first = std::make_unique<CMMMemMgr>();
  void* head = first->New(8, kRawDataName);
  first->New(8, kRawDataName);
  TAllocator<int> allocator(*first);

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

TEST(Preferences, AreReadEchoedAndSummarisedOnce) {
  setenv("ZELPHCMM_LOG", "1", 1);
  setenv("ZELPHCMM_LOG_STDOUT", "", 1);
  setenv("ZELPHCMM_THREADCOUNT", "0x10", 1);
  setenv("ZELPHCMM_QUALITY", "best", 1);
  setenv("ZELPHCMM_CMCOLORMATCHONLY", "1", 1);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ReadPrefs();
  ReadPrefs();
  {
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
  setenv("ZELPHCMM_UPDATEPREFS", "1", 1);
  setenv("ZELPHCMM_LOG", "0x1", 1);
  setenv("ZELPHCMM_LOG_STDOUT", "", 1);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ReadPrefs();
  ReadPrefs();
  setenv("ZELPHCMM_UPDATEPREFS", "0", 1);
  setenv("ZELPHCMM_LOG", "2", 1);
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
