#pragma once
// The hint kinds' tests: content with every lesson's definition (hint index
// = the kind's position + 1) and a few of the test's own, a controlled
// player (Alda, level 5, of the profession the test gives) with an account,
// a hint context of the test's own made after them, a timer heap whose time
// the test moves on, the account's requests recorded, and a listener of the context that records what it
// hears ("Show 16", "Close 16 0", "Close 16 1"). Every global goes back as
// it was.

#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Hint/HintContext.h"
#include "Game/Hint/HintKind.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum : uint32_t {
    HINT_TEST_AGENT = 41,
    HINT_TEST_LEVEL = 5,
    // Hints of the test's own: one for level 10, one for thieves, one after
    // the movement lesson, one whose index cannot be marked done.
    HINT_TEST_LEVELED = 40,
    HINT_TEST_THIEVES = 41,
    HINT_TEST_AFTER_MOVEMENT = 42,
    HINT_TEST_FAR = 300,
};

// The lesson's index in the test content.
constexpr uint32_t HintTestIndex(HintClient::EHintKind kind) {
    return uint32_t(kind) + 1;
}

inline std::string HintTestDef(const char* name, HintClient::EHintKind kind, const char* category) {
    return std::string("<HintDef Name='") + name + "' DataId='" + std::to_string(HintTestIndex(kind)) +
           "' Category='" + category + "'/>";
}

inline std::string HintTestContent() {
    using namespace HintClient;
    return HintTestDef("Warrior Adrenaline", HINT_KIND_ADRENALINE, "Skills") +
           HintTestDef("Virozuzorida Attunement", HINT_KIND_ATTUNEMENT, "Skills") +
           HintTestDef("Bundles", HINT_KIND_BUNDLES, "Skills") +
           HintTestDef("Death", HINT_KIND_DEATH, "Other") + HintTestDef("Downed", HINT_KIND_DOWNED, "Other") +
           HintTestDef("Healing", HINT_KIND_HEAL, "Skills") +
           HintTestDef("Hold Skills", HINT_KIND_HOLD_SKILLS, "Skills") + HintTestDef("Jumping", HINT_KIND_JUMPING, "Movement") +
           HintTestDef("Necromancer Life Force", HINT_KIND_LIFE_FORCE, "Skills") +
           HintTestDef("Movement", HINT_KIND_MOVEMENT, "Movement") +
           HintTestDef("Switching Skills", HINT_KIND_SKILL_SWITCH, "Skills") +
           HintTestDef("Skills", HINT_KIND_SKILLS, "Skills") +
           HintTestDef("Skill Unlocking", HINT_KIND_SKILL_UNLOCKING, "Skills") +
           HintTestDef("Underwater", HINT_KIND_UNDERWATER, "Movement") +
           HintTestDef("Weapon Skills", HINT_KIND_WEAPON_SKILLS, "Skills") +
           HintTestDef("Weapon Slot", HINT_KIND_WEAPON_SLOT, "Skills") +
           HintTestDef("Weapon Swap", HINT_KIND_WEAPON_SWAP, "Skills") +
           "<HintDef Name='Leveled' DataId='40' PrereqLevel='10'/>"
           "<HintDef Name='Thieves' DataId='41' PrereqProf='Thief'/>"
           "<HintDef Name='After Movement' DataId='42'><PrereqHint Name='Movement'/></HintDef>"
           "<HintDef Name='Far' DataId='300'/>";
}

// What the context's listeners hear, as lines.
class CHintTestListener final : public HintClient::IHintContextNotify {
public:
    void OnHintShown(uint32_t hintIndex) override { lines.push_back("Show " + std::to_string(hintIndex)); }
    void OnHintCategoryChanged(int32_t previous) override { lines.push_back("Category " + std::to_string(previous)); }
    void OnHintSelectionChanged(const Content::IHintDef* previous) override { lines.push_back("Selection"); }
    void OnHintClosed(uint32_t hintIndex, bool dismissOnly) override {
        lines.push_back("Close " + std::to_string(hintIndex) + (dismissOnly ? " 1" : " 0"));
    }
    void OnHintContextDestroyed() override {
        lines.push_back("Destroyed");
        if (context)
            context->RemoveNotify(this);
    }
    // The lines since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    // The lines of one hint since the last call; the others are dropped.
    std::vector<std::string> TakeOf(uint32_t hintIndex) {
        const std::string shown = "Show " + std::to_string(hintIndex);
        const std::string closed = "Close " + std::to_string(hintIndex) + " ";
        std::vector<std::string> taken;
        for (const std::string& line : Take()) {
            if (line == shown || line.rfind(closed, 0) == 0)
                taken.push_back(line);
        }
        return taken;
    }

    HintClient::CContext* context = nullptr;
    std::vector<std::string> lines;
};

// The account manager's requests, recorded: the hints send only the
// mark-done option.
class CHintTestAccountRequests final : public CharClient::IAccountRequests {
public:
    bool SendDeposit(uint32_t) override { return false; }
    bool SendWithdraw(uint32_t) override { return false; }
    bool SendAccountOption(uint8_t value) override {
        options.push_back(value);
        return true;
    }
    bool SendBankExpand() override { return false; }
    std::vector<uint32_t> options;
};

