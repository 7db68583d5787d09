/*
 * Holds the current preferences in static arrays, one per kind, and is the way callers read and
 * change them. Public and internal setters share the same store functions and differ in the mark
 * argument: public ones mark the location as needing a save, internal ones do not. A store
 * function drops a value equal to the current one, writes it, marks it and, for some kinds,
 * notifies listeners. PrefInit has to come first, since getters and setters check s_initialized
 * and otherwise assert and give back an empty result.
 */
#include "Game/Pref/Pref.h"

#include "Core/Basics/MathRound.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Param/Param.h"
#include "Game/Pref/PrefContextInt.h"
#include "Game/Pref/PrefKeySetting.h"
#include "Game/Pref/PrefStoreSession.h"

#include <cstring>

namespace {

// Delays passed to MarkDirty: three seconds in general and two minutes for windows.
enum : uint32_t {
    PREF_SAVE_DELAY_MS = 3000,
    PREF_WINDOW_SAVE_DELAY_MS = 120000,
};

// A mapped value whose stored form differs from its client form.
struct PrefStoredValue {
    uint32_t key;
    int32_t value;
};

// Must be set before any setter runs, including those that write the defaults.
uint32_t s_initialized;
int32_t s_flags[PREF_FLAGS];
int32_t s_values[PREF_VALUES];
char16_t s_strings[PREF_STRINGS][PREF_STRING_CHARS];
// Holds table positions, not values; PrefGetEnum translates on the way out.
uint32_t s_enums[PREF_ENUMS];
uint32_t s_keys[PREF_KEY_BINDINGS];
PrefWindow s_windows[PREF_WINDOWS];
// Kept sorted by key, and holds an entry only while the stored form differs from the client value.
TFArray<PrefStoredValue> s_storedValues;

bool PrefStoreReady() {
    // The return value repeats the test, so callers also stop when execution continues after the
    // assertion.
    ASSERT(s_initialized);
    return s_initialized != 0;
}

// Initialised and the index below count; text names the failed bound.
bool PrefStoreCheck(uint32_t pref, uint32_t count, const char* text) {
    if (!PrefStoreReady())
        return false;
    ASSERTMSG(pref < count, text);
    return pref < count;
}

void PrefStoreMarkDirty(uint32_t location, uint32_t delayMs) {
    PrefContextGet()->MarkDirty(location, delayMs);
}

void PrefStoreFlag(uint32_t pref, int32_t value, bool mark) {
    // Compares truth and not numbers: changing 1 to 2 is no change, and s_flags keeps the 1.
    if ((s_flags[pref] != 0) == (value != 0))
        return;
    s_flags[pref] = value;
    if (mark)
        PrefStoreMarkDirty(s_flagInfo[pref].location, PREF_SAVE_DELAY_MS);
    // Sent for internal changes as well, after the array holds the new value.
    PrefContextNotifyFlag(pref, value);
}

// Keeps the stored-value list in step with a mapped value.
void PrefStoreMappedValue(uint32_t pref, int32_t value) {
    const int32_t stored = PrefKeysToStoredValue(pref, value);
    const uint32_t key = s_valueInfo[pref].key;
    // No entry is needed when both forms agree, because PrefGetStoredValue then falls back to
    // s_values. An old entry must go, or it would still be reported.
    if (stored == value) {
        s_storedValues.SortedRemove(key);
        return;
    }
    if (PrefStoredValue* entry = s_storedValues.SortedFind(key))
        entry->value = stored;
    else
        s_storedValues.SortedInsert(PrefStoredValue{key, stored});
}

// The callers have checked the index; the test here only keeps the
// compiler from assuming any index on the clamp's own out-of-range path.
void PrefStoreValue(uint32_t pref, int32_t value, bool mark) {
    if (pref >= PREF_VALUES)
        return;
    // Clamped before the comparison, so an out-of-range number that ends up at the current value
    // causes neither a write nor a save.
    value = PrefKeysClampValue(pref, value);
    if (value == s_values[pref])
        return;
    s_values[pref] = value;
    if (PrefKeysHasMapping(pref))
        PrefStoreMappedValue(pref, value);
    if (mark)
        PrefStoreMarkDirty(s_valueInfo[pref].location, PREF_SAVE_DELAY_MS);
}

// A caller's value: checked against the key's rule when it asks for that,
// stored, and told to every listener even when it did not change.
void PrefStoreCheckedValue(uint32_t pref, int32_t value, bool mark) {
    if (!PrefStoreCheck(pref, PREF_VALUES, "pref < PREF_VALUES"))
        return;
    // Music volume 101 is logged and asserted here, then PrefStoreValue clamps it to 0 and
    // listeners are told 0.
    if (s_valueInfo[pref].flags & PREF_VALUE_INFO_FLAG_VERIFY) {
        const int32_t clamped = PrefKeysClampValue(pref, value);
        if (clamped != value) {
            LogMsg(LOG_SEVERITY_ERROR,
                   "Pref: Client value out of range (pref: %u, value: %u, clamped: %u)", pref,
                   uint32_t(value), uint32_t(clamped));
            ASSERT_ALWAYS("clampedValue == clientValue");
        }
    }
    PrefStoreValue(pref, value, mark);
    // Reads the array again because the stored number may differ from the argument.
    PrefContextNotifyValue(pref, s_values[pref]);
}

void PrefStoreString(uint32_t pref, const char16_t* text, bool mark) {
    ASSERTMSG(text, "string");
    if (!text)
        return;
    const PrefStringInfo& info = s_stringInfo[pref];
    // The filter edits in place and the caller's text is const, so it works on a copy.
    char16_t filtered[PREF_STRING_CHARS];
    if (info.filterProc) {
        StrCopy(filtered, text, PREF_STRING_CHARS);
        info.filterProc(filtered, PREF_STRING_CHARS);
        text = filtered;
    }
    const bool caseSensitive = info.flags & PREF_STRING_INFO_FLAG_CASE_SENSITIVE;
    // Compared after filtering, so that text which filters down to the current string is not a
    // change.
    if ((caseSensitive ? StrCmp(text, s_strings[pref]) : StrCmpI(text, s_strings[pref])) == 0)
        return;
    StrCopy(s_strings[pref], text, PREF_STRING_CHARS);
    // Runs with or without mark, since the session code has to follow each new token.
    if (pref == PREF_STRING_LONG_TERM_LOGIN_SESSION)
        PrefSessionTokenChanged(s_strings[pref]);
    if (mark)
        PrefStoreMarkDirty(info.location, PREF_SAVE_DELAY_MS);
}

// Does not check the position; callers take it from PrefKeysEnumPosition or test it against
// valueCount first.
void PrefStoreEnumPosition(uint32_t pref, uint32_t position, bool mark) {
    if (position == s_enums[pref])
        return;
    s_enums[pref] = position;
    if (mark)
        PrefStoreMarkDirty(s_enumInfo[pref].location, PREF_SAVE_DELAY_MS);
}

// Coordinates are compared as rounded integers, so moving an edge from 25.0 to 25.2 is dropped and
// starts no save.
bool PrefStoreWindowsEqual(const PrefWindow& a, const PrefWindow& b) {
    return a.flags == b.flags && MathRoundToInt(a.x0) == MathRoundToInt(b.x0) &&
           MathRoundToInt(a.y0) == MathRoundToInt(b.y0) &&
           MathRoundToInt(a.x1) == MathRoundToInt(b.x1) &&
           MathRoundToInt(a.y1) == MathRoundToInt(b.y1);
}

void PrefStoreWindow(uint32_t pref, const PrefWindow* window, bool mark) {
    ASSERT(window);
    if (!window || PrefStoreWindowsEqual(*window, s_windows[pref]))
        return;
    s_windows[pref] = *window;
    if (mark)
        PrefStoreMarkDirty(s_windowInfo[pref].location, PREF_WINDOW_SAVE_DELAY_MS);
    // Listeners get a pointer to the stored copy and not to the caller's struct.
    PrefContextNotifyWindow(pref, &s_windows[pref]);
}

void PrefStoreKeys(uint32_t count, const uint32_t* bindings, bool mark) {
    if (!PrefStoreReady())
        return;
    ASSERTMSG(count == PREF_KEY_BINDINGS, "count == KEYS");
    // A wrong count asserts above, while a null or identical table is ignored quietly. The count
    // test also protects the fixed-size copy below.
    if (count != PREF_KEY_BINDINGS || !bindings ||
        std::memcmp(s_keys, bindings, sizeof(s_keys)) == 0)
        return;
    std::memcpy(s_keys, bindings, sizeof(s_keys));
    if (mark)
        PrefStoreMarkDirty(PREF_LOCATION_ACCOUNT, PREF_SAVE_DELAY_MS);
    // Applies to internal changes too, so default bindings take effect at once.
    PrefKeySettingSetRemap(s_keys);
}

// Writes the array directly, so there is neither a notification nor a save mark. Windows with the
// start-set flag begin with flags 1 instead of 0.
void PrefStoreZeroWindows() {
    for (uint32_t pref = 0; pref < PREF_WINDOWS; ++pref) {
        s_windows[pref] = PrefWindow{};
        if (s_windowInfo[pref].flags & PREF_WINDOW_INFO_FLAG_START_SET)
            s_windows[pref].flags = 1;
    }
}

void PrefStoreResetAccount() {
    // Must come before PrefKeysResetAccount, which gives two windows their default rectangles.
    PrefStoreZeroWindows();
    PrefKeysResetAccount();
    PrefSetValueInternal(PREF_VALUE_BAG_STATE, -1);
    PrefSetValueInternal(PREF_VALUE_VENDOR_BAG_STATE, -1);
}

}  // namespace

