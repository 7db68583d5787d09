#pragma once
// Test support: a fixture over the thread's real character context and a
// content set of the test's own, with one player owning one finalized
// character; messages reach the handlers as wire bytes through the
// message layer.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ChCliTest {

class CChCliMsgPlayerTest : public ::testing::Test {
protected:
    static constexpr uint32_t PLAYER = 8;
    static constexpr uint32_t AGENT = 42;

    // The content the fixture loads (the common test source wraps it).
    virtual const char* TestContent() const = 0;

    void SetUp() override {
        m_packs.Write(ContentTestCommonSource(TestContent()));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        CharClient::ChCliMsgRegisterTables();
        m_context = CharClientContext();
        LogCatcherUnthrottle();
        m_character = m_context->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
        CharClient::ChMsgPlayerCreate create;
        create.playerId = PLAYER;
        Send(create);
        m_player = m_context->PlayerFind(PLAYER);
        ASSERT_NE(m_player, nullptr);
        Send(CharClient::ChMsgPlayerOwned{{PLAYER, AGENT}});
        ASSERT_TRUE(m_character->Finalize());
    }
    void TearDown() override {
        if (m_player)
            m_context->DestroyPlayer(m_player);
        m_context->SetControlledCharacter(nullptr);
        m_context->RemoveCharacter(m_character);
        LogSetThrottleClock(nullptr);
    }

    template <class T>
    void Send(const T& msg) {
        std::vector<uint8_t> wire;
        ASSERT_TRUE(CharClient::ChCliMsgToWire(msg, &wire)) << T::ID;
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size())) << T::ID;
    }
    // The player takes control of its character.
    void Control() { Send(CharClient::ChMsgPlayerControl{{PLAYER, AGENT}}); }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CharClient::CContext* m_context = nullptr;
    CChCliTestAgent m_agent{AGENT, uint32_t(CharClient::CHAR_KIND_PLAYER) + PLAYER};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CPlayer* m_player = nullptr;
};

}  // namespace ChCliTest
