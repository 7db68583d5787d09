/*
 * Connects the canvas to the rest of the program: the sender turns batches into character
 * messages, and the model forwards pings and stroke points to the world-map model context. Neither
 * object holds state, so a single static of each serves all callers.
 */
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvasLinks.h"

#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/WorldMapModel/WmmContext.h"

namespace Ui::WorldMapCanvas {

namespace {

// Copies the points into a vector the message can own, so the canvas may empty its batch as soon
// as the send returns.
std::vector<CharClient::ChMsgPoint> CanvasMsgPoints(const Vec2* points, uint32_t count) {
    std::vector<CharClient::ChMsgPoint> out(count);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = {points[i].x, points[i].y};
    return out;
}

// Map ping requests (48) and map stroke requests (49); the floor id
// travels as the last varint.
class CCanvasMessageSender final : public IWorldMapCanvasSender {
public:
    void SendStroke(uint8_t strokeIndex, const Vec2* points, uint32_t count, int32_t floorId) override {
        CharClient::ChMsgSendMapStroke msg;
        msg.strokeId = strokeIndex;
        msg.points = CanvasMsgPoints(points, count);
        // The signed floor id is carried as unsigned, so a negative one wraps: -1 becomes
        // 4294967295.
        msg.value = uint32_t(floorId);
        CharClient::ChCliMsgSend(msg);
    }
    void SendPings(const Vec2* points, uint32_t count, int32_t floorId) override {
        CharClient::ChMsgSendMapPings msg;
        msg.points = CanvasMsgPoints(points, count);
        msg.value = uint32_t(floorId);
        CharClient::ChCliMsgSend(msg);
    }
};

// The world-map model context: a ping's kind is its coordinate type.
class CCanvasContextModel final : public IWorldMapCanvasModel {
public:
    void AddPing(Vec2 point, int32_t floorId, uint32_t kind) override { WmmContextGet()->AddPing(point, kind, floorId); }
    void AddStrokePoint(uint8_t strokeIndex, uint32_t owner, Vec2 point, int32_t floorId, float age) override {
        // The context takes the owner before the stroke number, the reverse of this interface.
        // Both are integers, so the compiler would accept them swapped.
        WmmContextGet()->AddStrokePoint(owner, strokeIndex, point, floorId, age);
    }
    bool MoveLastStrokePoint(uint8_t strokeIndex, uint32_t owner, Vec2 point) override {
        WorldMapModel::IWorldMapStroke* stroke = WmmContextGet()->FindStroke(owner, strokeIndex);
        // A missing stroke is reported to the caller, which asserts on it; nothing is created
        // here.
        if (!stroke)
            return false;
        stroke->SetLastPoint(point.x, point.y);
        return true;
    }
};

}  // namespace

IWorldMapCanvasModel* WorldMapCanvasContextModel() {
    static CCanvasContextModel s_model;
    return &s_model;
}

IWorldMapCanvasSender* WorldMapCanvasMessageSender() {
    static CCanvasMessageSender s_sender;
    return &s_sender;
}

}  // namespace Ui::WorldMapCanvas
