// What the join page's parts share.

#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinInt.h"

namespace Ui::GuildJoin {

// The record sits on this function's stack, so the control can read it only while it is being
// created. A negative textStyle sends no style message; a failed creation returns 0.
uint32_t GuildJoinCreateText(uint32_t parentId, uint32_t style, uint32_t childCode, const char16_t* codedText,
                             int32_t textStyle) {
    const CtlTextRecord record{codedText};
    const uint32_t text = FrameCreate(parentId, style, childCode, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
    if (text && textStyle >= 0)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_STYLE, &textStyle, nullptr);
    return text;
}

}  // namespace Ui::GuildJoin
