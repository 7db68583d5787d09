// The map portal loader: one per process (a second create keeps the first,
// a destroy or get without one asserts and does nothing), no manifest for
// any map until the map contexts resolve them, and the portal loader's
// answers: ready at once with nothing to preload.

#include "Game/Mission/MpLoader.h"
#include "Game/Mission/MpQuery.h"

#include "Engine/Map/PortalLoader/PortalLoader.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Agent/AgViewTestDoubles.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Maps 15 (with a portal file) and 16 (without); 17 has no definition.
class CMpLoaderTestContent {
public:
    bool Loaded() const { return m_content.Loaded(); }

private:
    CContentTestThreadContext m_thread;
    CContentTestLoaded m_content{
        ContentTestCommonSource("<MapDef Name=\"Map15\" DataId=\"15\" Type=\"Public\" FilePortalManifest=\"0\"/>"
                                "<MapDef Name=\"Map16\" DataId=\"16\" Type=\"Public\"/>")};
};

// An agent world whose controlled agent stands somewhere.
class CMpLoaderTestAgents final : public CAgTestAgents {
public:
    bool GetControlled(Vec3* facing, Vec3* position, Vec3* velocity) override {
        ++m_asked;
        *facing = {1, 0, 0};
        *position = {100, 200, 300};
        *velocity = {0, 0, 0};
        return true;
    }
    int m_asked = 0;
};

// An agent world without a controlled agent whose answer still leaves the
// last position it had in the outputs.
class CMpLoaderTestUncontrolled final : public CAgTestAgents {
public:
    bool GetControlled(Vec3* facing, Vec3* position, Vec3* velocity) override {
        *facing = {1, 0, 0};
        *position = {100, 200, 300};
        *velocity = {5, 0, 0};
        return false;
    }
};

// A portal loader that keeps what each frame gave it.
class CMpLoaderTestManager final : public PortalLoader::IPortalLoader {
public:
    void SetMap(uint32_t) override {}
    void UpdatePortals(const Vec3& position, float dt) override {
        m_positions.push_back(position);
        m_times.push_back(dt);
    }
    void PreloadStart(const Vec3&) override {}
    bool IsPreloadComplete() override { return true; }
    void ReleasePreload() override {}
    uint32_t ModelPreloadCount() override { return 0; }
    bool IsReady() override { return true; }
    void Reset() override {}

    std::vector<Vec3> m_positions;
    std::vector<float> m_times;
};

std::u16string MpLoaderTestText(const char16_t* text) {
    return text ? text : u"(null)";
}

}  // namespace

// Map 15 names a portal file in content, yet no map has a manifest until
// the map contexts resolve them; a map without a definition is reported.
TEST(MpQuery, NoMapHasAManifestYet) {
    CMpLoaderTestContent content;
    ASSERT_TRUE(content.Loaded());
    const struct {
        uint32_t mapId;
        const char16_t* file;
        bool asserts;
    } cases[] = {
        {15, u"(null)", false},
        {16, u"(null)", false},
        {17, u"(null)", true},
        {0, u"(null)", true},
    };
    MapPortalLoader::CQuery query;
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(MpLoaderTestText(query.GetMapPortalFile(c.mapId)), c.file) << c.mapId;
        EXPECT_EQ(asserts.Saw("Unable to find map requested map"), c.asserts) << c.mapId;
        EXPECT_EQ(asserts.Count(), c.asserts ? 1u : 0u) << c.mapId;
    }
}

// Without content on the thread no map is found.
TEST(MpQuery, NoContentFindsNoMap) {
    CContentTestThreadContext thread;
    CAssertCatcher asserts;
    EXPECT_EQ(MapPortalLoader::CQuery().GetMapPortalFile(15), nullptr);
    EXPECT_TRUE(asserts.Saw("Unable to find map requested map"));
}

