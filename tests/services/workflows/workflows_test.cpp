#include <gtest/gtest.h>
#include <lumivane/lumivane.h>

TEST(Workflows, AreEmptyAndSayThatTheyAreNotImplemented) {
  EXPECT_EQ(CMInitWorkflows(), 0);
  EXPECT_EQ(CMCountWorkflows(), 0U);
  EXPECT_EQ(CMActivateCurrentWorkflow(), -4);
  EXPECT_EQ(CMWorkflowIsActive(nullptr), 1);
  EXPECT_EQ(CMWorkflowIsModified(nullptr), 0);

  auto* copy = reinterpret_cast<CMWorkflowRef>(1);
  EXPECT_EQ(CMCopyWorkflow(nullptr, nullptr, &copy), 0);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(CMCopyWorkflow(nullptr, nullptr, nullptr), 0);
}
