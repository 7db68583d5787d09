#pragma once
// The patchers and the self-update, until patching exists: every patcher is
// done at once with nothing to do, and no new executable is ever written.

#include <cstdint>

// Patcher states.
enum : uint32_t {
    PATCH_STATE_CONNECTING = 0,
    PATCH_STATE_DOWNLOADING = 1,
    PATCH_STATE_LOADING = 2,
    PATCH_STATE_DONE = 3,
    PATCH_STATE_FAILED = 4,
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
    virtual void GetProgress(PatchProgress* progress, uint32_t* extra) = 0;
};

class IExePatcher : public IPatcher {
public:
    // The two manifest numbers; asserts "Done()".
    virtual void GetManifests(uint32_t manifests[2]) = 0;
    virtual bool WasExeReplaced() = 0;
};

// Starts a newly written executable in place of the running one.
using FPatchRestart = void (*)();

IExePatcher* ExePatcherCreate(FPatchRestart restartCallback);
IPatcher* ManifestPatcherCreate(uint32_t version, const uint32_t manifests[2]);
IPatcher* ArchivePrePatcherCreate(uint32_t mode);

// 0 when the start-up must end (a patched executable was started instead).
unsigned PatchCompleteSelfUpdate();
void PatchRunNewExecutable(const char16_t* arguments);
// Every user may open the file (nothing to do on this system).
void PatchOpenFileAccess(const char16_t* path);
