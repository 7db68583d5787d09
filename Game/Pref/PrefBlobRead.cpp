/*
 * Decodes one location's preference blob straight into the store. PrefBlobRead makes a reader for
 * the blob, which checks the version and then walks the sections, giving each its own bounded
 * cursor. Section readers consume an entry completely before they look up its key, so an unknown
 * key is skipped without losing step with the data. Entries are applied as they are decoded and
 * nothing is rolled back: a failure ends the walk but leaves earlier entries in place. Problems
 * collect in one message, logged once at the end.
 */
#include "Game/Pref/PrefBlob.h"

#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Const/ConstKey.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefBlobInt.h"
#include "Services/BitIo/BitIo.h"

#include <cstring>

namespace {

// Little-endian fields of a byte range; a read past the end fails and
// reads nothing.
class CPrefBlobCursor {
public:
    CPrefBlobCursor(const uint8_t* begin, const uint8_t* end) : m_cursor(begin), m_end(end) {}

    unsigned Remaining() const { return unsigned(m_end - m_cursor); }

    // The next `bytes` bytes; null when fewer remain.
    const uint8_t* Take(unsigned bytes) {
        // Comparing counts rather than advanced pointers means no pointer beyond the end is ever
        // formed.
        if (bytes > Remaining())
            return nullptr;
        const uint8_t* taken = m_cursor;
        m_cursor += bytes;
        return taken;
    }

    bool ReadU8(uint32_t* value) { return ReadLittleEndian(1, value); }
    bool ReadU16(uint32_t* value) { return ReadLittleEndian(2, value); }
    bool ReadU32(uint32_t* value) { return ReadLittleEndian(4, value); }

private:
    bool ReadLittleEndian(unsigned bytes, uint32_t* value) {
        const uint8_t* data = Take(bytes);
        if (!data)
            return false;
        *value = 0;
        // Starts at the highest byte, so the bytes 34 12 (hex) give 0x1234.
        for (unsigned i = bytes; i--;)
            *value = *value << 8 | data[i];
        return true;
    }

    const uint8_t* m_cursor;
    const uint8_t* m_end;
};

// A signed field of `bytes` bytes read as unsigned.
int32_t PrefBlobSignExtend(uint32_t value, unsigned bytes) {
    // Moves the field's sign bit to bit 31, and the signed shift back copies it down: 0xFE as one
    // byte becomes 0xFE000000, then -2. The width must be 1 to 4, since 0 would shift by 32.
    const unsigned shift = 32 - 8 * bytes;
    return int32_t(value << shift) >> shift;
}

// Rebuilds an axis of a window from a pair {position, size}.
void PrefBlobDecodePair(uint32_t flags, uint32_t from0, uint32_t from1, int32_t position,
                        int32_t size, float* c0, float* c1) {
    // from0 wins when both bits are set. Position 10 and size 30 give c0 = 10, c1 = 40 with from0;
    // c1 = 10, c0 = 40 with from1; c0 = 10, c1 = -20 with neither.
    if (flags & from0) {
        *c0 = float(position);
        *c1 = float(position + size);
    } else if (flags & from1) {
        *c1 = float(position);
        *c0 = float(position + size);
    } else {
        *c0 = float(position);
        *c1 = float(position - size);
    }
}

const char* PrefBlobLocationName(uint32_t location) {
    switch (location) {
    case PREF_LOCATION_ACCOUNT: return "account";
    case PREF_LOCATION_CHARACTER: return "character";
    default: return "local";
    }
}

// Presence bits by stored key.
struct PrefBlobPresence {
    const uint8_t* bits = nullptr;
    uint32_t keyCount = 0;

    // Calls visit(key) for each present key in ascending order while it
    // answers true; answers whether all did.
    template <class F>
    bool ForEachKey(F visit) const {
        // Ascending order is part of the format: values and windows carry no key of their own and
        // are matched to the present bits in this order. With no bits at all the answer is true.
        for (uint32_t key = 0; key < keyCount; ++key) {
            if (PrefBlobTestBit(bits, key) && !visit(key))
                return false;
        }
        return true;
    }
};

// Reads one blob into the store. The first problem met is kept for the
// single log line of the blob.
class CPrefBlobReader {
public:
    explicit CPrefBlobReader(uint32_t location) : m_location(location) {}

