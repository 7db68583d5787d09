/*
 * Gives the instance dialogs their shared lookups and child builders. The map helpers turn the
 * mission client's last public map into a definition and then into a coded name, while the other
 * functions create or measure a child under a parent frame. No state is kept here, and a lookup
 * that finds nothing yields null, 0 or a zero size.
 */
#include "Game/Ui/Widgets/Instance/DlgInstanceShared.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MsnState.h"
#include "Game/Ui/Controls/CtlDialogButton.h"

namespace {

constexpr uint32_t DLG_INSTANCE_CHILD_STYLE = 0x30;
// The text control's placeholder before its first text.
constexpr uint32_t DLG_INSTANCE_TEXT_EMPTY = 49800;

}  // namespace

const Content::IMapDef* DlgInstanceLastPublicMap(const char* assertText) {
    const uint32_t lastPublic = MsCliGetLastPublicMapId();
    const Content::CContext* content = CnContextGet();
    // An id of 0 means no last public map, so map 15 is looked up instead; a non-zero id the
    // content lacks gives null, without a second try at 15.
    const Content::IMapDef* map =
        content ? content->GetMap(lastPublic ? lastPublic : DLG_INSTANCE_FALLBACK_MAP_ID) : nullptr;
    ASSERTMSG(map, assertText);
    return map;
}

const char16_t* DlgInstanceMapName(const Content::IMapDef* map) {
    return TextGetCoded(map ? map->GetTextName() : DLG_INSTANCE_TEXT_EMPTY);
}

uint32_t DlgInstanceTextCreate(uint32_t parent, uint32_t childCode, const char16_t* codedText, int32_t textStyle) {
    CtlTextRecord record{};
    record.codedText = codedText;
    const uint32_t text = FrameCreate(parent, DLG_INSTANCE_CHILD_STYLE, childCode, CtlTextFrameProc, &record);
    // A failed creation returns 0 to the caller and is never styled.
    if (text)
        CtlTextSetStyle(text, textStyle);
    return text;
}

uint32_t DlgInstanceButtonCreate(uint32_t parent, uint32_t childCode, const char16_t* codedLabel) {
    const uint32_t button =
        CtlBtnCreate(parent, DLG_INSTANCE_CHILD_STYLE, childCode, CtlDialogButtonProc, codedLabel);
    if (button)
        FrameEnableMouse(button, DLG_INSTANCE_BUTTON_MOUSE);
    return button;
}

Vec2 DlgInstanceChildSize(uint32_t parent, uint32_t childCode) {
    const uint32_t child = FrameGetChild(parent, childCode);
    return child ? FrameGetNativeSize(child) : Vec2{0, 0};
}

Vec2 DlgInstanceChildSizeFit(uint32_t parent, uint32_t childCode, float width) {
    const uint32_t child = FrameGetChild(parent, childCode);
    // The height of 0 goes with the width as the other half of the fit size.
    return child ? FrameGetNativeSizeFit(child, {width, 0}) : Vec2{0, 0};
}
