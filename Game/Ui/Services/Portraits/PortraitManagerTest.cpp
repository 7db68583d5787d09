// The portrait manager over a recording painter and test models: where
// portraits live, references, pending draws, device resets, expiry, the
// full atlas and the requests it refuses.

#include "Game/Ui/Services/Portraits/PortraitManagerInt.h"

#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Agent/AgAgent.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Ui::Portraits;

namespace {

class CPortraitManagerTestSource final : public TRefCounted<IPortraitSource> {
public:
    bool IsReady() override { return ready; }
    bool ready = false;
};

// The models of the test's agents, keyed by the character pointer the
// test passes (never dereferenced): each a model of its own and a source
// the test makes ready.
class CPortraitTestModels final : public IPortraitModels {
public:
    IModel* CopyCharacterModel(CharClient::CCharacter* character, IPortraitSource** outSource) override {
        *outSource = nullptr;
        ++copies;
        if (withoutVisual)
            return nullptr;
        auto* source = new CPortraitManagerTestSource;
        source->AddRef();
        source->ready = readyAtCopy;
        sources[character] = source;
        *outSource = source;
        return NModel::ModelTestNewEmpty();
    }
    bool readyAtCopy = true;
    bool withoutVisual = false;
    unsigned copies = 0;
    std::map<const void*, CPortraitManagerTestSource*> sources;  // not owned
};

struct PortraitPaintCall {
    std::string what;  // "paint" or "clear"
    uint32_t agentType;
    uint32_t framing;
    PortraitRect rect;
    bool small;  // in the atlas
};

class CPortraitTestPainter final : public IPortraitPainter {
public:
    CIGrTexture* CreateTarget(ImgDims dims) override {
        CIGrTexture* target = GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, dims, 0, GR_TEXTURE_CPU_ONLY,
                                                      GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        targets.push_back(target);
        return target;
    }
    ImgDims GetMaxTargetDims() override { return maxDims; }
    uint32_t GetResetCount() override { return resetCount; }
    void Paint(IModel* model, uint32_t agentType, const PortraitCacheData& portrait, ImgDims) override {
        EXPECT_TRUE(model);
        calls.push_back({"paint", agentType, portrait.kind, portrait.rect, IsSmall(portrait)});
    }
    void Clear(const PortraitCacheData& portrait, ImgDims) override {
        calls.push_back({"clear", 0, portrait.kind, portrait.rect, IsSmall(portrait)});
    }
    void ReleaseResources() override { ++releases; }
    bool IsSmall(const PortraitCacheData& portrait) const {
        return !targets.empty() && portrait.texture == targets.back();
    }
    size_t Count(const std::string& what) const {
        size_t count = 0;
        for (const PortraitPaintCall& call : calls)
            count += call.what == what;
        return count;
    }

