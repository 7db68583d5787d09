/*
 * A gtest fixture that loads a small content pack through the content loader and builds the client
 * objects on top of it. SetUp goes from content to map, player, character and core stats, and
 * starts the frame system last; TearDown stops the frame system first and then removes the
 * character and the player. Between the two, tests change the state with SetTier and SetPoints and
 * let time pass with Advance.
 */
#pragma once
// The traits page's test world: a content set of one warrior profession
// with two trait lines (a line of type 2 with the buff Boost, two minor
// traits and two major traits; a line of type 0, which has no band art),
// trait tiers at levels 11, 30 and 60 allowing 10, 20 and 30 points per
// line, and the tier progress; player 7 whose own character (agent 41) is a
// warrior of a chosen level; the frame system without a device; the trait
// requests recorded.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Engine/Frame/FrameInt.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// SetUp repeats the data ids and the text id as plain text in its XML, so a change here needs the
// same change there.
enum : uint32_t {
    CHTR_TEST_PLAYER = 7,
    CHTR_TEST_AGENT = 41,
    CHTR_TEST_LINE_TYPE = 2,
    CHTR_TEST_LINE_TYPE_NO_ART = 0,
    CHTR_TEST_MINOR_FIRST = 21,  // data ids 21, 22
    CHTR_TEST_MAJOR_FIRST = 31,  // data ids 31, 32
    CHTR_TEST_TEXT_MINOR_FIRST = 70021,
};

// Namespace plus Name of the ProgressDef that SetUp writes. SetTier finds the record by this
// string, so the two must stay equal.
inline constexpr char16_t CHTR_TEST_TIER_PROGRESS[] = u"Kx2.Common.Configuration.Trait.Tier Unlock Progress";

