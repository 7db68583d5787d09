/*
 * Stands in for the renderer, the objects and the feeds of the world map, so that tests can drive
 * the model without drawing. State sits in public fields: a test sets what an object should answer
 * and reads back what was recorded. The object classes share a template that supplies size,
 * position and opacity, and each adds the view of its own kind. The feeds object puts itself into
 * the global context on construction and hands out the test pings and strokes while it is
 * installed.
 */
#pragma once
// World-map objects of the tests' own: a test object of one or more kinds
// (TWmmTestObject), the stub answers of the label and marker views, and
// feeds that make plain pings and strokes, and a renderer whose zoom, scale
// and floors the test sets. Client context thread only.

#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/WorldMapModel/WmmContext.h"

#include <algorithm>
#include <vector>

namespace WorldMapModel {

// A renderer of the test's: its scale, zoom and floors are the fields; it
// keeps the items added (with their sort) and draws nothing.
class CWmmTestRenderer final : public IWorldMapRenderer {
public:
    // Time changes nothing here; zoom, floors and fade move only when a setter or the test writes
    // them.
    void Advance(const Vec2&, float) override {}
    void Render() override {}
    MathRect GetViewBounds() const override { return {}; }
    MathRect GetTargetViewBounds() const override { return {}; }
    // The target equals the current zoom, so a zoom is never seen under way.
    float GetTargetZoom() const override { return zoom; }
    float GetScale() override { return scale; }
    float GetZoom() const override { return zoom; }
    // Takes effect at once and without limits; the point and the flag are ignored.
    void SetZoom(float value, const Vec2&, bool) override { zoom = value; }
    // Adding a half before the cut rounds zooms from 0 up to the nearest level: 1.4 gives 1 and
    // 1.5 gives 2.
    int32_t GetZoomLevel() const override { return static_cast<int32_t>(zoom + 0.5f); }
    void SetZoomLevel(int32_t level, const Vec2&, bool) override { zoom = static_cast<float>(level); }
    // Stepping does nothing; a test that wants another level calls SetZoomLevel or writes zoom.
    void ZoomInLevel(const Vec2&, bool) override {}
    void ZoomOutLevel(const Vec2&, bool) override {}
    // The size is fixed, whatever SetViewSize is given.
    WorldMapViewSize GetViewSize() const override { return {512, 512}; }
    void SetViewSize(const WorldMapViewSize&) override {}
    void SetCenter(const Vec2&, bool) override {}
    Vec2 GetCenter() const override { return {0.0f, 0.0f}; }
    int32_t GetFloorId() const override { return floor; }
    int32_t GetPreviousFloorId() const override { return previousFloor; }
    float GetFloorFade() const override { return fade; }
    int32_t GetRequestedFloorId() const override { return requestedFloor; }
    // Only records the request. GetFloorId keeps its answer until the test changes floor, which
    // lets a test hold a floor change half done.
    void RequestFloor(int32_t id) override { requestedFloor = id; }
    void PanByFraction(const Vec2&) override {}
    bool IsViewMoving() const override { return false; }
    bool IsWholeFloorVisible() const override { return false; }
    // These conversions report failure and leave the output untouched, so a caller must not read
    // it.
    bool MapToContinentRect(Vec2*, const Vec2&, const MathRect&, const MathRectU&) const override { return false; }
    bool MapToContinent(Vec2*, const Vec2&, const WorldMapMapRecord*) const override { return false; }
    bool ContinentToMap(Vec2*, const Vec2&, const WorldMapMapRecord*) const override { return false; }
    bool FlipY(Vec2*, const Vec2&) const override { return false; }
    bool FlipY(Vec3*, const Vec3&) const override { return false; }
    // Continent, view and screen coordinates are one and the same here, at any zoom or centre, so
    // expected positions can be written down directly.
    Vec2 ContinentToScreen(const Vec2& point) const override { return point; }
    Vec2 ContinentToView(const Vec2& point) const override { return point; }
    Vec2 ContinentToViewAt(const Vec2& point, const Vec2&, float) const override { return point; }
    Vec2 ViewToContinent(const Vec2& point) const override { return point; }
    Vec2 ViewToContinentAt(const Vec2& point, const Vec2&, float) const override { return point; }
    // Adding the same object twice makes two entries, so a test can detect a double add by the
    // size of items. The list does not own the objects.
    void AddObject(::WorldMap::IWorldMapItem* object, int32_t sort) override { items.push_back({object, sort}); }
    void RemoveObject(::WorldMap::IWorldMapItem* object) override {
        // Removes each entry of the object, and does nothing if there is none.
        std::erase_if(items, [&](const Item& item) { return item.item == object; });
    }
    void ClearObjects() override { items.clear(); }
    // Changes the stored number in place; items stays in the order of adding and is not sorted. An
    // object that was not added is ignored.
    void SetObjectSort(::WorldMap::IWorldMapItem* object, int32_t sort) override {
        for (Item& item : items) {
            if (item.item == object)
                item.sort = sort;
        }
    }
    void SetDiscoveredState(const WorldMapDiscoveredState&) override {}
    void SetContinent(const WorldMapContinentRecord*, int32_t) override {}
    bool ShowInterior(uint64_t, uint32_t) override { return false; }
    bool HideInterior() override { return false; }
    void SetTint(bool) override {}
    void SetCloudsFollowZoom(bool) override {}
    void SetOverlaysEnabled(bool) override {}
    void SetPixelRatio(float) override {}
    void SetShowSectorOutlines(bool) override {}

