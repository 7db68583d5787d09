#pragma once
// The installer's keys and values, kept as a small text file in the user's
// configuration folder: $XDG_CONFIG_HOME/Corvanth/Settings (or
// $HOME/.config/Corvanth/Settings when XDG_CONFIG_HOME is not absolute),
// 0600 in a 0700 folder. Key paths use "\" between their parts and compare
// without case. The machine-wide root has no store here: its keys can be
// neither created nor opened, so callers fall back to the user's.

#include "Core/Collections/Array.h"

#include <cstdint>

enum InRegRoot : unsigned {
    INREG_ROOT_MACHINE,
    INREG_ROOT_USER,
};

struct InRegKey;
using HInRegKey = InRegKey*;

// The folder named by the variable when it is absolute, else inHome in
// $HOME; false when neither is known.
bool InstallGetXdgFolder(const char16_t* variable, const char16_t* inHome, char16_t* dst,
                         unsigned chars);
// $XDG_CONFIG_HOME, else $HOME/.config.
bool InstallGetConfigFolder(char16_t* dst, unsigned chars);
// False (dst empty) when neither folder is known or the path does not fit.
bool InRegGetStorePath(char16_t* dst, unsigned chars);

// Creates the key when it is missing; null when the store cannot be written.
HInRegKey InRegCreateKey(InRegRoot root, const char16_t* keyName);
// Null when the key does not exist.
HInRegKey InRegOpenKey(InRegRoot root, const char16_t* keyName);
// Removes the key with its values; fails when it has subkeys or is missing.
bool InRegDeleteKey(InRegRoot root, const char16_t* keyName);
void InRegCloseKey(HInRegKey key);

// A null key makes reads fail and writes do nothing. An empty value name
// is the key's default value.
// The text value, cut to chars; empty unless a text value was read.
void InRegReadString(HInRegKey key, const char16_t* valueName, unsigned chars, char16_t* string);
// True only for a number value; else result is 0.
bool InRegReadUnsigned(HInRegKey key, const char16_t* valueName, uint32_t* result);
bool InRegWriteString(HInRegKey key, const char16_t* valueName, const char16_t* value);
bool InRegWriteUnsigned(HInRegKey key, const char16_t* valueName, uint32_t value);
bool InRegDeleteValue(HInRegKey key, const char16_t* valueName);

// Replaces the file at path by the bytes: written beside it, synced and
// renamed over it. Missing folders are made 0700.
bool InstallReplaceFile(const char16_t* path, const void* bytes, unsigned count, unsigned mode);
// Reads a whole file of at most maxBytes; false when missing, larger or
// unreadable (bytes then empty).
bool InstallReadFile(const char16_t* path, unsigned maxBytes, TFArray<char>* bytes);
