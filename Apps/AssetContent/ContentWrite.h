#pragma once
// Writes the content folder of a description (layout in
// docs/content-service.md): every file version raw, compressed and with its
// checksums, the deltas between the versions of each base id, the
// manifests, the executables' signatures and the latest-build line.

#include "Apps/AssetContent/ContentDesc.h"
#include "Apps/AssetContent/ContentSign.h"

#include <string>

// The folder of one program inside a content folder.
std::string ContentProgramFolder(const std::string& folder, uint32_t programId);

// Writes a new program folder (it must not exist). False with a message on
// stderr.
bool ContentWrite(const ContentDesc& desc, const CContentSigner& signer, const std::string& folder);

// Points the latest-build line at the root manifest of an earlier build,
// keeping the announced build and executable (to serve older data to the
// current client).
bool ContentSelect(const std::string& folder, uint32_t programId, uint32_t buildId);
