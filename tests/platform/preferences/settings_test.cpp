/*
 * Checks the JSON form of objects and the settings file built on it. The JSON tests write an
 * object graph and parse it back, or expect a refusal. The settings tests change keys through
 * ChangeSetting, then look at the value, the status, the bytes on disk or the folder. They cover
 * damaged files, writers killed midway and threads that change the same key.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <thread>

#include "platform/files/catalog.h"
#include "platform/files/path.h"
#include "platform/objects/json.h"
#include "platform/objects/values.h"
#include "platform/preferences/settings_file.h"
#include "tests/support/processes.h"
#include "tests/support/sandbox.h"
#include "tests/support/status_of.h"

namespace lumivane::test {
namespace {

// The callback ignores the value already there, so this replaces it whatever it was.
void Put(const std::string& path, std::string_view key, const Ref<Object>& value) {
  ChangeSetting(path, key, [&](Object*) { return value; });
}

TEST(JSON, EveryKindOfValueAndKeyComesBackTheSame) {
  const auto list = MakeObject<PXArray>();
  for (const double real : {2.0, -0.1, 1e300}) list->Add(MakeReal(real));
  list->Add(MakeInteger(INT64_MIN));
  list->Add(MakeObject<PXDictionary>());
  const auto all = MakeObject<PXDictionary>();
  all->Put("list", list);
  // The length is given because the text holds a NUL, at which a plain literal would end after
  // three bytes. In UTF-8 it is 12 bytes, as ö and ß take two each.
  all->Put("text", MakeString(std::string_view("\"\\\n\0 Größe", 12)));
  all->Put("data", MakeData(Bytes{0, 0x7F, 0xFF}));
  all->Put("url", MakeObject<PXURL>("/a b/\xFF"));
  // A key named "$data" must come back as a key, though the file form also uses that name to mark
  // binary data. The last key is not valid UTF-8.
  for (const char* key : {"", "$data", "$", "ü", "\xFF\x01"}) all->Put(key, MakeString("odd"));

  EXPECT_TRUE(PXSameValue(ParseJSON(ViewBytes(WriteJSON(*all))).get(), all.get()));
}

TEST(JSON, ACycleIsRefusedRatherThanFollowed) {
  const auto cycle = MakeObject<PXDictionary>();
  cycle->Put("self", cycle);
  EXPECT_EQ(STATUS_OF(WriteJSON(*cycle)), kCMBadParameter);
  // The dictionary holds a reference to itself, so it would never be freed unless the key is
  // removed.
  cycle->Put("self", nullptr);
}

TEST(Settings, ADamagedFileReadsAsEmptyAndIsNotOverwritten) {
  const std::string path = NewFolder() / "settings.json";
  // Nested 100000 deep, which could exhaust the stack of a parser that recurses without a limit.
  const std::string deep = R"({"k":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const std::string& text : std::vector<std::string>{
           "", R"({"k": 1)", R"({"k": 1} x)", "[1]", "{\"k\": \"\xFF\"}", deep,
           R"({"k": {"$data": "abc"}})", R"({"k": {"$data": "ab", "more": 1}})",
           R"({"k": {"$data": {}}})", R"({"$data": "ab"})", R"({"k": 1, "$zz": 2})"}) {
    SCOPED_TRACE(text.substr(0, 40));
    WriteFile(path, ViewBytes(text));
    EXPECT_FALSE(ReadSetting(path, "k"));
    // The change has to fail: starting afresh from the empty reading would destroy what the user
    // might still repair.
    EXPECT_EQ(STATUS_OF(Put(path, "k", MakeInteger(2))), kCMPreferencesNotWritten);
    EXPECT_EQ(ReadFile(path), Bytes(text.begin(), text.end()));
  }
}

TEST(Settings, AWriterThatIsKilledLeavesAWholeFileAndNoLockOrDraft) {
  const std::string path = NewFolder() / "settings.json";
  const auto filled = [](char letter) { return MakeString(std::string(100000, letter)); };
  Put(path, "k", filled('a'));
  for (int round = 0; round < 10; ++round) {
    const pid_t writer = StartChild([&] {
      for (int i = 0;; ++i) Put(path, "k", filled(i % 2 == 0 ? 'b' : 'a'));
    });
    // The wait grows from 5 to 23 milliseconds over the rounds, so the kills land at different
    // points of a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 2 * round));
    kill(writer, SIGKILL);
    EXPECT_FALSE(ChildSucceeds(writer));
    const Ref<Object> value = ReadSetting(path, "k");
    // Either letter will do, as the kill may come before or after a replacement, but a mixed or
    // shortened string matches neither.
    EXPECT_TRUE(PXSameValue(value.get(), filled('a').get()) ||
                PXSameValue(value.get(), filled('b').get()));
  }
  EXPECT_EQ(STATUS_OF(Put(path, "k", nullptr)), kCMSuccess);
  // The drafts of the killed writers went with that.
  EXPECT_THAT(ListFolder(FolderOfPath(path)),
              testing::ElementsAre("settings.json", "settings.json.lock"));
}

TEST(Settings, ThreadsLoseNoneOfEachOthersChanges) {
  const std::string path = NewFolder() / "settings.json";
  const auto count = [&] {
    for (int i = 0; i < 20; ++i) {
      // The addition happens inside the callback, so reading and writing are one step. Reading
      // first and putting afterwards could lose another thread's increment.
      ChangeSetting(path, "n",
                    [](Object* n) { return MakeInteger(PXNumberInteger(As<PXNumber>(n)) + 1); });
      EXPECT_TRUE(ReadSetting(path, "n"));
    }
  };
  {
    // The threads join at the end of this block, before the total is read: 3 threads times 20
    // changes make 60, counting the absent key as 0.
    const std::jthread threads[] = {std::jthread(count), std::jthread(count), std::jthread(count)};
  }
  EXPECT_EQ(PXNumberInteger(As<PXNumber>(ReadSetting(path, "n").get())), 60);
}

}  // namespace
}  // namespace lumivane::test
