/*
 * Makes patchers that are finished from the start. One class serves all three creators, since an
 * IExePatcher is also an IPatcher; it reports zero progress, manifest numbers of 0 and no replaced
 * executable.
 */
#include "Game/Seams/Patch.h"

#include "Core/Common/Assert.h"

namespace {

class CPatchDone : public IExePatcher {
public:
    void Cancel() override {}
    uint32_t GetState() override { return PATCH_STATE_DONE; }
    void GetProgress(PatchProgress* progress, uint32_t* extra) override {
        *progress = {};
        *extra = 0;
    }
    void GetManifests(uint32_t manifests[2]) override {
        manifests[0] = 0;
        manifests[1] = 0;
    }
    bool WasExeReplaced() override { return false; }
};

}  // namespace

IExePatcher* ExePatcherCreate(FPatchRestart restartCallback) {
    // The callback is only checked, not kept: no patcher here calls it.
    ASSERTMSG(restartCallback, "m_callback");
    return new CPatchDone;
}

IPatcher* ManifestPatcherCreate(uint32_t, const uint32_t*) {
    return new CPatchDone;
}

IPatcher* ArchivePrePatcherCreate(uint32_t) {
    return new CPatchDone;
}

// 1 lets the start-up go on.
unsigned PatchCompleteSelfUpdate() {
    return 1;
}

void PatchRunNewExecutable(const char16_t*) {}

void PatchOpenFileAccess(const char16_t*) {}
