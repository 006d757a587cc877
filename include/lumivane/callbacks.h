/** @file The procedures that callers hand to the library.
 *
 *  A UPP is a plain function pointer. For each kind, New answers its argument, Dispose does nothing
 *  and Invoke calls the procedure, which must not be NULL, with the other arguments.
 */
#ifndef LUMIVANE_CALLBACKS_H
#define LUMIVANE_CALLBACKS_H

#include "lumivane/base.h"

LUMIVANE_BEGIN_DECLS

struct CMMInfo;
struct ProfileIterationInfo;

/** What a flatten procedure is asked to do. Reads and writes are sequential. */
typedef int32_t FlattenCommand;
enum {
  kFlattenOpenRead = 1,
  kFlattenOpenWrite = 2,
  kFlattenRead = 3,  /**< Store up to `*size` bytes at `data`; leave their number in `*size`. */
  kFlattenWrite = 4, /**< Take up to `*size` bytes from `data`; leave their number in `*size`. */
  kFlattenClose = 5  /**< Not sent after writing has failed. */
};

/** Receives or delivers a stream of bytes: a profile, or PostScript. */
typedef CMCallbackStatus (*CMFlattenUPP)(FlattenCommand command, int32_t* size, void* data,
                                         void* refCon);
LUMIVANE_API CMFlattenUPP NewCMFlattenUPP(CMFlattenUPP procedure);
LUMIVANE_API void DisposeCMFlattenUPP(CMFlattenUPP upp);
LUMIVANE_API CMStatus InvokeCMFlattenUPP(FlattenCommand command, int32_t* size, void* data,
                                         void* refCon, CMFlattenUPP upp);

/** What an access procedure is asked to do. Everything lies between Begin and End. */
typedef int32_t ProfileAccessCommand;
enum {
  kAccessOpenRead = 1,
  kAccessOpenWrite = 2, /**< `*size` is the number of bytes that will be written. */
  kAccessRead = 3,      /**< Read up to `*size` bytes at `offset`; leave their number in `*size`. */
  kAccessWrite = 4, /**< Write up to `*size` bytes at `offset`; leave their number in `*size`. */
  kAccessClose = 5,
  kAccessCreateNew = 6,
  kAccessAbortWrite = 7,
  kAccessBegin = 8,
  kAccessEnd = 9
};

/** Keeps a profile in a store of the caller's own. */
typedef CMCallbackStatus (*CMProfileAccessUPP)(ProfileAccessCommand command, int32_t offset,
                                               int32_t* size, void* data, void* refCon);
LUMIVANE_API CMProfileAccessUPP NewCMProfileAccessUPP(CMProfileAccessUPP procedure);
LUMIVANE_API void DisposeCMProfileAccessUPP(CMProfileAccessUPP upp);
LUMIVANE_API CMStatus InvokeCMProfileAccessUPP(ProfileAccessCommand command, int32_t offset,
                                               int32_t* size, void* data, void* refCon,
                                               CMProfileAccessUPP upp);

/** Is told of one installed profile; `info` is valid during the call. */
typedef CMCallbackStatus (*CMProfileIterateUPP)(struct ProfileIterationInfo* info, void* refCon);
LUMIVANE_API CMProfileIterateUPP NewCMProfileIterateUPP(CMProfileIterateUPP procedure);
LUMIVANE_API void DisposeCMProfileIterateUPP(CMProfileIterateUPP upp);
LUMIVANE_API CMStatus InvokeCMProfileIterateUPP(struct ProfileIterationInfo* info, void* refCon,
                                                CMProfileIterateUPP upp);

/** Is told of one CMM; `info` is valid during the call. */
typedef CMCallbackStatus (*CMMIterateUPP)(struct CMMInfo* info, void* refCon);
LUMIVANE_API CMMIterateUPP NewCMMIterateUPP(CMMIterateUPP procedure);
LUMIVANE_API void DisposeCMMIterateUPP(CMMIterateUPP upp);
LUMIVANE_API CMStatus InvokeCMMIterateUPP(struct CMMInfo* info, void* refCon, CMMIterateUPP upp);

/** Is told how much of a bitmap is still to do; answers true to cancel. */
typedef CMBoolean (*CMBitmapCallBackUPP)(int32_t progress, void* refCon);
LUMIVANE_API CMBitmapCallBackUPP NewCMBitmapCallBackUPP(CMBitmapCallBackUPP procedure);
LUMIVANE_API void DisposeCMBitmapCallBackUPP(CMBitmapCallBackUPP upp);
LUMIVANE_API CMBoolean InvokeCMBitmapCallBackUPP(int32_t progress, void* refCon,
                                                 CMBitmapCallBackUPP upp);

/** Is told how far a colour world or a link has come; answers true to cancel. */
typedef CMBoolean (*CMConcatCallBackUPP)(int32_t progress, void* refCon);
LUMIVANE_API CMConcatCallBackUPP NewCMConcatCallBackUPP(CMConcatCallBackUPP procedure);
LUMIVANE_API void DisposeCMConcatCallBackUPP(CMConcatCallBackUPP upp);
LUMIVANE_API CMBoolean InvokeCMConcatCallBackUPP(int32_t progress, void* refCon,
                                                 CMConcatCallBackUPP upp);

/** Answers true to leave `profile` out of a search. */
typedef CMBoolean (*CMProfileFilterUPP)(CMProfileRef profile, void* refCon);
LUMIVANE_API CMProfileFilterUPP NewCMProfileFilterUPP(CMProfileFilterUPP procedure);
LUMIVANE_API void DisposeCMProfileFilterUPP(CMProfileFilterUPP upp);
LUMIVANE_API CMBoolean InvokeCMProfileFilterUPP(CMProfileRef profile, void* refCon,
                                                CMProfileFilterUPP upp);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_CALLBACKS_H */
