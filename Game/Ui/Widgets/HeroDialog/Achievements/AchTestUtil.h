#pragma once
// The achievements page's tests: the frame fixture of the game's skins
// with the structure decoder, a small achievement content (the daily and
// monthly categories, three others listed in the order 12, 3, 7,
// achievements of one, three and twelve tiers, a title reward, a repeat,
// a prerequisite, one without description, titles), a controlled player,
// and an achievement manager of the test's own whose progress the test
// sets. The page reads that manager for as long as the fixture lives.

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

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace AchTest {

enum : uint32_t {
    // Categories.
    ACH_TEST_DAILY = 20,
    ACH_TEST_MONTHLY = 10,
    ACH_TEST_CATEGORY_LOW = 3,
    ACH_TEST_CATEGORY_MID = 7,
    ACH_TEST_CATEGORY_HIGH = 12,
    // Achievements.
    ACH_TEST_DAILY_KILLS = 1,
    ACH_TEST_DAILY_GATHER = 2,
    ACH_TEST_THREE_TIERS = 3,
    ACH_TEST_TWELVE_TIERS = 4,
    ACH_TEST_TITLED = 5,
    ACH_TEST_REPEAT = 6,
    ACH_TEST_FOLLOW_UP = 7,
    ACH_TEST_PLAIN = 8,
    // Titles.
    ACH_TEST_TITLE_SLAYER = 7,
    ACH_TEST_TITLE_HERO = 8,
    ACH_TEST_TITLE_LOCKED = 9,
    ACH_TEST_PLAYER = 4,
    ACH_TEST_AGENT = 21,
    // A name's text is 1000 + its id, a description's 1100 + its id, a
    // requirement's 1200 + its id, a category's 2000 + its id.
    ACH_TEST_TEXT_NAME = 1000,
    ACH_TEST_TEXT_DESCRIPTION = 1100,
    ACH_TEST_TEXT_REQUIREMENT = 1200,
    ACH_TEST_TEXT_CATEGORY = 2000,
};

inline const char16_t* const s_achTestNamespaces[] = {u"Kx2.Common.Achievement"};

inline std::string AchTestTiers(uint32_t count) {
    std::string tiers;
    for (uint32_t i = 1; i <= count; ++i)
        tiers += "<Tier Count='" + std::to_string(10 * i) + "' Points='" + std::to_string(5 * i) + "'/>";
    return tiers;
}

inline std::string AchTestAchievement(uint32_t id, const std::string& name, const std::string& attributes,
                                      uint32_t tiers, bool description = true, bool rewards = false) {
    std::string def = "<AchievementDef Name='" + name + "' DataId='" + std::to_string(id) + "' Progress='Kills'" + attributes + ">" +
                      "<TextName Id='" + std::to_string(ACH_TEST_TEXT_NAME + id) + "'/>";
    if (description)
        def += "<TextDescription Id='" + std::to_string(ACH_TEST_TEXT_DESCRIPTION + id) + "'/>";
    def += "<TextProgressFormat Id='" + std::to_string(ACH_TEST_TEXT_REQUIREMENT + id) + "'/>";
    def += AchTestTiers(tiers);
    if (rewards)
        def += "<RewardBase Name='Loot' RewardCount='1'/>";
    return def + "</AchievementDef>";
}

inline std::string AchTestCategory(uint32_t id, const std::string& name, const std::vector<std::string>& listed) {
    std::string def = "<AchievementCategoryDef Name='" + name + "' DataId='" + std::to_string(id) + "'><TextName Id='" +
                      std::to_string(ACH_TEST_TEXT_CATEGORY + id) + "'/>";
    for (const std::string& achievement : listed)
        def += "<Achievement Name='" + achievement + "'/>";
    return def + "</AchievementCategoryDef>";
}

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
           AchTestCategory(ACH_TEST_DAILY, "Daily Feats", {}) + AchTestCategory(ACH_TEST_CATEGORY_HIGH, "High", {"DailyKills"}) +
           AchTestCategory(ACH_TEST_CATEGORY_LOW, "Low", {"ThreeTiers", "TwelveTiers", "FollowUp"}) +
           AchTestCategory(ACH_TEST_MONTHLY, "Monthly Feats", {}) +
           AchTestCategory(ACH_TEST_CATEGORY_MID, "Mid", {"Titled", "Repeat", "Plain"});
}

