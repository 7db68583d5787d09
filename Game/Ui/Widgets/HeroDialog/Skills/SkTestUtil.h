/*
 * Builds a running game state for the skills page's tests. CSkillsTestWorld::Load writes the XML
 * strings below into content packs, loads them, then creates the player and a warrior whose agent
 * id links the two. CSkillsTestBase calls it from SetUp, after the skin fixture is up, and copies
 * the resulting pointers for the tests. TearDown undoes this in reverse: frames, then the world,
 * then the skin fixture. The static helpers send frame messages and read text back, so a test can
 * drive the page without a real cursor.
 */
#pragma once
// The skills page's tests: the frame fixture of the game's skins over a
// small content set (a warrior whose profession offers two heals, three
// utility skills and an elite; weapon palettes for the sword, greatsword
// and shield with variants, gated skills and another profession's group;
// the skill-bar slots' levels and the first trait tier at level 11) and a controlled player (id 4) whose
// character has core stats, a skill bar and skill points the test sets.
// Preferences are at their defaults before and after; the page's parts are
// the game's again after each test.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace SkillsTest {

// Load gives each of these namespaces its document by the same name, so a name changed here has to
// change there too.
inline const char16_t* const s_skillsTestNamespaces[] = {u"Kx2.Common.SkillPalette", u"Kx2.Common.Configuration",
                                                         u"Kx2.Common.Configuration.Trait"};

// Skill data ids: heals 1-2, utilities 3-5, elite 6, sword 10-16,
// greatsword 20-21, shield 30, a thief's sword skill 40.
inline const char* const s_skillsTestContent =
    "<SkillDef Name='Mend' Type='Ability' DataId='1'/>"
    "<SkillDef Name='Salve' Type='Ability' DataId='2'/>"
    "<SkillDef Name='Shout' Type='Ability' DataId='3'/>"
    "<SkillDef Name='Banner' Type='Ability' DataId='4'/>"
    "<SkillDef Name='Stomp' Type='Ability' DataId='5'/>"
    "<SkillDef Name='Rage' Type='Ability' DataId='6'/>"
    "<SkillDef Name='Slash' Type='Ability' DataId='10'/>"
    "<SkillDef Name='Lunge' Type='Ability' DataId='11'/>"
    "<SkillDef Name='Riposte' Type='Ability' DataId='12'/>"
    "<SkillDef Name='Feint' Type='Ability' DataId='13'/>"
    "<SkillDef Name='Parry' Type='Ability' DataId='14'/>"
    "<SkillDef Name='Follow' Type='Ability' DataId='15'/>"
    "<SkillDef Name='Flurry' Type='Ability' DataId='16'/>"
    "<SkillDef Name='Cleave' Type='Ability' DataId='20'/>"
    "<SkillDef Name='Whirl' Type='Ability' DataId='21'/>"
    "<SkillDef Name='Bash' Type='Ability' DataId='30'/>"
    "<SkillDef Name='Stab' Type='Ability' DataId='40'/>"
    "<SkillPaletteDef Name='Heals' DataId='100' Type='Heal'>"
    "<SkillGroup Profession='Warrior' SlotType='Heal'><Skill Name='Mend'/><Skill Name='Salve'/></SkillGroup>"
    "</SkillPaletteDef>"
    "<SkillPaletteDef Name='Shouts' DataId='101' Type='Standard'>"
    "<SkillGroup Profession='Warrior' SlotType='Standard'><Skill Name='Shout'/></SkillGroup></SkillPaletteDef>"
    "<SkillPaletteDef Name='Banners' DataId='102' Type='Standard'>"
    "<SkillGroup Profession='Warrior' SlotType='Standard'><Skill Name='Banner'/><Skill Name='Stomp'/>"
    "</SkillGroup></SkillPaletteDef>"
    "<SkillPaletteDef Name='Elites' DataId='103' Type='Elite'>"
    "<SkillGroup Profession='Warrior' SlotType='Elite'><Skill Name='Rage'/></SkillGroup></SkillPaletteDef>"
    "<SkillPaletteDef Name='Sword' DataId='110' Type='Equipment' WeaponType='Sword'>"
    "<SkillGroup Profession='Warrior' SlotType='Main1'><Skill Name='Slash'/></SkillGroup>"
    "<SkillGroup Profession='Warrior' SlotType='Main3'><Skill Name='Feint' Level='2' WeaponOffhand='Shield'/>"
    "<Skill Name='Riposte' Level='2'/><Skill Name='Follow' SkillChainSkill='Riposte'/></SkillGroup>"
    "<SkillGroup Profession='Warrior' SlotType='Main2'><Skill Name='Lunge'/>"
    "<Skill Name='Flurry' BuffSkill='Rage'/></SkillGroup>"
    "<SkillGroup Profession='Warrior' SlotType='Offhand1'><Skill Name='Parry'/></SkillGroup>"
    "<SkillGroup Profession='Warrior' SlotType='Offhand2'/>"
    "<SkillGroup Profession='Thief' SlotType='Main1'><Skill Name='Stab'/></SkillGroup>"
    "</SkillPaletteDef>"
    "<SkillPaletteDef Name='Greatsword' DataId='111' Type='Equipment' WeaponType='Greatsword'>"
    "<SkillGroup Profession='Warrior' SlotType='Main1'><Skill Name='Cleave'/></SkillGroup>"
    "<SkillGroup Profession='Warrior' SlotType='Offhand1'><Skill Name='Whirl'/></SkillGroup>"
    "</SkillPaletteDef>"
    "<SkillPaletteDef Name='Shield' DataId='112' Type='Equipment' WeaponType='Shield'>"
    "<SkillGroup Profession='Warrior' SlotType='Offhand1'><Skill Name='Bash'/></SkillGroup>"
    "</SkillPaletteDef>"
    "<ProfessionDef Name='Warrior' Type='Warrior'>"
    "<Skill Name='Mend' PointCost='0'/><Skill Name='Salve' PointCost='2'/><Skill Name='Shout' PointCost='3'/>"
    "<Skill Name='Banner' PointCost='5'/><Skill Name='Stomp' PointCost='4'/><Skill Name='Rage' PointCost='6'/>"
    "</ProfessionDef>";

