// The variable-length LZW code of GIF: codes packed least significant bit
// first across data sub-blocks, a table of at most 4,096 codes, code widths
// from the minimum code size + 1 up to 12 bits.
#include "Engine/Gr/Img/ImgGif.h"

#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr unsigned IMG_GIF_LZW_CODES = 4096;
constexpr unsigned IMG_GIF_LZW_MAX_WIDTH = 12;
constexpr unsigned IMG_GIF_LZW_MIN_CODE_SIZE = 2;
constexpr unsigned IMG_GIF_LZW_MAX_CODE_SIZE = 9;
// The writer's code size: one byte per pixel.
constexpr unsigned IMG_GIF_LZW_ENCODE_CODE_SIZE = 8;
constexpr uint32_t IMG_GIF_LZW_CLEAR = 1u << IMG_GIF_LZW_ENCODE_CODE_SIZE;
constexpr uint32_t IMG_GIF_LZW_END = IMG_GIF_LZW_CLEAR + 1;
// The writer starts over once the next free code reaches this.
constexpr uint32_t IMG_GIF_LZW_ENCODE_LIMIT = IMG_GIF_LZW_CODES - 1;
constexpr uint32_t IMG_GIF_SUB_BLOCK_BYTES = 254;
constexpr unsigned IMG_GIF_LZW_HASH_BITS = 13;
constexpr unsigned IMG_GIF_LZW_HASH_SLOTS = 1u << IMG_GIF_LZW_HASH_BITS;

const char* const IMG_GIF_TEXT_PAST_END = "GIF image data past the end of the file";
const char* const IMG_GIF_TEXT_BAD_CODE = "invalid GIF code";

enum class EImgGifBits { OK, ENDED, PAST_END };

// Reads codes from the data sub-blocks that start at a length byte.
class CImgGifBitReader {
public:
    CImgGifBitReader(const uint8_t* data, uint32_t size, uint32_t offset)
        : m_data(data), m_size(size), m_offset(offset), m_blockEnd(offset) {}

    EImgGifBits Read(unsigned width, uint32_t* code) {
        while (m_bitCount < width) {
            if (m_offset == m_blockEnd) {
                if (m_offset >= m_size)
                    return EImgGifBits::PAST_END;
                const uint32_t length = m_data[m_offset++];
                if (!length)
                    return EImgGifBits::ENDED;
                if (length > m_size - m_offset)
                    return EImgGifBits::PAST_END;
                m_blockEnd = m_offset + length;
            }
            m_bits |= uint32_t(m_data[m_offset++]) << m_bitCount;
            m_bitCount += 8;
        }
        *code = m_bits & ((1u << width) - 1);
        m_bits >>= width;
        m_bitCount -= width;
        return EImgGifBits::OK;
    }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_offset;
    uint32_t m_blockEnd;
    uint32_t m_bits = 0;
    unsigned m_bitCount = 0;
};

// The decoder's strings: each code is its prefix code plus one index.
struct ImgGifLzwTable {
    uint16_t prefix[IMG_GIF_LZW_CODES];
    uint16_t length[IMG_GIF_LZW_CODES];
    uint8_t suffix[IMG_GIF_LZW_CODES];
    uint8_t first[IMG_GIF_LZW_CODES];
};

// Writes the string of code at indices[position], cut at count.
uint32_t ImgGifLzwEmit(const ImgGifLzwTable& table, uint32_t code, uint8_t* indices, uint32_t position,
                       uint32_t count) {
    const uint32_t length = table.length[code];
    for (uint32_t i = length; i-- > 0; code = table.prefix[code]) {
        if (i < count - position)
            indices[position + i] = table.suffix[code];
    }
    return length < count - position ? position + length : count;
}

struct ImgGifLzwState {
    uint32_t clear;
    uint32_t next;
    unsigned width;
    uint32_t previous;  // IMG_GIF_LZW_CODES after a clear
};

void ImgGifLzwReset(ImgGifLzwState* state, unsigned codeSize) {
    state->next = state->clear + 2;
    state->width = codeSize + 1;
    state->previous = IMG_GIF_LZW_CODES;
}

