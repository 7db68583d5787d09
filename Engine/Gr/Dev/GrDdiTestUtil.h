/*
 * Captures what reaches the driver side, so that a test can issue graphics calls and then inspect
 * them. CGrTestDriver takes commands from the executor and stores them as GrTestRecord; CGrTestDdi
 * takes direct calls and stores them as GrTestDdiRow, with 2D draws in a list of their own. The
 * two meet only in m_ddi, which a test sets to have the driver hand out the direct interface. A
 * test sets the answers first, runs the code under test while the driver is alive, then reads the
 * records back.
 */
#pragma once
// A driver layer for tests: installs itself as the executor's driver for
// its lifetime, keeps a copy of every record it is handed, answers the
// result set for each type, and fills the out-variables of queries.

#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/GrFvf.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

// One command as the driver received it. The bytes are a flat copy, so a pointer inside the
// command is kept only as an address, and what it pointed to may be gone when a test looks.
struct GrTestRecord {
    uint32_t type;
    std::vector<uint8_t> bytes;

    template <class T>
    T As() const {
        // The smaller of the two sizes is copied into a zeroed T: a short record leaves the tail
        // of T zero, and a longer one, such as a batch with data behind its struct, is cut at
        // sizeof(T). A record made by Plain has no bytes and gives a zero T. T must be trivially
        // copyable.
        T cmd{};
        std::memcpy(&cmd, bytes.data(), bytes.size() < sizeof(T) ? bytes.size() : sizeof(T));
        return cmd;
    }
};

// The light, effect-wind, query and immediate-draw calls of an immediate
// interface, in order.
enum : uint32_t {
    GR_TEST_DDI_CLEAR_LIGHTS,
    GR_TEST_DDI_LIGHT_A,
    GR_TEST_DDI_LIGHT_B,
    GR_TEST_DDI_WIND,
    GR_TEST_DDI_BEGIN_QUERY,
    GR_TEST_DDI_END_QUERY,
    GR_TEST_DDI_QUERY_POLL,  // bytes: 1 when waiting
    GR_TEST_DDI_TRIANGLES,   // index: triangle count
    GR_TEST_DDI_LINES,       // index: line count
    GR_TEST_DDI_TRANSFORM,
    GR_TEST_DDI_UI,           // index: into m_uiDraws
    GR_TEST_DDI_UI_TRANSFORM,
    GR_TEST_DDI_VIEWPORT,     // bytes: the four floats set
};

// One 2D draw, user-memory or buffered.
struct GrTestUiDraw {
    bool buffered;
    int32_t shaderId;
    uint64_t materialKey;
    CIGrCollage* collage;
    Transform transform;
    uint32_t vertexFormat;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    // Both ids are -1 for a user-memory draw. A buffered draw has them set, and has vertexFormat 0
    // and empty vertices and indices instead.
    int32_t vertexDataId;
    int32_t geosetId;
    uint32_t requirements;
    uint32_t drawFlags;
};

// What one query result call answers.
struct GrTestDdiAnswer {
    bool ready;
    uint32_t pixels;
};

struct GrTestDdiRow {
    uint32_t call;  // GR_TEST_DDI_*
    uint32_t index;
    std::vector<uint8_t> bytes;

    // Lets a test hold m_rows against an expected list in one comparison. For a 2D draw this
    // covers only its place in m_uiDraws, not what was drawn.
    bool operator==(const GrTestDdiRow&) const = default;
};

// An immediate interface that keeps a row per light-table, effect-wind,
// query and immediate-draw call and does nothing else. Query results are
// answered from m_answers in order, then not ready with 0 pixels.
class CGrTestDdi final : public IGrDdi {
public:
    std::vector<GrTestDdiRow> m_rows;
    std::vector<GrTestDdiAnswer> m_answers;
    Matrix m_transform = {};
    std::vector<GrTestUiDraw> m_uiDraws;
    Matrix m_uiTransform = {};
    float m_viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::function<void(const GrTestUiDraw&)> m_onUi;  // called at each immediate draw, before its row

    void ClearLights() override { m_rows.push_back({GR_TEST_DDI_CLEAR_LIGHTS, 0, {}}); }
    // The sizes here and in the next two calls, 32, 96 and 24, are the bytes that Row reads, so
    // the caller's record must be at least that long.
    void SetLightA(uint32_t index, const void* record) override { Row(GR_TEST_DDI_LIGHT_A, index, record, 32); }
    void SetLightB(uint32_t index, const void* record) override { Row(GR_TEST_DDI_LIGHT_B, index, record, 96); }
    void SetEffectWind(uint32_t index, const void* record) override { Row(GR_TEST_DDI_WIND, index, record, 24); }

