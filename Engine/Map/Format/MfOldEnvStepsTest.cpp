// Each conversion step of chunk "env" from the version before it, through
// the pack file's filter: records built by field name at the old version,
// read back by field name at the step's version.

#include "Engine/Map/Format/MfOldEnvSteps.h"
#include "Engine/Map/Format/MfOldEnvTestUtil.h"
#include "Services/Packfile/PackPtr.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the conversion steps of chunk "env" one at a time and checks what each writes. A row of
// kMfEnvStepCases builds records at the version before its step; the main test writes them to a
// pack file, converts the chunk to the step's version and hands the new root to the row's check.
// The helpers up to the table walk the global environment and the locals, so that one fill or
// check covers them all. Further tests require a row for each step in g_mfEnvVersions, and a
// refused chunk for a local type out of range and for paired arrays of unequal length. The last
// test covers the wind speed byte.
CMfEnvRecord MfEnvTestGlobal(const CMfEnvRecord& root) {
    return root.Pointer("dataGlobal");
}

// The global environment comes first, then the locals in array order. With no locals the result
// holds just the global one, so checks built on this still run once.
std::vector<CMfEnvRecord> MfEnvTestAll(const CMfEnvRecord& root) {
    std::vector<CMfEnvRecord> all = {MfEnvTestGlobal(root)};
    for (unsigned i = 0; i < root.Count("dataLocalArray"); ++i)
        all.push_back(root.Element("dataLocalArray", i));
    return all;
}

// The buffer starts as zeros and a failed read is reported under the field's name without stopping
// the test, so the caller's comparison still runs and may add a second failure.
std::vector<uint8_t> MfEnvTestBytes(const CMfEnvRecord& record, const char* name, unsigned count) {
    std::vector<uint8_t> bytes(count);
    EXPECT_TRUE(record.Bytes(name, bytes.data(), count)) << name;
    return bytes;
}

// Reads the field component by component, so a range or a direction can be compared with a whole
// vector in one expectation.
std::vector<float> MfEnvTestFloats(const CMfEnvRecord& record, const char* name, unsigned count) {
    std::vector<float> values;
    for (unsigned i = 0; i < count; ++i)
        values.push_back(record.Float(name, i));
    return values;
}

// One row of the table. fill and check are plain function pointers, so the lambdas in the table
// can't capture: whatever a check needs must come from the root or be repeated as a constant.
struct MfEnvStepCase {
    const char* what;
    uint32_t version;  // of the step
    // Number of local environments made beside the global one. Zero suits a case that only looks
    // at the global environment, as the light ring split does.
    unsigned locals;
    void (*fill)(MfEnvTestRecords& records);  // at version - 1
    void (*check)(const CMfEnvRecord& root);  // at version
};

// Every environment of the records in turn.
template <class F>
void MfEnvTestEach(MfEnvTestRecords& r, F&& fill) {
    // The list is made before the first fill runs. Its entries refer to the records and don't copy
    // them, which is why fill can write through a const reference.
    for (const CMfEnvRecord& env : MfEnvTestAll(r.root))
        fill(env);
}

// Gives each environment a clouds record with two layers. Two are needed to show that a step goes
// on past the first element.
void MfEnvTestTwoLayers(MfEnvTestRecords& r) {
    MfEnvTestEach(r, [&](const CMfEnvRecord& env) { r.New(env.NewPointer("clouds", &r.heap), "layers", 2); });
}

template <class F>
void MfEnvTestEachLayer(const CMfEnvRecord& root, F&& check) {
    // ASSERT_EQ returns only from the function it stands in. A wrong count here ends this walk,
    // while the calling test goes on to its next statement; this holds for the other walking
    // helpers below too.
    for (const CMfEnvRecord& env : MfEnvTestAll(root)) {
        const CMfEnvRecord clouds = env.Pointer("clouds");
        ASSERT_EQ(clouds.Count("layers"), 2u);
        for (unsigned i = 0; i < 2; ++i)
            check(clouds.Element("layers", i));
    }
}

template <class F>
void MfEnvTestEachOf(const CMfEnvRecord& root, const char* name, F&& check) {
    // Expects exactly one element in the named array of each environment, which is what
    // MfEnvTestOne and the single New calls in the cases create. A step that dropped or doubled
    // the element would fail on the count before check runs.
    for (const CMfEnvRecord& env : MfEnvTestAll(root)) {
        ASSERT_EQ(env.Count(name), 1u) << name;
        check(env.Element(name, 0));
    }
}

// Adds one element and sets none of its fields, for steps whose results are constants and don't
// depend on old values.
void MfEnvTestOne(MfEnvTestRecords& r, const char* name) {
    MfEnvTestEach(r, [&](const CMfEnvRecord& env) { r.New(env, name); });
}

// The 9 is there to be overwritten. The steps that use this copy speed into deviationSpeed, so (3,
// 4) must replace (9, unset); a step that left the field alone would still show the 9.
void MfEnvTestSpeed(const CMfEnvRecord& field) {
    field.SetFloat("speed", 3.0f, 0);
    field.SetFloat("speed", 4.0f, 1);
    field.SetFloat("deviationSpeed", 9.0f, 0);
}

