/*
 * Lets a test drive the map frame with input and read back, as text, what reached the renderer.
 * SetUp installs Create as the factory, OpenMap shows the map and picks the resulting manager up
 * through s_last, and Take hands over the lines written since the last look. Methods without a
 * line either store their value for a getter or do nothing, and most conversions return their
 * input. TearDown destroys the map frame before the base fixture goes.
 */
#pragma once
// The world map frame's tests: a render manager that writes what the frame
// asks of it as lines ("zoom in", "wheel 120 30 40", "pan 3 -4", "floor 1")
// and keeps the zoom and its listeners, and the frame made by its host
// under the compass's fixture (a controlled player whose character's agent
// stands at (100, 200)).

#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/Compass/CompassTestUtil.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapFrame.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class CWorldMapTestManager final : public Ui::WorldMapManagers::IRendererManager {
public:
    using Notify = Ui::WorldMapManagers::IRendererManagerNotify;

    // The host is kept as a plain pointer and not owned. GetIconSize, GetParentFrameId and
    // IsFullMap call straight into it, so it must be valid whenever they are used. A newer manager
    // takes s_last over from an older one.
    explicit CWorldMapTestManager(Ui::WorldMapManagers::IRendererParentFrame* host) : m_host(host) { s_last = this; }
    ~CWorldMapTestManager() override {
        // The loop runs over a copy because a listener may call RemoveListener from inside the
        // callback, as the zoom ticks do. That erases from listeners and would invalidate an
        // iterator over it.
        for (Notify* listener : std::vector<Notify*>(listeners))
            listener->OnRendererManagerDestroyed(this);
        // Cleared only if it still points here: with A made first and B second, the end of A
        // leaves s_last on B.
        if (s_last == this)
            s_last = nullptr;
    }
    static Ui::WorldMapManagers::IRendererManager* Create(Ui::WorldMapManagers::IRendererParentFrame* host) {
        // Ownership passes to the caller through the returned pointer; the fixture never deletes
        // the manager itself.
        return new CWorldMapTestManager(host);
    }
    static inline CWorldMapTestManager* s_last = nullptr;

    // Returns the lines and leaves the list empty, so a check sees only the calls made since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    void Write(const std::string& call) { calls.push_back(call); }
    static std::string Pair(Vec2 p) { return CompassTestNumber(p.x) + " " + CompassTestNumber(p.y); }
    // A zoom change as the manager tells it.
    void ChangeZoom(float value) {
        // The new zoom is stored before the listeners are told, so a listener that asks GetZoom in
        // its callback gets the new value and has the old one as its argument. An unchanged value
        // is announced too, and targetZoom stays as it was.
        const float old = zoom;
        zoom = value;
        for (Notify* listener : std::vector<Notify*>(listeners))
            listener->OnZoomChanged(this, old);
    }

    void Advance(float) override {}
    // Only the anchor and the view size reach the line. parentSize isn't taken from here: it stays
    // (0, 0) until SetParentRect.
    void Initialize(Vec2 anchor, uint32_t, Vec2 viewSize, const FrameRect&, float, float) override {
        Write("init " + Pair(anchor) + " view " + Pair(viewSize));
    }
    void Render() override {}
    uint32_t GetChildCode(const WorldMapModel::IWorldMapModel&) override { return 0; }
    void PanByPixels(Vec2 delta) override { Write("pan " + Pair(delta)); }
    void SetDiscoveredState(const WorldMapDiscoveredState&) override {}
    void SetParentRect(Vec2 viewSize, const FrameRect&, float) override { parentSize = viewSize; }
    void SetCenterContinentYDown(Vec2, bool) override {}
    void SetCenterMapId(uint32_t, Vec2, bool) override {}
    void SetCenterMap(Vec2 mapPoint, bool) override { Write("center " + Pair(mapPoint)); }
    void SetCenter(Vec2, bool) override {}
    // Sets the target alone and tells no listener. After SetZoom(2, p, false) from the start, the
    // line is "zoom 2", GetTargetZoom gives 2 and GetZoom still gives 0; a test finishes the glide
    // itself with ChangeZoom. The point isn't written.
    void SetZoom(float value, Vec2, bool immediate) override {
        targetZoom = value;
        Write((immediate ? "zoom now " : "zoom ") + CompassTestNumber(value));
    }
    void ZoomInLevel(Vec2) override { Write("zoom in"); }
    void SetZoomLevel(int32_t value, Vec2, bool) override { Write("level " + std::to_string(value)); }
    void ZoomOutLevel(Vec2) override { Write("zoom out"); }
    // The line carries five numbers: the delta, the point's x and y, the largest zoom and the
    // step. The overload with an integer limit further down writes nothing.
    void OnMouseWheel(int32_t delta, Vec2 point, float maxZoom, float step) override {
        Write("wheel " + std::to_string(delta) + " " + Pair(point) + " " + CompassTestNumber(maxZoom) + " " +
              CompassTestNumber(step));
    }
    void OnMouseWheel(int32_t, Vec2, int32_t, float) override {}
    void SetTint(bool) override {}
    void SetSectorOutlines(bool on) override { outlines = on; }
    void StepFloor(int32_t) override {}
    // Stored as well as written, so GetFloorId answers with the floor last asked for.
    void SetFloor(int32_t floorId) override {
        floor = floorId;
        Write("floor " + std::to_string(floorId));
    }
    void CanvasEndStroke() override { Write("end"); }
    void CanvasPointerDown(Vec2 p) override { Write("down " + Pair(p)); }
    void CanvasPointerMove(Vec2 p) override { Write("move " + Pair(p)); }
    void CanvasPointerUp(Vec2 p) override { Write("up " + Pair(p)); }
    // The identity conversions let a point pass through unchanged, so a test can compare it with
    // the coordinates it sent.
    Vec2 ContinentYDownToParentPixels(Vec2 p) const override { return p; }
    Vec2 ContinentYDownToView(Vec2 p) const override { return p; }
    Vec2 FlipContinentY(Vec2 p) const override { return p; }
    // Continent points are twice the pixels, map points ten times plus a
    // half.
    Vec2 ParentPixelsToContinent(Vec2 p) const override { return {p.x * 2, p.y * 2}; }
    // Pixel (3, 4) becomes map point (30.5, 39.5): x gains the half and y loses it. The factor
    // differs from the continent's, so the two conversions can't be mistaken for each other, and
    // the fraction shows whether a caller rounds.
    Vec2 ParentPixelsToMap(Vec2 p) const override { return {p.x * 10 + 0.5f, p.y * 10 - 0.5f}; }
    Vec2 ParentPixelsToView(Vec2 p) const override { return p; }
    Vec2 ParentPixelsToContinentYUp(Vec2 p) const override { return {p.x * 2, p.y * 2}; }
    Vec2 MapIdToContinentYDown(uint32_t, Vec2 p) const override { return p; }
    Vec2 MapToContinentYDown(Vec2 p) const override { return p; }
    Vec2 MapToParentPixels(Vec2 p) const override { return p; }
    Vec2 MapToView(Vec2 p) const override { return p; }
    Vec2 MapIdToContinent(uint32_t, Vec2 p) const override { return p; }
    Vec2 MapToContinent(Vec2 p) const override { return p; }
    Vec2 ViewToParentPixels(Vec2 p) const override { return p; }
    Vec2 ViewToContinentAt(Vec2 p, Vec2, float) const override { return p; }
    Vec2 ViewToContinent(Vec2 p) const override { return p; }
    Vec3 FlipContinentY(Vec3 p) const override { return p; }
    Vec2 ContinentToMap(Vec2 p) const override { return p; }
    Vec2 ContinentToView(Vec2 p) const override { return p; }
    int32_t GetFloorId() const override { return floor; }
    Vec2 GetParentSize() const override { return parentSize; }
    Vec2 GetIconSize() const override { return m_host->GetIconSize(); }
    IWorldMapRenderer* GetRenderer() const override { return nullptr; }
    uint32_t GetParentFrameId() const override { return m_host->GetFrameId(); }
    bool IsFullMap() const override { return m_host->IsFullMap(); }
    float GetTargetZoom() const override { return targetZoom; }
    // A fixed point that no SetCenter or SetCenterMap call moves.
    Vec2 GetCenter() const override { return {7, 9}; }
    float GetScale() const override { return 1; }
    float GetZoom() const override { return zoom; }
    int32_t GetZoomLevel() const override { return level; }
    bool IsViewMoving() const override { return false; }
    void AddListener(Notify* listener) override {
        // A listener added twice is kept once, so one change calls it once and a single
        // RemoveListener is enough. Removing one that isn't in the list does nothing.
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    void RemoveListener(Notify* listener) override { std::erase(listeners, listener); }
    void SetRotation(float) override {}
    float GetRotation() const override { return 0; }
    void SetEdgeCircle(Vec2, float) override {}
    void SetEdgeRectangle(const FrameRect&) override {}

    std::vector<std::string> calls;
    std::vector<Notify*> listeners;
    Vec2 parentSize{0, 0};
    float zoom = 0;
    float targetZoom = 0;
    // SetZoomLevel only writes its line, so GetZoomLevel keeps giving this value until a test
    // assigns another.
    int32_t level = 0;
    int32_t floor = 0;
    bool outlines = false;

private:
    Ui::WorldMapManagers::IRendererParentFrame* m_host;
};

