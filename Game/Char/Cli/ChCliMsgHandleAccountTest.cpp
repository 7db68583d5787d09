// The unlocked-dyes message over the thread's real character context and
// content with an armour palette (ChCliDyeMgrTestUtil.h): its words replace the controlled
// player's dye set and its listeners hear with the controlled character; a
// message without a controlled player, or with a list past its bound,
// changes nothing.

#include "Game/Char/Cli/ChCliDyeMgrTestUtil.h"
#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

class ChCliMsgHandleAccountTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    const char* TestContent() const override { return ChCliTest::CH_CLI_DYE_TEST_CONTENT; }
    void SetUp() override {
        CChCliMsgPlayerTest::SetUp();
        if (m_player)
            m_player->GetDyeMgr()->AddNotify(&m_listener);
    }
    void TearDown() override {
        if (m_player)
            m_player->GetDyeMgr()->RemoveNotify(&m_listener);
        CChCliMsgPlayerTest::TearDown();
    }

    std::string Unlocked() const { return ChCliTest::ChCliDyeTestUnlocked(*m_player->GetDyeMgr()); }
    static ChMsgUnlockedDyes Words(std::vector<uint32_t> words) {
        ChMsgUnlockedDyes msg;
        for (uint32_t word : words)
            msg.words.push_back({word});
        return msg;
    }

    ChCliTest::CChCliDyeTestListener m_listener;
};

TEST_F(ChCliMsgHandleAccountTest, TheWordsReplaceTheControlledPlayersDyes) {
    Control();
    ASSERT_EQ(m_context->GetControlledPlayer(), m_player);
    const struct {
        std::vector<uint32_t> words;
        const char* unlocked;
    } rows[] = {
        {{0x5}, "Blue Red "},
        {{0x2}, "Green "},
        {{0, 0x1}, ""},
        {std::vector<uint32_t>(CH_MSG_UNLOCKED_DYE_WORDS_MAX, 0xFFFFFFFF), "Blue Green Red "},
        {{}, ""},
    };
    for (const auto& row : rows) {
        m_listener.heard.clear();
        Send(Words(row.words));
        EXPECT_EQ(Unlocked(), row.unlocked) << row.unlocked;
        EXPECT_EQ(m_listener.heard, std::vector<CCharacter*>{m_character}) << row.unlocked;
    }
}

// Refused messages leave the set as it was and tell no listener.
TEST_F(ChCliMsgHandleAccountTest, AMessageThatCannotApplyChangesNothing) {
    CLogCatcher log;
    Send(Words({0x1}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character message UnlockedDyes(73) not applied: player"});
    Control();
    Send(Words({0x4}));
    m_listener.heard.clear();
    // 33 words: one past the list's bound.
    std::vector<uint8_t> body = {uint8_t(CH_MSG_UNLOCKED_DYE_WORDS_MAX + 1)};
    body.insert(body.end(), CH_MSG_UNLOCKED_DYE_WORDS_MAX + 1, 0x01);
    MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_UNLOCKED_DYES, body.data(), body.size());
    EXPECT_EQ(Unlocked(), "Red ");
    EXPECT_TRUE(m_listener.heard.empty());
}

}  // namespace
}  // namespace CharClient
