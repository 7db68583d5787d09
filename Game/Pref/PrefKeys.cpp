/*
 * Holds the constant tables that describe the flags, values, strings, enumerations and windows,
 * and the functions that look up and convert preferences by them. A caller's index picks a row,
 * which gives the stored key, the location and, for a value, its clamp and mapping rules;
 * PrefKeysFind goes the other way, from location and stored key to the index. Lookups that work on
 * several kinds share PrefKeysGetIdentity, which reduces the five record types to a key and a
 * location. The tables are constant and the functions keep no state between calls, so no order of
 * calls is needed.
 */
#include "Game/Pref/PrefKeys.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Game/Language/LanguageRule.h"

namespace {

constexpr uint32_t PREF_KEYS_ACCOUNT = PREF_LOCATION_ACCOUNT;
constexpr uint32_t PREF_KEYS_CHARACTER = PREF_LOCATION_CHARACTER;
constexpr uint32_t PREF_KEYS_LOCAL = PREF_LOCATION_LOCAL;
constexpr uint32_t PREF_KEYS_VERIFY = PREF_VALUE_INFO_FLAG_VERIFY;
// As a maximum this sets no upper bound, because the range rule compares unsigned.
constexpr uint32_t PREF_KEYS_ANY = 0xFFFFFFFFu;

// The table needs at least one pair: PrefKeysGetMapping asserts a count that is not zero, and
// PrefKeysFromStoredValue falls back to the first pair.
const PrefValueMapping s_prefKeysGamepadConfigMapping[] = {{0, 0}};

const PrefValueMapping* PrefKeysGetGamepadConfigMapping(unsigned* count) {
    *count = arrsize(s_prefKeysGamepadConfigMapping);
    return s_prefKeysGamepadConfigMapping;
}

// The allowed values of the enumerations. A preference is kept as a position in its table, so
// reordering or inserting values changes what positions already saved mean. The first value is
// also the fallback for an unknown position.
const int32_t s_prefKeysMultiSample[] = {0, 1, 2, 3};
const int32_t s_prefKeysReflections[] = {0, 1, 2};
const int32_t s_prefKeysShaderQuality[] = {0, 1, 2, 3};
const int32_t s_prefKeysShadowQuality[] = {0, 1, 2, 3, 4};
const int32_t s_prefKeysTerrainQuality[] = {0, 1, 2};
// Position and value differ here: -1 is kept as position 0 and 2 as position 3.
const int32_t s_prefKeysUiScale[] = {-1, 0, 1, 2};
const int32_t s_prefKeysDecalQuality[] = {0, 1};

// A value record with the clamp rule over [minimum, maximum].
constexpr PrefValueInfo PrefKeysRanged(const char16_t* name, uint32_t flags, uint32_t key,
                                       uint32_t location, uint32_t minimum, uint32_t maximum) {
    // The initializers follow the field order of PrefValueInfo; minimum and maximum are neighbours
    // of the same type, so swapping them would still compile.
    return {name, flags, key, location, PrefKeysClampRange, nullptr, minimum, maximum};
}

// With the range 0 to 0xFFFFFFFF the clamp rule never changes a value, so negative numbers pass as
// well.
constexpr PrefValueInfo PrefKeysAny(const char16_t* name, uint32_t key, uint32_t location) {
    return PrefKeysRanged(name, 0, key, location, 0, PREF_KEYS_ANY);
}

constexpr PrefValueInfo PrefKeysLanguage(const char16_t* name, uint32_t key) {
    // PrefKeysClampLanguage ignores the record it is given, so the range here has no effect on the
    // result.
    return {name, PREF_KEYS_VERIFY, key, PREF_KEYS_LOCAL, PrefKeysClampLanguage, nullptr, 0,
            PREF_KEYS_ANY};
}

// The count must be that of the values array, since PrefKeysEnumPosition and PrefKeysEnumValue
// rely on it as their bound. Enumerations are local without exception, so no location is passed.
constexpr PrefEnumInfo PrefKeysEnum(const char16_t* name, const int32_t* values, uint32_t count,
                                    uint32_t key) {
    return {name, count, values, key, PREF_KEYS_LOCAL};
}

}  // namespace

