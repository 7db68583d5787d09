#pragma once
// The observable games of messages 393 and 394 in the mission client's
// record, and the lines that end a list.

#include "Game/Mission/MsnMsg.h"
#include "Game/Mission/MsnState.h"

// Message 393: the game joins the pending list; false (with an Error line,
// at most one every ten seconds) when MSN_OBSERVE_PENDING_MAX games wait
// already.
bool MsnObserveAdd(MissionClient::CObserveList* list, const MsnMsgObserveGame& msg);

// Message 394: the games listed before are freed and the pending games
// become the list, in their order, written as lines: "Obs Games", one
// line per game, "-End-". The lines go to the log while no chat context
// shows them.
void MsnObservePublish(MissionClient::CObserveList* list);