// A rotation set of listed achievements.
class CAchTestRotationSet final : public Content::IAchievementRotationSet {
public:
    uint32_t GetAchievementCount() const override { return uint32_t(achievements.size()); }
    const Content::IAchievementDef* GetAchievement(uint32_t index) const override {
        return index < achievements.size() ? achievements[index] : nullptr;
    }
    int32_t GetMonth() const override { return month; }
    uint32_t GetRewardBaseCount() const override { return 0; }
    const void* const* GetRewardBaseArray() const override { return nullptr; }

    std::vector<const Content::IAchievementDef*> achievements;
    int32_t month = 0;
};

// The manager of the tests: progress per achievement and category as the
// test sets it, the selection as the player's manager keeps it.
class CAchTestMgr final : public CharClient::IAchievementMgr {
public:
    struct Progress {
        uint32_t tiersDone = 0;
        uint32_t points = 0;
        bool inProgress = false;
        uint32_t value = 0;
    };
    struct Sums {
        uint32_t tierCount = 0;
        uint32_t tiersDone = 0;
        uint32_t points = 0;
    };

    uint32_t GetTotalPoints() const override { return totalPoints; }
    void GetAchievementProgress(const Content::IAchievementDef* def, uint32_t* tierCount, uint32_t* tiersDone,
                                uint32_t* points, bool* isDone, uint32_t* value) const override {
        const auto found = progress.find(def->GetDataId());
        const Progress p = found == progress.end() ? Progress{} : found->second;
        Out(tierCount, def->GetTierCount());
        Out(tiersDone, p.tiersDone);
        Out(points, p.points);
        Out(isDone, p.inProgress);
        Out(value, p.value);
    }
    uint32_t* GetCategoryProgress(uint32_t categoryId, uint32_t* tierCount, uint32_t* tiersDone, uint32_t* points,
                                  uint32_t* achievementsDone) const override {
        const auto found = sums.find(categoryId);
        const Sums s = found == sums.end() ? Sums{} : found->second;
        Out(tierCount, s.tierCount);
        Out(tiersDone, s.tiersDone);
        Out(points, s.points);
        Out(achievementsDone, s.tiersDone);
        return achievementsDone;
    }
    uint32_t GetSelectedAchievement() const override { return selectedAchievement; }
    uint32_t GetSelectedCategory() const override { return selectedCategory; }
    const Content::IAchievementRotationSet* GetDailyRotationSet() const override { return &daily; }
    const Content::IAchievementRotationSet* GetMonthlyRotationSet() const override { return &monthly; }
    const char16_t* GetSearchText() const override { return searchText.c_str(); }
    bool GetDoneCount(const Content::IAchievementDef*, uint32_t*) const override { return false; }
    bool IsDailyCategory(uint32_t categoryId) const override { return categoryId == ACH_TEST_DAILY; }
    bool IsMonthlyCategory(uint32_t categoryId) const override { return categoryId == ACH_TEST_MONTHLY; }
    void RemoveDone(const Content::IAchievementDef*) override {}
    void ClearDone() override {}
    // The first category that lists it, as the player's manager.
    void SetSelectedAchievement(uint32_t achievementId) override {
        if (achievementId == selectedAchievement)
            return;
        const uint32_t oldAchievement = selectedAchievement, oldCategory = selectedCategory;
        selectedAchievement = achievementId;
        selectedCategory = CategoryListing(achievementId);
        Tell([&](CharClient::IAchievementMgrNotify* n) { n->OnSelectedCategoryChanged(selectedCategory, oldCategory); });
        Tell([&](CharClient::IAchievementMgrNotify* n) {
            n->OnSelectedAchievementChanged(achievementId, oldAchievement);
        });
    }
    void SetSelectedCategory(uint32_t categoryId) override {
        ++categoryRequests;
        if (categoryId == selectedCategory && categoryId != CharClient::ACHIEVEMENT_CATEGORY_SEARCH)
            return;
        const uint32_t oldAchievement = selectedAchievement, oldCategory = selectedCategory;
        selectedAchievement = 0;
        Tell([&](CharClient::IAchievementMgrNotify* n) { n->OnSelectedAchievementChanged(0, oldAchievement); });
        selectedCategory = categoryId;
        Tell([&](CharClient::IAchievementMgrNotify* n) { n->OnSelectedCategoryChanged(categoryId, oldCategory); });
    }
    void SetSearchText(const char16_t* text) override {
        searchText = text;
        SetSelectedCategory(CharClient::ACHIEVEMENT_CATEGORY_SEARCH);
    }
    void AddNotify(CharClient::IAchievementMgrNotify* notify) override {
        EXPECT_EQ(std::count(listeners.begin(), listeners.end(), notify), 0) << "a listener added twice";
        listeners.push_back(notify);
    }
    void RemoveNotify(CharClient::IAchievementMgrNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }

    // An achievement's progress changed, as the server's messages tell it.
    void Changed(uint32_t achievementId) {
        Tell([&](CharClient::IAchievementMgrNotify* n) { n->OnAchievementDone(achievementId); });
    }
    void SetPoints(uint32_t total) {
        totalPoints = total;
        Tell([&](CharClient::IAchievementMgrNotify* n) { n->OnPointsChanged(total, 0, 0); });
    }

    std::map<uint32_t, Progress> progress;
    std::map<uint32_t, Sums> sums;
    CAchTestRotationSet daily, monthly;
    std::vector<CharClient::IAchievementMgrNotify*> listeners;
    std::u16string searchText;
    uint32_t selectedCategory = 0;
    uint32_t selectedAchievement = 0;
    uint32_t totalPoints = 0;
    unsigned categoryRequests = 0;

private:
    template <class T, class V>
    static void Out(T* out, V value) {
        if (out)
            *out = T(value);
    }
    static uint32_t CategoryListing(uint32_t achievementId) {
        uint32_t cursor = 0;
        while (const Content::IContentDef* def = CnContextGet()->GetNext(ACH_CONTENT_TYPE_CATEGORY, &cursor)) {
            const auto* category = static_cast<const Content::IAchievementCategoryDef*>(def);
            for (uint32_t i = 0; i < category->GetAchievementCount(); ++i)
                if (category->GetAchievement(i) && category->GetAchievement(i)->GetDataId() == achievementId)
                    return category->GetDataId();
        }
        return 0;
    }
    // Every listener, on a copy: they may leave while they are told.
    template <class F>
    void Tell(F call) {
        const std::vector<CharClient::IAchievementMgrNotify*> copy = listeners;
        for (CharClient::IAchievementMgrNotify* notify : copy)
            if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
                call(notify);
    }
};

// The content, the controlled player and the test manager, which the page
// reads while the world is loaded; Release once the frames are gone.
class CAchTestWorld {
public:
    void Load() {
        ContentPackSource source = ContentTestNamespacesSource(s_achTestNamespaces);
        ContentTestSetDocument(&source, u"Kx2.Common.Achievement", AchTestContent());
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        CharClient::CContext* chars = CharClientContext();
        player = chars->CreatePlayer(ACH_TEST_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes);
        ASSERT_NE(player, nullptr);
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
        AchMgrSetOverride(&mgr);
    }
    void Release() {
        EXPECT_TRUE(mgr.listeners.empty()) << "a part of the page outlived its frame";
        AchMgrSetOverride(nullptr);
        CharClientContext()->DestroyAll();
        player = nullptr;
        character = nullptr;
    }

    CAchTestMgr mgr;
    CharClient::CPlayer* player = nullptr;
    CharClient::CCharacter* character = nullptr;

private:
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    ChCliTest::CChCliTestAgent m_agent{ACH_TEST_AGENT, CharClient::CHAR_KIND_PLAYER + uint32_t(ACH_TEST_PLAYER)};
};

// The frame fixture over the world; every global goes back at the end.
class CAchTestBase : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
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
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // The coded text of the tool tip that is the frame's child; empty
    // without one.
    static std::u16string ToolTip(uint32_t frame, uint32_t childCode) {
        const uint32_t dialog = FrameGetChild(frame, childCode);
        uint32_t content = 0;
        if (dialog)
            FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
        return Coded(content);
    }
    static void Hover(uint32_t frame) {
        if (CFrame* target = FrameIdGet(frame))
            FrameDeliver(target, FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(1), nullptr);
    }

    CErrorTestDecoder m_render;
    CAchTestWorld m_world;
    CAchTestMgr& m_mgr = m_world.mgr;
    CharClient::CPlayer* m_player = nullptr;
};

}  // namespace AchTest
