/*
 * Checks the preference blob byte by byte: what the writer emits for known settings, what the
 * reader makes of handmade bytes, and that the two agree on a round trip. The fixture's tests set
 * preferences through the Internal setters, turn a location into a byte vector or feed one back,
 * then compare bytes, single preferences or whole snapshots. They share one global preference
 * store, so the fixture resets it before and after each test. Log catchers are created after the
 * setup and before the read, so that they count the lines of that read. The last tests cover the
 * chunk tables and a trip through a pack file.
 */
#include "Game/Pref/PrefBlob.h"

#include "Engine/Frame/FrameKey.h"
#include "Game/Const/ConstKey.h"
#include "Game/Pref/Pref.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

using PrefBlobBytes = std::vector<uint8_t>;

// The preferences of one location, as the store answers them.
struct PrefBlobSnapshot {
    std::vector<int32_t> flags;
    std::vector<int32_t> values;
    std::vector<std::u16string> strings;
    std::vector<uint32_t> enumPositions;
    std::vector<std::vector<float>> windows;
    std::vector<uint32_t> keys;

    // The defaulted comparison covers each field, so a kind of preference added to the snapshot is
    // compared without further code.
    bool operator==(const PrefBlobSnapshot&) const = default;
};

// Walks the table of each kind in index order and keeps the entries of the location, so two
// snapshots of one location line up element by element and can be compared as a whole.
PrefBlobSnapshot PrefBlobTakeSnapshot(uint32_t location) {
    PrefBlobSnapshot snapshot;
    for (uint32_t pref = 0; pref < PREF_FLAGS; ++pref)
        if (s_flagInfo[pref].location == location)
            snapshot.flags.push_back(PrefGetFlag(pref) != 0);
    for (uint32_t pref = 0; pref < PREF_VALUES; ++pref)
        if (s_valueInfo[pref].location == location)
            snapshot.values.push_back(PrefGetValue(pref));
    for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref)
        if (s_stringInfo[pref].location == location)
            snapshot.strings.push_back(PrefGetString(pref));
    for (uint32_t pref = 0; pref < PREF_ENUMS; ++pref)
        if (s_enumInfo[pref].location == location)
            snapshot.enumPositions.push_back(PrefGetEnumPosition(pref));
    for (uint32_t pref = 0; pref < PREF_WINDOWS; ++pref) {
        if (s_windowInfo[pref].location != location)
            continue;
        PrefWindow window = {};
        PrefGetWindow(pref, &window);
        // Flattened into floats so that the vector's own comparison does the work. The flags are
        // small bit sets, up to 0x1F in these tests, which a float holds exactly.
        snapshot.windows.push_back({float(window.flags), window.x0, window.y0, window.x1, window.y1});
    }
    // The bindings have no location table of their own; they travel in the account blob alone, so
    // snapshots of the other locations leave this vector empty and equal.
    if (location == PREF_LOCATION_ACCOUNT)
        snapshot.keys.assign(PrefGetKeys(), PrefGetKeys() + PREF_KEY_BINDINGS);
    return snapshot;
}

// Starts from a fresh array because PrefBlobWrite appends to what its array already holds; the
// result is then the blob alone.
PrefBlobBytes PrefBlobWriteBytes(uint32_t location) {
    TFArray<uint8_t> out;
    PrefBlobWrite(location, &out);
    return PrefBlobBytes(out.begin(), out.end());
}

bool PrefBlobReadBytes(uint32_t location, const PrefBlobBytes& bytes) {
    return PrefBlobRead(location, bytes.data(), unsigned(bytes.size()));
}

// Every test starts from the defaults, with the preferences the resets do
// not touch cleared.
class PrefBlobTest : public testing::Test {
protected:
    static void PrefReinitAll() {
        PrefReinit();
        PrefSetFlagInternal(PREF_FLAG_CHAR_SELECT_SHOW_MEDALS, 0);
        // The account golden bytes count on a zeroed window: with no flags and equal corners both
        // pairs are short, which gives 0x60 and four zero bytes.
        const PrefWindow zero = {};
        PrefSetWindowInternal(PREF_WINDOW_ACCOUNT_1, &zero);
        PrefSetWindowInternal(PREF_WINDOW_LOCAL_2, &zero);
        PrefSetStringInternal(PREF_STRING_EMAIL, u"");
        PrefSetStringInternal(PREF_STRING_QUALITY_ASSURANCE_MACROS, u"");
    }
    void SetUp() override { PrefReinitAll(); }
    // The tests after these start from the defaults too, and from keys that
    // stand for themselves (reading a blob applies its key bindings to the
    // frames' remap).
    void TearDown() override {
        PrefReinitAll();
        std::array<uint32_t, FRAME_KEYS> identity;
        std::iota(identity.begin(), identity.end(), 0u);
        FrameSetKeyRemap(FRAME_KEYS, identity.data());
    }
};

