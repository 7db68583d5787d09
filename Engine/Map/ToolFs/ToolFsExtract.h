#pragma once
// Writing one tool file below the art root (docs/tool-fs.md).

#include <cstdint>

// The art root joined with name into path (capacity characters); false,
// with an Error line, when the name has a drive, a leading separator or a
// ".." part, or the joined path would not fit.
bool ToolFsArtPath(const char16_t* name, char16_t* path, unsigned capacity);

// Writes the file below the art root when time is later than the disk copy's
// last write (0 when there is none), making its directory first. False,
// with an Error line, when the directory cannot be made or the file cannot
// be opened; a refused name writes nothing and answers true.
bool ToolFsExtractFile(const char16_t* name, const uint8_t* data, uint32_t size, uint64_t time);
