#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"

#include "Engine/Frame/FrameMsg.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Mission/MsCli.h"
#include "Game/Mission/MsnState.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/WorldMapManagers/WorldMapManagers.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/WorldMapModel/WmmContext.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace Ui::WorldMapManagers;

namespace {

// A renderer whose view spans viewSize x (1 + zoom) continent pixels about
// its centre; map points are continent points x 2 less (1000, 1000); the
// floor is 4096 rows high. It keeps its zoom requests and items.
class CMmTestRenderer final : public IWorldMapRenderer {
public:
    CMmTestRenderer() { s_last = this; }
    ~CMmTestRenderer() override {
        if (s_last == this)
            s_last = nullptr;
    }

    void Advance(const Vec2&, float) override {}
    void Render() override {}
    MathRect GetViewBounds() const override { return {}; }
    MathRect GetTargetViewBounds() const override { return {}; }
    float GetTargetZoom() const override { return targetZoom; }
    float GetScale() override { return 1 + zoom; }
    float GetZoom() const override { return zoom; }
    void SetZoom(float value, const Vec2& anchor, bool immediate) override {
        targetZoom = value;
        zoomAnchor = anchor;
        if (immediate)
            zoom = value;
    }
    int32_t GetZoomLevel() const override { return int32_t(std::floor(zoom + 0.5f)); }
    void SetZoomLevel(int32_t level, const Vec2& anchor, bool immediate) override {
        SetZoom(float(level), anchor, immediate);
    }
    void ZoomInLevel(const Vec2&, bool) override {}
    void ZoomOutLevel(const Vec2&, bool) override {}
    WorldMapViewSize GetViewSize() const override { return viewSize; }
    void SetViewSize(const WorldMapViewSize& size) override { viewSize = size; }
    void SetCenter(const Vec2& point, bool) override { centre = point; }
    Vec2 GetCenter() const override { return centre; }
    int32_t GetFloorId() const override { return floor; }
    int32_t GetPreviousFloorId() const override { return floor; }
    float GetFloorFade() const override { return 1; }
    int32_t GetRequestedFloorId() const override { return floor; }
    void RequestFloor(int32_t id) override { floor = id; }
    void PanByFraction(const Vec2& delta) override {
        centre.x -= delta.x * Span(zoom).x;
        centre.y -= delta.y * Span(zoom).y;
    }
    bool IsViewMoving() const override { return false; }
    bool IsWholeFloorVisible() const override { return wholeFloorVisible; }
    bool MapToContinentRect(Vec2*, const Vec2&, const MathRect&, const MathRectU&) const override { return false; }
    bool MapToContinent(Vec2* out, const Vec2& p, const WorldMapMapRecord*) const override {
        *out = {p.x / 2 + 1000, p.y / 2 + 1000};
        return true;
    }
    bool ContinentToMap(Vec2* out, const Vec2& p, const WorldMapMapRecord*) const override {
        *out = {(p.x - 1000) * 2, (p.y - 1000) * 2};
        return true;
    }
    bool FlipY(Vec2* out, const Vec2& p) const override {
        *out = {p.x, 4096 - p.y};
        return true;
    }
    bool FlipY(Vec3* out, const Vec3& p) const override {
        *out = {p.x, 4096 - p.y, p.z};
        return true;
    }
    Vec2 ContinentToScreen(const Vec2& p) const override { return p; }
    Vec2 ContinentToView(const Vec2& p) const override { return ContinentToViewAt(p, centre, zoom); }
    Vec2 ContinentToViewAt(const Vec2& p, const Vec2& c, float z) const override {
        const Vec2 span = Span(z);
        return {(p.x - c.x) / span.x + 0.5f, (p.y - c.y) / span.y + 0.5f};
    }
    Vec2 ViewToContinent(const Vec2& v) const override { return ViewToContinentAt(v, centre, zoom); }
    Vec2 ViewToContinentAt(const Vec2& v, const Vec2& c, float z) const override {
        const Vec2 span = Span(z);
        return {c.x + (v.x - 0.5f) * span.x, c.y + (v.y - 0.5f) * span.y};
    }
    void AddObject(::WorldMap::IWorldMapItem* object, int32_t) override { items.push_back(object); }
    void RemoveObject(::WorldMap::IWorldMapItem* object) override { std::erase(items, object); }
    void ClearObjects() override { items.clear(); }
    void SetObjectSort(::WorldMap::IWorldMapItem*, int32_t) override {}
    void SetDiscoveredState(const WorldMapDiscoveredState&) override {}
    void SetContinent(const WorldMapContinentRecord*, int32_t floorId) override { floor = floorId; }
    bool ShowInterior(uint64_t, uint32_t) override { return false; }
    bool HideInterior() override { return false; }
    void SetTint(bool) override {}
    void SetCloudsFollowZoom(bool) override {}
    void SetOverlaysEnabled(bool) override {}
    void SetPixelRatio(float) override {}
    void SetShowSectorOutlines(bool) override {}

