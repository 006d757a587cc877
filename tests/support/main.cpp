#include <gmock/gmock.h>
#include <sys/stat.h>

#include "tests/support/processes.h"
#include "tests/support/sandbox.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  // Tests install plug-ins as an installer would, whatever the caller's umask: the library passes
  // over code that others could change.
  umask(022);
  lumivane::test::KeepTheStartingEnvironment();
  const lumivane::test::Sandbox sandbox;
  return RUN_ALL_TESTS();
}
