/** @file Workflows, which the library does not have.
 *
 *  These calls exist so that programs that use them still link. They keep no state and read no
 *  argument.
 */
#ifndef LUMIVANE_WORKFLOWS_H
#define LUMIVANE_WORKFLOWS_H

#include "lumivane/base.h"
#include "lumivane/icc.h"
#include "lumivane/objects.h"

LUMIVANE_BEGIN_DECLS

typedef struct CMWorkflow* CMWorkflowRef;

/** Each does nothing and answers 0. */
LUMIVANE_API CMStatus CMInitWorkflows(void);
LUMIVANE_API CMStatus CMTermWorkflows(void);
LUMIVANE_API CMStatus CMSaveWorkflows(void);
LUMIVANE_API CMStatus CMRevertWorkflows(void);
LUMIVANE_API uint32_t CMCountWorkflows(void);
LUMIVANE_API CMStatus CMDeleteWorkflow(CMWorkflowRef workflow);
LUMIVANE_API CMBoolean CMWorkflowIsModified(CMWorkflowRef workflow);

/** Answers 1. */
LUMIVANE_API CMBoolean CMWorkflowIsActive(CMWorkflowRef workflow);

/** Stores NULL in `*copy` and answers 0. */
LUMIVANE_API CMStatus CMCopyWorkflow(CMWorkflowRef workflow, PXStringRef name, CMWorkflowRef* copy);

/** Each writes nothing and answers kCMNotImplemented. */
LUMIVANE_API CMStatus CMGetIndWorkflow(uint32_t index, CMWorkflowRef* workflow);
LUMIVANE_API CMStatus CMGetWorkflowEntry(CMWorkflowRef workflow, CMFourCC key, PXObjectRef* value);
LUMIVANE_API CMStatus CMSetWorkflowEntry(CMWorkflowRef workflow, CMFourCC key, PXObjectRef value);
LUMIVANE_API CMStatus CMActivateWorkflow(CMWorkflowRef workflow);
LUMIVANE_API CMStatus CMActivateCurrentWorkflow(void);
LUMIVANE_API CMStatus CMRevertWorkflow(CMWorkflowRef workflow);
LUMIVANE_API CMStatus CMGetWorkflowName(CMWorkflowRef workflow, PXStringRef* name);
LUMIVANE_API CMStatus CMGetWorkflowDesc(CMWorkflowRef workflow, PXStringRef* description);
LUMIVANE_API CMStatus CMSetWorkflowName(CMWorkflowRef workflow, PXStringRef name);
LUMIVANE_API CMStatus CMSetWorkflowDesc(CMWorkflowRef workflow, PXStringRef description);
LUMIVANE_API CMStatus CMExportWorkflow(CMWorkflowRef workflow, PXURLRef file);
LUMIVANE_API CMStatus CMImportWorkflow(PXURLRef file, CMWorkflowRef* workflow);
LUMIVANE_API CMStatus CMGetWorkflowDates(CMWorkflowRef workflow, CMDateTime* created,
                                         CMDateTime* modified);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_WORKFLOWS_H */
