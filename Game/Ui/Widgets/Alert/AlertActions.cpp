/*
 * Carries out the answer to an alert and maps its type to a content procedure; both answers remove
 * the alert from the context by its id.
 */
#include "Game/Ui/Widgets/Alert/AlertActions.h"

#include "Core/Common/Assert.h"
#include "Game/Audio/AuContext.h"
#include "Game/Gameplay/AlertContext.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Alert/AlertPrompt.h"

namespace Ui::Alert {

// Another type returns before the removal, so its alert stays in the context.
void AcceptAlert(const ::Alert::IAlert& alert) {
    if (alert.GetType() != ALERT_TYPE_LEVEL)
        return;
    // OpenHero takes no arguments: the tabs travel through the preferences and have to be stored
    // before the dialog opens.
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, ALERT_HERO_TAB_TRAITS);
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB,
                 ParamGetFlag(PARAM_FLAG_DEMO) ? ALERT_HERO_SKILLS_TAB_DEMO : ALERT_HERO_SKILLS_TAB_TRAITS);
    UiDialogMgr()->OpenHero();
    AlertContextGet()->RemoveAlert(alert.GetId());
}

void DeclineAlert(const ::Alert::IAlert& alert) {
    // The alert is not read after this, since the removal may end it.
    AlertContextGet()->RemoveAlert(alert.GetId());
    AuPlayUiSound(ALERT_SOUND_DECLINE);
}

FFrameProc AlertContentProc(const ::Alert::IAlert& alert) {
    switch (alert.GetType()) {
    case ALERT_TYPE_LEVEL:
        return AlertContentsLevelProc;
    case ALERT_TYPE_LEVEL_UP_UNLOCK:
        return AlertContentsLevelUpUnlockProc;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'alert'");
        return nullptr;
    }
}

}  // namespace Ui::Alert
