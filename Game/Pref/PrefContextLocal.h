#pragma once
// The local location's file: file 3 of the local archive, read and written
// through the asset service.

#include "Core/Collections/Array.h"

#include <cstdint>

// The whole file (empty when the archive holds none); waits for the load.
void PrefLocalReadFile(TFArray<uint8_t>* bytes);
// Writes bytes as the file.
void PrefLocalWriteFile(const TFArray<uint8_t>& bytes);
// Takes the bytes as the old text profile and sets the local preferences
// it names.
void PrefLocalImportProfile(const TFArray<uint8_t>& bytes);