    ImgDims maxDims = {0, 0};
    uint32_t resetCount = 0;
    unsigned releases = 0;
    std::vector<CIGrTexture*> targets;  // large, small; released by the manager
    std::vector<PortraitPaintCall> calls;
};

// The character pointers of the test: distinct addresses, never read.
CharClient::CCharacter* PortraitTestCharacter(uint32_t agentId) {
    static char s_agents[64];
    return reinterpret_cast<CharClient::CCharacter*>(&s_agents[agentId % 64]);
}

bool PortraitTestSameRect(const PortraitRect& a, const PortraitRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

class PortraitManagerTest : public NModel::CModelTest {
protected:
    void SetUp() override {
        NModel::CModelTest::SetUp();
        m_manager = std::make_unique<CPortraitManager>(&m_models, &m_painter);
        m_manager->Startup();
    }
    void TearDown() override {
        for (PortraitCacheData*& portrait : m_held)
            m_manager->ReleasePortrait(&portrait);
        m_manager->Shutdown();
        m_manager.reset();
        NModel::CModelTest::TearDown();
    }
    // A character portrait, kept for release at the end of the test.
    PortraitCacheData* Get(uint32_t agentId, uint32_t width, uint32_t height, uint32_t framing = 0,
                           uint32_t flags = 0) {
        PortraitCacheData* portrait =
            m_manager->GetPortrait(agentId, AGENT_TYPE_CHAR, PortraitTestCharacter(agentId), width, height, framing, flags);
        if (portrait)
            m_held.push_back(portrait);
        return portrait;
    }
    void Release(PortraitCacheData* portrait) {
        for (PortraitCacheData*& held : m_held)
            if (held == portrait) {
                m_manager->ReleasePortrait(&held);
                EXPECT_EQ(held, nullptr);
                return;
            }
        ADD_FAILURE() << "not held";
    }

    CPortraitTestModels m_models;
    CPortraitTestPainter m_painter;
    std::unique_ptr<CPortraitManager> m_manager;
    std::vector<PortraitCacheData*> m_held;
};

}  // namespace

// Small requests share the 256 x 256 atlas; anything wider or taller than
// 128 takes the whole large target, which every large request overwrites.
TEST_F(PortraitManagerTest, SmallPortraitsPackTheAtlasAndLargeOnesTakeTheLargeTarget) {
    const struct {
        uint32_t agent, width, height, framing;
        bool small;
        PortraitRect rect;
    } cases[] = {
        {1, 64, 64, 0, true, {0, 0, 63, 63}},
        {1, 64, 64, 1, true, {64, 0, 127, 63}},  // another framing: another portrait
        {2, 32, 32, 0, true, {128, 0, 159, 31}},
        {2, 128, 128, 0, true, {128, 32, 255, 159}},  // under the 32, right of the 64s
        {1, 130, 40, 0, false, {0, 0, 256, 256}},
        {3, 40, 256, 1, false, {0, 0, 256, 256}},
        {2, 128, 129, 0, false, {0, 0, 256, 256}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.agent) + ": " + std::to_string(item.width) + " x " +
                     std::to_string(item.height));
        m_painter.calls.clear();
        PortraitCacheData* portrait = Get(item.agent, item.width, item.height, item.framing);
        ASSERT_TRUE(portrait);
        EXPECT_TRUE(PortraitTestSameRect(portrait->rect, item.rect));
        EXPECT_EQ(portrait->kind, item.framing);
        EXPECT_EQ(portrait->texture, item.small ? m_manager->GetSmallTarget() : m_manager->GetLargeTarget());
        ASSERT_EQ(m_painter.calls.size(), 1u) << "a ready model is drawn at once";
        EXPECT_EQ(m_painter.calls[0].what, "paint");
        EXPECT_TRUE(PortraitTestSameRect(m_painter.calls[0].rect, item.rect));
    }
    EXPECT_EQ(m_models.copies, 3u) << "one model copy per agent";
    EXPECT_EQ(m_manager->GetSetCount(), 3u);
    EXPECT_EQ(m_manager->GetAtlas().UsedCount(), 4u);
}

// The texture coordinates cover the portrait's own pixels: an atlas
// rectangle's inclusive bounds, the large target whole.
TEST_F(PortraitManagerTest, ThePortraitTextureGivesTheTargetAndThePortraitsPart) {
    Get(1, 64, 64);
    PortraitCacheData* second = Get(1, 64, 64, 1);
    PortraitCacheData* large = Get(2, 130, 40);
    const struct {
        const PortraitCacheData* portrait;
        CIGrTexture* texture;
        float u0, v0, u1, v1;
    } cases[] = {
        {second, m_manager->GetSmallTarget(), 0.25f, 0, 0.5f, 0.25f},
        {large, m_manager->GetLargeTarget(), 0, 0, 1, 1},
        {nullptr, nullptr, 0, 0, 0, 0},
    };
    for (const auto& item : cases) {
        const uint32_t before = item.texture ? item.texture->GetRefCount() : 0;
        const Ui::PortraitTexture answer = m_manager->GetPortraitTexture(item.portrait);
        EXPECT_EQ(answer.texture, item.texture);
        EXPECT_EQ(answer.u0, item.u0);
        EXPECT_EQ(answer.v0, item.v0);
        EXPECT_EQ(answer.u1, item.u1);
        EXPECT_EQ(answer.v1, item.v1);
        if (item.texture) {
            EXPECT_EQ(item.texture->GetRefCount(), before + 1) << "one reference for the caller";
            GrTextureRelease(answer.texture);
        }
    }
}

