/*
 * Tests how markers move, what they are called, which changes listeners hear of, and the rules
 * that hide a marker. Most tests walk a table of cases and name the failing row's inputs in the
 * message. Tests that need a marker context or map content run on the fixture
 * MkrCliMarkerContextTest; the others build a CMarker or a test definition directly.
 */
#include "Game/Marker/Cli/MarkerConst.h"
#include "Game/Marker/Cli/MkrCliContextTestUtil.h"
#include "Game/Marker/Cli/MkrCliTestUtil.h"

#include <gtest/gtest.h>

namespace MarkerClient {
namespace {

class MkrCliMarkerContextTest : public CMkrCliTest {};

// One step from rest at 10 toward 0 (values worked out by hand: omega 2,
// k = 1 / (1 + x + x^2/2 + x^3/6) with x = 2 dt), and long runs that end
// at the target without passing it.
TEST(MkrCliGlideTest, MarkersApproachTheirTargetCriticallyDamped) {
    // For 0.5 s, x is 1 and k is 1 / 2.6667 = 0.375: the position becomes (10 + 10) * 0.375 = 7.5
    // and the velocity -20 * 0.375 = -7.5. Zero elapsed time must change nothing.
    const struct {
        float elapsed;
        float position, velocity;
    } steps[] = {
        {0.0f, 10.0f, 0.0f},
        {0.5f, 7.5f, -7.5f},
        {1.0f, 30.0f / 6.3333333f, -40.0f / 6.3333333f},
    };
    for (const auto& c : steps) {
        Vec3 current = {10, 0, -10};
        Vec3 velocity = {0, 0, 0};
        MkrCliGlide(&current, &velocity, {0, 0, 0}, c.elapsed);
        EXPECT_NEAR(current.x, c.position, 1e-4f) << c.elapsed;
        EXPECT_NEAR(velocity.x, c.velocity, 1e-4f) << c.elapsed;
        // z starts at -10, so it must mirror x; this also covers an approach from below the
        // target.
        EXPECT_NEAR(current.z, -c.position, 1e-4f) << "each axis alike";
        EXPECT_EQ(current.y, 0.0f) << "an axis at its target stays";
    }
    // Eight seconds at 60 and at 10 steps a second: the result must not depend on the frame rate.
    // The target is 20 rather than 0, so a step that forgot to add the target back would fail.
    for (const float frame : {1.0f / 60, 1.0f / 10}) {
        Vec3 current = {100, 0, 0};
        Vec3 velocity = {0, 0, 0};
        float previous = current.x;
        for (float time = 0; time < 8; time += frame) {
            MkrCliGlide(&current, &velocity, {20, 0, 0}, frame);
            EXPECT_LE(current.x, previous) << "no way back";
            EXPECT_GE(current.x, 20.0f) << "no overshoot";
            previous = current.x;
        }
        EXPECT_NEAR(current.x, 20.0f, 0.01f) << frame;
    }
}

// The context glides every server and client position marker, never a
// client agent marker.
TEST_F(MkrCliMarkerContextTest, AdvanceGlidesPositionMarkers) {
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .name = "P"}));
    ASSERT_TRUE(MkrTestMove(3, 0, {10, 0, 0}, 0));
    CMkrTestMarkerDef def;
    IMarker* own = m_context->CreateMarker({0, 0, 0}, &def, MarkerCommon::MARKER_COORD_WORLD, 17);
    // Without snap only the target changes, which leaves the movement to Advance.
    static_cast<CMarker*>(own)->SetTarget({0, 10, 0}, false);
    m_context->Advance(0.5f);
    // Half a second covers a quarter of the way, as in the 10 to 7.5 step of the glide test: from
    // 0 toward 10 that is 2.5.
    EXPECT_NEAR(MkrCliPositionOf(m_context->FindServerMarker(3)).x, 2.5f, 1e-4f);
    EXPECT_NEAR(MkrCliPositionOf(own).y, 2.5f, 1e-4f);
}