// Account defaults with two bindings changed.
const PrefBlobBytes kPrefBlobAccountGolden = {
    0x01, 0x00,                                                  // version
    0x66, 0x11, 0x00, 0x08,                                      // 'f', 17 bytes, 8 bytes each
    0x18, 0x15, 0x0B, 0x07, 0x8C, 0x87, 0x02, 0x00,              // presence
    0x10, 0x11, 0x03, 0x04, 0x00, 0x02, 0x02, 0x00,              // set
    0x6B, 0x05, 0x00, 0x02, 0x09, 0x09, 0x15, 0xC8,              // 'k': {9, 9}, {21, 200}
    0x73, 0x00, 0x00,                                            // 's': no strings
    0x76, 0x06, 0x00, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00,        // 'v': key 16 = 0 in 4 bits
    0x77, 0x1A, 0x00, 0x04, 0x0B, 0x00, 0x00, 0x00,              // 'w': keys 0, 1, 3
    0x53, 0x00, 0x00, 0x90, 0x01, 0x00, 0xBE,                    // long x {0, 400}, short y {0, 190}
    0x60, 0x00, 0x00, 0x00, 0x00,                                // zero window: both short
    0x12, 0x19, 0x00, 0x5E, 0x01, 0xC8, 0x00, 0x90, 0x01,        // long {25, 350}, long {200, 400}
    0x65, 0x02, 0x00, 0x00, 0x00,                                // 'e': none
};

// Copies the defaults first, because the writer emits just the bindings that differ from them: the
// 'k' section then holds exactly {9, 9} and {21, 200}.
void PrefBlobSetGoldenAccount() {
    uint32_t keys[PREF_KEY_BINDINGS];
    std::memcpy(keys, ConstKeyGetDefaultBindings(), sizeof(keys));
    keys[9] = 9;
    keys[21] = 200;
    PrefSetKeysInternal(PREF_KEY_BINDINGS, keys);
}

// AlertTraitTab set; BagState 15, the unnamed values 7, 8, 32768 and 0,
// VendorBagState all bits.
const PrefBlobBytes kPrefBlobCharacterGolden = {
    0x01, 0x00,                                                  // version
    0x66, 0x11, 0x00, 0x08,                                      // 'f': key 51
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00,
    0x73, 0x00, 0x00,                                            // 's'
    0x76, 0x16, 0x00, 0x08,                                      // 'v': keys 5, 10-13, 40
    0x20, 0x3C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x3D, 0x70, 0x21, 0x0C, 0x00, 0x08, 0x00, 0x00, 0xFC, 0xFF, 0xFF, 0xFF, 0x0F,
    0x77, 0x01, 0x00, 0x00,                                      // 'w': none
    0x65, 0x02, 0x00, 0x00, 0x00,                                // 'e': none
};

// The values are picked to pass through each width code. The stream is filled from the low bit up:
// 15 becomes code 1 and 8 bits, 15 << 2 | 1 = 0x3D; 7 becomes code 0 and 4 bits, 28 shifted up by
// 10, which gives the 0x70. In all, 10 + 6 + 10 + 34 + 6 + 34 = 100 bits fill 13 bytes, the last
// one half used (0x0F).
void PrefBlobSetGoldenCharacter() {
    PrefSetFlagInternal(PREF_FLAG_ALERT_TRAIT_TAB, 1);
    PrefSetValueInternal(PREF_VALUE_BAG_STATE, 15);
    PrefSetValueInternal(PREF_VALUE_CHARACTER_11, 7);
    PrefSetValueInternal(PREF_VALUE_CHARACTER_12, 8);
    PrefSetValueInternal(PREF_VALUE_CHARACTER_13, 32768);
    PrefSetValueInternal(PREF_VALUE_CHARACTER_14, 0);
    PrefSetValueInternal(PREF_VALUE_VENDOR_BAG_STATE, -1);
}

TEST_F(PrefBlobTest, AccountGoldenBytes) {
    PrefBlobSetGoldenAccount();
    EXPECT_EQ(PrefBlobWriteBytes(PREF_LOCATION_ACCOUNT), kPrefBlobAccountGolden);
}

TEST_F(PrefBlobTest, CharacterGoldenBytes) {
    PrefBlobSetGoldenCharacter();
    EXPECT_EQ(PrefBlobWriteBytes(PREF_LOCATION_CHARACTER), kPrefBlobCharacterGolden);
}

