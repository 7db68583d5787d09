#pragma once
// The game's answers to ground targeting: the skill definitions of the
// content, the controlled character of the character client, the world
// view's camera, agent selection's cursor pick, the map's collision scene,
// the decal model in the map's scene and the preferences. Client context
// thread only.

#include "Game/Ui/Scenes/Gameplay/GpGroundTargeting.h"

namespace Ui::Gameplay {

// The process's one game world of ground targeting.
IGroundTargetingWorld* GpGroundTargetingGameWorld();

}  // namespace Ui::Gameplay
