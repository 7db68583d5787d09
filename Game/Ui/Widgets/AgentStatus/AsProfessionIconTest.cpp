// The profession icon and the target portrait: the symbol of each
// profession, a gadget and the core stats' end; the portrait's shader,
// texture count, size and framing by style, and its portraits asked of and
// given back to a manager of the test's own.

#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McTexture.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(AsProfessionIconFileTest, EachProfessionHasItsSymbolAndOthersNone) {
    // 0 and 9 lie just outside the range on either side; 0xFFFFFFFF is the largest value, which an
    // unsigned check has to refuse as well.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},      {1, 156634}, {2, 156643}, {3, 156632}, {4, 156640}, {5, 156641},
        {6, 156630}, {7, 156636}, {8, 156638}, {9, 0},      {0xFFFFFFFF, 0},
    };
    for (const auto& [profession, file] : cases)
        EXPECT_EQ(AgentStatusProfessionIconFile(profession), file) << profession;
}

// Gives each test a controlled character and an icon that has no agent yet.
class AsProfessionIconTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
        m_icon = FrameCreate(m_parent, 0x30, 1, AgentStatusProfessionIconProc, nullptr);
    }
    void TearDown() override {
        // The icon goes before the character, because its destructor takes it off the character's
        // core stats, which must still exist then.
        FrameDestroy(m_icon);
        m_controlled.reset();
        CCtlSkinTestBase::TearDown();
    }
    const Ui::IAgentStatusProfessionIcon* Icon() const {
        // Reaches the icon through its public interface, so the tests see only what an owner could
        // ask.
        return CtlInstanceFromFrame<Ui::IAgentStatusProfessionIcon>(m_icon);
    }
    void SetAgent(IAgent* agent) const {
        FrameSendMsg(m_icon, AGENT_STATUS_PROFESSION_ICON_MSG_SET_AGENT, agent, nullptr);
    }
    // The controlled character with core stats of the profession.
    CharClient::CCoreStats* GiveCoreStats(uint32_t profession) const {
        CharClient::CCharacter* character = m_controlled->Get();
        CharClient::CCoreStats* coreStats = character->CreateCoreStats();
        // Set before the creation is announced, so whoever hears of the core stats finds the
        // profession in place.
        coreStats->SetProfession(profession);
        character->NotifyCoreStatsCreated();
        return coreStats;
    }

    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    uint32_t m_icon = 0;
};

TEST_F(AsProfessionIconTest, TheIconFollowsTheProfessionAndDrawsNothingForOthers) {
    EXPECT_EQ(FrameGetNativeSize(m_icon).x, AGENT_STATUS_PROFESSION_ICON_SIZE);
    EXPECT_EQ(FrameGetNativeSize(m_icon).y, AGENT_STATUS_PROFESSION_ICON_SIZE);
    // The core stats come before the agent, because the icon fetches them from the character when
    // it is given the agent.
    CharClient::CCoreStats* coreStats = GiveCoreStats(4);
    SetAgent(m_controlled->Get()->GetAgent());
    EXPECT_TRUE(Icon()->HoldsCharacter());
    EXPECT_EQ(Icon()->GetShownFile(), uint32_t{AGENT_STATUS_PROFESSION_ICON_ART_4});
    Paint();
    EXPECT_EQ(Drawn(m_icon, 0), 1u);
    // The agent is not given again: the icon reads the profession from the core stats it already
    // holds, so each change shows at once.
    for (const uint32_t profession : {0u, 9u}) {
        coreStats->SetProfession(profession);
        EXPECT_EQ(Icon()->GetShownFile(), 0u) << profession;
    }
    // Asks for the repaint outright, so the count below does not depend on the notifications
    // having done so.
    FrameInvalidate(m_icon);
    Paint();
    EXPECT_EQ(Drawn(m_icon, 0), 0u);
}