// The snapshots are taken while the golden settings are in place, then the store is reset, so
// equality afterwards shows that the blobs alone bring the settings back.
TEST_F(PrefBlobTest, GoldenBytesReadBack) {
    PrefBlobSetGoldenAccount();
    PrefBlobSetGoldenCharacter();
    const PrefBlobSnapshot account = PrefBlobTakeSnapshot(PREF_LOCATION_ACCOUNT);
    const PrefBlobSnapshot character = PrefBlobTakeSnapshot(PREF_LOCATION_CHARACTER);
    PrefReinit();
    // Any value other than the blob's 15 does here; it makes sure that the match below comes from
    // the read.
    PrefSetValueInternal(PREF_VALUE_BAG_STATE, 0);
    CLogCatcher log;
    EXPECT_TRUE(PrefBlobReadBytes(PREF_LOCATION_ACCOUNT, kPrefBlobAccountGolden));
    EXPECT_TRUE(PrefBlobReadBytes(PREF_LOCATION_CHARACTER, kPrefBlobCharacterGolden));
    EXPECT_EQ(PrefBlobTakeSnapshot(PREF_LOCATION_ACCOUNT), account);
    EXPECT_EQ(PrefBlobTakeSnapshot(PREF_LOCATION_CHARACTER), character);
    EXPECT_EQ(log.Count(), 0u);
}

// A small local blob: flag keys 0 (clear) and 5 (set), Email "ab", no login
// session, empty macros, FloaterScale 77, window key 2 from short pairs,
// UiScale at position 3.
TEST_F(PrefBlobTest, LocalGoldenBytesRead) {
    // In the flags section 0x21 marks keys 0 and 5 as present and 0x20 sets key 5 alone. The
    // strings are told apart by their count: 3 is two units and a terminator, 0 is no string at
    // all, 1 is an empty text with just its terminator. The value bytes 0x35, 0x01 form 0x0135 =
    // 309 = 77 << 2 | 1, so the width code is 1 and the value 77.
    const PrefBlobBytes blob = {
        0x02, 0x00,                                            // version
        0x66, 0x09, 0x00, 0x04, 0x21, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,
        0x73, 0x0B, 0x00, 0x03, 0x61, 0x00, 0x62, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0x76, 0x07, 0x00, 0x04, 0x00, 0x40, 0x00, 0x00, 0x35, 0x01,  // 01 then 77 in 8 bits
        0x77, 0x0A, 0x00, 0x04, 0x04, 0x00, 0x00, 0x00, 0x66, 0xFD, 0x0A, 0x05, 0x14,
        0x65, 0x0A, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
    };
    // Cleared first, so that the flag can only be set again by the blob.
    PrefSetFlagInternal(PREF_FLAG_CAMERA_DUELING, 0);
    CLogCatcher log;
    ASSERT_TRUE(PrefBlobReadBytes(PREF_LOCATION_LOCAL, blob));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AGENT_MONITOR_FLOATERS_ARE_HIDDEN_IF_UNIMPORTANT), 0);
    EXPECT_NE(PrefGetFlag(PREF_FLAG_CAMERA_DUELING), 0);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), u"ab");
    EXPECT_EQ(PrefGetValue(PREF_VALUE_FLOATER_SCALE), 77);
    // The blob holds the position 3 in the enumeration's list, and the value found at that
    // position is 2.
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), 2);
    PrefWindow window = {};
    PrefGetWindow(PREF_WINDOW_LOCAL_2, &window);
    // The stored byte is 0x66; the two bits 0x60 only tell that both pairs are short and do not
    // reach the window's flags.
    EXPECT_EQ(window.flags, 0x06u);
    // Listed as both x, then both y: position -3 with size 10 ends at 7, position 5 with size 20
    // ends at 25.
    EXPECT_EQ(std::vector<float>({window.x0, window.x1, window.y0, window.y1}),
              std::vector<float>({-3, 7, 5, 25}));
}