    Vec2 Span(float z) const { return {float(viewSize.x) * (1 + z), float(viewSize.y) * (1 + z)}; }

    static IWorldMapRenderer* Create(const WorldMapViewSize&) { return new CMmTestRenderer; }
    static inline CMmTestRenderer* s_last = nullptr;

    WorldMapViewSize viewSize{1, 1};
    Vec2 centre{0, 0};
    float zoom = 0;
    float targetZoom = 0;
    Vec2 zoomAnchor{0, 0};
    bool wholeFloorVisible = false;
    int32_t floor = 0;
    std::vector<::WorldMap::IWorldMapItem*> items;
};

// What the object frames heard: frame id to its last on-edge word.
std::map<uint32_t, uint32_t> s_mmTestEdges;

void MmTestObjectFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == RENDER_MANAGER_MSG_ON_EDGE && param)
        s_mmTestEdges[hdr->frameId] = *static_cast<const uint32_t*>(param);
    FrameDefProc(hdr, param, out);
}

// The host's child codes of a model type: 0x100 from 0x1000 x (type + 1).
uint32_t MmTestFirst(uint32_t type) {
    return 0x1000 * (type + 1);
}

// A host of 190 x 190 (the disc (33, 33)-(223, 223) of a 256 x 256 view)
// that gives every object a frame of MmTestObjectFrameProc.
class CMmTestHost final : public IRendererParentFrame {
public:
    uint32_t GetFrameId() const override { return frameId; }
    bool IsFullMap() const override { return fullMap; }
    Vec2 GetIconSize() const override { return {32, 32}; }
    void OnInteriorShown(uint32_t) override {}
    void OnInteriorHidden() override {}
    FFrameProc GetObjectFrameParams(WorldMapModel::IWorldMapModel& model, uint32_t* first, uint32_t* term,
                                    uint32_t* mouseFlags) const override {
        *first = MmTestFirst(model.GetModelType());
        *term = *first + 0x100;
        *mouseFlags = 0;
        return MmTestObjectFrameProc;
    }
    bool WantsObject(WorldMapModel::IWorldMapModel&) const override { return true; }

    uint32_t frameId = 0;
    bool fullMap = false;
};

constexpr FrameRect MM_TEST_DISC = {33, 33, 223, 223};

// An object of any model type (a fading view of its own), pinned to the
// edge with the flag.
class CMmTestObject final : public WorldMapModel::TWmmTestObject<WorldMapModel::IWorldMapPing> {
public:
    explicit CMmTestObject(uint32_t type, uint32_t flags = 0) : TWmmTestObject(type, flags) {}
    WorldMapModel::IWorldMapModelBase* AsModelBase() override { return this; }
    float GetFade() const override { return 1; }
};

class MmRenderManagerTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        MmRenderManagerSetRendererCreate(CMmTestRenderer::Create);
        m_host.frameId = m_parent;
        m_manager = MmRenderManagerCreate(&m_host);
        m_renderer = CMmTestRenderer::s_last;
        // The view's centre is map point (0, 0), continent (1000, 1000).
        m_manager->Initialize({0, 0}, 0, {256, 256}, MM_TEST_DISC, 200, 1);
    }
    void TearDown() override {
        for (WorldMapModel::IWorldMapModel* object : m_added)
            WorldMapModel::WmmContextGetOwn()->RemoveObject(object);
        MmRenderManagerFree(m_manager);
        MmRenderManagerSetRendererCreate(nullptr);
        WorldMapDataShutdown();
        s_mmTestEdges.clear();
        for (const std::string& text : m_asserts.Texts())
            EXPECT_TRUE(text == "mapLayoutDef != NULL" || text == "m_dataContinent != NULL")
                << text << ": only the data manager's, which has no content here";
        CCtlDialogTestBase::TearDown();
    }
    // An object of the model at a map point; the context owns it.
    template <class T>
    T* Add(T* object, Vec2 mapPoint) {
        object->position = mapPoint;
        WorldMapModel::WmmContextGetOwn()->AddObject(object);
        m_added.push_back(object);
        return object;
    }

    // The data manager finds no map layout without content.
    CAssertCatcher m_asserts;
    CMmTestHost m_host;
    IRendererManager* m_manager = nullptr;
    CMmTestRenderer* m_renderer = nullptr;
    std::vector<WorldMapModel::IWorldMapModel*> m_added;
};

}  // namespace