// Shared by the steps of versions 53, 54 and 64, which all have to end with deviationSpeed equal
// to the speed (3, 4) set by MfEnvTestSpeed.
void MfEnvTestDeviationIsSpeed(const CMfEnvRecord& root) {
    MfEnvTestEachOf(root, "particleFields", [](const CMfEnvRecord& f) {
        EXPECT_EQ(MfEnvTestFloats(f, "deviationSpeed", 2), (std::vector<float>{3, 4}));
    });
}

void MfEnvTestSpeeds(MfEnvTestRecords& r) {
    MfEnvTestEach(r, [&](const CMfEnvRecord& env) { MfEnvTestSpeed(r.New(env, "particleFields")); });
}

// Two spawns in one group of each environment.
void MfEnvTestSpawns(MfEnvTestRecords& r) {
    MfEnvTestEach(r, [&](const CMfEnvRecord& env) {
        const CMfEnvRecord spawns = env.NewPointer("spawns", &r.heap);
        const CMfEnvRecord spawn = r.New(r.New(spawns, "spawnGroups"), "spawns", 2);
        // New returns the first of the elements it makes, so only spawn 0 gets a model name. Spawn
        // 1 keeps a null name, which the step of version 59 must handle in its own way.
        spawn.SetText("modelFile", u"tree.model", &r.heap);
    });
}

// Hands over both spawns together because they differ: the first has a model name and the second
// has none.
template <class F>
void MfEnvTestEachSpawn(const CMfEnvRecord& root, F&& check) {
    for (const CMfEnvRecord& env : MfEnvTestAll(root)) {
        const CMfEnvRecord group = env.Pointer("spawns").Element("spawnGroups", 0);
        ASSERT_EQ(group.Count("spawns"), 2u);
        check(group.Element("spawns", 0), group.Element("spawns", 1));
    }
}

// Five locals of the old types 0 to 4, each at the point (5, 10, 30) over
// heights 10 to 30 with three points.
void MfEnvTestPlacements(MfEnvTestRecords& r) {
    // Type i and guid i + 1 give five distinct locals, none with guid 0. The check for version 66
    // relies on local i having type i.
    for (unsigned i = 0; i < 5; ++i) {
        const CMfEnvRecord local = r.Local(i);
        local.SetUnsigned("type", i);
        local.SetUnsigned("guid", i + 1);
        MfEnvTestPlace(r, local, 30.0f);
    }
}

// Makes two lighting records in each environment; MfEnvTestEachLighting then looks at the second,
// so a step that converts only the first element fails.
void MfEnvTestLighting(MfEnvTestRecords& r) {
    MfEnvTestEach(r, [&](const CMfEnvRecord& env) { r.New(env, "lighting", 2); });
}

template <class F>
void MfEnvTestEachLighting(const CMfEnvRecord& root, F&& check) {
    for (const CMfEnvRecord& env : MfEnvTestAll(root)) {
        ASSERT_EQ(env.Count("lighting"), 2u);
        check(env.Element("lighting", 1));
    }
}

