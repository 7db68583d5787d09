// What the name plates read of characters and players: the visible
// attitude toward the controlled character, the level grade toward an
// agent, the hidden level of creatures only, a pet's owner, and the level
// adjustment's state.

#include "Game/Char/Cli/ChCliCharacter.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliPlayerMgrs.h"
#include "Game/Char/Cli/ChCliTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own context. The characters that Creature makes belong to that context and
// are taken out with RemoveCharacter before the test's agents, which are locals, go out of scope.
class ChCliPlateReadsTest : public ::testing::Test {
protected:
    // A finalized creature of the agent at the effective level (0: no core
    // stats).
    CharClient::CCharacter* Creature(ChCliTest::CChCliTestAgent* agent, uint32_t level) {
        CharClient::CCharacter* character = m_context.CreateCharacter(agent);
        if (level) {
            // CreateCoreStats returns null when stats exist already; the character is new here, so
            // the result can be used at once. The level is set before the notification so that
            // listeners would read it.
            character->CreateCoreStats()->SetEffectiveLevel(level);
            character->NotifyCoreStatsCreated();
        }
        character->Finalize();
        return character;
    }

    CharClient::CContext m_context;
};

TEST_F(ChCliPlateReadsTest, TheVisibleAttitudeIsTheControlledCharactersView) {
    // The agents are declared before the characters are made and so outlive them.
    ChCliTest::CChCliTestAgent own(1, CharClient::CHAR_KIND_MONSTER), other(2, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* creature = Creature(&other, 0);
    creature->SetAttitudeTowardControlled(1);
    // The attitude is already stored, yet without a controlled character there is no view to give,
    // and the result is neutral.
    EXPECT_EQ(creature->GetVisibleAttitude(), uint32_t(CharClient::CHAR_VISIBLE_NEUTRAL)) << "no controlled one";
    CharClient::CCharacter* controlled = Creature(&own, 0);
    m_context.SetControlledCharacter(controlled);
    // The stored attitude was not set again, so the visible one is worked out at each read from
    // whoever is controlled.
    EXPECT_EQ(creature->GetVisibleAttitude(), uint32_t(CharClient::CHAR_VISIBLE_HOSTILE));
    EXPECT_EQ(controlled->GetVisibleAttitude(), uint32_t(CharClient::CHAR_VISIBLE_SELF));
    // Control is given up first, so the context does not keep pointing at a character that is
    // about to be removed.
    m_context.SetControlledCharacter(nullptr);
    m_context.RemoveCharacter(creature);
    m_context.RemoveCharacter(controlled);
}

TEST_F(ChCliPlateReadsTest, TheConfidenceGradesTheOthersLevelAgainstOwn) {
    struct Case {
        uint32_t own, other, confidence;
    };
    // The grade rises with the other's level and is 6 at equal levels. From 12, a foe at 27 gives
    // 12 and one at 9 gives 5; from 20, a foe at 5 gives 0. Missing stats on either side also give
    // 6, rather than counting as level 0.
    const Case cases[] = {
        {12, 12, 6}, {12, 27, 12}, {12, 9, 5}, {20, 5, 0}, {12, 0, 6},  // 0: the other has no core stats
        {0, 12, 6},                                                     // this one has none
    };
    for (const Case& c : cases) {
        ChCliTest::CChCliTestAgent own(1, CharClient::CHAR_KIND_MONSTER), other(2, CharClient::CHAR_KIND_MONSTER);
        CharClient::CCharacter* self = Creature(&own, c.own);
        CharClient::CCharacter* foe = Creature(&other, c.other);
        EXPECT_EQ(self->GetConfidenceToward(&other), c.confidence) << c.own << " toward " << c.other;
        // Both go before the next round, which uses agent ids 1 and 2 again.
        m_context.RemoveCharacter(foe);
        m_context.RemoveCharacter(self);
    }
    ChCliTest::CChCliTestAgent own(1, CharClient::CHAR_KIND_MONSTER), stranger(3, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* self = Creature(&own, 12);
    // The stranger is an agent for which no character was created, a different case from the null
    // agent below; both count as even.
    EXPECT_EQ(self->GetConfidenceToward(&stranger), uint32_t(CharClient::CHAR_CONFIDENCE_EVEN)) << "no character";
    EXPECT_EQ(self->GetConfidenceToward(nullptr), uint32_t(CharClient::CHAR_CONFIDENCE_EVEN));
    m_context.RemoveCharacter(self);
}

TEST_F(ChCliPlateReadsTest, OnlyCreaturesHideTheirLevel) {
    // The player's kind is CHAR_KIND_PLAYER plus 4, so the check for a player has to accept more
    // than the base value.
    ChCliTest::CChCliTestAgent monster(2, CharClient::CHAR_KIND_MONSTER), player(3, CharClient::CHAR_KIND_PLAYER + 4);
    CharClient::CCharacter creature(&m_context, &monster);
    CharClient::CCharacter playerCharacter(&m_context, &player);
    for (CharClient::CCharacter* character : {&creature, &playerCharacter}) {
        EXPECT_FALSE(character->IsLevelHidden());
        EXPECT_FALSE(character->SuppressesLevel());
        // The setters run on both characters, so the player's false results below show that the
        // flags have no effect there, not merely that nobody set them.
        character->SetLevelHidden(true);
        character->SetSuppressesLevel(true);
    }
    EXPECT_TRUE(creature.IsLevelHidden());
    EXPECT_TRUE(creature.SuppressesLevel());
    EXPECT_FALSE(playerCharacter.IsLevelHidden());
    EXPECT_FALSE(playerCharacter.SuppressesLevel());
}

// A kennel whose active pet the test names.
class CChCliPlateTestKennel final : public CharClient::CKennel {
public:
    using CKennel::CKennel;
    // GetOwner reaches the pet through this override, so changing the field changes the owner
    // without telling the pet.
    CharClient::CCharacter* GetActivePet() const override { return pet; }
    CharClient::CCharacter* pet = nullptr;
};

TEST_F(ChCliPlateReadsTest, APetsOwnerIsTheCharacterWhoseKennelHoldsIt) {
    ChCliTest::CChCliTestAgent ranger(1, CharClient::CHAR_KIND_MONSTER), wolf(2, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* master = Creature(&ranger, 0);
    CharClient::CCharacter* pet = Creature(&wolf, 0);
    // The test does not delete the kennel after AdoptKennel. It keeps the pointer only to name the
    // pet, and must not use it once the master is removed.
    auto* kennel = new CChCliPlateTestKennel(master);
    master->AdoptKennel(kennel);
    EXPECT_EQ(pet->GetOwner(), nullptr);
    kennel->pet = pet;
    EXPECT_EQ(pet->GetOwner(), master);
    // Ownership runs one way: holding a pet does not give the master an owner.
    EXPECT_EQ(master->GetOwner(), nullptr);
    // Cleared while both characters still exist, so the kennel does not refer to a removed pet
    // when its master goes.
    kennel->pet = nullptr;
    m_context.RemoveCharacter(pet);
    m_context.RemoveCharacter(master);
}

}  // namespace
