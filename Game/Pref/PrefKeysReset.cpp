/*
 * Writes the default preferences, one function for the account set and one for the local set. The
 * defaults are lists of index and value pairs that small helpers pass row by row to the internal
 * setters of the store. Those setters do not mark anything as needing a save, and they ignore
 * calls made before the store is initialised. Graphics defaults take a detour: a preset row is
 * fetched into a PrefGraphics and then spread over the enumerations, flags and values that hold
 * its fields.
 */
#include "Game/Const/ConstKey.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"

#include <initializer_list>

namespace {

// One row of a default list. The index has no kind of its own: the helper that receives the list
// decides whether it means a flag, a value or an enumeration, so a row in the wrong list would set
// an unrelated preference.
struct PrefKeysSetting {
    uint32_t pref;
    int32_t value;
};

void PrefKeysSetFlags(std::initializer_list<PrefKeysSetting> settings) {
    for (const PrefKeysSetting& setting : settings)
        PrefSetFlagInternal(setting.pref, setting.value);
}

// These values pass through the clamp of the store, but listeners are not told about them.
void PrefKeysSetValues(std::initializer_list<PrefKeysSetting> settings) {
    for (const PrefKeysSetting& setting : settings)
        PrefSetValueInternal(setting.pref, setting.value);
}

// Takes enumeration values; PrefSetEnumInternal turns them into the table positions that the store
// keeps.
void PrefKeysSetEnums(std::initializer_list<PrefKeysSetting> settings) {
    for (const PrefKeysSetting& setting : settings)
        PrefSetEnumInternal(setting.pref, setting.value);
}

// Reads eight of the eleven fields. Cinema, decal and prop quality are left out, and
// PrefKeysResetLocal sets decal and prop quality on its own.
void PrefKeysApplyGraphics(const PrefGraphics& graphics) {
    PrefKeysSetEnums({{PREF_ENUM_REFLECTIONS, graphics.reflections},
                      {PREF_ENUM_TERRAIN_QUALITY, graphics.terrainQuality},
                      {PREF_ENUM_SHADER_QUALITY, graphics.shaderQuality},
                      {PREF_ENUM_SHADOW_QUALITY, graphics.shadowQuality}});
    PrefSetFlagInternal(PREF_FLAG_COMPOSITE_HIGH_RES, graphics.compositeHighRes);
    // Anti-aliasing is reduced to 0 or 1, whatever non-zero number the struct holds.
    PrefKeysSetValues({{PREF_VALUE_ANTI_ALIAS, graphics.antiAlias ? 1 : 0},
                       {PREF_VALUE_TEXTURE_LOD, graphics.textureLod},
                       {PREF_VALUE_DEPTH_EFFECT, graphics.depthEffect}});
}

// Serves both as the stored preset number and as the row that is applied, so the two cannot drift
// apart.
constexpr int32_t PREF_KEYS_DEFAULT_PRESET = 2;

}  // namespace

// PrefStoreResetAccount zeroes the windows before this call, so a window that is not listed here
// keeps its zeroed rectangle.
void PrefKeysResetAccount() {
    PrefKeysSetFlags({{PREF_FLAG_AUTO_LOOT_CONTAINERS, 0},
                      {PREF_FLAG_AUTO_TARGET_ON_SKILL_USE, 1},
                      {PREF_FLAG_CANCEL_AUTO_ATTACK_ON_TARGET_CHANGE, 1},
                      {PREF_FLAG_ACCOUNT_19, 0},
                      {PREF_FLAG_ACCOUNT_25, 0},
                      {PREF_FLAG_ACCOUNT_26, 0},
                      {PREF_FLAG_DOUBLE_CLICK_TO_INTERACT, 1},
                      {PREF_FLAG_DOUBLE_TAP_TO_EVADE, 1},
                      {PREF_FLAG_ACCOUNT_27, 1},
                      {PREF_FLAG_SMART_CAST, 0},
                      {PREF_FLAG_TARGET_COLLISION, 1},
                      {PREF_FLAG_ACCOUNT_48, 0},
                      {PREF_FLAG_COMPASS_ROTATION, 1}});
    // The store copies the struct, so a local is enough.
    const PrefWindow window3 = {0x12, 25.0f, 600.0f, 375.0f, 200.0f};
    PrefSetWindowInternal(PREF_WINDOW_ACCOUNT_3, &window3);
    const PrefWindow window0 = {0x13, 0.0f, 190.0f, 400.0f, 0.0f};
    PrefSetWindowInternal(PREF_WINDOW_ACCOUNT_0, &window0);
    PrefKeysSetValues({{PREF_VALUE_CHARACTER_11, 0},
                       {PREF_VALUE_CHARACTER_12, 0},
                       {PREF_VALUE_CHARACTER_13, 0},
                       {PREF_VALUE_CHARACTER_14, 0},
                       {PREF_VALUE_GAMEPAD_CONFIG, 0}});
    PrefKeysSetFlags({{PREF_FLAG_SIMPLE_PARTY_UI, 0},
                      {PREF_FLAG_ACCOUNT_42, 1},
                      {PREF_FLAG_ACCOUNT_43, 0},
                      {PREF_FLAG_ACCOUNT_41, 0},
                      {PREF_FLAG_ACCOUNT_44, 0}});
    // The count has to equal PREF_KEY_BINDINGS, otherwise the store drops the whole table. A table
    // that differs from the current one is also handed on to the key remapping.
    PrefSetKeysInternal(PREF_KEY_BINDINGS, ConstKeyGetDefaultBindings());
}

