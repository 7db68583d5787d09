/*
 * Runs the registry by itself, with platforms made on the stack, and checks how sections and
 * platforms find each other: in either order of arrival, after a change of section, with two
 * platforms on one section, and in a walk over the known sections. Each test makes its own
 * registry, so no state passes between them.
 */
#include "Engine/Map/Collide/CoKeyframedRegistry.h"
#include "Engine/Map/Collide/CollideTestUtil.h"

#include <gtest/gtest.h>

namespace {

using MapCollide::CPlatformRegistry;
using CollideTest::CTestSectionPlatform;

// The section goes through an unsigned parameter; -1 wraps around and is read back as -1, the
// value for no section.
CTestSectionPlatform RegistryTestPlatform(int32_t sectionId, uint64_t propId) {
    return CTestSectionPlatform(uint32_t(sectionId), PHYS_TRANSFORM_IDENTITY, PHYS_TRANSFORM_IDENTITY, propId);
}

TEST(CoKeyframedRegistryTest, APlatformTakesTheSectionItsPropWasGivenBeforeOrAfter) {
    CPlatformRegistry registry;
    CTestSectionPlatform before = RegistryTestPlatform(-1, 10);
    CTestSectionPlatform after = RegistryTestPlatform(-1, 20);
    registry.SetObjectSection(10, 4);
    registry.Register(&before);
    registry.Register(&after);
    // Prop 20 has no section yet, so registering leaves the platform without one until
    // SetObjectSection below hands it 6.
    EXPECT_EQ(after.GetPlatformSectionId(), -1);
    registry.SetObjectSection(20, 6);
    EXPECT_EQ(before.GetPlatformSectionId(), 4);
    EXPECT_EQ(after.GetPlatformSectionId(), 6);
    EXPECT_EQ(registry.FindBySection(4), &before);
    EXPECT_EQ(registry.FindBySection(6), &after);
    EXPECT_EQ(registry.FindByObjectId(10), &before);
    EXPECT_EQ(registry.FindByObjectId(30), nullptr);
    EXPECT_EQ(registry.GetObjectSection(30), -1);
}

TEST(CoKeyframedRegistryTest, AChangedSectionDropsTheOldOne) {
    CPlatformRegistry registry;
    CTestSectionPlatform platform = RegistryTestPlatform(3, 10);
    registry.Register(&platform);
    EXPECT_EQ(registry.GetObjectSection(10), 3);
    // The registered platform moves from 3 to 8, so lookups by 3 must fail from here on.
    registry.SetObjectSection(10, 8);
    EXPECT_EQ(registry.FindBySection(8), &platform);
    EXPECT_EQ(registry.FindBySection(3), nullptr);
    registry.Unregister(&platform);
    EXPECT_EQ(registry.FindBySection(8), nullptr);
    EXPECT_EQ(registry.FindByObjectId(10), nullptr);
    // The prop's section outlives its platform and comes back with a new one.
    EXPECT_EQ(registry.GetObjectSection(10), 8);
    // A new platform without a section of its own, on the same prop id, picks up the remembered 8.
    CTestSectionPlatform again = RegistryTestPlatform(-1, 10);
    registry.Register(&again);
    EXPECT_EQ(again.GetPlatformSectionId(), 8);
    EXPECT_EQ(registry.FindBySection(8), &again);
}

TEST(CoKeyframedRegistryTest, TheFirstOfTwoPlatformsOnOneSectionGoingKeepsTheSecond) {
    // The second platform under another prop, or made again for the same prop.
    for (const uint64_t secondProp : {uint64_t(20), uint64_t(10)}) {
        // With prop 20 the two platforms share just the section; with prop 10 they also compete
        // for the same prop id entry.
        CPlatformRegistry registry;
        CTestSectionPlatform first = RegistryTestPlatform(5, 10);
        CTestSectionPlatform second = RegistryTestPlatform(5, secondProp);
        registry.Register(&first);
        registry.Register(&second);
        EXPECT_EQ(registry.FindBySection(5), &second);
        // The second platform has taken over section 5, so removing the first must not take away
        // entries that now point to the second.
        registry.Unregister(&first);
        EXPECT_EQ(registry.FindBySection(5), &second) << secondProp;
        EXPECT_EQ(registry.FindByObjectId(secondProp), &second) << secondProp;
        registry.Unregister(&second);
        EXPECT_EQ(registry.FindBySection(5), nullptr);
        EXPECT_EQ(registry.FindByObjectId(secondProp), nullptr);
    }
}

TEST(CoKeyframedRegistryTest, SectionsAreWalkedInOrderOfArrival) {
    CPlatformRegistry registry;
    registry.SetObjectSection(30, 1);
    registry.SetObjectSection(10, 2);
    registry.SetObjectSection(30, 7);
    uint32_t cursor = 0;
    uint64_t propId = 99;
    int32_t sectionId = 99;
    struct Entry {
        bool found;
        uint64_t propId;
        int32_t sectionId;
    };
    // Prop 30 came first and keeps its place when its section changes from 1 to 7. The two last
    // calls both find the end, which shows that a spent cursor stays spent and that the outputs
    // are reset rather than left at old values.
    const Entry expected[] = {{true, 30, 7}, {true, 10, 2}, {false, 0, -1}, {false, 0, -1}};
    for (const Entry& entry : expected) {
        EXPECT_EQ(registry.NextObjectSection(&cursor, &propId, &sectionId), entry.found);
        EXPECT_EQ(propId, entry.propId);
        EXPECT_EQ(sectionId, entry.sectionId);
    }
}

}  // namespace
