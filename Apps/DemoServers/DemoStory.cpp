/*
 * Builds the messages of one connection's captain conversation and map cinematic, and answers the
 * client's requests about them. Interact and Receive reply at once, each with a log line and the
 * messages to send. The map cinematic is timed instead: Enter, or later a close request, sets
 * m_tourAt and a pending flag, GetWaitMilliseconds turns these into a wait, and TakeDue hands out
 * the message and clears the flag. Tour and replay share that one deadline, so Receive arms the
 * replay only while no tour is pending.
 */
#include "Apps/DemoServers/DemoStory.h"

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Apps/DemoServers/DemoRequestTable.h"
#include "Engine/Text/Text.h"

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr MsgFieldDef F(uint32_t kind, uint32_t param = 0) {
    return MsgFieldMake(kind, param);
}
constexpr MsgFieldDef kDemoStoryEnd = MsgFieldMake(MP_END);

// The field order here fixes the offsets Receive reads at: after the 2-byte id comes the handle at
// byte 2 and the response at byte 6. A change of this layout needs the same change there.
MsgFieldDef s_demoStoryChoose[] = {F(MP_MSGID, DEMO_STORY_REQUEST_CHOOSE), F(MP_DWORD), F(MP_DWORD), kDemoStoryEnd};
MsgFieldDef s_demoStoryEnd[] = {F(MP_MSGID, DEMO_STORY_REQUEST_END), F(MP_DWORD), kDemoStoryEnd};
MsgFieldDef s_demoStoryCinematicEnd[] = {F(MP_MSGID, DEMO_STORY_REQUEST_CINEMATIC_END), F(MP_BYTE), kDemoStoryEnd};
MsgFieldDef s_demoStoryMapClosed[] = {F(MP_MSGID, DEMO_STORY_REQUEST_MAP_CLOSED), kDemoStoryEnd};

const DemoRequestDef kDemoStoryRequests[] = {
    {s_demoStoryChoose, "ConversationChoose(77)", 0},
    {s_demoStoryEnd, "ConversationEnded(78)", 0},
    {s_demoStoryCinematicEnd, "CinematicEnded(75)", 0},
    {s_demoStoryMapClosed, "MapCinematicClosed(9)", 0},
};

// Copies the value out instead of casting the pointer, because a dword behind the 2-byte message
// id need not be aligned. The caller must know that sizeof(T) bytes follow.
template <class T>
T DemoStoryField(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// The coded text of a text id, as the story's messages carry it.
std::u16string DemoStoryText(uint32_t textId) {
    TextBuffer buffer;
    const char16_t* words = TextBufferSetIdNoParams(&buffer, textId);
    // An id without words, or with words that fail validation, becomes an empty text, so the
    // message keeps its layout. The result is a copy and does not depend on the local buffer.
    return words && TextValidateCoded(words) ? std::u16string(words) : std::u16string();
}

// Writes the float's four bytes as they lie in memory and returns the writer, so that calls can be
// nested or chained.
CDemoMsgWriter& DemoStoryFloat(CDemoMsgWriter& message, float value) {
    return message.Raw(&value, 4);
}

// The tour: the village (its sectors and the village's waypoint), then
// the road to the watch post; the captain speaks both lines.
struct DemoStoryObject {
    uint32_t id;
    uint8_t kind;
    uint32_t textId;  // 0: none
    float x, y;
};
struct DemoStoryGroup {
    uint32_t textId;
    std::vector<DemoStoryObject> objects;
};
// Group and object counts go out as single bytes, so neither may exceed 255. The object ids run on
// across the groups: 1 and 2 in the first, 3 in the second.
const DemoStoryGroup kDemoStoryTour[] = {
    {DEMO_STORY_TEXT_TOUR_VILLAGE, {{1, 0, DEMO_STORY_TEXT_VILLAGE, 0.0f, 0.0f}, {2, 0, 0, -300.0f, 300.0f}}},
    {DEMO_STORY_TEXT_TOUR_ROAD, {{3, 0, DEMO_STORY_TEXT_WATCH_POST, 1000.0f, 0.0f}}},
};
constexpr uint16_t kDemoStoryTourSectors[] = {1, 2, 4};

// Each list is preceded by its count: groups, the objects within each group, then the sectors. The
// counts come from the tables, so a new row needs no change to the message code. A speaker of 0
// stands for a world without the captain.
DemoMsgOut DemoStoryTourMsg(uint32_t speaker) {
    CDemoMsgWriter message(DEMO_STORY_MSG_MAP_CINEMATIC);
    message.Varint(DEMO_STORY_MAP_CINEMATIC).Varint(speaker).Byte(uint8_t(std::size(kDemoStoryTour)));
    for (const DemoStoryGroup& group : kDemoStoryTour) {
        message.String(DemoStoryText(group.textId)).Varint(0).Byte(uint8_t(group.objects.size()));
        for (const DemoStoryObject& object : group.objects) {
            message.Varint(object.id).Byte(object.kind).String(object.textId ? DemoStoryText(object.textId) : u"");
            // The inner call runs first, so x is written before y.
            DemoStoryFloat(DemoStoryFloat(message, object.x), object.y);
        }
    }
    message.Byte(uint8_t(std::size(kDemoStoryTourSectors)));
    for (const uint16_t sector : kDemoStoryTourSectors)
        message.Word(sector);
    // The log line spells out the group count and the sectors by hand, so a change of the tables
    // must be repeated here.
    return {"MapCinematic(395)", message,
            "ok cinematic " + std::to_string(DEMO_STORY_MAP_CINEMATIC) + ", 2 groups over sectors 1 2 4, speaker agent " +
                std::to_string(speaker)};
}

// Takes the writer by value, so callers can pass one built and filled within the call; that copy
// is then moved into the message.
DemoMsgOut DemoStoryTraceMsg(const char* name, CDemoMsgWriter message, const std::string& line) {
    return {name, std::move(message), "ok " + line};
}

}  // namespace

