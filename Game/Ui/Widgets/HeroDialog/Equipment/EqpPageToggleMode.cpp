/*
 * Puts one dye toggle button inside a frame and turns its presses into calls on the dye manager.
 * OnCreate builds the button from the proc the equipment page supplies and hands it this frame as
 * its listener, so presses come back through OnToggle. Dye mode itself is held by the manager; the
 * frame stores no state, looks the button up by its child code when needed and fetches the
 * manager, character and composite anew on each press.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPageToggleMode.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"

namespace Ui::Dye {

void CToggleModeFrame::OnCreate(const void*) {
    const Equipment::EqpPageParts& parts = Equipment::EqpPageGetParts();
    // Without a proc the frame stays empty, which is why later code checks GetChildFrame before
    // using the button.
    if (!parts.dyeToggleProc)
        return;
    // The listener travels as an untyped pointer, so the cast must pick the IToggleBtnNotify base
    // here; a plain this could point at another base.
    const uint32_t button = FrameCreate(ThisFrame(), TOGGLE_MODE_BUTTON_STYLE, TOGGLE_MODE_CHILD_BUTTON,
                                        parts.dyeToggleProc, static_cast<IToggleBtnNotify*>(this));
    if (!button)
        return;
    ToggleBtnArt art;
    // The images have consecutive ids: i = 2 gives 156877.
    for (uint32_t i = 0; i < TOGGLE_BTN_IMAGES; ++i)
        art.images[i] = TOGGLE_MODE_ART_FIRST + i;
    art.artSize = {TOGGLE_MODE_ART_SIZE, TOGGLE_MODE_ART_SIZE};
    art.sourceRect = {TOGGLE_MODE_SOURCE_RECT[0], TOGGLE_MODE_SOURCE_RECT[1], TOGGLE_MODE_SOURCE_RECT[2],
                      TOGGLE_MODE_SOURCE_RECT[3]};
    art.toolTipText = TOGGLE_MODE_TEXT;
    CtlInstanceFromFrame<IToggleBtn>(button)->SetArt(art);
}

void CToggleModeFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t button = GetChildFrame(TOGGLE_MODE_CHILD_BUTTON))
        FrameSetMargins(button, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &rect, nullptr);
}

void CToggleModeFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

// Dye mode needs a character and the doll's composite; without either the
// button goes back to its first state.
void CToggleModeFrame::OnToggle(EToggleBtnState state) {
    const Equipment::EqpPageParts& parts = Equipment::EqpPageGetParts();
    IDyeManager* dyes = parts.dyeManager ? parts.dyeManager() : nullptr;
    if (!dyes)
        return;
    switch (state) {
    case TOGGLE_BTN_STATE_OFF: {
        CharClient::CContext* chars = CharClientContext();
        CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
        IComposite* composite = parts.paperDollComposite ? parts.paperDollComposite() : nullptr;
        if (character && composite)
            dyes->AttachCharacter(character, composite);
        else if (const uint32_t button = GetChildFrame(TOGGLE_MODE_CHILD_BUTTON))
            CtlInstanceFromFrame<IToggleBtn>(button)->SetOn(true);
        break;
    }
    case TOGGLE_BTN_STATE_ON: dyes->DetachCharacter(); break;
    default: ASSERTMSG(false, "No valid case for switch variable 'EToggleBtnState'"); break;
    }
}

}  // namespace Ui::Dye

void EqpDyeToggleModeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CToggleModeFrame::FrameProc(hdr, param, out);
}