// The row order must match the PREF_FLAG_ indices in the header, as the tables are read by index
// alone. The second column is the stored key and is independent of the place: AlertTraitTab is row
// 3 with key 51, and AutoLootContainers is row 4 with key 3. A missing row would still compile,
// shifting the later rows and leaving a zeroed record at the end, which reads as key 0 in the
// account location.
const PrefFlagInfo s_flagInfo[PREF_FLAGS] = {
    {u"AgentMonitorFloatersAreHiddenIfUnimportant", 0, PREF_KEYS_LOCAL},
    {u"AgentMonitorFloatersAreShownVer2", 1, PREF_KEYS_LOCAL},
    {u"AgentMonitorFloatersDefaultToOpen", 2, PREF_KEYS_LOCAL},
    {u"AlertTraitTab", 51, PREF_KEYS_CHARACTER},
    {u"AutoLootContainers", 3, PREF_KEYS_ACCOUNT},
    {u"AutoPlayLauncher", 52, PREF_KEYS_LOCAL},
    {u"AutoTargetOnSkillUse", 4, PREF_KEYS_ACCOUNT},
    {u"CameraDueling", 5, PREF_KEYS_LOCAL},
    {u"CameraFirstPerson", 6, PREF_KEYS_LOCAL},
    {u"CameraShake", 7, PREF_KEYS_LOCAL},
    {u"CancelAutoAttackOnTargetChange", 8, PREF_KEYS_ACCOUNT},
    {u"CharSelectShowMedals", 10, PREF_KEYS_ACCOUNT},
    {u"CharacterCollidersOverlayIsShown", 9, PREF_KEYS_LOCAL},
    {u"CollisionGeometryOverlayIsShown", 11, PREF_KEYS_LOCAL},
    {u"CompassRotation", 12, PREF_KEYS_ACCOUNT},
    {u"CompositeHighRes", 14, PREF_KEYS_LOCAL},
    {u"DoubleClickToInteract", 16, PREF_KEYS_ACCOUNT},
    {u"DoubleTapToEvade", 17, PREF_KEYS_ACCOUNT},
    {u"GadgetRegionOverlayIsShown", 18, PREF_KEYS_LOCAL},
    {nullptr, 19, PREF_KEYS_ACCOUNT},
    {u"GamepadRumble", 20, PREF_KEYS_LOCAL},
    {u"GamepadUiShown", 21, PREF_KEYS_LOCAL},
    {u"InventoryOneBag", 50, PREF_KEYS_LOCAL},
    {u"LanguageAudioMatchText", 22, PREF_KEYS_LOCAL},
    {u"MapSectorOutlinesAreShown", 23, PREF_KEYS_LOCAL},
    {nullptr, 24, PREF_KEYS_ACCOUNT},
    {nullptr, 25, PREF_KEYS_ACCOUNT},
    {nullptr, 26, PREF_KEYS_ACCOUNT},
    {u"EmailAddress", 27, PREF_KEYS_LOCAL},
    {u"Password", 28, PREF_KEYS_LOCAL},
    {u"ScreenInit", 48, PREF_KEYS_LOCAL},
    {u"Windowed", 29, PREF_KEYS_LOCAL},
    {u"ShowFps", 31, PREF_KEYS_LOCAL},
    {u"ShowRecharge", 32, PREF_KEYS_LOCAL},
    {u"ShowSelectionEffects", 33, PREF_KEYS_LOCAL},
    {u"SimplePartyUi", 34, PREF_KEYS_ACCOUNT},
    {u"SmartCast", 35, PREF_KEYS_ACCOUNT},
    {u"SoundEax", 36, PREF_KEYS_LOCAL},
    {u"SoundGlobalFocus", 37, PREF_KEYS_LOCAL},
    {u"SoundHardware3d", 38, PREF_KEYS_LOCAL},
    {u"TargetCollision", 49, PREF_KEYS_ACCOUNT},
    {nullptr, 39, PREF_KEYS_ACCOUNT},
    {nullptr, 41, PREF_KEYS_ACCOUNT},
    {nullptr, 40, PREF_KEYS_ACCOUNT},
    {nullptr, 42, PREF_KEYS_ACCOUNT},
    {u"VendorDialogAlphaSort", 43, PREF_KEYS_LOCAL},
    {u"VerticalSync", 44, PREF_KEYS_LOCAL},
    {u"VisualizeEffectBones", 45, PREF_KEYS_LOCAL},
    {nullptr, 47, PREF_KEYS_ACCOUNT},
    {u"WindowedFullscreen", 46, PREF_KEYS_LOCAL},
};

