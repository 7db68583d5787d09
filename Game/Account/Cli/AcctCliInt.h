#pragma once
// The agreement operations over a pack that is already open, for the
// account client's own files and its tests. Each takes the pack over and
// releases it before it returns; a null pack counts as unreadable.

#include "Game/Account/Cli/AcctCliApi.h"

class IPackFile;

uint8_t AcctCliEulaVersionOfPack(IPackFile* file, uint32_t territory);
void AcctCliEulaTextOfPack(IPackFile* file, uint32_t territory, uint32_t language, TFArray<char16_t>* text);
