#pragma once
// The game's answers to the cursor: agent selection's hover and interaction
// selections, the character client's facts of the agent under the mouse and
// the frame cursor. Client context thread only.

#include "Game/Ui/Scenes/Gameplay/GpCursor.h"

namespace Ui::Gameplay {

// The process's one game world of the cursor.
ICursorWorld* GpCursorGameWorld();

}  // namespace Ui::Gameplay
