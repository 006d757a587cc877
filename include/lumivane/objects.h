/** @file Reference-counted objects: the strings, numbers, containers and functions that the
 *  library takes and hands out.
 *
 *  A call with New, From or Copy in its name gives the caller a reference, to be given back with
 *  PXRelease; it answers NULL for a bad argument or when memory is short. Every other object that a
 *  call answers is borrowed. Counting is thread-safe; changing a container is not. Calls that read
 *  an object answer 0 or NULL when it is NULL or of another type.
 *
 *  An object that has ended, and any address at which no object lives, count as NULL; the calls
 *  never read them. Profiles and colour worlds are known by the number that the library handed out
 *  for each, never by their memory, so an ended one is not taken for a later one. Ending one while
 *  another thread is still inside a call on it is the caller's error: the number guards only the
 *  calls made after the end. Other objects are known by their address, which a later object may
 *  take once they have ended.
 */
#ifndef LUMIVANE_OBJECTS_H
#define LUMIVANE_OBJECTS_H

#include "lumivane/base.h"

LUMIVANE_BEGIN_DECLS

/** Any object, profiles and colour worlds included. */
typedef void* PXObjectRef;
typedef struct PXString* PXStringRef;
typedef struct PXNumber* PXNumberRef;
typedef struct PXData* PXDataRef;
typedef struct PXArray* PXArrayRef;
typedef struct PXDictionary* PXDictionaryRef;
typedef struct PXURL* PXURLRef;
typedef struct PXFunction PXFunction;

typedef uint32_t PXTypeID;

enum LUMIVANE_UNSIGNED {
  kPXTypeNone = 0,
  kPXTypeString = 1,
  kPXTypeNumber = 2,
  kPXTypeData = 3,
  kPXTypeArray = 4,
  kPXTypeDictionary = 5,
  kPXTypeURL = 6,
  kPXTypeFunction = 7,
  kPXTypeProfile = 8,
  kPXTypeColorWorld = 9,
  kPXTypeNull = 10,
};

/** Adds a reference and answers `object`, which may be NULL. */
LUMIVANE_API PXObjectRef PXRetain(PXObjectRef object);
/** Gives a reference back; the last one ends the object. NULL is ignored. */
LUMIVANE_API void PXRelease(PXObjectRef object);
/** How many references to `object` exist. */
LUMIVANE_API uint32_t PXReferenceCount(PXObjectRef object);
/** The kPXType constant of `object`. */
LUMIVANE_API PXTypeID PXTypeOf(PXObjectRef object);
/** Whether two objects hold the same value. Functions, profiles and worlds equal only themselves.
 */
LUMIVANE_API CMBoolean PXSameValue(PXObjectRef first, PXObjectRef second);
/** A text about `object`, for debugging. */
LUMIVANE_API PXStringRef PXCopyDebugText(PXObjectRef object);

/** The one object that stands for "no value" where NULL cannot be stored. It never ends. */
LUMIVANE_API PXObjectRef PXNullObject(void);

/** A string of the NUL-terminated `text`; bytes that are not UTF-8 become U+FFFD. */
LUMIVANE_API PXStringRef PXStringFromUTF8(const char* text);
/** A string of `count` UTF-16 units in host byte order. */
LUMIVANE_API PXStringRef PXStringFromUTF16(const uint16_t* units, size_t count);
/** The NUL-terminated text, valid as long as the string. */
LUMIVANE_API const char* PXStringUTF8(PXStringRef string);
/** Stores up to `capacity` UTF-16 units at `units`, and answers how many the string has. */
LUMIVANE_API size_t PXStringUTF16(PXStringRef string, uint16_t* units, size_t capacity);

/** An integer. To pass an address, convert it through intptr_t. */
LUMIVANE_API PXNumberRef PXNumberFromInteger(int64_t value);
/** A floating number. */
LUMIVANE_API PXNumberRef PXNumberFromReal(double value);
/** Whether the number was made by PXNumberFromReal. */
LUMIVANE_API CMBoolean PXNumberIsReal(PXNumberRef number);
/** The value; a floating one is cut to the nearest integer towards 0 that fits. */
LUMIVANE_API int64_t PXNumberInteger(PXNumberRef number);
/** The value as a floating number. */
LUMIVANE_API double PXNumberReal(PXNumberRef number);

/** Where a data object's bytes come from. NULL in place of one stands for the system's. */
typedef struct PXAllocator {
  void* (*allocate)(size_t size, void* context);
  void (*deallocate)(void* block, void* context);
  void* context;
} PXAllocator;

/** A data object with a copy of `size` bytes. */
LUMIVANE_API PXDataRef PXDataFromBytes(const void* bytes, size_t size);
/** The bytes, valid as long as the object. */
LUMIVANE_API const uint8_t* PXDataBytes(PXDataRef data);
/** The number of bytes. */
LUMIVANE_API size_t PXDataSize(PXDataRef data);

/** An empty array. */
LUMIVANE_API PXArrayRef PXArrayNew(void);
/** Adds `item` at the end and retains it. @return 0, kCMBadParameter or kCMOutOfMemory. */
LUMIVANE_API CMStatus PXArrayAdd(PXArrayRef array, PXObjectRef item);
/** The number of items. */
LUMIVANE_API size_t PXArrayCount(PXArrayRef array);
/** The item at `index`, counted from 0; NULL past the end. */
LUMIVANE_API PXObjectRef PXArrayAt(PXArrayRef array, size_t index);

/** An empty dictionary. Keys are texts, kept in the order of their bytes. */
LUMIVANE_API PXDictionaryRef PXDictionaryNew(void);
/** Stores and retains `value` under `key`; a NULL value removes the key.
 *  @return 0, kCMBadParameter or kCMOutOfMemory. */
LUMIVANE_API CMStatus PXDictionaryPut(PXDictionaryRef dictionary, const char* key,
                                      PXObjectRef value);
/** The value under `key`, or NULL. */
LUMIVANE_API PXObjectRef PXDictionaryFind(PXDictionaryRef dictionary, const char* key);
/** The number of keys. */
LUMIVANE_API size_t PXDictionaryCount(PXDictionaryRef dictionary);
/** The key at `index`, counted from 0, valid until it is removed; NULL past the end. */
LUMIVANE_API const char* PXDictionaryKeyAt(PXDictionaryRef dictionary, size_t index);

/** A file URL for `path`. */
LUMIVANE_API PXURLRef PXURLFromPath(const char* path);
/** The URL's path, valid as long as the URL. */
LUMIVANE_API const char* PXURLPath(PXURLRef url);

/** Computes a function's value for an input from 0 to 1. May be called from any thread. */
typedef float (*PXFunctionEvaluator)(float input, void* context);
/** A function of one variable. `dispose`, unless NULL, gets `context` when the function ends. */
LUMIVANE_API PXFunction* PXFunctionNew(PXFunctionEvaluator evaluate, void* context,
                                       void (*dispose)(void* context));
/** The function's value at `input`. */
LUMIVANE_API float PXFunctionValueAt(PXFunction* function, float input);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_OBJECTS_H */
