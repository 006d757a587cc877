/*
 * Runs a table of workflow calls on a handle that points at nothing real, compares each result
 * with a fixed number, and then checks what the calls did to their out parameters.
 */
#include <gtest/gtest.h>
#include <lumivane/lumivane.h>

#include <functional>

TEST(Workflows, AreEmptyAndSayThatTheyAreNotImplemented) {
  // Arguments that would be wrong to read: none of them is.
  auto* const workflow = reinterpret_cast<CMWorkflowRef>(16);
  // Starts out as the fake handle rather than null, so that the check after the loop shows that
  // neither CMGetIndWorkflow nor CMImportWorkflow wrote to it.
  CMWorkflowRef found = workflow;
  PXObjectRef value = nullptr;
  PXStringRef text = nullptr;
  CMDateTime created = {}, modified = {};
  // Nothing is called while the table is built. The casts bring the count and the two flags to the
  // int32_t that the other calls return.
  const std::pair<std::function<int32_t()>, int32_t> calls[] = {
      {CMInitWorkflows, 0},
      {CMTermWorkflows, 0},
      {CMSaveWorkflows, 0},
      {CMRevertWorkflows, 0},
      {[] { return int32_t(CMCountWorkflows()); }, 0},
      {[&] { return CMGetIndWorkflow(1, &found); }, -4},
      {[&] { return CMGetWorkflowEntry(workflow, 1, &value); }, -4},
      {[&] { return CMSetWorkflowEntry(workflow, 1, nullptr); }, -4},
      {[&] { return CMActivateWorkflow(workflow); }, -4},
      {CMActivateCurrentWorkflow, -4},
      {[&] { return CMDeleteWorkflow(workflow); }, 0},
      {[&] { return CMRevertWorkflow(workflow); }, -4},
      {[&] { return CMGetWorkflowName(workflow, &text); }, -4},
      {[&] { return CMGetWorkflowDesc(workflow, &text); }, -4},
      {[&] { return CMSetWorkflowName(workflow, nullptr); }, -4},
      {[&] { return CMSetWorkflowDesc(workflow, nullptr); }, -4},
      {[&] { return CMExportWorkflow(workflow, nullptr); }, -4},
      {[&] { return CMImportWorkflow(nullptr, &found); }, -4},
      {[&] { return int32_t(CMWorkflowIsActive(workflow)); }, 1},
      {[&] { return int32_t(CMWorkflowIsModified(workflow)); }, 0},
      {[&] { return CMGetWorkflowDates(workflow, &created, &modified); }, -4}};
  // A failure prints the position in the table, counted from 0: 5 is CMGetIndWorkflow.
  for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(calls[i].first(), calls[i].second) << i;
  EXPECT_EQ(found, workflow);

  // Not null beforehand, so a null afterwards proves that CMCopyWorkflow stored it.
  auto* copy = workflow;
  EXPECT_EQ(CMCopyWorkflow(workflow, nullptr, &copy), 0);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(CMCopyWorkflow(nullptr, nullptr, nullptr), 0);
}
