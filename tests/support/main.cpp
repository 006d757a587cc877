#include <gmock/gmock.h>

#include <cstdlib>

#include "tests/support/sandbox.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  setenv("LUMIVANE_ROOT", lumivane::test::Root().c_str(), 1);
  const int result = RUN_ALL_TESTS();
  std::filesystem::remove_all(lumivane::test::Root());
  return result;
}