// The rows follow the PREF_VALUE_ indices, not the keys: CinemaQuality is row 7 with key 52, while
// CompassZoom is row 9 with key 7. Changing a key cuts the preference off from values saved under
// the old one; moving a row without its index gives callers another preference's rules.
const PrefValueInfo s_valueInfo[PREF_VALUES] = {
    PrefKeysAny(u"AccountDialogLastTab", 0, PREF_KEYS_LOCAL),
    PrefKeysAny(u"AccountDialogStorageTab", 1, PREF_KEYS_LOCAL),
    PrefKeysAny(u"AntiAlias", 2, PREF_KEYS_LOCAL),
    PrefKeysRanged(u"ArrowTimeFadeMilliseconds", 0, 3, PREF_KEYS_LOCAL, 1, PREF_KEYS_ANY),
    PrefKeysRanged(u"ArrowTimeTimescalePerMille", 0, 4, PREF_KEYS_LOCAL, 1, 100000),
    PrefKeysAny(u"BagState", 5, PREF_KEYS_CHARACTER),
    PrefKeysAny(u"CameraDistance", 6, PREF_KEYS_LOCAL),
    PrefKeysRanged(u"CinemaQuality", 0, 52, PREF_KEYS_LOCAL, 0, 1),
    PrefKeysAny(u"CraftingDialogTab", 8, PREF_KEYS_LOCAL),
    PrefKeysAny(u"CompassZoom", 7, PREF_KEYS_LOCAL),
    PrefKeysAny(u"DepthEffect", 9, PREF_KEYS_LOCAL),
    PrefKeysAny(nullptr, 10, PREF_KEYS_CHARACTER),
    PrefKeysAny(nullptr, 11, PREF_KEYS_CHARACTER),
    PrefKeysAny(nullptr, 12, PREF_KEYS_CHARACTER),
    PrefKeysAny(nullptr, 13, PREF_KEYS_CHARACTER),
    PrefKeysRanged(u"FloaterScale", PREF_KEYS_VERIFY, 14, PREF_KEYS_LOCAL, 0, 100),
    PrefKeysRanged(u"FullscreenGamma", 0, 15, PREF_KEYS_LOCAL, 0, 229376),
    {u"GamepadConfig", 0, 16, PREF_KEYS_ACCOUNT, nullptr, PrefKeysGetGamepadConfigMapping, 0,
     PREF_KEYS_ANY},
    PrefKeysAny(u"GraphicsPreset", 17, PREF_KEYS_LOCAL),
    PrefKeysAny(u"GuildDialogLastTab", 18, PREF_KEYS_LOCAL),
    PrefKeysAny(u"GuildRosterFilter", 19, PREF_KEYS_LOCAL),
    PrefKeysAny(u"GuildRosterSortColumn", 20, PREF_KEYS_LOCAL),
    PrefKeysAny(u"HeroDialogCraftingType", 21, PREF_KEYS_LOCAL),
    PrefKeysAny(u"HeroDialogLastSkillsTab", 22, PREF_KEYS_LOCAL),
    PrefKeysAny(u"HeroDialogLastTab", 23, PREF_KEYS_LOCAL),
    PrefKeysLanguage(u"Language", 24),
    PrefKeysLanguage(u"LanguageAudio", 25),
    PrefKeysRanged(u"LastDevice", PREF_KEYS_VERIFY, 26, PREF_KEYS_LOCAL, 0, 65535),
    PrefKeysAny(u"PartyDialogLastTab", 27, PREF_KEYS_LOCAL),
    PrefKeysAny(u"PasswordHashVersion", 53, PREF_KEYS_LOCAL),
    PrefKeysAny(u"PropQuality", 28, PREF_KEYS_LOCAL),
    PrefKeysAny(u"PvpServerFilter", 54, PREF_KEYS_LOCAL),
    PrefKeysAny(u"QualityAssuranceBrowsers", 29, PREF_KEYS_LOCAL),
    PrefKeysAny(u"QualityMode", 30, PREF_KEYS_LOCAL),
    PrefKeysAny(u"RaycastOverlayFarDistance", 31, PREF_KEYS_LOCAL),
    PrefKeysRanged(u"RaycastOverlayFarRayCountX", 0, 32, PREF_KEYS_LOCAL, 1, PREF_KEYS_ANY),
    PrefKeysAny(u"Refresh", 33, PREF_KEYS_LOCAL),
    PrefKeysRanged(u"ScreenSizeX", 0, 34, PREF_KEYS_LOCAL, 640, PREF_KEYS_ANY),
    PrefKeysRanged(u"ScreenSizeY", 0, 35, PREF_KEYS_LOCAL, 480, PREF_KEYS_ANY),
    PrefKeysRanged(u"SoundQuality", PREF_KEYS_VERIFY, 36, PREF_KEYS_LOCAL, 0, 4),
    PrefKeysRanged(u"SoundVoipDuck", PREF_KEYS_VERIFY, 37, PREF_KEYS_LOCAL, 0, 100),
    PrefKeysRanged(u"Territory", 0, 38, PREF_KEYS_LOCAL, 1, 7),
    PrefKeysRanged(u"TextureLod", 0, 39, PREF_KEYS_LOCAL, 0, 2),
    PrefKeysAny(u"VendorBagState", 40, PREF_KEYS_CHARACTER),
    PrefKeysRanged(u"VolEnvironment", PREF_KEYS_VERIFY, 43, PREF_KEYS_LOCAL, 0, 100),
    PrefKeysRanged(u"VolDialog", PREF_KEYS_VERIFY, 41, PREF_KEYS_LOCAL, 0, 100),
    PrefKeysRanged(u"VolEffect", PREF_KEYS_VERIFY, 42, PREF_KEYS_LOCAL, 0, 100),
    PrefKeysRanged(u"VolMaster", PREF_KEYS_VERIFY, 44, PREF_KEYS_LOCAL, 0, PREF_KEYS_ANY),
    PrefKeysRanged(u"VolMusic", PREF_KEYS_VERIFY, 45, PREF_KEYS_LOCAL, 0, 100),
    PrefKeysRanged(u"VolUi", PREF_KEYS_VERIFY, 46, PREF_KEYS_LOCAL, 0, 100),
    PrefKeysRanged(u"WindowPosX", 0, 47, PREF_KEYS_LOCAL, 0, 2147483647),
    PrefKeysRanged(u"WindowPosY", 0, 48, PREF_KEYS_LOCAL, 0, 2147483647),
    PrefKeysRanged(u"WindowSizeX", 0, 49, PREF_KEYS_LOCAL, 20, PREF_KEYS_ANY),
    PrefKeysRanged(u"WindowSizeY", 0, 50, PREF_KEYS_LOCAL, 20, PREF_KEYS_ANY),
};