    bool Read(const uint8_t* data, unsigned bytes) {
        CPrefBlobCursor cursor(data, data + bytes);
        // Sections are not touched unless the version is accepted. A problem can be set although
        // the read succeeded, which is why the log has two wordings.
        const bool read = ReadVersion(&cursor) && ReadSections(&cursor);
        if (m_problem)
            LogMsg(LOG_SEVERITY_ERROR, "Pref: %s %s preference data: %s",
                   read ? "Ignored part of the" : "Cannot read the",
                   PrefBlobLocationName(m_location), m_problem);
        return read;
    }

private:
    // Replaces a problem noted by Ignore, so the log names what stopped the read. Answering false
    // lets callers return it directly or chain it with ||.
    bool Fail(const char* problem) {
        m_problem = problem;
        return false;
    }

    // For problems that do not stop the read; the first one noted stays.
    void Ignore(const char* problem) {
        if (!m_problem)
            m_problem = problem;
    }

    // True when the sections that follow are to be read: an older local
    // version converts to an empty blob, whose sections are none.
    bool ReadVersion(CPrefBlobCursor* cursor) {
        uint32_t version = 0;
        if (!cursor->ReadU16(&version))
            return Fail("no version");
        const uint32_t current = PrefBlobGetVersion(m_location);
        if (version > current)
            return Fail("version newer than this program's");
        if (version < current) {
            if (m_location != PREF_LOCATION_LOCAL)
                return Fail("version without conversion");
            // Using up the rest leaves ReadSections nothing to loop over, so the read succeeds and
            // the store keeps its values. For the local location, whose current version is 2, this
            // covers versions 0 and 1, while 3 is refused above.
            cursor->Take(cursor->Remaining());
        }
        return true;
    }

    bool ReadSections(CPrefBlobCursor* cursor) {
        while (cursor->Remaining()) {
            uint32_t tag = 0;
            uint32_t sectionBytes = 0;
            // Checked for the whole header at once, so the two reads below cannot fail and their
            // answers are not tested.
            if (cursor->Remaining() < PREF_BLOB_SECTION_HEADER_BYTES)
                return Fail("truncated section header");
            cursor->ReadU8(&tag);
            cursor->ReadU16(&sectionBytes);
            const uint8_t* sectionData = cursor->Take(sectionBytes);
            if (!sectionData)
                return Fail("section longer than the data");
            // The outer cursor already stands after this section, so whatever the section reader
            // leaves unread is passed over, and a bad count inside it cannot reach into the next
            // section.
            CPrefBlobCursor section(sectionData, sectionData + sectionBytes);
            if (!ReadSection(tag, &section))
                return false;
        }
        return true;
    }

    // Unknown sections are skipped; bytes after what a known section holds
    // are skipped too.
    bool ReadSection(uint32_t tag, CPrefBlobCursor* section) {
        switch (tag) {
        case PREF_BLOB_TAG_ENUMS: return ReadEnums(section);
        case PREF_BLOB_TAG_FLAGS: return ReadFlags(section);
        case PREF_BLOB_TAG_KEYS: return ReadKeys(section);
        case PREF_BLOB_TAG_STRINGS: return ReadStrings(section);
        case PREF_BLOB_TAG_VALUES: return ReadValues(section);
        case PREF_BLOB_TAG_WINDOWS: return ReadWindows(section);
        default: return true;
        }
    }

    // The index of the preference of this blob's location stored under key.
    bool Resolve(EPrefKind kind, uint32_t key, uint32_t* index) {
        // A miss is noted but does not end the blob. Callers must have consumed the entry's data
        // before asking, or the next entry would be read from the wrong place.
        if (PrefKeysFind(kind, m_location, key, index))
            return true;
        Ignore("key of no preference of the location");
        return false;
    }

    // A byte count and that many bytes of presence bits, by stored key.
    bool ReadPresence(CPrefBlobCursor* section, PrefBlobPresence* presence) {
        uint32_t bytes = 0;
        if (!section->ReadU8(&bytes) || !(presence->bits = section->Take(bytes)))
            return Fail("truncated presence bits");
        // The byte count is at most 255, so keys run up to 2039.
        presence->keyCount = bytes * 8;
        return true;
    }