// The compass's fixture with the world map's managers, and the map frame
// made by its host (the fixture's parent frame, 1024 x 768).
class CWorldMapTestBase : public CCompassTestBase {
protected:
    void SetUp() override {
        CCompassTestBase::SetUp();
        // Must be in place before the map is shown, because OpenMap takes s_last as the manager
        // which that show created.
        MmRenderManagerSetCreate(CWorldMapTestManager::Create);
    }
    void TearDown() override {
        // The map may never have been opened, in which case Map gives 0 and there is nothing to
        // destroy. Otherwise it goes while its parent and the rest of the base fixture still
        // stand.
        if (const uint32_t map = Map())
            FrameDestroy(map);
        CCompassTestBase::TearDown();
    }
    // Looked up afresh on each call, so it follows the frame being made and destroyed.
    uint32_t Map() const { return FrameGetChild(m_parent, WORLD_MAP_HOST_CHILD); }
    // Opens the map and runs its fade to the end.
    void OpenMap() {
        WorldMapHostShow(m_parent, true);
        // Read after the show, since the manager doesn't exist before it.
        m_map = CWorldMapTestManager::s_last;
        AdvanceBy(1);
        // Drops the lines written while opening, so a test starts from an empty record.
        m_map->Take();
    }
    // Sends one edge only; a full key press takes a call with true and then one with false.
    void MapKey(uint32_t key, bool down) const { Key(down ? EVENT_KEY_DOWN : EVENT_KEY_UP, key); }

    // Not owned, and null until OpenMap. It isn't reset when the manager goes, so it may be used
    // only while that manager lives.
    CWorldMapTestManager* m_map = nullptr;
};
