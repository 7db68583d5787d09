#pragma once
// The game's answers to the mouse part: the world view's camera, agent
// selection, the frames and event layer, the preferences, the character
// client and the item client. Client context thread only.

#include "Game/Ui/Scenes/Gameplay/GpMouse.h"

namespace Ui::Gameplay {

// The process's one game world of the mouse part.
IMouseWorld* GpMouseGameWorld();

}  // namespace Ui::Gameplay
