// The driver layer as the executor's driver: the context's lifetime and the
// device's commands here, every other kind through its part's handler.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxDrawBatch.h"
#include "Engine/Gr/GrId.h"

#include <utility>

namespace {

// Indexed by command kind; a null entry makes that kind come back as GR_RESULT_UNHANDLED. The
// table is process-wide and neither CreateDevice nor DestroyDevice touches it, so installed
// handlers outlive any one context.
FDxCommand s_dxDevCommands[GR_CMD_TYPES] = {};
FDxReleaseId s_dxDevReleaseIds[DDI_IDS] = {};

// These kinds are answered by the driver class itself and never looked up in the table, so
// DxDevSetCommand refuses them: a handler stored for one would not be run.
bool DxDevIsOwnCommand(uint32_t type) {
    return type == GR_CMD_CREATE_DEVICE || type == GR_CMD_DESTROY_DEVICE || type == GR_CMD_RESET ||
           type == GR_CMD_PRESENT || type == GR_CMD_APPLY_CHANGES;
}

// The kind is used as an index without a check, so cmd.type must be below GR_CMD_TYPES. The
// context is passed on even when it is null, so a handler has to cope with being called before
// creation or after destruction.
uint32_t DxDevRunCommand(const GrCmd& cmd) {
    const FDxCommand handler = s_dxDevCommands[cmd.type];
    return handler ? handler(s_dxContext, cmd) : GR_RESULT_UNHANDLED;
}

// A record without fields, for the kinds the executor hands over plain.
uint32_t DxDevRunPlain(uint32_t type) {
    const GrCmdPlain cmd{{sizeof(GrCmdPlain), type}};
    return DxDevRunCommand(cmd.hdr);
}

// The pointer must go back to null along with the delete: CreateDevice refuses to run while it is
// set, and the other methods read it to tell whether there is a device.
void DxDevFreeContext() {
    delete s_dxContext;
    s_dxContext = nullptr;
}

class CDxDevDriver final : public IGrDdiDriver {
public:
    uint32_t CreateDevice(const GrCmdCreateDevice& cmd) override {
        ASSERT(!s_dxContext);
        if (s_dxContext)
            return GR_RESULT_INVALID;
        // The context becomes the current one before DxDevInit runs, so code reached from there
        // already finds it in s_dxContext.
        s_dxContext = new DxContext;
        const uint32_t result = DxDevInit(s_dxContext, cmd);
        if (result != GR_RESULT_OK) {
            // A failed init is undone by the same call that ends a full life, so DxDevDestroy must
            // accept a partly built context. The immediate interface needs no deletion here, as it
            // is made only after success.
            DxDevDestroy(s_dxContext);
            DxDevFreeContext();
            return result;
        }
        DxDdiCreate();
        return result;
    }
    uint32_t DestroyDevice() override {
        if (!s_dxContext)
            return GR_RESULT_NO_DEVICE;
        // Reverse order of creation: the interface goes while its context still exists, then what
        // the context holds, then the context's own memory.
        DxDdiDelete();
        DxDevDestroy(s_dxContext);
        DxDevFreeContext();
        return GR_RESULT_OK;
    }
    IGrDdi* GetDdi() override { return DxDdiGet(); }

    uint32_t Reset() override {
        return s_dxContext ? DxDevResetCommand(s_dxContext) : GR_RESULT_NO_DEVICE;
    }
    uint32_t Present(const GrCmdValue& cmd) override {
        return s_dxContext ? DxDevPresent(s_dxContext, cmd) : GR_RESULT_NO_DEVICE;
    }
    uint32_t ApplyChanges(const GrCmdValue& cmd) override {
        ASSERTMSG(DxBindGetD3D(), "d3d");
        if (!s_dxContext)
            return GR_RESULT_NO_DEVICE;
        // Without a window the changes are not attempted and the command still reports
        // GR_RESULT_OK; only an attempt that fails gives GR_RESULT_APPLY_FAILED.
        const bool failed = s_dxContext->devWindow && !DxDevApplyChanges(s_dxContext, cmd.value);
        return failed ? GR_RESULT_APPLY_FAILED : GR_RESULT_OK;
    }

    uint32_t SetTexture(const GrCmdSetTexture& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t Clear(const GrCmdClear& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t SetClipPlanes(const GrCmdSetClipPlanes& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t DestroyWindow() override { return DxDevRunPlain(GR_CMD_DESTROY_WINDOW); }
    uint32_t CopySurface(const GrCmdCopySurface& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t CopyDepth(const GrCmdCopyDepth& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t DisableCaps(const GrCmdValue& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t SetFog(const GrCmdSetFog& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t QueryHardware(const GrCmdQueryHardware& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t GetWindow(const GrCmdGetWindow& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t Ime(const GrCmdIme& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t SetSwitch(const GrCmdValue& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t Minimize() override { return DxDevRunPlain(GR_CMD_MINIMIZE); }
    uint32_t SetPerfHud(const GrCmdValue& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t SetGlobalVector(const GrCmdGlobalVector& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t ReadPixels(const GrCmdReadPixels& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t SetRenderTargets(const GrCmdSetRenderTargets& cmd) override {
        return DxDevRunCommand(cmd.hdr);
    }
    uint32_t SetViewport(const GrCmdSetViewport& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t DrawBatch(const GrCmdDrawBatch& cmd) override {
        return s_dxContext ? DxDrawBatch(s_dxContext, cmd) : GR_RESULT_NO_DEVICE;
    }
    // No batch is skipped whole: the batch's handler sees a lost device itself.
    bool SkipsDrawing() override { return false; }
    uint32_t GetAdapterInfo(const GrCmdGetAdapterInfo& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t GetDisplayMode(const GrCmdGetDisplayMode& cmd) override { return DxDevRunCommand(cmd.hdr); }
    void ReleaseId(uint32_t kind, int32_t id) override {
        // The range test has to come before the lookup. An unknown kind, or one whose part
        // installed no handler, is ignored silently.
        if (kind < DDI_IDS && s_dxDevReleaseIds[kind])
            s_dxDevReleaseIds[kind](id);
    }
    uint32_t UpdatePerfGraph(const GrCmdPerfGraph& cmd) override { return DxDevRunCommand(cmd.hdr); }
    uint32_t CheckShader(const GrCmdCheckShader& cmd) override { return DxDevRunCommand(cmd.hdr); }
};

}  // namespace

IGrDdiDriver* DxDevDriver() {
    static CDxDevDriver s_driver;
    return &s_driver;
}

FDxCommand DxDevSetCommand(uint32_t type, FDxCommand handler) {
    ASSERT(type < GR_CMD_TYPES && !DxDevIsOwnCommand(type));
    if (type >= GR_CMD_TYPES || DxDevIsOwnCommand(type))
        return nullptr;
    // Hands back the previous handler so that a caller can put it back later; passing null empties
    // the entry. A null result therefore means either an empty entry or a refused kind.
    return std::exchange(s_dxDevCommands[type], handler);
}

FDxReleaseId DxDevSetReleaseId(uint32_t kind, FDxReleaseId handler) {
    ASSERT(kind < DDI_IDS);
    if (kind >= DDI_IDS)
        return nullptr;
    return std::exchange(s_dxDevReleaseIds[kind], handler);
}
