// The map portal loader: one per process (a second create keeps the first,
// a destroy or get without one asserts and does nothing), no manifest for
// any map until the map contexts resolve them, and the portal loader's
// answers: ready at once with nothing to preload.

#include "Game/Mission/MpLoader.h"
#include "Game/Mission/MpQuery.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Agent/AgViewTestDoubles.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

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