class CHintKindTestBase : public ::testing::Test {
protected:
    // A thread context of the suite's own with only the slots the tests
    // make: no other hint context hears the test's character.
    static void SetUpTestSuite() { LoadSuite(HintTestContent()); }
    static void LoadSuite(const std::string& hints) {
        s_previous = PropContextGet();
        s_thread = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT | PROP_CONTEXT_FLAG_SKIP_CREATE);
        PropContextSet(s_thread);
        PropSetSlot(PROP_SLOT_CONTENT, PropGetCreateProc(PROP_SLOT_CONTENT)());
        s_packs = new CContentTestPacks;
        const char16_t* const namespaces[] = {u"Kx2.Common", u"Kx2.Common.Hint"};
        ContentPackSource source = ContentTestNamespacesSource(namespaces);
        ContentTestSetDocument(&source, u"Kx2.Common.Hint", hints);
        ContentTestSetDocument(&source, u"Kx2.Common", "<ItemDef Name='Boulder' DataId='1' Type='Key' Rarity='Basic'/>"
            "<ItemDef Name='Axe' DataId='2' Type='Weapon' Rarity='Basic'><Weapon Type='Axe' DamageType='Physical'/></ItemDef>"
            "<ItemDef Name='Hatchet' DataId='3' Type='Weapon' Rarity='Basic'><Weapon Type='Axe' DamageType='Physical'/></ItemDef>"
            "<SkillDef Name='Shout' Type='Ability' DataId='5'/><SkillDef Name='Stomp' Type='Ability' DataId='6'/>"
            "<SkillPaletteDef Name='Utility' Type='Standard' DataId='7'>"
            "<SkillGroup Profession='Warrior' SlotType='Standard'><Skill Name='Shout'/></SkillGroup></SkillPaletteDef>");
        s_packs->Write(source);
        s_loaded = ContentLoadContent(0, nullptr);
    }
    static void TearDownTestSuite() {
        delete s_packs;
        s_packs = nullptr;
        PropContextDestroy(s_thread);
        PropContextSet(s_previous);
        s_thread = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(s_loaded);
        ChCliAccountMgrSetRequests(&m_accountRequests);
        m_player.emplace(HINT_TEST_AGENT);
        ASSERT_TRUE(m_player->Ready());
        CharClient::CoreStatsBasics basics = {};
        basics.level = basics.effectiveLevel = HINT_TEST_LEVEL;
        basics.profession = Profession();
        Character()->GetCoreStats()->SetBasics(basics);
        Prepare(Character());
        MakeContext();
    }
    void TearDown() override {
        DestroyContext();
        m_player.reset();
        ChCliAccountMgrSetRequests(nullptr);
    }

    // The character's profession and its parts before the hints start.
    virtual uint32_t Profession() const { return 2; }
    virtual void Prepare(CharClient::CCharacter* character) {}

    void MakeContext() {
        m_context = std::make_unique<HintClient::CContext>();
        m_listener.context = m_context.get();
        m_context->AddNotify(&m_listener);
        m_context->OnHintRecordReceived();
    }
    void DestroyContext() {
        m_context.reset();
        m_listener.context = nullptr;
        m_listener.lines.clear();
    }

    CharClient::CCharacter* Character() const { return m_player->Character(); }
    // A skill of the test content: 5 a utility skill (palette type 9), 6 one
    // of no palette.
    static const Content::ISkillDef* SkillDef(uint32_t dataId) {
        return static_cast<const Content::ISkillDef*>(CnContextGet()->FindByDataId(30, dataId));
    }
    // An item definition of the test content: 1 a key, 2 and 3 axes.
    static const Content::IItemDef* Item(uint32_t dataId = 1) {
        return static_cast<const Content::IItemDef*>(CnContextGet()->FindByDataId(16, dataId));
    }
    CharClient::CAccountMgr* Account() const { return CharClientContext()->GetControlledPlayer()->GetAccountMgr(); }
    HintClient::CHintKind* Kind(HintClient::EHintKind kind) const { return m_context->GetHint(kind); }
    bool Done(HintClient::EHintKind kind) const { return Account()->IsFlagASet(HintTestIndex(kind)); }
    static std::string Show(HintClient::EHintKind kind) { return "Show " + std::to_string(HintTestIndex(kind)); }
    static std::string Closed(HintClient::EHintKind kind, bool dismissOnly) {
        return "Close " + std::to_string(HintTestIndex(kind)) + (dismissOnly ? " 1" : " 0");
    }
    void Advance(uint32_t ms) { m_timers.Advance(ms); }
    std::vector<std::string> Heard(HintClient::EHintKind kind) { return m_listener.TakeOf(HintTestIndex(kind)); }
    // The server's combat flag and its notice.
    void SetCombat(bool on) {
        Character()->SetFlags(CharClient::CHAR_FLAG_5, on);
        Character()->Notify(&CharClient::ICharacterNotify::OnFlag5Changed, uint32_t(on));
    }

    static inline PropContext* s_previous = nullptr;
    static inline PropContext* s_thread = nullptr;
    static inline CContentTestPacks* s_packs = nullptr;
    static inline bool s_loaded = false;
    CAgTestTimerHeap m_timers;
    std::optional<ChCliTest::CChCliTestControlledPlayer> m_player;
    CHintTestListener m_listener;
    CHintTestAccountRequests m_accountRequests;
    std::unique_ptr<HintClient::CContext> m_context;
};