// PrefInit calls this after the account defaults and skips it in demo mode.
void PrefKeysResetLocal() {
    // Asked once and used for text and audio alike, which agrees with the match flag set below.
    const int32_t language = PrefKeysGetSystemLanguage();
    PrefKeysSetValues({{PREF_VALUE_LANGUAGE, language}, {PREF_VALUE_LANGUAGE_AUDIO, language}});
    PrefSetFlagInternal(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, 1);
    PrefKeysSetValues({{PREF_VALUE_QUALITY_MODE, 2},
                       {PREF_VALUE_GRAPHICS_PRESET, PREF_KEYS_DEFAULT_PRESET}});
    // The result of the preset call can be ignored because preset 2 returns true for any address
    // space.
    PrefGraphics graphics = {};
    // The default preset does not depend on the machine's address space.
    PrefKeysGetGraphicsPreset(PREF_KEYS_DEFAULT_PRESET, PREF_GRAPHICS_SMALL_ADDRESS_SPACE_MIB,
                              &graphics);
    // Preset 2 yields reflections 1, terrain 1, shader 2, shadow 2, depth 2 and texture 1, with
    // anti-aliasing and composite off.
    PrefKeysApplyGraphics(graphics);
    PrefSetValueInternal(PREF_VALUE_FULLSCREEN_GAMMA, 0);
    // Runs after PrefKeysApplyGraphics, so shader quality ends at 3 and not at the preset's 2. The
    // numbers are values, not positions: in the UI scale table, position 0 holds -1.
    PrefKeysSetEnums({{PREF_ENUM_MULTI_SAMPLE, 0},
                      {PREF_ENUM_SHADER_QUALITY, 3},
                      {PREF_ENUM_UI_SCALE, 0},
                      {PREF_ENUM_DECAL_QUALITY, 0}});
    // Unlike the silent setters around it, this one tells the listeners, even if the value was 0
    // already.
    PrefSetValueNotifyInternal(PREF_VALUE_PROP_QUALITY, 0);
    PrefKeysSetFlags({{PREF_FLAG_AGENT_MONITOR_FLOATERS_ARE_HIDDEN_IF_UNIMPORTANT, 1},
                      {PREF_FLAG_AGENT_MONITOR_FLOATERS_ARE_SHOWN_VER2, 0},
                      {PREF_FLAG_AGENT_MONITOR_FLOATERS_DEFAULT_TO_OPEN, 1},
                      {PREF_FLAG_CHARACTER_COLLIDERS_OVERLAY_IS_SHOWN, 0},
                      {PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN, 0},
                      {PREF_FLAG_COMPOSITE_HIGH_RES, 0},
                      {PREF_FLAG_GADGET_REGION_OVERLAY_IS_SHOWN, 0},
                      {PREF_FLAG_MAP_SECTOR_OUTLINES_ARE_SHOWN, 0},
                      {PREF_FLAG_SHOW_FPS, 0},
                      {PREF_FLAG_SHOW_SELECTION_EFFECTS, 1},
                      {PREF_FLAG_VISUALIZE_EFFECT_BONES, 0}});
    PrefKeysSetValues({{PREF_VALUE_ARROW_TIME_FADE_MILLISECONDS, 500},
                       {PREF_VALUE_ARROW_TIME_TIMESCALE_PER_MILLE, 100},
                       {PREF_VALUE_RAYCAST_OVERLAY_FAR_DISTANCE, 3000},
                       {PREF_VALUE_RAYCAST_OVERLAY_FAR_RAY_COUNT_X, 40}});
    PrefKeysSetFlags({{PREF_FLAG_SCREEN_INIT, 1},
                      {PREF_FLAG_WINDOWED, 0},
                      {PREF_FLAG_WINDOWED_FULLSCREEN, 0}});
    // The clamp turns a number outside its range into the minimum, so a default must lie inside it
    // to survive. The screen size is above its lower limits of 640 and 480, and 100 is the highest
    // music volume that is kept, since 101 would become 0.
    PrefKeysSetValues({{PREF_VALUE_REFRESH, 0},
                       {PREF_VALUE_SCREEN_SIZE_X, 1024},
                       {PREF_VALUE_SCREEN_SIZE_Y, 768},
                       {PREF_VALUE_WINDOW_POS_X, 0},
                       {PREF_VALUE_WINDOW_POS_Y, 0},
                       {PREF_VALUE_WINDOW_SIZE_X, 1024},
                       {PREF_VALUE_WINDOW_SIZE_Y, 768},
                       {PREF_VALUE_VOL_MASTER, 100},
                       {PREF_VALUE_VOL_ENVIRONMENT, 100},
                       {PREF_VALUE_VOL_EFFECT, 100},
                       {PREF_VALUE_VOL_MUSIC, 100},
                       {PREF_VALUE_VOL_DIALOG, 100},
                       {PREF_VALUE_VOL_UI, 100},
                       {PREF_VALUE_FLOATER_SCALE, 50},
                       {PREF_VALUE_SOUND_QUALITY, 2},
                       {PREF_VALUE_SOUND_VOIP_DUCK, 100}});
    PrefKeysSetFlags({{PREF_FLAG_SOUND_EAX, 0},
                      {PREF_FLAG_SOUND_GLOBAL_FOCUS, 0},
                      {PREF_FLAG_SOUND_HARDWARE_3D, 0},
                      {PREF_FLAG_GAMEPAD_UI_SHOWN, 0},
                      {PREF_FLAG_GAMEPAD_RUMBLE, 1},
                      {PREF_FLAG_CAMERA_DUELING, 0},
                      {PREF_FLAG_CAMERA_FIRST_PERSON, 0},
                      {PREF_FLAG_CAMERA_SHAKE, 1},
                      {PREF_FLAG_SHOW_RECHARGE, 0}});
    // The clamp accepts -1 for the roster filter, so it is stored as written.
    PrefKeysSetValues({{PREF_VALUE_CAMERA_DISTANCE, 0},
                       {PREF_VALUE_PARTY_DIALOG_LAST_TAB, 0},
                       {PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, 0},
                       {PREF_VALUE_HERO_DIALOG_LAST_TAB, 0},
                       {PREF_VALUE_ACCOUNT_DIALOG_LAST_TAB, 0},
                       {PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB, 0},
                       {PREF_VALUE_GUILD_DIALOG_LAST_TAB, 0},
                       {PREF_VALUE_HERO_DIALOG_CRAFTING_TYPE, 0},
                       {PREF_VALUE_GUILD_ROSTER_FILTER, -1},
                       {PREF_VALUE_GUILD_ROSTER_SORT_COLUMN, 0}});
    PrefSetFlagInternal(PREF_FLAG_VENDOR_DIALOG_ALPHA_SORT, 0);
    PrefSetValueInternal(PREF_VALUE_QUALITY_ASSURANCE_BROWSERS, 0);
    PrefKeysSetFlags({{PREF_FLAG_INVENTORY_ONE_BAG, 0}, {PREF_FLAG_ALERT_TRAIT_TAB, 0}});
    PrefSetValueInternal(PREF_VALUE_PVP_SERVER_FILTER, 0);
}
