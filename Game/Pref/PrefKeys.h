#pragma once
// The preferences: the index of every preference of each kind (flags,
// values, strings, enumerations, windows, key bindings), the constant record
// that describes it (stored key, location, rules), the rules that check and
// convert values, the defaults and the graphics presets.
//
// An index is the preference's place in its kind's table and is used by all
// callers; the stored key is the number under which it is written into a
// preference blob (PrefBlob.h) and is unique within its kind.

#include <cstdint>

// Where a preference is kept.
enum EPrefLocation : uint32_t {
    PREF_LOCATION_ACCOUNT   = 0,  // on the authentication server
    PREF_LOCATION_CHARACTER = 1,  // on the game server
    PREF_LOCATION_LOCAL     = 2,  // in Local.dat
    PREF_LOCATIONS          = 3,
};

// Flags.
enum : uint32_t {
    PREF_FLAG_AGENT_MONITOR_FLOATERS_ARE_HIDDEN_IF_UNIMPORTANT = 0,
    PREF_FLAG_AGENT_MONITOR_FLOATERS_ARE_SHOWN_VER2            = 1,
    PREF_FLAG_AGENT_MONITOR_FLOATERS_DEFAULT_TO_OPEN           = 2,
    PREF_FLAG_ALERT_TRAIT_TAB                                  = 3,
    PREF_FLAG_AUTO_LOOT_CONTAINERS                             = 4,
    PREF_FLAG_AUTO_PLAY_LAUNCHER                               = 5,
    PREF_FLAG_AUTO_TARGET_ON_SKILL_USE                         = 6,
    PREF_FLAG_CAMERA_DUELING                                   = 7,
    PREF_FLAG_CAMERA_FIRST_PERSON                              = 8,
    PREF_FLAG_CAMERA_SHAKE                                     = 9,
    PREF_FLAG_CANCEL_AUTO_ATTACK_ON_TARGET_CHANGE              = 10,
    PREF_FLAG_CHAR_SELECT_SHOW_MEDALS                          = 11,
    PREF_FLAG_CHARACTER_COLLIDERS_OVERLAY_IS_SHOWN             = 12,
    PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN              = 13,
    PREF_FLAG_COMPASS_ROTATION                                 = 14,
    PREF_FLAG_COMPOSITE_HIGH_RES                               = 15,
    PREF_FLAG_DOUBLE_CLICK_TO_INTERACT                         = 16,
    PREF_FLAG_DOUBLE_TAP_TO_EVADE                              = 17,
    PREF_FLAG_GADGET_REGION_OVERLAY_IS_SHOWN                   = 18,
    PREF_FLAG_ACCOUNT_19                                       = 19,
    PREF_FLAG_GAMEPAD_RUMBLE                                   = 20,
    PREF_FLAG_GAMEPAD_UI_SHOWN                                 = 21,
    PREF_FLAG_INVENTORY_ONE_BAG                                = 22,
    PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT                        = 23,
    PREF_FLAG_MAP_SECTOR_OUTLINES_ARE_SHOWN                    = 24,
    PREF_FLAG_ACCOUNT_25                                       = 25,
    PREF_FLAG_ACCOUNT_26                                       = 26,
    PREF_FLAG_ACCOUNT_27                                       = 27,
    PREF_FLAG_EMAIL_ADDRESS                                    = 28,
    PREF_FLAG_PASSWORD                                         = 29,
    PREF_FLAG_SCREEN_INIT                                      = 30,
    PREF_FLAG_WINDOWED                                         = 31,
    PREF_FLAG_SHOW_FPS                                         = 32,
    PREF_FLAG_SHOW_RECHARGE                                    = 33,
    PREF_FLAG_SHOW_SELECTION_EFFECTS                           = 34,
    PREF_FLAG_SIMPLE_PARTY_UI                                  = 35,
    PREF_FLAG_SMART_CAST                                       = 36,
    PREF_FLAG_SOUND_EAX                                        = 37,
    PREF_FLAG_SOUND_GLOBAL_FOCUS                               = 38,
    PREF_FLAG_SOUND_HARDWARE_3D                                = 39,
    PREF_FLAG_TARGET_COLLISION                                 = 40,
    PREF_FLAG_ACCOUNT_41                                       = 41,
    PREF_FLAG_ACCOUNT_42                                       = 42,
    PREF_FLAG_ACCOUNT_43                                       = 43,
    PREF_FLAG_ACCOUNT_44                                       = 44,
    PREF_FLAG_VENDOR_DIALOG_ALPHA_SORT                         = 45,
    PREF_FLAG_VERTICAL_SYNC                                    = 46,
    PREF_FLAG_VISUALIZE_EFFECT_BONES                           = 47,
    PREF_FLAG_ACCOUNT_48                                       = 48,
    PREF_FLAG_WINDOWED_FULLSCREEN                              = 49,
    PREF_FLAGS                                                 = 50,
};

