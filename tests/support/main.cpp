#include <gmock/gmock.h>

#include "tests/support/sandbox.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const lumivane::test::Sandbox sandbox;
  return RUN_ALL_TESTS();
}
