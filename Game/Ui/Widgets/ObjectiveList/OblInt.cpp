// What the objective list's widgets share: the plain text child and the
// objective row factory.

#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

namespace Ui::ObjectiveList {

namespace {

constexpr uint32_t ICON_FRAME_ART = 155128;
constexpr Vec2 ICON_FRAME_ART_SIZE = {32, 32};
constexpr uint32_t ICON_FRAME_SHADER = 1;
constexpr float ICON_FRAME_BORDER = 2;
constexpr uint32_t ICON_FRAME_LAYER = 1;
constexpr uint32_t ICON_FRAME_TINT = 0xff846f47;  // (132, 111, 71)

}  // namespace

uint32_t OblCreateText(uint32_t parent, uint32_t childCode, int32_t textStyle, uint32_t color,
                       const char16_t* codedText) {
    // The record is a local that ends with this function, so its address is good only while the
    // frame is being created. The cast is there because FrameCreate takes its parameter without
    // const.
    const CtlTextRecord record{codedText};
    const uint32_t text =
        FrameCreate(parent, OBL_CHILD_STYLE, childCode, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
    // Callers get 0 when the frame could not be created and have to test it before using the
    // child, as COblProgressBar::OnCreate does.
    if (!text)
        return 0;
    FrameEnableMouse(text, 0);
    ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
    control->SetStyle(textStyle);
    control->SetTextColor(color);
    control->SetTextFlags(OBL_TEXT_FORMAT_FLAGS);
    return text;
}

// Stretches the art as a nine-patch, so the 2 unit border keeps its thickness at whatever size
// rect has. Without a material nothing is drawn.
void OblDrawIconFrame(uint32_t frame, const FrameRect& rect) {
    CIGrMaterial* art = UiArtMaterial(ICON_FRAME_ART, ICON_FRAME_SHADER);
    if (!art)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(ICON_FRAME_LAYER);
    params.SetMaterial(art, ICON_FRAME_ART_SIZE);
    params.SetColor(ICON_FRAME_TINT);
    params.SetModelRect(rect);
    UiCommonDrawNinePatch(frame, params, ICON_FRAME_BORDER, ICON_FRAME_BORDER);
    // Gives back the material obtained above, once the draw call is done with it; the early return
    // has none to give back.
    GrMaterialRelease(art);
}

}  // namespace Ui::ObjectiveList
