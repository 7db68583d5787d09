/*
 * Writes a small achievement content as XML text, loads it through test packs, and puts a player,
 * a character and the test manager in place for the page under test. The string builders feed
 * AchTestContent, CAchTestWorld::Load turns the result into live definitions and installs the
 * manager as the override, and CAchTestBase runs Load and Release around the test. The frames have
 * to be gone before Release, because it expects an empty listener list and then destroys the
 * characters.
 */
#pragma once
// The achievements page's tests: the frame fixture of the game's skins
// with the structure decoder, a small achievement content (the daily and
// monthly categories, three others listed in the order 12, 3, 7,
// achievements of one, three and twelve tiers, a title reward, a repeat,
// a prerequisite, one without description, titles), a controlled player,
// and the tests' achievement manager (AchTestMgr.h), whose progress the
// test sets. The page reads that manager for as long as the fixture lives.

#include "Engine/Controls/CtlText.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchTestMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace AchTest {

// Load fills the document of this same name, so the two have to stay equal.
inline const char16_t* const s_achTestNamespaces[] = {u"Kx2.Common.Achievement"};

// Tier i asks for 10 * i and gives 5 * i points: three tiers are 10, 20 and 30 for 5, 10 and 15
// points, 30 in all. A count of 0 gives an empty string, as for Tierless.
inline std::string AchTestTiers(uint32_t count) {
    std::string tiers;
    for (uint32_t i = 1; i <= count; ++i)
        tiers += "<Tier Count='" + std::to_string(10 * i) + "' Points='" + std::to_string(5 * i) + "'/>";
    return tiers;
}

// attributes goes straight into the opening tag, so a value that isn't empty starts with a space,
// as the one for Titled does. Nothing is escaped: a name must not hold quotes or markup
// characters.
inline std::string AchTestAchievement(uint32_t id, const std::string& name, const std::string& attributes,
                                      uint32_t tiers, bool description = true, bool rewards = false) {
    std::string def = "<AchievementDef Name='" + name + "' DataId='" + std::to_string(id) + "' Progress='Kills'" +
                      attributes + ">" +
                      "<TextName Id='" + std::to_string(ACH_TEST_TEXT_NAME + id) + "'/>";
    if (description)
        def += "<TextDescription Id='" + std::to_string(ACH_TEST_TEXT_DESCRIPTION + id) + "'/>";
    def += "<TextProgressFormat Id='" + std::to_string(ACH_TEST_TEXT_REQUIREMENT + id) + "'/>";
    def += AchTestTiers(tiers);
    if (rewards)
        def += "<RewardBase Name='Loot' RewardCount='1'/>";
    return def + "</AchievementDef>";
}

// Achievements are listed by Name, not by id, so a listed name has to match that of an
// AchievementDef.
inline std::string AchTestCategory(uint32_t id, const std::string& name, const std::vector<std::string>& listed) {
    std::string def = "<AchievementCategoryDef Name='" + name + "' DataId='" + std::to_string(id) + "'><TextName Id='" +
                      std::to_string(ACH_TEST_TEXT_CATEGORY + id) + "'/>";
    for (const std::string& achievement : listed)
        def += "<Achievement Name='" + achievement + "'/>";
    return def + "</AchievementCategoryDef>";
}

// The daily and monthly categories list nothing; their achievements come from the rotation sets
// that Load fills. Negative is written out by hand, since AchTestTiers only makes counts and
// points above 0.
inline std::string AchTestContent() {
    return "<ProgressDef Name='Kills' DataId='1' DataType='Counter' DisplayType='Creature'/>"
           "<RewardTableDef Name='Loot'/>"
           "<TitleDef Name='Slayer' DataId='7'><TextTitle Id='70'/></TitleDef>"
           "<TitleDef Name='Hero' DataId='8'><TextTitle Id='80'/></TitleDef>"
           "<TitleDef Name='Locked' DataId='9'><TextTitle Id='90'/></TitleDef>" +
           AchTestAchievement(ACH_TEST_DAILY_KILLS, "DailyKills", "", 1) +
           AchTestAchievement(ACH_TEST_DAILY_GATHER, "DailyGather", "", 1) +
           AchTestAchievement(ACH_TEST_THREE_TIERS, "ThreeTiers", "", 3, true, true) +
           AchTestAchievement(ACH_TEST_TWELVE_TIERS, "TwelveTiers", "", 12) +
           AchTestAchievement(ACH_TEST_TITLED, "Titled", " Title='Slayer'", 2) +
           AchTestAchievement(ACH_TEST_REPEAT, "Repeat", " ProgressRepeat='Kills'", 1) +
           AchTestAchievement(ACH_TEST_FOLLOW_UP, "FollowUp", " Prereq='ThreeTiers'", 1) +
           AchTestAchievement(ACH_TEST_PLAIN, "Plain", "", 1, false) +
           AchTestAchievement(ACH_TEST_TIERLESS, "Tierless", "", 0) +
           "<AchievementDef Name='Negative' DataId='10' Progress='Kills'><TextProgressFormat Id='1210'/>"
           "<Tier Count='-5' Points='-3'/></AchievementDef>" +
           AchTestCategory(ACH_TEST_DAILY, "Daily Feats", {}) +
           AchTestCategory(ACH_TEST_CATEGORY_HIGH, "High", {"DailyKills"}) +
           AchTestCategory(ACH_TEST_CATEGORY_LOW, "Low", {"ThreeTiers", "TwelveTiers", "FollowUp"}) +
           AchTestCategory(ACH_TEST_MONTHLY, "Monthly Feats", {}) +
           AchTestCategory(ACH_TEST_CATEGORY_MID, "Mid", {"Titled", "Repeat", "Plain"});
}