// Values.
enum : uint32_t {
    PREF_VALUE_ACCOUNT_DIALOG_LAST_TAB         = 0,
    PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB      = 1,
    PREF_VALUE_ANTI_ALIAS                      = 2,
    PREF_VALUE_ARROW_TIME_FADE_MILLISECONDS    = 3,
    PREF_VALUE_ARROW_TIME_TIMESCALE_PER_MILLE  = 4,
    PREF_VALUE_BAG_STATE                       = 5,
    PREF_VALUE_CAMERA_DISTANCE                 = 6,
    PREF_VALUE_CINEMA_QUALITY                  = 7,
    PREF_VALUE_CRAFTING_DIALOG_TAB             = 8,
    PREF_VALUE_COMPASS_ZOOM                    = 9,
    PREF_VALUE_DEPTH_EFFECT                    = 10,
    PREF_VALUE_CHARACTER_11                    = 11,
    PREF_VALUE_CHARACTER_12                    = 12,
    PREF_VALUE_CHARACTER_13                    = 13,
    PREF_VALUE_CHARACTER_14                    = 14,
    PREF_VALUE_FLOATER_SCALE                   = 15,
    PREF_VALUE_FULLSCREEN_GAMMA                = 16,
    PREF_VALUE_GAMEPAD_CONFIG                  = 17,
    PREF_VALUE_GRAPHICS_PRESET                 = 18,
    PREF_VALUE_GUILD_DIALOG_LAST_TAB           = 19,
    PREF_VALUE_GUILD_ROSTER_FILTER             = 20,
    PREF_VALUE_GUILD_ROSTER_SORT_COLUMN        = 21,
    PREF_VALUE_HERO_DIALOG_CRAFTING_TYPE       = 22,
    PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB     = 23,
    PREF_VALUE_HERO_DIALOG_LAST_TAB            = 24,
    PREF_VALUE_LANGUAGE                        = 25,
    PREF_VALUE_LANGUAGE_AUDIO                  = 26,
    PREF_VALUE_LAST_DEVICE                     = 27,
    PREF_VALUE_PARTY_DIALOG_LAST_TAB           = 28,
    PREF_VALUE_PASSWORD_HASH_VERSION           = 29,
    PREF_VALUE_PROP_QUALITY                    = 30,
    PREF_VALUE_PVP_SERVER_FILTER               = 31,
    PREF_VALUE_QUALITY_ASSURANCE_BROWSERS      = 32,
    PREF_VALUE_QUALITY_MODE                    = 33,
    PREF_VALUE_RAYCAST_OVERLAY_FAR_DISTANCE    = 34,
    PREF_VALUE_RAYCAST_OVERLAY_FAR_RAY_COUNT_X = 35,
    PREF_VALUE_REFRESH                         = 36,
    PREF_VALUE_SCREEN_SIZE_X                   = 37,
    PREF_VALUE_SCREEN_SIZE_Y                   = 38,
    PREF_VALUE_SOUND_QUALITY                   = 39,
    PREF_VALUE_SOUND_VOIP_DUCK                 = 40,
    PREF_VALUE_TERRITORY                       = 41,
    PREF_VALUE_TEXTURE_LOD                     = 42,
    PREF_VALUE_VENDOR_BAG_STATE                = 43,
    PREF_VALUE_VOL_ENVIRONMENT                 = 44,
    PREF_VALUE_VOL_DIALOG                      = 45,
    PREF_VALUE_VOL_EFFECT                      = 46,
    PREF_VALUE_VOL_MASTER                      = 47,
    PREF_VALUE_VOL_MUSIC                       = 48,
    PREF_VALUE_VOL_UI                          = 49,
    PREF_VALUE_WINDOW_POS_X                    = 50,
    PREF_VALUE_WINDOW_POS_Y                    = 51,
    PREF_VALUE_WINDOW_SIZE_X                   = 52,
    PREF_VALUE_WINDOW_SIZE_Y                   = 53,
    PREF_VALUES                                = 54,
};

