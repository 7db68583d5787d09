// The tray's hero button: the trait tab's alert, and the pulse of new skill
// and trait points.
#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTrayInt.h"

namespace Ui::QuickLaunch {

void CBtnHero::OnCreate(const void*) {
    CreateFace();
    if (const uint32_t badge = QlCreateBadge(ThisFrame(), CHILD_BADGE, 2))
        CtlInstanceFromFrame<IAlertIcon>(badge)->SetSymbol(IAlertIcon::SYMBOL_EXCLAMATION);
    // Without a player both managers stay null, and the destructor then has nothing to unregister
    // from them.
    if (CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer()) {
        m_skillMgr = player->GetSkillMgr();
        m_traitMgr = player->GetTraitMgr();
        m_skillMgr->AddNotify(this);
        m_traitMgr->AddNotify(this);
    }
    PrefContextGet()->Subscribe(this);
    // The flag may have been set before this button existed, and the notifications report only
    // later changes.
    UpdateAlert();
}

CBtnHero::~CBtnHero() {
    if (m_skillMgr)
        m_skillMgr->RemoveNotify(this);
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
    PrefContextGet()->Unsubscribe(this);
}

void CBtnHero::OnClick() {
    // Done only while the dialog is closed, and before the toggle, so that the tab is reset by the
    // time it opens. A click that closes the dialog leaves the stored tab alone.
    if (!UiDialogMgr()->IsDialogOpen(DIALOG_ID_HERO))
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 0);
    UiDialogMgr()->ToggleHero();
}

void CBtnHero::PlaceChildren(const FrameSizedMsg& sized) {
    QlPlaceBadge(ThisFrame(), CHILD_BADGE, sized);
    QlPlaceAttention(ThisFrame(), sized);
}

void CBtnHero::OnSkillPointsChanged(CharClient::ISkillMgr* skillMgr, uint32_t) {
    // Any change that leaves points over pulses, even a drop from 3 to 2.
    if (skillMgr->GetSkillPoints() != 0)
        Pulse();
}

void CBtnHero::OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) {
    ASSERTMSG(skillMgr == m_skillMgr, "skillMgr == m_skillMgr");
    if (skillMgr != m_skillMgr)
        return;
    m_skillMgr->RemoveNotify(this);
    // Cleared so that the destructor does not call a manager that is gone.
    m_skillMgr = nullptr;
}

void CBtnHero::OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) {
    ASSERTMSG(traitMgr == m_traitMgr, "traitMgr == m_traitMgr");
    if (traitMgr != m_traitMgr)
        return;
    m_traitMgr->RemoveNotify(this);
    m_traitMgr = nullptr;
}

void CBtnHero::OnUnspentPointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t previousUnspentPoints) {
    // Only a gain pulses and raises the alert: 2 to 3 does, 3 to 2 does not.
    if (traitMgr->GetUnspentTraitPoints() > previousUnspentPoints) {
        Pulse();
        PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, 1);
    }
    UpdateAlert();
}

void CBtnHero::OnPrefFlagChanged(uint32_t pref, int32_t) {
    // Follows changes of the flag made elsewhere, such as clearing it, which this class never does
    // itself.
    if (pref == PREF_FLAG_ALERT_TRAIT_TAB)
        UpdateAlert();
}

void CBtnHero::Pulse() const {
    QlPulse(ThisFrame(), QUICK_LAUNCH_ATTENTION_HERO, 0);
}

// Badge and animation state follow the stored flag, not the number of points, so spending the
// points does not by itself hide the badge.
void CBtnHero::UpdateAlert() const {
    const bool alert = PrefGetFlag(PREF_FLAG_ALERT_TRAIT_TAB) != 0;
    if (const uint32_t badge = GetChildFrame(CHILD_BADGE))
        FrameShow(badge, alert);
    UiAnimController()->SetStateFlag0(alert);
}

}  // namespace Ui::QuickLaunch

void QuickLaunchBtnHeroProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnHero::FrameProc(hdr, param, out);
}

