/*
 * Answers the chat requests of a game client. The field tables describe each request for unpacking
 * and the packed records mirror the result, which CDemoChat::Receive picks by message id. A reply
 * holds the request's name, a result text and the messages to send at once. Answers of the
 * scripted speaker wait in m_pending instead: the caller asks GetWaitMilliseconds how long to wait
 * and collects them with TakeDue. Text to be shown passes through DemoChatLineMsgs, which codes it
 * and pairs it with its channel and speaker.
 */
#include "Apps/DemoServers/DemoChat.h"

#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoRequestTable.h"
#include "Core/Basics/Str.h"
#include "Engine/Text/Text.h"

#include <algorithm>
#include <cstring>

namespace {

// The unpacked records, as the message packer lays them out.
#pragma pack(push, 1)
struct DemoChatLineRecord {
    // Members follow the order of the matching field table: a string is a pointer, a varint 32
    // bits, a byte one byte and a 16-byte blob lies in place. Without the packing a 64-bit build
    // would look for this pointer at offset 8 instead of 2.
    uint16_t msgId;
    const char16_t* text;
    uint8_t channel;
};
struct DemoChatCommandRecord {
    uint16_t msgId;
    const char16_t* line;
    uint32_t agentId;
};
struct DemoChatMegaphoneRecord {
    uint16_t msgId;
    uint32_t itemId;
    const char16_t* text;
};
struct DemoChatRequestIdRecord {
    uint16_t msgId;
    uint32_t requestId;
};
struct DemoChatNoteRecord {
    uint16_t msgId;
    uint32_t requestId;
    uint8_t first[16];
    uint8_t second[16];
    const char16_t* text;
};
struct DemoChatUserRecord {
    uint16_t msgId;
    uint8_t userId[16];
};
struct DemoChatFlagRecord {
    uint16_t msgId;
    uint8_t flag;
};
#pragma pack(pop)

constexpr MsgFieldDef F(uint32_t kind, uint32_t param = 0) {
    return MsgFieldMake(kind, param);
}
constexpr MsgFieldDef kDemoChatEnd = MsgFieldMake(MP_END);

// The definitions are not const because DemoChatClientDef hands them out through a plain pointer.
// A change to the fields here needs the same change in the record struct.
MsgFieldDef s_demoChatMegaphone[] = {F(MP_MSGID, DEMO_CHAT_SEND_MEGAPHONE), F(MP_VARINT),
                                     F(MP_STRING, DEMO_CHAT_LINE_CHARS), kDemoChatEnd};
MsgFieldDef s_demoChatLine[] = {F(MP_MSGID, DEMO_CHAT_SEND_LINE), F(MP_STRING, DEMO_CHAT_LINE_CHARS), F(MP_BYTE),
                                kDemoChatEnd};
MsgFieldDef s_demoChatCommand[] = {F(MP_MSGID, DEMO_CHAT_SEND_COMMAND), F(MP_STRING, DEMO_CHAT_LINE_CHARS),
                                   F(MP_VARINT), kDemoChatEnd};
MsgFieldDef s_demoChatSquad[] = {F(MP_MSGID, DEMO_CHAT_SEND_SQUAD_REQUEST), F(MP_VARINT), kDemoChatEnd};
MsgFieldDef s_demoChatNote[] = {F(MP_MSGID, DEMO_CHAT_SEND_PORTAL_NOTE), F(MP_VARINT), F(MP_BLOB16), F(MP_BLOB16),
                                F(MP_STRING, DEMO_CHAT_NOTE_CHARS), kDemoChatEnd};
MsgFieldDef s_demoChatPartyJoin[] = {F(MP_MSGID, DEMO_CHAT_SEND_PARTY_JOIN), F(MP_BLOB16), kDemoChatEnd};
MsgFieldDef s_demoChatLookingForGroup[] = {F(MP_MSGID, DEMO_CHAT_SEND_LOOKING_FOR_GROUP), F(MP_BYTE), kDemoChatEnd};

// A new request needs an entry here, its field table and a case in CDemoChat::Receive; without the
// case it is answered as no chat request.
const DemoRequestDef kDemoChatRequests[] = {
    {s_demoChatMegaphone, "Megaphone(72)", 0},
    {s_demoChatLine, "ChatLine(73)", 0},
    {s_demoChatCommand, "ServerCommand(76)", 0},
    {s_demoChatSquad, "SquadRequest(123)", 0},
    {s_demoChatNote, "PortalNote(128)", 0},
    {s_demoChatPartyJoin, "PartyJoinRequest(130)", 0},
    {s_demoChatLookingForGroup, "LookingForGroup(140)", 0},
};

template <class T>
T DemoChatRecord(const uint8_t* record) {
    T value;
    // Copied because the record's bytes need not be aligned for T. Nothing checks the size, so T
    // has to be the struct of the record's message id. String members of the copy still point at
    // the original text, which must outlive their use.
    std::memcpy(&value, record, sizeof(value));
    return value;
}

// The text as a log line takes it: one field, its spaces '?'.
std::string DemoChatLogText(const std::u16string& text) {
    return DemoLogField(DemoScriptedUtf8(text));
}

}  // namespace

