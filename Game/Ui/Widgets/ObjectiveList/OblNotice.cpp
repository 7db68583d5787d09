/*
 * Passes the notice on as a local copy, since the message parameter is a writable pointer.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblNotice.h"

#include "Engine/Frame/FrameCore.h"

namespace Ui::ObjectiveList {

void OblShowScreenNotice(const OblScreenNotice& notice) {
    OblScreenNotice record = notice;
    FrameBroadcastMsg(OBL_NOTICE_MSG, &record, nullptr);
}

}  // namespace Ui::ObjectiveList