// Every preference of the location changed away from its default, then
// written, reset and read back.
void PrefBlobChangeLocation(uint32_t location) {
    for (uint32_t pref = 0; pref < PREF_FLAGS; ++pref)
        if (s_flagInfo[pref].location == location)
            PrefSetFlagInternal(pref, PrefGetFlag(pref) ? 0 : 1);
    // Together these need each of the four width codes: 1 and 7 take 4 bits, 99 takes 8, 4000
    // takes 16, and 65535, 1 << 20 and -2 take 32.
    const int32_t candidates[] = {1, 7, 99, 4000, 65535, 1 << 20, -2};
    for (uint32_t pref = 0; pref < PREF_VALUES; ++pref)
        if (s_valueInfo[pref].location == location)
            PrefSetValueInternal(pref, PrefKeysHasMapping(pref)
                                           ? 0
                                           : candidates[pref % std::size(candidates)]);
    // The last position is the highest one that the reader accepts.
    for (uint32_t pref = 0; pref < PREF_ENUMS; ++pref)
        if (s_enumInfo[pref].location == location)
            PrefSetEnumPositionInternal(pref, s_enumInfo[pref].valueCount - 1);
    // Strings, windows and keys are changed whatever the location; the snapshot picks out those
    // that belong to it. The second text has a unit above 0xFF, so a swap or loss of the high byte
    // would show.
    PrefSetStringInternal(PREF_STRING_EMAIL, u"player@example.org");
    PrefSetStringInternal(PREF_STRING_QUALITY_ASSURANCE_MACROS, u"\u00e9\u4e2d");
    // The corners are whole numbers and each one fits its flags, because a negative size is
    // written as 0 and would not come back. In the second window no flag is set, so x runs down
    // from 5 to -100 (size 105) and y from 600 to 550 (size 50). The last window has an x size of
    // 254, the largest that is still short.
    const PrefWindow windows[PREF_WINDOWS] = {
        {0x1F, 10, 20, 300, 40},  {0x00, 5, 600, -100, 550},
        {0x08, 400, 10, -20, -30}, {0x16, 126, -126, 380, 0},
    };
    for (uint32_t pref = 0; pref < PREF_WINDOWS; ++pref)
        PrefSetWindowInternal(pref, &windows[pref]);
    uint32_t keys[PREF_KEY_BINDINGS];
    // Masked to one byte, since the blob stores just the low byte of a binding: key 40 gives 280 &
    // 0xFF = 24.
    for (uint32_t key = 0; key < PREF_KEY_BINDINGS; ++key)
        keys[key] = (key * 7) & 0xFF;
    PrefSetKeysInternal(PREF_KEY_BINDINGS, keys);
}

TEST_F(PrefBlobTest, RoundTripOfEveryLocation) {
    for (uint32_t location = 0; location < PREF_LOCATIONS; ++location) {
        SCOPED_TRACE(testing::Message() << "location " << location);
        PrefBlobChangeLocation(location);
        const PrefBlobSnapshot changed = PrefBlobTakeSnapshot(location);
        const PrefBlobBytes blob = PrefBlobWriteBytes(location);
        PrefReinit();
        // Guards the test itself: if the reset left the changed settings in place, the comparison
        // after the read would prove nothing.
        ASSERT_NE(PrefBlobTakeSnapshot(location), changed);
        CLogCatcher log;
        EXPECT_TRUE(PrefBlobReadBytes(location, blob));
        EXPECT_EQ(PrefBlobTakeSnapshot(location), changed);
        EXPECT_EQ(log.Count(), 0u);
    }
}

// A string's count byte holds the terminator too: a longer text keeps its
// first 254 units and the sections after it still read.
TEST_F(PrefBlobTest, ALongStringIsCutAndTheRestOfTheBlobReads) {
    // One below, at and one above the limit. With 254 units the count byte is 255, its highest
    // value; the text of 255 units must lose its last one.
    for (const unsigned units : {253u, 254u, 255u}) {
        SCOPED_TRACE(testing::Message() << units << " units");
        PrefReinit();
        const std::u16string text(units, u'q');
        PrefSetStringInternal(PREF_STRING_QUALITY_ASSURANCE_MACROS, text.c_str());
        // Values follow strings in the blob, so this one reads back correctly only if the reader
        // finds the end of the long string section.
        PrefSetValueInternal(PREF_VALUE_SCREEN_SIZE_X, 1600);
        const PrefBlobBytes blob = PrefBlobWriteBytes(PREF_LOCATION_LOCAL);
        PrefReinit();
        // Emptied by hand, so that the text checked below can only come from the blob.
        PrefSetStringInternal(PREF_STRING_QUALITY_ASSURANCE_MACROS, u"");
        CLogCatcher log;
        EXPECT_TRUE(PrefBlobReadBytes(PREF_LOCATION_LOCAL, blob));
        EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_QUALITY_ASSURANCE_MACROS)),
                  text.substr(0, 254));
        EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), 1600);
        EXPECT_EQ(log.Count(), 0u);
    }
}