    void DrawLines(uint32_t count, const void*) override { m_rows.push_back({GR_TEST_DDI_LINES, count, {}}); }
    void BeginQuery(uint32_t index) override { m_rows.push_back({GR_TEST_DDI_BEGIN_QUERY, index, {}}); }
    bool CreateQuery(uint32_t) override { return false; }
    void ReleaseQuery(uint32_t) override {}
    void DrawTriangles(uint32_t, const float*, uint32_t count, const uint32_t*) override {
        m_rows.push_back({GR_TEST_DDI_TRIANGLES, count, {}});
    }
    void EndQuery(uint32_t index) override { m_rows.push_back({GR_TEST_DDI_END_QUERY, index, {}}); }
    bool GetQueryResult(uint32_t index, bool wait, uint32_t* pixels) override {
        m_rows.push_back({GR_TEST_DDI_QUERY_POLL, index, {uint8_t(wait)}});
        // Answers are used up in call order, whatever index and wait say. With m_answers holding
        // only {true, 5}, the first call gives 5 and true, the second 0 and false. An answer
        // appended later is still picked up, because m_answered stops at the end of the list.
        const GrTestDdiAnswer answer = m_answered < m_answers.size() ? m_answers[m_answered++] : GrTestDdiAnswer{};
        *pixels = answer.pixels;
        return answer.ready;
    }
    void SetTransform(const Matrix& a, const Matrix& b) override {
        // Only the latest product is kept and the row carries no bytes, so a test that needs an
        // earlier matrix must read m_transform before the next call.
        MathMatrixMultiply(&m_transform, a, b);
        m_rows.push_back({GR_TEST_DDI_TRANSFORM, 0, {}});
    }
    uint32_t GetShaderPixelCost(int32_t) override { return 0; }
    void LockTextureLevel(GrDdiTexture*, uint32_t, GrDdiLock* lock) override { *lock = {}; }
    void UnlockTextureLevel(GrDdiTexture*, uint32_t, uint32_t, const GrDdiRect*) override {}
    void DrawUi(int32_t shaderId, uint64_t key, CIGrCollage* collage, const Transform& transform, uint32_t fvf,
                uint32_t vertexCount, const void* vertices, uint32_t indexCount, const uint16_t* indices,
                uint32_t drawFlags) override {
        const uint8_t* bytes = static_cast<const uint8_t*>(vertices);
        // The count is widened before the multiplication, so that a large one does not wrap at 32
        // bits on a 64-bit build. Vertices and indices are copied below, which leaves the caller
        // free to reuse its buffers after the call.
        const size_t vertexBytes = size_t(vertexCount) * GrFvfVertexSize(fvf);
        UiRow({false, shaderId, key, collage, transform, fvf, std::vector<uint8_t>(bytes, bytes + vertexBytes),
               std::vector<uint16_t>(indices, indices + indexCount), -1, -1, 0, drawFlags});
    }
    void DrawUiBuffered(int32_t shaderId, uint64_t key, const GrUiDrawArgs& args, CIGrCollage* collage,
                        const Transform& transform, int32_t vertexDataId, int32_t geosetId,
                        uint32_t drawFlags) override {
        UiRow({true, shaderId, key, collage, transform, 0, {}, {}, vertexDataId, geosetId, args.requirements,
               drawFlags});
    }
    void GetViewport(float viewport[4]) override {
        for (uint32_t i = 0; i < 4; ++i)
            viewport[i] = m_viewport[i];
    }
    void SetUiTransform(const Matrix& a, const Matrix& b) override {
        MathMatrixMultiply(&m_uiTransform, a, b);
        m_rows.push_back({GR_TEST_DDI_UI_TRANSFORM, 0, {}});
    }
    void SetViewportNow(const float* viewport) override {
        // GetViewport answers from the same four floats, so code that saves, sets and restores the
        // viewport reads back what it set.
        for (uint32_t i = 0; i < 4; ++i)
            m_viewport[i] = viewport[i];
        Row(GR_TEST_DDI_VIEWPORT, 0, viewport, sizeof(m_viewport));
    }
    void SetCursorImage(const void*, uint32_t, uint32_t, uint32_t) override {}
    void SetCursorHotSpot(int32_t, int32_t) override {}

private:
    // Next entry of m_answers to use. Clearing m_answers does not rewind it.
    size_t m_answered = 0;

