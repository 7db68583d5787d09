#pragma once
// The demo game server's story on map 15 (the world description's
// story-npc and map-cinematic lines, docs/demo-stories.md):
//
// - The watch captain stands near the start point (story-npc).
// - The player's interaction with him opens a conversation: 262 (the
//   captain, handle 1, line 1), 264 (his line, 20 seconds) and two 260
//   (the responses). The first interaction also sends, once, his remark on
//   the road (scene speech, 474) and the script trace of his handler (478,
//   476, 477, 475, 480, 479).
// - A chosen response (77) ends the conversation (266); the first one
//   starts the limited cinematic (256, data id 1, from line 0). The end of
//   the conversation (78) and of the cinematic (75) are logged.
// - The map cinematic (395: two groups over the village and the road, the
//   captain speaking) comes the line's milliseconds after the entry; once
//   the client closed it (9) its state (26) comes again after the second
//   number of milliseconds, when the line gives one.
//
// Every message is a log line of the service; the state lives as long as
// the connection.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Services/Msg/MsgDef.h"

#include <chrono>
#include <cstdint>
#include <string>

enum : uint32_t {
    DEMO_STORY_MAP = 15,
    DEMO_STORY_NPC_AGENT = 14,
    DEMO_STORY_NPC_SPECIES = 6,
    DEMO_STORY_NPC_LEVEL = 12,
    DEMO_STORY_NPC_HEALTH = 1200,
    // The conversation: its handle, its one line and the line's time.
    DEMO_STORY_HANDLE = 1,
    DEMO_STORY_LINE = 1,
    DEMO_STORY_LINE_MS = 20000,
    DEMO_STORY_RESPONSE_HELP = 1,
    DEMO_STORY_RESPONSE_LEAVE = 2,
    // The demo content's limited cinematic and map cinematic.
    DEMO_STORY_LIMITED_CINEMATIC = 1,
    DEMO_STORY_MAP_CINEMATIC = 1,
    // The texts (Apps/TextPack/Tables/Client.txt).
    DEMO_STORY_TEXT_NPC_NAME = 61600,
    DEMO_STORY_TEXT_TITLE = 61601,
    DEMO_STORY_TEXT_LINE = 61602,
    DEMO_STORY_TEXT_HELP = 61603,
    DEMO_STORY_TEXT_LEAVE = 61604,
    DEMO_STORY_TEXT_TOUR_VILLAGE = 61605,
    DEMO_STORY_TEXT_TOUR_ROAD = 61606,
    DEMO_STORY_TEXT_VILLAGE = 61607,
    DEMO_STORY_TEXT_WATCH_POST = 61608,
    DEMO_STORY_TEXT_REMARK = 61609,
    // The voice of the remark, and its seconds.
    DEMO_STORY_REMARK_VOICE = 0,
};
inline constexpr float DEMO_STORY_REMARK_SECONDS = 4.0f;
inline constexpr char DEMO_STORY_NPC_NAME[] = "Watch Captain Maren";

// The game channel's messages of the story.
enum : uint16_t {
    DEMO_STORY_MSG_RESPONSE = 260,
    DEMO_STORY_MSG_START = 262,
    DEMO_STORY_MSG_LINE = 264,
    DEMO_STORY_MSG_LINE_FINISHED = 265,
    DEMO_STORY_MSG_END = 266,
    DEMO_STORY_MSG_LIMITED_CINEMATIC = 256,
    DEMO_STORY_MSG_MAP_CINEMATIC = 395,
    DEMO_STORY_MSG_MAP_CINEMATIC_STATE = 26,
    DEMO_STORY_MSG_SAY = 474,
    DEMO_STORY_MSG_TRACE_TEXT = 475,
    DEMO_STORY_MSG_TRACE_CONDITION = 476,
    DEMO_STORY_MSG_TRACE_BLOCK = 477,
    DEMO_STORY_MSG_TRACE_HANDLER = 478,
    DEMO_STORY_MSG_TRACE_END = 479,
    DEMO_STORY_MSG_TRACE_SLEEP = 480,
    // The client's.
    DEMO_STORY_REQUEST_CHOOSE = 77,         // dword handle, dword response
    DEMO_STORY_REQUEST_END = 78,            // dword handle
    DEMO_STORY_REQUEST_CINEMATIC_END = 75,  // byte skipped
    DEMO_STORY_REQUEST_MAP_CLOSED = 9,      // nothing
};

// The client's story requests' field definitions, or null; their names.
MsgFieldDef* DemoStoryClientDef(uint16_t msgId);
std::string DemoStoryClientName(uint16_t msgId);
void DemoStoryPrepareTables();

// A text of the compact messages: its length in characters, then them.
CDemoMsgWriter& DemoStoryCompactText(CDemoMsgWriter& message, const std::u16string& text);

class CDemoStory {
public:
    using Clock = std::chrono::steady_clock;

    // No captain and no cinematic: every call sends nothing.
    CDemoStory() = default;
    // The world's lines on the map the connection joined.
    CDemoStory(const DemoWorldStory& story, uint32_t mapId);

    bool HasNpc() const { return m_story.npc.placed && m_home; }
    // Where the captain stands from the start point.
    float GetNpcX() const { return m_story.npc.x; }
    float GetNpcY() const { return m_story.npc.y; }
    // The player is in the game: the time starts the map cinematic's.
    void Enter(Clock::time_point now);
    // The player's interaction with the captain.
    DemoReply Interact(const std::string& request);
    // A story request of the client (its unpacked record).
    DemoReply Receive(uint16_t msgId, const uint8_t* record, Clock::time_point now);
    // The map cinematic or its state once due; -1 when none is pending.
    int GetWaitMilliseconds(Clock::time_point now) const;
    DemoMsgOuts TakeDue(Clock::time_point now);

private:
    DemoMsgOuts ConversationMsgs() const;
    DemoMsgOut RemarkMsg() const;
    DemoMsgOuts FirstTalkMsgs();

    DemoWorldStory m_story;
    bool m_home = false;
    bool m_conversationOpen = false;
    bool m_traced = false;
    bool m_tourPending = false;
    bool m_replayPending = false;
    Clock::time_point m_tourAt;
};
