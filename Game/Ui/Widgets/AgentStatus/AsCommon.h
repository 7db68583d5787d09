#pragma once
// What the agent status widgets share: the controlled character they wait
// for, the character of an agent, a tool tip of one coded text, and the
// assertion on a message of their own that none of them takes.
// Client context thread only.

#include <cstdint>

class IAgent;
struct FrameMsgHdr;

namespace CharClient {
class CCharacter;
}

// The controlled character; null while there is none (the widgets then
// draw nothing).
CharClient::CCharacter* AgentStatusControlledCharacter();
// The character of the agent in the character context, or null.
CharClient::CCharacter* AgentStatusCharacterOf(const IAgent* agent);
// Whether the program runs with the demo flag.
bool AgentStatusIsDemo();
// A tool tip of one coded text beside the frame, as its child of the code;
// the tool tip's frame.
uint32_t AgentStatusCodedToolTip(uint32_t frameId, uint32_t childCode, const char16_t* codedText);
// Asserts for a widget's own message (FRAME_MSG_EX and above) that no case
// of it took; the frame system's messages pass without one.
void AgentStatusAssertUnknownMsg(const FrameMsgHdr& hdr);
