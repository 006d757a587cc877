/*
 * Checks that a world asks its CMM for a property it lacks, keeps the answer, and asks only once
 * even when eight threads want it together. The scripted hook stores a running number on the
 * world, so the value read back tells which question it answered.
 */
#include <thread>

#include "tests/support/plugin_worlds.h"
#include "tests/support/processes.h"

namespace lumivane::test {
namespace {

class WorldProperties : public testing::Test {
 protected:
  PXObjectRef Get(const World& from) const {
    return _CWColorWorldGetProperty(from.get(), key.get());
  }

  // The CMM answers every question with a new number: how many there have been.
  void AnswerWithCount() {
    cmm.setProperties = [this](CMColorWorld asker, PXStringRef asked) {
      const auto number = Ref<PXNumber>::Adopt(PXNumberFromInteger(++questions));
      // Widens the gap between counting and storing, so that unguarded threads would be likely to
      // ask twice.
      std::this_thread::yield();
      _CWColorWorldSetProperty(asker, asked, number.get());
      // The failure status does not matter: what the hook stored is still used.
      return kCMBadParameter;
    };
  }

  CMMScript& cmm = InstallCMM(kTestCMM);
  const Ref<PXString> key = Ref<PXString>::Adopt(PXStringFromUTF8("key"));
  std::atomic<int> questions = 0;
};

int64_t Number(PXObjectRef value) { return PXNumberInteger(static_cast<PXNumberRef>(value)); }

TEST_F(WorldProperties, TheCMMIsAskedOnlyForWhatTheWorldLacks) {
  RUN_IN_A_FRESH_PROCESS();
  const World world = PluginWorld(kCMSpaceRGB, kCMSpaceRGB);
  EXPECT_EQ(Get(world), nullptr);
  AnswerWithCount();
  EXPECT_EQ(Number(Get(world)), 1);
  EXPECT_EQ(Number(Get(world)), 1);
  // Storing null removes the value, so the next read asks again and gets 2.
  _CWColorWorldSetProperty(world.get(), key.get(), nullptr);
  EXPECT_EQ(Number(Get(world)), 2);
  // The null object is remembered as an answer: reads give null, and the CMM is not asked a third
  // time.
  _CWColorWorldSetProperty(world.get(), key.get(), PXNullObject());
  EXPECT_EQ(Get(world), nullptr);
  EXPECT_EQ(_CWColorWorldGetProperty(world.get(), nullptr), nullptr);
  EXPECT_EQ(Get(nullptr), nullptr);
  EXPECT_EQ(questions, 2);
}

TEST_F(WorldProperties, ThreadsThatFindAndUseAPluginAtOnceShareOneAnswer) {
  RUN_IN_A_FRESH_PROCESS();
  AnswerWithCount();
  const auto inParallel = [](const auto& work) {
    // The vector joins its threads when it is destroyed, so the work is done when this returns.
    std::vector<std::jthread> threads(8);
    for (std::jthread& thread : threads) thread = std::jthread(work);
  };
  inParallel([] {
    uint32_t count = 0;
    EXPECT_EQ(CMIterateCMMInfo(nullptr, &count, nullptr), kCMSuccess);
    EXPECT_EQ(count, 2u);
    PluginWorld(kCMSpaceGray, kCMSpaceGray);
  });

  const World world = PluginWorld(kCMSpaceRGB, kCMSpaceRGB);
  inParallel([&] {
    CMColor color{};
    EXPECT_EQ(CWMatchColors(world.get(), &color, 1), kCMSuccess);
    // A second question would have stored 2, so every thread must see 1.
    EXPECT_EQ(Number(Get(world)), 1);
  });
  EXPECT_EQ(questions, 1);
}

}  // namespace
}  // namespace lumivane::test