TEST(MpLoader, OnePerProcess) {
    {
        CAssertCatcher asserts;
        EXPECT_EQ(MpLoaderGet(), nullptr);
        MpLoaderDestroy();
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"s_loader != NULL", "s_loader != NULL"}));
    }
    CMpLoaderTestAgents agents;
    MpLoaderCreate(&agents);
    IMapPortalContext* loader = MpLoaderGet();
    ASSERT_NE(loader, nullptr);
    {
        CAssertCatcher asserts;
        MpLoaderCreate(nullptr);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_loader == NULL"});
        EXPECT_EQ(MpLoaderGet(), loader) << "the first loader stays";
    }
    MpLoaderDestroy();
    CAssertCatcher asserts;
    EXPECT_EQ(MpLoaderGet(), nullptr);
    EXPECT_TRUE(asserts.Saw("s_loader != NULL"));
}

// Through a whole map load and into the next one: ready as soon as a map is
// opened, nothing queued at the start point, so nothing to wait for or
// release; every frame asks for the controlled agent's position.
TEST(MpLoader, ReadyWithNothingToPreload) {
    CMpLoaderTestContent content;
    ASSERT_TRUE(content.Loaded());
    CMpLoaderTestAgents agents;
    CAssertCatcher asserts;
    MpLoaderCreate(&agents);
    IMapPortalContext* loader = MpLoaderGet();
    ASSERT_NE(loader, nullptr);
    for (const uint32_t mapId : {15u, 16u}) {
        loader->Advance(0.016f);
        loader->OpenMap(mapId);
        EXPECT_TRUE(loader->IsReady()) << mapId;
        EXPECT_FALSE(loader->PreloadModelsAt({10, 20, 30})) << mapId;
        EXPECT_EQ(loader->ModelPreloadCount(), 0u) << mapId;
        EXPECT_TRUE(loader->AreModelsLoaded()) << mapId;
        loader->ReleaseModels();
        loader->Advance(0.016f);
    }
    EXPECT_EQ(agents.m_asked, 4);
    EXPECT_EQ(asserts.Count(), 0u);
    MpLoaderDestroy();
}

// A map the server names without a definition is reported once and the
// loader stays ready, so the view's wait for it ends; so does a frame
// without an agent world.
TEST(MpLoader, UnknownMapStaysReady) {
    CMpLoaderTestContent content;
    ASSERT_TRUE(content.Loaded());
    MpLoaderCreate(nullptr);
    IMapPortalContext* loader = MpLoaderGet();
    ASSERT_NE(loader, nullptr);
    CAssertCatcher asserts;
    loader->Advance(0.016f);
    loader->OpenMap(17);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"Unable to find map requested map"});
    EXPECT_TRUE(loader->IsReady());
    EXPECT_EQ(loader->ModelPreloadCount(), 0u);
    MpLoaderDestroy();
}

// Each frame passes the controlled agent's position with the frame's time;
// without an agent world, or while no agent is controlled, the position is
// (0, 0, 0), whatever the agent world left in its outputs.
TEST(MpLoader, AdvancePassesTheControlledPositionOrTheOrigin) {
    CMpLoaderTestAgents controlled;
    CMpLoaderTestUncontrolled uncontrolled;
    const struct {
        const char* name;
        Agent::IAgents* agents;
        Vec3 position;
    } cases[] = {
        {"controlled", &controlled, {100, 200, 300}},
        {"none controlled", &uncontrolled, {0, 0, 0}},
        {"no agent world", nullptr, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMpLoaderTestManager manager;
        CAssertCatcher asserts;
        MpLoaderCreate(c.agents, &manager);
        IMapPortalContext* loader = MpLoaderGet();
        ASSERT_NE(loader, nullptr);
        loader->Advance(0.016f);
        loader->Advance(0.5f);
        MpLoaderDestroy();
        ASSERT_EQ(manager.m_positions.size(), 2u);
        for (const Vec3& position : manager.m_positions) {
            EXPECT_EQ(position.x, c.position.x);
            EXPECT_EQ(position.y, c.position.y);
            EXPECT_EQ(position.z, c.position.z);
        }
        EXPECT_EQ(manager.m_times, (std::vector<float>{0.016f, 0.5f}));
        EXPECT_EQ(asserts.Count(), 0u);
    }
}
