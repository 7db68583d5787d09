#pragma once
// Chunks "havk", "audi", "area", "dcal", "cube", "nvms" and "nmex" at an
// older version (MapPackOldMisc.cpp): the "oldmisc <chunk> <version>"
// statement writes a small built-in sample of the chunk in that version's
// layout, for maps that exercise the chunks' conversion steps. The samples
// are also the conversion tests' fixtures.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackRecordHeap.h"

#include "Apps/MapPack/MapPackOldChunk.h"

#include <cstdint>
#include <string>

class CMpkWords;
class IPackFile;
struct SMapPackDesc;

// The sample of a chunk at a version older than its newest that has a
// layout, in the heap, with that layout in *def; null for other chunks and
// versions.
void* MapPackOldMiscBuild(uint32_t fourcc, uint32_t version, NPackFile::CRecordHeap* heap,
                          const NPackFile::PackTypeDef** def);

bool MapPackOldMiscKnows(const std::string& keyword);
bool MapPackOldMiscParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// Writes the statements' chunks (after the description's own, which they
// replace); false when one does not fit.
bool MapPackOldMiscWrite(const SMapPackDesc& desc, IPackFile* file, NPackFile::CRecordHeap* heap);
