#pragma once
// Writes an emote data file: the content tools' demonstration file, and the
// files of the tests and the fuzz program's seeds, at any of the chunk's
// versions.

#include <cstdint>
#include <string>
#include <vector>

namespace Emote {

struct EmoteWriteTiming {
    std::u16string modelFile;  // an archive file id path, or any name
    float blendIn = 0.25f;
    float blendOut = 0.25f;
    uint32_t introDuration = 0;
    uint32_t loopDuration = 0;   // from version 1
    uint32_t outroDuration = 0;  // version 2
};

struct EmoteWriteAnimation {
    uint64_t token = 0;
    std::vector<EmoteWriteTiming> timings;
};

// The file's bytes with the animations sorted by token (sort false keeps
// the given order, for the reader's tests); false when the writer refuses.
bool EmoteDataWrite(const std::vector<EmoteWriteAnimation>& animations, uint32_t version, bool sort,
                    std::vector<uint8_t>* bytes);

// An archive file id path as text.
std::u16string EmoteFileIdPath(uint32_t fileId);

}  // namespace Emote
