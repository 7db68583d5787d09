#pragma once
// The start data of the client context: sign-in name and password, sound
// flags, device and volume preferences and the safe-mode flag, filled on
// the main thread and copied into the start event.

#include <cstdint>

enum : unsigned {
    LOGIN_EMAIL_CHARS = 64,
    LOGIN_PASSWORD_CHARS = 16,
    LOGIN_ENUMS = 4,
    LOGIN_VALUES = 11,
};

// Sound flag bits.
enum : uint32_t {
    LOGIN_SOUND_EAX = 1u << 0,
    LOGIN_SOUND_HARDWARE_3D = 1u << 1,
    LOGIN_SOUND_GLOBAL_FOCUS = 1u << 2,
};

struct LoginRecord {
    uint32_t reserved;
    char16_t email[LOGIN_EMAIL_CHARS];
    char16_t password[LOGIN_PASSWORD_CHARS];
    uint32_t soundFlags;
    // Reflections, ShadowQuality, TerrainQuality, DecalQuality.
    int32_t enums[LOGIN_ENUMS];
    // PropQuality, TextureLod, CinemaQuality, VolMaster, VolMusic,
    // VolEnvironment, VolDialog, VolEffect, VolUi, SoundQuality, SoundVoipDuck.
    uint32_t values[LOGIN_VALUES];
    uint32_t safeMode;
};
static_assert(sizeof(LoginRecord) == 232);

// Fills the record from the parameters, the preferences and the state of
// Alt, Ctrl and Shift.
void LoginRecordFill(LoginRecord* record);

// Tests: the held-key test of the safe-mode flag (InputIsKeyDownAsync by
// default; null restores it).
using FLoginKeyDown = bool (*)(uint32_t key);
void LoginRecordSetKeyTest(FLoginKeyDown keyDown);

// Wipes the password so that no compiler may drop the stores.
void LoginRecordWipePassword(LoginRecord* record);