// The same agent, framing and size again is the same portrait with one
// more reference; releasing one that another widget holds keeps it,
// releasing the last frees its atlas room.
TEST_F(PortraitManagerTest, ReferencesKeepAPortraitUntilTheLastWidgetReleasesIt) {
    PortraitCacheData* first = Get(1, 64, 64);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetRefCount(), 2u) << "the set's and the caller's";
    m_painter.calls.clear();
    PortraitCacheData* again = Get(1, 64, 64);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->GetRefCount(), 3u);
    EXPECT_TRUE(m_painter.calls.empty()) << "a cached portrait is not drawn again";

    Release(again);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(m_manager->GetAtlas().UsedCount(), 1u) << "another widget still holds it";

    PortraitCacheData* other = Get(1, 64, 64, 1);
    EXPECT_TRUE(PortraitTestSameRect(other->rect, {64, 0, 127, 63}));
    Release(first);
    EXPECT_EQ(m_manager->GetAtlas().UsedCount(), 1u) << "its room is free";
    PortraitCacheData* next = Get(1, 32, 32);
    EXPECT_TRUE(PortraitTestSameRect(next->rect, {0, 0, 31, 31})) << "the freed room is used again";
    EXPECT_EQ(m_manager->GetSetCount(), 1u);
}

// A forced request draws a cached portrait again where it is.
TEST_F(PortraitManagerTest, AForcedRequestDrawsTheCachedPortraitAgainInItsPlace) {
    PortraitCacheData* first = Get(1, 64, 64);
    m_painter.calls.clear();
    PortraitCacheData* forced = Get(1, 64, 64, 0, Ui::PORTRAIT_REQUEST_FLAG_FORCE);
    EXPECT_EQ(forced, first);
    ASSERT_EQ(m_painter.calls.size(), 1u);
    EXPECT_EQ(m_painter.calls[0].what, "paint");
    EXPECT_TRUE(PortraitTestSameRect(m_painter.calls[0].rect, {0, 0, 63, 63}));
    EXPECT_EQ(m_manager->GetAtlas().UsedCount(), 1u);
}

// A model that is not ready leaves its portraits cleared and the agent
// pending (once); the advance after it became ready draws every portrait
// of the agent. A character without a visual stays cleared and pending.
TEST_F(PortraitManagerTest, PortraitsWaitClearedUntilTheirModelIsReady) {
    m_models.readyAtCopy = false;
    Get(1, 64, 64);
    Get(1, 32, 32, 1);
    m_models.withoutVisual = true;
    Get(2, 64, 64);
    EXPECT_EQ(m_painter.Count("clear"), 3u);
    EXPECT_EQ(m_painter.Count("paint"), 0u);
    EXPECT_EQ(m_manager->GetPendingCount(), 2u) << "each agent once";

    m_painter.calls.clear();
    m_manager->Advance(0.1f);
    EXPECT_TRUE(m_painter.calls.empty());
    EXPECT_EQ(m_manager->GetPendingCount(), 2u);

    m_models.sources[PortraitTestCharacter(1)]->ready = true;
    m_manager->Advance(0.1f);
    ASSERT_EQ(m_painter.Count("paint"), 2u);
    EXPECT_EQ(m_painter.calls[0].framing + m_painter.calls[1].framing, 1u) << "both framings";
    EXPECT_EQ(m_manager->GetPendingCount(), 1u) << "the agent without a visual still waits";

    m_painter.calls.clear();
    m_manager->Advance(0.1f);
    EXPECT_TRUE(m_painter.calls.empty()) << "drawn once";
}

