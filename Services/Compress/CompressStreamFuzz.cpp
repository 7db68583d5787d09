// The streaming decoder on arbitrary streams, fed in chunks and into output
// windows of sizes taken from the input, checked against the one-shot
// decoder: whatever it completes, the one-shot decoder must decode to the
// same bytes. The first byte picks the mode:
//   0: the rest is 1 byte of input chunk size, 1 byte of output window size,
//      2 bytes of expected size, then the stream;
//   1: the same sizes, then data that is compressed first and must come
//      back unchanged.
#include "Services/Compress/CmpApi.h"
#include "Services/Compress/CmpDict2.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct CFuzzStreamResult {
    bool done;
    std::vector<uint8_t> output;
};

// Feeds the stream in chunks (the unread bytes of a call go in front of the
// next chunk) and takes the output in windows.
CFuzzStreamResult FuzzStream(const std::vector<uint8_t>& stream, unsigned size, size_t inputStep,
                             size_t outputStep) {
    auto state = std::make_unique<CCmpDict2State>();
    state->totalUncompressedSize = size;
    CmpDict2Reset(state.get());
    CFuzzStreamResult result{false, {}};
    std::vector<uint8_t> window(outputStep), unread;
    size_t fed = 0;
    for (;;) {
        const size_t take = std::min(inputStep, stream.size() - fed);
        std::vector<uint8_t> input = unread;
        input.insert(input.end(), stream.begin() + fed, stream.begin() + fed + take);
        fed += take;
        const bool final = fed == stream.size();
        state->input = input.data();
        state->inputBytes = unsigned(input.size());
        do {
            state->output = window.data();
            state->outputBytes = unsigned(window.size());
            const bool ok = CmpDict2Decode(state.get(), final);
            result.output.insert(result.output.end(), window.begin(),
                                 window.end() - state->outputBytes);
            if (result.output.size() > size)
                abort();
            result.done = CmpDict2IsDone(state.get());
            if (!ok || result.done)
                return result;
        } while (!state->outputBytes);
        if (final)
            return result;
        unread.assign(state->input, state->input + state->inputBytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5 || size > 65536)
        return 0;
    const bool roundTrip = data[0] & 1;
    const size_t inputStep = 1 + data[1];
    const size_t outputStep = 1 + data[2] * 64;
    unsigned expected = 1 + (unsigned(data[3]) | unsigned(data[4]) << 8);
    std::vector<uint8_t> rest(data + 5, data + size);

    std::vector<uint8_t> stream = rest;
    if (roundTrip) {
        if (rest.empty())
            return 0;
        expected = unsigned(rest.size());
        unsigned compressedBytes = 0;
        CmpCompress(stream.data(), &compressedBytes, rest.data(), expected, nullptr, 0, 0);
        if (compressedBytes == expected)
            return 0;  // stored: not a stream
        stream.resize(compressedBytes);
    }

    const CFuzzStreamResult streamed = FuzzStream(stream, expected, inputStep, outputStep);
    if (roundTrip && (!streamed.done || streamed.output != rest))
        abort();
    // A completed stream decodes the same in one go (read as method 0).
    if (streamed.done && stream.size() < expected) {
        if (stream.size() >= 4)
            stream[3] &= 0x0F;
        std::vector<uint8_t> output(expected);
        if (!CmpDecompress(output.data(), expected, stream.data(), unsigned(stream.size()), nullptr, 0) ||
            output != streamed.output)
            abort();
    }
    return 0;
}