// Rows follow the order of the step versions, and a version may have several rows, as 40 does. A
// new step needs a row here, or EveryStepHasACase fails.
const MfEnvStepCase kMfEnvStepCases[] = {
    {"cloud cut-out", 30, 1, MfEnvTestTwoLayers,
     [](const CMfEnvRecord& root) {
         MfEnvTestEachLayer(root, [](const CMfEnvRecord& layer) { EXPECT_EQ(layer.Float("cutOut"), 250.0f); });
     }},
    {"water pattern edge", 31, 1, [](MfEnvTestRecords& r) { MfEnvTestOne(r, "water"); },
     [](const CMfEnvRecord& root) {
         MfEnvTestEachOf(root, "water", [](const CMfEnvRecord& w) { EXPECT_EQ(w.Float("patternEdge"), 1.0f); });
     }},
    {"cloud day and night blocks", 32, 1,
     [](MfEnvTestRecords& r) {
         MfEnvTestTwoLayers(r);
         for (const CMfEnvRecord& env : MfEnvTestAll(r.root)) {
             for (unsigned i = 0; i < 2; ++i) {
                 const CMfEnvRecord layer = env.Pointer("clouds").Element("layers", i);
                 const CMfEnvRecord day = layer.Struct("day"), night = layer.Struct("night");
                 const float values[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
                 // velocity is listed twice because it has two components: k == 5 evaluates to
                 // index 1 for the last entry and to 0 for the others. Day thus gets velocity (5,
                 // 6) and night (11, 12).
                 const char* names[] = {"density", "depth", "haze", "lightIntensity", "velocity", "velocity"};
                 for (unsigned k = 0; k < 6; ++k) {
                     day.SetFloat(names[k], values[0][k], k == 5);
                     night.SetFloat(names[k], values[1][k], k == 5);
                 }
             }
         }
     },
     [](const CMfEnvRecord& root) {
         MfEnvTestEachLayer(root, [](const CMfEnvRecord& layer) {
             // depth leaves the blocks and becomes a field of the layer. It is taken from the day
             // block, whose depth is 2; the night value 8 is dropped.
             EXPECT_EQ(layer.Float("depth"), 2.0f);
             ASSERT_EQ(layer.Count("attributes"), 3u);
             // Three entries come out of two blocks: day, night and night again. The depths 2 and
             // 8 are absent from these lists, since the new entries are compared without a depth.
             const std::vector<float> expected[3] = {{1, 3, 4, 5, 6}, {7, 9, 10, 11, 12}, {7, 9, 10, 11, 12}};
             for (unsigned i = 0; i < 3; ++i) {
                 const CMfEnvRecord entry = layer.Element("attributes", i);
                 const std::vector<float> got = {entry.Float("density"), entry.Float("haze"),
                                                 entry.Float("lightIntensity"), entry.Float("velocity", 0),
                                                 entry.Float("velocity", 1)};
                 EXPECT_EQ(got, expected[i]) << "entry " << i;
             }
         });
     }},
    {"sky brightness, a missing sky passed over", 35, 1,
     [](MfEnvTestRecords& r) { r.global.NewPointer("sky", &r.heap); },
     [](const CMfEnvRecord& root) {
         const CMfEnvRecord sky = MfEnvTestGlobal(root).Pointer("sky");
         EXPECT_EQ(sky.Float("dayBrightness"), 1.0f);
         EXPECT_EQ(sky.Float("nightBrightness"), 1.0f);
         // Only the global environment was given a sky. The local's pointer must still be null
         // afterwards: the step neither follows it nor creates a record for it.
         EXPECT_FALSE(root.Element("dataLocalArray", 0).Pointer("sky"));
     }},
    {"cloud extent", 37, 1, MfEnvTestTwoLayers,
     [](const CMfEnvRecord& root) {
         MfEnvTestEachLayer(root, [](const CMfEnvRecord& layer) { EXPECT_EQ(layer.Float("extent"), 1.0f); });
     }},
    {"effect focus", 38, 1, [](MfEnvTestRecords& r) { MfEnvTestOne(r, "effect"); },
     [](const CMfEnvRecord& root) {
         MfEnvTestEachOf(root, "effect", [](const CMfEnvRecord& e) {
             EXPECT_EQ(e.Float("focalDepth"), 6000.0f);
             EXPECT_EQ(e.Float("focalRange"), 4000.0f);
         });
     }},
    {"guids 0, 7, 0", 40, 3, [](MfEnvTestRecords& r) { r.Local(1).SetUnsigned("guid", 7); },
     [](const CMfEnvRecord& root) {
         // Only locals with guid 0 are numbered, from 1 upwards in array order, and a guid already
         // set is kept. So 0, 7, 0 becomes 1, 7, 2: numbering doesn't start above the largest
         // existing guid.
         for (unsigned i = 0; i < 3; ++i)
             EXPECT_EQ(root.Element("dataLocalArray", i).Unsigned("guid"), (std::vector<uint64_t>{1, 7, 2}[i])) << i;
     }},
    {"guids 0, 1, 0 stay apart", 40, 3, [](MfEnvTestRecords& r) { r.Local(1).SetUnsigned("guid", 1); },
     [](const CMfEnvRecord& root) {
         // Here 1 is already taken by the middle local, so the first gets 2 and the last 3.
         // Handing out 1 again would give two locals the same guid.
         for (unsigned i = 0; i < 3; ++i)
             EXPECT_EQ(root.Element("dataLocalArray", i).Unsigned("guid"), (std::vector<uint64_t>{2, 1, 3}[i])) << i;
     }},
    {"water textures and night modifiers", 41, 1,
     [](MfEnvTestRecords& r) {
         MfEnvTestEach(r, [&](const CMfEnvRecord& env) {
             const CMfEnvRecord water = r.New(env, "water");
             // The two old texture fields end up in one array: the bump texture at index 1 and the
             // pattern texture at index 2, with index 0 left null.
             water.SetText("bumpTexture", u"bump.dds", &r.heap);
             water.SetText("patternTexture", u"pattern.dds", &r.heap);
         });
     },
     [](const CMfEnvRecord& root) {
         for (const CMfEnvRecord& env : MfEnvTestAll(root)) {
             const CMfEnvRecord water = env.Element("water", 0);
             ASSERT_EQ(water.Count("textureFilenames"), 3u);
             const char16_t* names[3];
             // The array elements are pack pointers to text and not records, so each is resolved
             // by hand from its bytes before it can be compared.
             for (unsigned i = 0; i < 3; ++i)
                 names[i] = reinterpret_cast<const char16_t*>(
                     NPackFile::PackPtrResolve(water.ElementBytes("textureFilenames", i)));
             EXPECT_EQ(names[0], nullptr);
             EXPECT_EQ(MfEnvTestText(names[1]), u"bump.dds");
             EXPECT_EQ(MfEnvTestText(names[2]), u"pattern.dds");
             ASSERT_EQ(env.Count("nightMods"), 3u);
             for (unsigned i = 0; i < 3; ++i)
                 EXPECT_EQ(*env.ElementBytes("nightMods", i), 255);
         }
     }},
    {"cloud brightness", 42, 1,
     [](MfEnvTestRecords& r) {
         MfEnvTestTwoLayers(r);
         // Only layer 1 gets attributes. Layer 0 keeps an empty array, which the step has to pass
         // over; the loop in the check then runs zero times for it and three times for layer 1.
         for (const CMfEnvRecord& env : MfEnvTestAll(r.root))
             r.New(env.Pointer("clouds").Element("layers", 1), "attributes", 3);
     },
     [](const CMfEnvRecord& root) {
         MfEnvTestEachLayer(root, [](const CMfEnvRecord& layer) {
             for (unsigned i = 0; i < layer.Count("attributes"); ++i)
                 EXPECT_EQ(layer.Element("attributes", i).Float("brightness"), 1.0f);
         });
     }},
    {"cloud fades and sky card brightness", 43, 1,
     [](MfEnvTestRecords& r) {
         MfEnvTestTwoLayers(r);
         MfEnvTestEach(r, [&](const CMfEnvRecord& env) {
             // Two attributes and two sky cards are made so that the check can read index 1 of
             // each, which shows that the step reaches past the first element.
             r.New(env.Pointer("clouds").Element("layers", 0), "attributes", 2);
             r.New(env.NewPointer("skyCards", &r.heap), "cards", 2);
         });
     },
     [](const CMfEnvRecord& root) {
         for (const CMfEnvRecord& env : MfEnvTestAll(root)) {
             const CMfEnvRecord layer = env.Pointer("clouds").Element("layers", 0);
             ASSERT_EQ(layer.Count("attributes"), 2u);
             EXPECT_EQ(layer.Element("attributes", 1).Float("fadeWidth"), 30.0f);
             EXPECT_EQ(layer.Element("attributes", 1).Float("fadeEnd"), 30.0f);
             const CMfEnvRecord cards = env.Pointer("skyCards");
             ASSERT_EQ(cards.Count("cards"), 2u);
             EXPECT_EQ(cards.Element("cards", 1).Struct("day").Float("brightness"), 1.0f);
             EXPECT_EQ(cards.Element("cards", 1).Struct("night").Float("brightness"), 1.0f);
         }
     }},
    {"three light rings for the global environment", 44, 1, [](MfEnvTestRecords&) {},
     [](const CMfEnvRecord& root) {
         const CMfEnvRecord global = MfEnvTestGlobal(root);
         // The rings are created by the step, as the fill adds nothing. The last of the three is
         // compared in full; its 24 colour bytes are six colours of four bytes, as many as there
         // are distances.
         ASSERT_EQ(global.Count("coloredLightRings"), 3u);
         const CMfEnvRecord ring = global.Element("coloredLightRings", 2);
         EXPECT_EQ(MfEnvTestFloats(ring, "range", 2), (std::vector<float>{1000, 20000}));
         EXPECT_EQ(MfEnvTestFloats(ring, "distances", 6), (std::vector<float>{0, 0.3f, 0.5f, 0.7f, 0.9f, 1}));
         EXPECT_EQ(MfEnvTestBytes(ring, "colors", 24),
                   (std::vector<uint8_t>{127, 127, 127, 255, 127, 200, 200, 255, 127, 200, 180, 255,
                                         150, 127, 170, 255, 200, 127, 127, 255, 200, 100, 100, 255}));
         EXPECT_EQ(root.Element("dataLocalArray", 0).Count("coloredLightRings"), 0u);
     }},
    {"character lighting groups, the missing records zero", 49, 1,
     [](MfEnvTestRecords& r) {
         const CMfEnvRecord first = r.New(r.global, "lightingChar", 2);
         // The two old records are marked by different fields, sunScale in the first and ambFill
         // with flags in the second, so a copy that swapped them or repeated one would be noticed.
         first.SetFloat("sunScale", 3.0f);
         r.global.Element("lightingChar", 1).SetFloat("ambFill", 5.0f);
         r.global.Element("lightingChar", 1).SetUnsigned("flags", 9);
     },
     [](const CMfEnvRecord& root) {
         const CMfEnvRecord global = MfEnvTestGlobal(root);
         ASSERT_EQ(global.Count("lightingCharGroups"), 2u);
         // Both groups receive the same two old records in slots 0 and 1. Each group has four
         // slots, and slot 3, which has no old record behind it, must read zero.
         for (unsigned g = 0; g < 2; ++g) {
             const CMfEnvRecord group = global.Element("lightingCharGroups", g);
             ASSERT_EQ(group.Count("lightingChar"), 4u);
             EXPECT_EQ(group.Element("lightingChar", 0).Float("sunScale"), 3.0f);
             EXPECT_EQ(group.Element("lightingChar", 1).Float("ambFill"), 5.0f);
             EXPECT_EQ(group.Element("lightingChar", 1).Unsigned("flags"), 9u);
             EXPECT_EQ(group.Element("lightingChar", 3).Float("sunScale"), 0.0f);
         }
         EXPECT_EQ(root.Element("dataLocalArray", 0).Count("lightingCharGroups"), 0u);
     }},
    {"light rings split into light and shadow colours", 50, 0,
     [](MfEnvTestRecords& r) {
         const CMfEnvRecord ring = r.New(r.global, "coloredLightRings", 2);
         uint8_t colors[24];
         // Bytes 1 to 24 are all different and none is zero, so each byte of the result shows
         // where it came from.
         for (unsigned i = 0; i < 24; ++i)
             colors[i] = uint8_t(i + 1);
         ring.SetBytes("colors", colors, 24);
         // This value must not survive: the step sets the range to 1000 and 20000 whatever the old
         // one was. The distance set on the next line, in contrast, has to be kept.
         ring.SetFloat("range", 5.0f, 0);
         ring.SetFloat("distances", 0.25f, 5);
     },
     [](const CMfEnvRecord& root) {
         const CMfEnvRecord global = MfEnvTestGlobal(root);
         ASSERT_EQ(global.Count("coloredLightRings"), 2u);
         const CMfEnvRecord ring = global.Element("coloredLightRings", 0);
         EXPECT_EQ(MfEnvTestFloats(ring, "range", 2), (std::vector<float>{1000, 20000}));
         EXPECT_EQ(ring.Float("distances", 5), 0.25f);
         std::vector<uint8_t> light(24);
         // The fourth byte of each colour is cleared and the rest are copied, giving 1, 2, 3, 0,
         // 5, 6, 7, 0 and so on. The shadow colours start as all zeros.
         for (unsigned i = 0; i < 24; ++i)
             light[i] = i % 4 == 3 ? 0 : uint8_t(i + 1);
         EXPECT_EQ(MfEnvTestBytes(ring, "lightColors", 24), light);
         EXPECT_EQ(MfEnvTestBytes(ring, "shadowColors", 24), std::vector<uint8_t>(24));
     }},
    {"particle fields: wider flags, ranges, seed", 52, 1,
     [](MfEnvTestRecords& r) {
         MfEnvTestEach(r, [&](const CMfEnvRecord& env) {
             const CMfEnvRecord field = r.New(env, "particleFields");
             // The top and bottom bits of the byte are both set, so the value also shows that
             // widening neither cuts the flags off nor extends a sign.
             field.SetUnsigned("flags", 0xA5);
             field.SetFloat("lifetime", 3.0f);
             field.SetFloat("period", 4.0f);
         });
     },
     [](const CMfEnvRecord& root) {
         MfEnvTestEachOf(root, "particleFields", [](const CMfEnvRecord& f) {
             EXPECT_EQ(f.Unsigned("flags"), 0xA5u);
             // A single old value becomes a range with both ends equal: lifetime 3 turns into (3,
             // 3), and period 4 into (4, 4).
             EXPECT_EQ(MfEnvTestFloats(f, "lifetime", 2), (std::vector<float>{3, 3}));
             EXPECT_EQ(MfEnvTestFloats(f, "period", 2), (std::vector<float>{4, 4}));
             EXPECT_EQ(f.Unsigned("seed"), 84521u);
             EXPECT_EQ(f.Unsigned("clusterCount"), 1u);
         });
     }},
    {"particle deviation speed (53)", 53, 1, MfEnvTestSpeeds, MfEnvTestDeviationIsSpeed},
    {"particle deviation speed again (54)", 54, 1, MfEnvTestSpeeds, MfEnvTestDeviationIsSpeed},
    {"spawn scale, rotations and flags", 56, 1, MfEnvTestSpawns,
     [](const CMfEnvRecord& root) {
         MfEnvTestEachSpawn(root, [](const CMfEnvRecord& first, const CMfEnvRecord& second) {
             for (const CMfEnvRecord& spawn : {first, second}) {
                 EXPECT_EQ(MfEnvTestFloats(spawn, "scaleRange", 2), (std::vector<float>{1, 1}));
                 EXPECT_EQ(MfEnvTestFloats(spawn, "rotZRange", 2), (std::vector<float>{0, 0}));
                 // For flags only the presence of the field at this version is asked for; the
                 // scale and rotation ranges above are compared by value.
                 EXPECT_TRUE(spawn.Has("flags"));
             }
         });
     }},
    {"haze near and far colours", 58, 1,
     [](MfEnvTestRecords& r) {
         const uint8_t color[4] = {1, 2, 3, 4};
         MfEnvTestEach(r, [&](const CMfEnvRecord& env) { r.New(env, "haze").SetBytes("distColor", color, 4); });
     },
     [](const CMfEnvRecord& root) {
         MfEnvTestEachOf(root, "haze", [](const CMfEnvRecord& h) {
             // The one old colour, distColor, is copied to both the near and the far colour, alpha
             // byte included.
             EXPECT_EQ(MfEnvTestBytes(h, "nearColor", 4), (std::vector<uint8_t>{1, 2, 3, 4}));
             EXPECT_EQ(MfEnvTestBytes(h, "farColor", 4), (std::vector<uint8_t>{1, 2, 3, 4}));
         });
     }},
    {"spawn model names become file names", 59, 1, MfEnvTestSpawns,
     [](const CMfEnvRecord& root) {
         MfEnvTestEachSpawn(root, [](const CMfEnvRecord& first, const CMfEnvRecord& second) {
             EXPECT_EQ(MfEnvTestText(first.Text("modelFile")), u"tree.model");
             // A null model name becomes the literal text "(null)", so after this step the field
             // holds readable text even for a spawn that never had a name.
             EXPECT_EQ(MfEnvTestText(second.Text("modelFile")), u"(null)");
         });
     }},
    {"effect flattening, global only", 60, 1, [](MfEnvTestRecords& r) { MfEnvTestOne(r, "effect"); },
     [](const CMfEnvRecord& root) {
         EXPECT_EQ(MfEnvTestFloats(MfEnvTestGlobal(root).Element("effect", 0), "flatteningRange", 2),
                   (std::vector<float>{1000, 4500}));
         EXPECT_EQ(MfEnvTestFloats(root.Element("dataLocalArray", 0).Element("effect", 0), "flatteningRange", 2),
                   (std::vector<float>{0, 0}));
     }},
    {"effect character flattening, global only", 61, 1,
     [](MfEnvTestRecords& r) {
         // The locals get the same source range as the global environment. Their zeros in the
         // check therefore show that the step skips locals, and not merely that there was nothing
         // to copy.
         MfEnvTestEach(r, [&](const CMfEnvRecord& env) {
             const CMfEnvRecord effect = r.New(env, "effect");
             effect.SetFloat("flatteningRange", 2.0f, 0);
             effect.SetFloat("flatteningRange", 3.0f, 1);
         });
     },
     [](const CMfEnvRecord& root) {
         EXPECT_EQ(MfEnvTestFloats(MfEnvTestGlobal(root).Element("effect", 0), "flatteningCharacterRange", 2),
                   (std::vector<float>{2, 3}));
         EXPECT_EQ(MfEnvTestFloats(root.Element("dataLocalArray", 0).Element("effect", 0),
                                   "flatteningCharacterRange", 2),
                   (std::vector<float>{0, 0}));
     }},
    {"haze sun direction, global only", 62, 1, [](MfEnvTestRecords& r) { MfEnvTestOne(r, "haze"); },
     [](const CMfEnvRecord& root) {
         EXPECT_EQ(MfEnvTestFloats(MfEnvTestGlobal(root).Element("haze", 0), "sunDirRange", 2),
                   (std::vector<float>{-1, 1}));
         EXPECT_EQ(MfEnvTestFloats(root.Element("dataLocalArray", 0).Element("haze", 0), "sunDirRange", 2),
                   (std::vector<float>{0, 0}));
     }},
    {"water foam", 63, 1, [](MfEnvTestRecords& r) { MfEnvTestOne(r, "water"); },
     [](const CMfEnvRecord& root) {
         MfEnvTestEachOf(root, "water", [](const CMfEnvRecord& w) {
             EXPECT_EQ(w.Float("foamSpawn"), 0.5f);
             EXPECT_EQ(w.Float("foamDissolve"), 0.95f);
             EXPECT_EQ(w.Float("foamDepthAttenuation"), 0.9f);
             EXPECT_EQ(MfEnvTestBytes(w, "foamColor0", 4), (std::vector<uint8_t>{51, 126, 174, 38}));
             EXPECT_EQ(MfEnvTestBytes(w, "foamColor1", 4), (std::vector<uint8_t>{255, 255, 255, 191}));
         });
     }},
    {"wind gust speed and deviation speed", 64, 1,
     [](MfEnvTestRecords& r) {
         // This step has two separate jobs, so both kinds of input are made: particle fields for
         // the deviation speed and a wind record for the gust speed. The expected gust byte 128 is
         // what MfOldEnvWindByte gives for 1.0.
         MfEnvTestSpeeds(r);
         MfEnvTestOne(r, "wind");
     },
     [](const CMfEnvRecord& root) {
         MfEnvTestDeviationIsSpeed(root);
         MfEnvTestEachOf(root, "wind", [](const CMfEnvRecord& w) { EXPECT_EQ(w.Unsigned("gustSpeed"), 128u); });
     }},
    {"shadow influence; local night modifiers at full", 65, 1,
     [](MfEnvTestRecords& r) {
         MfEnvTestLighting(r);
         MfEnvTestEach(r, [&](const CMfEnvRecord& env) {
             const uint8_t mods[3] = {1, 2, 3};
             r.New(env, "nightMods", 3);
             // The modifiers are plain bytes in an array, not records with fields, so they are
             // copied straight into the element storage. The array has to be made first, as on the
             // line above.
             std::memcpy(env.ElementBytes("nightMods", 0), mods, 3);
         });
     },
     [](const CMfEnvRecord& root) {
         MfEnvTestEachLighting(root, [](const CMfEnvRecord& l) { EXPECT_EQ(l.Float("shadowInfluence"), 0.0f); });
         const CMfEnvRecord global = MfEnvTestGlobal(root), local = root.Element("dataLocalArray", 0);
         // The global environment keeps its 1, 2, 3, while the same bytes in the local are
         // replaced by 255. Filling both alike is what makes the difference visible.
         EXPECT_EQ(std::vector<uint8_t>(global.ElementBytes("nightMods", 0), global.ElementBytes("nightMods", 0) + 3),
                   (std::vector<uint8_t>{1, 2, 3}));
         EXPECT_EQ(std::vector<uint8_t>(local.ElementBytes("nightMods", 0), local.ElementBytes("nightMods", 0) + 3),
                   (std::vector<uint8_t>{255, 255, 255}));
     }},
    {"placements become shapes", 66, 5, MfEnvTestPlacements,
     [](const CMfEnvRecord& root) {
         // Indexed by the old local type, with -1 for a type that gets no shape: 0 is a cylinder,
         // 1 a polygon, 2 a sphere, and 3 and 4 must end with an empty shapeArray.
         const int shapeTypes[5] = {ENV_SHAPE_TYPE_CYLINDER, ENV_SHAPE_TYPE_POLYGON, ENV_SHAPE_TYPE_SPHERE, -1, -1};
         for (unsigned i = 0; i < 5; ++i) {
             const CMfEnvRecord local = root.Element("dataLocalArray", i);
             EXPECT_EQ(local.Unsigned("type"), i);
             if (shapeTypes[i] < 0) {
                 EXPECT_EQ(local.Count("shapeArray"), 0u) << i;
                 continue;
             }
             ASSERT_EQ(local.Count("shapeArray"), 1u) << i;
             const CMfEnvRecord shape = local.Element("shapeArray", 0);
             EXPECT_EQ(shape.Unsigned("shapeType"), unsigned(shapeTypes[i]));
             // A polygon is centred between its heights, (10 + 30) / 2 = 20, while the cylinder
             // and the sphere keep the z of the local's own point, 30. The height is 30 - 10 = 20
             // for all three.
             const float z = shapeTypes[i] == ENV_SHAPE_TYPE_POLYGON ? 20.0f : 30.0f;
             EXPECT_EQ(MfEnvTestFloats(shape, "center", 3), (std::vector<float>{5, 10, z})) << i;
             EXPECT_EQ(shape.Float("height"), 20.0f);
             EXPECT_EQ(MfEnvTestFloats(shape, "fadeHorizInner", 1)[0] + shape.Float("fadeHorizOuter") +
                           shape.Float("fadeVertical"),
                       6.0f);
             ASSERT_EQ(shape.Count("vertexArray"), 3u);
             float last[2];
             // A vertex is two packed floats, so they are copied out as bytes and not read through
             // a cast pointer. The last of the three is used, to show that the whole array came
             // over.
             std::memcpy(last, shape.ElementBytes("vertexArray", 2), sizeof(last));
             EXPECT_EQ(std::vector<float>(last, last + 2), (std::vector<float>{8, 8}));
         }
     }},
    {"backlight records", 68, 1, MfEnvTestLighting,
     [](const CMfEnvRecord& root) {
         MfEnvTestEachLighting(root, [](const CMfEnvRecord& l) {
             const CMfEnvRecord backlight = l.Pointer("backlight");
             // The step has to create this record, as the fill makes only the lighting. The
             // assertion leaves the lambda on a null pointer, before the fields are read.
             ASSERT_TRUE(backlight);
             EXPECT_EQ(MfEnvTestBytes(backlight, "color", 3), (std::vector<uint8_t>{255, 220, 145}));
             EXPECT_EQ(backlight.Float("intensity"), 4.0f);
             EXPECT_EQ(MfEnvTestFloats(backlight, "direction", 3), (std::vector<float>{0.551f, 0.532f, 0.643f}));
         });
     }},
    {"particle frame rates as floats, locals too", 70, 1,
     [](MfEnvTestRecords& r) {
         MfEnvTestEach(r, [&](const CMfEnvRecord& env) {
             EXPECT_TRUE(env.NewArray("particleFields", 2, &r.heap));
             // A null entry is passed over.
             NPackFile::PackPtrStore(env.ElementBytes("particleFields", 0), nullptr);
             // The old rate is an integer and the new one a float of the same value, 12 to 12.0.
             // It sits behind the null entry, so a step that stopped at the null would leave it
             // unconverted.
             env.Element("particleFields", 1).SetUnsigned("texFPS", 12);
         });
     },
     [](const CMfEnvRecord& root) {
         for (const CMfEnvRecord& env : MfEnvTestAll(root)) {
             EXPECT_FALSE(env.Element("particleFields", 0));
             EXPECT_EQ(env.Element("particleFields", 1).Float("texFPS"), 12.0f);
         }
     }},
    {"backlight colour and intensity inline", 71, 1, MfEnvTestLighting,
     [](const CMfEnvRecord& root) {
         // The fill sets no backlight, so white and intensity 1 are what lighting without one must
         // receive, not the 255, 220, 145 and 4 written by the step of version 68.
         MfEnvTestEachLighting(root, [](const CMfEnvRecord& l) {
             EXPECT_EQ(MfEnvTestBytes(l, "backlightColor", 3), (std::vector<uint8_t>{255, 255, 255}));
             EXPECT_EQ(l.Float("backlightIntensity"), 1.0f);
         });
     }},
};

TEST(MfOldEnvSteps, EachStepFromTheVersionBefore) {
    for (const MfEnvStepCase& c : kMfEnvStepCases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.version));
        // Starting one version below the target makes the conversion run just the step under test,
        // so a failure can't come from an earlier step.
        MfEnvTestRecords records(c.version - 1, c.locals);
        c.fill(records);
        MfEnvTestFile file = MfEnvTestWrite(records);
        const CMfEnvRecord root = MfEnvTestConvert(file.get(), c.version);
        // Returns from the whole test, so the remaining cases don't run once a conversion fails;
        // the trace above names the case that stopped it.
        ASSERT_TRUE(root);
        EXPECT_EQ(file->GetChunkVersion(ENV_FOURCC), c.version);
        c.check(root);
        // The chunk must stay locked until the check is done, since the root and the records
        // reached from it refer to the converted data.
        file->UnlockChunk(ENV_FOURCC);
    }
}

