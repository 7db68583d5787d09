#pragma once
// The streaming archive's hint of the map file that comes next: the
// mission client names it when a map load begins, so that the archive can
// favour that map's files. Any thread.

#include <cstdint>

enum : unsigned { STREAMING_MAP_NAME_CHARS = 260 };

// mapFileId: the archive file id of the map file, 0 for a map file named by
// path; fileName may be null (kept as empty).
void StreamingSetNextMap(uint32_t mapFileId, const char16_t* fileName);
// The last hint: its file id, and its name into fileName (chars units).
uint32_t StreamingGetNextMap(char16_t* fileName, unsigned chars);