// Names: null clears, an empty text keeps, a text replaces; without one the
// definition's name text, or null.
TEST(MkrCliMarkerTest, NamesAndColours) {
    CMkrTestMarkerDef def;
    MarkerInit init;
    init.markerDef = &def;
    init.name = u"First";
    CMarker marker(init);
    // The rows build on each other: the empty text must keep "First" from the creation, and null
    // must clear "Second". The definition has no name yet, so the last row reads as null.
    const struct {
        const char16_t* set;
        const char* expected;
    } names[] = {{u"", "First"}, {u"Second", "Second"}, {nullptr, "(null)"}};
    for (const auto& c : names) {
        marker.SetName(c.set);
        EXPECT_EQ(EventClient::EvtTestNarrow(marker.GetName()), c.expected);
    }
    // The definition gets its name only after the marker was made, so GetName has to ask the
    // definition at the time of the call.
    def.name = u"Def";
    EXPECT_EQ(EventClient::EvtTestNarrow(marker.GetName()), "Def");
    EXPECT_EQ(MkrCliColorWord(&marker), 0xFFFFFFFFu) << "white at creation";
}

// Flags and colours tell the context's listeners when they change.
TEST_F(MkrCliMarkerContextTest, FlagAndColourChangesAreTold) {
    CMkrTestMarkerDef def;
    IMarker* marker = m_context->CreateMarker({0, 0, 0}, &def, MarkerCommon::MARKER_COORD_WORLD, 17);
    // Drops what the creation itself reported, so that the comparison below sees only the changes.
    m_notify.Take();
    marker->AddFlags(MARKER_FLAG_HIDDEN);
    marker->AddFlags(MARKER_FLAG_HIDDEN);
    marker->RemoveFlags(MARKER_FLAG_PARTIAL_8);
    marker->RemoveFlags(MARKER_FLAG_HIDDEN);
    const uint8_t red[4] = {0, 0, 0xFF, 0xFF};
    marker->SetColor(red);
    marker->SetColor(red);
    // Six calls leave three notices. Adding a bit that is set, removing one that is clear and
    // giving the colour the marker already has are silent.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"flags c17 0", "flags c17 1", "color c17 255"}));
    // IsFloorChangerMarker looks at a flag bit, so setting the secondary id must also raise that
    // flag; otherwise GetFloorChangerId would answer 0 instead of 12.
    marker->SetSecondaryContentId(12);
    EXPECT_TRUE(marker->IsFloorChangerMarker());
    EXPECT_EQ(marker->GetFloorChangerId(), 12u);
}

// What hides a marker by its flags and its definition's.
TEST(MkrCliMarkerTest, HiddenByFlagsOrDefinition) {
    // Either partial flag alone hides only from its own query, but both together hide the marker
    // fully. The definition hides only when its whole mask is present: the last row takes out the
    // bit of value 2 and the marker shows again.
    const struct {
        uint32_t flags, defFlags;
        bool hidden, hiddenOr4, hiddenOr8;
    } cases[] = {
        {0, 0, false, false, false},
        {MARKER_FLAG_HIDDEN, 0, true, true, true},
        {MARKER_FLAG_PARTIAL_4, 0, false, true, false},
        {MARKER_FLAG_PARTIAL_8, 0, false, false, true},
        {MARKER_FLAG_PARTIAL_4 | MARKER_FLAG_PARTIAL_8, 0, true, true, true},
        {0, MARKER_DEF_FLAGS_HIDDEN, true, true, true},
        {0, MARKER_DEF_FLAGS_HIDDEN & ~2u, false, false, false},
    };
    for (const auto& c : cases) {
        CMkrTestMarkerDef def;
        def.flags = c.defFlags;
        MarkerInit init;
        init.markerDef = &def;
        init.flags = c.flags;
        CMarker marker(init);
        EXPECT_EQ(marker.IsHidden(), c.hidden) << c.flags << " " << c.defFlags;
        EXPECT_EQ(marker.IsHiddenOrFlag4(), c.hiddenOr4) << c.flags << " " << c.defFlags;
        EXPECT_EQ(marker.IsHiddenOrFlag8(), c.hiddenOr8) << c.flags << " " << c.defFlags;
    }
}

// The crafting disciplines: a marker for disciplines 0 and 1 (definition
// bits 3 and 4) shows to a crafter of either and hides from anyone else.
TEST(MarkerConstTest, DisciplineHiding) {
    // Discipline n uses definition bit n + 3, so bit 10 in the last rows asks for discipline 7:
    // mask bit 7 shows the marker and mask bit 6 hides it. One match is enough, a mask of 0
    // matches nothing, and a definition without discipline bits shows to anyone.
    const uint32_t forTwo = (1u << 3) | (1u << 4);
    const struct {
        uint32_t defFlags, mask;
        bool hidden;
    } cases[] = {
        {forTwo, 1u << 0, false}, {forTwo, 1u << 1, false}, {forTwo, (1u << 1) | (1u << 5), false},
        {forTwo, 1u << 2, true},  {forTwo, 0, true},        {0, 0, false},
        {0, 0xFF, false},         {1u << 10, 1u << 7, false}, {1u << 10, 1u << 6, true},
    };
    for (const auto& c : cases) {
        CMkrTestMarkerDef def;
        def.flags = c.defFlags;
        EXPECT_EQ(MarkerConstIsDisciplineHidden(&def, c.mask), c.hidden) << c.defFlags << " " << c.mask;
    }
}

