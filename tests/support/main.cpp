#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/processes.h"
#include "tests/support/sandbox.h"

namespace {

// CTest shows that a test was skipped but not why. Each reason is added as one line to the file
// that LUMIVANE_TEST_SKIPS names, which CTest prints when the run ends (tests/CMakeLists.txt).
class SkipNotes : public testing::EmptyTestEventListener {
 public:
  explicit SkipNotes(const char* path) : path_(path) {}

  // Not at the skip itself: GoogleTest holds its lock while it reports a part of a result.
  void OnTestEnd(const testing::TestInfo& test) override {
    const testing::TestResult& result = *test.result();
    for (int i = 0; i < result.total_part_count(); ++i) {
      if (result.GetTestPartResult(i).skipped()) Note(test, result.GetTestPartResult(i).message());
    }
  }

 private:
  void Note(const testing::TestInfo& test, std::string reason) const {
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    const std::string line =
        std::string(test.test_suite_name()) + "." + test.name() + ": " + reason + "\n";
    // One write of an appending file, so that the lines of tests that run at once stay whole.
    const int file = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) return;
    [[maybe_unused]] const ssize_t written = write(file, line.data(), line.size());
    close(file);
  }

  std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  // Tests install plug-ins as an installer would, whatever the caller's umask: the library passes
  // over code that others could change.
  umask(022);
  if (const char* notes = std::getenv("LUMIVANE_TEST_SKIPS")) {
    testing::UnitTest::GetInstance()->listeners().Append(new SkipNotes(notes));
  }
  lumivane::test::KeepTheStartingEnvironment();
  const lumivane::test::Sandbox sandbox;
  return RUN_ALL_TESTS();
}
