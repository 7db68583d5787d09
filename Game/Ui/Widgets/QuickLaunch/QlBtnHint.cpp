// The hints journal's button: it pulses when a hint shows until the
// journal opens.
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTrayInt.h"

namespace Ui::QuickLaunch {

void CBtnHint::OnCreate(const void*) {
    CreateFace();
    QlCreateBadge(ThisFrame(), CHILD_BADGE, 1);
    // May be null, so each later use tests it.
    m_hints = HintContextGet();
    if (m_hints)
        m_hints->AddNotify(this);
    UiDialogMgr()->AddNotify(this);
}

CBtnHint::~CBtnHint() {
    UiDialogMgr()->RemoveNotify(this);
    if (m_hints)
        m_hints->RemoveNotify(this);
}

// The pulse is not ended here but in OnDialogOpened, so it also ends when the journal is opened
// some other way.
void CBtnHint::OnClick() {
    UiDialogMgr()->ToggleHints();
}

void CBtnHint::PlaceChildren(const FrameSizedMsg& sized) {
    QlPlaceBadge(ThisFrame(), CHILD_BADGE, sized);
    QlPlaceAttention(ThisFrame(), sized);
}

void CBtnHint::OnHintShown(uint32_t) {
    QlPulse(ThisFrame(), QUICK_LAUNCH_ATTENTION_HINT, int32_t(QUICK_LAUNCH_ATTENTION_HINT_LAYER));
}

void CBtnHint::OnHintContextDestroyed() {
    if (!m_hints)
        return;
    m_hints->RemoveNotify(this);
    // Keeps the destructor from unregistering with a context that is gone, and makes a second call
    // return early.
    m_hints = nullptr;
}

void CBtnHint::OnDialogOpened(uint32_t dialogId) {
    // The notification comes for other dialogs too, and those must leave the pulse running.
    if (dialogId == DIALOG_ID_HINTS)
        QlEndPulse(ThisFrame());
}

}  // namespace Ui::QuickLaunch

void QuickLaunchBtnHintProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnHint::FrameProc(hdr, param, out);
}
