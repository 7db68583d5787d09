#pragma once
// The announcement of a finished event: the event's name, its result, the
// rewards as meters and a medal for the participation level, with a close
// button; a click on it or five minutes take it away. The tracker creates
// it with OblEventCompleteFrameProc and an OblEventAnnouncement record
// (OblEventManager.h) as create parameter, which it reads only at
// creation. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::ObjectiveList {

enum : uint32_t {
    EVENT_COMPLETE_CHILD_NAME = 0,
    EVENT_COMPLETE_CHILD_TOOL_TIP = 1,
    EVENT_COMPLETE_CHILD_STATUS = 2,
    EVENT_COMPLETE_CHILD_AMOUNT_C = 3,
    EVENT_COMPLETE_CHILD_AMOUNT_B = 4,
    EVENT_COMPLETE_CHILD_AMOUNT_A = 5,
    // The announcement goes away by itself after this many seconds.
    EVENT_COMPLETE_TIMEOUT_SECONDS = 300,
};

// The text of a participation level (0 to 3); any other level is asserted
// and answers 0.
uint32_t OblEventParticipationText(uint32_t participationLevel);
// The medal art of a participation level; 0 when it has none.
uint32_t OblEventMedalArt(uint32_t participationLevel);
// The status line of a result: success, failure, or no participation.
uint32_t OblEventResultText(uint32_t outcome, uint32_t participationLevel);

}  // namespace Ui::ObjectiveList

void OblEventCompleteFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
