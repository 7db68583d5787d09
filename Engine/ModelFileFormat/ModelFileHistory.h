#pragma once
// The record definitions of every version of the registered model chunks,
// from version 0 to the current one, with each version's converter and skip
// marks (docs/model-file-history.md). The current versions are those of
// ModelFileFormat.cpp; older versions share every record that kept its
// layout.

#include "Services/Packfile/PackDef.h"

#include <cstdint>

struct ModelFileVersionRow {
    const NPackFile::PackTypeDef* rootType;
    bool converter;  // converting into this version runs a converter
    bool skip;       // converted across unless it is the current version
};

// The versions of a registered chunk, oldest first, with their number in
// *count; null (and 0) for a chunk that the filter table does not register.
const ModelFileVersionRow* ModelFileVersionRows(uint32_t fourcc, unsigned* count);

// The root definition of a registered chunk at a version; null for an
// unknown chunk or version.
const NPackFile::PackTypeDef* ModelFileVersionRoot(uint32_t fourcc, uint32_t version);