    void UiRow(GrTestUiDraw draw) {
        // The callback runs before the draw is stored, so m_uiDraws.size() is then the index this
        // draw would get, 0 for the first one.
        if (m_onUi)
            m_onUi(draw);
        // The size is read after the callback and before the push, so the index still fits when
        // the callback has itself added a draw.
        m_rows.push_back({GR_TEST_DDI_UI, uint32_t(m_uiDraws.size()), {}});
        m_uiDraws.push_back(std::move(draw));
    }

    void Row(uint32_t call, uint32_t index, const void* record, size_t bytes) {
        const uint8_t* data = static_cast<const uint8_t*>(record);
        m_rows.push_back({call, index, std::vector<uint8_t>(data, data + bytes)});
    }
};

// Use one at a time: a second one replaces the first in the executor, and destroying either leaves
// no driver installed instead of bringing back the earlier one. The object in m_ddi is not owned
// and must outlive its use.
class CGrTestDriver : public IGrDdiDriver {
public:
    // Starts with no thread bound to the device calls, whatever an earlier
    // test left.
    CGrTestDriver() {
        // Filled before the driver is installed, so that the first command to arrive already finds
        // a result.
        m_results.fill(GR_RESULT_OK);
        DdiSetDriver(this);
        DdiReleaseThread();
    }
    ~CGrTestDriver() {
        DdiSetDriver(nullptr);
        DdiReleaseThread();
    }
    // The executor is given this object's address, and a copy would not be the installed driver.
    CGrTestDriver(const CGrTestDriver&) = delete;
    CGrTestDriver& operator=(const CGrTestDriver&) = delete;

    const std::vector<GrTestRecord>& Records() const { return m_records; }
    std::vector<uint32_t> Types() const {
        std::vector<uint32_t> types;
        for (const GrTestRecord& record : m_records)
            types.push_back(record.type);
        return types;
    }
    // Leaves m_releases and the answered count as they are.
    void ClearRecords() { m_records.clear(); }
    // The type must be below GR_CMD_TYPES, as the index is not checked. The result holds for later
    // commands of that type until it is set again.
    void SetResult(uint32_t type, uint32_t result) { m_results[type] = result; }
    // Records answered so far, kept or not.
    uint64_t AnsweredCount() const { return m_answered; }

    // Off: records are only counted, not kept.
    bool m_keep = true;
    // The immediate interface the driver offers (none by default).
    IGrDdi* m_ddi = nullptr;

    // Called with each record's type before it is answered.
    void (*m_onRecord)(uint32_t type) = nullptr;
    bool m_skipDrawing = false;
    bool m_created = false;
    const GrDdiSurface* m_readSurface = nullptr;
    uint32_t m_vendorId = 0;
    uint32_t m_driverVersion[2] = {};  // low word, high word
    void* m_window = nullptr;
    uint32_t m_modeCount = 0;
    uint32_t m_modeWidth = 0;
    uint32_t m_modeHeight = 0;
    // Kind and id of the released ids, in call order. Entries are added even while m_keep is off.
    std::vector<std::pair<uint32_t, int32_t>> m_releases;