// The content, the controlled player and the test manager, which the page
// reads while the world is loaded; Release once the frames are gone.
class CAchTestWorld {
public:
    // Returns void because the ASSERT macros leave the function with a plain return. The order
    // matters: the document is set before the packs are written, the packs before loading, and
    // definitions are looked up only after it.
    void Load() {
        ContentPackSource source = ContentTestNamespacesSource(s_achTestNamespaces);
        ContentTestSetDocument(&source, u"Kx2.Common.Achievement", AchTestContent());
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        CharClient::CContext* chars = CharClientContext();
        player = chars->CreatePlayer(ACH_TEST_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes);
        ASSERT_NE(player, nullptr);
        // The agent carries ACH_TEST_AGENT, the id by which the player then takes the character as
        // owned and as controlled.
        character = chars->CreateCharacter(&m_agent);
        ASSERT_NE(character, nullptr);
        ASSERT_TRUE(character->Finalize());
        ASSERT_TRUE(player->SetOwnedCharacter(ACH_TEST_AGENT));
        ASSERT_TRUE(player->SetControlledCharacter(ACH_TEST_AGENT));
        const Content::CContext* content = CnContextGet();
        mgr.daily.achievements = {content->GetAchievement(ACH_TEST_DAILY_KILLS),
                                  content->GetAchievement(ACH_TEST_DAILY_GATHER)};
        mgr.monthly.achievements = {content->GetAchievement(ACH_TEST_TWELVE_TIERS),
                                    content->GetAchievement(ACH_TEST_TITLED)};
        // Installed last, once the rotation sets are filled. The override points at a member, so
        // this object has to stay in place until Release takes it back.
        AchMgrSetOverride(&mgr);
    }
    // The checks are EXPECT rather than ASSERT, so the steps after them still run when one fails.
    void Release() {
        EXPECT_TRUE(mgr.listeners.empty()) << "a part of the page outlived its frame";
        EXPECT_FALSE(mgr.addedTwice) << "a listener added twice";
        AchMgrSetOverride(nullptr);
        CharClientContext()->DestroyAll();
        player = nullptr;
        character = nullptr;
    }

    CAchTestMgr mgr;
    CharClient::CPlayer* player = nullptr;
    CharClient::CCharacter* character = nullptr;

private:
    // Members are built in this order and destroyed in reverse, so the thread context is there
    // before the packs and outlasts them.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    ChCliTest::CChCliTestAgent m_agent{ACH_TEST_AGENT, CharClient::CHAR_KIND_PLAYER + uint32_t(ACH_TEST_PLAYER)};
};

// The frame fixture over the world; every global goes back at the end.
class CAchTestBase : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // The base may skip the test; then nothing is loaded, and TearDown makes the same check
        // before it releases.
        if (IsSkipped())
            return;
        TextSetDecoder(&m_render);
        m_world.Load();
        m_player = m_world.player;
    }
    // The frames go before the manager, the character and its player.
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            Advance();
            m_world.Release();
        }
        CCtlSkinTestBase::TearDown();
    }

    static const Content::IAchievementDef* Def(uint32_t id) { return CnContextGet()->GetAchievement(id); }
    static bool Shown(uint32_t parent, uint32_t childCode) {
        const uint32_t child = FrameGetChild(parent, childCode);
        return child && FrameIsShown(child);
    }
    // The text control's coded text; empty without one.
    static std::u16string Coded(uint32_t text) {
        TFArray<char16_t> coded;
        if (text)
            CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
        // The string is read up to its first zero character, so an array without elements has to
        // be caught first.
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // The coded text of the tool tip that is the frame's child; empty
    // without one.
    static std::u16string ToolTip(uint32_t frame, uint32_t childCode) {
        // Goes from the dialog to its page and asks that for the content's frame. Without a dialog
        // content stays 0, which Coded turns into an empty string.
        const uint32_t dialog = FrameGetChild(frame, childCode);
        uint32_t content = 0;
        if (dialog)
            FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
        return Coded(content);
    }
    static void Hover(uint32_t frame) {
        // The message goes directly to the frame, with no real pointer involved; an id without a
        // frame does nothing.
        if (CFrame* target = FrameIdGet(frame))
            FrameDeliver(target, FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(1), nullptr);
    }

    CErrorTestDecoder m_render;
    CAchTestWorld m_world;
    CAchTestMgr& m_mgr = m_world.mgr;
    CharClient::CPlayer* m_player = nullptr;
};

}  // namespace AchTest
