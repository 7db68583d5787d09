#pragma once
// The world-map canvas: turns a world-map frame's mouse input into pings (a
// click) and strokes (a drag) that appear at once on the local map through
// the world-map model and go to the server in batches; it also puts the
// pings and strokes of others onto the map. One static canvas; the gameplay
// scene advances it and the render managers forward their hosts' pointer
// input to it. Client context thread only.
//
// Every pointer position comes twice: as a continent point with y down
// (rows counted from the top of the floor's image) and as the same point
// with y up (the renderer's continent coordinates). Distances are continent
// pixels.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Ui {

inline constexpr float CANVAS_SEND_INTERVAL = 0.1f;
inline constexpr float CANVAS_PING_COOL_DOWN = 0.5f;
inline constexpr float CANVAS_SAMPLE_INTERVAL = 0.05f;
// A drag of this many continent pixels from where the pointer went down
// starts a stroke (squared: 256).
inline constexpr float CANVAS_STROKE_START_DISTANCE = 16.0f;
// The kinds of ping the model shows: the coordinate type of its point
// (the canvas's own are continent points, a received one a map point).
enum : uint32_t {
    CANVAS_PING_KIND_LOCAL = 0,
    CANVAS_PING_KIND_RECEIVED = 1,
};
// The owner of the local player's strokes.
inline constexpr uint32_t CANVAS_STROKE_OWNER_LOCAL = 0;

class IWorldMapCanvas {
public:
    virtual void Advance(float dt) = 0;
    // Ends the input: a stroke being drawn gets its last point and is sent.
    virtual void Release() = 0;
    virtual void PointerDown(Vec2 pointYDown, Vec2 pointYUp, int32_t floorId) = 0;
    virtual void PointerMove(Vec2 pointYDown, Vec2 pointYUp) = 0;
    virtual void PointerUp(Vec2 pointYDown, Vec2 pointYUp, int32_t floorId) = 0;
    virtual void AddReceivedPing(Vec2 point, int32_t floorId) = 0;
    virtual void AddPings(const Vec2* points, uint32_t count, int32_t floorId) = 0;
    // The points of another's stroke; their ages run from 0.1 down by
    // 0.1 / count per point.
    virtual void AddReceivedStroke(uint32_t owner, uint8_t strokeIndex, const Vec2* points, uint32_t count,
                                   int32_t floorId) = 0;

protected:
    ~IWorldMapCanvas() = default;
};

// What the canvas writes into the world-map model.
class IWorldMapCanvasModel {
public:
    virtual void AddPing(Vec2 point, int32_t floorId, uint32_t kind) = 0;
    // Appends a point to stroke (strokeIndex, owner), made on first use.
    virtual void AddStrokePoint(uint8_t strokeIndex, uint32_t owner, Vec2 point, int32_t floorId, float age) = 0;
    // Moves the last point of the stroke; false when there is no such stroke.
    virtual bool MoveLastStrokePoint(uint8_t strokeIndex, uint32_t owner, Vec2 point) = 0;

protected:
    ~IWorldMapCanvasModel() = default;
};

// How the canvas's batches reach the server (through the controlled
// player); a batch is never empty.
class IWorldMapCanvasSender {
public:
    virtual void SendStroke(uint8_t strokeIndex, const Vec2* points, uint32_t count, int32_t floorId) = 0;
    virtual void SendPings(const Vec2* points, uint32_t count, int32_t floorId) = 0;

protected:
    ~IWorldMapCanvasSender() = default;
};

}  // namespace Ui

Ui::IWorldMapCanvas* WorldMapCanvasGet();
// Tests give the canvas their own model and sender; null restores the
// program's. Each also returns the canvas to its idle start.
void WorldMapCanvasSetModel(Ui::IWorldMapCanvasModel* model);
void WorldMapCanvasSetSender(Ui::IWorldMapCanvasSender* sender);
