/*
 * Answers small questions for the camera from constant tables and one stored preference: which
 * mode wins, how opaque something is at a distance, which distance is stored and which key bits a
 * control changes. Each function works alone and keeps no state, so they can be called in any
 * order. Only the stored distance reads something that can change between calls.
 */
#include "Game/WorldView/WvModes.h"

#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/WorldView/WvManager.h"

#include <cmath>
#include <iterator>

namespace WorldViewInt::Camera {

namespace {

// Flag indices in the order in which their modes win.
constexpr uint32_t s_modePriority[CAMERA_MODE_FLAGS] = {
    CAMERA_FLAG_DEBUG,        CAMERA_FLAG_MAP_TRANSITION, CAMERA_FLAG_MINIPET_BATTLE,
    CAMERA_FLAG_OWNED_TURRET, CAMERA_FLAG_DEAD,           CAMERA_FLAG_DOWNED,
    CAMERA_FLAG_MOUSE_WALK,   CAMERA_FLAG_PAPERDOLL,      CAMERA_FLAG_MOUSE_LOOK,
    CAMERA_FLAG_DEFAULT,      CAMERA_FLAG_DUELING,        CAMERA_FLAG_GAMEPAD,
    CAMERA_FLAG_KEY_WALK,
};

// Opposite directions are mirrored rows: 65 sets LEFT and clears RIGHT, 68 the reverse, so a
// change to one row needs its partner changed too.
constexpr CameraKeyBitsRule s_keyRules[] = {
    {0, CAMERA_KEY_PRINT, 0, 0},
    {21, CAMERA_KEY_ROLL_RESET, 0, 0},
    {65, CAMERA_KEY_LEFT, CAMERA_KEY_RIGHT, 1},
    {68, CAMERA_KEY_RIGHT, CAMERA_KEY_LEFT, 1},
    {69, CAMERA_KEY_YAW_RIGHT, CAMERA_KEY_YAW_LEFT, 1},
    {70, CAMERA_KEY_UP, CAMERA_KEY_DOWN, 1},
    {81, CAMERA_KEY_YAW_LEFT, CAMERA_KEY_YAW_RIGHT, 1},
    {82, CAMERA_KEY_DOWN, CAMERA_KEY_UP, 1},
    {83, CAMERA_KEY_BACK, CAMERA_KEY_FORWARD, 1},
    {87, CAMERA_KEY_FORWARD, CAMERA_KEY_BACK, 1},
    {88, CAMERA_KEY_ROLL_RIGHT, CAMERA_KEY_ROLL_LEFT, 1},
    {90, CAMERA_KEY_ROLL_LEFT, CAMERA_KEY_ROLL_RIGHT, 1},
};

}  // namespace

// The mode is the winning flag's index plus one, so the mode values must keep the order of the
// flag indices.
int CameraManagerPickMode(const int flags[CAMERA_MODE_FLAGS]) {
    for (uint32_t index : s_modePriority) {
        if (flags[index])
            return static_cast<int>(index) + 1;
    }
    return CAMERA_MODE_NONE;
}

uint8_t CameraManagerFadeAlpha(float distance) {
    // Negated so that a NaN distance also ends here as opaque instead of reaching the integer
    // cast.
    if (!(distance < CAMERA_FADE_FAR))
        return 255;
    if (distance <= CAMERA_FADE_NEAR)
        return 0;
    // With near and far at 10 and 45, distance 30 gives 20 / 35 * 255 = 145.7, rounded to 146.
    const float alpha = std::round((distance - CAMERA_FADE_NEAR) / (CAMERA_FADE_FAR - CAMERA_FADE_NEAR) * 255.0f);
    return static_cast<uint8_t>(alpha < 255.0f ? alpha : 255.0f);
}

float CameraManagerStoredDistance() {
    const int32_t stored = PrefGetValue(PREF_VALUE_CAMERA_DISTANCE);
    // A stored 0 means unset, so a distance of exactly zero cannot be kept.
    return stored ? static_cast<float>(stored) / 100.0f : CAMERA_DEFAULT_DISTANCE;
}

// The pointer leads into a constant table and stays valid for the whole run.
const CameraKeyBitsRule* CameraModeFindKeyRule(int control) {
    for (const CameraKeyBitsRule& rule : s_keyRules) {
        if (rule.control == control)
            return &rule;
    }
    return nullptr;
}

}  // namespace WorldViewInt::Camera