// Adds previous's string plus the first index of code's string (of
// previous's own when code is the one being added).
void ImgGifLzwAdd(ImgGifLzwTable* table, ImgGifLzwState* state, uint32_t code) {
    if (state->next >= IMG_GIF_LZW_CODES)
        return;
    const uint32_t previous = state->previous;
    const uint32_t added = state->next++;
    table->prefix[added] = uint16_t(previous);
    table->length[added] = uint16_t(table->length[previous] + 1);
    table->first[added] = table->first[previous];
    table->suffix[added] = code < added ? table->first[code] : table->first[previous];
    if (state->next == (1u << state->width) && state->width < IMG_GIF_LZW_MAX_WIDTH)
        ++state->width;
}

// False for a code that names no string: above the next free code, the
// next free code right after a clear, or an index past 255.
bool ImgGifLzwValid(const ImgGifLzwState& state, uint32_t code) {
    if (code < state.clear)
        return code < IMG_GIF_PALETTE_ENTRIES;
    if (state.previous == IMG_GIF_LZW_CODES)
        return false;
    return code <= state.next && code < IMG_GIF_LZW_CODES;
}

// Bit packer for the writer: opens a sub-block for its first byte, closes
// it at IMG_GIF_SUB_BLOCK_BYTES. Writes from index on into an array sized
// beforehand.
class CImgGifPacker {
public:
    CImgGifPacker(TFArray<uint8_t>* out, uint32_t index) : m_out(out), m_index(index) {}

    void Put(uint32_t code, unsigned width) {
        m_bits |= uint64_t(code) << m_bitCount;
        m_bitCount += width;
        for (; m_bitCount >= 8; m_bitCount -= 8, m_bits >>= 8)
            PutByte(uint8_t(m_bits));
    }

    // Writes the last bits and the terminator; answers the end index.
    uint32_t Finish() {
        if (m_bitCount)
            PutByte(uint8_t(m_bits));
        m_bits = 0;
        m_bitCount = 0;
        CloseBlock();
        (*m_out)[m_index++] = 0;
        return m_index;
    }

private:
    void PutByte(uint8_t value) {
        if (!m_blockBytes)
            m_packetStart = m_index++;  // the length, set when the block closes
        (*m_out)[m_index++] = value;
        if (++m_blockBytes == IMG_GIF_SUB_BLOCK_BYTES)
            CloseBlock();
    }

    void CloseBlock() {
        if (m_blockBytes)
            (*m_out)[m_packetStart] = uint8_t(m_blockBytes);
        m_blockBytes = 0;
    }

    TFArray<uint8_t>* m_out;
    uint32_t m_index;
    uint32_t m_packetStart = 0;
    uint32_t m_blockBytes = 0;
    uint64_t m_bits = 0;
    unsigned m_bitCount = 0;
};

// The writer's dictionary: (prefix code, index) to code.
struct ImgGifLzwHash {
    uint32_t keys[IMG_GIF_LZW_HASH_SLOTS];  // key + 1; 0 is free
    uint16_t codes[IMG_GIF_LZW_HASH_SLOTS];
};

uint32_t ImgGifLzwHashSlot(uint32_t key) {
    return (key * 2654435761u) >> (32 - IMG_GIF_LZW_HASH_BITS);
}

// The slot of key, or the free slot where it belongs.
uint32_t ImgGifLzwHashFind(const ImgGifLzwHash& hash, uint32_t key) {
    uint32_t slot = ImgGifLzwHashSlot(key);
    while (hash.keys[slot] && hash.keys[slot] != key + 1)
        slot = (slot + 1) & (IMG_GIF_LZW_HASH_SLOTS - 1);
    return slot;
}