MsgFieldDef* DemoChatClientDef(uint16_t msgId) {
    return DemoRequestFieldDef(kDemoChatRequests, msgId);
}

std::string DemoChatClientName(uint16_t msgId) {
    return DemoRequestName(kDemoChatRequests, msgId);
}

void DemoChatPrepareTables() {
    DemoRequestPrepare(kDemoChatRequests);
}

// Wraps plain text as a coded literal, and returns an empty string when nothing can be shown:
// empty input, a failed build or validation, or a result that is too long. DemoChatLineMsgs takes
// empty as the sign to send nothing.
std::u16string DemoChatCoded(const std::u16string& literal) {
    // A literal of the line's own characters: the control characters,
    // which coded text keeps for its own words, become spaces.
    std::u16string shown = literal.substr(0, DEMO_CHAT_LINE_CHARS);
    // Each control character becomes one space, so the length stays the same: "a", tab, "b" turns
    // into "a b".
    std::replace_if(shown.begin(), shown.end(), [](char16_t unit) { return unit < u' '; }, u' ');
    if (shown.empty())
        return std::u16string();
    TextBuffer buffer;
    const char16_t* words = TextBufferSetId(&buffer, DEMO_CHAT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, shown.c_str(),
                                            TEXT_PARAM_END);
    if (!words || !TextValidateCoded(words))
        return std::u16string();
    std::u16string coded(words);
    // Text that does not fit is given up whole, as cutting coded text could leave it incomplete. A
    // length of exactly DEMO_CHAT_CODED_CHARS is already too much.
    return coded.size() < DEMO_CHAT_CODED_CHARS ? coded : std::u16string();
}

// Builds the pair that shows one line: ChatText with the words, then ChatShow with channel and
// speaker. ChatShow carries no text of its own, so the two must stay together and in this order.
// The result is either both messages or none.
DemoMsgOuts DemoChatLineMsgs(uint8_t channel, const std::u16string& text, const DemoChatSpeaker* speaker) {
    DemoMsgOuts messages;
    const std::u16string coded = DemoChatCoded(text);
    if (coded.empty())
        return messages;
    // Stands in for a null speaker. Its empty name makes the log say "from the server".
    const DemoChatSpeaker nobody;
    const DemoChatSpeaker& from = speaker ? *speaker : nobody;
    const std::u16string name = from.name.substr(0, DEMO_CHAT_NAME_CHARS - 1);
    messages.push_back({"ChatText(252)", CDemoMsgWriter(DEMO_CHAT_RECV_TEXT).String(coded),
                        "ok text=" + DemoChatLogText(text)});
    messages.push_back({"ChatShow(253)",
                        CDemoMsgWriter(DEMO_CHAT_RECV_SHOW)
                            .Byte(channel)
                            .Byte(DEMO_CHAT_DISPLAY_OWN)
                            .String(name)
                            .Raw(&from.userId, sizeof(from.userId)),
                        "ok channel " + std::to_string(channel) +
                            (name.empty() ? std::string(" from the server") : " from " + DemoChatLogText(name))});
    return messages;
}

CDemoChat::CDemoChat(DemoChatSpeaker player, std::optional<DemoChatSpeaker> scripted)
    : m_player(std::move(player)), m_scripted(std::move(scripted)) {}

// The record must be the unpacked form of msgId, since each case reads it through that message's
// struct. The time matters to chat lines alone, for the due time of a scripted answer.
DemoReply CDemoChat::Receive(uint16_t msgId, const uint8_t* record, std::chrono::steady_clock::time_point now) {
    const std::string name = DemoChatClientName(msgId);
    switch (msgId) {
        case DEMO_CHAT_SEND_LINE:
            return ReceiveLine(record, now);
        case DEMO_CHAT_SEND_COMMAND:
            return ReceiveCommand(record);
        case DEMO_CHAT_SEND_MEGAPHONE: {
            const auto megaphone = DemoChatRecord<DemoChatMegaphoneRecord>(record);
            return {name,
                    "ok item " + std::to_string(megaphone.itemId) + " text=" +
                        DemoChatLogText(DemoMsgText(megaphone.text, DEMO_CHAT_LINE_CHARS)) +
                        "; the demo has no megaphone, nothing sent",
                    {}};
        }
        case DEMO_CHAT_SEND_SQUAD_REQUEST: {
            const auto request = DemoChatRecord<DemoChatRequestIdRecord>(record);
            // The error's last member is the source line, so its value shifts whenever code above
            // it is added or removed.
            const StsErrorPacked refused{int16_t(DEMO_CHAT_ERR_NOT_SERVED), DEMO_CHAT_SERVER, DEMO_CHAT_MODULE,
                                         int16_t(__LINE__)};
            // The request id is sent back with the refusal, which ties the result to the request
            // it answers.
            return {name,
                    "ok request " + std::to_string(request.requestId),
                    {{"RequestResult(446)",
                      CDemoMsgWriter(DEMO_CHAT_RECV_REQUEST_RESULT).Varint(request.requestId).Raw(&refused, 8),
                      "ok request " + std::to_string(request.requestId) + " error " +
                          std::to_string(DEMO_CHAT_ERR_NOT_SERVED) + ": the demo forms no squads"}}};
        }
        case DEMO_CHAT_SEND_PORTAL_NOTE: {
            const auto note = DemoChatRecord<DemoChatNoteRecord>(record);
            return {name,
                    "ok request " + std::to_string(note.requestId) + " text=" +
                        DemoChatLogText(DemoMsgText(note.text, DEMO_CHAT_NOTE_CHARS)) + "; logged only",
                    {}};
        }
        case DEMO_CHAT_SEND_PARTY_JOIN:
            return {name, "ok; logged only", {}};
        case DEMO_CHAT_SEND_LOOKING_FOR_GROUP:
            return {name,
                    std::string("ok ") + (DemoChatRecord<DemoChatFlagRecord>(record).flag ? "looking" : "not looking") +
                        " for a group",
                    {}};
        default:
            // The record is not read here, as its layout is unknown for such an id.
            return {name, "refused: not a chat request", {}};
    }
}

