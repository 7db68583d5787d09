// Runs a program of buffer operations read from the input bytes against a
// plain byte vector; after every step the buffer's bytes, its gather list and
// its contiguous views must match the vector.
#include "Services/ChunkedBuffer/ChunkedBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Hands out the input one value at a time. Reads past the end give 0, so a step whose operands are
// cut off still runs with defined values.
class CChunkedFuzzInput {
public:
    CChunkedFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_at >= m_size; }
    unsigned Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    unsigned Word() { return Byte() | (Byte() << 8); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Compares the whole content first, then one range through both views. The range is clamped to the
// model here, so callers may pass arbitrary numbers.
void ChunkedFuzzCheck(CChunkedBuffer& buffer, const std::vector<uint8_t>& model, unsigned offset, unsigned bytes) {
    if (buffer.Bytes() != model.size())
        abort();
    std::vector<uint8_t> copy(model.size());
    if (buffer.CopyOut(copy.data(), 0, unsigned(copy.size())) != copy.size() || copy != model)
        abort();
    offset = std::min<unsigned>(offset, unsigned(model.size()));
    bytes = std::min<unsigned>(bytes, unsigned(model.size()) - offset);
    unsigned count = 0;
    const ChunkedBufferPiece* pieces = buffer.GetChunkList(&count, offset, bytes);
    // The pieces must be joined before GetContiguous runs, as the list may sit in the gather area
    // which that call can overwrite.
    std::vector<uint8_t> joined;
    for (unsigned i = 0; i < count; ++i)
        joined.insert(joined.end(), pieces[i].data, pieces[i].data + pieces[i].length);
    if (joined != std::vector<uint8_t>(model.begin() + offset, model.begin() + offset + bytes))
        abort();
    // With keepBelow equal to offset, a range that starts exactly at a later block's first byte is
    // copied, while one that starts inside a block and ends there is returned in place.
    const uint8_t* run = buffer.GetContiguous(offset, bytes, offset);
    if (bytes && memcmp(run, model.data() + offset, bytes) != 0)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CChunkedFuzzInput input(data, size);
    alignas(8) uint8_t memory[512];
    const unsigned firstBytes = input.Byte() * 2;
    const unsigned chunkSize = input.Byte();
    // The remainder is at most 254, so the buffer gets 258 to 512 bytes of stack memory for the
    // object and its first block. Chunk sizes up to 255 make splits and new blocks frequent.
    CChunkedBuffer* buffer = ChunkedBufferCreateIn(sizeof(memory) - firstBytes % 256, memory, chunkSize);
    std::vector<uint8_t> model;
    for (unsigned step = 0; !input.Done() && step < 200; ++step) {
        const unsigned op = input.Byte() % 9;
        const unsigned count = unsigned(model.size());
        // The modulus is count + 1, so the offset can also be the end of the content.
        const unsigned offset = count ? input.Word() % (count + 1) : 0;
        const unsigned bytes = input.Byte() + (input.Byte() % 4) * 256;
        // Steps run from 0 to 199, so the fill values 1 to 200 differ between steps and bytes that
        // land in the wrong place show up.
        std::vector<uint8_t> text(bytes, uint8_t(step + 1));
        const unsigned span = std::min(bytes, count - offset);
        switch (op) {
        case 0:
            buffer->Append(text.data(), int(bytes));
            model.insert(model.end(), text.begin(), text.end());
            break;
        case 1:
            buffer->AppendByte(uint8_t(bytes));
            model.push_back(uint8_t(bytes));
            break;
        case 2:
            buffer->Insert(offset, text.data(), bytes);
            model.insert(model.begin() + offset, text.begin(), text.end());
            break;
        case 3:
            buffer->Erase(offset, span);
            model.erase(model.begin() + offset, model.begin() + offset + span);
            break;
        case 4: {
            // The new length is chosen apart from span, so replacements that grow, shrink or keep
            // the size all occur.
            buffer->Replace(offset, span, text.data(), bytes % 300);
            model.erase(model.begin() + offset, model.begin() + offset + span);
            model.insert(model.begin() + offset, text.begin(), text.begin() + bytes % 300);
            break;
        }
        case 5: {
            // Passes bytes unclamped to exercise the buffer's own limit; the model uses span, the
            // clamped length. The range is copied out first because inserting a vector's own
            // elements into it is not allowed.
            buffer->AppendRange(offset, bytes);
            const std::vector<uint8_t> range(model.begin() + offset, model.begin() + offset + span);
            model.insert(model.end(), range.begin(), range.end());
            break;
        }
        case 6:
            buffer->Truncate(offset);
            model.resize(offset);
            break;
        case 7:
            // The second call finds a single block with content and returns the same address.
            if (buffer->Linearize() && count && memcmp(buffer->Linearize(), model.data(), count) != 0)
                abort();
            break;
        default:
            buffer->Clear();
            model.clear();
            break;
        }
        ChunkedFuzzCheck(*buffer, model, input.Word(), input.Word());
    }
    // The object lies in the stack array, so this runs its destructor and frees the blocks it
    // allocated, but not the object.
    ChunkedBufferDestroy(buffer);
    return 0;
}
