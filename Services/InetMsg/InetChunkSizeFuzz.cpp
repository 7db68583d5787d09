// Reads chunk-size lines whole and byte by byte; both must agree.
#include "Services/InetMsg/InetChunkSize.h"

#include <cstdint>
#include <cstdlib>

// Splitting must not change the outcome, so a differing result, or a differing size on a finished
// line, aborts and is reported as a crash. Empty input leaves both readers at CHUNK_SIZE_MORE.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    CInetChunkSizeReader whole;
    unsigned used = 0;
    const CInetChunkSizeReader::EResult result = whole.Feed(data, unsigned(size), &used);
    if (used > size)
        abort();
    CInetChunkSizeReader bytewise;
    CInetChunkSizeReader::EResult step = CInetChunkSizeReader::CHUNK_SIZE_MORE;
    for (size_t i = 0; i < size && step == CInetChunkSizeReader::CHUNK_SIZE_MORE; ++i)
        step = bytewise.Feed(data + i, 1, &used);
    if (step != result || (result == CInetChunkSizeReader::CHUNK_SIZE_DONE && whole.GetSize() != bytewise.GetSize()))
        abort();
    return 0;
}
