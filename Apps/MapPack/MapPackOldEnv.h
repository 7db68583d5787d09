#pragma once
// The environment chunk at an older version (docs/map-chunks.md):
//   envversion <version>     29 to 74; the chunk "env" is written at it
// The description's records are written in that version's layout, field by
// field by name: what the version holds in another form (a local's one
// placement, the clouds' day and night blocks, the water's bump and
// pattern textures, the haze's one distance colour, 8-bit particle flags)
// is written zero.

#include <string>

class CMpkWords;
class IPackFile;
struct SMapPackDesc;

bool MapPackOldEnvKnows(const std::string& keyword);
bool MapPackOldEnvParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// Writes the chunk again at the description's older version, if it names
// one; false when it does not fit in the writer's heap.
bool MapPackOldEnvWrite(const SMapPackDesc& desc, IPackFile* file);