// The test character's level 20 lies between the first two values: tier 1 is reached (20 >= 11),
// tier 2 is not (20 < 40).
inline const char* const s_skillsTestTraitConfig =
    "<ConfigurationDef Name='Tier 1 Character Level' Type='Integer' Value='11'/>"
    "<ConfigurationDef Name='Tier 2 Character Level' Type='Integer' Value='40'/>"
    "<ConfigurationDef Name='Tier 3 Character Level' Type='Integer' Value='60'/>";

// The skill-bar slots' levels: heal 0, utilities 5, 10, 20, elite 30.
inline const char* const s_skillsTestSlotConfig =
    "<ConfigurationDef Name='Skillbar Slot Min Level Heal' Type='Integer' Value='0'/>"
    "<ConfigurationDef Name='Skillbar Slot Min Level Utility 1' Type='Integer' Value='5'/>"
    "<ConfigurationDef Name='Skillbar Slot Min Level Utility 2' Type='Integer' Value='10'/>"
    "<ConfigurationDef Name='Skillbar Slot Min Level Utility 3' Type='Integer' Value='20'/>"
    "<ConfigurationDef Name='Skillbar Slot Min Level Elite' Type='Integer' Value='30'/>";

// This id is also added to the agent's kind value in m_agent below, which ties the agent to this
// player.
inline constexpr uint32_t SKILLS_TEST_PLAYER = 4;
inline constexpr uint32_t SKILLS_TEST_AGENT = 21;
// Chosen against the slot levels above: 20 just meets the third utility slot's 20 and falls short
// of the elite slot's 30. Changing it moves which slots and trait tiers are open by default.
inline constexpr uint32_t SKILLS_TEST_LEVEL = 20;