// Varies one value and keeps the five others of the location at zero, so the position of each bit
// in the stream can be worked out by hand.
TEST_F(PrefBlobTest, ValueWidthFollowsTheSignificantBits) {
    struct Case {
        uint32_t value;
        unsigned widthCode;
    };
    // Pairs on both sides of each step: 7 has 3 significant bits and fits 4, while 8 has 4 and
    // already moves to 8 bits. In the same way 127 and 128 part 8 from 16 bits, and 32767 and
    // 32768 part 16 from 32.
    const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {127, 1}, {128, 2},
                          {32767, 2}, {32768, 3}, {0xFFFFFFFF, 3}};
    PrefBlobSetGoldenCharacter();
    for (uint32_t pref : {PREF_VALUE_CHARACTER_11, PREF_VALUE_CHARACTER_12,
                          PREF_VALUE_CHARACTER_13, PREF_VALUE_CHARACTER_14,
                          PREF_VALUE_VENDOR_BAG_STATE})
        PrefSetValueInternal(pref, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        PrefSetValueInternal(PREF_VALUE_BAG_STATE, int32_t(c.value));
        const PrefBlobBytes blob = PrefBlobWriteBytes(PREF_LOCATION_CHARACTER);
        // BagState (key 5) opens the stream after 'v', its bytes and 9
        // bytes of presence; five zeros of 6 bits follow it.
        const size_t streamAt = 25 + 3 + 9;
        // The 25 bytes before 'v' are the version (2), the flags section (3 + 17) and the empty
        // strings section (3). Width codes 0 to 3 stand for 4, 8, 16 and 32 bits.
        const unsigned fieldBits = 4u << c.widthCode;
        const unsigned streamBits = 2 + fieldBits + 5 * 6;
        // The stream is rounded up to whole bytes; the 4 and 5 bytes after it are the empty
        // windows and enumerations sections. For the value 8 the stream has 2 + 8 + 30 = 40 bits,
        // so the blob is 37 + 5 + 9 = 51 bytes long.
        ASSERT_EQ(blob.size(), streamAt + (streamBits + 7) / 8 + 4 + 5);
        // The widest case, 2 + 32 + 30 bits, fills these 64 bits exactly; another value in the
        // location would no longer fit.
        uint64_t stream = 0;
        for (size_t i = 0; i < (streamBits + 7) / 8; ++i)
            stream |= uint64_t(blob[streamAt + i]) << (8 * i);
        EXPECT_EQ(stream & 3, c.widthCode);
        // The mask is built in 64 bits because a 32-bit field needs a shift by 32.
        EXPECT_EQ((stream >> 2) & ((uint64_t(1) << fieldBits) - 1), c.value);
        EXPECT_EQ(stream >> (2 + fieldBits), 0u);
    }
}

