/*
 * Turns the current preferences of one location into the compact blob that PrefBlobRead takes
 * back. CPrefBlobWriter emits a two-byte version and then a fixed run of sections, each made of a
 * tag, a two-byte length and data from one member function. Flags, values and windows are found by
 * key through presence bits, whose size, content and visiting order all rest on PresenceBytes.
 * Preferences are only read, and the output is appended to the caller's array.
 */
#include "Game/Pref/PrefBlob.h"

#include "Core/Basics/MathRound.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Game/Const/ConstKey.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefBlobInt.h"
#include "Services/BitIo/BitIo.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr uint32_t PREF_BLOB_MAX_WORD = 0xFFFF;
// The most units a string's count byte leaves for the text.
constexpr unsigned PREF_BLOB_STRING_TEXT_MAX = 0xFF - 1;
// Largest bytes of a presence bit array (its count is one byte, a multiple of 4).
constexpr unsigned PREF_BLOB_PRESENCE_MAX = 252;

// The width code of a value: its field is always wider than its
// significant bits.
unsigned PrefBlobWidthCode(uint32_t value) {
    // Small fields keep at least one spare bit: 7 has 3 significant bits and gets 4, 8 has 4 and
    // gets 8. A negative value arrives as a large unsigned one and takes code 3, the full 32 bits.
    const unsigned significant = std::max(unsigned(std::bit_width(value)), 1u);
    if (significant < 4)
        return 0;
    if (significant < 8)
        return 1;
    return significant < 16 ? 2 : 3;
}

// The nearest integer of a coordinate, saturated to what rounding takes.
int32_t PrefBlobRoundCoordinate(float coordinate) {
    // The limit has 21 bits, so a float holds it exactly, and the difference of two rounded
    // coordinates stays far inside an int32_t.
    constexpr float limit = float(0x1FFFFF);
    // Tested first because clamp would hand a NaN through to the rounding; infinities are caught
    // by the clamp.
    if (std::isnan(coordinate))
        return 0;
    return MathRoundToInt(std::clamp(coordinate, -limit, limit));
}

struct PrefBlobPair {
    int32_t position;
    int32_t size;
};

// The flags choose the corner that is stored, and from0 wins if both are set. Corners 25 and 375
// with from0 give {25, 350}; 40 and 30 with from1 give {30, 10}; 600 and 550 with neither give
// {600, 50}.
PrefBlobPair PrefBlobEncodePair(uint32_t flags, uint32_t from0, uint32_t from1, float c0,
                                float c1) {
    const int32_t r0 = PrefBlobRoundCoordinate(c0);
    const int32_t r1 = PrefBlobRoundCoordinate(c1);
    PrefBlobPair pair;
    if (flags & from0)
        pair = {r0, r1 - r0};
    else if (flags & from1)
        pair = {r1, r0 - r1};
    else
        pair = {r0, r0 - r1};
    // A corner on the other side than the flags say leaves no size: 0 and 50 with neither flag
    // give {0, 0}, and the second corner is lost.
    pair.size = std::max(pair.size, 0);
    return pair;
}

// Both numbers must fit one byte, the position signed and the size unsigned. The size limit is
// exclusive, the position limit inclusive on both sides.
bool PrefBlobIsShort(const PrefBlobPair& pair) {
    return pair.size < PREF_BLOB_SHORT_SIZE_LIMIT &&
           pair.position >= -PREF_BLOB_SHORT_POSITION_MAX &&
           pair.position <= PREF_BLOB_SHORT_POSITION_MAX;
}

// Writes one location's blob to the end of an array.
class CPrefBlobWriter {
public:
    CPrefBlobWriter(uint32_t location, TFArray<uint8_t>* out) : m_location(location), m_out(out) {}