    struct Item {
        ::WorldMap::IWorldMapItem* item;
        int32_t sort;
    };
    float scale = 1.0f;
    float zoom = 0.0f;
    int32_t floor = 0;
    int32_t previousFloor = 0;
    int32_t requestedFloor = 0;
    float fade = 1.0f;
    std::vector<Item> items;
};

// An object of the model type with the kind views Kinds (each answered
// only when the type is the kind's); it draws nothing of its own.
template <class... Kinds>
class TWmmTestObject : public CWorldMapModel, public Kinds... {
public:
    // With the default flags the object is neither pinned to the edge nor shown on all floors.
    explicit TWmmTestObject(uint32_t type, uint32_t flags = 0) : CWorldMapModel(type, flags) {}

    // No model is made, so a caller has to cope with null.
    CIGrModel* CreateModel(IWorldMapRenderer*) override { return nullptr; }
    uint32_t GetCoordType() const override { return coordType; }
    Vec2 GetPosition(IWorldMapRenderer*) override { return position; }
    Vec2 GetSize(IWorldMapRenderer*) override { return size; }
    IWorldMapModel* GetModel() override { return this; }
    float GetOpacityFactor() const override { return opacityFactor; }

    // Positions are world units of the current map by default, unlike the real stroke, which uses
    // continent coordinates; set this field to test the other space.
    uint32_t coordType = WORLD_MAP_COORD_MAP;
    Vec2 position = {0.0f, 0.0f};
    Vec2 size = {16.0f, 16.0f};
    float opacityFactor = 1.0f;

protected:
    // Lets one class carry several kind views and answer only for the type it was built with.
    // Built as a marker, Kind(WORLD_MAP_MODEL_TYPE_LABEL, this) gives null, while the same call
    // with the marker type gives the view.
    template <class T>
    T* Kind(uint32_t type, T* view) {
        return GetModelType() == type ? view : nullptr;
    }
};

// The label view with nothing but its type.
class CWmmTestLabelView : public IWorldMapLabel {
public:
    // The position is dropped, yet IsPositionSet is always true, so the label counts as placed
    // from the start. Where it lies comes from the position field of the test object.
    void SetPosition(float, float) override {}
    const Content::IMapDef* GetMapDef() const override { return nullptr; }
    uint32_t GetNameTextId() const override { return 0; }
    bool IsPositionSet() const override { return true; }
    uint32_t GetLabelType() const override { return labelType; }
    const Content::IMapLayoutContinentFloor* GetContinentFloor() const override { return nullptr; }
    const Content::IMapLayoutMap* GetMapLayoutMap() const override { return nullptr; }
    const Content::IMapLayoutPointOfInterest* GetPointOfInterest() const override { return nullptr; }
    const Content::IMapLayoutRegion* GetRegion() const override { return nullptr; }
    const Content::IMapLayoutSector* GetSector() const override { return nullptr; }

    uint32_t labelType = WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST;
};

// A label with nothing but its type.
class CWmmTestLabel final : public TWmmTestObject<CWmmTestLabelView> {
public:
    CWmmTestLabel() : TWmmTestObject(WORLD_MAP_MODEL_TYPE_LABEL) {}
    IWorldMapLabel* AsLabel() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
};

// A world-map marker over a marker of the test's.
class CWmmTestMarker : public TWmmTestObject<IWorldMapMarker> {
public:
    // The marker is kept as a plain pointer and not released here, so it has to outlive its use
    // through GetMarker.
    explicit CWmmTestMarker(MarkerClient::IMarker* marker)
        : TWmmTestObject(WORLD_MAP_MODEL_TYPE_MARKER), shownMarker(marker) {}

