// The unlocked trait tiers of player 6's character (agent 31) over a
// content set that holds the configured tier progress.

#include "Game/Ui/Services/Trait/TraitTier.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The document is filed under this namespace, and the full name below is the namespace, a dot and
// the definition's Name attribute. The three must agree or the lookup finds nothing.
const char16_t s_traitTierTestNamespace[] = u"Kx2.Common.Configuration.Trait";
const char16_t s_traitTierTestProgress[] = u"Kx2.Common.Configuration.Trait.Tier Unlock Progress";

class TraitTierTest : public ::testing::Test {
protected:
    // The packs must be written before the content is loaded from them. The load must also log no
    // errors, so a faulty document fails here and not later as a puzzling tier count.
    void SetUp() override {
        const char16_t* const namespaces[] = {s_traitTierTestNamespace};
        ContentPackSource source = ContentTestNamespacesSource(namespaces);
        ContentTestSetDocument(&source, s_traitTierTestNamespace,
                               "<ProgressDef Name='Tier Unlock Progress' DataId='1' DataType='Counter' "
                               "DisplayType='Combat' Lifetime='Permanent'/>");
        m_packs.Write(source);
        CLogCatcher log;
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        m_player = CharClientContext()->CreatePlayer(6, u"Alda", CharClient::PlayerGuid{}.bytes);
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        m_monster = CharClientContext()->CreateCharacter(&m_monsterAgent);
        ASSERT_TRUE(m_player && m_character && m_monster);
        m_maps = std::make_unique<CMsnStateTestMaps>();
        MsnSetMapSource(m_maps.get());
        // A public map keeps the competitive shortcut out of the way, so the tests read the
        // progress record unless they change the map.
        MsCliSetMapId(MSN_STATE_TEST_MAP_PUBLIC);
    }
    // Leaves the map while its source is still registered, then unregisters the source before
    // m_maps frees it. The characters go before the player.
    void TearDown() override {
        MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
        MsnSetMapSource(nullptr);
        CharClientContext()->RemoveCharacter(m_monster);
        CharClientContext()->RemoveCharacter(m_character);
        CharClientContext()->DestroyPlayer(m_player);
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    std::unique_ptr<CMsnStateTestMaps> m_maps;
    // The player kind plus 6 ties this agent to player 6, created in SetUp.
    ChCliTest::CChCliTestAgent m_agent{31, uint32_t(CharClient::CHAR_KIND_PLAYER) + 6};
    ChCliTest::CChCliTestAgent m_monsterAgent{32, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCharacter* m_monster = nullptr;
};

// The stage the record reached, at most the three tiers; none without a
// record.
TEST_F(TraitTierTest, TheProgressRecordCountsTheUnlockedTiers) {
    // Must run before the loop, which creates the record.
    EXPECT_EQ(TraitGetUnlockedTier(m_character), 0u) << "no record";
    // The last row goes past the cap: a value of 7 still unlocks three tiers.
    const struct {
        uint32_t value;
        uint32_t tiers;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}};
    for (const auto& c : cases) {
        const Content::IProgressDef* progressDef = CharClient::ChCliProgressFindDef(s_traitTierTestProgress);
        ASSERT_NE(progressDef, nullptr);
        ASSERT_EQ(m_player->GetProgressMgr()->SetCounters(progressDef, &c.value, 1), nullptr);
        EXPECT_EQ(TraitGetUnlockedTier(m_character), c.tiers) << c.value;
    }
}

TEST_F(TraitTierTest, OnACompetitiveMapEveryTierCounts) {
    MsCliSetMapId(MSN_STATE_TEST_MAP_CONQUEST);
    CAssertCatcher asserts;
    EXPECT_EQ(TraitGetUnlockedTier(m_character), 3u);
    // The monster would assert on a public map; here the map is checked first, so it counts three
    // tiers and the catcher stays empty.
    EXPECT_EQ(TraitGetUnlockedTier(m_monster), 3u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(TraitTierTest, AMonsterHasNoTiers) {
    CAssertCatcher asserts;
    EXPECT_EQ(TraitGetUnlockedTier(m_monster), 0u);
    EXPECT_EQ(TraitGetUnlockedTier(nullptr), 0u);
    // A monster and a null character fail the same check, so the message appears once for each
    // call.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"character->IsPlayer()", "character->IsPlayer()"}));
}

}  // namespace
