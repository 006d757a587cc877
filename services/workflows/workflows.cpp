// There are no workflows: every answer is fixed.
#include "lumivane/workflows.h"

#include "platform/base/status.h"

// With nothing to load, store or undo, these have done their work as soon as they are called.
CMStatus CMInitWorkflows() { return kCMSuccess; }
CMStatus CMTermWorkflows() { return kCMSuccess; }
CMStatus CMSaveWorkflows() { return kCMSuccess; }
CMStatus CMRevertWorkflows() { return kCMSuccess; }
// A caller that loops up to this count never gets to CMGetIndWorkflow, which would refuse.
uint32_t CMCountWorkflows() { return 0; }
CMStatus CMDeleteWorkflow(CMWorkflowRef) { return kCMSuccess; }
CMBoolean CMWorkflowIsModified(CMWorkflowRef) { return 0; }

// Any reference counts as active, even a null one, since the argument isn't looked at.
CMBoolean CMWorkflowIsActive(CMWorkflowRef) { return 1; }

// Success here doesn't mean that there is a copy: the result is null, so callers must check the
// pointer as well as the status.
CMStatus CMCopyWorkflow(CMWorkflowRef, PXStringRef, CMWorkflowRef* copy) {
  lumivane::SetIfWanted(copy, nullptr);
  return kCMSuccess;
}

// From here on the calls refuse, and they leave their output arguments as they were. A caller must
// not read those after kCMNotImplemented unless it set them itself.
CMStatus CMGetIndWorkflow(uint32_t, CMWorkflowRef*) { return kCMNotImplemented; }
CMStatus CMGetWorkflowEntry(CMWorkflowRef, CMFourCC, PXObjectRef*) { return kCMNotImplemented; }
CMStatus CMSetWorkflowEntry(CMWorkflowRef, CMFourCC, PXObjectRef) { return kCMNotImplemented; }
CMStatus CMActivateWorkflow(CMWorkflowRef) { return kCMNotImplemented; }
CMStatus CMActivateCurrentWorkflow() { return kCMNotImplemented; }
CMStatus CMRevertWorkflow(CMWorkflowRef) { return kCMNotImplemented; }
CMStatus CMGetWorkflowName(CMWorkflowRef, PXStringRef*) { return kCMNotImplemented; }
CMStatus CMGetWorkflowDesc(CMWorkflowRef, PXStringRef*) { return kCMNotImplemented; }
CMStatus CMSetWorkflowName(CMWorkflowRef, PXStringRef) { return kCMNotImplemented; }
CMStatus CMSetWorkflowDesc(CMWorkflowRef, PXStringRef) { return kCMNotImplemented; }
CMStatus CMExportWorkflow(CMWorkflowRef, PXURLRef) { return kCMNotImplemented; }
CMStatus CMImportWorkflow(PXURLRef, CMWorkflowRef*) { return kCMNotImplemented; }
CMStatus CMGetWorkflowDates(CMWorkflowRef, CMDateTime*, CMDateTime*) { return kCMNotImplemented; }