// The content and the controlled player; Release once the frames are gone.
class CSkillsTestWorld {
public:
    // The steps build on each other, and each ASSERT returns from Load at the first failure, so
    // player or character can still be null afterwards.
    void Load() {
        ContentPackSource source = ContentTestNamespacesSource(s_skillsTestNamespaces);
        ContentTestSetDocument(&source, u"Kx2.Common.SkillPalette", s_skillsTestContent);
        ContentTestSetDocument(&source, u"Kx2.Common.Configuration", s_skillsTestSlotConfig);
        ContentTestSetDocument(&source, u"Kx2.Common.Configuration.Trait", s_skillsTestTraitConfig);
        // The packs have to be written before the load that reads them.
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        CharClient::CContext* chars = CharClientContext();
        player = chars->CreatePlayer(SKILLS_TEST_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes);
        ASSERT_NE(player, nullptr);
        // The character is made from m_agent, so it carries agent id 21, the id by which the
        // player claims it below.
        character = chars->CreateCharacter(&m_agent);
        ASSERT_NE(character, nullptr);
        CharClient::CCoreStats* stats = character->CreateCoreStats();
        ASSERT_NE(stats, nullptr);
        // Level and profession are in place before NotifyCoreStatsCreated, so whoever hears of the
        // stats can read final values. The profession has to be the one the content's groups are
        // written for, or the palettes offer this character nothing.
        stats->SetBasics(CharClient::CoreStatsBasics{{}, SKILLS_TEST_LEVEL, SKILLS_TEST_LEVEL,
                                                     CHAR_PROFESSION_WARRIOR});
        character->NotifyCoreStatsCreated();
        character->CreateSkillbar();
        // Finalize comes after the core stats and the skill bar are created, and before the player
        // takes the character.
        ASSERT_TRUE(character->Finalize());
        // Owning and controlling are separate links, both given by agent id rather than by
        // pointer. The controlled one is what a page finds through GetControlledCharacter.
        ASSERT_TRUE(player->SetOwnedCharacter(SKILLS_TEST_AGENT));
        ASSERT_TRUE(player->SetControlledCharacter(SKILLS_TEST_AGENT));
    }
    void Release() {
        // The player and character belong to the context and end here, so the two pointers are
        // cleared with them.
        CharClientContext()->DestroyAll();
        player = nullptr;
        character = nullptr;
        Ui::Skills::SkillsPageSetParts(nullptr);
    }

    CharClient::CPlayer* player = nullptr;
    CharClient::CCharacter* character = nullptr;

private:
    // A member rather than a local of Load, so the written packs last as long as the world does.
    CContentTestPacks m_packs;
    // The second value is the player kind plus the player id, here CHAR_KIND_PLAYER + 4.
    // CreateCharacter receives this object's address, so Release must destroy the character before
    // the world itself goes.
    ChCliTest::CChCliTestAgent m_agent{SKILLS_TEST_AGENT, CharClient::CHAR_KIND_PLAYER + SKILLS_TEST_PLAYER};
};

class CSkillsTestBase : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it is checked again
        // here before anything is loaded.
        if (IsSkipped())
            return;
        PrefReinit();
        m_world.Load();
        // Borrowed pointers, good from here until m_world.Release().
        m_player = m_world.player;
        m_character = m_world.character;
    }
    // The frames go before the character and its player.
    void TearDown() override {
        // TearDown runs for a skipped test as well, and then there is no world to take down.
        if (!IsSkipped()) {
            // Pages unsubscribe from the character's stats and managers as they are destroyed, as
            // the traits page's destructor does, so those must still exist at this point.
            FrameDestroyChildren(m_parent);
            Advance();
            m_world.Release();
            PrefReinit();
        }
        CCtlSkinTestBase::TearDown();
    }

    // Takes a DataId from s_skillsTestContent: Skill(12) is Riposte.
    static const Content::ISkillDef* Skill(uint32_t id) { return CnContextGet()->GetSkill(id); }
    // Asked of the player, while the core stats below are asked of the character. Both need a Load
    // that succeeded.
    CharClient::CSkillMgr* SkillMgr() const { return m_player->GetSkillMgr(); }
    CharClient::CCoreStats* Stats() const { return m_character->GetCoreStats(); }

    // A frame message as the frame system hands it over.
    static void Deliver(uint32_t frame, uint32_t msgId, void* param) {
        // An id with no frame behind it is ignored, so a test that expects an effect must check
        // the frame exists.
        if (CFrame* target = FrameIdGet(frame))
            FrameDeliver(target, msgId, param, nullptr);
    }
    // The cursor moves from one frame onto another (0: none).
    static void MoveCursor(uint32_t onto, uint32_t from) {
        // The pair holds the frame entered first and the one left second. It is broadcast, whereas
        // Hover tells a single frame.
        FramePairMsg pair{onto, from};
        FrameBroadcast(FRAME_MSG_MOUSE_OVER_CHANGED, &pair, nullptr);
    }
    static void Hover(uint32_t frame, bool entering) {
        // The parameter is a flag carried in a pointer: non-null for entering, null for leaving.
        // It must not be dereferenced.
        Deliver(frame, FRAME_MSG_MOUSE_OVER, entering ? reinterpret_cast<void*>(1) : nullptr);
    }

    // The text control's coded text.
    static std::u16string CodedText(uint32_t text) {
        TFArray<char16_t> coded;
        if (!text)
            return {};
        CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
        // The string is read up to its terminator, and an empty array has none, so the count is
        // tested first. A text without content and a frame id of 0 both give an empty string.
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    // Declared before m_world, so the thread context is constructed first and destroyed last.
    CContentTestThreadContext m_thread;
    CSkillsTestWorld m_world;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace SkillsTest
