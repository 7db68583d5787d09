// Reads arbitrary bytes as a file server's stream, delivered in pieces as a
// socket would (the first byte sets the piece size). The reader must never
// use more than it was given, and every file it completes must be one of an
// announced size.
#include "Engine/FileCli/FcWire.h"

#include "Core/Platform/Common/Mem.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class CFcReplyFuzzSink final : public IFcReplySink {
public:
    void OnHelloReply(const FcHelloReply&) override {}
    void OnFile(uint32_t, uint32_t, uint32_t outputBytes, uint32_t compressedBytes,
                void* data) override {
        if (!data || !outputBytes || outputBytes > FC_FILE_MAX_BYTES || !compressedBytes ||
            compressedBytes > FC_FILE_MAX_BYTES)
            abort();
        MemFree(data);
    }
    void OnDropFrom(uint32_t) override {}
    bool IsCurrentServer() override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 20))
        return 0;
    const size_t piece = size_t(data[0]) + 1;
    CFcReplyReader reader;
    CFcReplyFuzzSink sink;
    std::vector<uint8_t> pending;
    for (size_t at = 1; at < size; at += piece) {
        const size_t end = at + piece < size ? at + piece : size;
        pending.insert(pending.end(), data + at, data + end);
        uint32_t consumed = 0;
        const bool accepted = reader.Read(pending.data(), uint32_t(pending.size()), &consumed, &sink);
        if (consumed > pending.size())
            abort();
        if (!accepted)
            return 0;
        pending.erase(pending.begin(), pending.begin() + consumed);
    }
    return 0;
}