// A moved device reset count draws every portrait of every ready agent in
// the next advance, once.
TEST_F(PortraitManagerTest, ADeviceResetDrawsEveryReadyPortraitAgain) {
    Get(1, 64, 64);
    Get(1, 130, 40);
    Get(2, 32, 32);
    m_models.readyAtCopy = false;
    Get(3, 32, 32);
    m_manager->Advance(0.1f);
    m_painter.calls.clear();

    m_painter.resetCount = 1;
    m_manager->Advance(0.1f);
    EXPECT_EQ(m_painter.Count("paint"), 3u) << "the portraits of agents 1 and 2";
    EXPECT_EQ(m_painter.Count("clear"), 0u);
    m_painter.calls.clear();
    m_manager->Advance(0.1f);
    EXPECT_TRUE(m_painter.calls.empty()) << "the count is remembered";
}

// An agent's portraits go 60 seconds after the last widget let go of them;
// while a widget holds one, no time passes for the agent.
TEST_F(PortraitManagerTest, PortraitsExpireSixtySecondsAfterTheLastReleaseAndNeverWhileHeld) {
    const struct {
        const char* name;
        bool held;
        std::vector<float> steps;
        bool gone;
    } cases[] = {
        {"released, 59.9 s", false, {30, 29.9f}, false},
        {"released, 60.1 s", false, {30, 30.1f}, true},
        {"released, one long step", false, {61}, true},
        {"held, 120 s in steps", true, {30, 30, 30, 30}, false},
        {"held, one long step", true, {500}, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        PortraitCacheData* portrait = Get(7, 64, 64);
        ASSERT_TRUE(portrait);
        if (!item.held)
            Release(portrait);
        for (float step : item.steps)
            m_manager->Advance(step);
        EXPECT_EQ(m_manager->GetSetCount(), item.gone ? 0u : 1u);
        EXPECT_EQ(m_manager->GetAtlas().UsedCount(), item.held ? 1u : 0u)
            << "a held portrait keeps its room; a released one gave it back";
        if (item.held) {
            EXPECT_EQ(portrait->GetRefCount(), 2u) << "the set's and the widget's";
            PortraitCacheData* again = Get(7, 64, 64);
            EXPECT_EQ(again, portrait) << "still the cached portrait";
            Release(again);
            Release(portrait);
        }
        m_manager->Clear();
    }
}

// A request finds its set again, which renews the agent's time.
TEST_F(PortraitManagerTest, ARequestRenewsTheAgentsTime) {
    PortraitCacheData* first = Get(1, 64, 64);
    Release(first);
    m_manager->Advance(50);
    PortraitCacheData* again = Get(1, 64, 64, 1);
    Release(again);
    m_manager->Advance(50);
    EXPECT_EQ(m_manager->GetSetCount(), 1u) << "the second request renewed the 60 seconds";
    m_manager->Advance(11);
    EXPECT_EQ(m_manager->GetSetCount(), 0u);
}

// A full atlas gives no portrait for that request and reports it once; a
// later request tries again and gets room once some was freed.
TEST_F(PortraitManagerTest, AFullAtlasGivesNoPortraitAndALaterRequestTriesAgain) {
    PortraitCacheData* quarters[4];
    for (uint32_t agent = 0; agent < 4; ++agent)
        ASSERT_TRUE(quarters[agent] = Get(agent + 1, 128, 128));
    CLogCatcher log;
    {
        CAssertCatcher asserts;
        EXPECT_EQ(Get(5, 64, 64), nullptr);
        EXPECT_EQ(Get(6, 32, 32), nullptr);
        EXPECT_EQ(asserts.Count(), 0u) << "not a fatal assertion";
    }
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(errors.size(), 1u) << "once while the atlas stays full";
    EXPECT_EQ(errors[0], u"Portraits: the portrait atlas is full; no 64 x 64 portrait for agent 5.");
    EXPECT_TRUE(Get(6, 200, 200)) << "the large target is not the atlas";

    Release(quarters[2]);
    PortraitCacheData* later = Get(5, 64, 64);
    ASSERT_TRUE(later);
    EXPECT_TRUE(PortraitTestSameRect(later->rect, {0, 128, 63, 191}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_TRUE(Get(6, 64, 64));
    EXPECT_TRUE(Get(6, 64, 64, 1));
    EXPECT_TRUE(Get(7, 64, 64));
    EXPECT_EQ(Get(7, 64, 64, 1), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u) << "full again after room was freed: reported again";
}

// A visual that goes takes its agent's portraits (and their room) at once;
// a widget that still holds one keeps it alive until it lets go.
TEST_F(PortraitManagerTest, AnAgentWhoseVisualGoesLosesItsPortraits) {
    PortraitCacheData* held = Get(1, 64, 64);
    Get(1, 64, 64, 1);
    Get(2, 32, 32);
    held->IncRef();
    m_manager->ForgetAgent(1);
    EXPECT_EQ(m_manager->GetSetCount(), 1u);
    EXPECT_EQ(m_manager->GetAtlas().UsedCount(), 1u) << "agent 1's room is free";
    EXPECT_EQ(held->GetRefCount(), 2u) << "the widget's and the test's";
    Release(held);
    EXPECT_EQ(held->GetRefCount(), 1u);
    held->DecRef();

    PortraitCacheData* gadget = m_manager->GetPortrait(3, AGENT_TYPE_GADGET, nullptr, 32, 32, 0, 0);
    m_held.push_back(gadget);
    EXPECT_EQ(m_manager->GetSetCount(), 2u);
    ChCliTest::CChCliTestAgent characterAgent(2, CharClient::CHAR_KIND_MONSTER);
    TAvTestVisual<IAvCharacter> character(&characterAgent);
    static_cast<IAvContextNotify*>(m_manager.get())->OnAvCharacterDestroyed(&character);
    EXPECT_EQ(m_manager->GetSetCount(), 1u) << "the character's visual went";
    ChCliTest::CChCliTestAgent gadgetAgent(3, 0);
    TAvTestVisual<IAvGadget> gadgetVisual(&gadgetAgent);
    static_cast<IAvContextNotify*>(m_manager.get())->OnAvGadgetDestroyed(&gadgetVisual);
    EXPECT_EQ(m_manager->GetSetCount(), 0u) << "the gadget's visual went";
    EXPECT_EQ(m_manager->GetAtlas().UsedCount(), 0u);
    m_manager->Advance(1);
    EXPECT_EQ(m_manager->GetPendingCount(), 0u) << "the pending gadget left with its set";

    Get(4, 64, 64);
    m_manager->Clear();
    EXPECT_EQ(m_manager->GetSetCount(), 0u);
    EXPECT_EQ(m_manager->GetAtlas().UsedCount(), 0u);
    EXPECT_EQ(m_manager->GetPendingCount(), 0u);
}

// The framings' points and fields of view are the model's bones and
// properties of these names.
TEST(PortraitManagerFramings, FramingsNameTheirPointsAndFieldOfView) {
    const struct {
        uint32_t framing;
        const char* eye;
        const char* target;
        const char* fov;
    } cases[] = {
        {Ui::PORTRAIT_FRAMING_0, "portraitcaml", "portraitaiml", "portraitfov"},
        {Ui::PORTRAIT_FRAMING_1, "portraitcamr", "portraitaimr", "portraitfovr"},
    };
    for (const auto& item : cases) {
        const PortraitFramingPoints* points = PortraitManagerFramingPoints(item.framing);
        ASSERT_TRUE(points);
        EXPECT_EQ(points->eye, Token64FromStr(item.eye));
        EXPECT_EQ(points->target, Token64FromStr(item.target));
        EXPECT_EQ(points->fov, Token64FromStr(item.fov));
    }
    EXPECT_EQ(PortraitManagerFramingPoints(2), nullptr);
}

// Requests our own code must not make are asserted and give nothing.
TEST_F(PortraitManagerTest, RefusedRequestsAreAssertedAndGiveNothing) {
    const struct {
        uint32_t agentType, width, height, framing;
        const char* assertion;
    } cases[] = {
        {AGENT_TYPE_CHAR, 64, 64, 2, "No valid case for switch variable 'cam'"},
        {AGENT_TYPE_CHAR, 0, 64, 0, "width && height"},
        {AGENT_TYPE_CHAR, 64, 0, 0, "width && height"},
        {AGENT_TYPE_CHAR, 257, 64, 0, "dims.x <= RENDER_TARGET_PORTRAIT_LARGE_DIMS.x"},
        {AGENT_TYPE_CHAR, 64, 300, 0, "dims.y <= RENDER_TARGET_PORTRAIT_LARGE_DIMS.y"},
        {AGENT_TYPE_ITEM, 64, 64, 0, "No valid case for switch variable 'agentType'"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.assertion);
        CAssertCatcher asserts;
        EXPECT_EQ(m_manager->GetPortrait(9, item.agentType, PortraitTestCharacter(9), item.width, item.height, item.framing, 0),
                  nullptr);
        EXPECT_TRUE(asserts.Saw(item.assertion));
    }
    CAssertCatcher asserts;
    m_manager->ReleasePortrait(nullptr);
    EXPECT_TRUE(asserts.Saw("portraitToken != NULL"));
    EXPECT_EQ(m_manager->GetAtlas().UsedCount(), 0u);
}

// Gadgets get portrait sets without a model: their portraits stay cleared
// and pending until a gadget's model reaches its set.
TEST_F(PortraitManagerTest, GadgetPortraitsStayClearedAndPending) {
    PortraitCacheData* portrait = m_manager->GetPortrait(20, AGENT_TYPE_GADGET, nullptr, 64, 64, 0, 0);
    ASSERT_TRUE(portrait);
    m_held.push_back(portrait);
    EXPECT_EQ(m_models.copies, 0u);
    EXPECT_EQ(m_painter.Count("clear"), 1u);
    m_manager->Advance(1);
    EXPECT_EQ(m_painter.Count("paint"), 0u);
    EXPECT_EQ(m_manager->GetPendingCount(), 1u);
}

// Before Startup and after Shutdown nothing is given; the targets follow
// the device's largest texture.
TEST_F(PortraitManagerTest, TargetsLiveFromStartupToShutdownWithinTheDevicesLimit) {
    m_manager->Shutdown();
    EXPECT_EQ(m_manager->GetSmallTarget(), nullptr);
    EXPECT_EQ(Get(1, 64, 64), nullptr) << "not started";
    m_manager->Advance(1);

    m_painter.maxDims = {128, 64};
    m_manager->Startup();
    ImgDims dims = {};
    ASSERT_TRUE(GrTextureGetDims(m_manager->GetSmallTarget(), &dims));
    EXPECT_EQ(dims.x, 128u);
    EXPECT_EQ(dims.y, 64u);
    EXPECT_TRUE(Get(1, 64, 64));
    EXPECT_TRUE(Get(1, 64, 64, 1));
    EXPECT_EQ(Get(2, 32, 32), nullptr) << "the smaller atlas is full";
    {
        CAssertCatcher asserts;
        EXPECT_EQ(Get(3, 130, 40), nullptr) << "wider than the clamped large target";
        EXPECT_TRUE(asserts.Saw("dims.x <= RENDER_TARGET_PORTRAIT_LARGE_DIMS.x"));
    }
}
