// The HUD remote: the quick-launch tray's holder in the top-left corner.

#include "Game/Ui/Widgets/Hud/Hud.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/QuickLaunch/QuickLaunchTray.h"

namespace {

// Keeps the quick-launch tray as a child frame and fades it between full opacity and a dim 0.3.
// Mouse movement, dialog notices and animation-controller notices all end in UpdateFade, which
// asks IsBright for the whole state afresh instead of trusting what the event said. Only the hover
// bit is stored here; dialogs, controller flags and the character's downed state are read from
// their services each time.
constexpr uint32_t HUD_REMOTE_HOVER = 1u << 0;
constexpr uint32_t HUD_REMOTE_MOUSE = 0x10;
constexpr uint32_t HUD_REMOTE_TRAY_STYLE = 0x30;
// The dialogs that brighten the tray: the game menu, the hero window and
// the inventory.
constexpr uint32_t HUD_REMOTE_DIALOG_MASK =
    1u << Ui::DIALOG_ID_ACCOUNT | 1u << Ui::DIALOG_ID_HERO | 1u << Ui::DIALOG_ID_INVENTORY;
constexpr float HUD_REMOTE_DIM = 0.3f;
constexpr float HUD_REMOTE_BRIGHTEN_SECONDS = 0.3f;
constexpr float HUD_REMOTE_DIM_SECONDS = 0.9f;
constexpr Vec2 HUD_REMOTE_STRIP_ART = {512, 64};

// The range check must come first: shifting a 32-bit one by 32 or more is undefined, so larger ids
// count as not followed.
bool HudRemoteFollows(uint32_t dialogId) {
    return dialogId < 32 && (HUD_REMOTE_DIALOG_MASK & 1u << dialogId);
}

}  // namespace

// Downed outranks every reason to brighten: with a dialog open, the mouse over and the character
// downed, the answer is still false.
bool HudRemoteIsBright(bool dialogOpen, bool hovered, bool controllerFlag, bool downed) {
    return (dialogOpen || hovered || controllerFlag) && !downed;
}

namespace Ui::Hud {

class CHudRemote final : public TFrame<CHudRemote, Ui::IHudRemote>,
                         public Ui::IDialogMgrNotify,
                         public Ui::IAnimControllerNotify {
public:
    CHudRemote() {
        UiDialogMgr()->AddNotify(this);
        UiAnimController()->AddNotify(this);
    }
    // Both services were handed a pointer to this object, so it must leave their lists before it
    // goes away.
    ~CHudRemote() {
        UiAnimController()->RemoveNotify(this);
        UiDialogMgr()->RemoveNotify(this);
    }

    void OnCreate(const void*) {
        FrameCreate(ThisFrame(), HUD_REMOTE_TRAY_STYLE, HUD_REMOTE_CHILD_TRAY, UiQuickLaunchTray, nullptr);
        FrameEnableMouse(ThisFrame(), HUD_REMOTE_MOUSE);
        // Comes after the tray's creation, because UpdateFade returns early without one. Passing
        // true makes the fade take 0 seconds, so the tray starts at its proper level.
        UpdateFade(true);
    }

    bool IsBright() const override {
        const Ui::IAnimController* controller = UiAnimController();
        // May be null; a missing character counts as not downed, so hover or a dialog can still
        // brighten the tray.
        const CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
        return HudRemoteIsBright(UiDialogMgr()->IsAnyDialogOpen(HUD_REMOTE_DIALOG_MASK), m_flags & HUD_REMOTE_HOVER,
                                 controller->GetStateFlag0() || controller->GetStateFlag1() ||
                                     controller->GetStateFlag2(),
                                 character && character->IsDowned());
    }

    // The strip along the top edge, while there is a character.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (!CharClientContext()->GetControlledCharacter())
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        const float h = paint->height;
        // Heights count upwards from the bottom edge, so the top strip runs from h - 64 to h: a
        // frame 100 high gets it from 36 to 100.
        UiArtDrawQuad(ThisFrame(), HUD_ART_REMOTE_STRIP, 1, HUD_REMOTE_STRIP_ART, params,
                      {0, h - HUD_REMOTE_STRIP_ART.y, HUD_REMOTE_STRIP_ART.x, h}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t tray = GetChildFrame(HUD_REMOTE_CHILD_TRAY)) {
            FrameRect margins = {sized->x0, sized->y0, sized->x1, sized->y1};
            FrameSetMargins(tray, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Without a tray the answer is left as the sender set it.
        if (const uint32_t tray = GetChildFrame(HUD_REMOTE_CHILD_TRAY)) {
            const Vec2 size = FrameGetNativeSizeFit(tray, {msg->maxWidth, msg->maxHeight});
            msg->answer[0] = size.x;
            msg->answer[1] = size.y;
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
        const auto* pair = static_cast<const FramePairMsg*>(param);
        const uint32_t self = ThisFrame();
        // Frames below this one count too, so moving onto the tray or its contents keeps the
        // hover. A null message or a zero frame clears it.
        const bool over = pair && pair->first && (pair->first == self || FrameIsAncestor(self, pair->first));
        m_flags = over ? m_flags | HUD_REMOTE_HOVER : m_flags & ~HUD_REMOTE_HOVER;
        UpdateFade(false);
    }

    // Ui::IDialogMgrNotify
    void OnDialogOpened(uint32_t dialogId) override {
        if (HudRemoteFollows(dialogId))
            UpdateFade(false);
    }
    // A close need not dim the tray: if the hero window closes while the inventory is still open,
    // IsBright stays true.
    void OnDialogClosed(uint32_t dialogId) override {
        if (HudRemoteFollows(dialogId))
            UpdateFade(false);
    }
    // Ui::IAnimControllerNotify
    void OnStateFlag0Changed(bool) override { UpdateFade(false); }
    void OnStateFlag1Changed(bool) override { UpdateFade(false); }
    void OnStateFlag2Changed(bool) override { UpdateFade(false); }
    void OnUnusedEvent13() override { UpdateFade(false); }

private:
    // Brightening runs from 0.3 to 1 in 0.3 seconds, dimming from 1 to 0.3 in 0.9, three times
    // slower.
    void UpdateFade(bool immediate) const {
        const uint32_t tray = GetChildFrame(HUD_REMOTE_CHILD_TRAY);
        if (!tray)
            return;
        if (IsBright())
            FrameFade(tray, 0, HUD_REMOTE_DIM, 1.0f, immediate ? 0.0f : HUD_REMOTE_BRIGHTEN_SECONDS);
        else
            FrameFade(tray, 0, 1.0f, HUD_REMOTE_DIM, immediate ? 0.0f : HUD_REMOTE_DIM_SECONDS);
    }

    uint32_t m_flags = 0;
};

}  // namespace Ui::Hud

void HudRemoteProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hud::CHudRemote::FrameProc(hdr, param, out);
}