// --- Getters ----------------------------------------------------------------------

int32_t PrefGetFlag(uint32_t pref) {
    return PrefStoreCheck(pref, PREF_FLAGS, "pref < PREF_FLAGS") ? s_flags[pref] : 0;
}

int32_t PrefGetValue(uint32_t pref) {
    return PrefStoreCheck(pref, PREF_VALUES, "pref < PREF_VALUES") ? s_values[pref] : 0;
}

const char16_t* PrefGetString(uint32_t pref) {
    return PrefStoreCheck(pref, PREF_STRINGS, "pref < PREF_STRINGS") ? s_strings[pref] : nullptr;
}

int32_t PrefGetEnum(uint32_t pref) {
    if (!PrefStoreCheck(pref, PREF_ENUMS, "pref < PREF_ENUMS"))
        return 0;
    return PrefKeysEnumValue(pref, s_enums[pref]);
}

void PrefGetWindow(uint32_t pref, PrefWindow* window) {
    ASSERT(window);
    // On a bad index or an uninitialised store the caller's struct is left untouched.
    if (window && PrefStoreCheck(pref, PREF_WINDOWS, "pref < PREF_WINDOWS"))
        *window = s_windows[pref];
}

const uint32_t* PrefGetKeys() {
    return PrefStoreReady() ? s_keys : nullptr;
}