    bool ReadFlags(CPrefBlobCursor* section) {
        PrefBlobPresence presence;
        if (!ReadPresence(section, &presence))
            return false;
        // A second bit array of the same length holds the flag states. With presence 0x05 and
        // states 0x04, key 0 is cleared, key 2 is set and key 1 keeps its current value.
        const uint8_t* set = section->Take(presence.keyCount / 8);
        if (!set)
            return Fail("truncated flag bits");
        return presence.ForEachKey([&](uint32_t key) {
            uint32_t pref = 0;
            if (Resolve(PREF_KIND_FLAG, key, &pref))
                PrefSetFlagInternal(pref, PrefBlobTestBit(set, key));
            return true;
        });
    }

    // Differences from the default bindings; read in every location,
    // applied only to the account's, also when a bad entry ends the list.
    bool ReadKeys(CPrefBlobCursor* section) {
        uint32_t bindings[PREF_KEY_BINDINGS];
        // Starting from the defaults means a key absent from the list goes back to its default
        // binding instead of keeping its current one.
        std::memcpy(bindings, ConstKeyGetDefaultBindings(), sizeof(bindings));
        uint32_t count = 0;
        bool read = section->ReadU8(&count) || Fail("truncated key bindings");
        for (uint32_t i = 0; read && i < count; ++i) {
            uint32_t key = 0;
            uint32_t code = 0;
            if (!section->ReadU8(&key) || !section->ReadU8(&code))
                read = Fail("truncated key bindings");
            else if (key >= PREF_KEY_BINDINGS)
                read = Fail("key binding of no key");
            else
                bindings[key] = code;
        }
        if (m_location == PREF_LOCATION_ACCOUNT)
            PrefSetKeysInternal(PREF_KEY_BINDINGS, bindings);
        return read;
    }

    bool ReadStrings(CPrefBlobCursor* section) {
        // Strings are stored without keys, matched purely by the order of the location's entries
        // in s_stringInfo. Changing that order changes which preference a stored string lands in,
        // and a section with too few strings fails.
        for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref) {
            if (s_stringInfo[pref].location != m_location)
                continue;
            // Cleared for each string, so a unit count of 0 stores an empty text rather than the
            // previous one.
            char16_t text[PREF_STRING_CHARS] = {};
            if (!ReadString(section, text))
                return false;
            PrefSetStoredStringInternal(pref, text);
        }
        return true;
    }

    // A unit count (0: no text) and the units, the last the terminator.
    bool ReadString(CPrefBlobCursor* section, char16_t (&text)[PREF_STRING_CHARS]) {
        uint32_t units = 0;
        const uint8_t* data = nullptr;
        if (!section->ReadU8(&units) || !(data = section->Take(units * 2)))
            return Fail("truncated string");
        static_assert(PREF_STRING_CHARS > 0xFF, "a unit count byte fits the storage");
        for (uint32_t i = 0; i < units; ++i)
            text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
        // Only the last unit is checked; a zero earlier in the units is let through.
        if (units && text[units - 1])
            return Fail("string without terminator");
        return true;
    }

    bool ReadValues(CPrefBlobCursor* section) {
        PrefBlobPresence presence;
        if (!ReadPresence(section, &presence))
            return false;
        // Taken before the call because Take changes what Remaining answers. The bit stream is the
        // whole rest of the section.
        const unsigned streamBytes = section->Remaining();
        CBitReader stream;
        BitReaderInit(&stream, section->Take(streamBytes), streamBytes);
        return presence.ForEachKey([&](uint32_t key) {
            // Codes 0 to 3 give fields of 4, 8, 16 and 32 bits. Fields follow each other without
            // byte alignment, so a value with code 1 takes 10 bits in all.
            const unsigned widthCode = BitReaderRead(&stream, PREF_BLOB_WIDTH_CODE_BITS);
            const uint32_t stored = BitReaderRead(&stream, PrefBlobFieldBits(widthCode));
            // One check covers both reads and comes before the store is changed, so a value cut
            // short is not applied.
            if (BitReaderFailed(&stream))
                return Fail("value bits end early");
            uint32_t pref = 0;
            // The field is not sign-extended here, whatever its width; the stored form is mapped
            // back to the preference's value before it is set.
            if (Resolve(PREF_KIND_VALUE, key, &pref))
                PrefSetValueInternal(pref, PrefKeysFromStoredValue(pref, int32_t(stored)));
            return true;
        });
    }

