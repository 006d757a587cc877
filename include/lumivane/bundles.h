/** @file How a plug-in is packed.
 *
 *  A bundle is a folder of any name, with a shared object and a manifest, bundle.json:
 *
 *      {
 *        "name": "Example CMM",
 *        "description": "What it is and who made it",
 *        "type": "CMM ",
 *        "signature": "exmp",
 *        "version": 2,
 *        "executable": "example.so"
 *      }
 *
 *  CMMs go into Lumivane/CMMs of the local or the system library folder, image plug-ins into
 *  Lumivane/Scripting of the user's, the local or the system library folder (files.h). The shared
 *  object exports its entry points as C functions; it is loaded when first needed and stays
 *  loaded. Every key is optional.
 *
 *  Whoever can change a bundle can run code in every process that uses it, so the library takes
 *  plug-ins, and the applications that it starts (defaults.h), only where nobody else can:
 *
 *  - never from the network's library folder, and from the user's only in a process that has no
 *    rights beyond its user's (its real and effective users and groups are the same, and it was
 *    not started set-user-ID or with capabilities);
 *  - only when the bundle, its manifest, its shared object and every folder above them up to the
 *    library folder are owned by root or by the process's effective user, and no group or other
 *    user may write them. What counts is where symbolic links lead: one that leads out of the
 *    library folder is followed, and then every folder up to the root must pass.
 *
 *  A bundle that fails either test is passed over as quietly as one without a manifest.
 */
#ifndef LUMIVANE_BUNDLES_H
#define LUMIVANE_BUNDLES_H

#define kPXBundleManifestName "bundle.json"

/** Text: the plug-in's name, for people. */
#define kPXBundleNameKey "name"
/** Text: a line about the plug-in, for people. */
#define kPXBundleDescriptionKey "description"
/** Four characters (fewer are padded with spaces): the kind of package. A CMM's is "CMM ". */
#define kPXBundleTypeKey "type"
/** Four characters: the creator code that tells plug-ins apart. A CMM's is its CMM type. */
#define kPXBundleSignatureKey "signature"
/** An unsigned 32-bit number, 0 when left out. Of two bundles with one signature, the one with the
 *  higher version is used. */
#define kPXBundleVersionKey "version"
/** Text: the shared object's path inside the bundle. Left out, it is the bundle's first file whose
 *  name ends in ".so". */
#define kPXBundleExecutableKey "executable"

#endif /* LUMIVANE_BUNDLES_H */