// Returns the form meant for storage, which for a mapped value can differ from what PrefGetValue
// reports.
int32_t PrefGetStoredValue(uint32_t pref) {
    if (!PrefStoreCheck(pref, PREF_VALUES, "pref < PREF_VALUES"))
        return 0;
    if (PrefKeysHasMapping(pref)) {
        if (const PrefStoredValue* entry = s_storedValues.SortedFind(s_valueInfo[pref].key))
            return entry->value;
    }
    return s_values[pref];
}

uint32_t PrefGetEnumPosition(uint32_t pref) {
    return PrefStoreCheck(pref, PREF_ENUMS, "pref < PREF_ENUMS") ? s_enums[pref] : 0;
}

const char16_t* PrefGetStoredString(uint32_t pref) {
    if (!PrefStoreCheck(pref, PREF_STRINGS, "pref < PREF_STRINGS"))
        return nullptr;
    // The login session has a separate stored form, supplied by the session code.
    return pref == PREF_STRING_LONG_TERM_LOGIN_SESSION ? PrefSessionGetStored() : s_strings[pref];
}

// --- Setters of the callers ------------------------------------------------------------

void PrefSetFlag(uint32_t pref, int32_t value) {
    if (PrefStoreCheck(pref, PREF_FLAGS, "pref < PREF_FLAGS"))
        PrefStoreFlag(pref, value, true);
}

void PrefSetValue(uint32_t pref, int32_t value) {
    // The index check is left to PrefStoreCheckedValue.
    PrefStoreCheckedValue(pref, value, true);
}

void PrefSetString(uint32_t pref, const char16_t* text) {
    if (PrefStoreCheck(pref, PREF_STRINGS, "pref < PREF_STRINGS"))
        PrefStoreString(pref, text, true);
}

