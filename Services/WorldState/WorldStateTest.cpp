/*
 * Checks the world state record by comparing written elements with exact text, reading hand-made
 * and written elements back, and driving the setters one by one and from two threads. The tests
 * share the process-wide record, so the fixture clears it before and after each of them. Most
 * written text passes through WorldStateTestXml, and most reads go through WorldStateTestRead into
 * a record filled with garbage, which reveals fields the reader failed to zero. A second fixture
 * adds a clipboard inside the process for the tests that paste.
 */
#include "Services/WorldState/WorldState.h"

#include "Services/Clipboard/Clipboard.h"

#include "Core/Basics/Str.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

// Every field that is read back: all but the render counters.
constexpr uint32_t WORLD_STATE_TEST_READ_BACK = 0x3FF00003;

// Also used to print cases in failure messages, so a text passed for that purpose has to be ASCII
// too, or the check inside fails the test.
std::string WorldStateTestNarrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t unit : text) {
        EXPECT_LT(unit, 0x80) << "the written element holds only ASCII";
        narrow += char(unit);
    }
    return narrow;
}

// Converts each char by itself, which is right for the ASCII the writer produces; it does not
// decode multi-byte characters.
std::u16string WorldStateTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// WorldStateToXml as narrow text, the terminator checked and left out.
std::string WorldStateTestXml(uint32_t mask) {
    TFArray<char16_t> text;
    // Old contents in dest would show up in the result if the writer appended instead of
    // replacing.
    text.Add(u"stale", 5);
    WorldStateToXml(text, mask);
    // An EXPECT does not leave the function, so the test for zero below is still needed: Count() -
    // 1 would wrap around on an empty array.
    EXPECT_GE(text.Count(), 1u);
    if (!text.Count())
        return "";
    EXPECT_EQ(text[text.Count() - 1], 0);
    // The length is passed explicitly, so a terminator too early in the array would stay in the
    // string and fail the comparison.
    return WorldStateTestNarrow(std::u16string(text.Ptr(), text.Count() - 1));
}

// A record read from text; it starts full of garbage, so that the test sees
// what the reader leaves zero.
WorldState WorldStateTestRead(const std::u16string& text) {
    WorldState data;
    memset(&data, 0xAB, sizeof(data));
    WorldStateFromText(&data, text.c_str());
    return data;
}

// Compares all bytes, including the units behind a text's terminator, which neither the flags nor
// the written element would reveal.
bool WorldStateTestIsZero(const WorldState& data) {
    WorldState zero{};
    return !memcmp(&data, &zero, sizeof(data));
}

// The reference comes from snprintf and not from the formatter behind SetAttribute, so the two
// check each other. A float takes at most 12 characters here, as in "-1.17549e-38", so 128 is
// ample.
std::string WorldStateTestCLibraryVector(const Vec3& value) {
    char text[128];
    snprintf(text, sizeof(text), "%g, %g, %g", double(value.x), double(value.y),
             double(value.z));
    return text;
}

// Every field set to a value of its own; Map is written directly, as the
// map does.
void WorldStateTestSetEverything() {
    WorldStateSetCameraPos({1.5f, 2.0f, -3.0f});
    // 1e-7 is small enough for "%g" to use an exponent.
    WorldStateSetCameraFwd({0.0f, -0.25f, 1e-7f});
    // The counters run from 1 to 17, so two swapped fields would show in the text.
    WorldStateSetBufferCapacity(1);
    WorldStateSetBufferUsed(2);
    WorldStateSetDrawCalls(3);
    WorldStateSetFps(4);
    WorldStateSetEffectLights(5);
    WorldStateSetImageMemory(6);
    WorldStateSetLights(7);
    WorldStateSetMaterials(8);
    WorldStateSetOcclusionQueriesOccluded(9);
    WorldStateSetOcclusionQueriesStalled(10);
    WorldStateSetOcclusionQueriesUnoccluded(11);
    WorldStateSetParticles(12);
    WorldStateSetSubmodels(13);
    WorldStateSetTextureLoadsPending(14);
    WorldStateSetTextureMemory(15);
    WorldStateSetTriangles(16);
    WorldStateSetVerticesSoftwareTransformed(17);
    // The largest uint32_t would be written as -1 if the counter were formatted as signed.
    WorldStateSetVideoMemoryTotal(4294967295u);
    StrCopy(WorldStateGet()->Map, u"maps/Harbor.map", WORLD_STATE_MAP_CHARS);
    WorldStateGet()->flags |= WORLD_STATE_FLAG_MAP;
    // A negative floor and, below it, a map id above INT32_MAX tell the signed format from the
    // unsigned one.
    WorldStateSetMapFloor(-2);
    WorldStateSetMapId(4000000000u);
    WorldStateSetMapName(u"Harbor");
    WorldStateSetMapNamespace(u"Coast");
    WorldStateSetMapSector(u"North Quay");
    WorldStateSetMapType(u"Pvp");
    WorldStateSetPlayerFacing({0.0f, 1.0f, 0.0f});
    // "%g" changes to an exponent from 1e6 upwards, so 3.5e6 is expected as "3.5e+06" while 100.25
    // stays plain.
    WorldStateSetPlayerPos({100.25f, -7.0f, 3.5e6f});
    WorldStateSetPlayerVelocity({0.1f, 0.0f, 0.0f});
}

