#pragma once
// The preference store: the current value of every preference, the
// operations that read and change them, the listeners told about changes,
// and the context that loads and saves each location's preferences.
// Indexes, counts and locations (EPrefLocation) are those of PrefKeys.h.
//
// Everything runs on the client context thread, except PrefInit and the
// first LoadLocal, which the start-up calls on the main thread before that
// thread exists.

#include "Game/Pref/PrefKeys.h"

#include <cstdint>

class IPackFile;

// Getters: 0 or null before PrefInit or for an index out of range.
int32_t PrefGetFlag(uint32_t pref);
int32_t PrefGetValue(uint32_t pref);
const char16_t* PrefGetString(uint32_t pref);
int32_t PrefGetEnum(uint32_t pref);
void PrefGetWindow(uint32_t pref, PrefWindow* window);
const uint32_t* PrefGetKeys();

// The forms a blob holds: the stored form of a mapped value, the position of
// an enumeration in its table of allowed values, and a string as it may be
// written (a login session appears only as a reference to the secret store).
int32_t PrefGetStoredValue(uint32_t pref);
uint32_t PrefGetEnumPosition(uint32_t pref);
const char16_t* PrefGetStoredString(uint32_t pref);

// Setters of the callers: they mark the preference's location for saving
// and notify the listeners as each kind does.
void PrefSetFlag(uint32_t pref, int32_t value);
void PrefSetValue(uint32_t pref, int32_t value);
void PrefSetString(uint32_t pref, const char16_t* text);
void PrefSetEnum(uint32_t pref, int32_t value);
void PrefSetWindow(uint32_t pref, const PrefWindow* window);
void PrefSetKeys(uint32_t count, const uint32_t* bindings);

// Internal setters for the blob reader and the resets: nothing is marked for
// saving. Flags and windows still notify the listeners; values do not,
// except through PrefSetValueNotifyInternal, which also checks the value as
// PrefSetValue does. PrefSetKeysInternal hands the bindings to the frame
// layer. PrefSetStoredStringInternal takes a string as a blob holds it.
void PrefSetFlagInternal(uint32_t pref, int32_t value);
void PrefSetValueInternal(uint32_t pref, int32_t value);
void PrefSetValueNotifyInternal(uint32_t pref, int32_t value);
void PrefSetStringInternal(uint32_t pref, const char16_t* text);
void PrefSetStoredStringInternal(uint32_t pref, const char16_t* text);
void PrefSetEnumInternal(uint32_t pref, int32_t value);
void PrefSetEnumPositionInternal(uint32_t pref, uint32_t position);
void PrefSetWindowInternal(uint32_t pref, const PrefWindow* window);
void PrefSetKeysInternal(uint32_t count, const uint32_t* bindings);

// Life cycle.
void PrefInit();
// Returns every preference to its default.
void PrefReinit();
// The account's defaults, when a player logs in.
void PrefResetAccount();

// A listener of the store; every operation has an empty default.
class IPrefNotify {
public:
    virtual void OnPrefFlagChanged(uint32_t pref, int32_t value);
    virtual void OnPrefValueChanged(uint32_t pref, int32_t value);
    virtual void OnPrefWindowChanged(uint32_t pref, const PrefWindow* window);
    // A location's pack file was read (it may be null): read own chunks.
    virtual void OnPrefLoad(uint32_t location, IPackFile* packFile);
    // A location is being saved: add own chunks to the pack file.
    virtual void OnPrefSave(uint32_t location, IPackFile* packFile);
    // The character location's bytes, to be sent to the game server.
    virtual void OnPrefCharacterData(const uint8_t* bytes, uint32_t byteCount);

protected:
    ~IPrefNotify() = default;
};

// Loads each location when it becomes available and saves it a while after
// it changed.
class IPrefContext {
public:
    // Reads the local location from Local.dat (start-up, main thread).
    virtual void LoadLocal() = 0;
    virtual void OpenLocal() = 0;
    // Saves the local location at once and drops every pending save.
    virtual void CloseLocal() = 0;
    virtual uint32_t OpenCharacter() = 0;
    // Drops a pending character save.
    virtual void CloseCharacter() = 0;
    // Reads the account configuration the authentication server sent.
    virtual void LoadAccount() = 0;
    virtual void CloseAccount() = 0;
    virtual void Subscribe(IPrefNotify* notify) = 0;
    virtual void Unsubscribe(IPrefNotify* notify) = 0;
    // Saves the location delayMs from now unless a save is due sooner.
    virtual void MarkDirty(uint32_t location, uint32_t delayMs) = 0;

protected:
    ~IPrefContext() = default;
};

IPrefContext* PrefContextGet();

// Asked before every save: true while the preferences must not be saved.
// The view context sets it; without one, saves go ahead.
using FPrefSaveBlocked = bool (*)();
void PrefSetSaveBlockedQuery(FPrefSaveBlocked query);