// A wheel notch towards the user (+120) zooms one step in, away one step
// out, within 0 and the maximum, about the cursor: the continent point
// under it at the old zoom and centre is under it at the new zoom and the
// new centre. An animated zoom out while the whole floor shows is ignored.
TEST_F(MmRenderManagerTest, TheWheelZoomsAboutTheCursor) {
    const struct {
        const char* name;
        float zoomBefore;
        int32_t delta;
        Vec2 cursor;
        float rotation;
        bool wholeFloor;
        float expected;
    } cases[] = {
        {"in about the middle", 2, 120, {95, 95}, 0, false, 1.5f},
        {"in about a corner", 2, 120, {10, 170}, 0, false, 1.5f},
        {"out about a corner", 1, -120, {180, 20}, 0, false, 1.5f},
        {"in at 0 stays at 0", 0.25f, 120, {40, 40}, 0, false, 0},
        {"out at the maximum stays there", 2.75f, -120, {40, 40}, 0, false, 3},
        {"in with the map turned", 2, 120, {30, 150}, 0.8f, false, 1.5f},
        {"out while the whole floor shows is ignored", 1, -120, {30, 150}, 0, true, 1},
    };
    for (const auto& c : cases) {
        m_renderer->zoom = m_renderer->targetZoom = c.zoomBefore;
        m_renderer->centre = {5000, 3000};
        m_renderer->wholeFloorVisible = c.wholeFloor;
        m_manager->SetRotation(c.rotation);
        const Vec2 view = m_manager->ParentPixelsToView(c.cursor);
        const Vec2 under = m_renderer->ViewToContinentAt(view, m_renderer->centre, c.zoomBefore);
        m_manager->OnMouseWheel(c.delta, c.cursor, 3.0f, 0.5f);
        EXPECT_FLOAT_EQ(m_renderer->targetZoom, c.expected) << c.name;
        if (c.wholeFloor)
            continue;
        const Vec2 after = m_renderer->ViewToContinentAt(view, m_renderer->zoomAnchor, m_renderer->targetZoom);
        EXPECT_NEAR(after.x, under.x, 1e-2) << c.name;
        EXPECT_NEAR(after.y, under.y, 1e-2) << c.name;
    }
}

// The fixed child codes: the controlled character's agent apart from the
// others; labels, markers (in steps of 2), party members, shrines and
// resource nodes (in steps of 2) from their ranges in turn; pings and
// strokes one code.
TEST_F(MmRenderManagerTest, ChildCodesFollowTheFixedTable) {
    ChCliTest::CChCliTestControlled controlled;
    class CMmTestAgent final : public WorldMapModel::TWmmTestObject<WorldMapModel::IWorldMapAgent> {
    public:
        explicit CMmTestAgent(IAgent* agent)
            : TWmmTestObject(WorldMapModel::WORLD_MAP_MODEL_TYPE_AGENT), m_agent(agent) {}
        WorldMapModel::IWorldMapAgent* AsAgent() override { return this; }
        WorldMapModel::IWorldMapModelBase* AsModelBase() override { return this; }
        IAgent* GetAgent() const override { return m_agent; }
        uint32_t GetAgentId() const override { return 1; }

    private:
        IAgent* m_agent;
    };
    CMmTestAgent own(CharClientContext()->GetControlledAgent());
    CMmTestAgent other(nullptr);
    using Object = CMmTestObject;
    Object label(WorldMapModel::WORLD_MAP_MODEL_TYPE_LABEL), marker(WorldMapModel::WORLD_MAP_MODEL_TYPE_MARKER),
        party(WorldMapModel::WORLD_MAP_MODEL_TYPE_PARTY), shrine(WorldMapModel::WORLD_MAP_MODEL_TYPE_RES_SHRINE),
        node(WorldMapModel::WORLD_MAP_MODEL_TYPE_RESOURCE_NODE), ping(WorldMapModel::WORLD_MAP_MODEL_TYPE_PING),
        stroke(WorldMapModel::WORLD_MAP_MODEL_TYPE_STROKE);
    const struct {
        WorldMapModel::IWorldMapModel* model;
        uint32_t first, second;
    } cases[] = {
        {&own, 0x12004F1, 0x12004F1},   {&other, 0x12004F0, 0x12004F0}, {&label, 0x3EC, 0x3ED},
        {&marker, 0x2003EE, 0x2003F0},  {&party, 0x12004F2, 0x12004F3}, {&shrine, 0x2004EF, 0x2004F0},
        {&node, 0x1003ED, 0x1003EF},    {&ping, 0x22004F3, 0x22004F3},  {&stroke, 0x22004F3, 0x22004F3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_manager->GetChildCode(*c.model), c.first) << c.model->GetModelType();
        EXPECT_EQ(m_manager->GetChildCode(*c.model), c.second) << c.model->GetModelType();
    }
}

