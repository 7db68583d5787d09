#pragma once
// The preferences the start-up reads, until the preference store exists:
// the defaults of a fresh local location; nothing is loaded or saved.

#include <cstdint>

// Flags.
enum : uint32_t {
    PREF_FLAG_SOUND_EAX = 37,
    PREF_FLAG_SOUND_GLOBAL_FOCUS = 38,
    PREF_FLAG_SOUND_HARDWARE_3D = 39,
    PREF_FLAGS = 64,
};
// Values.
enum : uint32_t {
    PREF_VALUE_CINEMA_QUALITY = 7,
    PREF_VALUE_PROP_QUALITY = 30,
    PREF_VALUE_SOUND_QUALITY = 39,
    PREF_VALUE_SOUND_VOIP_DUCK = 40,
    PREF_VALUE_TERRITORY = 41,
    PREF_VALUE_TEXTURE_LOD = 42,
    PREF_VALUE_VOL_ENVIRONMENT = 44,
    PREF_VALUE_VOL_DIALOG = 45,
    PREF_VALUE_VOL_EFFECT = 46,
    PREF_VALUE_VOL_MASTER = 47,
    PREF_VALUE_VOL_MUSIC = 48,
    PREF_VALUE_VOL_UI = 49,
    PREF_VALUES = 64,
};
// Enumerations.
enum : uint32_t {
    PREF_ENUM_REFLECTIONS = 1,
    PREF_ENUM_SHADOW_QUALITY = 3,
    PREF_ENUM_TERRAIN_QUALITY = 4,
    PREF_ENUM_DECAL_QUALITY = 6,
    PREF_ENUMS = 16,
};
// Strings.
enum : uint32_t {
    PREF_STRING_EMAIL = 0,
    PREF_STRINGS = 3,
    PREF_STRING_CHARS = 256,
};

void PrefInit();
// Reads the local location (slot 0 of the preference context).
void PrefLoadLocal();

uint32_t PrefGetFlag(uint32_t pref);
int32_t PrefGetValue(uint32_t pref);
int32_t PrefGetEnum(uint32_t pref);
const char16_t* PrefGetString(uint32_t pref);

// Tests: sets a value, an enumeration or a string of the stand-in store.
void PrefSetValue(uint32_t pref, int32_t value);
void PrefSetEnum(uint32_t pref, int32_t value);
void PrefSetFlag(uint32_t pref, uint32_t value);
void PrefSetString(uint32_t pref, const char16_t* text);
