// Reads arbitrary bytes as an event stream (after a valid header, so that
// the events are reached). The reader must end cleanly, and a stream of the
// events it accepted, recorded again, must read back to the same events.
#include "Engine/Event/EvtStream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class CEvtReplayFuzzStream final : public Event::ISendStream {
public:
    void Destroy(bool) override {}
    void Attach(Event::CContext*) override {}
    void Send(uint32_t bytes, const void* data) override {
        const auto* p = static_cast<const uint8_t*>(data);
        sent.insert(sent.end(), p, p + bytes);
    }
    std::vector<uint8_t> sent;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> input = {0x72, 0x74, 0x76, 0x65, 0xEA, 0x36, 0x00, 0x00};
    input.insert(input.end(), data, data + size);

    Event::CStreamReader reader(input.data(), uint32_t(input.size()));
    Event::CIRecord recorder;
    CEvtReplayFuzzStream stream;
    Event::StreamEvent event;
    Event::EStreamResult result;
    while ((result = reader.Next(&event)) == Event::STREAM_EVENT) {
        recorder.Record(event.id, event.bytes, event.payload, event.live);
    }
    if (result != Event::STREAM_END && result != Event::STREAM_ERROR)
        abort();
    recorder.Send(&stream);
    // Whole events only: the copy is the input up to the fault.
    if (stream.sent.size() != (result == Event::STREAM_END ? input.size() : reader.GetOffset()))
        abort();
    if (std::vector<uint8_t>(input.begin(), input.begin() + stream.sent.size()) != stream.sent)
        abort();
    return 0;
}
