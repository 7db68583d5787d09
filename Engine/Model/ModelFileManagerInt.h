#pragma once
// What the manager's sources share.

#include "Core/Collections/Hash.h"

#include <cstdint>

namespace NModel {

using ModelFileKeyPtr = THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>>;

// The hash files and preloads are filed under: StrHashI, 0 for an empty key.
uint32_t ModelFileKeyHash(const char16_t* key);
// FileUtilResolvePath of the name (null counts as empty).
const char16_t* ModelFileResolveName(const char16_t* name);

}  // namespace NModel