    uint32_t CreateDevice(const GrCmdCreateDevice& cmd) override {
        // A test that sets a failing result for this type also gets m_created false.
        m_created = Answer(cmd.hdr, sizeof(cmd)) == GR_RESULT_OK;
        return m_results[GR_CMD_CREATE_DEVICE];
    }
    uint32_t DestroyDevice() override {
        m_created = false;
        return Plain(GR_CMD_DESTROY_DEVICE);
    }
    IGrDdi* GetDdi() override { return m_ddi; }
    uint32_t SetTexture(const GrCmdSetTexture& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t Clear(const GrCmdClear& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t SetClipPlanes(const GrCmdSetClipPlanes& cmd) override {
        // The length comes from the header and not from the struct, so data that follows the
        // struct is kept too. DrawBatch does the same with batchBytes.
        return Answer(cmd.hdr, cmd.hdr.bytes);
    }
    uint32_t DestroyWindow() override { return Plain(GR_CMD_DESTROY_WINDOW); }
    uint32_t CopySurface(const GrCmdCopySurface& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t CopyDepth(const GrCmdCopyDepth& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t DisableCaps(const GrCmdValue& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t SetFog(const GrCmdSetFog& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t QueryHardware(const GrCmdQueryHardware& cmd) override {
        *cmd.vendorId = m_vendorId;
        // The version pointer may be null, the vendor pointer may not. Both are filled whatever
        // result is set, so a failing query still writes them.
        if (cmd.driverVersion) {
            cmd.driverVersion[0] = m_driverVersion[0];
            cmd.driverVersion[1] = m_driverVersion[1];
        }
        return Answer(cmd.hdr, sizeof(cmd));
    }
    uint32_t GetWindow(const GrCmdGetWindow& cmd) override {
        *cmd.window = m_window;
        return Answer(cmd.hdr, sizeof(cmd));
    }
    uint32_t Ime(const GrCmdIme& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t SetSwitch(const GrCmdValue& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t Minimize() override { return Plain(GR_CMD_MINIMIZE); }
    uint32_t Reset() override { return Plain(GR_CMD_RESET); }
    uint32_t SetPerfHud(const GrCmdValue& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t SetGlobalVector(const GrCmdGlobalVector& cmd) override {
        return Answer(cmd.hdr, sizeof(cmd));
    }
    uint32_t Present(const GrCmdValue& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    // The conversion runs inside the call, before the record is made, and gets m_readSurface as it
    // stands: null unless the test has set it. Results other than GR_RESULT_DEVICE_LOST still
    // convert, failures included.
    uint32_t ReadPixels(const GrCmdReadPixels& cmd) override {
        // A lost device reads nothing.
        if (m_results[GR_CMD_READ_PIXELS] != GR_RESULT_DEVICE_LOST)
            cmd.convert(m_readSurface, cmd);
        return Answer(cmd.hdr, sizeof(cmd));
    }
    uint32_t ApplyChanges(const GrCmdValue& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t SetRenderTargets(const GrCmdSetRenderTargets& cmd) override {
        return Answer(cmd.hdr, sizeof(cmd));
    }
    uint32_t SetViewport(const GrCmdSetViewport& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t DrawBatch(const GrCmdDrawBatch& cmd) override { return Answer(cmd.hdr, cmd.batchBytes); }
    bool SkipsDrawing() override { return m_skipDrawing; }
    uint32_t GetAdapterInfo(const GrCmdGetAdapterInfo& cmd) override {
        return Answer(cmd.hdr, sizeof(cmd));
    }
    uint32_t GetDisplayMode(const GrCmdGetDisplayMode& cmd) override {
        // With m_modeCount 2, modes 0 and 1 both answer the one configured size, and mode 2 ends
        // an enumeration. The refused call is neither counted nor recorded.
        if (cmd.mode >= m_modeCount)
            return GR_RESULT_BAD_MODE_INDEX;
        *cmd.width = m_modeWidth;
        *cmd.height = m_modeHeight;
        return Answer(cmd.hdr, sizeof(cmd));
    }
    void ReleaseId(uint32_t kind, int32_t id) override {
        m_releases.emplace_back(kind, id);
        Plain(GR_CMD_RELEASE_ID);
    }
    uint32_t UpdatePerfGraph(const GrCmdPerfGraph& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }
    uint32_t CheckShader(const GrCmdCheckShader& cmd) override { return Answer(cmd.hdr, sizeof(cmd)); }

private:
    // Copies from the header onwards, so the header must be the first member of the command and
    // bytes must cover the whole of it. With m_keep off it returns right after counting, before
    // the record and the callback.
    uint32_t Answer(const GrCmd& hdr, size_t bytes) {
        ++m_answered;
        if (!m_keep)
            return m_results[hdr.type];
        const uint8_t* data = reinterpret_cast<const uint8_t*>(&hdr);
        m_records.push_back({hdr.type, std::vector<uint8_t>(data, data + bytes)});
        if (m_onRecord)
            m_onRecord(hdr.type);
        // Looked up after the callback, so a callback that calls SetResult for this type changes
        // the answer to this very command.
        return m_results[hdr.type];
    }
    // The counterpart of Answer for calls that arrive without a command struct; their records have
    // empty bytes.
    uint32_t Plain(uint32_t type) {
        ++m_answered;
        if (!m_keep)
            return m_results[type];
        m_records.push_back({type, {}});
        if (m_onRecord)
            m_onRecord(type);
        return m_results[type];
    }

    std::vector<GrTestRecord> m_records;
    std::array<uint32_t, GR_CMD_TYPES> m_results;
    uint64_t m_answered = 0;
};
