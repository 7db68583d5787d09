#pragma once
// The program's codec and checksums applied to whole file versions.

#include "Apps/AssetContent/ContentFs.h"

#include <cstdint>

// data compressed whole (old null) or as a delta against old.
ContentBytes ContentCompress(const ContentBytes& data, const ContentBytes* old);
// Decodes size bytes; false when the codec refuses the body.
bool ContentDecompress(const ContentBytes& body, uint32_t size, const ContentBytes* old,
                       ContentBytes* data);

struct ContentChecksums {
    uint32_t raw;  // CRC-32C of the data
    uint32_t ext;  // the same continued over the file id's little-endian bytes
};
ContentChecksums ContentChecksumsOf(const ContentBytes& data, uint32_t fileId);