    bool ReadWindows(CPrefBlobCursor* section) {
        PrefBlobPresence presence;
        if (!ReadPresence(section, &presence))
            return false;
        return presence.ForEachKey([&](uint32_t key) {
            PrefWindow window = {};
            // An entry's length depends on its own flag byte, so even a window with an unknown key
            // has to be decoded to find the next one.
            if (!ReadWindow(section, &window))
                return false;
            uint32_t pref = 0;
            if (Resolve(PREF_KIND_WINDOW, key, &pref))
                PrefSetWindowInternal(pref, &window);
            return true;
        });
    }

    bool ReadWindow(CPrefBlobCursor* section, PrefWindow* window) {
        uint32_t entryFlags = 0;
        int32_t x[2] = {};
        int32_t y[2] = {};
        // The x pair comes first, and each pair has its own width. The entry 22 0A 1E (hex) has a
        // short x pair {10, 30} with X_FROM_0, giving x0 = 10 and x1 = 40; four bytes of y pair
        // follow.
        if (!section->ReadU8(&entryFlags) ||
            !ReadPair(section, entryFlags & PREF_BLOB_WINDOW_X_SHORT, x) ||
            !ReadPair(section, entryFlags & PREF_BLOB_WINDOW_Y_SHORT, y))
            return Fail("truncated window");
        // The two width bits describe the storage only and are kept out of the window's flags.
        window->flags = entryFlags & PREF_BLOB_WINDOW_FLAG_MASK;
        PrefBlobDecodePair(window->flags, PREF_BLOB_WINDOW_X_FROM_0, PREF_BLOB_WINDOW_X_FROM_1,
                           x[0], x[1], &window->x0, &window->x1);
        PrefBlobDecodePair(window->flags, PREF_BLOB_WINDOW_Y_FROM_0, PREF_BLOB_WINDOW_Y_FROM_1,
                           y[0], y[1], &window->y0, &window->y1);
        return true;
    }

    // {position, size}: signed byte and byte when short, i16 and u16 else.
    static bool ReadPair(CPrefBlobCursor* section, bool isShort, int32_t (&pair)[2]) {
        uint32_t position = 0;
        uint32_t size = 0;
        const bool read = isShort ? section->ReadU8(&position) && section->ReadU8(&size)
                                  : section->ReadU16(&position) && section->ReadU16(&size);
        // Position is signed and size is not: a size byte of 0xFF means 255. After a failed read
        // the pair is filled all the same, but ReadWindow fails before using it.
        pair[0] = PrefBlobSignExtend(position, isShort ? 1 : 2);
        pair[1] = int32_t(size);
        return read;
    }

    bool ReadEnums(CPrefBlobCursor* section) {
        uint32_t count = 0;
        if (!section->ReadU16(&count))
            return Fail("truncated enumerations");
        // The count is not checked against the section's length; each entry takes 8 bytes, so a
        // count too large ends at the first read past the section.
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t key = 0;
            uint32_t position = 0;
            if (!section->ReadU32(&key) || !section->ReadU32(&position))
                return Fail("truncated enumerations");
            uint32_t pref = 0;
            if (!Resolve(PREF_KIND_ENUM, key, &pref))
                continue;
            // Can only be checked once the key has given a preference, as the limit is that
            // preference's own. Unlike an unknown key, a bad position ends the whole blob.
            if (position >= s_enumInfo[pref].valueCount)
                return Fail("enumeration position out of range");
            PrefSetEnumPositionInternal(pref, position);
        }
        return true;
    }

    uint32_t m_location;
    const char* m_problem = nullptr;
};

}  // namespace

bool PrefBlobRead(uint32_t location, const void* data, unsigned bytes) {
    ASSERT(location < PREF_LOCATIONS);
    // Keeps the range rule where ASSERT does not stop the program; this refusal logs nothing from
    // here. Zero bytes of data, by contrast, reach the reader and fail there as "no version".
    if (location >= PREF_LOCATIONS)
        return false;
    return CPrefBlobReader(location).Read(static_cast<const uint8_t*>(data), bytes);
}
