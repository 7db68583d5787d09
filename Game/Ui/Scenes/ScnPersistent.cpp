/*
 * Runs a frame that ignores the mouse, listens for one key and toggles a dialog with it.
 * UiScnPersistentProc passes each frame message to the TCtlInstance dispatcher, which calls the
 * handlers of CScnPersistent. The class keeps no fields: whether the dialog is open is read from
 * the frame tree by its child code.
 */
#include "Game/Ui/Scenes/ScnPersistent.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Watermark/Watermark.h"
#include "Game/Ui/Widgets/TextStyleSample/TextStyleSample.h"

namespace {

enum : uint32_t {
    PERSISTENT_USER_MSG_FIRST = 0x10000000,
    PERSISTENT_WATERMARK_FLAGS = 0,
    // A titled popup with close button and size grip.
    PERSISTENT_TEXT_STYLES_DIALOG_STYLE =
        CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_SIZE | CTL_DIALOG_STYLE_CLOSE | FRAME_STYLE_POPUP,
};

class CScnPersistent final : public TCtlInstance<CScnPersistent> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, 0);
        FrameRegisterKey(self, SCN_PERSISTENT_KEY_TEXT_STYLES, FRAME_KEY_ANY_MODIFIERS);
        FrameRegisterMsg(self, SCN_PERSISTENT_MSG_HIDE);
        FrameAddClass(self, UiWatermark, PERSISTENT_WATERMARK_FLAGS);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameKeyMsg*>(param);
        if (msg && msg->key == SCN_PERSISTENT_KEY_TEXT_STYLES)
            ToggleTextStyles();
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        // Ids below 0x10000000 leave before the switch, so they cannot reach the assert in its
        // default branch.
        if (hdr.msgId < PERSISTENT_USER_MSG_FIRST)
            return;
        switch (hdr.msgId) {
        case SCN_PERSISTENT_MSG_ACCEPTED_A:
        case SCN_PERSISTENT_MSG_SCENE_CHANGED:
        case SCN_PERSISTENT_MSG_HIDE:
            break;
        default:
            ASSERT_SWITCH_DEFAULT(hdr.msgId);
            break;
        }
    }

private:
    void ToggleTextStyles() {
        // The child frame itself is the open state. A dialog that has gone by other means than
        // this key is therefore simply opened again at the next press, with no flag to fall out of
        // step.
        if (const uint32_t open = GetChildFrame(SCN_PERSISTENT_CHILD_TEXT_STYLES)) {
            FrameDestroy(open);
            return;
        }
        CtlDialogCreate(ThisFrame(), PERSISTENT_TEXT_STYLES_DIALOG_STYLE, SCN_PERSISTENT_CHILD_TEXT_STYLES, 0,
                        UiTextStyleSample, nullptr);
    }
};

}  // namespace

void UiScnPersistentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CScnPersistent>::FrameProc(hdr, param, out);
}