    IWorldMapMarker* AsMarker() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    MarkerClient::IMarker* GetMarker() override { return shownMarker; }
    bool IsHighlighted() const override { return highlighted; }
    // Stores the flag without calling the listeners; a test that needs a notification sends it
    // through listeners itself.
    void SetHighlighted(bool on) override { highlighted = on; }
    void AddNotify(IWorldMapMarkerNotify* notify) override { listeners.push_back(notify); }
    // Drops each entry equal to notify, so one removal also undoes a repeated AddNotify.
    void RemoveNotify(IWorldMapMarkerNotify* notify) override { std::erase(listeners, notify); }

    MarkerClient::IMarker* shownMarker;
    bool highlighted = false;
    std::vector<IWorldMapMarkerNotify*> listeners;
};

// A ping that only fades.
class CWmmTestPing final : public TWmmTestObject<IWorldMapPing> {
public:
    CWmmTestPing() : TWmmTestObject(WORLD_MAP_MODEL_TYPE_PING) {}
    IWorldMapPing* AsPing() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    float GetFade() const override { return fade; }
    // Adds up the time and leaves fade alone: two calls with 0.5 make advanced 1.0 while fade is
    // still 1. A test ends the ping by setting fade itself.
    void Advance(float elapsedSeconds) override { advanced += elapsedSeconds; }

    float fade = 1.0f;
    float advanced = 0.0f;
};

// A stroke that keeps its points.
class CWmmTestStroke final : public TWmmTestObject<IWorldMapStroke> {
public:
    // In the initialisers the outer name is the field and the inner one the parameter. The player
    // id is kept whole, whereas CWorldMapStroke cuts it to its low byte: 0x105 stays 0x105 here
    // and would be 5 there.
    CWmmTestStroke(uint32_t playerId, uint32_t strokeId, uint32_t serial)
        : TWmmTestObject(WORLD_MAP_MODEL_TYPE_STROKE), playerId(playerId), strokeId(strokeId), serial(serial) {}
    IWorldMapStroke* AsStroke() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    // AddPoint must have been called before, as back() on an empty vector is undefined.
    void SetLastPoint(float x, float y) override { points.back() = {x, y}; }
    uint32_t GetStrokeId() const override { return strokeId; }
    uint32_t GetPlayerId() const override { return playerId; }
    // The age is dropped and points never expire, so points shows what was fed in since
    // construction, with the last entry as SetLastPoint left it.
    void AddPoint(Vec2 point, float) override { points.push_back(point); }
    uint32_t GetSerial() const override { return serial; }
    void Advance(float elapsedSeconds) override { advanced += elapsedSeconds; }

    uint32_t playerId;
    uint32_t strokeId;
    uint32_t serial;
    std::vector<Vec2> points;
    float advanced = 0.0f;
};

// Feeds that fill nothing and make test pings and strokes; installed in
// the global context while they live.
class CWmmTestFeeds final : public IWorldMapModelFeeds {
public:
    // The former feeds are read before this object replaces them. The global context must exist
    // here and still exist at destruction. Nested instances have to end in reverse order, or an
    // older pointer is put back over a newer one.
    CWmmTestFeeds() : m_previous(WmmContextGetOwn()->GetFeeds()) { WmmContextGetOwn()->SetFeeds(this); }
    ~CWmmTestFeeds() { WmmContextGetOwn()->SetFeeds(m_previous); }
    // A copy would restore the former feeds a second time when it is destroyed.
    CWmmTestFeeds(const CWmmTestFeeds&) = delete;
    CWmmTestFeeds& operator=(const CWmmTestFeeds&) = delete;

    // This and the next three calls only count, so a test can check how often the context asked
    // for each.
    void Fill() override { ++fills; }
    void Subscribe() override { ++subscribes; }
    void Unsubscribe() override { ++unsubscribes; }
    void CreateLabels() override { ++labelBuilds; }
    // One answer for all agents, false unless the test sets agentShown.
    bool IsAgentShown(IAgent*) override { return agentShown; }
    // The arguments are ignored. The caller gets a new object, and the feeds keep no pointer to
    // it.
    IWorldMapModel* CreatePing(Vec2, uint32_t, int32_t) override { return new CWmmTestPing; }
    // Passes the three ids on so that a test can find the stroke by them; the last argument is
    // ignored, and the stroke begins without points.
    IWorldMapStroke* CreateStroke(uint32_t playerId, uint32_t strokeId, uint32_t serial, int32_t) override {
        return new CWmmTestStroke(playerId, strokeId, serial);
    }

    int fills = 0;
    int subscribes = 0;
    int unsubscribes = 0;
    int labelBuilds = 0;
    bool agentShown = false;

private:
    IWorldMapModelFeeds* m_previous;
};

}  // namespace WorldMapModel