class ChtrTestWorld : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once, yet gtest still runs TearDown. That is why the members
    // start as null or false and TearDown checks them.
    void SetUp() override {
        // Each document set below belongs to one of these four namespaces.
        const char16_t* const namespaces[] = {u"Kx2.Common.Profession", u"Kx2.Common.Skill", u"Kx2.Common.Trait",
                                              u"Kx2.Common.Configuration.Trait"};
        ContentPackSource source = ContentTestNamespacesSource(namespaces);
        // Boost has one modifier of 10 without scaling. Plain is a buff with no modifier, which
        // gives the second line a valid buff skill with nothing to list.
        ContentTestSetDocument(&source, u"Kx2.Common.Skill",
                               "<SkillDef Name='Boost' DataId='1' Type='Buff'><Buff Type='Trait'><Tier>"
                               "<Modifier AffectedEvaluation='AttributePower' BaseAmount='10' ScalingFormula='NoScaling'/>"
                               "</Tier></Buff></SkillDef>"
                               "<SkillDef Name='Plain' DataId='2' Type='Buff'><Buff Type='Trait'/></SkillDef>");
        // Minor One has an icon and Minor Two has none, so both cases are at hand. The two major
        // traits share the Boost buff.
        ContentTestSetDocument(
            &source, u"Kx2.Common.Trait",
            "<TraitDef Name='Minor One' DataId='21' FileIcon='0' Line='VirozuzoridaMechanic'"
            " ProgressNotification='None' SlotType='Minor' Type='Display'><TextName Id='70021'/></TraitDef>"
            "<TraitDef Name='Minor Two' DataId='22' Line='VirozuzoridaMechanic'"
            " ProgressNotification='None' SlotType='Minor' Type='Display'><TextName Id='70022'/></TraitDef>"
            "<TraitDef Name='Major One' DataId='31' Line='VirozuzoridaMechanic' ProgressNotification='None'"
            " SlotType='Major' Type='Buff'><Buff Skill='Kx2.Common.Skill.Boost'/></TraitDef>"
            "<TraitDef Name='Major Two' DataId='32' Line='VirozuzoridaMechanic' ProgressNotification='None'"
            " SlotType='Major' Type='Buff'><Buff Skill='Kx2.Common.Skill.Boost'/></TraitDef>");
        ContentTestSetDocument(&source, u"Kx2.Common.Configuration.Trait",
                               "<ConfigurationDef Name='Tier 1 Character Level' Type='Integer' Value='11'/>"
                               "<ConfigurationDef Name='Tier 2 Character Level' Type='Integer' Value='30'/>"
                               "<ConfigurationDef Name='Tier 3 Character Level' Type='Integer' Value='60'/>"
                               "<ConfigurationDef Name='Tier 1 Max Points Per Line' Type='Integer' Value='10'/>"
                               "<ConfigurationDef Name='Tier 2 Max Points Per Line' Type='Integer' Value='20'/>"
                               "<ConfigurationDef Name='Tier 3 Max Points Per Line' Type='Integer' Value='30'/>"
                               "<ProgressDef Name='Tier Unlock Progress' DataId='1' DataType='Counter' "
                               "DisplayType='Combat' Lifetime='Permanent'/>");
        // Skills and traits are named here by namespace and Name, so these strings must match the
        // definitions in the documents above.
        ContentTestSetDocument(&source, u"Kx2.Common.Profession",
                               "<ProfessionDef Name='Warrior' Type='Warrior'>"
                               "<TraitLine BuffSkill='Kx2.Common.Skill.Boost' LineType='VirozuzoridaMechanic'>"
                               "<MinorTrait Name='Kx2.Common.Trait.Minor One'/>"
                               "<MinorTrait Name='Kx2.Common.Trait.Minor Two'/>"
                               "<MajorTrait Name='Kx2.Common.Trait.Major One'/>"
                               "<MajorTrait Name='Kx2.Common.Trait.Major Two'/></TraitLine>"
                               "<TraitLine BuffSkill='Kx2.Common.Skill.Plain' LineType='AxeMastery'/>"
                               "</ProfessionDef>");
        source.fileRefs = {u"icons/minor-one.png"};
        m_packs.Write(source);
        // Catches the log during the load, so that content which loads but reports an error fails
        // here and not later in some test.
        CLogCatcher log;
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        ChCliTraitMgrSetRequests(&m_requests);
        m_maps = std::make_unique<CMsnStateTestMaps>();
        MsnSetMapSource(m_maps.get());
        MsCliSetMapId(MSN_STATE_TEST_MAP_PUBLIC);

        m_player = CharClientContext()->CreatePlayer(CHTR_TEST_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes);
        ASSERT_NE(m_player, nullptr);
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
        // Passed to the character through AdoptCoreStats; the fixture keeps a bare pointer for the
        // tests and does not delete it.
        m_coreStats = new CharClient::CCoreStats(m_character);
        ASSERT_TRUE(m_character->AdoptCoreStats(m_coreStats));
        m_coreStats->SetBasics(CharClient::CoreStatsBasics{{}, 40, 40, CHAR_PROFESSION_WARRIOR});
        ASSERT_TRUE(m_player->SetOwnedCharacter(CHTR_TEST_AGENT));
        ASSERT_TRUE(m_character->Finalize());
        FrameSystemStart(3);
        m_frameSystem = true;
    }
    void TearDown() override {
        // Comes before the character and player are removed, because a trait line that is still
        // bound calls into both when it unbinds.
        if (m_frameSystem)
            FrameSystemStop();
        // The requests object and the map source are members of the fixture, so the global
        // pointers to them are cleared before the members are destroyed.
        ChCliTraitMgrSetRequests(nullptr);
        if (m_character)
            CharClientContext()->RemoveCharacter(m_character);
        if (m_player)
            CharClientContext()->DestroyPlayer(m_player);
        MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
        MsnSetMapSource(nullptr);
    }

    CharClient::CTraitMgr* Traits() const { return m_player->GetTraitMgr(); }
    // Index 0 is the line with traits and band art, index 1 the bare one. Null when the profession
    // has no definition.
    const Content::IProfessionTraitLine* Line(uint32_t index = 0) const {
        const Content::IProfessionDef* profession = ConstCharProfessionGetDef(CHAR_PROFESSION_WARRIOR);
        return profession ? profession->GetTraitLine(index) : nullptr;
    }
    static const Content::ITraitDef* Trait(uint32_t id) { return CnContextGet()->GetTrait(id); }
    // The unlocked tiers (the progress record's stage).
    void SetTier(uint32_t tier) const {
        // An ASSERT in a helper ends the helper and not the test, so a test goes on after a
        // failure here unless it checks for one.
        const Content::IProgressDef* progressDef = CharClient::ChCliProgressFindDef(CHTR_TEST_TIER_PROGRESS);
        ASSERT_NE(progressDef, nullptr);
        ASSERT_EQ(m_player->GetProgressMgr()->SetCounters(progressDef, &tier, 1), nullptr);
    }
    // The points of both lines, from the server's full state.
    void SetPoints(uint8_t first, uint8_t second = 0) const {
        // Both values are sent each time: SetPoints(5) after SetPoints(5, 3) sends 0 for the
        // second line and does not keep the 3.
        const uint8_t points[] = {first, second};
        ASSERT_TRUE(Traits()->SetTraitState(nullptr, 0, nullptr, 0, points, 2));
    }
    // The same time step goes to all three arguments of the frame system.
    static void Advance(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    std::unique_ptr<CMsnStateTestMaps> m_maps;
    ChCliTest::CChCliTestTraitRequests m_requests;
    // The second value is built from CHTR_TEST_PLAYER, so it follows a change of the player id.
    ChCliTest::CChCliTestAgent m_agent{CHTR_TEST_AGENT, uint32_t(CharClient::CHAR_KIND_PLAYER) + CHTR_TEST_PLAYER};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    bool m_frameSystem = false;
};
