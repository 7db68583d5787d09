#pragma once
// The driver layer's boundary: the executor that runs the device front
// end's command records, the immediate interface that scene, 2D and
// occlusion code draw through without queuing, and the driver that both
// reach. Everything here runs on one thread, the driver thread: the first
// thread that executes commands (or makes another checked call) becomes it,
// and a checked call from any other thread is an assertion.

#include "Core/Basics/MathTransform.h"
#include "Engine/Gr/Dev/GrDevCmd.h"

#include <cstdint>

class CIGrCollage;

// What a buffered 2D draw needs besides the ids: the vertex requirements
// (shader flags) of its material, which shape the uploaded format.
struct GrUiDrawArgs {
    uint32_t requirements;
};

// A locked texture level.
struct GrDdiLock {
    void* bits;
    uint32_t pitch;
    uint32_t format;  // GR_FORMAT_*
};

struct GrDdiRect {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// The pixel count of a query whose answer did not come in time.
inline constexpr uint32_t GR_DDI_QUERY_VISIBLE_PIXELS = 0xFFFFFFFF;

// Draws and queries that bypass the command queues.
class IGrDdi {
public:
    // Line list of 16-byte vertices (position, colour).
    virtual void DrawLines(uint32_t primitiveCount, const void* vertices) = 0;
    virtual void ClearLights() = 0;
    // index < GR_DDI_LIGHTS; a 32-byte record.
    virtual void SetLightA(uint32_t index, const void* record) = 0;
    // index < GR_DDI_LIGHTS; a 96-byte record.
    virtual void SetLightB(uint32_t index, const void* record) = 0;
    // index < GR_DDI_WINDS; a 24-byte record.
    virtual void SetEffectWind(uint32_t index, const void* record) = 0;
    // Creates the query first when its slot is empty.
    virtual void BeginQuery(uint32_t index) = 0;
    // False when the query cannot be created; the slot stays empty.
    virtual bool CreateQuery(uint32_t index) = 0;
    virtual void ReleaseQuery(uint32_t index) = 0;
    // Indexed triangle list of 12-byte positions, depth test only.
    virtual void DrawTriangles(uint32_t vertexCount, const float* vertices, uint32_t triangleCount,
                               const uint32_t* indices) = 0;
    virtual void EndQuery(uint32_t index) = 0;
    // Whether a result is available; pixels is always written. A wait that
    // ends unanswered (past the wait limits) answers available with
    // GR_DDI_QUERY_VISIBLE_PIXELS, so that nothing is hidden by a stall.
    virtual bool GetQueryResult(uint32_t index, bool wait, uint32_t* pixels) = 0;
    // The product becomes the immediate-draw transform.
    virtual void SetTransform(const Matrix& a, const Matrix& b) = 0;
    virtual uint32_t GetShaderPixelCost(int32_t shaderId) = 0;
    virtual void LockTextureLevel(GrDdiTexture* texture, uint32_t level, GrDdiLock* lock) = 0;
    virtual void UnlockTextureLevel(GrDdiTexture* texture, uint32_t level, uint32_t rectCount,
                                    const GrDdiRect* rects) = 0;
    virtual void DrawUi(int32_t shaderId, uint64_t materialKey, CIGrCollage* collage,
                        const Transform& transform, uint32_t vertexFormat, uint32_t vertexCount,
                        const void* vertices, uint32_t indexCount, const uint16_t* indices,
                        uint32_t drawFlags) = 0;
    virtual void DrawUiBuffered(int32_t shaderId, uint64_t materialKey, const GrUiDrawArgs& args,
                                CIGrCollage* collage, const Transform& transform,
                                int32_t vertexDataId, int32_t geosetId, uint32_t drawFlags) = 0;
    // Normalised x0, y0, x1, y1.
    virtual void GetViewport(float viewport[4]) = 0;
    virtual void SetUiTransform(const Matrix& a, const Matrix& b) = 0;
    virtual void SetViewportNow(const float viewport[4]) = 0;
    // Null bits hide the cursor.
    virtual void SetCursorImage(const void* bits, uint32_t format, uint32_t width,
                                uint32_t height) = 0;
    virtual void SetCursorHotSpot(int32_t x, int32_t y) = 0;

protected:
    ~IGrDdi() = default;
};

enum : uint32_t {
    GR_DDI_LIGHTS = 64,
    GR_DDI_WINDS = 64,
};

// What the executor hands each record to: the driver layer's operation per
// command type. Each returns a GR_RESULT_*.
class IGrDdiDriver {
public:
    // Creates the driver layer's context and its IGrDdi.
    virtual uint32_t CreateDevice(const GrCmdCreateDevice& cmd) = 0;
    // Deletes them again.
    virtual uint32_t DestroyDevice() = 0;
    // Null until CreateDevice has succeeded.
    virtual IGrDdi* GetDdi() = 0;

