#pragma once
// The demo game server's chat: the player's lines (73) come back at once
// as the server's line, its text (252) and its showing (253) with the
// character's name and portal user, and a line said on the say channel
// gets the scripted player's answer a second later. Command lines (76)
// get the server's answer on the feedback channel. The portal context's
// game-server requests are read and logged: a squad request (123) is
// answered with its request's result (446), the megaphone (72), the
// portal note (128), the party join request (130) and the looking-for-group
// flag (140) are logged only.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoScripted.h"

#include "Core/Common/Guid.h"
#include "Services/Msg/MsgDef.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

enum : uint16_t {
    DEMO_CHAT_SEND_MEGAPHONE = 72,
    DEMO_CHAT_SEND_LINE = 73,
    DEMO_CHAT_SEND_COMMAND = 76,
    DEMO_CHAT_SEND_SQUAD_REQUEST = 123,
    DEMO_CHAT_SEND_PORTAL_NOTE = 128,
    DEMO_CHAT_SEND_PARTY_JOIN = 130,
    DEMO_CHAT_SEND_LOOKING_FOR_GROUP = 140,
    DEMO_CHAT_RECV_TEXT = 252,
    DEMO_CHAT_RECV_SHOW = 253,
    DEMO_CHAT_RECV_REQUEST_RESULT = 446,
};

enum : uint32_t {
    // The client's text limits, in UTF-16 units.
    DEMO_CHAT_LINE_CHARS = 200,
    DEMO_CHAT_CODED_CHARS = 256,
    DEMO_CHAT_NAME_CHARS = 72,
    DEMO_CHAT_NOTE_CHARS = 120,
    // The coded text that shows a literal: its parameter 7.
    DEMO_CHAT_TEXT_LITERAL = 49787,
    // Channels: the feedback channel of command answers, say and the map's
    // shout channel, the two the client sends lines on.
    DEMO_CHAT_CHANNEL_FEEDBACK = 4,
    DEMO_CHAT_CHANNEL_SAY = 8,
    DEMO_CHAT_CHANNEL_SHOUT = 9,
    // The display type that stands for the channel's own.
    DEMO_CHAT_DISPLAY_OWN = 17,
    DEMO_CHAT_ANSWER_DELAY_MS = 1000,
    // Answers waiting at once; a line beyond them gets none (logged).
    DEMO_CHAT_PENDING_MAX = 16,
    // The server's refusal of a request it does not serve.
    DEMO_CHAT_ERR_NOT_SERVED = 3,
    DEMO_CHAT_SERVER = 12,
    DEMO_CHAT_MODULE = 9,
};

// The client's definition of a chat or portal message it sends to the
// game server, or null; its name in the log.
MsgFieldDef* DemoChatClientDef(uint16_t msgId);
std::string DemoChatClientName(uint16_t msgId);
void DemoChatPrepareTables();

// Who says a line: the character's name and its portal user.
struct DemoChatSpeaker {
    std::u16string name;
    Guid userId{};
};

// The coded text (252) that shows the literal: its words, empty when the
// literal cannot stand in coded text.
std::u16string DemoChatCoded(const std::u16string& literal);
// The line's two messages: its coded text and its showing.
DemoMsgOuts DemoChatLineMsgs(uint8_t channel, const std::u16string& text, const DemoChatSpeaker* speaker);

class CDemoChat {
public:
    CDemoChat() = default;
    // scripted: the world's scripted player, who answers say lines.
    CDemoChat(DemoChatSpeaker player, std::optional<DemoChatSpeaker> scripted);

    // A request of DemoChatClientDef, unpacked: its line and answers.
    DemoReply Receive(uint16_t msgId, const uint8_t* record, std::chrono::steady_clock::time_point now);
    // Milliseconds until the next answer is due, -1 without one.
    int GetWaitMilliseconds(std::chrono::steady_clock::time_point now) const;
    // The answers due by now, in their order.
    DemoMsgOuts TakeDue(std::chrono::steady_clock::time_point now);

private:
    DemoReply ReceiveLine(const uint8_t* record, std::chrono::steady_clock::time_point now);
    DemoReply ReceiveCommand(const uint8_t* record) const;

    struct Pending {
        std::chrono::steady_clock::time_point at;
        DemoMsgOuts messages;
    };
    DemoChatSpeaker m_player;
    std::optional<DemoChatSpeaker> m_scripted;
    std::deque<Pending> m_pending;
};
