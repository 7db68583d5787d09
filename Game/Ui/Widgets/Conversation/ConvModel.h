#pragma once
// What the conversation window reads of a conversation, by meaning. The
// conversation client carries the server's values as they come; this is
// the one place that says which value is which for the window:
//   the state (line) values: a the response mode, b the vote flag
//   (1 a group vote), d the step's cost amount, e its cost type, f the
//   speaker's agent; flag 1 no line, flag 2 no timer; the title is the
//   intro text, the kind (not 0) a karma conversation, the third text the
//   line portrait's art name;
//   a response's values: b its cost amount, c its cost type, d and e the
//   state's vote flag and response mode, value the state's available
//   amount, val its karma amount, value2 its personality type (9 none),
//   value3 the personality name kind (10 the plain text), value4 its icon,
//   the skill its content;
//   the prompt response is the chosen one, its message's value the agent
//   that chose it; a response's state is its vote count.
// Client context thread only.

#include "Game/Conversation/Cli/ConvCliConversation.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

#include <cstdint>

uint32_t ConvStateResponseMode(const ConversationClient::IConversationInstance& conversation);
uint32_t ConvStateVoteFlag(const ConversationClient::IConversationInstance& conversation);
uint32_t ConvStateCostAmount(const ConversationClient::IConversationInstance& conversation);
uint32_t ConvStateCostType(const ConversationClient::IConversationInstance& conversation);
uint32_t ConvStateSpeakerAgentId(const ConversationClient::IConversationInstance& conversation);
bool ConvStateHasNoLine(const ConversationClient::IConversationInstance& conversation);
bool ConvStateHasNoTimer(const ConversationClient::IConversationInstance& conversation);
bool ConvIsKarmaConversation(const ConversationClient::IConversationInstance& conversation);
// The portrait art name the line names, or null.
const char16_t* ConvLinePortraitArtName(const ConversationClient::IConversationLine* line);

// A response's record; the vote flag and the response mode are the
// state's at the time it is read.
ConvResponseInfo ConvResponseInfoOf(const ConversationClient::IConversationInstance& conversation,
                                    const ConversationClient::IConversationResponse& response);
// The chosen response's record: its id, icon and personality with the
// values the window reports it with.
ConvResponseInfo ConvChosenResponseInfoOf(const ConversationClient::IConversationResponse& response);
uint32_t ConvResponseIcon(const ConversationClient::IConversationResponse& response);
uint32_t ConvResponsePersonalityType(const ConversationClient::IConversationResponse& response);
