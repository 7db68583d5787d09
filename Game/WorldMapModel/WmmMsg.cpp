/*
 * Turns the point lists of ping and stroke messages into AddPing and AddStrokePoint calls on the
 * model. The two message handlers first copy the finite points out, then pass the copy to the feed
 * functions, which test each point again because they can also be called directly. A null or empty
 * list adds nothing, and no state is kept between calls.
 */
#include "Game/WorldMapModel/WmmMsg.h"

#include "Core/Collections/Array.h"

#include <cmath>

namespace WorldMapModel {
namespace {

bool WmmMsgIsFinite(Vec2 point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// The finite points among count.
TFArray<Vec2> WmmMsgFinitePoints(const CharClient::MapPoint* points, uint32_t count) {
    TFArray<Vec2> finite;
    for (uint32_t i = 0; points && i < count; ++i) {
        const Vec2 point = {points[i].x, points[i].y};
        if (WmmMsgIsFinite(point))
            finite.Add(point);
    }
    return finite;
}

}  // namespace

void WmmMsgAddReceivedPing(IWorldMapModelContext* model, Vec2 point, int32_t floor) {
    if (WmmMsgIsFinite(point))
        model->AddPing(point, WORLD_MAP_COORD_MAP, floor);
}

void WmmMsgAddPings(IWorldMapModelContext* model, const Vec2* points, uint32_t count, int32_t floor) {
    for (uint32_t i = 0; points && i < count; ++i) {
        if (WmmMsgIsFinite(points[i]))
            model->AddPing(points[i], WORLD_MAP_COORD_CONTINENT, floor);
    }
}

void WmmMsgAddReceivedStroke(IWorldMapModelContext* model, uint32_t owner, uint8_t strokeIndex, const Vec2* points,
                             uint32_t count, int32_t floor) {
    if (!points || !count)
        return;
    // Four points get the ages 0.1, 0.075, 0.05 and 0.025. The check above keeps count from being
    // 0 in this division.
    const float step = WMM_MSG_STROKE_FIRST_AGE / float(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (WmmMsgIsFinite(points[i]))
            model->AddStrokePoint(owner, strokeIndex, points[i], floor, WMM_MSG_STROKE_FIRST_AGE - step * float(i));
    }
}

void WmmMsgOnMapPings(IWorldMapModelContext* model, const CharClient::MapPoint* points, uint32_t count,
                      uint32_t floor, uint32_t single) {
    const TFArray<Vec2> finite = WmmMsgFinitePoints(points, count);
    if (!finite.Count())
        return;
    // A single ping takes the first finite point, in map coordinates; a batch is in continent
    // coordinates.
    if (single)
        WmmMsgAddReceivedPing(model, finite[0], int32_t(floor));
    else
        WmmMsgAddPings(model, finite.Ptr(), finite.Count(), int32_t(floor));
}

void WmmMsgOnMapStroke(IWorldMapModelContext* model, uint32_t agentId, uint32_t strokeIndex,
                       const CharClient::MapPoint* points, uint32_t count, uint32_t floor) {
    // Filtering first makes the age step count kept points: three finite ones of four are spaced
    // by 0.1 / 3.
    const TFArray<Vec2> finite = WmmMsgFinitePoints(points, count);
    WmmMsgAddReceivedStroke(model, agentId, uint8_t(strokeIndex), finite.Ptr(), finite.Count(), int32_t(floor));
}

}  // namespace WorldMapModel
