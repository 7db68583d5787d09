// What the objective list's widgets share: the plain text child and the
// objective row factory.

#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"

namespace Ui::ObjectiveList {

uint32_t OblCreateText(uint32_t parent, uint32_t childCode, int32_t textStyle, uint32_t color,
                       const char16_t* codedText) {
    const CtlTextRecord record{codedText};
    const uint32_t text =
        FrameCreate(parent, OBL_CHILD_STYLE, childCode, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
    if (!text)
        return 0;
    FrameEnableMouse(text, 0);
    ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
    control->SetStyle(textStyle);
    control->SetTextColor(color);
    control->SetTextFlags(OBL_TEXT_FORMAT_FLAGS);
    return text;
}

}  // namespace Ui::ObjectiveList
