/*
 * Sorts pointer input into clicks and drags by how far the pointer moves while it is down. Each
 * accepted click or stroke point goes straight to the model and also into a pending batch; a timer
 * in Advance, or the end of a stroke, has Send pass both batches to the sender and empty them. The
 * flags, last position, floor and stroke number are shared by these steps, so PointerDown must
 * come before a move or an up has any effect. Points added on behalf of others go to the model
 * alone.
 */
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvasLinks.h"

#include <algorithm>

namespace Ui::WorldMapCanvas {

namespace {

enum : uint32_t {
    CANVAS_FLAG_POINTER_DOWN = 1u << 0,
    CANVAS_FLAG_DRAWING_STROKE = 1u << 1,
};

class CWorldMapCanvas final : public IWorldMapCanvas {
public:
    CWorldMapCanvas() {
        m_pendingPings.SetGrowSize(32);
        m_pendingStroke.SetGrowSize(32);
    }

    void Advance(float dt) override {
        m_pingCoolDown = std::max(m_pingCoolDown - dt, 0.0f);
        // The timer is set afresh, not carried over, so a long advance adds one point: a dt of 0.2
        // gives one sample, not four. Sampling comes before the send check below so that the new
        // point can leave with this batch.
        if (GetFlag(CANVAS_FLAG_DRAWING_STROKE)) {
            m_sampleTimer -= dt;
            if (m_sampleTimer <= 0) {
                m_sampleTimer = CANVAS_SAMPLE_INTERVAL;
                AddStrokePoint(m_lastYUp);
            }
        }
        m_sendTimer -= dt;
        if (m_sendTimer <= 0) {
            Send();
            m_sendTimer = CANVAS_SEND_INTERVAL;
        }
    }
    void Release() override {
        // No position comes with a release, so the last remembered one ends the stroke. Clearing
        // the flags makes a later PointerUp do nothing, not even ping.
        if (GetFlag(CANVAS_FLAG_POINTER_DOWN) && GetFlag(CANVAS_FLAG_DRAWING_STROKE))
            EndStroke(m_lastYUp);
        m_flags = 0;
    }
    void PointerDown(Vec2 pointYDown, Vec2 pointYUp, int32_t floorId) override {
        m_flags |= CANVAS_FLAG_POINTER_DOWN;
        Remember(pointYDown, pointYUp);
        m_floorId = floorId;
    }
    void PointerMove(Vec2 pointYDown, Vec2 pointYUp) override {
        if (!GetFlag(CANVAS_FLAG_POINTER_DOWN))
            return;
        if (GetFlag(CANVAS_FLAG_DRAWING_STROKE)) {
            Remember(pointYDown, pointYUp);
            // Moves the point in the model only. The pending batch keeps its sampled points, and
            // the new position enters it with the next sample or when the stroke ends.
            const bool moved = m_model->MoveLastStrokePoint(m_strokeIndex, CANVAS_STROKE_OWNER_LOCAL, pointYUp);
            ASSERTMSG(moved, "stroke != NULL");
            return;
        }
        // The remembered point stays where the pointer went down until the threshold is reached,
        // so small moves add up. A move by (10, 10) gives 200, below 256, and is still a click.
        const float dx = pointYDown.x - m_lastYDown.x, dy = pointYDown.y - m_lastYDown.y;
        if (dx * dx + dy * dy < CANVAS_STROKE_START_DISTANCE * CANVAS_STROKE_START_DISTANCE)
            return;
        // The flag has to be set before the two points are added, since AddStrokePoint asserts it.
        m_flags |= CANVAS_FLAG_DRAWING_STROKE;
        m_sampleTimer = CANVAS_SAMPLE_INTERVAL;
        AddStrokePoint(m_lastYUp);
        AddStrokePoint(pointYUp);
        Remember(pointYDown, pointYUp);
    }
    void PointerUp(Vec2 pointYDown, Vec2 pointYUp, int32_t floorId) override {
        // Set first, because the ping or the stroke's last point and its batch are tagged with
        // this floor.
        m_floorId = floorId;
        if (GetFlag(CANVAS_FLAG_POINTER_DOWN)) {
            if (GetFlag(CANVAS_FLAG_DRAWING_STROKE))
                EndStroke(pointYUp);
            else
                Ping(pointYDown);
        }
        m_flags &= ~CANVAS_FLAG_POINTER_DOWN;
    }
    void AddReceivedPing(Vec2 point, int32_t floorId) override {
        m_model->AddPing(point, floorId, CANVAS_PING_KIND_RECEIVED);
    }
    void AddPings(const Vec2* points, uint32_t count, int32_t floorId) override {
        // These points are not queued in m_pendingPings, so they are shown without being sent.
        for (uint32_t i = 0; i < count; ++i)
            m_model->AddPing(points[i], floorId, CANVAS_PING_KIND_LOCAL);
    }
    void AddReceivedStroke(uint32_t owner, uint8_t strokeIndex, const Vec2* points, uint32_t count,
                           int32_t floorId) override {
        // The test on count avoids a division by zero for an empty stroke. Four points give a step
        // of 0.025 and ages 0.1, 0.075, 0.05 and 0.025.
        const float step = count ? CANVAS_RECEIVED_STROKE_AGE / float(count) : 0;
        for (uint32_t i = 0; i < count; ++i)
            m_model->AddStrokePoint(strokeIndex, owner, points[i], floorId,
                                    CANVAS_RECEIVED_STROKE_AGE - step * float(i));
    }

