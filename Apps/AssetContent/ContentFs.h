#pragma once
// Whole-file reads and writes of the content tool, and the bytes of a
// described file version.

#include "Apps/AssetContent/ContentDesc.h"

#include <cstdint>
#include <string>
#include <vector>

using ContentBytes = std::vector<uint8_t>;

// False with a message on stderr.
bool ContentReadFile(const std::string& path, ContentBytes* bytes);
// Creates the missing folders of the path. False with a message on stderr.
bool ContentWriteFile(const std::string& path, const void* data, size_t bytes);
bool ContentWriteText(const std::string& path, const std::string& text);

// Generated content: text-like lines drawn from the base id, of which the
// seed replaces about one in sixteen, so that versions of one base id share
// most of their bytes and their deltas stay small.
ContentBytes ContentGenerate(uint32_t baseId, uint32_t seed, uint32_t size);

// The bytes of a file version: read from its path or generated.
bool ContentFileBytes(const ContentFile& file, ContentBytes* bytes);