// Strings: at most 255 UTF-16 units and the terminator.
enum : uint32_t {
    PREF_STRING_EMAIL                    = 0,
    PREF_STRING_LONG_TERM_LOGIN_SESSION  = 1,
    PREF_STRING_QUALITY_ASSURANCE_MACROS = 2,
    PREF_STRINGS                         = 3,
    PREF_STRING_CHARS                    = 256,
};

// Enumerations (kept as the position of their value in the allowed table).
enum : uint32_t {
    PREF_ENUM_MULTI_SAMPLE    = 0,
    PREF_ENUM_REFLECTIONS     = 1,
    PREF_ENUM_SHADER_QUALITY  = 2,
    PREF_ENUM_SHADOW_QUALITY  = 3,
    PREF_ENUM_TERRAIN_QUALITY = 4,
    PREF_ENUM_UI_SCALE        = 5,
    PREF_ENUM_DECAL_QUALITY   = 6,
    PREF_ENUMS                = 7,
};

// Windows.
enum : uint32_t {
    PREF_WINDOW_ACCOUNT_0 = 0,
    PREF_WINDOW_ACCOUNT_1 = 1,
    PREF_WINDOW_LOCAL_2   = 2,
    PREF_WINDOW_ACCOUNT_3 = 3,
    PREF_WINDOWS          = 4,
};

// Key bindings: one entry per key code of the input layer (its KEYS), each
// the code the key produces (below 256); kept in the account location.
enum : uint32_t {
    PREF_KEY_BINDINGS = 117,
};

// Bit 0 of PrefValueInfo::flags: a caller's value is verified against the
// clamp rule when it is set.
inline constexpr uint32_t PREF_VALUE_INFO_FLAG_VERIFY = 1u << 0;
// Bit 0 of PrefStringInfo::flags: texts compare case-sensitively.
inline constexpr uint32_t PREF_STRING_INFO_FLAG_CASE_SENSITIVE = 1u << 0;
// Bit 0 of PrefWindowInfo::flags: the window's flag word starts as 1.
inline constexpr uint32_t PREF_WINDOW_INFO_FLAG_START_SET = 1u << 0;

// A window: a flag word (bits 0-4 meaningful) and a rectangle.
struct PrefWindow {
    uint32_t flags;
    float x0;
    float y0;
    float x1;
    float y1;
};
static_assert(sizeof(PrefWindow) == 20);

// One pair of the mapping between a value's client form and its stored form.
struct PrefValueMapping {
    int32_t clientValue;
    int32_t storedValue;
};

struct PrefValueInfo;

// Checks and converts a value that is about to be stored.
typedef int32_t (*FPrefClamp)(const PrefValueInfo* info, int32_t value);
// The mapping pairs of a value (at least one), their count in *count.
typedef const PrefValueMapping* (*FPrefGetMapping)(unsigned* count);
// Edits a text that is about to be stored.
typedef void (*FPrefStringFilter)(char16_t* text, unsigned chars);

struct PrefFlagInfo {
    const char16_t* name;  // null: never imported from the text profile
    uint32_t key;
    uint32_t location;
};

struct PrefValueInfo {
    const char16_t* name;
    uint32_t flags;
    uint32_t key;
    uint32_t location;
    FPrefClamp clampProc;            // null: any value is kept
    FPrefGetMapping getMappingProc;  // null: the stored form is the value
    uint32_t minimum;                // range of the clamp rule, compared unsigned
    uint32_t maximum;
};

struct PrefStringInfo {
    const char16_t* name;
    uint32_t flags;
    FPrefStringFilter filterProc;
    uint32_t key;
    uint32_t location;
};

struct PrefEnumInfo {
    const char16_t* name;
    uint32_t valueCount;
    const int32_t* values;
    uint32_t key;
    uint32_t location;
};

struct PrefWindowInfo {
    const char16_t* name;
    uint32_t key;
    uint32_t location;
    uint32_t flags;
};