// An object gets a frame from the host's range while it is seen, placed
// at its point; one allowed to pin stays on the rim when it lies past it
// (and its frame hears so), one that is not goes with its frame.
TEST_F(MmRenderManagerTest, ObjectFramesFollowTheirObjectsOntoTheRim) {
    m_manager->SetEdgeCircle({95, 95}, 95);
    // Map point (2x, 2y) is x, y view pixels from the centre at zoom 0.
    CMmTestObject* pinned = Add(new CMmTestObject(WorldMapModel::WORLD_MAP_MODEL_TYPE_PARTY,
                                                  WorldMapModel::WORLD_MAP_MODEL_FLAG_PINNED_TO_EDGE),
                                {40, 0});
    CMmTestObject* loose = Add(new CMmTestObject(WorldMapModel::WORLD_MAP_MODEL_TYPE_PING), {0, -40});
    m_manager->Advance(0.01f);
    const uint32_t party = MmTestFirst(WorldMapModel::WORLD_MAP_MODEL_TYPE_PARTY);
    const uint32_t ping = MmTestFirst(WorldMapModel::WORLD_MAP_MODEL_TYPE_PING);
    const uint32_t pinnedFrame = FrameGetChild(m_parent, party);
    const uint32_t looseFrame = FrameGetChild(m_parent, ping);
    ASSERT_NE(pinnedFrame, 0u);
    ASSERT_NE(looseFrame, 0u);
    // Centre (95 + 20, 95), 16 x 16: its lower-left corner 8 less.
    EXPECT_EQ(FrameGetPosition(pinnedFrame), (Vec2{107, 87}));
    EXPECT_EQ(FrameGetSize(pinnedFrame), (Vec2{16, 16}));
    EXPECT_EQ(FrameGetPosition(looseFrame), (Vec2{87, 67}));
    EXPECT_EQ(s_mmTestEdges[pinnedFrame], 0u);
    EXPECT_EQ(s_mmTestEdges.count(looseFrame), 0u) << "only objects that pin hear of the rim";

    // Both far out: the pinned one sits on the rim, the other goes.
    pinned->position = {400, 0};
    loose->position = {0, -400};
    m_manager->Advance(0.01f);
    EXPECT_EQ(FrameGetChild(m_parent, party), pinnedFrame);
    EXPECT_EQ(FrameGetPosition(pinnedFrame), (Vec2{95 + 95 - 8, 87}));
    EXPECT_EQ(s_mmTestEdges[pinnedFrame], 1u);
    EXPECT_EQ(FrameGetChild(m_parent, ping), 0u);

    // Back in view: a new frame from the next code of the range.
    loose->position = {0, 0};
    m_manager->Advance(0.01f);
    EXPECT_NE(FrameGetChild(m_parent, ping + 1), 0u);
}