// No string has a filter, and the flag for case-sensitive comparison is clear in each row.
const PrefStringInfo s_stringInfo[PREF_STRINGS] = {
    {u"Email", 0, nullptr, 0, PREF_KEYS_LOCAL},
    {u"LongTermLoginSession", 0, nullptr, 1, PREF_KEYS_LOCAL},
    {u"QualityAssuranceMacros", 0, nullptr, 2, PREF_KEYS_LOCAL},
};

// Rows follow the PREF_ENUM_ indices; DecalQuality is the last row, 6, but has key 0, and the
// others have their row number plus one as key.
const PrefEnumInfo s_enumInfo[PREF_ENUMS] = {
    PrefKeysEnum(u"MultiSample", s_prefKeysMultiSample, arrsize(s_prefKeysMultiSample), 1),
    PrefKeysEnum(u"Reflections", s_prefKeysReflections, arrsize(s_prefKeysReflections), 2),
    PrefKeysEnum(u"ShaderQuality", s_prefKeysShaderQuality, arrsize(s_prefKeysShaderQuality), 3),
    PrefKeysEnum(u"ShadowQuality", s_prefKeysShadowQuality, arrsize(s_prefKeysShadowQuality), 4),
    PrefKeysEnum(u"TerrainQuality", s_prefKeysTerrainQuality, arrsize(s_prefKeysTerrainQuality),
                 5),
    PrefKeysEnum(u"UiScale", s_prefKeysUiScale, arrsize(s_prefKeysUiScale), 6),
    PrefKeysEnum(u"DecalQuality", s_prefKeysDecalQuality, arrsize(s_prefKeysDecalQuality), 0),
};

// The last column is the flags word; being 0, it leaves PREF_WINDOW_INFO_FLAG_START_SET clear for
// each window.
const PrefWindowInfo s_windowInfo[PREF_WINDOWS] = {
    {nullptr, 0, PREF_KEYS_ACCOUNT, 0},
    {nullptr, 1, PREF_KEYS_ACCOUNT, 0},
    {nullptr, 2, PREF_KEYS_LOCAL, 0},
    {nullptr, 3, PREF_KEYS_ACCOUNT, 0},
};