// The order is that of the field table, not of the bits: CameraPos has bit 0x2 and still comes
// before CameraFwd with 0x1.
const std::string WORLD_STATE_TEST_CAMERA =
    " CameraPos=\"1.5, 2, -3\" CameraFwd=\"0, -0.25, 1e-07\"";
// Kept apart from the other attributes because the bug report mask leaves out exactly these.
const std::string WORLD_STATE_TEST_COUNTER_TEXT =
    " BufferCapacity=\"1\" BufferUsed=\"2\" DrawCalls=\"3\" Fps=\"4\" EffectLights=\"5\""
    " ImageMemory=\"6\" Lights=\"7\" Materials=\"8\" OcclusionQueriesOccluded=\"9\""
    " OcclusionQueriesStalled=\"10\" OcclusionQueriesUnoccluded=\"11\" Particles=\"12\""
    " Submodels=\"13\" TextureLoadsPending=\"14\" TextureMemory=\"15\" Triangles=\"16\""
    " VerticesSoftwareTransformed=\"17\" VideoMemoryTotal=\"4294967295\"";
// MapSector precedes MapType here although its bit is the higher one; again the table decides.
const std::string WORLD_STATE_TEST_MAP_AND_PLAYER =
    " Map=\"maps/Harbor.map\" MapFloor=\"-2\" MapId=\"4000000000\" MapName=\"Harbor\""
    " MapNamespace=\"Coast\" MapSector=\"North Quay\" MapType=\"Pvp\""
    " PlayerFacing=\"0, 1, 0\" PlayerPos=\"100.25, -7, 3.5e+06\" PlayerVelocity=\"0.1, 0, 0\"";

// The record outlives a single test, so clearing at both ends keeps values from leaking in from
// earlier tests and out to later ones.
class WorldStateTest : public ::testing::Test {
protected:
    void SetUp() override { WorldStateClear(); }
    void TearDown() override { WorldStateClear(); }
};

// The expected text also fixes the form of an empty element: closed in itself and followed by one
// newline.
TEST_F(WorldStateTest, FreshRecordWritesAnElementWithoutAttributes) {
    EXPECT_TRUE(WorldStateTestIsZero(*WorldStateGet()));
    EXPECT_EQ(WorldStateTestXml(WORLD_STATE_MASK_ALL), "<WorldState/>\n");
}