// Objects added while the first ones initialise wait for their batch; an
// object the model removes before its turn is never drawn.
TEST_F(MmRenderManagerTest, ObjectsInitialiseInBatches) {
    MmRenderManagerFree(m_manager);
    std::vector<CMmTestObject*> nodes;
    for (int i = 0; i < 100; ++i)
        nodes.push_back(Add(new CMmTestObject(WorldMapModel::WORLD_MAP_MODEL_TYPE_RESOURCE_NODE), {float(i % 10) * 10, float(i / 10) * 10}));
    m_manager = MmRenderManagerCreate(&m_host);
    m_renderer = CMmTestRenderer::s_last;
    m_manager->Initialize({0, 0}, 0, {256, 256}, MM_TEST_DISC, 200, 1);
    const uint32_t first = MmTestFirst(WorldMapModel::WORLD_MAP_MODEL_TYPE_RESOURCE_NODE);
    EXPECT_EQ(FrameGetChild(m_parent, first), 0u) << "nothing before the first advance";
    WorldMapModel::WmmContextGetOwn()->RemoveObject(nodes[99]);
    std::erase(m_added, nodes[99]);
    Add(new CMmTestObject(WorldMapModel::WORLD_MAP_MODEL_TYPE_RESOURCE_NODE), {5, 5});
    for (int i = 0; i < 3; ++i)
        m_manager->Advance(0.01f);
    uint32_t frames = 0;
    for (uint32_t code = first; code < first + 0x100; ++code)
        frames += FrameGetChild(m_parent, code) ? 1 : 0;
    EXPECT_EQ(frames, 100u) << "99 of the first and the late one";
}

namespace {

// The current map (15) with the floors 1, 2 and 4, while the object lives.
class CMmTestFloors final : public MissionClient::IMapSource {
public:
    explicit CMmTestFloors(PropContext* props) {
        ContentFixture::CDocuments documents;
        documents.fileRefs = {u""};
        documents.Add(u"Kx2.World.Test",
                      ContentFixture::FixtureDoc("Kx2.World.Test",
                                                 "<MapDef Name=\"Village\" DataId=\"15\" Type=\"Public\">"
                                                 "<WorldMapFloorGroup><I>1</I><I>2</I><I>4</I></WorldMapFloorGroup>"
                                                 "</MapDef>"));
        m_pool = ContentFixture::FixtureParseSchema(documents);
        m_map = ContentFixture::FixtureFind<Content::IMapDef>(*m_pool, 20, u"Kx2.World.Test.Village");
        PropContextSet(props);
        MsCliContextEnsure();
        MsnSetMapSource(this);
        MsCliSetMapId(15);
    }
    ~CMmTestFloors() {
        MsCliSetMapId(0);
        MsnSetMapSource(nullptr);
    }
    const Content::IMapDef* GetMapDef(uint32_t mapId) override { return mapId == 15 ? m_map : nullptr; }
    uint32_t GetMapType(uint32_t) override { return 13; }

private:
    std::unique_ptr<Content::CPool> m_pool;
    const Content::IMapDef* m_map = nullptr;
};

class CMmTestFloorListener final : public IRendererManagerNotify {
public:
    void OnFloorChanged(int32_t, int32_t oldFloor, int32_t newFloor) override {
        changes.push_back({oldFloor, newFloor});
    }
    std::vector<std::pair<int32_t, int32_t>> changes;
};

}  // namespace

// Stepping moves through the current map's floor list, clamped to it: the
// top floor stays the top floor and tells nobody; a floor not in the list
// does not step at all.
TEST_F(MmRenderManagerTest, StepFloorMovesThroughTheMapsFloorsClamped) {
    CMmTestFloors floors(m_events->propContext);
    ASSERT_TRUE(MsCliGetMapDef());
    CMmTestFloorListener listener;
    m_manager->AddListener(&listener);
    const struct {
        int32_t from;
        int32_t delta;
        int32_t to;
    } cases[] = {{1, 1, 2}, {2, 1, 4}, {4, 1, 4}, {1, -1, 1}, {1, 5, 4}, {4, -2, 1}, {3, 1, 3}};
    for (const auto& c : cases) {
        m_renderer->floor = c.from;
        listener.changes.clear();
        m_manager->StepFloor(c.delta);
        EXPECT_EQ(m_manager->GetFloorId(), c.to) << c.from << " " << c.delta;
        const std::vector<std::pair<int32_t, int32_t>> expected =
            c.from == c.to ? std::vector<std::pair<int32_t, int32_t>>{}
                           : std::vector<std::pair<int32_t, int32_t>>{{c.from, c.to}};
        EXPECT_EQ(listener.changes, expected) << c.from << " " << c.delta;
    }
    m_manager->RemoveListener(&listener);
}