MsgFieldDef* DemoStoryClientDef(uint16_t msgId) {
    return DemoRequestFieldDef(kDemoStoryRequests, msgId);
}

std::string DemoStoryClientName(uint16_t msgId) {
    return DemoRequestName(kDemoStoryRequests, msgId);
}

void DemoStoryPrepareTables() {
    DemoRequestPrepare(kDemoStoryRequests);
}

CDemoMsgWriter& DemoStoryCompactText(CDemoMsgWriter& message, const std::u16string& text) {
    // The count is in UTF-16 units, so a surrogate pair counts as two, and it must fit 16 bits.
    // The text "Hi" gives the words 2, 0x48, 0x69; an empty text gives the single word 0.
    message.Word(uint16_t(text.size()));
    for (const char16_t unit : text)
        message.Word(uint16_t(unit));
    return message;
}

// m_home gates both halves of the story: on another map HasNpc is false and Enter leaves the tour
// unarmed, even when the world places them.
CDemoStory::CDemoStory(const DemoWorldStory& story, uint32_t mapId) : m_story(story), m_home(mapId == DEMO_STORY_MAP) {}

void CDemoStory::Enter(Clock::time_point now) {
    m_tourPending = m_home && m_story.tourPlaced;
    // Set even when no tour is pending; the deadline counts only while one of the pending flags is
    // set.
    m_tourAt = now + std::chrono::milliseconds(m_story.tourMs);
}

// The captain's remark on the road, before his conversation.
DemoMsgOut CDemoStory::RemarkMsg() const {
    const float z = 0.0f;
    CDemoMsgWriter say(DEMO_STORY_MSG_SAY);
    say.Byte(2).Byte(1).Varint(DEMO_STORY_REMARK_VOICE);
    DemoStoryFloat(say, DEMO_STORY_REMARK_SECONDS).Varint(DEMO_STORY_NPC_AGENT);
    // Nested calls write from the inside out: x, y, then the fixed height 0.
    DemoStoryFloat(DemoStoryFloat(DemoStoryFloat(say, m_story.npc.x), m_story.npc.y), z);
    say.String(DemoStoryText(DEMO_STORY_TEXT_REMARK)).String(u"").Varint(0);
    return {"SceneSpeech(474)", say,
            "ok agent " + std::to_string(DEMO_STORY_NPC_AGENT) + " says text " + std::to_string(DEMO_STORY_TEXT_REMARK)};
}

