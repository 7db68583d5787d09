/*
 * Creates a text control and sets its style and colour in one step, and turns a literal into coded
 * text by passing it as the parameter of a format. A failed creation returns 0 before the control
 * is looked up.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectText.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"

namespace Ui {

uint32_t CharSelectTextCreate(uint32_t parent, uint32_t frameStyle, uint32_t childCode, ICtlTextNotify* notify,
                              int32_t textStyle, uint32_t color) {
    const uint32_t text = FrameCreate(parent, frameStyle, childCode, CtlTextFrameProc, notify);
    if (!text)
        return 0;
    ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
    control->SetStyle(textStyle);
    control->SetTextColor(color);
    return text;
}

const char16_t* CharSelectLiteralText(const char16_t* literal) {
    return TextFormat(CHAR_SELECT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
}

}  // namespace Ui