void PrefSetEnum(uint32_t pref, int32_t value) {
    // A value that is not in the table is not rejected; it ends up at position 0.
    if (PrefStoreCheck(pref, PREF_ENUMS, "pref < PREF_ENUMS"))
        PrefStoreEnumPosition(pref, PrefKeysEnumPosition(pref, value), true);
}

void PrefSetWindow(uint32_t pref, const PrefWindow* window) {
    if (PrefStoreCheck(pref, PREF_WINDOWS, "pref < PREF_WINDOWS"))
        PrefStoreWindow(pref, window, true);
}

void PrefSetKeys(uint32_t count, const uint32_t* bindings) {
    PrefStoreKeys(count, bindings, true);
}

// --- Internal setters ---------------------------------------------------------------

void PrefSetFlagInternal(uint32_t pref, int32_t value) {
    if (PrefStoreCheck(pref, PREF_FLAGS, "pref < arrsize(s_flags)"))
        PrefStoreFlag(pref, value, false);
}

void PrefSetValueInternal(uint32_t pref, int32_t value) {
    if (PrefStoreCheck(pref, PREF_VALUES, "pref < PREF_VALUES"))
        PrefStoreValue(pref, value, false);
}

void PrefSetValueNotifyInternal(uint32_t pref, int32_t value) {
    PrefStoreCheckedValue(pref, value, false);
}

void PrefSetStringInternal(uint32_t pref, const char16_t* text) {
    if (PrefStoreCheck(pref, PREF_STRINGS, "pref < PREF_STRINGS"))
        PrefStoreString(pref, text, false);
}

void PrefSetStoredStringInternal(uint32_t pref, const char16_t* text) {
    if (!PrefStoreCheck(pref, PREF_STRINGS, "pref < PREF_STRINGS"))
        return;
    ASSERTMSG(text, "string");
    if (!text)
        return;
    // The resolver is handed the string slot itself. When it succeeds, PrefStoreString is skipped
    // and with it the call to PrefSessionTokenChanged; otherwise the text is stored like any other
    // string.
    if (pref == PREF_STRING_LONG_TERM_LOGIN_SESSION &&
        PrefSessionResolve(text, s_strings[pref], PREF_STRING_CHARS))
        return;
    PrefStoreString(pref, text, false);
}

void PrefSetEnumInternal(uint32_t pref, int32_t value) {
    if (PrefStoreCheck(pref, PREF_ENUMS, "pref < PREF_ENUMS"))
        PrefStoreEnumPosition(pref, PrefKeysEnumPosition(pref, value), false);
}

void PrefSetEnumPositionInternal(uint32_t pref, uint32_t position) {
    if (!PrefStoreCheck(pref, PREF_ENUMS, "pref < PREF_ENUMS"))
        return;
    // A bad position is refused and the old one kept, unlike an unknown value in
    // PrefSetEnumInternal, which becomes position 0.
    ASSERTMSG(position < s_enumInfo[pref].valueCount, "position < valueCount");
    if (position < s_enumInfo[pref].valueCount)
        PrefStoreEnumPosition(pref, position, false);
}

void PrefSetWindowInternal(uint32_t pref, const PrefWindow* window) {
    if (PrefStoreCheck(pref, PREF_WINDOWS, "pref < arrsize(s_windows)"))
        PrefStoreWindow(pref, window, false);
}

void PrefSetKeysInternal(uint32_t count, const uint32_t* bindings) {
    PrefStoreKeys(count, bindings, false);
}

// --- Life cycle -------------------------------------------------------------------------

void PrefInit() {
    // A second call does nothing, so it cannot overwrite preferences already in use.
    if (s_initialized)
        return;
    // Set first because the reset functions below use setters that refuse to work without it.
    s_initialized = 1;
    PrefStoreResetAccount();
    if (!ParamGetFlag(PARAM_FLAG_DEMO))
        PrefKeysResetLocal();
    // Outside the demo check, so the overlay is also switched off when PrefKeysResetLocal was
    // skipped.
    PrefSetFlagInternal(PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN, 0);
}

void PrefReinit() {
    // Only gets past the guard in PrefInit. The arrays are not cleared, so whatever the reset
    // functions do not write, such as the strings, keeps its value.
    s_initialized = 0;
    PrefInit();
}

void PrefResetAccount() {
    // Touches account and character defaults only; the local ones stay as they are.
    if (PrefStoreReady())
        PrefStoreResetAccount();
}