// This is the bound of the lookups below. An unknown kind gives 0 if execution goes on after the
// assert, so their loops do not run and the checked lookup accepts no index.
uint32_t PrefKeysGetCount(EPrefKind kind) {
    switch (kind) {
    case PREF_KIND_FLAG: return PREF_FLAGS;
    case PREF_KIND_VALUE: return PREF_VALUES;
    case PREF_KIND_STRING: return PREF_STRINGS;
    case PREF_KIND_ENUM: return PREF_ENUMS;
    case PREF_KIND_WINDOW: return PREF_WINDOWS;
    default: ASSERT_SWITCH_DEFAULT(kind); return 0;
    }
}

namespace {

// The part that the five record types have in common, so that searches need no code per kind.
struct PrefKeysIdentity {
    uint32_t key;
    uint32_t location;
};

// The fields are read by name because key and location stand at different places in the record
// types.
template <class T>
PrefKeysIdentity PrefKeysIdentityOf(const T& info) {
    return {info.key, info.location};
}

// Stored key and location of a preference whose index is in range.
PrefKeysIdentity PrefKeysGetIdentity(EPrefKind kind, uint32_t index) {
    // There is no range check here: callers either loop below PrefKeysGetCount or come through
    // PrefKeysGetCheckedIdentity. The default answer uses PREF_LOCATIONS, which is the count of
    // locations and so equals none of them.
    switch (kind) {
    case PREF_KIND_FLAG: return PrefKeysIdentityOf(s_flagInfo[index]);
    case PREF_KIND_VALUE: return PrefKeysIdentityOf(s_valueInfo[index]);
    case PREF_KIND_STRING: return PrefKeysIdentityOf(s_stringInfo[index]);
    case PREF_KIND_ENUM: return PrefKeysIdentityOf(s_enumInfo[index]);
    case PREF_KIND_WINDOW: return PrefKeysIdentityOf(s_windowInfo[index]);
    default: ASSERT_SWITCH_DEFAULT(kind); return {0, PREF_LOCATIONS};
    }
}

PrefKeysIdentity PrefKeysGetCheckedIdentity(EPrefKind kind, uint32_t index) {
    // An index outside the table must not reach PrefKeysGetIdentity, which would read past the
    // array. After the assert such an index gives key 0 with the location PREF_LOCATIONS, so a
    // caller can tell it from a real key 0 only by the location.
    const bool inRange = index < PrefKeysGetCount(kind);
    ASSERT(inRange);
    return inRange ? PrefKeysGetIdentity(kind, index) : PrefKeysIdentity{0, PREF_LOCATIONS};
}

}  // namespace

uint32_t PrefKeysGetKey(EPrefKind kind, uint32_t index) {
    return PrefKeysGetCheckedIdentity(kind, index).key;
}

uint32_t PrefKeysGetLocation(EPrefKind kind, uint32_t index) {
    return PrefKeysGetCheckedIdentity(kind, index).location;
}

// Location and key must both match: flag key 51 is found at index 3 for the character location,
// but not for the account. When nothing matches, *index is left as it was.
bool PrefKeysFind(EPrefKind kind, uint32_t location, uint32_t key, uint32_t* index) {
    const uint32_t count = PrefKeysGetCount(kind);
    // The keys are not in ascending order in the tables, so the search goes through the rows one
    // by one.
    for (uint32_t i = 0; i < count; ++i) {
        const PrefKeysIdentity identity = PrefKeysGetIdentity(kind, i);
        if (identity.key == key && identity.location == location) {
            *index = i;
            return true;
        }
    }
    return false;
}

// For values of the character location the keys are 5, 10 to 13 and 40, so the answer is 40. For
// windows of that location there are none, and *key stays unwritten.
bool PrefKeysGetHighestKey(EPrefKind kind, uint32_t location, uint32_t* key) {
    bool found = false;
    const uint32_t count = PrefKeysGetCount(kind);
    for (uint32_t i = 0; i < count; ++i) {
        const PrefKeysIdentity identity = PrefKeysGetIdentity(kind, i);
        // Testing found first keeps *key from being read before it has been set, so the caller
        // need not initialize it.
        if (identity.location == location && (!found || identity.key > *key)) {
            *key = identity.key;
            found = true;
        }
    }
    return found;
}

// A value that is too large also becomes the minimum, not the maximum: 150 for VolMusic (0 to 100)
// gives 0.
int32_t PrefKeysClampRange(const PrefValueInfo* info, int32_t value) {
    // A negative number turns into a large unsigned one. For WindowPosX, whose maximum is
    // 2147483647, -1 becomes 4294967295 and is clamped to 0; for ScreenSizeX, which has no upper
    // bound, -1 is kept.
    const uint32_t unsignedValue = uint32_t(value);
    if (unsignedValue < info->minimum || unsignedValue > info->maximum)
        return int32_t(info->minimum);
    return value;
}