TEST(MfOldEnvSteps, EveryStepHasACase) {
    for (uint32_t version = 0; version < MF_ENV_VERSION_COUNT; ++version) {
        // A version without a step has a null filterFunc in the table and needs no case.
        if (!g_mfEnvVersions[version].filterFunc)
            continue;
        bool found = false;
        for (const MfEnvStepCase& c : kMfEnvStepCases)
            found |= c.version == version;
        EXPECT_TRUE(found) << version;
    }
}

TEST(MfOldEnvSteps, ALocalTypeAboveFourRefusesTheChunk) {
    MfEnvTestRecords records(65, 2);
    records.Local(0).SetUnsigned("type", 1);
    // Types 0 to 4 are accepted, so 5 is the first value out of range. It is placed in the second
    // local, behind a valid one, so the step has to check each local and not just the first.
    records.Local(1).SetUnsigned("type", 5);
    MfEnvTestFile file = MfEnvTestWrite(records);
    CLogCatcher logs;
    EXPECT_FALSE(MfEnvTestConvert(file.get(), 66));
    // A refused conversion leaves the chunk without a usable version, reported as UINT32_MAX; it
    // doesn't fall back to the old 65.
    EXPECT_EQ(file->GetChunkVersion(ENV_FOURCC), UINT32_MAX);
    ASSERT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

// A step whose new records lost an element of the array it pairs with the
// old ones (which the field-by-field conversion never does, but a step
// must not trust): the chunk is refused, nothing is read past the shorter
// array.
struct MfEnvShortCase {
    // Names the step to run and the array to shorten. The version must have a step, because
    // MfEnvTestShortStep calls the result of MfOldEnvStepFor without a null test.
    uint32_t version;
    const char* array;  // of the environments, or of their clouds
    bool inClouds;
};
// The case in use. A filter is a plain function with a fixed signature, so MfEnvTestShortStep gets
// its case from here; it must be set before the conversion starts.
MfEnvShortCase s_mfEnvShort;

// Takes the place of a real step in the version table. It first cuts the new array of the global
// environment from two elements to one, then calls the real step, which meets two old elements and
// one new.
void MfEnvTestShortStep(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap) {
    const CMfEnvRecord global = CMfEnvRecord(MfOldEnvRootDef(s_mfEnvShort.version), newData).Pointer("dataGlobal");
    const CMfEnvRecord owner = s_mfEnvShort.inClouds ? global.Pointer("clouds") : global;
    // The number 1 as four little-endian bytes, written over the start of the array field, where
    // its count is held. The elements themselves are left as they are.
    uint8_t count[4] = {1, 0, 0, 0};
    owner.SetBytes(s_mfEnvShort.array, count, 4);
    MfOldEnvStepFor(s_mfEnvShort.version)(context, oldData, newData, heap);
}

TEST(MfOldEnvSteps, PairedArraysOfOtherLengthsRefuseTheChunk) {
    const MfEnvShortCase cases[] = {
        {32, "layers", true},         {41, "water", false},  {50, "coloredLightRings", false},
        {52, "particleFields", false}, {58, "haze", false},   {70, "particleFields", false},
    };
    for (const MfEnvShortCase& c : cases) {
        SCOPED_TRACE(c.version);
        MfEnvTestRecords records(c.version - 1);
        const CMfEnvRecord owner = c.inClouds ? records.global.NewPointer("clouds", &records.heap) : records.global;
        records.New(owner, c.array, 2);
        // A copy of the table, so the replaced entry applies to this conversion only and the other
        // tests keep using the real steps.
        std::array<PackFilterVersion, MF_ENV_VERSION_COUNT> versions = g_mfEnvVersions;
        versions[c.version].filterFunc = MfEnvTestShortStep;
        s_mfEnvShort = c;
        MfEnvTestFile file = MfEnvTestWrite(records);
        CLogCatcher logs;
        EXPECT_FALSE(MfEnvTestConvert(file.get(), c.version, versions.data()));
        EXPECT_EQ(file->GetChunkVersion(ENV_FOURCC), UINT32_MAX);
        EXPECT_FALSE(logs.Texts(LOG_SEVERITY_ERROR).empty());
    }
}

TEST(MfOldEnvSteps, WindBytes) {
    // 256 steps over a range of 2 make 128 steps per unit: 0.5 gives 64 and 1.0 gives 128. 2.0
    // would give 256, which doesn't fit a byte, so 255 is expected, and a negative speed gives 0.
    // 0.0039 is just under half a step, 0.0039 * 128 = 0.4992, and gives 0.
    const std::pair<float, unsigned> cases[] = {{1.0f, 128}, {0.0f, 0}, {2.0f, 255}, {-1.0f, 0}, {0.5f, 64}, {0.0039f, 0}};
    for (const auto& [value, byte] : cases)
        EXPECT_EQ(MfOldEnvWindByte(value), byte) << value;
}

}  // namespace
