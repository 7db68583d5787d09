// The character's state tests the widgets over agents read: bit 1 of the
// state word, the status flags, mode 1 and the profession's state.

#include "Game/Char/Cli/ChCliCharacter.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliTestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(ChCliCharacterStateTest, StateBitStatusFlagsAndModeReadWhatWasSet) {
    CharClient::CContext context;
    // Declared after the context, the agent is destroyed before it.
    ChCliTest::CChCliTestAgent agent(4, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* character = context.CreateCharacter(&agent);
    EXPECT_FALSE(character->TestStateBit1());
    EXPECT_TRUE(character->HasNoStatusFlags());
    EXPECT_FALSE(character->IsMode1());
    struct Case {
        uint32_t word;
        bool bit1;
    };
    // Bit 1 decides alone: 0x3 passes although bit 0 is set too, and 0xFFFFFFFD fails with every
    // bit set but that one.
    for (const Case& c : {Case{0x2, true}, Case{0x1, false}, Case{0x3, true}, Case{0xFFFFFFFD, false}}) {
        character->SetStateWord(c.word);
        EXPECT_EQ(character->TestStateBit1(), c.bit1) << c.word;
    }
    // The lowest and the highest bit, so that a test of part of the word would be noticed.
    for (const uint32_t flags : {0x1u, 0x80000000u}) {
        character->SetStatusFlags(flags);
        EXPECT_FALSE(character->HasNoStatusFlags()) << flags;
    }
    character->SetStatusFlags(0);
    EXPECT_TRUE(character->HasNoStatusFlags());
    struct ModeCase {
        uint32_t mode;
        bool mode1;
    };
    // 0x101 has 1 in its low byte and still is not mode 1, so the whole word is compared.
    for (const ModeCase& c : {ModeCase{1, true}, ModeCase{0, false}, ModeCase{2, false}, ModeCase{0x101, false}}) {
        character->SetMode(c.mode);
        EXPECT_EQ(character->IsMode1(), c.mode1) << c.mode;
    }
    ASSERT_NE(character->GetProfession(), nullptr) << "a monster's profession comes with it";
    EXPECT_EQ(character->GetProfessionState(), character->GetProfession()->GetState());
    // From here GetProfession has nothing to return, and the state must come from the fallback
    // value.
    EXPECT_TRUE(character->DestroyProfession());
    EXPECT_EQ(character->GetProfessionState(), uint32_t(CharClient::CHAR_PROFESSION_STATE_NONE)) << "none without one";
    // The character goes before its agent does; otherwise the context would be left holding one
    // whose agent is gone.
    context.RemoveCharacter(character);
}

}  // namespace
