#pragma once
// The patchers of the start-up, each running its job once on a thread of
// its own while the client context thread polls it: the executable patcher,
// the manifest patcher and the archive patcher.

#include <cstdint>

// Patcher states; 3 to 5 are final.
enum : uint32_t {
    PATCH_STATE_NOT_STARTED = 0,
    PATCH_STATE_DOWNLOADING = 1,
    PATCH_STATE_LOADING     = 2,
    PATCH_STATE_DONE        = 3,
    PATCH_STATE_FAILED      = 4,
    PATCH_STATE_CANCELLED   = 5,
};

struct PatchProgress {
    uint64_t bytes;
    uint32_t filesDone;
    uint32_t filesTotal;
};

class IPatcher {
public:
    virtual ~IPatcher() = default;
    virtual void Cancel() = 0;
    virtual uint32_t GetState() = 0;
    virtual void GetProgress(PatchProgress* progress, uint32_t* phase) = 0;
};

class IExePatcher : public IPatcher {
public:
    // Asserts "Done()" before the state reached PATCH_STATE_DONE.
    virtual void GetRootManifest(uint32_t* fileId, uint32_t* size) = 0;
    virtual bool WasReplaced() = 0;
};

// Receives the new executable and its signature; false when it refused it.
using FPatchReplace = bool (*)(const void* data, uint32_t size, const uint8_t* signature);

// Each creator starts the patcher's thread; the owner deletes the patcher
// once it reached a final state.
// Asks for the latest build; a new build's executable is fetched into
// Local.dat with its signature and handed to callback ("m_callback" is
// asserted when null).
IExePatcher* ExePatcherCreate(FPatchReplace callback);
// Brings the root manifest (rootFileId, rootSize) and the sub-manifests it
// lists into Local.dat and installs the root manifest.
IPatcher* ManifestPatcherCreate(uint32_t rootBaseId, uint32_t rootFileId, uint32_t rootSize);
// Brings every file the sub-manifests list up to date in the main archive
// and, with mount, mounts the sub-manifests there. Needs the root manifest.
IPatcher* ArchivePatcherCreate(bool mount);
