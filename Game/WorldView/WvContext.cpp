#include "Game/WorldView/WvContext.h"

const int WORLD_VIEW_CAMERA_KEYS[WORLD_VIEW_CAMERA_KEY_COUNT] = {49, 50, 51, 65, 67, 68, 69, 70, 75, 81, 82,
                                                                 83, 85, 87, 86, 88, 90, 0,  7,  8,  21, 1};
const int WORLD_VIEW_CAMERA_BUTTONS[WORLD_VIEW_CAMERA_BUTTON_COUNT] = {129};