extern const PrefFlagInfo s_flagInfo[PREF_FLAGS];
extern const PrefValueInfo s_valueInfo[PREF_VALUES];
extern const PrefStringInfo s_stringInfo[PREF_STRINGS];
extern const PrefEnumInfo s_enumInfo[PREF_ENUMS];
extern const PrefWindowInfo s_windowInfo[PREF_WINDOWS];

// The kinds whose preferences are found by stored key.
enum EPrefKind : uint32_t {
    PREF_KIND_FLAG,
    PREF_KIND_VALUE,
    PREF_KIND_STRING,
    PREF_KIND_ENUM,
    PREF_KIND_WINDOW,
    PREF_KINDS,
};

// Number of preferences of a kind.
uint32_t PrefKeysGetCount(EPrefKind kind);
// Stored key and location of a preference; asserts the index.
uint32_t PrefKeysGetKey(EPrefKind kind, uint32_t index);
uint32_t PrefKeysGetLocation(EPrefKind kind, uint32_t index);
// The index of the preference of `kind` kept in `location` under `key`;
// false when there is none.
bool PrefKeysFind(EPrefKind kind, uint32_t location, uint32_t key, uint32_t* index);
// The highest stored key among a kind's preferences of a location; false
// when the location holds none of that kind.
bool PrefKeysGetHighestKey(EPrefKind kind, uint32_t location, uint32_t* key);

// Clamp rule: a value outside [minimum, maximum] (compared unsigned) becomes
// the minimum.
int32_t PrefKeysClampRange(const PrefValueInfo* info, int32_t value);
// Language rule: a permitted language (0, 2, 3) stays; anything else
// becomes the system default.
int32_t PrefKeysClampLanguage(const PrefValueInfo* info, int32_t value);
// The system default language: the primary language of the user's locale.
int32_t PrefKeysGetSystemLanguage();
// Applies a value's clampProc, when it has one; asserts the index.
int32_t PrefKeysClampValue(uint32_t pref, int32_t value);
// Whether a value has a mapping between client and stored form.
bool PrefKeysHasMapping(uint32_t pref);
// Client form to stored form: a client value without a pair asserts
// "mappingPtr != mappingTerm" and gives 0. Without a mapping: the value.
int32_t PrefKeysToStoredValue(uint32_t pref, int32_t clientValue);
// Stored form to client form: a stored value without a pair gives the first
// pair's client value. Without a mapping: the value.
int32_t PrefKeysFromStoredValue(uint32_t pref, int32_t storedValue);

// The position of `value` in an enumeration's allowed table; 0 when the
// value is not in the table.
uint32_t PrefKeysEnumPosition(uint32_t pref, int32_t value);
// The allowed value at `position`; the first one for a position beyond the
// table.
int32_t PrefKeysEnumValue(uint32_t pref, uint32_t position);

// Graphics settings derived from a preset or from the device.
struct PrefGraphics {
    int32_t antiAlias;  // 0 off, else on
    int32_t compositeHighRes;
    int32_t cinemaQuality;
    int32_t decalQuality;
    int32_t propQuality;
    int32_t depthEffect;
    int32_t reflections;
    int32_t shaderQuality;
    int32_t shadowQuality;
    int32_t terrainQuality;
    int32_t textureLod;
};

// Below this much virtual address space (MiB) a machine counts as small.
inline constexpr uint32_t PREF_GRAPHICS_SMALL_ADDRESS_SPACE_MIB = 4096;

// The graphics of a preset (0..4; another preset is a fatal switch error) on
// a process with `addressSpaceMib` of virtual address space; returns whether
// the preset fits the machine.
bool PrefKeysGetGraphicsPreset(int32_t graphicsPreset, uint32_t addressSpaceMib,
                               PrefGraphics* graphics);
// The graphics that suit an adapter class, a shader class and the video
// memory in MiB; decal and prop quality of *graphics are kept.
void PrefKeysGetGraphicsForDevice(uint32_t adapterClass, uint32_t shaderClass,
                                  uint32_t videoMemoryMib, PrefGraphics* graphics);

// The resets that give the account and the local location their defaults,
// through the store's internal setters (no location is marked for saving).
// The account reset leaves BagState and VendorBagState to its caller.
void PrefKeysResetAccount();
void PrefKeysResetLocal();