// Start, line, two responses and line finished, in that order, all with the same handle and line
// number except the start's extra fields. Being const, it does not open the conversation; Interact
// does that.
DemoMsgOuts CDemoStory::ConversationMsgs() const {
    CDemoMsgWriter start(DEMO_STORY_MSG_START);
    start.Dword(DEMO_STORY_NPC_AGENT).Dword(DEMO_STORY_HANDLE).Dword(DEMO_STORY_LINE).Byte(0);
    DemoStoryCompactText(start, DemoStoryText(DEMO_STORY_TEXT_TITLE));
    CDemoMsgWriter line(DEMO_STORY_MSG_LINE);
    line.Dword(DEMO_STORY_HANDLE).Dword(DEMO_STORY_LINE).Dword(DEMO_STORY_LINE_MS);
    DemoStoryFloat(line, 0).Byte(0).Dword(0).Dword(0).Dword(0).Dword(0).Byte(2);
    // The line's last value names its speaker, whose portrait the window shows.
    DemoStoryCompactText(line, DemoStoryText(DEMO_STORY_TEXT_LINE)).Dword(0).Dword(DEMO_STORY_NPC_AGENT);
    DemoStoryCompactText(line, DemoStoryText(DEMO_STORY_TEXT_NPC_NAME));
    DemoStoryCompactText(line, u"");
    DemoMsgOuts messages = {
        {"ConversationStart(262)", start,
         "ok handle " + std::to_string(DEMO_STORY_HANDLE) + " with agent " + std::to_string(DEMO_STORY_NPC_AGENT)},
        {"ConversationLine(264)", line,
         "ok handle " + std::to_string(DEMO_STORY_HANDLE) + " line " + std::to_string(DEMO_STORY_LINE) + " for " +
             std::to_string(DEMO_STORY_LINE_MS) + " ms"},
    };
    // The answers go out in this order. Another answer added here must also be accepted by the
    // check in Receive, which would otherwise refuse it.
    for (const auto& [responseId, textId] : {std::pair{DEMO_STORY_RESPONSE_HELP, DEMO_STORY_TEXT_HELP},
                                             std::pair{DEMO_STORY_RESPONSE_LEAVE, DEMO_STORY_TEXT_LEAVE}}) {
        CDemoMsgWriter response(DEMO_STORY_MSG_RESPONSE);
        // Plain answers: no skill, no icon (24), no personality (value2 9,
        // value3 10).
        response.Dword(DEMO_STORY_HANDLE).Dword(DEMO_STORY_LINE).Dword(responseId).Dword(0).Dword(24).Dword(0).Dword(9);
        response.Byte(10);
        DemoStoryCompactText(response, DemoStoryText(textId));
        messages.push_back({"ConversationResponse(260)", response,
                            "ok handle " + std::to_string(DEMO_STORY_HANDLE) + " response " +
                                std::to_string(responseId)});
    }
    // The captain has said his line: the window shows the answers.
    CDemoMsgWriter finished(DEMO_STORY_MSG_LINE_FINISHED);
    finished.Dword(DEMO_STORY_HANDLE).Dword(DEMO_STORY_LINE);
    messages.push_back({"ConversationLineFinished(265)", finished,
                        "ok handle " + std::to_string(DEMO_STORY_HANDLE) + " line " + std::to_string(DEMO_STORY_LINE)});
    return messages;
}

// The captain's remark and his handler as the server's script runs it.
DemoMsgOuts CDemoStory::FirstTalkMsgs() {
    if (m_traced)
        return {};
    // Set before the messages are built and never reset, so one CDemoStory sends them once,
    // however often the player interacts.
    m_traced = true;
    return {
        RemarkMsg(),
        DemoStoryTraceMsg("ScriptHandler(478)",
                          CDemoMsgWriter(DEMO_STORY_MSG_TRACE_HANDLER).Varint(0).String(u"WatchCaptain.OnInteract"),
                          "handler WatchCaptain.OnInteract"),
        DemoStoryTraceMsg("ScriptCondition(476)",
                          CDemoMsgWriter(DEMO_STORY_MSG_TRACE_CONDITION).Varint(0).String(u"QuestActive").Byte(1),
                          "QuestActive evaluated True"),
        DemoStoryTraceMsg("ScriptConditionBlock(477)",
                          CDemoMsgWriter(DEMO_STORY_MSG_TRACE_BLOCK).Varint(0).Byte(1), "condition block True"),
        DemoStoryTraceMsg("ScriptText(475)",
                          CDemoMsgWriter(DEMO_STORY_MSG_TRACE_TEXT).Varint(0).String(u"StartConversation"),
                          "StartConversation"),
        DemoStoryTraceMsg("ScriptSleep(480)",
                          CDemoMsgWriter(DEMO_STORY_MSG_TRACE_SLEEP).Varint(0).Varint(250), "sleep 250 ms"),
        DemoStoryTraceMsg("ScriptEnd(479)", CDemoMsgWriter(DEMO_STORY_MSG_TRACE_END).Varint(0),
                          "handler done"),
    };
}

DemoReply CDemoStory::Interact(const std::string& request) {
    // A refusal comes before any state changes, so it does not use up the one-time remark and
    // trace.
    if (!HasNpc())
        return {request, "refused: the watch captain stands in no map of this world", {}};
    DemoMsgOuts answers = ConversationMsgs();
    // The one-time messages follow the conversation's: the first interaction sends 5 + 7 = 12
    // messages, a later one just the 5. Interacting while a conversation is open sends it again
    // and leaves it open.
    for (DemoMsgOut& once : FirstTalkMsgs())
        answers.push_back(std::move(once));
    m_conversationOpen = true;
    return {request,
            "ok agent " + std::to_string(DEMO_AGENT_PLAYER) + " talks to agent " + std::to_string(DEMO_STORY_NPC_AGENT) +
                " " + DEMO_STORY_NPC_NAME,
            std::move(answers)};
}

