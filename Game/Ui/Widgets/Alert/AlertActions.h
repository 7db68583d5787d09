#pragma once
// What the alert widgets do with an alert the player answered: accepting
// it (a level reached opens the hero dialog on its traits) and declining
// it (it leaves the alert context with the dismissal sound), and the
// frame procedure of a prompt's content. Client context thread only. See
// docs/alert-rewards.md.

#include "Engine/Frame/FrameCore.h"
#include "Game/Gameplay/Alert.h"

#include <cstdint>

// The interface sound of a declined alert.
inline constexpr uint32_t ALERT_SOUND_DECLINE = 9;
// The hero dialog's tabs a level alert opens it on.
inline constexpr int32_t ALERT_HERO_TAB_TRAITS = 1;
inline constexpr int32_t ALERT_HERO_SKILLS_TAB_TRAITS = 1;
inline constexpr int32_t ALERT_HERO_SKILLS_TAB_DEMO = 0;

namespace Ui::Alert {

void AcceptAlert(const ::Alert::IAlert& alert);
void DeclineAlert(const ::Alert::IAlert& alert);
// The procedure of a prompt's content frame (a level reached, a level-up
// unlock); null (asserted) for another type.
FFrameProc AlertContentProc(const ::Alert::IAlert& alert);

}  // namespace Ui::Alert