void ImgGifLzwEncodeCodes(const uint8_t* indices, uint32_t count, ImgGifLzwHash* hash, CImgGifPacker* packer) {
    unsigned width = IMG_GIF_LZW_ENCODE_CODE_SIZE + 1;
    uint32_t next = IMG_GIF_LZW_END + 1;
    packer->Put(IMG_GIF_LZW_CLEAR, width);
    uint32_t prefix = indices[0];
    for (uint32_t i = 1; i < count; ++i) {
        const uint32_t key = prefix << 8 | indices[i];
        const uint32_t slot = ImgGifLzwHashFind(*hash, key);
        if (hash->keys[slot]) {
            prefix = hash->codes[slot];
            continue;
        }
        packer->Put(prefix, width);
        if (next >= IMG_GIF_LZW_ENCODE_LIMIT) {
            packer->Put(IMG_GIF_LZW_CLEAR, width);
            MemZero(hash->keys, sizeof(hash->keys));
            width = IMG_GIF_LZW_ENCODE_CODE_SIZE + 1;
            next = IMG_GIF_LZW_END + 1;
        } else {
            hash->keys[slot] = key + 1;
            hash->codes[slot] = uint16_t(next++);
            if (next > (1u << width))
                ++width;
        }
        prefix = indices[i];
    }
    packer->Put(prefix, width);
    packer->Put(IMG_GIF_LZW_END, width);
}

}  // namespace

const char* ImgGifLzwDecode(const uint8_t* data, uint32_t size, uint32_t offset, uint8_t* indices, uint32_t count) {
    MemZero(indices, count);
    if (offset >= size)
        return IMG_GIF_TEXT_PAST_END;
    const unsigned codeSize = data[offset];
    if (codeSize < IMG_GIF_LZW_MIN_CODE_SIZE || codeSize > IMG_GIF_LZW_MAX_CODE_SIZE)
        return "invalid GIF code size";
    ImgGifLzwTable table;
    for (uint32_t code = 0; code < IMG_GIF_PALETTE_ENTRIES; ++code) {
        table.prefix[code] = 0;
        table.length[code] = 1;
        table.suffix[code] = uint8_t(code);
        table.first[code] = uint8_t(code);
    }
    ImgGifLzwState state{1u << codeSize, 0, 0, 0};
    ImgGifLzwReset(&state, codeSize);
    CImgGifBitReader reader(data, size, offset + 1);
    for (uint32_t position = 0; position < count;) {
        uint32_t code = 0;
        const EImgGifBits read = reader.Read(state.width, &code);
        if (read == EImgGifBits::PAST_END)
            return IMG_GIF_TEXT_PAST_END;
        if (read == EImgGifBits::ENDED || code == state.clear + 1)
            break;
        if (code == state.clear) {
            ImgGifLzwReset(&state, codeSize);
            continue;
        }
        if (!ImgGifLzwValid(state, code))
            return IMG_GIF_TEXT_BAD_CODE;
        if (state.previous != IMG_GIF_LZW_CODES)
            ImgGifLzwAdd(&table, &state, code);
        position = ImgGifLzwEmit(table, code, indices, position, count);
        state.previous = code;
    }
    return nullptr;
}

uint64_t ImgGifLzwEncodeBound(uint64_t count) {
    // At most one code per index, a clear code every 3,837 codes and the
    // first clear and end codes, 12 bits each; a length byte per sub-block.
    const uint64_t codes = count + count / (IMG_GIF_LZW_ENCODE_LIMIT - IMG_GIF_LZW_END - 1) + 3;
    const uint64_t bytes = (codes * IMG_GIF_LZW_MAX_WIDTH + 7) / 8;
    return bytes + bytes / IMG_GIF_SUB_BLOCK_BYTES + 2;
}

void ImgGifLzwEncode(const uint8_t* indices, uint32_t sourceBytes, TFArray<uint8_t>* out) {
    ASSERT(sourceBytes);
    if (!sourceBytes)
        return;
    const uint32_t start = out->Count();
    const uint64_t end = start + ImgGifLzwEncodeBound(sourceBytes);
    ASSERT(end <= MAX_ALLOC);
    if (end > MAX_ALLOC)
        return;
    ImgGifLzwHash* hash = static_cast<ImgGifLzwHash*>(
        MEM_ALLOC_ZERO(MEM_ARENA_TRANSIENT, sizeof(ImgGifLzwHash), IMG_MEM_CATEGORY));
    out->SetCount(uint32_t(end));
    CImgGifPacker packer(out, start);
    ImgGifLzwEncodeCodes(indices, sourceBytes, hash, &packer);
    out->Trim(packer.Finish());
    MemFree(hash);
}