int32_t PrefKeysClampLanguage(const PrefValueInfo*, int32_t value) {
    // The record is not needed, since the permitted set comes from the language rules; the
    // parameter is there to fit FPrefClamp.
    return LanguageIsPermitted(uint32_t(value), LANGUAGE_USE_TEXT, nullptr) ? value : PrefKeysGetSystemLanguage();
}

int32_t PrefKeysGetSystemLanguage() {
    return int32_t(LanguageGetDefault(LANGUAGE_USE_TEXT));
}

// Runs the rule whatever the flags of the record say; PREF_KEYS_VERIFY is not consulted here. An
// index out of range returns the value unchanged after the assert.
int32_t PrefKeysClampValue(uint32_t pref, int32_t value) {
    ASSERT(pref < PREF_VALUES);
    if (pref >= PREF_VALUES || !s_valueInfo[pref].clampProc)
        return value;
    return s_valueInfo[pref].clampProc(&s_valueInfo[pref], value);
}

namespace {

// The mapping pairs of a value; null for a value without mapping.
const PrefValueMapping* PrefKeysGetMapping(uint32_t pref, unsigned* count) {
    // On the early return *count is not written, so callers start it at 0 and test the pointer,
    // not the count.
    ASSERT(pref < PREF_VALUES);
    if (pref >= PREF_VALUES || !s_valueInfo[pref].getMappingProc)
        return nullptr;
    const PrefValueMapping* mapping = s_valueInfo[pref].getMappingProc(count);
    ASSERT(*count);  // tableSize
    // An empty table counts as no mapping, so a caller that gets a pointer can read the first
    // pair.
    return *count ? mapping : nullptr;
}

}  // namespace

// Unlike the other value functions this one does not assert the index; out of range simply answers
// false. In the present table only GamepadConfig answers true.
bool PrefKeysHasMapping(uint32_t pref) {
    return pref < PREF_VALUES && s_valueInfo[pref].getMappingProc;
}

// The first pair with the client value wins. GamepadConfig has just the pair {0, 0}, so 0 gives 0,
// and 1 runs through the loop to the assert.
int32_t PrefKeysToStoredValue(uint32_t pref, int32_t clientValue) {
    unsigned count = 0;
    const PrefValueMapping* mapping = PrefKeysGetMapping(pref, &count);
    if (!mapping)
        return clientValue;
    for (unsigned i = 0; i < count; ++i) {
        if (mapping[i].clientValue == clientValue)
            return mapping[i].storedValue;
    }
    ASSERT_ALWAYS("mappingPtr != mappingTerm");
    return 0;
}

// More lenient than the opposite direction, as an unknown stored value does not assert: 5 for
// GamepadConfig gives the client value 0.
int32_t PrefKeysFromStoredValue(uint32_t pref, int32_t storedValue) {
    unsigned count = 0;
    const PrefValueMapping* mapping = PrefKeysGetMapping(pref, &count);
    if (!mapping)
        return storedValue;
    for (unsigned i = 0; i < count; ++i) {
        if (mapping[i].storedValue == storedValue)
            return mapping[i].clientValue;
    }
    // This read relies on PrefKeysGetMapping having ruled out an empty table.
    return mapping[0].clientValue;
}

// Position 0 is both a real answer and the fallback: for UiScale, -1 gives 0 and so does the
// unlisted value 7. A caller that must tell them apart has to compare with PrefKeysEnumValue.
uint32_t PrefKeysEnumPosition(uint32_t pref, int32_t value) {
    ASSERT(pref < PREF_ENUMS);
    if (pref >= PREF_ENUMS)
        return 0;
    const PrefEnumInfo& info = s_enumInfo[pref];
    for (uint32_t position = 0; position < info.valueCount; ++position) {
        if (info.values[position] == value)
            return position;
    }
    return 0;
}

int32_t PrefKeysEnumValue(uint32_t pref, uint32_t position) {
    ASSERT(pref < PREF_ENUMS);
    if (pref >= PREF_ENUMS)
        return 0;
    const PrefEnumInfo& info = s_enumInfo[pref];
    // The position is checked before the array is read, so a stored position beyond the table is
    // harmless to look up: for UiScale, with 4 values, 3 gives 2 and 4 falls back to position 0,
    // which is -1.
    return info.values[position < info.valueCount ? position : 0];
}