// A gadget draws nothing and holds no character; the core stats' end
// leaves the icon without agent or character, and without an assertion.
TEST_F(AsProfessionIconTest, AGadgetAndTheCoreStatsEndLeaveNothing) {
    CAsFloaterTestAgent gadget(21, AGENT_TYPE_GADGET, {});
    // The icon keeps only agents of the character type, so the gadget leaves it as empty as null
    // would.
    SetAgent(&gadget);
    EXPECT_FALSE(Icon()->HoldsCharacter());
    EXPECT_EQ(Icon()->GetShownFile(), 0u);
    GiveCoreStats(2);
    // Goes straight from the gadget to a character, with no null between.
    SetAgent(m_controlled->Get()->GetAgent());
    EXPECT_EQ(Icon()->GetShownFile(), uint32_t{AGENT_STATUS_PROFESSION_ICON_ART_2});
    // Made only now, so it counts just what the end of the core stats raises.
    CAssertCatcher asserts;
    // The icon's handler lets go of everything and then asserts that agent and character are null;
    // a count of 0 shows that both checks held.
    m_controlled->Get()->DestroyCoreStats();
    EXPECT_FALSE(Icon()->HoldsCharacter());
    EXPECT_EQ(Icon()->GetShownFile(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(AsProfessionIconTest, AnotherOwnMessageAsserts) {
    CAssertCatcher asserts;
    // One past the only control message the icon takes, so it falls through to the unknown-message
    // assertion.
    FrameSendMsg(m_icon, AGENT_STATUS_PROFESSION_ICON_MSG_SET_AGENT + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
}

TEST(AsPortraitLookTest, TheStyleChoosesShaderTexturesSizeAndFraming) {
    // Read together, the rows give the order of precedence. 0x2000 picks the masked shader with
    // two textures, and only without it does 0x4000 pick the downed one. For the side, 0x1000 (32)
    // wins over 0x400 (64), which wins over 0x800 (128), and with none of them it is 64. 0x200
    // asks for the close framing. So 0x2A00, which is 0x2000 + 0x800 + 0x200, is masked, 128 and
    // close.
    const struct {
        uint32_t style;
        PortraitLook look;
    } cases[] = {
        {0, {AGENT_STATUS_PORTRAIT_SHADER_PLAIN, 1, 64, false}},
        {0x2A00, {AGENT_STATUS_PORTRAIT_SHADER_MASKED, 2, 128, true}},  // the target character frame's
        {0x2200, {AGENT_STATUS_PORTRAIT_SHADER_MASKED, 2, 64, true}},   // the prop-boss frame's
        {0x6000, {AGENT_STATUS_PORTRAIT_SHADER_MASKED, 2, 64, false}},  // the mask wins over downed
        {0x4000 | 0x1000, {AGENT_STATUS_PORTRAIT_SHADER_DOWNED, 1, 32, false}},
        {0x1000 | 0x400 | 0x800, {AGENT_STATUS_PORTRAIT_SHADER_PLAIN, 1, 32, false}},
        {0x400 | 0x800, {AGENT_STATUS_PORTRAIT_SHADER_PLAIN, 1, 64, false}},
        {0x800, {AGENT_STATUS_PORTRAIT_SHADER_PLAIN, 1, 128, false}},
        {0x300, {AGENT_STATUS_PORTRAIT_SHADER_PLAIN, 1, 64, false}},  // 0x100 turns the framing off
    };
    for (const auto& c : cases) {
        // Each field is compared by itself and the style printed in hex, so a failure names both
        // the row and the field.
        const PortraitLook look = AgentStatusPortraitLook(c.style);
        EXPECT_EQ(look.shader, c.look.shader) << std::hex << c.style;
        EXPECT_EQ(look.textures, c.look.textures) << std::hex << c.style;
        EXPECT_EQ(look.side, c.look.side) << std::hex << c.style;
        EXPECT_EQ(look.closeFraming, c.look.closeFraming) << std::hex << c.style;
    }
}

}  // namespace

namespace {

// A portrait manager that hands out tokens and logs what it is asked.
class CAsPortraitTestManager final : public Ui::IPortraitManager {
public:
    void Advance(float) override {}
    void Clear() override {}
    Ui::Portraits::PortraitCacheData* GetCharacterPortrait(CharClient::CCharacter* character, uint32_t width,
                                                           uint32_t, uint32_t framing, uint32_t flags) override {
        // An entry reads "get", agent id, width, framing, flags; the third argument is left out.
        log.push_back("get " + std::to_string(character->GetAgentId()) + " " + std::to_string(width) + " " +
                      std::to_string(framing) + " " + std::to_string(flags));
        // Only an address that is not null, to stand for a portrait. It points at an int and must
        // never be read as cache data.
        return reinterpret_cast<Ui::Portraits::PortraitCacheData*>(&m_token);
    }
    Ui::Portraits::PortraitCacheData* GetGadgetPortrait(GadgetClient::IGadget*, uint32_t, uint32_t, uint32_t,
                                                        uint32_t) override {
        return nullptr;
    }
    Ui::PortraitTexture GetPortraitTexture(const Ui::Portraits::PortraitCacheData*) override {
        // A real texture from the cache, so that a paint has something to draw with.
        return {UiTextureCacheGet()->GetSolidTexture(0xFF808080), 0, 0, 0.5f, 0.5f};
    }
    void Startup() override {}
    void ReleasePortrait(Ui::Portraits::PortraitCacheData** portrait) override {
        // Logs the call and then clears the caller's pointer, so the portrait frame no longer
        // holds one.
        log.push_back("release");
        *portrait = nullptr;
    }
    void Shutdown() override {}

    std::vector<std::string> log;

private:
    int m_token = 0;
};

class AsPortraitTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // Set before a frame exists, so the portraits are asked of this manager from the first
        // paint on.
        AgentStatusPortraitSetManager(&m_manager);
        // The ids 5 and 6 are what tells the two characters apart in the log.
        m_first = std::make_unique<ChCliTest::CChCliTestControlled>(nullptr, 5);
        m_second = std::make_unique<ChCliTest::CChCliTestControlled>(nullptr, 6);
    }
    void TearDown() override {
        // The order matters: frames still holding a portrait give it back to the test's manager,
        // so they go first, then the characters, and the manager is unset last.
        for (const uint32_t frame : m_frames)
            FrameDestroy(frame);
        m_second.reset();
        m_first.reset();
        AgentStatusPortraitSetManager(nullptr);
        CCtlSkinTestBase::TearDown();
    }
    uint32_t Make(uint32_t style) {
        // The child code is the count of frames so far plus one, so siblings never share a code.
        const uint32_t frame = FrameCreate(m_parent, style, uint32_t(m_frames.size() + 1), AgentStatusPortraitProc,
                                           nullptr);
        // The logged widths, 128 and 64, differ from this size: they follow from the style alone.
        FrameSetPosAndSize(frame, {10, 10}, {70, 70});
        m_frames.push_back(frame);
        return frame;
    }
    static void SetAgent(uint32_t frame, IAgent* agent) {
        FrameSendMsg(frame, AGENT_STATUS_PORTRAIT_MSG_SET_AGENT, agent, nullptr);
    }
    static uint32_t Textures(uint32_t frame) {
        return CtlInstanceFromFrame<Ui::IAgentStatusPortrait>(frame)->GetDrawnTextureCount();
    }

    CAsPortraitTestManager m_manager;
    std::unique_ptr<ChCliTest::CChCliTestControlled> m_first, m_second;
    std::vector<uint32_t> m_frames;
};

// The masked style draws with two textures, another with one; a change of
// agent gives the old portrait back before the next paint asks for the new
// one, freshly drawn after message 72.
TEST_F(AsPortraitTest, AChangeOfAgentReleasesBeforeTheNextPaintAcquires) {
    // 0x2A00 is masked, 128 and close; 0x400 is plain, 64 and not close.
    const uint32_t masked = Make(0x2A00), plain = Make(0x400);
    SetAgent(masked, m_first->Get()->GetAgent());
    SetAgent(plain, m_first->Get()->GetAgent());
    Paint();
    EXPECT_EQ(Textures(masked), 2u);
    EXPECT_EQ(Textures(plain), 1u);
    EXPECT_EQ(Drawn(masked, 0), 1u);
    // Both agents were set before the paint, yet the log holds one request for each frame, so a
    // portrait is asked for only when painting.
    EXPECT_EQ(m_manager.log, (std::vector<std::string>{"get 5 128 1 0", "get 5 64 0 0"}));
    // Emptied so that the next checks see only what the change of agent causes.
    m_manager.log.clear();
    FrameSendMsg(masked, AGENT_STATUS_PORTRAIT_MSG_REFRESH, nullptr, nullptr);
    SetAgent(masked, m_second->Get()->GetAgent());
    // The two messages together cause one release and no request; the new portrait waits for the
    // paint.
    EXPECT_EQ(m_manager.log, (std::vector<std::string>{"release"}));
    Paint();
    // Agent 6 is now asked for with flags 1 instead of 0, the mark of the refresh sent before. The
    // plain frame adds no entry, as it keeps the portrait it has.
    EXPECT_EQ(m_manager.log, (std::vector<std::string>{"release", "get 6 128 1 1"}));
    EXPECT_TRUE(CtlInstanceFromFrame<Ui::IAgentStatusPortrait>(masked)->HoldsPortrait());
    // With no agent the portrait is given back at once, without a paint in between.
    SetAgent(masked, nullptr);
    EXPECT_FALSE(CtlInstanceFromFrame<Ui::IAgentStatusPortrait>(masked)->HoldsPortrait());
}

}  // namespace