    // Back to the idle start with the model and sender given.
    void Reset(IWorldMapCanvasModel* model, IWorldMapCanvasSender* sender) {
        m_model = model;
        m_sender = sender;
        m_strokeIndex = 0;
        m_flags = 0;
        m_floorId = 0;
        // Batches not yet sent are discarded here, so they cannot reach the new sender.
        m_pendingPings.SetCount(0);
        m_pendingStroke.SetCount(0);
        m_sendTimer = CANVAS_SEND_INTERVAL;
        m_pingCoolDown = 0;
        m_lastYDown = m_lastYUp = {0, 0};
        m_sampleTimer = CANVAS_SAMPLE_INTERVAL;
    }
    IWorldMapCanvasModel* Model() const { return m_model; }
    IWorldMapCanvasSender* Sender() const { return m_sender; }

private:
    static constexpr float CANVAS_RECEIVED_STROKE_AGE = 0.1f;

    bool GetFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    void Remember(Vec2 pointYDown, Vec2 pointYUp) {
        m_lastYDown = pointYDown;
        m_lastYUp = pointYUp;
    }

    void Ping(Vec2 pointYDown) {
        // A click during the cool-down is neither shown nor queued, and it does not restart the
        // cool-down.
        if (m_pingCoolDown > 0)
            return;
        m_pendingPings.Add(pointYDown);
        m_model->AddPing(pointYDown, m_floorId, CANVAS_PING_KIND_LOCAL);
        m_pingCoolDown = CANVAS_PING_COOL_DOWN;
    }

    void AddStrokePoint(Vec2 pointYUp) {
        ASSERTMSG(GetFlag(CANVAS_FLAG_DRAWING_STROKE), "GetFlag(CANVAS_FLAG_DRAWING_STROKE)");
        m_model->AddStrokePoint(m_strokeIndex, CANVAS_STROKE_OWNER_LOCAL, pointYUp, m_floorId, 0);
        m_pendingStroke.Add(pointYUp);
    }

    // The last point, the batch out, and the next stroke's number (255 is
    // followed by 0).
    void EndStroke(Vec2 pointYUp) {
        AddStrokePoint(pointYUp);
        // Send reads m_strokeIndex, so it must run before the number moves on; otherwise these
        // points would go out under the next stroke's number. The drawing flag is cleared last
        // because AddStrokePoint needs it.
        Send();
        m_strokeIndex = uint8_t(m_strokeIndex + 1);
        m_flags &= ~CANVAS_FLAG_DRAWING_STROKE;
    }

    // Without a controlled player nothing goes out and the batches are
    // dropped, so they cannot pile up. Sampling (one point an advance) and
    // the cool-down keep a batch within one message.
    void Send() {
        if (CharClientContext()->GetControlledPlayer()) {
            if (m_pendingStroke.Count())
                m_sender->SendStroke(m_strokeIndex, m_pendingStroke.Ptr(), m_pendingStroke.Count(), m_floorId);
            if (m_pendingPings.Count())
                m_sender->SendPings(m_pendingPings.Ptr(), m_pendingPings.Count(), m_floorId);
        }
        m_pendingStroke.SetCount(0);
        m_pendingPings.SetCount(0);
    }

    // Both links are function-local statics, made on first call, so they exist when s_canvas is
    // constructed whatever the order of static initialization.
    IWorldMapCanvasModel* m_model = WorldMapCanvasContextModel();
    IWorldMapCanvasSender* m_sender = WorldMapCanvasMessageSender();
    uint8_t m_strokeIndex = 0;
    uint32_t m_flags = 0;
    int32_t m_floorId = 0;
    TFArray<Vec2> m_pendingPings{MEM_ARENA_DEFAULT};
    TFArray<Vec2> m_pendingStroke{MEM_ARENA_DEFAULT};
    float m_sendTimer = CANVAS_SEND_INTERVAL;
    float m_pingCoolDown = 0;
    Vec2 m_lastYDown{0, 0};
    Vec2 m_lastYUp{0, 0};
    float m_sampleTimer = CANVAS_SAMPLE_INTERVAL;
};

CWorldMapCanvas s_canvas;

}  // namespace

}  // namespace Ui::WorldMapCanvas

Ui::IWorldMapCanvas* WorldMapCanvasGet() {
    return &Ui::WorldMapCanvas::s_canvas;
}

void WorldMapCanvasSetModel(Ui::IWorldMapCanvasModel* model) {
    using namespace Ui::WorldMapCanvas;
    // The other link is kept, so a model and a sender can be replaced in either order.
    s_canvas.Reset(model ? model : WorldMapCanvasContextModel(), s_canvas.Sender());
}

void WorldMapCanvasSetSender(Ui::IWorldMapCanvasSender* sender) {
    using namespace Ui::WorldMapCanvas;
    s_canvas.Reset(s_canvas.Model(), sender ? sender : WorldMapCanvasMessageSender());
}
