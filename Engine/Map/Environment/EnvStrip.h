#pragma once
// Preparing a map's "env" chunk for the client: the editor's labels go.

#include <cstdint>

class IPackFile;

namespace NMap::IEnv {

// The strip procedure of the environment module's registry entry (the map
// module table's FMapModuleStrip): for a client map, writes "env" to target
// without the names of the global and local records, their cloud layers and
// their sky cards, removes it from source and answers 1. 0 without the
// chunk, and for another map type (an Error line).
uint32_t EnvStrip(IPackFile* source, IPackFile* target, uint32_t mapType);

}  // namespace NMap::IEnv
