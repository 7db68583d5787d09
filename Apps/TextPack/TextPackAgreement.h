#pragma once
// The agreement packs' writer: the end-user agreement of a text table as
// the pack file the account client reads (chunk 'eula' version 0), the
// same for every territory's archive file.

#include "Apps/TextPack/TextPack.h"

#include <cstdint>
#include <vector>

void TextPackWriteAgreement(const STextPackAgreement& agreement, std::vector<uint8_t>* out);