// The whole test in its order: disciplines, instance maps without the
// player flag, professions 1 to 8, the linked value (not for type 13).
TEST(MarkerConstTest, HiddenTests) {
    // The profession bits do not follow the profession numbers (1 is bit 15, 2 is bit 20, 3 is bit
    // 14), so they cannot be had by a shift. 0x1FE000 sets bits 13 to 20, the flags of all eight
    // professions, and still must not hide the marker from profession 0 or 9.
    const struct {
        const char* what;
        uint32_t defFlags;
        bool linked;
        uint32_t markerType, profession, value;
        bool playerFlag;
        bool hidden;
    } cases[] = {
        {"nothing", 0, false, 17, 1, 0, false, false},
        {"discipline", 1u << 3, false, 17, 0, 0, false, true},
        {"profession 1", 1u << 15, false, 17, 1, 0, false, true},
        {"profession 2", 1u << 20, false, 17, 2, 0, false, true},
        {"profession 3", 1u << 14, false, 17, 3, 0, false, true},
        {"profession 4", 1u << 18, false, 17, 4, 0, false, true},
        {"profession 5", 1u << 19, false, 17, 5, 0, false, true},
        {"profession 6", 1u << 13, false, 17, 6, 0, false, true},
        {"profession 7", 1u << 16, false, 17, 7, 0, false, true},
        {"profession 8", 1u << 17, false, 17, 8, 0, false, true},
        {"another profession's flag", 1u << 15, false, 17, 2, 0, false, false},
        {"profession 9", 0x1FE000, false, 17, 9, 0, false, false},
        {"profession 0", 0x1FE000, false, 17, 0, 0, false, false},
        {"linked value differs", 0, true, 17, 0, 4, false, true},
        {"linked value matches", 0, true, 17, 0, 5, false, false},
        {"type 13 ignores the linked value", 0, true, 13, 0, 4, false, false},
        {"no map: bit 12 alone", 1u << 12, false, 17, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        CMkrTestMarkerDef def;
        def.flags = c.defFlags;
        def.hasLinked = c.linked;
        // Set in every row but of effect only where hasLinked is true: there the value 4 differs
        // and hides, while 5 matches and shows.
        def.linkedValue = 5;
        // The discipline mask is 0, so bit 3 alone hides in the discipline row; the null map keeps
        // bit 12 from hiding.
        EXPECT_EQ(MarkerConstIsHidden(&def, c.markerType, 0, c.profession, c.value, nullptr, c.playerFlag), c.hidden)
            << c.what;
    }
}

// Flag bit 12 hides a marker on an instance map (type 4) unless the
// mission's player flag is set.
TEST_F(MkrCliMarkerContextTest, InstanceMapsHideMarkersWithoutThePlayerFlag) {
    const Content::IMapDef* cave = CnContextGet()->GetMap(5);
    const Content::IMapDef* field = CnContextGet()->GetMap(6);
    // A null map never hides by bit 12, so without these checks a missing field map could pass its
    // row for the wrong reason.
    ASSERT_NE(cave, nullptr);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(cave->GetMapType(), 4u);
    // Only the first row hides. The others each change one of its three conditions: the player
    // flag, the definition bit or the map type.
    const struct {
        const Content::IMapDef* map;
        uint32_t defFlags;
        bool playerFlag, hidden;
    } cases[] = {
        {cave, MARKER_DEF_FLAG_INSTANCE_HIDDEN, false, true},
        {cave, MARKER_DEF_FLAG_INSTANCE_HIDDEN, true, false},
        {cave, 0, false, false},
        {field, MARKER_DEF_FLAG_INSTANCE_HIDDEN, false, false},
    };
    for (const auto& c : cases) {
        CMkrTestMarkerDef def;
        def.flags = c.defFlags;
        EXPECT_EQ(MarkerConstIsHidden(&def, 17, 0, 0, 0, c.map, c.playerFlag), c.hidden)
            << c.map->GetMapType() << " " << c.defFlags << " " << c.playerFlag;
    }
}

}  // namespace
}  // namespace MarkerClient
