// The text of one string-file entry: plain UTF-16, or codes of 1 to 16
// bits, deciphered first when a key is given.

#include "Engine/Text/TextDecoder.h"
#include "Engine/Text/TextFile.h"

#include <cstring>

namespace {

// Refilling while at most 24 bits are held leaves 25 to 32 of them as long as data remains, which
// covers the widest code of 16 bits.
constexpr unsigned TEXT_BITS_REFILL = 24;

// Builds each character from two bytes, low byte first, so neither the alignment of data nor the
// byte order of the machine matters.
void TextReadPlain(const uint8_t* data, unsigned bytes, TextBuffer* text) {
    text->SetCount(bytes / 2);
    char16_t* const out = text->Ptr();
    for (unsigned i = 0; i < bytes / 2; ++i)
        out[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
}

// Codes least significant bit first; 0 ends the text.
void TextReadCodes(const uint8_t* data, unsigned bytes, unsigned base, unsigned bits, TextBuffer* text) {
    // Leftover bits too few for a code are ignored: 3 bytes at 5 bits give 4 codes and 4 unused
    // bits. The bound also keeps held from dropping below 0. The caller must rule out a width of
    // 0.
    const unsigned count = bytes * 8 / bits;
    const uint32_t mask = (1u << bits) - 1;
    text->SetCount(count);
    char16_t* const out = text->Ptr();
    uint64_t accumulator = 0;
    unsigned held = 0;
    unsigned next = 0;
    unsigned written = 0;
    for (; written < count; ++written) {
        for (; held <= TEXT_BITS_REFILL && next < bytes; held += 8)
            accumulator |= uint64_t(data[next++]) << held;
        const uint32_t code = uint32_t(accumulator) & mask;
        accumulator >>= bits;
        held -= bits;
        if (!code)
            break;
        // Code 8 is TEXT_PACKED_CHARS[7], an s. With base 0, code 129 is character 97, an a.
        out[written] = code < TEXT_PACKED_FIRST_BASE_CODE ? TEXT_PACKED_CHARS[code - 1]
                                                          : char16_t(base + code - TEXT_PACKED_FIRST_BASE_CODE);
    }
    text->Trim(written);
}

}  // namespace

const char16_t* TextGetEntryText(const TextFileEntry* entry, uint64_t key, TFArray<uint8_t>* bytes,
                                 TextBuffer* text) {
    text->Trim(0);
    // Entries of 0 or more than 16 bits have no readable codes.
    const bool usable = entry && entry->bytes >= TEXT_ENTRY_HEADER_BYTES && entry->bits &&
                        entry->bits <= TEXT_ENTRY_BITS_MAX && (entry->base == 0 || key);
    if (usable) {
        const unsigned count = entry->bytes - TEXT_ENTRY_HEADER_BYTES;
        const uint8_t* data = reinterpret_cast<const uint8_t*>(entry) + TEXT_ENTRY_HEADER_BYTES;
        // The data is deciphered in the caller's buffer, which leaves the entry itself enciphered
        // and readable again.
        if (key) {
            bytes->SetCount(count);
            if (count) {
                memcpy(bytes->Ptr(), data, count);
                TextFileCipher(key, bytes->Ptr(), count);
            }
            data = bytes->Ptr();
        }
        if (TextEntryIsPlain(*entry) && count % 2 == 0)
            TextReadPlain(data, count, text);
        else
            TextReadCodes(data, count, entry->base, entry->bits, text);
    }
    // The terminator is added on every path, so an unusable entry reads as an empty text and
    // Count() includes the 0.
    TextPush(text, u'\0');
    return text->Ptr();
}