TEST_F(PrefBlobTest, WindowPairsShortAndLong) {
    struct Case {
        PrefWindow window;
        PrefBlobBytes entry;
    };
    // Entry bytes are flags, x pair, y pair. In the flags 0x20 marks a short x pair and 0x40 a
    // short y pair, so 0x42 has a long x and a short y. A short pair takes sizes up to 254 and
    // positions down to -126; one step further gives the long form. In the rounding case 10.4 and
    // 2.6 become 10 and 3, so the size is 7, where rounding the difference 7.8 would give 8.
    const Case cases[] = {
        {{0x12, 25, 600, 375, 200}, {0x12, 0x19, 0x00, 0x5E, 0x01, 0xC8, 0x00, 0x90, 0x01}},
        {{0x02, -126, 0, 128, 0}, {0x62, 0x82, 0xFE, 0x00, 0x00}},          // size 254
        {{0x02, -127, 0, 127, 0}, {0x42, 0x81, 0xFF, 0xFE, 0x00, 0x00, 0x00}},
        {{0x02, 0, 0, 255, 0}, {0x42, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
        {{0x00, 10.4f, 0, 2.6f, 0}, {0x60, 0x0A, 0x07, 0x00, 0x00}},      // rounded first
        {{0x00, 0, 0, 50, 0}, {0x60, 0x00, 0x00, 0x00, 0x00}},            // negative size
        {{0x08, 40, 0, 30, 0}, {0x68, 0x1E, 0x0A, 0x00, 0x00}},
        {{0x04, 0, 300, 0, 301}, {0x24, 0x00, 0x00, 0x2C, 0x01, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.window.flags << " x0 " << c.window.x0);
        PrefSetWindowInternal(PREF_WINDOW_LOCAL_2, &c.window);
        const PrefBlobBytes blob = PrefBlobWriteBytes(PREF_LOCATION_LOCAL);
        // The local window section: 'w', its bytes, 4 bytes of presence.
        const uint8_t windowSection[] = {0x77, uint8_t(c.entry.size() + 5), 0x00, 0x04,
                                         0x04, 0x00, 0x00, 0x00};
        // The section's byte count is the entry plus 5: one byte for the presence count and four
        // of presence bits, in which 0x04 is key 2.
        PrefBlobBytes expected(std::begin(windowSection), std::end(windowSection));
        expected.insert(expected.end(), c.entry.begin(), c.entry.end());
        // Looks for the section inside the blob, so the test does not depend on the other local
        // settings around it.
        EXPECT_NE(std::search(blob.begin(), blob.end(), expected.begin(), expected.end()),
                  blob.end());
    }
}

// The reading side of the pairs: the flags decide which corner the position stands for and in
// which direction the size runs.
TEST_F(PrefBlobTest, WindowPairsRebuildTheRectangle) {
    struct Case {
        PrefBlobBytes entry;
        PrefWindow window;
    };
    // With 0x02 the position is x0 and x1 lies above it: -126 + 10 = -116. With 0x08 alone it is
    // x1, and x0 is the higher one. With neither, x1 lies below x0: -126 - 10 = -136. When both
    // bits are set, as in 0x6A, 0x02 wins. The last entry spans the whole long range: -32768 +
    // 65535 = 32767.
    const Case cases[] = {
        {{0x62, 0x82, 0x0A, 0x05, 0x14}, {0x02, -126, 5, -116, -15}},
        {{0x6A, 0x82, 0x0A, 0x05, 0x14}, {0x0A, -126, 5, -116, -15}},
        {{0x68, 0x82, 0x0A, 0x05, 0x14}, {0x08, -116, 5, -126, -15}},
        {{0x70, 0x82, 0x0A, 0x05, 0x14}, {0x10, -126, 25, -136, 5}},
        {{0x1F, 0x00, 0x80, 0xFF, 0xFF, 0x10, 0x00, 0x01, 0x00},
         {0x1F, -32768, 16, 32767, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry flags " << int(c.entry[0]));
        // A blob of a version and a single section is enough; the reader does not ask for the
        // others.
        PrefBlobBytes blob = {0x02, 0x00, 0x77, uint8_t(c.entry.size() + 5), 0x00,
                              0x04, 0x04, 0x00, 0x00, 0x00};
        blob.insert(blob.end(), c.entry.begin(), c.entry.end());
        ASSERT_TRUE(PrefBlobReadBytes(PREF_LOCATION_LOCAL, blob));
        PrefWindow window = {};
        PrefGetWindow(PREF_WINDOW_LOCAL_2, &window);
        EXPECT_EQ(window.flags, c.window.flags);
        EXPECT_EQ(std::vector<float>({window.x0, window.y0, window.x1, window.y1}),
                  std::vector<float>({c.window.x0, c.window.y0, c.window.x1, c.window.y1}));
    }
}

TEST_F(PrefBlobTest, OnlyChangedBindingsAreWritten) {
    const PrefBlobBytes defaults = PrefBlobWriteBytes(PREF_LOCATION_ACCOUNT);
    // With nothing changed the section is still written, one data byte long, with a pair count of
    // 0.
    const PrefBlobBytes noBindings = {0x6B, 0x01, 0x00, 0x00};
    EXPECT_NE(std::search(defaults.begin(), defaults.end(), noBindings.begin(), noBindings.end()),
              defaults.end());
    uint32_t keys[PREF_KEY_BINDINGS];
    std::memcpy(keys, ConstKeyGetDefaultBindings(), sizeof(keys));
    // 116 is the last valid index; the bad blob cases below reject 117.
    keys[116] = 0x1C5;  // only the low byte is written
    keys[0] = 3;
    PrefSetKeysInternal(PREF_KEY_BINDINGS, keys);
    const PrefBlobBytes changed = PrefBlobWriteBytes(PREF_LOCATION_ACCOUNT);
    // Pairs come in ascending index order, whatever order they were set in: {0, 3}, then {0x74,
    // 0xC5}.
    const PrefBlobBytes twoBindings = {0x6B, 0x05, 0x00, 0x02, 0x00, 0x03, 0x74, 0xC5};
    EXPECT_NE(std::search(changed.begin(), changed.end(), twoBindings.begin(), twoBindings.end()),
              changed.end());
}

TEST_F(PrefBlobTest, OlderLocalVersionKeepsTheDefaults) {
    PrefSetValueInternal(PREF_VALUE_VOL_MASTER, 5);
    CLogCatcher log;
    // Version 1 is older than the local version 2. The section claims 9 bytes and has 3, so any
    // attempt to parse it would log an error; the clean log shows that the reader stops at the
    // version and still answers true.
    const PrefBlobBytes blob = {0x01, 0x00, 0x66, 0x09, 0x00, 0x04, 0xFF, 0xFF};
    EXPECT_TRUE(PrefBlobReadBytes(PREF_LOCATION_LOCAL, blob));
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MASTER), 5);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PrefBlobTest, UnknownSectionsAreSkipped) {
    // The data of section 'x' begins with 0x76, the tag of the values section. A reader that
    // looked for the next known tag, and did not skip the 5 counted bytes, would take it for a
    // section.
    const PrefBlobBytes blob = {
        0x02, 0x00,
        0x66, 0x09, 0x00, 0x04, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,  // key 5 set
        0x78, 0x05, 0x00, 0x76, 0x01, 0x02, 0x03, 0x04,                          // 'x'
        0x73, 0x08, 0x00, 0x02, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // Email "A"
    };
    EXPECT_TRUE(PrefBlobReadBytes(PREF_LOCATION_LOCAL, blob));
    EXPECT_NE(PrefGetFlag(PREF_FLAG_CAMERA_DUELING), 0);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), u"A");
}

// Bad blobs: what was read before the fault stays, the rest keeps its
// defaults, and one line is logged.
TEST_F(PrefBlobTest, BadBlobsKeepTheDefaultsAndLogOnce) {
    struct Case {
        const char* what;
        uint32_t location;
        PrefBlobBytes blob;
        // The answer expected from the read. It is true for a key that no preference has: that is
        // logged, but does not end the read.
        bool read;
    };
    // Each blob breaks one rule. In "value bits cut" the byte 0x35 starts with width code 1, which
    // asks for 8 more bits when 6 are left. In "window cut" the entry flags are 0, so two long
    // pairs of 8 bytes in all should follow, and one byte does. In "enumeration position out of
    // range" the position is 4, one past the 3 that the local golden blob reads.
    const Case cases[] = {
        {"one byte", PREF_LOCATION_LOCAL, {0x02}, false},
        {"newer version", PREF_LOCATION_LOCAL, {0x03, 0x00}, false},
        {"account version 0", PREF_LOCATION_ACCOUNT, {0x00, 0x00}, false},
        {"section header cut", PREF_LOCATION_LOCAL, {0x02, 0x00, 0x65, 0x00}, false},
        {"section beyond the data", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x65, 0x0A, 0x00, 0x00, 0x00}, false},
        {"presence bits cut", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x66, 0x05, 0x00, 0x08, 0x20, 0x00, 0x00, 0x00}, false},
        {"flag bits cut", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x66, 0x05, 0x00, 0x04, 0x20, 0x00, 0x00, 0x00}, false},
        {"value bits cut", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x76, 0x06, 0x00, 0x04, 0x00, 0x40, 0x00, 0x00, 0x35}, false},
        {"string without terminator", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x73, 0x05, 0x00, 0x02, 0x41, 0x00, 0x42, 0x00}, false},
        {"string cut", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x73, 0x03, 0x00, 0x02, 0x41, 0x00}, false},
        {"window cut", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x77, 0x07, 0x00, 0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
        {"enumeration position out of range", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x65, 0x0A, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00},
         false},
        {"enumerations cut", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x65, 0x06, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00}, false},
        {"enumeration key of no preference", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x65, 0x0A, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         true},
        {"flag key of no preference", PREF_LOCATION_LOCAL,
         {0x02, 0x00, 0x66, 0x09, 0x00, 0x04, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, true},
        {"binding index 117", PREF_LOCATION_ACCOUNT,
         {0x01, 0x00, 0x6B, 0x05, 0x00, 0x02, 0x09, 0x09, 0x75, 0x05}, false},
        {"bindings cut", PREF_LOCATION_ACCOUNT,
         {0x01, 0x00, 0x6B, 0x04, 0x00, 0x02, 0x09, 0x09, 0x15}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts afresh, because a failed read may already have applied part of the
        // previous blob.
        PrefReinit();
        const PrefBlobSnapshot defaults = PrefBlobTakeSnapshot(c.location);
        CLogCatcher log;
        EXPECT_EQ(PrefBlobReadBytes(c.location, c.blob), c.read);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        PrefBlobSnapshot expected = defaults;
        // A longer account blob here has its first pair {9, 9} in bytes 6 and 7, ahead of the
        // fault, so that binding is expected to stay. The version 0 blob has two bytes and changes
        // nothing.
        if (c.location == PREF_LOCATION_ACCOUNT && c.blob.size() > 7)
            expected.keys[9] = 9;  // read before the fault
        EXPECT_EQ(PrefBlobTakeSnapshot(c.location), expected);
    }
}