DemoReply CDemoChat::ReceiveLine(const uint8_t* record, std::chrono::steady_clock::time_point now) {
    const std::string name = DemoChatClientName(DEMO_CHAT_SEND_LINE);
    const auto line = DemoChatRecord<DemoChatLineRecord>(record);
    const std::u16string text = DemoMsgText(line.text, DEMO_CHAT_LINE_CHARS);
    const std::string fields = "channel " + std::to_string(line.channel) + " text=" + DemoChatLogText(text);
    if (line.channel != DEMO_CHAT_CHANNEL_SAY && line.channel != DEMO_CHAT_CHANNEL_SHOUT)
        return {name, "refused: " + fields + ": not a channel of the game server; nothing sent", {}};
    // The player's own line comes back under the player's name. It is built before any answer is
    // queued, so a line with nothing to show gets no answer either.
    DemoMsgOuts own = DemoChatLineMsgs(line.channel, text, &m_player);
    if (own.empty())
        return {name, "refused: " + fields + ": no text to show; nothing sent", {}};
    std::string result = "ok " + fields;
    if (m_scripted && line.channel == DEMO_CHAT_CHANNEL_SAY) {
        // Bounds the queue against a player who writes faster than answers fall due. With the
        // queue full the line itself is still shown and only the answer is left out. Every answer
        // gets the same delay on a steady clock, so appending keeps the queue ordered by due time
        // as long as calls pass a time that does not go back.
        if (m_pending.size() < DEMO_CHAT_PENDING_MAX)
            m_pending.push_back({now + std::chrono::milliseconds(DEMO_CHAT_ANSWER_DELAY_MS),
                                 DemoChatLineMsgs(line.channel, DemoScriptedAnswer(text, m_player.name), &*m_scripted)});
        else
            result += "; too many answers waiting, none to this one";
    }
    return {name, result, std::move(own)};
}

DemoReply CDemoChat::ReceiveCommand(const uint8_t* record) const {
    const std::string name = DemoChatClientName(DEMO_CHAT_SEND_COMMAND);
    const auto command = DemoChatRecord<DemoChatCommandRecord>(record);
    const std::u16string line = DemoMsgText(command.line, DEMO_CHAT_LINE_CHARS);
    const std::string fields = "line=" + DemoChatLogText(line) + " agent " + std::to_string(command.agentId);
    // The emptiness test has to come first, as the next one looks at the first character.
    if (line.empty() || line[0] != u'/')
        return {name, "refused: " + fields + ": no command; nothing sent", {}};
    const size_t end = line.find(u' ');
    // The word keeps its slash: "/wave now" has its space at 5 and gives "/wave", and a line
    // without a space is taken whole.
    const std::u16string word = line.substr(0, end == std::u16string::npos ? line.size() : end);
    return {name, "ok " + fields,
            DemoChatLineMsgs(DEMO_CHAT_CHANNEL_FEEDBACK, u"The demo server does not serve the command " + word + u".",
                             nullptr)};
}

int CDemoChat::GetWaitMilliseconds(std::chrono::steady_clock::time_point now) const {
    // -1 means that no answer is waiting, while 0 means one is due now.
    if (m_pending.empty())
        return -1;
    // The front entry is the earliest, so it alone decides. The cast drops fractions: with 2.7 ms
    // left the result is 2, and a caller that wakes then may get nothing from TakeDue and has to
    // ask again.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_pending.front().at - now).count();
    return left > 0 ? int(left) : 0;
}

DemoMsgOuts CDemoChat::TakeDue(std::chrono::steady_clock::time_point now) {
    DemoMsgOuts due;
    // Takes every answer that is due, oldest first, and stops at the first that is not. After a
    // late call several answers come out together, each with its text and show messages still side
    // by side.
    while (!m_pending.empty() && m_pending.front().at <= now) {
        for (DemoMsgOut& message : m_pending.front().messages)
            due.push_back(std::move(message));
        // Removed only after its messages were moved out, since the loop above works on the front
        // entry in place.
        m_pending.pop_front();
    }
    return due;
}
