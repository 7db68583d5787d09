/*
 * Runs the view of the world map for one host frame. Initialize sets up the renderer and queues
 * the model's objects; afterwards model notifications add and remove records, and Advance
 * initialises queued ones, moves the renderer, tells listeners what changed, then shows, hides and
 * places the objects. An object registers with the renderer first and gets a child frame of the
 * host only while visible and if the host wants one. Coordinate conversions combine the parent
 * rectangle in m_space with the renderer's current view, so their results change as either does.
 */
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Sector/Cli/SctCliContext.h"
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderPlacement.h"
#include "Game/Ui/Services/WorldMapManagers/WorldMapManagers.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/WorldMapModel/WmmContext.h"
#include "Services/WorldState/WorldState.h"

#include <algorithm>

namespace Ui::WorldMapManagers {

namespace {

namespace WM = WorldMapModel;

// The record of one object.
enum : uint32_t {
    // The first bit means AddRenderer was called and RemoveRenderer is still owed. The second says
    // that the host wants a frame for the object, not that one exists: childCode tells that. The
    // third pairs each Show with a Hide.
    OBJECT_BIT_HAS_INITIALIZED = 1u << 0,
    OBJECT_BIT_HAS_FRAME = 1u << 1,
    OBJECT_BIT_SHOWN = 1u << 2,
};
// The childCode of a record that has no frame at present.
constexpr uint32_t RENDER_NO_FRAME = ~0u;

// The model pointer is borrowed and is never deleted here. The frame is remembered by its child
// code and looked up under the host each time, not kept as a frame id.
struct ObjectRecord {
    uint32_t childCode;
    uint32_t flags;
    WM::IWorldMapModel* model;
};

// Objects are initialised in batches, for at most this long a frame.
constexpr uint32_t RENDER_INIT_BATCH = 40;
// The clock is read between batches, so a batch once begun is finished even past this limit.
constexpr uint32_t RENDER_INIT_BUDGET_MS = 30;
// An object with less opacity than this counts as invisible and loses its frame.
constexpr float RENDER_ALPHA_MIN = 0.01f;
// The map layout's interior flags and what the renderer makes of them.
constexpr uint32_t RENDER_LAYOUT_FLAG_DIM = 0x10;
constexpr uint32_t RENDER_LAYOUT_FLAG_CLEAR_CONSTANT = 0x80;

// A cyclic range of child codes [first, term) in steps.
struct ChildCodeRange {
    uint32_t first, term, step;
};

// Hands out the code at the cursor and moves the cursor on. Cursors start at 0, which lies below
// the ranges used here, so the first call yields range.first. For the marker range that gives
// 0x2003EE, 0x2003F0 and so on to 0x2004EC, 128 codes, and then 0x2003EE again.
uint32_t MmRenderNextCode(uint32_t* cursor, const ChildCodeRange& range) {
    ASSERTMSG(range.first < range.term, "childCodeFirst < childCodeTerm");
    if (*cursor < range.first || *cursor >= range.term)
        *cursor = range.first;
    const uint32_t code = *cursor;
    *cursor += range.step;
    return code;
}

// The fixed codes: single codes are ranges of one.
constexpr uint32_t RENDER_CODE_AGENT = 0x12004F0;
constexpr uint32_t RENDER_CODE_CONTROLLED_AGENT = 0x12004F1;
constexpr uint32_t RENDER_CODE_RIM_MARKER = 0x3EB;
// Indexed by model type, so the rows must keep the order of the type enumeration. A type added
// without a row would get zeros and trip the range assertion in MmRenderNextCode.
constexpr ChildCodeRange RENDER_FIXED_CODES[WM::WORLD_MAP_MODEL_TYPES] = {
    {RENDER_CODE_AGENT, RENDER_CODE_AGENT + 1, 1},  // agent (the controlled one apart)
    {0x3EB, 0x3EC, 1},
    {0x3E9, 0x3EA, 1},
    {0x3EC, 0x1003EC, 1},      // label
    {0x2003EE, 0x2004EE, 2},   // marker
    {0x12004F2, 0x22004F2, 1}, // party
    {0x3EA, 0x3EB, 1},
    {0x22004F3, 0x22004F4, 1}, // ping
    {0x2004EF, 0x12004EF, 1},  // shrine
    {0x1003ED, 0x2003ED, 2},   // resource node
    {0x22004F3, 0x22004F4, 1}, // stroke, as pings
};

bool MmRenderIsControlledAgent(WM::IWorldMapModel& model) {
    WM::IWorldMapAgent* agent = model.AsAgent();
    // There may be no controlled agent, and the model may not be an agent; both cases give false.
    IAgent* controlled = CharClientContext()->GetControlledAgent();
    return agent && controlled && agent->GetAgent() == controlled;
}

// A marker's two options: shown on the rim only (none is), and taking the
// host's icon size on the edge (a compass marker).
bool MmRenderMarkerIsRimOnly(WM::IWorldMapModel&) {
    return false;
}

bool MmRenderMarkerTakesIcon(WM::IWorldMapModel& model) {
    WM::IWorldMapMarker* marker = model.AsMarker();
    return marker && marker->GetMarker()->IsCompassMarker();
}

uint32_t MmRenderEdgeFlagsOf(WM::IWorldMapModel& model) {
    // Pinning applies to objects of any type, while the rim and icon flags are looked at for
    // markers only.
    uint32_t flags = model.IsPinnedToEdge() ? uint32_t(RENDER_EDGE_FLAG_PINNED) : 0u;
    if (model.GetModelType() == WM::WORLD_MAP_MODEL_TYPE_MARKER) {
        flags |= MmRenderMarkerIsRimOnly(model) ? uint32_t(RENDER_EDGE_FLAG_RIM) : 0u;
        flags |= MmRenderMarkerTakesIcon(model) ? uint32_t(RENDER_EDGE_FLAG_ICON) : 0u;
    }
    return flags;
}

// The plain average of the vertices, not the centre of the area: (0,0), (6,0) and (0,3) give
// (2,1). It divides by the count, so the sector must have vertices; PlaceUnsetObject turns away
// those with fewer than three.
Vec2 MmRenderMean(const Content::IMapLayoutSector& sector) {
    const uint32_t count = sector.GetVerticesCount();
    Vec2 sum{0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        const Content::ContentFloat2 v = sector.GetVertices(i);
        sum.x += v.v[0];
        sum.y += v.v[1];
    }
    return {sum.x / float(count), sum.y / float(count)};
}

// Read in the manager's constructor, so a change affects managers made later and leaves existing
// ones with their renderer.
FMmRendererCreate s_rendererCreate = WorldMapRendererCreate;

class CRendererManager final : public IRendererManager,
                               public WM::IWorldMapModelContextNotify,
                               public SectorClient::ISectorNotify,
                               public PointOfInterestClient::IPointOfInterestNotify,
                               public MapLayoutClient::IContextNotify,
                               public IWorldMapDataManagerNotify {
public:
    explicit CRendererManager(IRendererParentFrame* host) : m_parentFrame(host) {
        ASSERTMSG(m_parentFrame, "m_parentFrame");
        // The size is a placeholder until SetParentRect supplies the real one. The renderer has to
        // exist before the listeners below are added, because their callbacks use it.
        m_renderer = s_rendererCreate({1, 1});
        ASSERTMSG(m_renderer, "m_renderer");
        m_objects.SetGrowSize(64);
        WorldMapDataAddListener(this);
        // Layout and discovery changes are followed from construction on. The model, point and
        // sector contexts are joined in Initialize, after the first objects have been collected.
        MlCliContextGet()->AddNotify(this);
    }
    ~CRendererManager() override {
        MlCliContextGet()->RemoveNotify(this);
        // Listeners are told while the renderer and the objects still exist. The objects must then
        // be dropped before the renderer is deleted, since Hide and RemoveRenderer are given its
        // pointer.
        m_listeners.NotifyAll(&IRendererManagerNotify::OnRendererManagerDestroyed, static_cast<IRendererManager*>(this));
        DropObjects();
        delete m_renderer;
        // These three were joined only if Initialize ran.
        if (m_subscribed) {
            WmmContextGet()->RemoveNotify(this);
            PoiCliContextGet()->RemoveNotify(this);
            SctCliContextGet()->RemoveNotify(this);
        }
        m_edge.type = RENDER_EDGE_TYPE_NONE;
        WorldMapDataRemoveListener(this);
        while (m_listeners.Head())
            m_listeners.Remove(m_listeners.Head());
    }

    // IRendererManager
    void Advance(float dt) override;
    void Initialize(Vec2 anchor, uint32_t zoomLevel, Vec2 viewSize, const FrameRect& parentRect, float pixelRatio,
                    float magnification) override;
    void Render() override { m_renderer->Render(); }
    uint32_t GetChildCode(const WM::IWorldMapModel& model) override;
    void PanByPixels(Vec2 delta) override;
    void SetDiscoveredState(const WorldMapDiscoveredState& state) override { m_renderer->SetDiscoveredState(state); }
    void SetParentRect(Vec2 viewSize, const FrameRect& rect, float magnification) override;
    // The centre setters that take other coordinates convert to a continent point with y up and
    // end in SetCenter, which does the notifying.
    void SetCenterContinentYDown(Vec2 continentPoint, bool immediate) override {
        SetCenter(FlipContinentY(continentPoint), immediate);
    }
    void SetCenterMapId(uint32_t mapId, Vec2 mapPoint, bool immediate) override {
        SetCenter(MapIdToContinent(mapId, mapPoint), immediate);
    }
    void SetCenterMap(Vec2 mapPoint, bool immediate) override { SetCenter(MapToContinent(mapPoint), immediate); }
    void SetCenter(Vec2 continentPoint, bool immediate) override;
    void SetZoom(float zoom, Vec2 anchor, bool immediate) override;
    void ZoomInLevel(Vec2 anchor) override { m_renderer->ZoomInLevel(anchor, false); }
    void SetZoomLevel(int32_t level, Vec2 anchor, bool immediate) override;
    void ZoomOutLevel(Vec2 anchor) override { m_renderer->ZoomOutLevel(anchor, false); }
    void OnMouseWheel(int32_t delta, Vec2 parentPoint, float maxZoom, float step) override;
    void OnMouseWheel(int32_t delta, Vec2 parentPoint, int32_t maxZoomLevel, float step) override {
        OnMouseWheel(delta, parentPoint, float(maxZoomLevel), step);
    }
    void SetTint(bool on) override { m_renderer->SetTint(on); }
    void SetSectorOutlines(bool on) override { m_renderer->SetShowSectorOutlines(on); }
    void StepFloor(int32_t delta) override;
    void SetFloor(int32_t floorId) override;
    void CanvasEndStroke() override;
    void CanvasPointerDown(Vec2 parentPoint) override;
    void CanvasPointerMove(Vec2 parentPoint) override;
    void CanvasPointerUp(Vec2 parentPoint) override;
    // The conversions are chains of a few basic steps. m_space links parent pixels and view, the
    // renderer links view, y-up continent and map, and FlipContinentY switches the direction of y.
    // This one goes from y down to y up, to view, to pixels.
    Vec2 ContinentYDownToParentPixels(Vec2 p) const override { return ViewToParentPixels(ContinentYDownToView(p)); }
    Vec2 ContinentYDownToView(Vec2 p) const override { return ContinentToView(FlipContinentY(p)); }
    Vec2 FlipContinentY(Vec2 p) const override {
        Vec2 out{0, 0};
        m_renderer->FlipY(&out, p);
        return out;
    }
    // The result has y down although the name does not say so; ParentPixelsToContinentYUp gives
    // the other form.
    Vec2 ParentPixelsToContinent(Vec2 p) const override { return FlipContinentY(ParentPixelsToContinentYUp(p)); }
    Vec2 ParentPixelsToMap(Vec2 p) const override { return ContinentToMap(ParentPixelsToContinentYUp(p)); }
    Vec2 ParentPixelsToView(Vec2 p) const override { return MmRenderParentToView(m_space, p); }
    Vec2 ParentPixelsToContinentYUp(Vec2 p) const override { return ViewToContinent(ParentPixelsToView(p)); }
    Vec2 MapIdToContinentYDown(uint32_t mapId, Vec2 p) const override {
        return FlipContinentY(MapIdToContinent(mapId, p));
    }
    Vec2 MapToContinentYDown(Vec2 p) const override { return FlipContinentY(MapToContinent(p)); }
    Vec2 MapToParentPixels(Vec2 p) const override { return ViewToParentPixels(MapToView(p)); }
    Vec2 MapToView(Vec2 p) const override { return ContinentToView(MapToContinent(p)); }
    Vec2 MapIdToContinent(uint32_t mapId, Vec2 p) const override;
    Vec2 MapToContinent(Vec2 p) const override {
        Vec2 out{0, 0};
        // No map record is given here, whereas MapIdToContinent passes the record of the map it
        // was asked for.
        m_renderer->MapToContinent(&out, p, nullptr);
        return out;
    }
    Vec2 ViewToParentPixels(Vec2 v) const override { return MmRenderViewToParent(m_space, v); }
    // Answers for a centre and zoom that need not be the current ones; OnMouseWheel uses it to
    // compare two zooms without changing the view.
    Vec2 ViewToContinentAt(Vec2 v, Vec2 centre, float zoom) const override {
        return m_renderer->ViewToContinentAt(v, centre, zoom);
    }
    Vec2 ViewToContinent(Vec2 v) const override { return m_renderer->ViewToContinent(v); }
    Vec3 FlipContinentY(Vec3 p) const override {
        Vec3 out{0, 0, 0};
        m_renderer->FlipY(&out, p);
        return out;
    }
    Vec2 ContinentToMap(Vec2 p) const override {
        Vec2 out{0, 0};
        m_renderer->ContinentToMap(&out, p, nullptr);
        return out;
    }
    Vec2 ContinentToView(Vec2 p) const override { return m_renderer->ContinentToView(p); }
    int32_t GetFloorId() const override { return m_renderer->GetFloorId(); }
    Vec2 GetParentSize() const override { return m_space.Size(); }
    Vec2 GetIconSize() const override { return m_parentFrame->GetIconSize(); }
    IWorldMapRenderer* GetRenderer() const override { return m_renderer; }
    uint32_t GetParentFrameId() const override { return m_parentFrame->GetFrameId(); }
    bool IsFullMap() const override { return m_parentFrame->IsFullMap(); }
    float GetTargetZoom() const override { return m_renderer->GetTargetZoom(); }
    Vec2 GetCenter() const override { return m_renderer->GetCenter(); }
    float GetScale() const override { return m_renderer->GetScale(); }
    float GetZoom() const override { return m_renderer->GetZoom(); }
    int32_t GetZoomLevel() const override { return m_renderer->GetZoomLevel(); }
    bool IsViewMoving() const override { return m_renderer->IsViewMoving(); }
    void AddListener(IRendererManagerNotify* listener) override { m_listeners.AddUnique(listener); }
    void RemoveListener(IRendererManagerNotify* listener) override { m_listeners.RemoveTag(listener); }
    void SetRotation(float radians) override;
    float GetRotation() const override { return m_space.rotation; }
    // Until one of the two edge setters is called the edge type is none and PlaceObject pins
    // nothing. The new edge takes effect at the next placement.
    void SetEdgeCircle(Vec2 centre, float radius) override {
        m_edge.type = RENDER_EDGE_TYPE_CIRCLE;
        m_edge.centre = centre;
        m_edge.radius = radius;
    }
    void SetEdgeRectangle(const FrameRect& rect) override {
        m_edge.type = RENDER_EDGE_TYPE_RECTANGLE;
        m_edge.rect = rect;
    }

    // IWorldMapModelContextNotify
    void OnModelCleared() override { DropObjects(); }
    void OnObjectAdded(WM::IWorldMapModel* object) override { AddObject(object); }
    void OnObjectRemoved(WM::IWorldMapModel* object) override { RemoveObject(object); }

    // ISectorNotify
    void OnSectorRevealReset() override { Repopulate(); }
    void OnSectorContextDestroyed() override {}

    // IPointOfInterestNotify
    void OnRevealBitsChanged() override { Repopulate(); }

    // IContextNotify
    void OnMapChanged(int32_t previousFloor, const uint64_t& previousAreaId, uint32_t previousAreaFlags) override;

    // IWorldMapDataManagerNotify
    void OnDiscoveredStateChanged() override {
        // Uses the requested floor, which can differ from the one the renderer still shows.
        m_renderer->SetDiscoveredState(WorldMapDataGetDiscoveredState(m_renderer->GetRequestedFloorId()));
    }

private:
    // Calls a model method with the renderer as its first argument on the records that are
    // initialised. The others have not been registered with this renderer yet, so they are passed
    // over.
    template <class M, class... A>
    void NotifyObjects(M method, const A&... args) {
        for (ObjectRecord& record : m_objects) {
            if (record.flags & OBJECT_BIT_HAS_INITIALIZED)
                (record.model->*method)(m_renderer, args...);
        }
    }
    void NotifyFloorFade(float oldFade);
    void RefreshContinent();
    void ShowLayoutInterior();
    void AddAll();
    void AddObject(WM::IWorldMapModel* model);
    bool PlaceUnsetObject(WM::IWorldMapModel& model);
    void RemoveObject(WM::IWorldMapModel* model);
    void DropObjects();
    void Repopulate();
    void InitializeObject(ObjectRecord& record);
    void InitializeBatches();
    void ReleaseObject(ObjectRecord& record);
    void Hide(ObjectRecord& record);
    void CreateFrame(ObjectRecord& record);
    void DestroyFrame(ObjectRecord& record);
    bool IsVisible(ObjectRecord& record, RenderPlacement* placement);
    RenderPlacement PlaceObject(WM::IWorldMapModel& model);
    void UpdateObjects();
    // Where the continent's origin lies in the view. PlaceObject subtracts it to turn a converted
    // size into a bare extent, so it must be refreshed after the view moves and before objects are
    // placed.
    void UpdateOriginView() { m_originView = ContinentToView({0, 0}); }
    void CanvasPointer(Vec2 parentPoint, uint32_t kind);

    RenderParentSpace m_space;
    Vec2 m_originView{0, 0};
    // One cursor per model type for the ranges the host supplies; the fixed cursors below serve
    // the codes given to the renderer. The two sequences advance independently.
    uint32_t m_hostCursors[WM::WORLD_MAP_MODEL_TYPES] = {};
    uint32_t m_fixedCursors[WM::WORLD_MAP_MODEL_TYPES] = {};
    // True while records may still be waiting. In that state AddObject only queues and
    // RemoveObject keeps the array's order.
    bool m_initPending = false;
    // Records before this index have been initialised by the batches; those from it on are
    // waiting.
    uint32_t m_initCursor = 0;
    bool m_subscribed = false;
    TTagList<IRendererManagerNotify> m_listeners;
    TFArray<ObjectRecord> m_objects{MEM_ARENA_DEFAULT};
    // Borrowed from the creator and never deleted here, so the host must outlive the manager. The
    // renderer below is owned and deleted in the destructor.
    IRendererParentFrame* m_parentFrame;
    IWorldMapRenderer* m_renderer = nullptr;
    // The continent last given to the renderer, kept to notice a change.
    const WorldMapContinentRecord* m_continent = nullptr;
    RenderEdge m_edge;
};

// Takes a new code instead of looking up an earlier one: for types with a range of several codes,
// repeated calls for the same model give different results and use the range up faster.
uint32_t CRendererManager::GetChildCode(const WM::IWorldMapModel& constModel) {
    auto& model = const_cast<WM::IWorldMapModel&>(constModel);
    const uint32_t type = model.GetModelType();
    ASSERTMSG(type < WM::WORLD_MAP_MODEL_TYPES, "No valid case for switch variable 'model->GetType()'");
    // If execution goes on after the assertion, this keeps the type from indexing past the end of
    // the cursor and code tables.
    if (type >= WM::WORLD_MAP_MODEL_TYPES)
        return RENDER_CODE_AGENT;
    if (type == WM::WORLD_MAP_MODEL_TYPE_AGENT)
        return MmRenderIsControlledAgent(model) ? RENDER_CODE_CONTROLLED_AGENT : RENDER_CODE_AGENT;
    if (type == WM::WORLD_MAP_MODEL_TYPE_MARKER && MmRenderMarkerIsRimOnly(model))
        return RENDER_CODE_RIM_MARKER;
    return MmRenderNextCode(&m_fixedCursors[type], RENDER_FIXED_CODES[type]);
}

// The order matters: the parent rectangle and the continent come first because the anchor is
// converted through the renderer. The immediate zoom and centre, followed by an advance of zero
// time, settle the view before the origin is taken and objects are collected.
void CRendererManager::Initialize(Vec2 anchor, uint32_t zoomLevel, Vec2 viewSize, const FrameRect& parentRect,
                                  float pixelRatio, float magnification) {
    SetParentRect(viewSize, parentRect, magnification);
    const int32_t floorId = MlCliContextGet()->GetCurrentFloor();
    RefreshContinent();
    m_renderer->SetPixelRatio(pixelRatio);
    m_renderer->SetZoomLevel(int32_t(zoomLevel), MapToContinent(anchor), true);
    m_renderer->SetCloudsFollowZoom(IsFullMap());
    SetCenterMap(anchor, true);
    m_renderer->Advance({0, 0}, 0);
    // Goes to m_space directly, because the manager's own SetRotation returns at once when the
    // angle is unchanged.
    m_space.SetRotation(m_space.rotation);
    UpdateOriginView();
    // A repeated Initialize is expected to find the list empty; otherwise AddAll would meet
    // objects that already have records.
    ASSERTMSG(!m_objects.Count(), "!m_objects.Count()");
    AddAll();
    // Subscribing once, and after AddAll, keeps the objects just enumerated from being announced a
    // second time by this call.
    if (!m_subscribed) {
        WmmContextGet()->AddNotify(this);
        PoiCliContextGet()->AddNotify(this);
        SctCliContextGet()->AddNotify(this);
        m_subscribed = true;
    }
    if (floorId != MapLayoutClient::MAP_LAYOUT_FLOOR_NONE)
        WorldStateSetMapFloor(floorId);
    ShowLayoutInterior();
}

// The data manager's records of the layout's continent, once the layout
// knows the character's floor (the HUD may come before the character), and
// again whenever they were rebuilt for another continent.
void CRendererManager::RefreshContinent() {
    const int32_t floorId = MlCliContextGet()->GetCurrentFloor();
    if (floorId == MapLayoutClient::MAP_LAYOUT_FLOOR_NONE)
        return;
    const WorldMapContinentRecord* continent = WorldMapDataGetContinent();
    // Compared by address, so calls that find the same record leave the renderer alone.
    if (continent == m_continent)
        return;
    m_continent = continent;
    m_renderer->SetContinent(continent, floorId);
    m_renderer->SetDiscoveredState(WorldMapDataGetDiscoveredState(floorId));
}

void CRendererManager::ShowLayoutInterior() {
    MapLayoutClient::IContext* layout = MlCliContextGet();
    const uint64_t key = layout->GetCurrentAreaId();
    if (key == MapLayoutClient::MAP_LAYOUT_AREA_NONE)
        return;
    const uint32_t layoutFlags = layout->GetCurrentAreaFlags();
    // Two of the layout's bits are translated into the renderer's own flags, while the host below
    // receives the layout's flags untranslated.
    uint32_t flags = 0;
    if (layoutFlags & RENDER_LAYOUT_FLAG_DIM)
        flags |= WorldMap::WORLD_MAP_INTERIOR_FLAG_DIM;
    if (layoutFlags & RENDER_LAYOUT_FLAG_CLEAR_CONSTANT)
        flags |= WorldMap::WORLD_MAP_INTERIOR_FLAG_CLEAR_CONSTANT;
    m_renderer->ShowInterior(key, flags);
    m_parentFrame->OnInteriorShown(layoutFlags);
}

void CRendererManager::PanByPixels(Vec2 delta) {
    if (delta.x == 0 && delta.y == 0)
        return;
    const Vec2 oldCentre = GetCenter();
    // A pan is a difference, not a place. Converting both the delta and the zero point and
    // subtracting removes the offset of the parent rectangle and leaves its scale and rotation. If
    // view were pixels / 200 + 0.5, a delta of 20 would give 0.6 - 0.5 = 0.1.
    const Vec2 a = ParentPixelsToView(delta), b = ParentPixelsToView({0, 0});
    m_renderer->PanByFraction({a.x - b.x, a.y - b.y});
    m_listeners.NotifyAll(&IRendererManagerNotify::OnCenterChanged, static_cast<IRendererManager*>(this), oldCentre);
}

void CRendererManager::SetParentRect(Vec2 viewSize, const FrameRect& rect, float magnification) {
    // Sizes below one pixel are raised to one, so an empty frame never gives a zero view size. The
    // renderer gets whole pixels, so 300.7 becomes 300 there, while m_space keeps the fraction.
    m_renderer->SetViewSize({uint32_t(std::max(viewSize.x, 1.0f)), uint32_t(std::max(viewSize.y, 1.0f))});
    m_space.rect = MmRenderScaleRect(rect, magnification);
    ASSERTMSG(m_space.rect.x1 >= m_space.rect.x0 && m_space.rect.y1 >= m_space.rect.y0, "m_parentRect.IsValid()");
    m_space.magnification = magnification;
    m_space.viewSize = {std::max(viewSize.x, 1.0f), std::max(viewSize.y, 1.0f)};
    // Applies the target zoom at once for the new size. Being immediate, it also updates the
    // objects' opacity and sends OnZoomChanged, even if the zoom is the same as before.
    SetZoom(m_renderer->GetTargetZoom(), GetCenter(), true);
}

void CRendererManager::SetCenter(Vec2 continentPoint, bool immediate) {
    const Vec2 oldCentre = GetCenter();
    m_renderer->SetCenter(continentPoint, immediate);
    // A gradual move is not reported here; Advance compares the centre before and after each step
    // and reports it then.
    if (immediate)
        m_listeners.NotifyAll(&IRendererManagerNotify::OnCenterChanged, static_cast<IRendererManager*>(this),
                              oldCentre);
}

void CRendererManager::SetZoom(float zoom, Vec2 anchor, bool immediate) {
    // With the whole floor already in view, a gradual request for the target zoom or a higher
    // value is dropped. Immediate requests pass, which SetParentRect relies on.
    if (!immediate && zoom >= m_renderer->GetTargetZoom() && m_renderer->IsWholeFloorVisible())
        return;
    const float oldZoom = m_renderer->GetZoom();
    m_renderer->SetZoom(zoom, anchor, immediate);
    if (immediate) {
        NotifyObjects(&WM::IWorldMapModel::UpdateOpacity);
        m_listeners.NotifyAll(&IRendererManagerNotify::OnZoomChanged, static_cast<IRendererManager*>(this), oldZoom);
    }
}

// Unlike SetZoom, this has no check for a floor that is wholly visible. A gradual change is again
// left for Advance to report.
void CRendererManager::SetZoomLevel(int32_t level, Vec2 anchor, bool immediate) {
    const float oldZoom = m_renderer->GetZoom();
    m_renderer->SetZoomLevel(level, anchor, immediate);
    if (immediate) {
        NotifyObjects(&WM::IWorldMapModel::UpdateOpacity);
        m_listeners.NotifyAll(&IRendererManagerNotify::OnZoomChanged, static_cast<IRendererManager*>(this), oldZoom);
    }
}

void CRendererManager::OnMouseWheel(int32_t delta, Vec2 parentPoint, float maxZoom, float step) {
    // Starts from the target zoom, not the current one, so wheel steps made during a zoom add up.
    const float zoom = MmRenderWheelZoom(m_renderer->GetTargetZoom(), delta, maxZoom, step);
    const Vec2 view = ParentPixelsToView(parentPoint);
    const Vec2 centre = GetCenter();
    // Finds the continent point under the pointer at the current and the new zoom and shifts the
    // centre by the difference, so the point stays under the pointer. With centre 100 and points
    // 140 and 120 the anchor is 120; at the new zoom the pointer is 20 from the centre, at 140
    // again.
    const Vec2 a = ViewToContinentAt(view, centre, m_renderer->GetZoom());
    const Vec2 b = ViewToContinentAt(view, centre, zoom);
    SetZoom(zoom, {centre.x + (a.x - b.x), centre.y + (a.y - b.y)}, false);
}

void CRendererManager::StepFloor(int32_t delta) {
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    ASSERTMSG(mapDef != nullptr, "mapDef != NULL");
    if (!mapDef)
        return;
    const int32_t* floors = mapDef->GetWorldMapFloorGroup();
    const uint32_t count = mapDef->GetWorldMapFloorGroupCount();
    // Steps from the requested floor, so quick steps count even while the renderer still shows
    // another. A floor outside the group changes nothing, and an empty group returns here too,
    // before the clamp could get an upper bound of -1.
    const int32_t* at = std::find(floors, floors + count, m_renderer->GetRequestedFloorId());
    if (at == floors + count)
        return;
    // Stops at the ends instead of wrapping: in a group of three, index 2 with a delta of 1 stays
    // 2.
    const int32_t index = std::clamp(int32_t(at - floors) + delta, 0, int32_t(count) - 1);
    SetFloor(floors[index]);
}

void CRendererManager::SetFloor(int32_t floorId) {
    WorldStateSetMapFloor(floorId);
    // Taken before the request, since the renderer's floor may change with it and listeners need
    // the floor shown until now.
    const int32_t shown = m_renderer->GetFloorId();
    m_renderer->RequestFloor(floorId);
    // Overlays are enabled only when the requested floor is the one the map layout reports as
    // current.
    m_renderer->SetOverlaysEnabled(floorId == MlCliContextGet()->GetCurrentFloor());
    NotifyFloorFade(0);
    if (floorId != shown)
        m_listeners.NotifyAll(&IRendererManagerNotify::OnFloorChanged, MlCliContextGet()->GetCurrentFloor(), shown,
                              floorId);
}

void CRendererManager::NotifyFloorFade(float oldFade) {
    // Objects update their opacity first, so a listener that looks at them sees values for the new
    // fade.
    NotifyObjects(&WM::IWorldMapModel::UpdateOpacity);
    m_listeners.NotifyAll(&IRendererManagerNotify::OnFloorFadeChanged, static_cast<IRendererManager*>(this), oldFade);
}

void CRendererManager::CanvasEndStroke() {
    // The canvas is shared by all managers. Its Release finishes a stroke being drawn and also
    // forgets a press that has not become one.
    WorldMapCanvasGet()->Release();
}

void CRendererManager::CanvasPointer(Vec2 parentPoint, uint32_t kind) {
    // The canvas wants each point in both y directions; the flipped one is made from the first, so
    // the two describe the same spot.
    const Vec2 up = ParentPixelsToContinentYUp(parentPoint);
    const Vec2 down = FlipContinentY(up);
    IWorldMapCanvas* canvas = WorldMapCanvasGet();
    switch (kind) {
    // The floor is the requested one and is given on down and up; a move carries none, so the
    // canvas keeps the floor of the press.
    case 0: canvas->PointerDown(down, up, m_renderer->GetRequestedFloorId()); break;
    case 1: canvas->PointerMove(down, up); break;
    default: canvas->PointerUp(down, up, m_renderer->GetRequestedFloorId()); break;
    }
}

void CRendererManager::CanvasPointerDown(Vec2 parentPoint) {
    CanvasPointer(parentPoint, 0);
}

void CRendererManager::CanvasPointerMove(Vec2 parentPoint) {
    CanvasPointer(parentPoint, 1);
}

void CRendererManager::CanvasPointerUp(Vec2 parentPoint) {
    CanvasPointer(parentPoint, 2);
}

Vec2 CRendererManager::MapIdToContinent(uint32_t mapId, Vec2 p) const {
    const Content::CContext* content = CnContextGet();
    // Content may be absent or the map unknown. After the assertion the result is then (0, 0),
    // which callers cannot tell from a real point.
    const Content::IMapDef* mapDef = content ? content->GetMap(mapId) : nullptr;
    ASSERTMSG(mapDef, "mapDef");
    Vec2 out{0, 0};
    if (mapDef)
        m_renderer->MapToContinent(&out, p, WorldMapDataGetMap(mapDef->GetWorldMapFloorDefault(), mapId));
    return out;
}

void CRendererManager::SetRotation(float radians) {
    const float old = m_space.rotation;
    if (radians == old)
        return;
    m_space.SetRotation(radians);
    for (ObjectRecord& record : m_objects) {
        // Records still waiting are skipped because InitializeObject hands them the rotation of
        // that moment through AddRenderer.
        if ((record.flags & OBJECT_BIT_HAS_INITIALIZED) && record.model->AsModelBase())
            record.model->AsModelBase()->SetRotation(m_renderer, radians);
    }
}

void CRendererManager::OnMapChanged(int32_t, const uint64_t& previousAreaId, uint32_t) {
    // The old interior is removed before the new floor and interior are set. The host hears
    // OnInteriorHidden only if there was an area to leave.
    if (previousAreaId != MapLayoutClient::MAP_LAYOUT_AREA_NONE) {
        m_renderer->HideInterior();
        m_parentFrame->OnInteriorHidden();
    }
    RefreshContinent();
    const int32_t floorId = MlCliContextGet()->GetCurrentFloor();
    if (floorId != MapLayoutClient::MAP_LAYOUT_FLOOR_NONE)
        SetFloor(floorId);
    ShowLayoutInterior();
}

// Objects.

void CRendererManager::AddAll() {
    // Set before the loop so that AddObject merely queues the objects. Their initialization is
    // then spread over later calls of Advance instead of holding up this one.
    m_initPending = true;
    m_initCursor = 0;
    uint32_t cursor = 0;
    while (WM::IWorldMapModel* model = WmmContextGet()->EnumObjects(&cursor))
        AddObject(model);
}

void CRendererManager::AddObject(WM::IWorldMapModel* model) {
    if (!model)
        return;
    const bool present = std::any_of(m_objects.begin(), m_objects.end(),
                                     [model](const ObjectRecord& record) { return record.model == model; });
    ASSERTMSG(!present, "!m_objects.Find(model)");
    // An object the host refuses, or one that cannot be given a position, gets no record. It is
    // not tried again until it is announced anew or Repopulate runs.
    if (present || !m_parentFrame->WantsObject(*model) || !PlaceUnsetObject(*model))
        return;
    m_objects.Add({RENDER_NO_FRAME, 0, model});
    // Outside the batch phase nothing would come back for the record, so it is initialised at
    // once.
    if (!m_initPending)
        InitializeObject(m_objects[m_objects.Count() - 1]);
}

// Labels of points and sectors and shrines come without a position: they
// get their place in continent pixels (y down) here. False for one that
// names no map.
bool CRendererManager::PlaceUnsetObject(WM::IWorldMapModel& model) {
    if (WM::IWorldMapLabel* label = model.AsLabel()) {
        const uint32_t type = label->GetLabelType();
        // Other kinds of label, and labels already placed, are accepted as they are. This also
        // keeps the offset from being applied twice when several managers or a Repopulate meet the
        // same label.
        if ((type != WM::WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST && type != WM::WORLD_MAP_LABEL_TYPE_SECTOR) ||
            label->IsPositionSet())
            return true;
        const Content::IMapDef* mapDef = label->GetMapDef();
        const Content::IMapLayoutPointOfInterest* poi = label->GetPointOfInterest();
        const Content::IMapLayoutSector* sector = label->GetSector();
        // A sector needs at least three vertices to have an anchor, which also keeps MmRenderMean
        // from dividing by zero.
        if (!mapDef || (!poi && !sector) || (sector && sector->GetVerticesCount() < 3))
            return false;
        Content::ContentFloat2 offset{};
        Vec2 anchor;
        if (poi) {
            const Content::ContentFloat3 world = poi->GetWorldPosition();
            anchor = {world.v[0], world.v[1]};
            offset = poi->GetCoordLabel();
        } else {
            anchor = MmRenderMean(*sector);
            offset = sector->GetCoordLabel();
        }
        // The anchor is in map coordinates and is converted, while the offset is added afterwards
        // in continent pixels. An anchor that lands on (500, 300) with offset (4, -10) puts the
        // label at (504, 290).
        const Vec2 at = MapIdToContinentYDown(mapDef->GetDataId(), anchor);
        label->SetPosition(at.x + offset.v[0], at.y + offset.v[1]);
        return true;
    }
    if (WM::IWorldMapResShrine* shrine = model.AsResShrine()) {
        if (shrine->IsPositionSet())
            return true;
        const Content::IMapLayoutPointOfInterest* poi = shrine->GetMapLayoutPoi();
        // The map comes from the current mission, unlike a label, which names its own.
        const Content::IMapDef* mapDef = MsCliGetMapDef();
        if (!poi || !mapDef)
            return false;
        const Content::ContentFloat3 world = poi->GetWorldPosition();
        const Vec2 at = MapIdToContinentYDown(mapDef->GetDataId(), {world.v[0], world.v[1]});
        shrine->SetPosition(at.x, at.y);
    }
    return true;
}

void CRendererManager::RemoveObject(WM::IWorldMapModel* model) {
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [model](const ObjectRecord& record) { return record.model == model; });
    // Objects that AddObject turned away have no record, so a removal without a match is normal.
    if (found == m_objects.end())
        return;
    const auto index = uint32_t(found - m_objects.begin());
    ReleaseObject(*found);
    // While batches run, m_initCursor splits the array into done and waiting records, so the order
    // must hold. With the cursor at 40, deleting index 10 moves record 40 to 39, and the cursor
    // follows; otherwise that record would be skipped. Once all are initialised the order no
    // longer matters.
    if (m_initPending) {
        m_objects.Delete(index);
        if (index < m_initCursor)
            --m_initCursor;
    } else {
        m_objects.DeleteUnordered(index);
    }
}

void CRendererManager::DropObjects() {
    for (ObjectRecord& record : m_objects)
        ReleaseObject(record);
    m_objects.SetCount(0);
    // m_initPending is left alone: if it is set, the next batch run finds the cursor at the end of
    // the empty list and clears it.
    m_initCursor = 0;
}

void CRendererManager::Repopulate() {
    // Starting over puts the host's choice and the placing of labels to each object again, so
    // objects it turned away earlier get another chance after a reveal.
    DropObjects();
    AddAll();
}

void CRendererManager::InitializeObject(ObjectRecord& record) {
    ASSERTMSG(!(record.flags & OBJECT_BIT_HAS_INITIALIZED), "!object->flags.TestBit(OBJECT_BIT_HAS_INITIALIZED)");
    uint32_t first, term, mouse;
    // Only the returned procedure matters here, as the sign that the host wants a frame.
    // CreateFrame asks again for the values themselves.
    if (m_parentFrame->GetObjectFrameParams(*record.model, &first, &term, &mouse))
        record.flags |= OBJECT_BIT_HAS_FRAME;
    // The model must know the renderer before IsVisible below asks it for its opacity, position
    // and size in that renderer.
    record.model->AddRenderer(m_renderer, int32_t(GetChildCode(*record.model)), m_space.rotation);
    record.flags |= OBJECT_BIT_HAS_INITIALIZED;
    RenderPlacement placement;
    // A visible object is shown and given its frame right away. The frame's position is set by the
    // next UpdateObjects, which within Advance follows in the same call.
    if (IsVisible(record, &placement)) {
        record.flags |= OBJECT_BIT_SHOWN;
        record.model->Show(m_renderer);
        if (record.flags & OBJECT_BIT_HAS_FRAME)
            CreateFrame(record);
    }
}

void CRendererManager::InitializeBatches() {
    const uint32_t start = TimeGetMs();
    // Work goes on in batches until the list ends or the time is used up: 100 objects take batches
    // of 40, 40 and 20, over one or more frames. The cursor remembers where to continue.
    while (m_initCursor < m_objects.Count() && TimeGetMs() - start < RENDER_INIT_BUDGET_MS) {
        const uint32_t end = std::min(m_initCursor + RENDER_INIT_BATCH, m_objects.Count());
        while (m_initCursor < end)
            InitializeObject(m_objects[m_initCursor++]);
    }
    if (m_initCursor >= m_objects.Count())
        m_initPending = false;
}

void CRendererManager::ReleaseObject(ObjectRecord& record) {
    // A waiting record has nothing to undo. Clearing the flags at the end makes a second release
    // harmless for the same reason.
    if (!(record.flags & OBJECT_BIT_HAS_INITIALIZED))
        return;
    Hide(record);
    record.model->RemoveRenderer(m_renderer);
    record.flags = 0;
}

void CRendererManager::Hide(ObjectRecord& record) {
    // The frame goes before the model is told to hide. Both steps check for themselves, so a
    // record without a frame, or one never shown, may be passed in.
    DestroyFrame(record);
    if (record.flags & OBJECT_BIT_SHOWN)
        record.model->Hide(m_renderer);
    record.flags &= ~OBJECT_BIT_SHOWN;
}

void CRendererManager::CreateFrame(ObjectRecord& record) {
    ASSERTMSG(record.flags & OBJECT_BIT_HAS_FRAME, "data->flags.TestBit(OBJECT_BIT_HAS_FRAME)");
    // Preset so that the assertion can tell a host that left one of the outputs unfilled.
    uint32_t first = RENDER_MANAGER_NONE, term = RENDER_MANAGER_NONE, mouse = RENDER_MANAGER_NONE;
    const FFrameProc proc = m_parentFrame->GetObjectFrameParams(*record.model, &first, &term, &mouse);
    ASSERTMSG(first != RENDER_MANAGER_NONE && term != RENDER_MANAGER_NONE && mouse != RENDER_MANAGER_NONE,
              "childCodeFirst != MAX_UNSIGNED");
    const uint32_t type = record.model->GetModelType();
    // Each early return leaves childCode at RENDER_NO_FRAME, so UpdateObjects tries again on the
    // next advance while the object stays visible.
    if (!proc || first == RENDER_MANAGER_NONE || term == RENDER_MANAGER_NONE || first >= term ||
        type >= WM::WORLD_MAP_MODEL_TYPES)
        return;
    const uint32_t code = MmRenderNextCode(&m_hostCursors[type], {first, term, 1});
    // The parameters live on this stack frame, so the frame procedure may use the pointer during
    // creation but must not keep it.
    RendererObjectCreateParams params{record.model, this, mouse == RENDER_MANAGER_NONE ? 0 : mouse};
    const uint32_t frame = FrameCreate(m_parentFrame->GetFrameId(), 0, code, proc, &params);
    if (!frame)
        return;
    FrameSetLayer(frame, record.model->GetLayer(m_renderer));
    FrameEnableMouse(frame, params.mouseFlags);
    // Stored last, once the frame exists, so a code in the record stands for a frame that was
    // really created.
    record.childCode = code;
}

void CRendererManager::DestroyFrame(ObjectRecord& record) {
    if (record.childCode == RENDER_NO_FRAME)
        return;
    // The host's child may already be gone; the code is cleared in either case, so that a new
    // frame can be made.
    if (const uint32_t frame = FrameGetChild(m_parentFrame->GetFrameId(), record.childCode))
        FrameDestroy(frame);
    record.childCode = RENDER_NO_FRAME;
}

RenderPlacement CRendererManager::PlaceObject(WM::IWorldMapModel& model) {
    WM::IWorldMapModelBase* base = model.AsModelBase();
    RenderPlacement placement{{0, 0}, {0, 0}, false};
    // A model without a base has no position or size, so it gets an empty placement at the
    // parent's origin.
    if (!base)
        return placement;
    const Vec2 at = base->GetPosition(m_renderer);
    Vec2 view{0, 0};
    switch (model.GetCoordType()) {
    // Continent positions have y down, as PlaceUnsetObject stores them; map positions go through
    // the renderer's map conversion.
    case WM::WORLD_MAP_COORD_CONTINENT: view = ContinentYDownToView(at); break;
    case WM::WORLD_MAP_COORD_MAP: view = MapToView(at); break;
    default: ASSERTMSG(false, "No valid case for switch variable 'object->GetCoordMode()'"); break;
    }
    const Vec2 size = base->GetSize(m_renderer);
    // The size is converted as if it were a point, and the origin's view position is taken off
    // again. If the origin is at 0.5 and a width of 32 lands on 0.54, the extent is 0.04; with a
    // view of 800 pixels and magnification 1 that is 32 pixels. The absolute value removes the
    // sign that a flipped axis brings.
    const Vec2 sizeView = ContinentToView(size);
    placement.position = ViewToParentPixels(view);
    placement.size = {std::fabs(sizeView.x - m_originView.x) * m_space.viewSize.x * m_space.magnification,
                      std::fabs(sizeView.y - m_originView.y) * m_space.viewSize.y * m_space.magnification};
    if (m_edge.type == RENDER_EDGE_TYPE_NONE)
        return placement;
    const uint32_t flags = MmRenderEdgeFlagsOf(model);
    // On a full map only markers with the icon flag go to the edge; elsewhere each object is
    // offered to MmRenderEdgePin with its flags.
    if (!IsFullMap() || (flags & RENDER_EDGE_FLAG_ICON))
        MmRenderEdgePin(m_edge, flags, GetIconSize(), &placement);
    return placement;
}

bool CRendererManager::IsVisible(ObjectRecord& record, RenderPlacement* placement) {
    // Checked first because it spares the placing. The placement is not filled in on this path, so
    // callers must not read it after a false result.
    if (record.model->GetOpacity(m_renderer) < RENDER_ALPHA_MIN)
        return false;
    *placement = PlaceObject(*record.model);
    // An object moved to the edge counts as visible only if its model is pinned there; others
    // disappear when they leave the edge shape.
    if (placement->onEdge)
        return record.model->IsPinnedToEdge();
    return MmRenderIsInParent(*placement, GetParentSize(), (record.flags & OBJECT_BIT_HAS_FRAME) != 0);
}

void CRendererManager::UpdateObjects() {
    const uint32_t host = m_parentFrame->GetFrameId();
    for (ObjectRecord& record : m_objects) {
        if (!(record.flags & OBJECT_BIT_HAS_INITIALIZED))
            continue;
        RenderPlacement placement;
        const bool visible = IsVisible(record, &placement);
        if (!visible) {
            // Hiding also destroys the frame, so objects out of view hold none; it is made again
            // below when they return.
            if (record.flags & OBJECT_BIT_SHOWN)
                Hide(record);
            continue;
        }
        // Show is called on the change to visible and not on each advance.
        if (!(record.flags & OBJECT_BIT_SHOWN)) {
            record.flags |= OBJECT_BIT_SHOWN;
            record.model->Show(m_renderer);
        }
        if (!(record.flags & OBJECT_BIT_HAS_FRAME))
            continue;
        if (record.childCode == RENDER_NO_FRAME)
            CreateFrame(record);
        if (record.childCode == RENDER_NO_FRAME)
            continue;  // the host gave no frame after all
        const uint32_t frame = FrameGetChild(host, record.childCode);
        ASSERTMSG(frame, "frame");
        if (!frame)
            continue;
        // Only models that can be pinned are told, on each update, whether they are on the edge
        // now.
        if (record.model->IsPinnedToEdge()) {
            uint32_t words[2] = {placement.onEdge ? 1u : 0u, 0};
            FrameSendMsg(frame, RENDER_MANAGER_MSG_ON_EDGE, words, nullptr);
        }
        // The placement holds the centre and the frame wants a corner: centre (100, 50) with size
        // (32, 32) gives (84, 34).
        FrameSetPosAndSize(frame, {placement.position.x - placement.size.x / 2,
                                   placement.position.y - placement.size.y / 2},
                           placement.size);
    }
}

void CRendererManager::Advance(float dt) {
    // Done first, so that objects initialised now are placed by UpdateObjects in this same call.
    if (m_initPending)
        InitializeBatches();
    // Taken just before the renderer moves, so the comparisons below report gradual changes only.
    // Immediate ones were reported by their setters and are not repeated here.
    const float oldZoom = m_renderer->GetZoom();
    const Vec2 oldCentre = m_renderer->GetCenter();
    const float oldFade = m_renderer->GetFloorFade();
    // Without a controlled agent the renderer stands still and gradual zooms and moves wait, but
    // objects are still updated.
    if (IAgent* agent = CharClientContext()->GetControlledAgent()) {
        const Vec3 p = agent->GetPosition();
        m_renderer->Advance({p.x, p.y}, dt);
    }
    if (m_renderer->GetZoom() != oldZoom) {
        NotifyObjects(&WM::IWorldMapModel::UpdateOpacity);
        m_listeners.NotifyAll(&IRendererManagerNotify::OnZoomChanged, static_cast<IRendererManager*>(this), oldZoom);
    }
    const Vec2 centre = m_renderer->GetCenter();
    if (centre.x != oldCentre.x || centre.y != oldCentre.y)
        m_listeners.NotifyAll(&IRendererManagerNotify::OnCenterChanged, static_cast<IRendererManager*>(this),
                              oldCentre);
    if (m_renderer->GetFloorFade() != oldFade)
        NotifyFloorFade(oldFade);
    // Must follow the renderer's step and come before the objects are placed, or their sizes would
    // be measured from the old origin.
    UpdateOriginView();
    UpdateObjects();
}

IRendererManager* MmRenderManagerCreateDefault(IRendererParentFrame* host) {
    return new CRendererManager(host);
}

// The factory behind MmRenderManagerCreate. It is a plain function pointer, so tests or other code
// can put another manager in place.
FMmRenderManagerCreate s_create = MmRenderManagerCreateDefault;

}  // namespace

}  // namespace Ui::WorldMapManagers

Ui::WorldMapManagers::IRendererManager* MmRenderManagerCreate(Ui::WorldMapManagers::IRendererParentFrame* host) {
    return Ui::WorldMapManagers::s_create(host);
}

void MmRenderManagerFree(Ui::WorldMapManagers::IRendererManager* manager) {
    // Frees what any factory returned, so a replacement factory must allocate its manager with
    // new.
    delete manager;
}

void MmRenderManagerSetCreate(FMmRenderManagerCreate create) {
    // Null restores the default. Managers that already exist are not touched.
    Ui::WorldMapManagers::s_create = create ? create : Ui::WorldMapManagers::MmRenderManagerCreateDefault;
}

void MmRenderManagerSetRendererCreate(FMmRendererCreate create) {
    // Takes effect for managers constructed from now on; null goes back to the program's own
    // renderer.
    Ui::WorldMapManagers::s_rendererCreate = create ? create : WorldMapRendererCreate;
}