// The record starts with the 2-byte id, followed by the packed fields. No length is passed, so the
// caller must supply a record that is complete for msgId.
DemoReply CDemoStory::Receive(uint16_t msgId, const uint8_t* record, Clock::time_point now) {
    const std::string name = DemoStoryClientName(msgId);
    const uint8_t* fields = record + sizeof(uint16_t);
    switch (msgId) {
        case DEMO_STORY_REQUEST_CHOOSE: {
            const uint32_t handle = DemoStoryField<uint32_t>(fields);
            const uint32_t response = DemoStoryField<uint32_t>(fields + 4);
            const std::string chosen = "handle " + std::to_string(handle) + " response " + std::to_string(response);
            if (!m_conversationOpen || handle != DEMO_STORY_HANDLE)
                return {name, "refused: no conversation of " + chosen, {}};
            // An answer that was not offered leaves the conversation open, so the client can still
            // choose a valid one.
            if (response != DEMO_STORY_RESPONSE_HELP && response != DEMO_STORY_RESPONSE_LEAVE)
                return {name, "refused: the line offers no " + chosen, {}};
            // Closed as soon as the choice is accepted, so repeating the same request is refused
            // until the next Interact.
            m_conversationOpen = false;
            DemoMsgOuts answers = {{"ConversationEnd(266)", CDemoMsgWriter(DEMO_STORY_MSG_END).Dword(handle),
                                    "ok handle " + std::to_string(handle)}};
            if (response == DEMO_STORY_RESPONSE_HELP) {
                CDemoMsgWriter cinematic(DEMO_STORY_MSG_LIMITED_CINEMATIC);
                cinematic.Varint(DEMO_PLAYER_ID).Varint(DEMO_STORY_LIMITED_CINEMATIC).Byte(0);
                answers.push_back({"LimitedCinematic(256)", cinematic,
                                   "ok limited cinematic " + std::to_string(DEMO_STORY_LIMITED_CINEMATIC) +
                                       " for player " + std::to_string(DEMO_PLAYER_ID) + " from line 0"});
            }
            return {name, "ok " + chosen, std::move(answers)};
        }
        // Logged without a check of the handle; the conversation's state stays as it is.
        case DEMO_STORY_REQUEST_END:
            return {name, "ok handle " + std::to_string(DemoStoryField<uint32_t>(fields)), {}};
        case DEMO_STORY_REQUEST_CINEMATIC_END: {
            const uint8_t skipped = fields[0];
            return {name, std::string("ok ") + std::to_string(skipped) + (skipped ? " (skipped)" : " (played to its end)"),
                    {}};
        }
        case DEMO_STORY_REQUEST_MAP_CLOSED:
            // Arms the replay once: TakeDue later sets replayMs to 0, so further closes get a
            // plain ok. A close during a pending replay does not move its deadline, and one before
            // the tour has gone out arms nothing.
            if (m_story.replayMs && !m_replayPending && !m_tourPending) {
                m_replayPending = true;
                m_tourAt = now + std::chrono::milliseconds(m_story.replayMs);
                return {name, "ok, its state again in " + std::to_string(m_story.replayMs) + " ms", {}};
            }
            return {name, "ok", {}};
        default:
            return {name, "ok", {}};
    }
}

int CDemoStory::GetWaitMilliseconds(Clock::time_point now) const {
    if (!m_tourPending && !m_replayPending)
        return -1;
    // The cast drops fractions, so less than a millisecond left also gives 0, while TakeDue still
    // holds back until the deadline itself. A deadline already past gives 0 and not a negative
    // number, because -1 means nothing is pending.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_tourAt - now).count();
    return left > 0 ? int(left) : 0;
}

DemoMsgOuts CDemoStory::TakeDue(Clock::time_point now) {
    // Calling early is harmless: the result is empty and the pending flags stay set.
    if ((!m_tourPending && !m_replayPending) || now < m_tourAt)
        return {};
    const uint32_t speaker = HasNpc() ? uint32_t(DEMO_STORY_NPC_AGENT) : 0u;
    if (m_tourPending) {
        m_tourPending = false;
        return {DemoStoryTourMsg(speaker)};
    }
    m_replayPending = false;
    // Changes this connection's own copy of the world's story, which is what keeps the replay from
    // being armed again.
    m_story.replayMs = 0;
    return {{"MapCinematicState(26)",
             CDemoMsgWriter(DEMO_STORY_MSG_MAP_CINEMATIC_STATE).Varint(DEMO_STORY_MAP_CINEMATIC).Varint(speaker),
             "ok cinematic " + std::to_string(DEMO_STORY_MAP_CINEMATIC) + " again, speaker agent " +
                 std::to_string(speaker)}};
}
