#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvasLinks.h"

#include "Game/Char/Cli/ChCliMsgSend.h"

namespace Ui::WorldMapCanvas {

namespace {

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

// The model's pings and strokes are not there yet: nothing is shown.
class CCanvasContextModel final : public IWorldMapCanvasModel {
public:
    void AddPing(Vec2, int32_t, uint32_t) override {}
    void AddStrokePoint(uint8_t, uint32_t, Vec2, int32_t, float) override {}
    bool MoveLastStrokePoint(uint8_t, uint32_t, Vec2) override { return true; }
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
