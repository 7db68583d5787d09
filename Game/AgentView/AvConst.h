#pragma once
// The constant tables of the visual characters: camera shakes, the wield
// letters by weapon type, and the content tokens of professions, races,
// sexes, weapons and weapon skills. An index past its table is reported
// and answers the table's first entry.

#include <cstdint>

namespace AvConst {

enum : uint32_t {
    CAMERA_SHAKE_CRITICAL_HIT = 0,
    CAMERA_SHAKE_KNOCKDOWN    = 1,
    CAMERA_SHAKE_KNOCKBACK    = 2,
    CAMERA_SHAKE_LANDING      = 3,
    CAMERA_SHAKE_HARD_LANDING = 4,
    CAMERA_SHAKE_SPLAT        = 5,
    CAMERA_SHAKES             = 6,
};

enum : uint32_t {
    PROFESSIONS         = 10,
    RACES               = 6,
    SEXES               = 3,
    WEAPON_TYPES        = 23,
    WEAPON_SKILL_TYPES  = 25,
    CHAR_STATE_NAMES    = 162,
    CHAR_TRANSITION_NAMES = 6,
};

// A simple camera shake: amplitude, duration and fade.
struct CameraShake {
    float amplitude;
    float duration;
    float fade;
};

CameraShake GetCameraShake(uint32_t type);
// The two wield letters of a weapon type (s_wieldCodes' characters 2t and
// 2t + 1).
const char* GetWieldCodePair(uint32_t weaponType);
uint64_t GetProfessionToken(uint32_t profession);
uint64_t GetRaceToken(uint32_t race);
uint64_t GetSexToken(uint32_t sex);
uint64_t GetWeaponToken(uint32_t type);
uint64_t GetWeaponSkillToken(uint32_t type);

}  // namespace AvConst