// The bindings section means something in the account blob alone. In a character blob it is passed
// over without failing the read, and binding 9 keeps its default.
TEST_F(PrefBlobTest, BindingsSectionOfAnotherLocationIsIgnored) {
    const PrefBlobBytes blob = {0x01, 0x00, 0x6B, 0x03, 0x00, 0x01, 0x09, 0x09};
    EXPECT_TRUE(PrefBlobReadBytes(PREF_LOCATION_CHARACTER, blob));
    EXPECT_EQ(PrefGetKeys()[9], ConstKeyGetDefaultBindings()[9]);
}

// Needs no fixture, since the tables are constant and no preference is touched.
TEST(PrefBlobTableTest, FileTypesAndChunkTables) {
    EXPECT_EQ(PrefBlobGetFileType(PREF_LOCATION_ACCOUNT), PackFourcc('a', 'c', 'c', 't'));
    EXPECT_EQ(PrefBlobGetFileType(PREF_LOCATION_CHARACTER), PackFourcc('c', 'h', 'a', 'r'));
    EXPECT_EQ(PrefBlobGetFileType(PREF_LOCATION_LOCAL), PackFourcc('l', 'o', 'c', 'l'));
    unsigned count = 0;
    const PackFilter* table = PrefBlobGetChunkTable(PREF_LOCATION_ACCOUNT, &count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(table[0].fourcc, PREF_CHUNK_PREF);
    EXPECT_EQ(table[1].fourcc, PackFourcc('p', 'l', 'r', 's'));
    EXPECT_EQ(table[2].fourcc, PackFourcc('c', 'h', 'a', 't'));
    for (uint32_t location : {PREF_LOCATION_CHARACTER, PREF_LOCATION_LOCAL}) {
        table = PrefBlobGetChunkTable(location, &count);
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(table[0].fourcc, PREF_CHUNK_PREF);
        EXPECT_EQ(table[0].versionCount, 1u);
        // The same definition is used when the chunk is written, so the stored record and the one
        // that the filter expects cannot drift apart.
        EXPECT_EQ(table[0].versions[0].rootType, s_prefChunkDef);
    }
}

// The blob as the byte array of chunk 'pref' survives a pack file.
TEST_F(PrefBlobTest, BlobTravelsInThePrefChunk) {
    // Set up before any pack file call, so that the last check covers writing, filtering and
    // locking alike.
    CAssertCatcher asserts;
    PrefBlobSetGoldenCharacter();
    TFArray<uint8_t> blob;
    PrefBlobWrite(PREF_LOCATION_CHARACTER, &blob);
    IPackFile* out = PackFileCreateEmpty(PREF_FILE_TYPE_CHARACTER);
    // The record and its bytes in one block, within reach of its offset.
    std::vector<uint8_t> records(sizeof(PrefChunk) + blob.Count());
    std::memcpy(records.data() + sizeof(PrefChunk), blob.Ptr(), blob.Count());
    auto* chunk = reinterpret_cast<PrefChunk*>(records.data());
    // The record only points at the bytes, which must therefore stay in place until the chunk is
    // written.
    chunk->data.Set(records.data() + sizeof(PrefChunk), blob.Count());
    ASSERT_TRUE(out->WriteChunk(PREF_CHUNK_PREF, PREF_CHUNK_PREF_VERSION, s_prefChunkDef, chunk));
    TFArray<uint8_t> file;
    out->Save(&file);
    out->Release();

    ASSERT_EQ(PackFileGetType(file.Count(), file.Ptr()), PREF_FILE_TYPE_CHARACTER);
    IPackFile* in = PackFileCreateDefault(0, file.Count(), file.Ptr());
    unsigned count = 0;
    const PackFilter* table = PrefBlobGetChunkTable(PREF_LOCATION_CHARACTER, &count);
    in->Filter(count, table, nullptr);
    uint32_t bytes = 0;
    const auto* read = static_cast<const PrefChunk*>(
        in->LockChunk(PREF_CHUNK_PREF, PREF_CHUNK_PREF_VERSION, &bytes));
    ASSERT_NE(read, nullptr);
    // The bytes are copied out and compared while the chunk is still locked, since the record
    // belongs to the pack file.
    EXPECT_EQ(PrefBlobBytes(read->data.Data(), read->data.Data() + read->data.Count()),
              kPrefBlobCharacterGolden);
    in->UnlockChunk(PREF_CHUNK_PREF);
    in->Release();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>());
}

}  // namespace
