#pragma once
// Inside the sound kit: the playlist readers. An m3u list names one entry a
// line ("#EXTINF:<seconds>,<title>" before it gives its title); a pls list is
// "[playlist]" with FileN=, TitleN= and LengthN= keys. Both are UTF-8 (a
// leading byte-order mark is skipped), with LF or CRLF line ends.

#include "Kits/Sound/SoundKitMemory.h"

#include <cstddef>
#include <string>

struct SoundPlaylistTag {
    std::string name;  // "FILE", "TITLE" or "LENGTH"
    std::string value;
};

// True when the image starts as a playlist ("#EXTM3U" or "[playlist]").
bool SoundPlaylistSniff(const void* image, size_t bytes);
// True when the file name ends in ".m3u", ".m3u8" or ".pls" (any case).
bool SoundPlaylistNamed(const char* fileName);
// The tags of the list in entry order; false when it is no playlist text
// (a NUL byte, or a first line that is a section other than "[playlist]").
bool SoundPlaylistRead(const void* image, size_t bytes, TSoundVector<SoundPlaylistTag>* tags);