    // The golden tests compare whole blobs, so a change in the order of these sections changes the
    // format they pin down.
    void Write() {
        WriteLittleEndian(PrefBlobGetVersion(m_location), 2);
        WriteSection(PREF_BLOB_TAG_FLAGS, &CPrefBlobWriter::WriteFlags);
        if (m_location == PREF_LOCATION_ACCOUNT)
            WriteSection(PREF_BLOB_TAG_KEYS, &CPrefBlobWriter::WriteKeys);
        WriteSection(PREF_BLOB_TAG_STRINGS, &CPrefBlobWriter::WriteStrings);
        WriteSection(PREF_BLOB_TAG_VALUES, &CPrefBlobWriter::WriteValues);
        WriteSection(PREF_BLOB_TAG_WINDOWS, &CPrefBlobWriter::WriteWindows);
        WriteSection(PREF_BLOB_TAG_ENUMS, &CPrefBlobWriter::WriteEnums);
    }

private:
    // Lowest byte first. Negative numbers come in as two's complement, so -3 in one byte is 0xFD.
    void WriteLittleEndian(uint32_t value, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i)
            m_out->Add(uint8_t(value >> (8 * i)));
    }

    // The section's byte count is patched in once its data is written.
    void WriteSection(uint8_t tag, void (CPrefBlobWriter::*writeData)()) {
        m_out->Add(tag);
        // An index and not a pointer, since the array may move its storage as the section grows.
        const unsigned countAt = m_out->Count();
        WriteLittleEndian(0, 2);
        (this->*writeData)();
        // The two bytes of the count itself are left out, so a section without data has the count
        // 0.
        const uint32_t sectionBytes = m_out->Count() - countAt - 2;
        ASSERT(sectionBytes <= PREF_BLOB_MAX_WORD);
        (*m_out)[countAt] = uint8_t(sectionBytes);
        (*m_out)[countAt + 1] = uint8_t(sectionBytes >> 8);
    }

    // Bytes of the presence bits of a kind: whole 32-bit words up to the
    // highest stored key of the location.
    unsigned PresenceBytes(EPrefKind kind) const {
        uint32_t highestKey = 0;
        if (!PrefKeysGetHighestKey(kind, m_location, &highestKey))
            return 0;
        // Highest key 51 gives 4 * (51 / 32 + 1) = 8 bytes. A location without keys of this kind
        // returns 0 above, and its section starts with a zero count.
        const unsigned bytes = 4 * (highestKey / 32 + 1);
        ASSERT(bytes <= PREF_BLOB_PRESENCE_MAX);
        // Keeps the callers' fixed bit arrays from being overrun; keys from 252 * 8 = 2016 on are
        // then left out by ForEachOfLocation.
        return std::min(bytes, PREF_BLOB_PRESENCE_MAX);
    }

    // Writes the byte count and the presence bits of a kind; answers the
    // number of keys they cover.
    uint32_t WritePresence(EPrefKind kind) {
        const unsigned bytes = PresenceBytes(kind);
        uint8_t bits[PREF_BLOB_PRESENCE_MAX] = {};
        // Key 51 goes to byte 6, bit 3.
        ForEachOfLocation(kind, [&](uint32_t, uint32_t key) { bits[key / 8] |= 1 << key % 8; });
        m_out->Add(uint8_t(bytes));
        m_out->Add(bits, bytes);
        return bytes * 8;
    }

    // Calls visit(index, key) for each preference of a kind kept in this
    // location that the presence bits can hold.
    template <class F>
    void ForEachOfLocation(EPrefKind kind, F visit) const {
        const uint32_t keyLimit = PresenceBytes(kind) * 8;
        for (uint32_t pref = 0; pref < PrefKeysGetCount(kind); ++pref) {
            const uint32_t key = PrefKeysGetKey(kind, pref);
            if (PrefKeysGetLocation(kind, pref) == m_location && key < keyLimit)
                visit(pref, key);
        }
    }

    // Calls visit(index) for each present key in ascending key order.
    template <class F>
    void ForEachPresentKey(EPrefKind kind, uint32_t keyCount, F visit) const {
        // Goes by key and not by table index, because the entries carry no key of their own: a
        // reader can only match them to the presence bits in ascending order.
        for (uint32_t key = 0; key < keyCount; ++key) {
            uint32_t pref = 0;
            if (PrefKeysFind(kind, m_location, key, &pref))
                visit(pref);
        }
    }

    void WriteFlags() {
        WritePresence(PREF_KIND_FLAG);
        // A second array of the same length as the presence bits, so a flag that is clear can be
        // told from one that is not stored.
        uint8_t bits[PREF_BLOB_PRESENCE_MAX] = {};
        ForEachOfLocation(PREF_KIND_FLAG, [&](uint32_t pref, uint32_t key) {
            if (PrefGetFlag(pref))
                bits[key / 8] |= 1 << key % 8;
        });
        m_out->Add(bits, PresenceBytes(PREF_KIND_FLAG));
    }

    void WriteKeys() {
        const uint32_t* defaults = ConstKeyGetDefaultBindings();
        const uint32_t* keys = PrefGetKeys();
        // The count is filled in after the loop; without a key table it stays 0.
        const unsigned countAt = m_out->Add(0);
        uint8_t count = 0;
        for (uint32_t key = 0; keys && key < PREF_KEY_BINDINGS; ++key) {
            if (keys[key] == defaults[key])
                continue;
            m_out->Add(uint8_t(key));
            m_out->Add(uint8_t(keys[key]));
            ++count;
        }
        (*m_out)[countAt] = count;
    }

    void WriteStrings() {
        // Strings have neither keys nor presence bits. Each one of the location gets an entry,
        // even when null, because its place in table order is all that identifies it.
        for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref) {
            if (s_stringInfo[pref].location == m_location)
                WriteString(PrefGetStoredString(pref));
        }
    }

    // A text longer than the count byte allows keeps its first units.
    void WriteString(const char16_t* text) {
        // A null string is a lone 0, while an empty text is a count of 1 and a terminator, so the
        // two stay distinct.
        if (!text) {
            m_out->Add(0);
            return;
        }
        const unsigned chars = std::min(StrLen(text), PREF_BLOB_STRING_TEXT_MAX);
        m_out->Add(uint8_t(chars + 1));
        for (unsigned i = 0; i < chars; ++i)
            WriteLittleEndian(text[i], 2);
        WriteLittleEndian(0, 2);
    }

    void WriteValues() {
        const uint32_t keyCount = WritePresence(PREF_KIND_VALUE);
        CBitWriter stream;
        BitWriterInit(&stream, m_out);
        ForEachPresentKey(PREF_KIND_VALUE, keyCount, [&](uint32_t pref) {
            const uint32_t stored = uint32_t(PrefGetStoredValue(pref));
            const unsigned widthCode = PrefBlobWidthCode(stored);
            // The width code goes first, since it tells how many bits follow: 15 is code 1 and
            // then 8 bits.
            BitWriterWrite(&stream, PREF_BLOB_WIDTH_CODE_BITS, widthCode);
            BitWriterWrite(&stream, PrefBlobFieldBits(widthCode), stored);
        });
        // Has to happen before WriteSection works out the length, so that the last, partly filled
        // byte is counted.
        BitWriterFlush(&stream);
        BitWriterClear(&stream);
    }

    void WriteWindows() {
        const uint32_t keyCount = WritePresence(PREF_KIND_WINDOW);
        ForEachPresentKey(PREF_KIND_WINDOW, keyCount, [&](uint32_t pref) {
            PrefWindow window = {};
            PrefGetWindow(pref, &window);
            WriteWindow(window);
        });
    }

    void WriteWindow(const PrefWindow& window) {
        const PrefBlobPair x = PrefBlobEncodePair(window.flags, PREF_BLOB_WINDOW_X_FROM_0,
                                                  PREF_BLOB_WINDOW_X_FROM_1, window.x0, window.x1);
        const PrefBlobPair y = PrefBlobEncodePair(window.flags, PREF_BLOB_WINDOW_Y_FROM_0,
                                                  PREF_BLOB_WINDOW_Y_FROM_1, window.y0, window.y1);
        // The mask clears the places of the two short bits, so that only the tests below can set
        // them.
        uint8_t entryFlags = uint8_t(window.flags & PREF_BLOB_WINDOW_FLAG_MASK);
        if (PrefBlobIsShort(x))
            entryFlags |= PREF_BLOB_WINDOW_X_SHORT;
        if (PrefBlobIsShort(y))
            entryFlags |= PREF_BLOB_WINDOW_Y_SHORT;
        m_out->Add(entryFlags);
        WritePair(x, entryFlags & PREF_BLOB_WINDOW_X_SHORT);
        WritePair(y, entryFlags & PREF_BLOB_WINDOW_Y_SHORT);
    }

    // A long pair holds an i16 position and a u16 size; what lies beyond
    // is saturated.
    void WritePair(const PrefBlobPair& pair, bool isShort) {
        if (isShort) {
            WriteLittleEndian(uint32_t(pair.position), 1);
            WriteLittleEndian(uint32_t(pair.size), 1);
            return;
        }
        // A position of 40000 is stored as 32767 and a size of 70000 as 65535.
        WriteLittleEndian(uint32_t(std::clamp(pair.position, -0x8000, 0x7FFF)), 2);
        WriteLittleEndian(uint32_t(std::min(pair.size, 0xFFFF)), 2);
    }

    void WriteEnums() {
        // Counted in a pass of its own because the count stands ahead of the entries. Each entry
        // is a 4-byte key and a 4-byte position, so one entry makes a section of 2 + 8 = 10 bytes.
        uint32_t count = 0;
        for (uint32_t pref = 0; pref < PREF_ENUMS; ++pref)
            count += s_enumInfo[pref].location == m_location;
        ASSERT(count <= PREF_BLOB_MAX_WORD);
        WriteLittleEndian(count, 2);
        for (uint32_t pref = 0; pref < PREF_ENUMS; ++pref) {
            if (s_enumInfo[pref].location != m_location)
                continue;
            WriteLittleEndian(s_enumInfo[pref].key, 4);
            WriteLittleEndian(PrefGetEnumPosition(pref), 4);
        }
    }

    uint32_t m_location;
    // Borrowed from the caller, who must keep it alive while the writer runs.
    TFArray<uint8_t>* m_out;
};

}  // namespace

// An unknown location leaves the array untouched, also where the assertion does not stop the
// program.
void PrefBlobWrite(uint32_t location, TFArray<uint8_t>* out) {
    ASSERT(location < PREF_LOCATIONS);
    if (location < PREF_LOCATIONS)
        CPrefBlobWriter(location, out).Write();
}