TEST_F(WorldStateTest, WritesThePresentFieldsOfTheMaskInOrder) {
    WorldStateTestSetEverything();
    // These are 30 bits, one for each row of the field table, so the helper has left no field out.
    EXPECT_EQ(WorldStateGet()->flags, 0x3FFFFFFFu);
    // A field appears only if both its bit and the mask allow it. All bits are set here, so the
    // mask alone decides, down to mask 0, which leaves no attribute.
    const struct {
        uint32_t mask;
        std::string attributes;
    } cases[] = {
        {WORLD_STATE_MASK_ALL,
         WORLD_STATE_TEST_CAMERA + WORLD_STATE_TEST_COUNTER_TEXT + WORLD_STATE_TEST_MAP_AND_PLAYER},
        {WORLD_STATE_MASK_BUG_REPORT, WORLD_STATE_TEST_CAMERA + WORLD_STATE_TEST_MAP_AND_PLAYER},
        {0, ""},
        {WORLD_STATE_FLAG_CAMERA_FWD | WORLD_STATE_FLAG_PLAYER_POS,
         " CameraFwd=\"0, -0.25, 1e-07\" PlayerPos=\"100.25, -7, 3.5e+06\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldStateTestXml(c.mask), "<WorldState" + c.attributes + "/>\n") << c.mask;
}

TEST_F(WorldStateTest, ClearZeroesTheWholeRecord) {
    WorldStateTestSetEverything();
    WorldStateClear();
    // The byte comparison also finds text left behind a terminator, which the empty element below
    // could not show.
    EXPECT_TRUE(WorldStateTestIsZero(*WorldStateGet()));
    EXPECT_EQ(WorldStateTestXml(WORLD_STATE_MASK_ALL), "<WorldState/>\n");
}

// The bits are spelled out as numbers, so renumbering the enum fails here even though the code
// would still agree with itself. Map is missing because it has no setter.
TEST_F(WorldStateTest, EachSetterStoresItsFieldAndSetsItsBit) {
    const struct {
        std::function<void()> set;
        uint32_t flag;
        std::string attribute;
    } cases[] = {
        {[] { WorldStateSetCameraFwd({1, 2, 3}); }, 0x1, "CameraFwd=\"1, 2, 3\""},
        {[] { WorldStateSetCameraPos({1, 2, 3}); }, 0x2, "CameraPos=\"1, 2, 3\""},
        {[] { WorldStateSetBufferCapacity(7); }, 0x4, "BufferCapacity=\"7\""},
        {[] { WorldStateSetBufferUsed(7); }, 0x8, "BufferUsed=\"7\""},
        {[] { WorldStateSetDrawCalls(7); }, 0x10, "DrawCalls=\"7\""},
        {[] { WorldStateSetFps(7); }, 0x20, "Fps=\"7\""},
        {[] { WorldStateSetEffectLights(7); }, 0x40, "EffectLights=\"7\""},
        {[] { WorldStateSetImageMemory(7); }, 0x80, "ImageMemory=\"7\""},
        {[] { WorldStateSetLights(7); }, 0x100, "Lights=\"7\""},
        {[] { WorldStateSetMaterials(7); }, 0x200, "Materials=\"7\""},
        {[] { WorldStateSetOcclusionQueriesOccluded(7); }, 0x400,
         "OcclusionQueriesOccluded=\"7\""},
        {[] { WorldStateSetOcclusionQueriesStalled(7); }, 0x800, "OcclusionQueriesStalled=\"7\""},
        {[] { WorldStateSetOcclusionQueriesUnoccluded(7); }, 0x1000,
         "OcclusionQueriesUnoccluded=\"7\""},
        {[] { WorldStateSetParticles(7); }, 0x2000, "Particles=\"7\""},
        {[] { WorldStateSetSubmodels(7); }, 0x4000, "Submodels=\"7\""},
        {[] { WorldStateSetTextureLoadsPending(7); }, 0x8000, "TextureLoadsPending=\"7\""},
        {[] { WorldStateSetTextureMemory(7); }, 0x10000, "TextureMemory=\"7\""},
        {[] { WorldStateSetTriangles(7); }, 0x20000, "Triangles=\"7\""},
        {[] { WorldStateSetVerticesSoftwareTransformed(7); }, 0x40000,
         "VerticesSoftwareTransformed=\"7\""},
        {[] { WorldStateSetVideoMemoryTotal(7); }, 0x80000, "VideoMemoryTotal=\"7\""},
        {[] { WorldStateSetMapFloor(-7); }, 0x200000, "MapFloor=\"-7\""},
        {[] { WorldStateSetMapId(7); }, 0x400000, "MapId=\"7\""},
        {[] { WorldStateSetMapName(u"t"); }, 0x800000, "MapName=\"t\""},
        {[] { WorldStateSetMapNamespace(u"t"); }, 0x1000000, "MapNamespace=\"t\""},
        {[] { WorldStateSetMapType(u"t"); }, 0x2000000, "MapType=\"t\""},
        {[] { WorldStateSetMapSector(u"t"); }, 0x4000000, "MapSector=\"t\""},
        {[] { WorldStateSetPlayerFacing({1, 2, 3}); }, 0x8000000, "PlayerFacing=\"1, 2, 3\""},
        {[] { WorldStateSetPlayerPos({1, 2, 3}); }, 0x10000000, "PlayerPos=\"1, 2, 3\""},
        {[] { WorldStateSetPlayerVelocity({1, 2, 3}); }, 0x20000000,
         "PlayerVelocity=\"1, 2, 3\""},
    };
    for (const auto& c : cases) {
        // Starting each case from zero lets the comparison with a single bit prove that the setter
        // touched no other.
        WorldStateClear();
        c.set();
        EXPECT_EQ(WorldStateGet()->flags, c.flag) << c.attribute;
        // A setter that stored into the wrong member would set the right bit but write 0 or an
        // empty text under this name.
        EXPECT_EQ(WorldStateTestXml(WORLD_STATE_MASK_ALL), "<WorldState " + c.attribute + "/>\n");
    }
}

TEST_F(WorldStateTest, AnEmptyTextRemovesOnlyItsOwnField) {
    // A second text field stays set throughout, to show that removing one leaves its neighbour
    // alone.
    WorldStateSetMapNamespace(u"Coast");
    const char16_t* const empties[] = {u"", nullptr};
    for (const char16_t* empty : empties) {
        // Set again in each round, so that the empty text and the null each have a present field
        // to remove.
        WorldStateSetMapType(u"Pvp");
        WorldStateSetMapType(empty);
        EXPECT_EQ(WorldStateGet()->flags, uint32_t(WORLD_STATE_FLAG_MAP_NAMESPACE));
        // Only the first unit is checked because the setter zeroes no more; the "vp" of "Pvp" may
        // remain behind it.
        EXPECT_EQ(WorldStateGet()->MapType[0], 0);
        EXPECT_EQ(std::u16string(WorldStateGet()->MapNamespace), u"Coast");
        EXPECT_EQ(WorldStateTestXml(WORLD_STATE_MASK_ALL),
                  "<WorldState MapNamespace=\"Coast\"/>\n");
    }
}

// Runs each of the four text setters at lengths around the limit: 127 is the last that fits, 128
// the first that is cut.
TEST_F(WorldStateTest, TextSettersKeepAtMost127Units) {
    const struct {
        void (*set)(const char16_t*);
        // These pointers lead into the static record and stay valid for the whole test.
        char16_t* field;
    } setters[] = {
        {WorldStateSetMapName, WorldStateGet()->MapName},
        {WorldStateSetMapNamespace, WorldStateGet()->MapNamespace},
        {WorldStateSetMapSector, WorldStateGet()->MapSector},
        {WorldStateSetMapType, WorldStateGet()->MapType},
    };
    const struct {
        size_t length;
        size_t kept;
    } lengths[] = {{1, 1}, {127, 127}, {128, 127}, {300, 127}};
    for (const auto& setter : setters) {
        for (const auto& length : lengths) {
            std::u16string text(length.length, u'x');
            // A different first unit shows that the start of a long text is kept and the end is
            // cut.
            text[0] = u'a';
            setter.set(text.c_str());
            EXPECT_EQ(std::u16string(setter.field), text.substr(0, length.kept));
        }
    }
    // A shorter text replaces a longer one whole.
    WorldStateSetMapName(std::u16string(200, u'y').c_str());
    // The 127 units of the longer text are still in the array, so the comparison holds only if a
    // terminator directly follows "ab".
    WorldStateSetMapName(u"ab");
    EXPECT_EQ(std::u16string(WorldStateGet()->MapName), u"ab");
}

TEST_F(WorldStateTest, VectorsAreWrittenAsTheCLibraryPrintsThem) {
    // The values cover the turns of "%g": minus zero keeps its sign, 1e5 is written as 100000 but
    // 1e6 as 1e+06, 123456789 is rounded to 1.23457e+08, and two lie near the ends of the normal
    // float range.
    const Vec3 values[] = {
        {1.5f, 2.0f, -3.0f},
        {0.1f, -0.0f, 1e-7f},
        {123456789.0f, 3.4e38f, -1.17549435e-38f},
        {0.333333343f, 1e6f, 1e5f},
        {65535.5f, -2.5e-3f, 7.0f},
    };
    for (const Vec3& value : values) {
        WorldStateSetPlayerPos(value);
        EXPECT_EQ(WorldStateTestXml(WORLD_STATE_MASK_ALL),
                  "<WorldState PlayerPos=\"" + WorldStateTestCLibraryVector(value) + "\"/>\n");
    }
}

// The three values have short decimal forms that floats hold exactly, so the comparison after the
// round trip can be exact.
TEST_F(WorldStateTest, CameraPositionReadsBackExactly) {
    WorldStateSetCameraPos({1.5f, 2.0f, -3.0f});
    const std::string xml = WorldStateTestXml(WORLD_STATE_MASK_ALL);
    EXPECT_EQ(xml, "<WorldState CameraPos=\"1.5, 2, -3\"/>\n");
    const WorldState data = WorldStateTestRead(WorldStateTestWide(xml));
    EXPECT_EQ(data.flags, uint32_t(WORLD_STATE_FLAG_CAMERA_POS));
    EXPECT_EQ(data.CameraPos, (Vec3{1.5f, 2.0f, -3.0f}));
}

// Sends a full record through the writer and back. The written element does contain the counters,
// so their absence afterwards is the reader's doing.
TEST_F(WorldStateTest, EverythingButTheCountersReadsBack) {
    WorldStateTestSetEverything();
    const WorldState written = *WorldStateGet();
    const WorldState data =
        WorldStateTestRead(WorldStateTestWide(WorldStateTestXml(WORLD_STATE_MASK_ALL)));
    // All 30 bits, 0x3FFFFFFF, less the 18 counter bits 0x000FFFFC leave 0x3FF00003.
    EXPECT_EQ(data.flags, WORLD_STATE_TEST_READ_BACK);
    EXPECT_EQ(std::u16string(data.Map), std::u16string(written.Map));
    EXPECT_EQ(data.MapFloor, -2);
    // Too large for int32_t, so a reader using the signed conversion would not return it.
    EXPECT_EQ(data.MapId, 4000000000u);
    EXPECT_EQ(std::u16string(data.MapName), u"Harbor");
    EXPECT_EQ(std::u16string(data.MapNamespace), u"Coast");
    EXPECT_EQ(std::u16string(data.MapSector), u"North Quay");
    EXPECT_EQ(std::u16string(data.MapType), u"Pvp");
    // These vectors need no more than the six digits that "%g" writes.
    EXPECT_EQ(data.CameraPos, written.CameraPos);
    EXPECT_EQ(data.CameraFwd, written.CameraFwd);
    EXPECT_EQ(data.PlayerFacing, written.PlayerFacing);
    EXPECT_EQ(data.PlayerPos, written.PlayerPos);
    EXPECT_EQ(data.PlayerVelocity, written.PlayerVelocity);
    const uint32_t counters[] = {
        data.BufferCapacity,
        data.BufferUsed,
        data.DrawCalls,
        data.Fps,
        data.EffectLights,
        data.ImageMemory,
        data.Lights,
        data.Materials,
        data.OcclusionQueriesOccluded,
        data.OcclusionQueriesStalled,
        data.OcclusionQueriesUnoccluded,
        data.Particles,
        data.Submodels,
        data.TextureLoadsPending,
        data.TextureMemory,
        data.Triangles,
        data.VerticesSoftwareTransformed,
        data.VideoMemoryTotal,
    };
    // The record began filled with 0xAB bytes, so a counter the reader merely skipped, without
    // zeroing the record first, would not be 0.
    for (uint32_t counter : counters)
        EXPECT_EQ(counter, 0u);
}

TEST_F(WorldStateTest, ReadsAPastedElement) {
    // Written as a person might type it: vectors with commas alone, blanks alone or a tab, a
    // hexadecimal id, two counters and an attribute the table does not know.
    const WorldState data = WorldStateTestRead(
        u"<WorldState CameraPos=\"1,2,3\" CameraFwd=\"0 0 -1\" Fps=\"60\" DrawCalls=\"9\""
        u" Map=\"maps/a.map\" MapFloor=\"-3\" MapId=\"0x10\" MapName=\"N\" MapNamespace=\"Ns\""
        u" MapSector=\"S\" MapType=\"T\" PlayerFacing=\"1\" PlayerPos=\"4, 5, 6\""
        u" PlayerVelocity=\"-1.5e2,\t2.5e-1 , 0\" Extra=\"1\"/>");
    // Neither the counters nor Extra add a bit, and none of them hinders the reading of the rest.
    EXPECT_EQ(data.flags, WORLD_STATE_TEST_READ_BACK);
    EXPECT_EQ(data.CameraPos, (Vec3{1, 2, 3}));
    EXPECT_EQ(data.CameraFwd, (Vec3{0, 0, -1}));
    EXPECT_EQ(data.Fps, 0u);
    EXPECT_EQ(data.DrawCalls, 0u);
    EXPECT_EQ(std::u16string(data.Map), u"maps/a.map");
    EXPECT_EQ(data.MapFloor, -3);
    EXPECT_EQ(data.MapId, 16u);
    EXPECT_EQ(std::u16string(data.MapName), u"N");
    EXPECT_EQ(std::u16string(data.MapNamespace), u"Ns");
    EXPECT_EQ(std::u16string(data.MapSector), u"S");
    EXPECT_EQ(std::u16string(data.MapType), u"T");
    // The element gives a single number, which goes to x; y and z stay 0.
    EXPECT_EQ(data.PlayerFacing, (Vec3{1, 0, 0}));
    EXPECT_EQ(data.PlayerPos, (Vec3{4, 5, 6}));
    // The exponents work out as -1.5e2 = -150 and 2.5e-1 = 0.25, and the blank before the second
    // comma does not produce an empty number.
    EXPECT_EQ(data.PlayerVelocity, (Vec3{-150.0f, 0.25f, 0}));
    // Nothing but the record read into.
    EXPECT_TRUE(WorldStateTestIsZero(*WorldStateGet()));
}

// Names must match in case as well: camerapos, MAPID and mapName set nothing.
TEST_F(WorldStateTest, OnlyTheNamedAttributesAreRead) {
    const struct {
        const char16_t* text;
        uint32_t flags;
        uint32_t mapId;
    } cases[] = {
        {u"<WorldState MapId=\"0x10\" Fps=\"60\"/>", WORLD_STATE_FLAG_MAP_ID, 16},
        {u"<WorldState camerapos=\"1,2,3\" MAPID=\"5\" mapName=\"x\"/>", 0, 0},
        // The root's name is not checked; its children are not read.
        {u"<Other MapFloor=\"1\"><WorldState MapId=\"5\"/></Other>", WORLD_STATE_FLAG_MAP_FLOOR,
         0},
        // The first of two equal names counts.
        {u"<WorldState MapId=\"5\" MapId=\"6\"/>", WORLD_STATE_FLAG_MAP_ID, 5},
        // An empty value is present.
        {u"<WorldState MapName=\"\" CameraPos=\"\"/>",
         WORLD_STATE_FLAG_MAP_NAME | WORLD_STATE_FLAG_CAMERA_POS, 0},
    };
    for (const auto& c : cases) {
        const WorldState data = WorldStateTestRead(c.text);
        // Comparing the whole flags word catches an attribute that was read by mistake as well as
        // one that was missed.
        EXPECT_EQ(data.flags, c.flags) << WorldStateTestNarrow(c.text);
        EXPECT_EQ(data.MapId, c.mapId) << WorldStateTestNarrow(c.text);
        EXPECT_EQ(data.Fps, 0u);
    }
}

// Feeds the same text to an unsigned and a signed field. Base 0 takes 0x as hexadecimal, a leading
// 0 as octal and all else as decimal; reading stops at the first unit that does not fit, so
// "12abc" gives 12. Values too large are held at the limit of the type: 4294967296 becomes
// 0xFFFFFFFF in MapId and INT32_MAX in MapFloor.
TEST_F(WorldStateTest, NumbersAreReadInBaseZero) {
    const struct {
        const char16_t* value;
        uint32_t mapId;
        int32_t mapFloor;
    } cases[] = {
        {u"16", 16, 16},
        {u"0x10", 16, 16},
        {u"0X1f", 31, 31},
        {u"010", 8, 8},
        {u" +7", 7, 7},
        {u"-1", 0xFFFFFFFF, -1},
        {u"-0x10", 0xFFFFFFF0, -16},
        {u"12abc", 12, 12},
        {u"abc", 0, 0},
        {u"", 0, 0},
        {u"4294967295", 0xFFFFFFFF, INT32_MAX},
        {u"4294967296", 0xFFFFFFFF, INT32_MAX},
        {u"2147483648", 2147483648u, INT32_MAX},
        // The unsigned form negates the magnitude, modulo 2^32.
        {u"-2147483649", 2147483647u, INT32_MIN},
    };
    for (const auto& c : cases) {
        const std::u16string value = c.value;
        const WorldState data = WorldStateTestRead(u"<WorldState MapId=\"" + value +
                                                   u"\" MapFloor=\"" + value + u"\"/>");
        // Both bits are expected for "abc" and the empty value too, since presence does not depend
        // on a valid number.
        EXPECT_EQ(data.flags, uint32_t(WORLD_STATE_FLAG_MAP_ID | WORLD_STATE_FLAG_MAP_FLOOR));
        EXPECT_EQ(data.MapId, c.mapId) << WorldStateTestNarrow(value);
        EXPECT_EQ(data.MapFloor, c.mapFloor) << WorldStateTestNarrow(value);
        // Where 32 bits hold the value, the C library agrees.
        const long reference = strtol(WorldStateTestNarrow(value).c_str(), nullptr, 0);
        // Where long has 64 bits, strtol returns 4294967295 unchanged while MapFloor stops at
        // INT32_MAX, so the two are compared only inside the 32-bit range.
        if (reference >= INT32_MIN && reference <= INT32_MAX) {
            EXPECT_EQ(data.MapFloor, reference) << WorldStateTestNarrow(value);
        }
    }
}

// The map text exceeds its 260 units and the names their 128; one unit of each array goes to the
// terminator, which leaves 259 and 127.
TEST_F(WorldStateTest, LongTextsAreCutToTheirFields) {
    const std::u16string map(300, u'm');
    const std::u16string name(200, u'n');
    const WorldState data = WorldStateTestRead(u"<WorldState Map=\"" + map + u"\" MapName=\"" +
                                               name + u"\" MapType=\"" + name + u"\"/>");
    EXPECT_EQ(std::u16string(data.Map), map.substr(0, 259));
    EXPECT_EQ(std::u16string(data.MapName), name.substr(0, 127));
    EXPECT_EQ(std::u16string(data.MapType), name.substr(0, 127));
}

TEST_F(WorldStateTest, MarkupInTextsIsEscapedAndReadsBack) {
    // Holds the five characters XML reserves plus a carriage return and a line feed.
    WorldStateSetMapName(u"a<b>&\"c'\r\nd");
    const std::string xml = WorldStateTestXml(WORLD_STATE_MASK_ALL);
    // The line break must be written as character references, because an XML parser may turn a raw
    // one inside an attribute value into blanks.
    EXPECT_EQ(xml, "<WorldState MapName=\"a&lt;b&gt;&amp;&quot;c&apos;&#xD;&#xA;d\"/>\n");
    const WorldState data = WorldStateTestRead(WorldStateTestWide(xml));
    EXPECT_EQ(std::u16string(data.MapName), u"a<b>&\"c'\r\nd");
}

TEST_F(WorldStateTest, CharactersOutsideAsciiDoNotSurvive) {
    // Written: dropped.
    WorldStateSetMapName(u"Caf\u00e9 \u4e16!");
    // This character is a surrogate pair. Both halves vanish and just the x behind them is left.
    StrCopy(WorldStateGet()->Map, u"\U0001F600x", WORLD_STATE_MAP_CHARS);
    WorldStateGet()->flags |= WORLD_STATE_FLAG_MAP;
    EXPECT_EQ(WorldStateTestXml(WORLD_STATE_MASK_ALL),
              "<WorldState Map=\"x\" MapName=\"Caf !\"/>\n");
    // Read: each unit becomes '?'.
    const WorldState data = WorldStateTestRead(u"<WorldState MapName=\"Caf\u00e9 \U0001F600\"/>");
    // The accented letter is one unit and gives one question mark, the surrogate pair is two units
    // and gives two.
    EXPECT_EQ(std::u16string(data.MapName), u"Caf? ??");
}

TEST_F(WorldStateTest, TextThatIsNotAWorldStateLeavesTheRecordZero) {
    // Several of these hold a well-formed MapId="1" before the mistake, so a reader that kept what
    // it had seen so far would fail. The reference &#x41; is refused although the writer's own
    // &#xD; and &#xA; read back.
    const std::u16string texts[] = {
        u"",
        u"not xml",
        u"<WorldState",
        u"<WorldState MapId=\"1",
        u"<WorldState MapId=\"1\"",
        u"<WorldState MapId=\"1\"/",
        u"<WorldState MapId=1/>",
        u"<WorldState MapId=\"1\"><a/>text</WorldState>",
        u"<WorldState MapId=\"1\"></Other>",
        u"<?foo?><WorldState MapId=\"1\"/>",
        u"<WorldState MapName=\"&#x41;\"/>",
        u"bxm2\u0001\u0002\u0003\u0004\u0005\u0006\u0007\u0008",
        u"2mxb<WorldState MapId=\"1\"/>",
    };
    CLogCatcher log;
    for (const std::u16string& text : texts)
        EXPECT_TRUE(WorldStateTestIsZero(WorldStateTestRead(text))) << WorldStateTestNarrow(text);
    // Null text reads as no text.
    WorldState data;
    // Filled by hand because WorldStateTestRead takes a std::u16string, which cannot stand for a
    // null pointer.
    memset(&data, 0xAB, sizeof(data));
    WorldStateFromText(&data, nullptr);
    EXPECT_TRUE(WorldStateTestIsZero(data));
}

// The catcher has to exist before the first call, as both calls assert on their null record.
TEST_F(WorldStateTest, ReadingWithoutARecordAsserts) {
    CAssertCatcher catcher;
    WorldStateFromText(nullptr, u"<WorldState MapId=\"1\"/>");
    WorldStateFromClipboard(nullptr);
    // One text per call: WorldStateFromClipboard returns after its own assertion, or a third
    // "data" would come from WorldStateFromText.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"data", "data"}));
    EXPECT_TRUE(WorldStateTestIsZero(*WorldStateGet()));
}

TEST_F(WorldStateTest, ParseVectorSplitsAtCommasAndBlanks) {
    // 60 zeros and "5e-1": the 63 units kept read as 5; one zero less fits.
    const std::u16string longToken = std::u16string(60, u'0') + u"5e-1";
    // A token that is no number still takes its place, so "x, 2, 3y" gives 0, 2, 3. Too large a
    // number becomes infinity and too small a one minus zero. The unread end of a cut token is
    // skipped, not taken as the next number, so 2 and 3 still follow the 5.
    const struct {
        std::u16string text;
        Vec3 value;
    } cases[] = {
        {u"1.5, 2, -3", {1.5f, 2, -3}},
        {u"1.5,2,-3", {1.5f, 2, -3}},
        {u"1 2 3", {1, 2, 3}},
        {u"1\t2\t3", {1, 2, 3}},
        {u" ,, 1 ,,2,, ", {1, 2, 0}},
        {u"7", {7, 0, 0}},
        {u"", {0, 0, 0}},
        {u"1, 2, 3, 4", {1, 2, 3}},
        {u"x, 2, 3y", {0, 2, 3}},
        {u"1e40, -1e-50, 0x10", {HUGE_VALF, -0.0f, 16}},
        {longToken + u", 2, 3", {5, 2, 3}},
        {longToken.substr(1) + u", 2", {0.5f, 2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldStateParseVector(c.text.c_str()), c.value) << WorldStateTestNarrow(c.text);
    // Null cannot sit in the table above, whose texts are std::u16string.
    EXPECT_EQ(WorldStateParseVector(nullptr), (Vec3{0, 0, 0}));
}

// A plain read-modify-write of the flags can lose bits here (a thread
// sanitizer reports it every time).
TEST_F(WorldStateTest, SettersOnTwoThreadsKeepEachOthersBits) {
    // Neither thread touches this field again, so its bit is lost only if one of them writes back
    // an outdated flags word.
    WorldStateSetMapNamespace(u"Coast");
    // The two threads store into different fields and share just the flags word. The last call of
    // the loop clears the bit, so MapType must be absent at the end.
    std::thread toggler([] {
        for (int i = 0; i < 20000; ++i) {
            WorldStateSetMapType(u"Pvp");
            WorldStateSetMapType(u"");
        }
    });
    for (int i = 0; i < 20000; ++i) {
        WorldStateSetDrawCalls(uint32_t(i));
        WorldStateSetTriangles(uint32_t(i));
    }
    // After the join no other thread changes the flags, and they can be read directly.
    toggler.join();
    EXPECT_EQ(WorldStateGet()->flags, uint32_t(WORLD_STATE_FLAG_MAP_NAMESPACE |
                                               WORLD_STATE_FLAG_DRAW_CALLS |
                                               WORLD_STATE_FLAG_TRIANGLES));
}

TEST_F(WorldStateTest, WithoutAClipboardTheRecordStaysZero) {
    // With neither variable set there is no display to take a clipboard from.
    CTestEnvVar display("DISPLAY", nullptr);
    CTestEnvVar wayland("WAYLAND_DISPLAY", nullptr);
    // A value in the process-wide record shows at the end that the failed read changed only the
    // caller's record.
    WorldStateSetMapId(5);
    WorldState data;
    memset(&data, 0xAB, sizeof(data));
    WorldStateFromClipboard(&data);
    EXPECT_TRUE(WorldStateTestIsZero(data));
    EXPECT_EQ(WorldStateGet()->MapId, 5u);
}

// A clipboard inside the process: SDL's dummy video driver keeps the text
// itself, so no display server is needed. The display name only lets the
// clipboard start SDL video; the session bus address keeps libdbus from
// looking for a bus through that display (it leaks memory on that path).
class WorldStateClipboardTest : public WorldStateTest {
protected:
    void SetUp() override {
        WorldStateTest::SetUp();
        // Storing an empty text proves that the clipboard works before a test relies on it, and
        // gives the tests a known start.
        TEST_REQUIRE(ClipboardSetText(u""), "SDL's dummy video driver is not available");
    }
    void TearDown() override {
        // The clipboard is shut down while the variables below are still in force; they are
        // members and go only with the fixture object, after TearDown.
        ClipboardShutdown();
        WorldStateTest::TearDown();
    }

    // Puts text on the clipboard and reads it back into a record full of garbage, so zeros in the
    // result come from the reader.
    static WorldState Paste(const std::u16string& text) {
        EXPECT_EQ(ClipboardSetText(text.c_str()), 1);
        WorldState data;
        memset(&data, 0xAB, sizeof(data));
        WorldStateFromClipboard(&data);
        return data;
    }

private:
    // Members are built before SetUp runs, so all four variables are in place when SetUp first
    // uses the clipboard.
    CTestEnvVar m_display{"DISPLAY", ":world-state-test"};
    CTestEnvVar m_wayland{"WAYLAND_DISPLAY", nullptr};
    CTestEnvVar m_driver{"SDL_VIDEODRIVER", "dummy"};
    CTestEnvVar m_bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/world-state-test"};
};

TEST_F(WorldStateClipboardTest, ReadsTheElementOnTheClipboard) {
    WorldStateSetCameraPos({1.5f, 2.0f, -3.0f});
    WorldStateSetMapType(u"Pvp");
    TFArray<char16_t> copied;
    // The text goes to the clipboard exactly as the writer made it, trailing newline included.
    WorldStateToXml(copied, WORLD_STATE_MASK_BUG_REPORT);
    // Cleared before pasting, so the values checked below can only have come through the
    // clipboard, and the record must still be zero afterwards.
    WorldStateClear();
    const WorldState data = Paste(copied.Ptr());
    EXPECT_EQ(data.flags, uint32_t(WORLD_STATE_FLAG_CAMERA_POS | WORLD_STATE_FLAG_MAP_TYPE));
    EXPECT_EQ(data.CameraPos, (Vec3{1.5f, 2.0f, -3.0f}));
    EXPECT_EQ(std::u16string(data.MapType), u"Pvp");
    EXPECT_TRUE(WorldStateTestIsZero(*WorldStateGet()));
    CLogCatcher log;
    // Plain text on the clipboard is no element and leaves the record zero.
    EXPECT_TRUE(WorldStateTestIsZero(Paste(u"hello")));
}

TEST_F(WorldStateClipboardTest, ReadsAt2047UnitsOfTheClipboard) {
    const std::u16string start = u"<WorldState MapId=\"7\"";
    const std::u16string end = u"/>";
    // Stretches the element to an exact length with blanks before "/>", where XML permits them.
    // The two ends take 21 and 2 units, so a length of 2047 needs 2024 blanks.
    const auto padded = [&](size_t length) {
        return start + std::u16string(length - start.size() - end.size(), u' ') + end;
    };
    // The largest text that still fits the limit of 2048 with its terminator.
    EXPECT_EQ(Paste(padded(2047)).MapId, 7u);
    CLogCatcher log;
    // One unit more and the closing ">" is cut off, so the element is unfinished and nothing of it
    // is kept, not even MapId.
    EXPECT_TRUE(WorldStateTestIsZero(Paste(padded(2048))));
}

}  // namespace
