#pragma once
// What every tracker entry shares: the objective row factory, which picks
// the row class of an objective's kind, and the event tests by which the
// entries sort events into group events, events of a group and events
// listed on their own. Client context thread only.

#include "Engine/Frame/FrameMsg.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/WorldMapModel/WmmContext.h"

#include <cstdint>

namespace EventClient {
class IEvent;
}
namespace ObjectiveClient {
class IObjective;
}

namespace Ui::ObjectiveList {

enum : uint32_t {
    // The colours of the bars of a row, by host.
    OBJECTIVE_BAR_STYLE_PLAIN = 0,  // dungeon events
    OBJECTIVE_BAR_STYLE_QUEST = 1,
    OBJECTIVE_BAR_STYLE_EVENT = 2,
    OBJECTIVE_BAR_STYLE_TASK = 3,
    OBJECTIVE_ROW_STYLE = 0x30,
};

// Creates the row of the objective's kind as the parent's child of that
// code and binds it to the objective with the bar style; answers the new
// frame, or 0 for a kind without a row (reported once per kind) or when
// the row could not be made.
uint32_t CreateObjectiveRow(uint32_t parentFrameId, uint32_t childCode, ObjectiveClient::IObjective* objective,
                            uint32_t barStyle);

// A group event: it watches other events and shows them inside its frame.
bool OblEventIsGroupEvent(const EventClient::IEvent* event);
// An event with a frame of its own: no dungeon event and no event of a
// group.
bool OblEventIsListedAlone(const EventClient::IEvent* event);

// Where the cursor went by a FRAME_MSG_MOUSE_OVER_CHANGED: onto the frame
// or its child of that code from elsewhere (+1), off them (-1), or neither
// (0).
int OblMouseOverChange(uint32_t frameId, uint32_t childCode, const FramePairMsg* change);

// Gives every world-map object whose marker is not excluded and qualifies
// (qualifies(marker) answers true) the highlight (1 on, 0 off).
template <class F>
void OblHighlightMarkers(F qualifies, uint32_t highlight) {
    WorldMapModel::IWorldMapModelContext* model = WmmContextGet();
    uint32_t cursor = 0;
    while (WorldMapModel::IWorldMapModel* object = model->NextObject(&cursor)) {
        const MarkerClient::IMarker* marker = object->GetMarker();
        if (marker && !marker->IsExcluded() && qualifies(marker))
            object->SetHighlight(highlight);
    }
}

}  // namespace Ui::ObjectiveList
