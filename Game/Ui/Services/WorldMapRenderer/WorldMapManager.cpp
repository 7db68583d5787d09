/*
 * Runs the world map: one orthographic view over a scene that holds a base image, one paged image
 * per zoom level, clouds, a cover quad and objects added by the caller. SetContinent picks the
 * records and the first floor; later RequestFloor calls change floors behind the cover, through
 * the state machine stepped by Advance. Advance updates the items with the current view before
 * moving that view, and Render places the objects and draws the scene. SelectFloor is where a
 * floor's data reaches the items, the interiors, the coverage and the discovery mask. Map
 * coordinates and continent points have y running opposite to the scene, so conversions flip it
 * against the floor height and fail while no floor is selected.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapManager.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDebugRender2d.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapMask.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapZoom.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace WorldMap {

namespace {

constexpr float WORLD_MAP_EYE_Z = -100.0f;
constexpr float WORLD_MAP_TARGET_Z = 100.0f;
constexpr float WORLD_MAP_MOVING_PIXELS = 10.0f;
constexpr uint32_t WORLD_MAP_MASK_TEXTURE_FLAGS = 64;
constexpr uint32_t WORLD_MAP_FOG_SIZE = 512;
constexpr uint32_t WORLD_MAP_TILING_SIZE = 256;

// Divides each component on its own and gives 0 for a zero divisor, so a view rectangle without
// extent yields 0 instead of an infinity or NaN.
Vec2 SafeDiv(const Vec2& a, const Vec2& b) {
    return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f};
}

// Position of a point as a fraction of the rectangle. In (100, 200)-(300, 600) the point (150,
// 300) becomes (0.25, 0.25); points outside fall below 0 or above 1, as nothing is clamped.
Vec2 ViewOf(const Vec2& point, const MathRect& rect) {
    return SafeDiv(point - Vec2{rect.x0, rect.y0}, WorldMapRectSize(rect));
}

// The inverse of ViewOf: (0.25, 0.25) in (100, 200)-(300, 600) gives back (150, 300).
Vec2 ContinentOf(const Vec2& point, const MathRect& rect) {
    const Vec2 size = WorldMapRectSize(rect);
    return {rect.x0 + point.x * size.x, rect.y0 + point.y * size.y};
}

// Inverted on purpose: x0 is above x1, so the test in SetDiscoveredState reads it as nothing
// changed until a mask draw stores a real rectangle.
constexpr MathRect WORLD_MAP_EMPTY_RECT = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};

}  // namespace

// m_interior receives this before the body has run, when the scene, the camera and the items do
// not exist yet, so its constructor cannot use them.
CWorldMapManager::CWorldMapManager(const WorldMapViewSize& viewSize)
    : m_interior(this), m_viewSize(viewSize), m_maskChangedRect(WORLD_MAP_EMPTY_RECT) {
    m_scene = GrSceneCreate();
    m_camera = GrCameraCreateWithFlags(0);
    GrCameraSetScene(m_camera, m_scene);
    m_debugRender = GrDebugRender2dCreate();
    // The base gets no coverage object, while the zoom levels below all share m_coverage.
    m_base = std::make_unique<CWorldMapItemImagePaged>(m_scene, WORLD_MAP_SORT_BASE, this, nullptr);
    m_clouds = std::make_unique<CWorldMapItemClouds>(m_scene, WORLD_MAP_SORT_CLOUDS);
    m_cover = std::make_unique<CWorldMapItemImageSimple>(m_scene, WORLD_MAP_SORT_COVER);
    for (int32_t level = 0; level < static_cast<int32_t>(WORLD_MAP_ZOOM_LEVELS); ++level) {
        // The level number doubles as the item's sort, which fixes the draw order among the
        // levels.
        m_levels[level] = std::make_unique<CWorldMapItemImagePaged>(m_scene, level, this, &m_coverage);
    }
    m_maskRaster.Init({WORLD_MAP_MASK_SIZE, WORLD_MAP_MASK_SIZE});
    m_viewBounds.SetViewSize(viewSize);
    m_viewBounds.SetSmoothTime(0.25f);
    m_viewBounds.ZoomImmediate(0.0f, {0.0f, 0.0f});
}

// The items hold a plain pointer to the scene, so they go before the scene's reference is dropped.
// Added objects are only taken out of the scene, not deleted; they stay the caller's.
CWorldMapManager::~CWorldMapManager() {
    FreeMasks();
    ClearObjects();
    m_cover.reset();
    m_clouds.reset();
    m_base.reset();
    for (auto& level : m_levels) {
        level.reset();
    }
    if (m_debugRender) {
        m_debugRender->Release();
    }
    GrCameraSetScene(m_camera, nullptr);
    m_camera->DecRef();
    m_scene->DecRef();
}

// Visits the base as well as every zoom level, so a setting sent through here stays the same on
// all of them when the active level changes.
template <class F>
void CWorldMapManager::ForEachPagedImage(F call) {
    call(*m_base);
    for (auto& level : m_levels) {
        call(*level);
    }
}

// ---- View ----

float CWorldMapManager::GetScale() {
    // The radius is computed on demand and kept until the zoom or the view size marks it stale.
    // The result is continent units per pixel: a radius of 1200 in a view 800 pixels wide gives
    // 1200 / 400 = 3. A view of zero width gives 0.
    if (m_flags & WORLD_MAP_FLAG_RADIUS_STALE) {
        m_radius = WorldMapZoomRadius(GetZoom(), m_viewSize);
        m_flags &= ~WORLD_MAP_FLAG_RADIUS_STALE;
    }
    return m_viewSize.x ? m_radius / (static_cast<float>(m_viewSize.x) * 0.5f) : 0.0f;
}

// The request is compared with the target zoom, not the current one, so repeating a request during
// its animation does not restart it. With a target of 2.0, a request for 2.005 is dropped along
// with its anchor.
void CWorldMapManager::SetZoom(float zoom, const Vec2& anchor, bool immediate) {
    // A zoom or anchor that is not a number would leave the view nowhere.
    if (!std::isfinite(zoom) || !std::isfinite(anchor.x) || !std::isfinite(anchor.y) ||
        std::fabs(zoom - GetTargetZoom()) < 0.01f) {
        return;
    }
    // The view bounds take the anchor relative to the centre, not as a continent point.
    const Vec2 offset = anchor - GetCenter();
    if (immediate) {
        m_viewBounds.ZoomImmediate(zoom, offset);
        // Advance notices only zoom changes made by its own step, so an immediate jump has to mark
        // the radius here. An animated zoom is marked there.
        m_flags |= WORLD_MAP_FLAG_RADIUS_STALE;
    } else {
        m_viewBounds.ZoomAnimated(zoom, offset);
    }
}

// Rounds to the nearest level, halves upward: 1.49 is level 1 and 1.5 is level 2. Advance uses the
// same rounding to choose the active image.
int32_t CWorldMapManager::GetZoomLevel() const {
    return static_cast<int32_t>(std::floor(GetZoom() + 0.5f));
}

void CWorldMapManager::SetZoomLevel(int32_t level, const Vec2& anchor, bool immediate) {
    SetZoom(static_cast<float>(level), anchor, immediate);
}

void CWorldMapManager::ZoomInLevel(const Vec2& anchor, bool immediate) {
    SetZoomLevel(std::max(GetZoomLevel() - 1, 0), anchor, immediate);
}

void CWorldMapManager::ZoomOutLevel(const Vec2& anchor, bool immediate) {
    SetZoomLevel(std::min(GetZoomLevel() + 1, WORLD_MAP_ZOOM_LEVEL_MAX), anchor, immediate);
}

void CWorldMapManager::SetViewSize(const WorldMapViewSize& size) {
    m_viewSize = size;
    m_viewBounds.SetViewSize(size);
    // The radius depends on the view size as well as the zoom, so a resize alone invalidates it.
    m_flags |= WORLD_MAP_FLAG_RADIUS_STALE;
}

void CWorldMapManager::SetCenter(const Vec2& point, bool immediate) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return;
    }
    if (immediate) {
        m_viewBounds.CenterImmediate(point);
    } else {
        m_viewBounds.PanAnimated(point);
    }
}

void CWorldMapManager::PanByFraction(const Vec2& delta) {
    const Vec2 size = WorldMapRectSize(GetViewBounds());
    // The delta is subtracted, so the content follows the drag: a delta of 0.1 in a view 1000
    // units wide moves the centre 100 units to lower x. The move is immediate, without smoothing.
    m_viewBounds.CenterImmediate(GetCenter() - Vec2{delta.x * size.x, delta.y * size.y});
}

// Compares all four edges, so a pan and a zoom about a fixed centre both count as movement. The
// last stretch of an animation, with every edge less than 10 units from its target, counts as
// still.
bool CWorldMapManager::IsViewMoving() const {
    const MathRect& a = m_viewBounds.GetCurrent();
    const MathRect& b = m_viewBounds.GetTarget();
    return std::fabs(a.x0 - b.x0) >= WORLD_MAP_MOVING_PIXELS || std::fabs(a.y0 - b.y0) >= WORLD_MAP_MOVING_PIXELS ||
           std::fabs(a.x1 - b.x1) >= WORLD_MAP_MOVING_PIXELS || std::fabs(a.y1 - b.y1) >= WORLD_MAP_MOVING_PIXELS;
}

// Tests the target view, so the answer changes as soon as a zoom starts. One axis reaching the
// limits is enough: a wide view can cover the floor's height while its sides have room to spare,
// or the reverse.
bool CWorldMapManager::IsWholeFloorVisible() const {
    const Vec2 target = WorldMapRectSize(m_viewBounds.GetTarget());
    const Vec2 limits = WorldMapRectSize(m_viewBounds.GetEffectiveLimits());
    return target.x >= limits.x || target.y >= limits.y;
}

// ---- Conversions ----

bool CWorldMapManager::MapToContinentRect(Vec2* out, const Vec2& point, const MathRect& mapRect,
                                          const MathRectU& continentRect) const {
    return m_dataFloor && WorldMapMapToContinent(out, point, *m_dataFloor, mapRect, continentRect);
}

bool CWorldMapManager::MapToContinent(Vec2* out, const Vec2& point, const WorldMapMapRecord* map) const {
    // A null map means the player's map, which can itself be null before SetDiscoveredState
    // supplies one; the conversion then fails and leaves out alone.
    const WorldMapMapRecord* record = map ? map : m_playerMap;
    return record && MapToContinentRect(out, point, record->mapRect, record->continentRect);
}

bool CWorldMapManager::ContinentToMap(Vec2* out, const Vec2& point, const WorldMapMapRecord* map) const {
    const WorldMapMapRecord* record = map ? map : m_playerMap;
    Vec2 flipped;
    // The flip comes first because continentRect is compared with flipped points. With a floor
    // height of 1000, continentRect (100, 200)-(300, 600) and mapRect (0, 0)-(40, 40), the point
    // (150, 700) flips to (150, 300), lies at (0.25, 0.25) of the rectangle and becomes (10, 30),
    // since y is inverted again.
    if (!out || !record || !FlipY(&flipped, point)) {
        return false;
    }
    const MathRectU& c = record->continentRect;
    // The corners become floats before the subtraction; as unsigned values a reversed rectangle
    // would wrap to a huge size and pass the test below.
    const Vec2 size{static_cast<float>(c.x1) - static_cast<float>(c.x0),
                    static_cast<float>(c.y1) - static_cast<float>(c.y0)};
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) {
        return false;
    }
    const Vec2 g = SafeDiv(flipped - Vec2{static_cast<float>(c.x0), static_cast<float>(c.y0)}, size);
    const MathRect& m = record->mapRect;
    *out = {m.x0 + g.x * (m.x1 - m.x0), m.y0 + (1.0f - g.y) * (m.y1 - m.y0)};
    return true;
}

// Mirrors y about the floor height and is its own inverse: with a height of 1000, 700 becomes 300
// and 300 becomes 700. It needs a selected floor, and out is not written on failure.
bool CWorldMapManager::FlipY(Vec2* out, const Vec2& point) const {
    if (!out || !m_dataFloor) {
        return false;
    }
    *out = {point.x, static_cast<float>(m_dataFloor->height) - point.y};
    return true;
}

bool CWorldMapManager::FlipY(Vec3* out, const Vec3& point) const {
    Vec2 flat;
    if (!out || !FlipY(&flat, Vec2{point.x, point.y})) {
        return false;
    }
    *out = {flat.x, flat.y, point.z};
    return true;
}

// Pixel rows run downward while the view fraction runs upward, hence 1 - y: a fraction of 0.25 in
// a view 600 pixels high is row 450. Points outside the view give pixels outside it.
Vec2 CWorldMapManager::ContinentToScreen(const Vec2& point) const {
    const Vec2 n = ContinentToView(point);
    return {n.x * static_cast<float>(m_viewSize.x), (1.0f - n.y) * static_cast<float>(m_viewSize.y)};
}

Vec2 CWorldMapManager::ContinentToView(const Vec2& point) const {
    return ViewOf(point, GetViewBounds());
}

// Answers for a view with the given centre and zoom, without touching the current one.
Vec2 CWorldMapManager::ContinentToViewAt(const Vec2& point, const Vec2& centre, float zoom) const {
    return ViewOf(point, WorldMapZoomRect(zoom, centre, m_viewSize));
}

Vec2 CWorldMapManager::ViewToContinent(const Vec2& point) const {
    return ContinentOf(point, GetViewBounds());
}

Vec2 CWorldMapManager::ViewToContinentAt(const Vec2& point, const Vec2& centre, float zoom) const {
    return ContinentOf(point, WorldMapZoomRect(zoom, centre, m_viewSize));
}

bool CWorldMapManager::MapToMaskPixel(PolygonRasterPoint* out, const Vec2& point, const WorldMapMapRecord* map) const {
    const WorldMapMapRecord* record = map ? map : m_playerMap;
    return m_dataFloor && record && WorldMapMapToMaskPixel(out, point, *m_dataFloor, *record);
}

// ---- Objects ----

void CWorldMapManager::AddObject(IWorldMapItem* object, int32_t sort) {
    ASSERT(object);
    if (!object) {
        return;
    }
    // An object may be held only once. RemoveObject deletes a single entry, so a duplicate would
    // leave a pointer behind that PlaceObjects still calls. The list holds plain pointers, so an
    // object must be removed before it is destroyed.
    for (IWorldMapItem* held : m_objects) {
        ASSERTMSG(held != object, "object not yet added");
        if (held == object) {
            return;
        }
    }
    CIGrModel* model = object->GetModel();
    ASSERTMSG(model, "object->GetModel() != NULL");
    if (!model) {
        return;
    }
    WorldMapModelSetSort(model, sort + WORLD_MAP_OBJECT_SORT_OFFSET, 0);
    GrModelSetScene(model, m_scene);
    m_objects.Add(object);
}

void CWorldMapManager::RemoveObject(IWorldMapItem* object) {
    for (unsigned i = 0; i < m_objects.Count(); ++i) {
        if (m_objects[i] == object) {
            if (CIGrModel* model = object->GetModel()) {
                GrModelSetScene(model, nullptr);
            }
            // Order in the list carries no meaning, because drawing follows each model's sort. The
            // return straight after keeps the loop from going on over the changed list.
            m_objects.DeleteUnordered(i);
            return;
        }
    }
    ASSERT_ALWAYS("Unable to delete object");
}

void CWorldMapManager::ClearObjects() {
    // Models leave the scene before the list is emptied, as the list is the only record of which
    // objects were added.
    for (IWorldMapItem* object : m_objects) {
        if (CIGrModel* model = object->GetModel()) {
            GrModelSetScene(model, nullptr);
        }
    }
    m_objects.SetCount(0);
}

void CWorldMapManager::SetObjectSort(IWorldMapItem* object, int32_t sort) {
    if (CIGrModel* model = object ? object->GetModel() : nullptr) {
        WorldMapModelSetSort(model, sort + WORLD_MAP_OBJECT_SORT_OFFSET, 0);
    }
}

void CWorldMapManager::PlaceObjects() {
    // Runs on every Render, so a changed position, floor, player map or coordinate mode shows in
    // the next frame without the object being added again.
    const int32_t floorId = GetFloorId();
    for (IWorldMapItem* object : m_objects) {
        CIGrModel* model = object->GetModel();
        ASSERT(model);
        if (!model) {
            continue;
        }
        Vec2 position{};
        bool placed = false;
        if (m_dataFloor && object->IsOnFloor(floorId)) {
            // Continent positions need only the flip. Map positions go through the player's map,
            // so without one those objects are hidden. An unknown mode leaves placed false and
            // hides the object too.
            switch (object->GetCoordinateMode()) {
            case WORLD_MAP_COORDS_CONTINENT:
                placed = FlipY(&position, object->GetPosition());
                break;
            case WORLD_MAP_COORDS_MAP:
                placed = MapToContinent(&position, object->GetPosition(), m_playerMap);
                break;
            default:
                ASSERT_SWITCH_DEFAULT(iter->mode);
                break;
            }
        }
        // An object off the floor, or without a point, is not drawn.
        GrModelSetEnabled(model, placed);
        if (placed) {
            WorldMapModelPlace(model, position, object->GetRotation(), object->GetScale());
        }
    }
}

// ---- Per frame ----

uint8_t CWorldMapManager::CloudAlphaOf(float zoom, int32_t floorId) {
    // Linear in the zoom: -0.25 gives 0, 1 gives 255 * 1.25 / 3.25 = 98 and 3 gives 255. A zoom
    // that is not a number gives 0.
    const float value = 255.0f * (zoom + 0.25f) / 3.25f;
    // Clamped before it becomes a byte: zooms past the levels do not wrap.
    uint8_t alpha = static_cast<uint8_t>(value == value ? std::clamp(value, 0.0f, 255.0f) : 0.0f);
    // Floor 2 keeps its clouds at 128 or more: the 98 of zoom 1 is raised to 128, while 255 stays.
    if (floorId == 2 && alpha <= 128) {
        alpha = 128;
    }
    return alpha;
}

void CWorldMapManager::RunFloorState() {
    // A floor change runs FADING_OUT, FADING_IN, IDLE. The fade value is 1 when the floor shows
    // and 0 when the cover hides it, and each step waits until the value is within 0.001 of its
    // target.
    switch (m_floorState) {
    case WORLD_MAP_FLOOR_IDLE:
        break;
    case WORLD_MAP_FLOOR_FADING_OUT:
        if (std::fabs(m_floorFade.target - m_floorFade.value) < 0.001f) {
            // The floor is swapped only here, with the fade near 0 and the cover at alpha 255, so
            // the change of images is not seen.
            SelectFloor(m_requestedFloorId);
            m_floorFade.target = 1.0f;
            m_floorState = WORLD_MAP_FLOOR_FADING_IN;
        }
        break;
    case WORLD_MAP_FLOOR_FADING_IN:
        if (std::fabs(m_floorFade.target - m_floorFade.value) < 0.001f) {
            m_floorState = WORLD_MAP_FLOOR_IDLE;
        }
        break;
    default:
        ASSERT_SWITCH_DEFAULT(m_floorState);
        m_floorState = WORLD_MAP_FLOOR_IDLE;
        break;
    }
}

void CWorldMapManager::Advance(const Vec2& playerMapPosition, float dt) {
    GrPerfBegin("WorldMapManagerAdvance");
    Vec2 playerView{0.0f, 0.0f};
    Vec2 continent;
    // Without a floor, a player map or a valid conversion, the player position passed to the
    // images stays (0, 0).
    if (m_dataFloor && m_playerMap && MapToContinent(&continent, playerMapPosition, m_playerMap)) {
        const Vec2 v = ContinentToView(continent);
        // Flipped so that y counts from the top of the view, as on the screen.
        playerView = {v.x, 1.0f - v.y};
    }
    const MathRect floorRect =
        m_dataFloor ? MathRect{0.0f, 0.0f, static_cast<float>(m_dataFloor->width), static_cast<float>(m_dataFloor->height)}
                    : MathRect{0.0f, 0.0f, 0.0f, 0.0f};
    // Kept from before the view moves: the items update with the view as it was last drawn, and
    // the comparison after m_viewBounds.Advance shows whether the zoom changed.
    const float zoom = GetZoom();
    // The base gets the whole floor as both its current and its target view and is always active,
    // so it does not depend on where the view is.
    m_base->Update(dt, floorRect, floorRect, playerView, zoom, true);
    const int32_t activeLevel = static_cast<int32_t>(std::floor(zoom + 0.5f));
    for (int32_t level = 0; level < static_cast<int32_t>(WORLD_MAP_ZOOM_LEVELS); ++level) {
        // Only the level nearest the zoom is active: at 1.4 that is level 1. The others are still
        // updated, and all of them also get the target view, so they know where an animation will
        // end.
        m_levels[level]->Update(dt, GetViewBounds(), GetTargetViewBounds(), playerView, zoom, level == activeLevel);
    }
    m_clouds->Update(dt, floorRect);
    m_cover->Update(dt, floorRect);
    m_viewBounds.Advance(dt);
    if (GetZoom() != zoom) {
        m_flags |= WORLD_MAP_FLAG_RADIUS_STALE;
    }
    const int32_t floorId = GetFloorId();
    // Clouds need a floor with an id of 0 or more and the follow-zoom flag; otherwise their alpha
    // is 0.
    const bool clouds = m_dataFloor && floorId >= 0 && (m_flags & WORLD_MAP_FLAG_CLOUDS_FOLLOW_ZOOM);
    m_clouds->SetAlpha(clouds ? CloudAlphaOf(GetZoom(), floorId) : 0);
    RunFloorState();
    // The cover is the inverse of the fade: 1 gives alpha 0, 0.5 gives 255 - 127 = 128 and 0 gives
    // 255. Without the clamp a value of 1.01 would give -2, which wraps to 254 and flashes the
    // cover.
    m_cover->SetAlpha(static_cast<uint8_t>(255 - static_cast<int>(std::clamp(m_floorFade.value, 0.0f, 1.0f) * 255.0f)));
    // The fade moves after the state machine has run, so reaching a target is acted on in the next
    // Advance.
    MathSmoothDamp(&m_floorFade, dt);
    PagedImagePoll();
    GrPerfEnd();
}

void CWorldMapManager::Render() {
    const MathRect view = GetViewBounds();
    // A view with all edges at 0 has no extent to project, so nothing is placed or drawn.
    if (view.x0 == 0.0f && view.y0 == 0.0f && view.x1 == 0.0f && view.y1 == 0.0f) {
        return;
    }
    PlaceObjects();
    // The transform stacks are borrowed only to build the camera's frustum and are restored below,
    // so a caller's projection and view survive.
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, {0.0f, 0.0f, WORLD_MAP_EYE_Z}, {0.0f, 0.0f, WORLD_MAP_TARGET_Z}, {0.0f, 1.0f, 0.0f});
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    // The x and y ranges are the view rectangle itself, so one scene unit is one continent unit.
    // The depth range passed is -101 to 101; quads at z 0 are 100 units from the eye and fall
    // inside it.
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {view.x0, view.y0, view.x1, view.y1}, WORLD_MAP_EYE_Z - 1.0f,
                 WORLD_MAP_TARGET_Z + 1.0f);
    GrCameraSetFrustum(m_camera, GrTransGetFrustum());
    if (GrDeviceIsAvailable()) {
        const uint32_t clear = 0;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
        GrDevRenderCamera(m_camera, 0);
    }
    // Outside the device check, so that the pops match the pushes even when nothing was drawn.
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    // Drawn after the scene, so the lines lie on top of the map.
    if (m_flags & WORLD_MAP_FLAG_SECTOR_OUTLINES) {
        DrawSectorOutlines();
    }
}

void CWorldMapManager::DrawSectorOutlines() {
    if (!m_dataFloor || !m_debugRender || !GrDeviceIsAvailable()) {
        return;
    }
    const float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_debugRender->Begin(m_viewSize.x, m_viewSize.y, viewport);
    for (uint32_t m = 0; m < m_dataFloor->mapCount; ++m) {
        const WorldMapMapRecord& map = m_dataFloor->maps[m];
        for (uint32_t s = 0; s < map.sectorCount; ++s) {
            const WorldMapSectorRecord& sector = map.sectors[s];
            for (uint32_t p = 0; p < sector.pointCount; ++p) {
                Vec2 a;
                Vec2 b;
                // Each sector is converted with its own map, not the player's. The modulo closes
                // the outline: with 4 points the last edge runs from point 3 to point 0. An edge
                // with an end that cannot be converted is left out and the rest still drawn.
                if (!MapToContinent(&a, sector.points[p], &map) ||
                    !MapToContinent(&b, sector.points[(p + 1) % sector.pointCount], &map)) {
                    continue;
                }
                const Vec2 sa = ContinentToScreen(a);
                const Vec2 sb = ContinentToScreen(b);
                m_debugRender->DrawLine(static_cast<int32_t>(sa.x), static_cast<int32_t>(sa.y),
                                        static_cast<int32_t>(sb.x), static_cast<int32_t>(sb.y), 0xFFFFFFFF);
            }
        }
    }
    m_debugRender->Render();
}

// ---- Floors ----

void CWorldMapManager::RequestFloor(int32_t floorId) {
    if (m_dataFloor && m_dataFloor->floorId == floorId) {
        return;
    }
    // Only starts the fade; RunFloorState selects the floor once the cover is opaque. Another
    // request during the fade out just replaces the id, and one during the fade in turns the fade
    // back.
    m_floorState = WORLD_MAP_FLOOR_FADING_OUT;
    m_requestedFloorId = floorId;
    m_floorFade.target = 0.0f;
    m_previousFloorId = m_dataFloor ? m_dataFloor->floorId : 0;
}

void CWorldMapManager::SetContinent(const WorldMapContinentRecord* continent, int32_t floorId) {
    m_continent = continent;
    // Cleared first so that a floor of the previous continent cannot stay selected when the new
    // one lacks floorId.
    m_dataFloor = nullptr;
    // Masks are keyed by floor id alone, so a floor of the new continent with the same id would
    // otherwise start from the old continent's image.
    FreeMasks();
    SelectFloor(floorId);
    // A fade still under way selects m_requestedFloorId when it ends, so it must name a floor of
    // this continent by then.
    m_requestedFloorId = floorId;
    m_previousFloorId = floorId;
    const Vec2 size = m_dataFloor ? Vec2{static_cast<float>(m_dataFloor->width), static_cast<float>(m_dataFloor->height)}
                                  : Vec2{0.0f, 0.0f};
    // Comes after SelectFloor, which sets the limits of the new floor.
    m_viewBounds.CenterImmediate(size * 0.5f);
    m_cover->SetColour(0, size);
}

void CWorldMapManager::ComputeSectorBounds() {
    for (uint32_t m = 0; m < m_dataFloor->mapCount; ++m) {
        const WorldMapMapRecord& map = m_dataFloor->maps[m];
        for (uint32_t s = 0; s < map.sectorCount; ++s) {
            const WorldMapSectorRecord& sector = map.sectors[s];
            // Starts inverted so that the first point sets all four sides: (10, 20) and (40, 5)
            // give left 10, top 5, right 40, bottom 20. A sector with no convertible point keeps
            // the inverted box and overlaps nothing in IsAnyDiscoveredSectorIn.
            WorldMapMaskRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
            for (uint32_t p = 0; p < sector.pointCount; ++p) {
                PolygonRasterPoint pixel;
                if (MapToMaskPixel(&pixel, sector.points[p], &map)) {
                    box = {std::min(box.left, pixel.x), std::min(box.top, pixel.y), std::max(box.right, pixel.x),
                           std::max(box.bottom, pixel.y)};
                }
            }
            // The bounds are written into the floor's own records, reached through const
            // references, so they are shared with whatever else reads those records.
            sector.maskBounds = box;
        }
    }
}

void CWorldMapManager::ConfigureImages() {
    const WorldMapFloorRecord& floor = *m_dataFloor;
    char16_t tiling0[ARCHIVE_FILE_ID_PATH_CHARS];
    char16_t tiling1[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(s_assetData[WORLD_MAP_ASSET_TILING_0], tiling0);
    MakeArchiveFileIdPath(s_assetData[WORLD_MAP_ASSET_TILING_1], tiling1);
    const ImgDims floorSize{floor.width, floor.height};
    const auto configure = [&](CWorldMapItemImagePaged& image, const WorldMapLayerImages& pair) {
        // Layer order matters, as the fog below replaces entry 2 by index. The first two entries
        // use the same file with different indices, and the tiling entries are the same for each
        // image.
        WorldMapLayerDesc layers[WORLD_MAP_IMAGE_LAYERS] = {
            {pair.fileA, 0, pair.widthA, pair.heightA, WORLD_MAP_LAYER_KIND_PAGED},
            {pair.fileA, 1, pair.widthA, pair.heightA, WORLD_MAP_LAYER_KIND_PAGED},
            {pair.fileB, 0, pair.widthB, pair.heightB, WORLD_MAP_LAYER_KIND_PAGED},
            {tiling0, 0, WORLD_MAP_TILING_SIZE, WORLD_MAP_TILING_SIZE, WORLD_MAP_LAYER_KIND_TEXTURE},
            {tiling1, 0, 0, 0, WORLD_MAP_LAYER_KIND_TEXTURE},
        };
        // Floors with a negative id show their fog texture in place of the second file. The swap
        // has to come before Configure, which receives the finished list.
        if (floor.floorId < 0) {
            layers[2] = {floor.fogImage, 0, WORLD_MAP_FOG_SIZE, WORLD_MAP_FOG_SIZE, WORLD_MAP_LAYER_KIND_TEXTURE};
        }
        image.Configure(layers, {pair.widthA, pair.heightA}, floorSize);
        image.SetFloorId(floor.floorId);
    };
    // The base is set up from the coverage images, and each zoom level from the pair with its own
    // index.
    configure(*m_base, floor.coverageImages);
    for (uint32_t level = 0; level < WORLD_MAP_ZOOM_LEVELS; ++level) {
        configure(*m_levels[level], floor.layerImages[level]);
    }
}

void CWorldMapManager::SelectFloor(int32_t floorId) {
    const WorldMapFloorRecord* found = nullptr;
    for (uint32_t f = 0; m_continent && f < m_continent->floorCount && !found; ++f) {
        if (m_continent->floors[f].floorId == floorId) {
            found = &m_continent->floors[f];
        }
    }
    // An unknown id keeps the current floor and all that was set up for it.
    if (!found) {
        ASSERTMSG(m_dataFloor, "m_dataFloor != NULL");
        return;
    }
    // Set before the steps below, because ComputeSectorBounds, ConfigureImages and UpdateMask all
    // read m_dataFloor.
    m_dataFloor = found;
    m_viewBounds.SetLimits(found->clampedView);
    ComputeSectorBounds();
    // Hidden before SetList replaces the interiors, while the list it was shown from is still in
    // place.
    m_interior.Hide();
    ConfigureImages();
    m_clouds->Setup(found->cloudImages[0], found->cloudImages[1],
                    {static_cast<float>(found->width), static_cast<float>(found->height)});
    m_interior.SetList(found->interiors, found->interiorCount);
    m_coverage.Init(found->width, found->height, CHUNK_TEXTURE_RESOLUTION);
    // Forced, because a mask kept from an earlier visit may predate sectors discovered since:
    // SetDiscoveredState redraws only the floor selected at the time.
    UpdateMask(TFArray<uint32_t>(), true);
}

bool CWorldMapManager::ShowInterior(uint64_t key, uint32_t flags) {
    // The flags reach the images only when the interior was really shown; an unknown key leaves
    // them as they were.
    if (!m_interior.Show(key)) {
        return false;
    }
    ForEachPagedImage([&](CWorldMapItemImagePaged& image) { image.SetInteriorFlags(flags); });
    return true;
}

bool CWorldMapManager::HideInterior() {
    if (!m_interior.Hide()) {
        return false;
    }
    // Zero takes back the flags ShowInterior sent.
    ForEachPagedImage([](CWorldMapItemImagePaged& image) { image.SetInteriorFlags(0); });
    return true;
}

void CWorldMapManager::SetTint(bool on) {
    ForEachPagedImage([&](CWorldMapItemImagePaged& image) { image.SetTint(on); });
}

void CWorldMapManager::SetOverlaysEnabled(bool on) {
    ForEachPagedImage([&](CWorldMapItemImagePaged& image) { image.SetOverlaysEnabled(on); });
}

void CWorldMapManager::SetPixelRatio(float ratio) {
    ForEachPagedImage([&](CWorldMapItemImagePaged& image) { image.SetPixelRatio(ratio); });
}

// ---- Overlays ----

uint32_t CWorldMapManager::AddOverlay(IPagedImage* pagedImage, uint32_t handle, float scale) {
    ASSERTMSG(m_levels[0], "plane != NULL");
    // Overlays live on level 0 only, so the ids are that image's own, and RemoveOverlay must go to
    // the same level.
    return m_levels[0] ? m_levels[0]->AddOverlay(pagedImage, handle, scale) : 0;
}

void CWorldMapManager::RemoveOverlay(uint32_t id) {
    m_levels[0]->RemoveOverlay(id);
}

void CWorldMapManager::RemoveAllOverlays() {
    m_levels[0]->RemoveAllOverlays();
}

// ---- Discovery ----

bool CWorldMapManager::IsAnyDiscoveredSectorIn(const WorldMapMaskRect& maskRect) const {
    for (uint32_t m = 0; m_dataFloor && m < m_dataFloor->mapCount; ++m) {
        const WorldMapMapRecord& map = m_dataFloor->maps[m];
        for (uint32_t s = 0; s < map.sectorCount; ++s) {
            const WorldMapSectorRecord& sector = map.sectors[s];
            const WorldMapMaskRect& box = sector.maskBounds;
            // The overlap is strict, so boxes that only touch do not count: a sector from 10 to 40
            // and a rectangle from 40 to 60 give 40 < 40, which is false.
            if (WorldMapIsBitSet(m_bits, sector.bitIndex) && std::max(box.left, maskRect.left) < std::min(box.right, maskRect.right) &&
                std::max(box.top, maskRect.top) < std::min(box.bottom, maskRect.bottom)) {
                return true;
            }
        }
    }
    return false;
}

const std::vector<uint8_t>* CWorldMapManager::GetMaskImage() const {
    if (!m_dataFloor) {
        return nullptr;
    }
    const auto found = m_masks.find(m_dataFloor->floorId);
    // The pointer leads into the mask entry and ends with it at FreeMasks. Null also tells
    // SetDiscoveredState that this floor has not been drawn yet.
    return found == m_masks.end() ? nullptr : &found->second.image;
}

CIGrTexture* CWorldMapManager::GetMaskTexture() {
    // Usually returns the kept texture; the bits matter only when the floor has no mask and one is
    // drawn now.
    return m_dataFloor ? UpdateMask(m_bits, false) : nullptr;
}

CIGrTexture* CWorldMapManager::UpdateMask(const TFArray<uint32_t>& previousBits, bool force) {
    if (!m_dataFloor) {
        return nullptr;
    }
    // The lookup creates the entry on first use, and its empty image marks it as fresh.
    MaskEntry& entry = m_masks[m_dataFloor->floorId];
    const bool fresh = entry.image.empty();
    if (!fresh && !force) {
        ASSERTMSG(entry.texture, "entry->texture != NULL");
        return entry.texture;
    }
    GrPerfBegin("WorldMapManagerUpdateMask");
    if (fresh) {
        entry.image.assign(static_cast<size_t>(WORLD_MAP_MASK_SIZE) * WORLD_MAP_MASK_SIZE, 0);
    }
    // Draws into the kept image, so sectors from earlier updates remain. The previous bits tell
    // the draw what was already known; an empty list means nothing was.
    const WorldMapMaskUpdate update =
        WorldMapMaskDraw(*m_dataFloor, m_bits, previousBits, fresh, &m_maskRaster, entry.image.data());
    m_maskSectorsDrawn = update.drawn;
    m_maskChangedRect = update.changed;
    // The texture is replaced as a whole, even for a small change, so a pointer from an earlier
    // call must not be kept across an update.
    GrTextureRelease(entry.texture);
    uint8_t* levels[1] = {entry.image.data()};
    entry.texture = GrTextureCreate(levels, GR_FORMAT_L_8, {WORLD_MAP_MASK_SIZE, WORLD_MAP_MASK_SIZE}, 1,
                                    WORLD_MAP_MASK_TEXTURE_FLAGS, WORLD_MAP_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT);
    GrPerfEnd();
    return entry.texture;
}

void CWorldMapManager::FreeMasks() {
    for (auto& [floorId, entry] : m_masks) {
        GrTextureRelease(entry.texture);
    }
    // With the entries gone, the next UpdateMask of any floor starts from a zeroed image.
    m_masks.clear();
}

void CWorldMapManager::SetDiscoveredState(const WorldMapDiscoveredState& state) {
    // Counts are compared first, so memcmp never reads past the shorter list, and two empty lists
    // are equal without calling it.
    const bool differ = state.bits.Count() != m_bits.Count() ||
                        (m_bits.Count() && std::memcmp(state.bits.Ptr(), m_bits.Ptr(), m_bits.Count() * 4) != 0);
    // Set even when the bits are equal, as the player can change maps without discovering
    // anything.
    m_playerMap = state.map;
    if (differ) {
        // Copied before m_bits is overwritten, because the mask draw needs both the old and the
        // new state.
        TFArray<uint32_t> previous(m_bits);
        m_bits = state.bits;
        if (m_dataFloor && !GetMaskImage()) {
            previous.SetCount(0);  // the first mask of the floor draws everything
        }
        // Without a floor the bits are only stored; SelectFloor draws them later.
        if (m_dataFloor) {
            UpdateMask(previous, true);
            const MathRect changed = m_maskChangedRect;
            // Only the changed part of the images is invalidated, and an inverted rectangle means
            // there is none.
            if (changed.x0 <= changed.x1 && changed.y0 <= changed.y1) {
                ForEachPagedImage([&](CWorldMapItemImagePaged& image) { image.Invalidate(changed); });
            }
        }
    } else {
        m_bits = state.bits;
    }
}

}  // namespace WorldMap

IWorldMapRenderer* WorldMapRendererCreate(const WorldMapViewSize& viewSize) {
    return new WorldMap::CWorldMapManager(viewSize);
}
