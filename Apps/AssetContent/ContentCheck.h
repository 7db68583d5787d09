#pragma once
// Verifies a content folder with the program's own readers: every
// compressed file and delta decodes to its version, the checksum files
// match, the manifests read back and name files of the listed sizes, and
// (with a key) every signature verifies.

#include "Apps/AssetContent/ContentSign.h"

#include <cstdint>
#include <string>

// signer null: signatures are only checked for their size. Prints each
// fault and a summary; false when there was a fault.
bool ContentCheck(const std::string& folder, uint32_t programId, const CContentSigner* signer);