    // GR_CMD_SET_TEXTURE, GR_CMD_SET_VERTEX_TEXTURE and GR_CMD_SET_GLOBAL_TEXTURE
    // (see hdr.type).
    virtual uint32_t SetTexture(const GrCmdSetTexture& cmd) = 0;
    virtual uint32_t Clear(const GrCmdClear& cmd) = 0;
    virtual uint32_t SetClipPlanes(const GrCmdSetClipPlanes& cmd) = 0;
    virtual uint32_t DestroyWindow() = 0;
    virtual uint32_t CopySurface(const GrCmdCopySurface& cmd) = 0;
    virtual uint32_t CopyDepth(const GrCmdCopyDepth& cmd) = 0;
    virtual uint32_t DisableCaps(const GrCmdValue& cmd) = 0;
    virtual uint32_t SetFog(const GrCmdSetFog& cmd) = 0;
    virtual uint32_t QueryHardware(const GrCmdQueryHardware& cmd) = 0;
    virtual uint32_t GetWindow(const GrCmdGetWindow& cmd) = 0;
    virtual uint32_t Ime(const GrCmdIme& cmd) = 0;
    // GR_CMD_SET_SWITCH_A and GR_CMD_SET_SWITCH_B (see hdr.type).
    virtual uint32_t SetSwitch(const GrCmdValue& cmd) = 0;
    virtual uint32_t Minimize() = 0;
    virtual uint32_t Reset() = 0;
    virtual uint32_t SetPerfHud(const GrCmdValue& cmd) = 0;
    // GR_CMD_SET_GLOBAL_VECTOR and GR_CMD_SET_GLOBAL_DIRECTION (see hdr.type).
    virtual uint32_t SetGlobalVector(const GrCmdGlobalVector& cmd) = 0;
    virtual uint32_t Present(const GrCmdValue& cmd) = 0;
    virtual uint32_t ReadPixels(const GrCmdReadPixels& cmd) = 0;
    virtual uint32_t ApplyChanges(const GrCmdValue& cmd) = 0;
    virtual uint32_t SetRenderTargets(const GrCmdSetRenderTargets& cmd) = 0;
    virtual uint32_t SetViewport(const GrCmdSetViewport& cmd) = 0;
    // The whole batch, batchBytes long. Called only when the batch is not
    // skipped (SkipsDrawing).
    virtual uint32_t DrawBatch(const GrCmdDrawBatch& cmd) = 0;
    // Whether draw batches are skipped now (lost or not ready, with
    // skipping on).
    virtual bool SkipsDrawing() = 0;
    virtual uint32_t GetAdapterInfo(const GrCmdGetAdapterInfo& cmd) = 0;
    virtual uint32_t GetDisplayMode(const GrCmdGetDisplayMode& cmd) = 0;
    // Frees the driver data of an id of kind DDI_ID_DYNASET, DDI_ID_GEOSET
    // (index data), DDI_ID_GEOSET_BUFFERS (vertex data), DDI_ID_MODEL,
    // DDI_ID_PERF_GRAPH (the HUD graph) or DDI_ID_SHADER; a kind the driver
    // keeps nothing for is no fault.
    virtual void ReleaseId(uint32_t kind, int32_t id) = 0;
    virtual uint32_t UpdatePerfGraph(const GrCmdPerfGraph& cmd) = 0;
    // GR_RESULT_NO_DEVICE, GR_RESULT_DEVICE_LOST, GR_RESULT_INVALID or OK.
    virtual uint32_t CheckShader(const GrCmdCheckShader& cmd) = 0;

protected:
    ~IGrDdiDriver() = default;
};

// The driver the executor dispatches to; null removes it. Without a driver
// every command answers GR_RESULT_NO_D3D.
void DdiSetDriver(IGrDdiDriver* driver);
IGrDdiDriver* DdiGetDriver();

// The immediate interface; null before the device exists.
IGrDdi* DdiGet();

// Binds the calling thread as the driver thread, or asserts that it is it.
void DdiCheckThread();
// Unbinds the driver thread (device destruction, adapter queries).
void DdiReleaseThread();

// Runs bytes of records back to back and answers the result of the last;
// results 2 and 3 count as success, but a read-back that ended with 2 (the
// device lost) answers 2: nothing was read. A record whose size is smaller than its
// type needs, not a whole number of GR_CMD_ALIGN, or past the end is
// refused: it asserts, answers GR_RESULT_INVALID and ends the run.
uint32_t DdiExecute(uint32_t bytes, const void* data);
