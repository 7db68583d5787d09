#pragma once
// What the tracker entries share beside the objective row factory
// (OblInt.h): the mouse-over test of an entry and the highlight of its
// markers on the world map. Client context thread only.

#include "Engine/Frame/FrameMsg.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/WorldMapModel/WmmContext.h"

#include <cstdint>

namespace Ui::ObjectiveList {

// Where the cursor went by a FRAME_MSG_MOUSE_OVER_CHANGED: onto the frame
// or its child of that code from elsewhere (+1), off them (-1), or neither
// (0).
int OblMouseOverChange(uint32_t frameId, uint32_t childCode, const FramePairMsg* change);

// Gives every world-map marker whose marker is not hidden and qualifies
// (qualifies(marker) answers true) the highlight (1 on, 0 off).
template <class F>
void OblHighlightMarkers(F qualifies, uint32_t highlight) {
    WorldMapModel::IWorldMapModelContext* model = WmmContextGet();
    uint32_t cursor = 0;
    while (WorldMapModel::IWorldMapMarker* shown = model->EnumMarkers(&cursor)) {
        const MarkerClient::IMarker* marker = shown->GetMarker();
        if (marker && !marker->IsHidden() && qualifies(marker))
            shown->SetHighlighted(highlight != 0);
    }
}

}  // namespace Ui::ObjectiveList
