// The conversion steps of chunk "env" (docs/map-chunks.md). Each step
// reads the records through their definitions by field name, so that it
// serves the layout of its version whatever the fields' places. Steps that
// pair old and new records refuse the chunk when their counts differ;
// pointer-array entries that are null are passed over.

#include "Engine/Map/Format/MfOldEnvSteps.h"

#include "Engine/Map/Format/MfOldEnvFormat.h"
#include "Engine/Map/Format/MfOldEnvRecord.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

using namespace NPackFile;

namespace {

// Which environments a step visits; a step with GLOBAL leaves the locals as they are, and the
// reverse.
enum class EMfEnvScope { ALL, GLOBAL, LOCALS };

// The old and the new root of a step into `version`.
struct SMfEnvRoots {
    // Both are null views when their version has no root definition, and then a step finds nothing
    // to visit.
    CMfEnvRecord oldRoot;
    CMfEnvRecord newRoot;
    CRecordHeap* heap;
};

// A step into version 30 reads its old data with the definition of 29 and its new data with that
// of 30. The new tree must already hold the records and arrays that both layouts share: the steps
// walk those and fill in what differs.
SMfEnvRoots MfEnvRoots(uint32_t version, const void* oldData, void* newData, CRecordHeap* heap) {
    return {CMfEnvRecord(MfOldEnvRootDef(version - 1), oldData), CMfEnvRecord(MfOldEnvRootDef(version), newData),
            heap};
}

// This reports the refusal but does not end the walk, so a visitor that can stop it must still
// return false afterwards.
void MfEnvRefuseHeap() {
    PackFilterRefuse("env: the records added by a conversion step do not fit in the filter's heap");
}

// The element pairs of an array that an old and a new record both have;
// false, with the chunk refused, when their counts differ.
template <class F>
bool MfEnvEachPair(const CMfEnvRecord& oldRecord, const CMfEnvRecord& newRecord, const char* name, F&& visit) {
    // An array missing from both records counts 0 on each side and passes. Two old and three new
    // elements refuse the chunk before any visit, so elements are not paired wrongly by index.
    const unsigned count = newRecord.Count(name);
    if (oldRecord.Count(name) != count) {
        PackFilterRefuse("env: an array of a conversion step's old and new records differs in length");
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        const CMfEnvRecord oldElement = oldRecord.Element(name, i);
        const CMfEnvRecord newElement = newRecord.Element(name, i);
        // A pair with a null on either side is skipped and does not stop the loop; a false from
        // visit does, and is handed up to the caller.
        if (oldElement && newElement && !visit(oldElement, newElement, i))
            return false;
    }
    return true;
}

// visit(old, new) on the global environment, then on every local one in
// order (as the scope asks); visit answers false to stop.
template <class F>
void MfEnvEachEnvironment(const SMfEnvRoots& roots, EMfEnvScope scope, F&& visit) {
    // A false from the global environment also skips the locals. If the global record is missing
    // on one side, the locals are still visited.
    if (scope != EMfEnvScope::LOCALS) {
        const CMfEnvRecord oldGlobal = roots.oldRoot.Pointer("dataGlobal");
        const CMfEnvRecord newGlobal = roots.newRoot.Pointer("dataGlobal");
        if (oldGlobal && newGlobal && !visit(oldGlobal, newGlobal))
            return;
    }
    if (scope != EMfEnvScope::GLOBAL)
        MfEnvEachPair(roots.oldRoot, roots.newRoot, "dataLocalArray",
                      [&](const CMfEnvRecord& oldLocal, const CMfEnvRecord& newLocal, unsigned) {
                          return visit(oldLocal, newLocal);
                      });
}

// visit(record) on the new records of every environment in the scope.
template <class F>
void MfEnvEachNew(const SMfEnvRoots& roots, EMfEnvScope scope, F&& visit) {
    // The visitor has no way to stop here: after a heap failure it can leave its own environment,
    // but the next ones are still visited. The walk still pairs old and new, so locals that differ
    // in number refuse the chunk even for steps that read no old data.
    MfEnvEachEnvironment(roots, scope, [&](const CMfEnvRecord&, const CMfEnvRecord& env) {
        visit(env);
        return true;
    });
}

template <class F>
void MfEnvEachLayer(const CMfEnvRecord& env, F&& visit) {
    // An environment without clouds gives a null record, whose layer count is 0, so no check is
    // needed.
    MfEnvForEach(env.Pointer("clouds"), "layers", [&](const CMfEnvRecord& layer, unsigned) { visit(layer); });
}

template <class F>
void MfEnvEachSpawn(const CMfEnvRecord& env, F&& visit) {
    // Two levels deep: each spawn group holds its own array of spawns.
    MfEnvForEach(env.Pointer("spawns"), "spawnGroups", [&](const CMfEnvRecord& group, unsigned) {
        MfEnvForEach(group, "spawns", [&](const CMfEnvRecord& spawn, unsigned) { visit(spawn); });
    });
}

// Value i goes to component i; values beyond the field's size are dropped by SetFloat.
void MfEnvSetFloats(const CMfEnvRecord& record, const char* name, std::initializer_list<float> values) {
    unsigned index = 0;
    for (float value : values)
        record.SetFloat(name, value, index++);
}

// The same value in both halves of a range that was one value.
void MfEnvSplitRange(const CMfEnvRecord& oldRecord, const CMfEnvRecord& newRecord, const char* name) {
    // An old period of 2.5 becomes the range 2.5 to 2.5, so the value cannot vary.
    const float value = oldRecord.Float(name);
    MfEnvSetFloats(newRecord, name, {value, value});
}

// Both components come from the new record's own speed, which must therefore be in place before
// this runs. An earlier deviationSpeed is overwritten.
void MfEnvDeviationSpeedIsSpeed(const SMfEnvRoots& roots) {
    MfEnvEachNew(roots, EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvForEach(env, "particleFields", [](const CMfEnvRecord& field, unsigned) {
            MfEnvSetFloats(field, "deviationSpeed", {field.Float("speed", 0), field.Float("speed", 1)});
        });
    });
}

// count new entries of a byte array, all 255.
bool MfEnvFullBytes(const CMfEnvRecord& record, const char* name, unsigned count, CRecordHeap* heap) {
    if (!record.NewArray(name, count, heap))
        return false;
    // ElementBytes cannot be null here, because NewArray has just stored count elements.
    for (unsigned i = 0; i < count; ++i)
        *record.ElementBytes(name, i) = 255;
    return true;
}

}  // namespace

// Fixed point with 128 as 1.0: 0.5 gives 64 and 1.0 gives 128. The clamp comes before the cast, so
// 2.0 gives 255 instead of wrapping from 256 to 0, and negative values give 0.
uint8_t MfOldEnvWindByte(float value) {
    return uint8_t(std::lround(std::clamp(value * 128.0f, 0.0f, 255.0f)));
}

// Gives each cloud layer a constant cutOut. No old value is needed, so walking the new records is
// enough.
void MfOldEnvStep30(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(30, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvEachLayer(env, [](const CMfEnvRecord& layer) { layer.SetFloat("cutOut", 250.0f); });
    });
}

// A constant 1 for each water record; an environment without water is left alone.
void MfOldEnvStep31(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(31, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvForEach(env, "water", [](const CMfEnvRecord& water, unsigned) { water.SetFloat("patternEdge", 1.0f); });
    });
}

// Day and night blocks become attribute entries: day, night, and night
// again for under water.
void MfOldEnvStep32(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachEnvironment(MfEnvRoots(32, oldData, newData, heap), EMfEnvScope::ALL,
                         [heap](const CMfEnvRecord& oldEnv, const CMfEnvRecord& newEnv) {
        // The lambda's result goes up through both walks, so a full heap ends the conversion of
        // the remaining layers and environments.
        return MfEnvEachPair(oldEnv.Pointer("clouds"), newEnv.Pointer("clouds"), "layers",
                             [heap](const CMfEnvRecord& oldLayer, const CMfEnvRecord& newLayer, unsigned) {
            const CMfEnvRecord day = oldLayer.Struct("day");
            const CMfEnvRecord night = oldLayer.Struct("night");
            // Depth now belongs to the layer as a whole, and the day block's value is the one
            // taken.
            newLayer.SetFloat("depth", day.Float("depth"));
            if (!newLayer.NewArray("attributes", 3, heap)) {
                MfEnvRefuseHeap();
                return false;
            }
            // Fields are matched by name and kind, so whatever an entry has beyond the old block
            // stays zero from the allocation. Entries 1 and 2 are separate copies, and a later
            // edit to one does not reach the other.
            newLayer.Element("attributes", 0).CopyFields(day);
            newLayer.Element("attributes", 1).CopyFields(night);
            newLayer.Element("attributes", 2).CopyFields(night);
            return true;
        });
    });
}

void MfOldEnvStep35(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(35, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        // May be null, in which case both writes do nothing.
        const CMfEnvRecord sky = env.Pointer("sky");
        sky.SetFloat("dayBrightness", 1.0f);
        sky.SetFloat("nightBrightness", 1.0f);
    });
}

// The added extent gets the same value of 1 in all layers.
void MfOldEnvStep37(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(37, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvEachLayer(env, [](const CMfEnvRecord& layer) { layer.SetFloat("extent", 1.0f); });
    });
}

void MfOldEnvStep38(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(38, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        // The added focal values are constants, the same for the global and the local
        // environments.
        MfEnvForEach(env, "effect", [](const CMfEnvRecord& effect, unsigned) {
            effect.SetFloat("focalDepth", 6000.0f);
            effect.SetFloat("focalRange", 4000.0f);
        });
    });
}

// Locals without a guid get the lowest guids from 1 up that no local
// holds, in array order, so that no two locals share one.
void MfOldEnvStep40(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const SMfEnvRoots roots = MfEnvRoots(40, oldData, newData, heap);
    // Collected in a first pass, because a guid further down the array may already use a low
    // number. With guids 0, 2, 0, 0 the set holds 0 and 2, and the locals end up with 1, 2, 3, 4.
    // The zero in the set does no harm, since counting starts at 1.
    std::set<uint64_t> taken;
    MfEnvEachNew(roots, EMfEnvScope::LOCALS, [&](const CMfEnvRecord& local) { taken.insert(local.Unsigned("guid")); });
    uint64_t next = 1;
    MfEnvEachNew(roots, EMfEnvScope::LOCALS, [&](const CMfEnvRecord& local) {
        if (local.Unsigned("guid"))
            return;
        while (taken.count(next))
            ++next;
        // The new guid need not go into the set: next only grows, so it is not handed out twice.
        local.SetUnsigned("guid", next++);
    });
}

// The bump and pattern textures become entries 1 and 2 of the texture list;
// every environment gets its three night modifiers at full.
void MfOldEnvStep41(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachEnvironment(MfEnvRoots(41, oldData, newData, heap), EMfEnvScope::ALL,
                         [heap](const CMfEnvRecord& oldEnv, const CMfEnvRecord& newEnv) {
        const bool converted = MfEnvEachPair(oldEnv, newEnv, "water",
                                             [heap](const CMfEnvRecord& oldWater, const CMfEnvRecord& newWater, unsigned) {
            // The order matters: the slots must exist before ElementBytes can point at them, and
            // && stops at the first failure. Entry 0 stays null from the allocation. A water
            // record without one of the old textures stores a null there, which counts as success.
            const bool stored = newWater.NewArray("textureFilenames", 3, heap) &&
                                CMfEnvRecord::StoreText(newWater.ElementBytes("textureFilenames", 1),
                                                        oldWater.Text("bumpTexture"), heap) &&
                                CMfEnvRecord::StoreText(newWater.ElementBytes("textureFilenames", 2),
                                                        oldWater.Text("patternTexture"), heap);
            if (!stored)
                MfEnvRefuseHeap();
            return stored;
        });
        // Reached only if the water arrays went through; otherwise the chunk is already refused
        // and the walk ends with the false below.
        if (converted && !MfEnvFullBytes(newEnv, "nightMods", 3, heap)) {
            MfEnvRefuseHeap();
            return false;
        }
        return converted;
    });
}

void MfOldEnvStep42(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(42, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvEachLayer(env, [](const CMfEnvRecord& layer) {
            // Covers the three entries that step 32 builds for older chunks as well as those a
            // version 41 chunk brings itself.
            MfEnvForEach(layer, "attributes", [](const CMfEnvRecord& entry, unsigned) { entry.SetFloat("brightness", 1.0f); });
        });
    });
}

void MfOldEnvStep43(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(43, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvEachLayer(env, [](const CMfEnvRecord& layer) {
            MfEnvForEach(layer, "attributes", [](const CMfEnvRecord& entry, unsigned) {
                // Width and end are both constants here, so all entries start out with the same
                // fade.
                entry.SetFloat("fadeWidth", 30.0f);
                entry.SetFloat("fadeEnd", 30.0f);
            });
        });
        MfEnvForEach(env.Pointer("skyCards"), "cards", [](const CMfEnvRecord& card, unsigned) {
            // Struct returns a view onto the card's own bytes, so writing through the temporary
            // changes the card.
            card.Struct("day").SetFloat("brightness", 1.0f);
            card.Struct("night").SetFloat("brightness", 1.0f);
        });
    });
}

namespace {

// One colour per distance in the table below, stored without gaps so that step 44 can write all 24
// bytes at once. The fourth byte is the alpha that step 50 clears again.
constexpr uint8_t s_envRingColors[6][4] = {
    {127, 127, 127, 255}, {127, 200, 200, 255}, {127, 200, 180, 255},
    {150, 127, 170, 255}, {200, 127, 127, 255}, {200, 100, 100, 255},
};
// In ascending order from 0 to 1, as many as there are colours; the count must stay in line with
// the loop in step 44.
constexpr float s_envRingDistances[6] = {0.0f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f};
constexpr unsigned MF_ENV_RINGS = 3;

// Shared by steps 44 and 50, so that rings made by the first and rings converted by the second
// have the same range.
void MfEnvSetRingRange(const CMfEnvRecord& ring) {
    MfEnvSetFloats(ring, "range", {1000.0f, 20000.0f});
}

}  // namespace

void MfOldEnvStep44(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(44, oldData, newData, heap), EMfEnvScope::GLOBAL, [heap](const CMfEnvRecord& env) {
        // A plain return is enough on failure, as the scope holds just the one global environment.
        if (!env.NewArray("coloredLightRings", MF_ENV_RINGS, heap)) {
            MfEnvRefuseHeap();
            return;
        }
        // The rings come zeroed from the allocation, and all three are filled with identical
        // values.
        MfEnvForEach(env, "coloredLightRings", [](const CMfEnvRecord& ring, unsigned) {
            MfEnvSetRingRange(ring);
            // SetBytes writes nothing at all if the field is smaller than the table, so the
            // colours are never stored in part.
            ring.SetBytes("colors", &s_envRingColors[0][0], sizeof(s_envRingColors));
            for (unsigned i = 0; i < 6; ++i)
                ring.SetFloat("distances", s_envRingDistances[i], i);
        });
    });
}

// Two groups of the old records 0 to 3 (zero where there were fewer); an
// environment without character lighting keeps none.
void MfOldEnvStep49(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachEnvironment(MfEnvRoots(49, oldData, newData, heap), EMfEnvScope::ALL,
                         [heap](const CMfEnvRecord& oldEnv, const CMfEnvRecord& newEnv) {
        // Caps the copy at what one group holds: of six old records the first four are used, while
        // two old records leave the last two of each group zero.
        const unsigned oldCount = std::min(oldEnv.Count("lightingChar"), ENV_PACK_CHAR_GROUP_RECORDS);
        // Returning true moves on to the next environment; false would end the whole walk.
        if (!oldCount)
            return true;
        if (!newEnv.NewArray("lightingCharGroups", ENV_PACK_CHAR_GROUPS, heap)) {
            MfEnvRefuseHeap();
            return false;
        }
        for (unsigned g = 0; g < ENV_PACK_CHAR_GROUPS; ++g) {
            const CMfEnvRecord group = newEnv.Element("lightingCharGroups", g);
            // Each group gets an array of its own, so the groups share no records although their
            // contents start out equal.
            if (!group.NewArray("lightingChar", ENV_PACK_CHAR_GROUP_RECORDS, heap)) {
                MfEnvRefuseHeap();
                return false;
            }
            for (unsigned i = 0; i < oldCount; ++i)
                group.Element("lightingChar", i).CopyFields(oldEnv.Element("lightingChar", i));
        }
        return true;
    });
}

// Every ring of the global environment: the light colours are the old
// colours without alpha, the shadow colours black.
void MfOldEnvStep50(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachEnvironment(MfEnvRoots(50, oldData, newData, heap), EMfEnvScope::GLOBAL,
                         [](const CMfEnvRecord& oldEnv, const CMfEnvRecord& newEnv) {
        return MfEnvEachPair(oldEnv, newEnv, "coloredLightRings",
                             [](const CMfEnvRecord& oldRing, const CMfEnvRecord& newRing, unsigned) {
            // Zeroed because Bytes leaves the buffer alone when the old ring has no such field;
            // the light colours are then black.
            uint8_t colors[6][4] = {};
            oldRing.Bytes("colors", &colors[0][0], sizeof(colors));
            // For example 127, 200, 200, 255 becomes 127, 200, 200, 0.
            for (auto& color : colors)
                color[3] = 0;
            const uint8_t black[6][4] = {};
            // The range is set to the constants and not taken from the old ring, unlike the
            // distances on the next line.
            MfEnvSetRingRange(newRing);
            newRing.CopyField("distances", oldRing, "distances");
            newRing.SetBytes("lightColors", &colors[0][0], sizeof(colors));
            newRing.SetBytes("shadowColors", &black[0][0], sizeof(black));
            return true;
        });
    });
}

void MfOldEnvStep52(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachEnvironment(MfEnvRoots(52, oldData, newData, heap), EMfEnvScope::ALL,
                         [](const CMfEnvRecord& oldEnv, const CMfEnvRecord& newEnv) {
        return MfEnvEachPair(oldEnv, newEnv, "particleFields",
                             [](const CMfEnvRecord& oldField, const CMfEnvRecord& newField, unsigned) {
            // Passing the flags through a 64-bit number lets the old and new fields differ in
            // width.
            newField.SetUnsigned("flags", oldField.Unsigned("flags"));
            MfEnvSplitRange(oldField, newField, "lifetime");
            MfEnvSplitRange(oldField, newField, "period");
            // A constant seed makes the conversion repeatable: the same chunk gives the same
            // result on each load. All particle fields share it.
            newField.SetUnsigned("seed", 84521);
            newField.SetUnsigned("clusterCount", 1);
            return true;
        });
    });
}

// The value comes from the speed in the new records, so the old tree serves only for pairing
// environments.
void MfOldEnvStep53(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvDeviationSpeedIsSpeed(MfEnvRoots(53, oldData, newData, heap));
}

// Does the same as step 53 for its own pair of layouts, overwriting any deviationSpeed carried
// over.
void MfOldEnvStep54(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvDeviationSpeedIsSpeed(MfEnvRoots(54, oldData, newData, heap));
}

void MfOldEnvStep56(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(56, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvEachSpawn(env, [](const CMfEnvRecord& spawn) {
            // These values leave a spawn as it was: scale 1 at both ends of the range and no
            // rotation on any axis. The zeros are written out, so the result does not depend on
            // what the record held.
            MfEnvSetFloats(spawn, "scaleRange", {1.0f, 1.0f});
            for (const char* range : {"rotXRange", "rotYRange", "rotZRange"})
                MfEnvSetFloats(spawn, range, {0.0f, 0.0f});
            spawn.SetUnsigned("flags", 0);
        });
    });
}

void MfOldEnvStep58(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachEnvironment(MfEnvRoots(58, oldData, newData, heap), EMfEnvScope::ALL,
                         [](const CMfEnvRecord& oldEnv, const CMfEnvRecord& newEnv) {
        return MfEnvEachPair(oldEnv, newEnv, "haze", [](const CMfEnvRecord& oldHaze, const CMfEnvRecord& newHaze, unsigned) {
            // The single distance colour fills both ends, so near and far start out equal.
            // CopyField needs equal sizes and would otherwise leave the new colours untouched.
            newHaze.CopyField("nearColor", oldHaze, "distColor");
            newHaze.CopyField("farColor", oldHaze, "distColor");
            return true;
        });
    });
}

// The model's wide string becomes a file name of the same text.
void MfOldEnvStep59(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachEnvironment(MfEnvRoots(59, oldData, newData, heap), EMfEnvScope::ALL,
                         [heap](const CMfEnvRecord& oldEnv, const CMfEnvRecord& newEnv) {
        const CMfEnvRecord oldSpawns = oldEnv.Pointer("spawns");
        const CMfEnvRecord newSpawns = newEnv.Pointer("spawns");
        // Without this check, spawns present on one side alone would show up as differing group
        // counts and refuse the chunk.
        if (!oldSpawns || !newSpawns)
            return true;
        return MfEnvEachPair(oldSpawns, newSpawns, "spawnGroups",
                             [heap](const CMfEnvRecord& oldGroup, const CMfEnvRecord& newGroup, unsigned) {
            return MfEnvEachPair(oldGroup, newGroup, "spawns",
                                 [heap](const CMfEnvRecord& oldSpawn, const CMfEnvRecord& newSpawn, unsigned) {
                // A spawn without a model has a null text, which SetText stores as null and
                // reports as success. The text is copied to the heap, so the new record does not
                // point into the old data.
                if (newSpawn.SetText("modelFile", oldSpawn.Text("modelFile"), heap))
                    return true;
                MfEnvRefuseHeap();
                return false;
            });
        });
    });
}

void MfOldEnvStep60(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    // Effects of local environments are not visited and keep what they had.
    MfEnvEachNew(MfEnvRoots(60, oldData, newData, heap), EMfEnvScope::GLOBAL, [](const CMfEnvRecord& env) {
        MfEnvForEach(env, "effect", [](const CMfEnvRecord& effect, unsigned) {
            MfEnvSetFloats(effect, "flatteningRange", {1000.0f, 4500.0f});
        });
    });
}

void MfOldEnvStep61(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(61, oldData, newData, heap), EMfEnvScope::GLOBAL, [](const CMfEnvRecord& env) {
        MfEnvForEach(env, "effect", [](const CMfEnvRecord& effect, unsigned) {
            // Source and target are the same record: the character range starts as a copy of the
            // flattening range. Chunks that passed through step 60 therefore get 1000 to 4500
            // here, and others their own stored range.
            effect.CopyField("flatteningCharacterRange", effect, "flatteningRange");
        });
    });
}

void MfOldEnvStep62(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachNew(MfEnvRoots(62, oldData, newData, heap), EMfEnvScope::GLOBAL, [](const CMfEnvRecord& env) {
        // Limited to the global environment, like the two steps before it.
        MfEnvForEach(env, "haze", [](const CMfEnvRecord& haze, unsigned) { MfEnvSetFloats(haze, "sunDirRange", {-1.0f, 1.0f}); });
    });
}

void MfOldEnvStep63(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    // Static, so that the nested lambdas can use the tables without capturing them.
    static constexpr uint8_t foamColor0[4] = {51, 126, 174, 38};
    static constexpr uint8_t foamColor1[4] = {255, 255, 255, 191};
    MfEnvEachNew(MfEnvRoots(63, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvForEach(env, "water", [](const CMfEnvRecord& water, unsigned) {
            water.SetFloat("foamSpawn", 0.5f);
            water.SetFloat("foamDissolve", 0.95f);
            water.SetFloat("foamDepthAttenuation", 0.9f);
            water.SetBytes("foamColor0", foamColor0, sizeof(foamColor0));
            water.SetBytes("foamColor1", foamColor1, sizeof(foamColor1));
        });
    });
}

void MfOldEnvStep64(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    // Built once and used by both walks of this step.
    const SMfEnvRoots roots = MfEnvRoots(64, oldData, newData, heap);
    MfEnvEachNew(roots, EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        env.Pointer("sky").SetFloat("verticalOffset", 0.0f);
        MfEnvForEach(env, "wind", [](const CMfEnvRecord& wind, unsigned) {
            // Stored as a byte in which 128 stands for 1.0, so this writes 128.
            wind.SetUnsigned("gustSpeed", MfOldEnvWindByte(1.0f));
        });
    });
    MfEnvDeviationSpeedIsSpeed(roots);
}

void MfOldEnvStep65(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const SMfEnvRoots roots = MfEnvRoots(65, oldData, newData, heap);
    // Shadow influence is reset in the global and the local environments, while the second walk
    // below touches the locals alone.
    MfEnvEachNew(roots, EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvForEach(env, "lighting", [](const CMfEnvRecord& lighting, unsigned) {
            lighting.SetFloat("shadowInfluence", 0.0f);
        });
    });
    MfEnvEachNew(roots, EMfEnvScope::LOCALS, [](const CMfEnvRecord& local) {
        const unsigned count = local.Count("nightMods");
        // Overwrites whatever the local's modifiers held with full. The length stays as it is, and
        // a local without the array is skipped because its count is 0.
        for (unsigned i = 0; i < count; ++i)
            *local.ElementBytes("nightMods", i) = 255;
    });
}

namespace {

// Old local types 0, 1 and 2 as shape types; 3 and 4 (script and unused)
// have no shape. Above 4: none of these.
constexpr int MF_ENV_NO_SHAPE = -1;
// Kept apart from MF_ENV_NO_SHAPE because the caller reacts differently: this one refuses the
// chunk, the other just leaves the local without a shape.
constexpr int MF_ENV_BAD_TYPE = -2;

// Takes the full 64 bits that Unsigned returns, so a large value falls to the default and is not
// cut down to a valid type first.
int MfEnvShapeTypeOf(uint64_t localType) {
    switch (localType) {
    case 0:
        return ENV_SHAPE_TYPE_CYLINDER;
    case 1:
        return ENV_SHAPE_TYPE_POLYGON;
    case 2:
        return ENV_SHAPE_TYPE_SPHERE;
    case 3:
    case 4:
        return MF_ENV_NO_SHAPE;
    default:
        return MF_ENV_BAD_TYPE;
    }
}

// The old placement as the local's one shape; false when the heap is full.
bool MfEnvPlacementShape(const CMfEnvRecord& oldLocal, const CMfEnvRecord& newLocal, uint8_t shapeType,
                         CRecordHeap* heap) {
    // The one shape is allocated zeroed, so fields not set below read as zero.
    if (!newLocal.NewArray("shapeArray", 1, heap))
        return false;
    const CMfEnvRecord shape = newLocal.Element("shapeArray", 0);
    const unsigned points = oldLocal.Count("vertexArray");
    if (!shape.NewArray("vertexArray", points, heap))
        return false;
    // Skipped for no points, because both element pointers are then null. A point is a pair of
    // floats in both layouts, so five points copy 40 bytes in one go.
    if (points)
        std::memcpy(shape.ElementBytes("vertexArray", 0), oldLocal.ElementBytes("vertexArray", 0),
                    size_t(points) * sizeof(float[2]));
    // Must come before the writes below: it brings over the fields that both records name alike,
    // and height, center and shapeType then replace what it may have copied.
    shape.CopyFields(oldLocal);
    const float bottom = oldLocal.Float("zRange", 0);
    const float top = oldLocal.Float("zRange", 1);
    shape.SetFloat("height", top - bottom);
    // A polygon's centre lies halfway up: a zRange of -100 to 300 gives a height of 400 and a
    // centre z of 100. The other shapes keep the centre that CopyFields left.
    if (shapeType == ENV_SHAPE_TYPE_POLYGON)
        shape.SetFloat("center", (bottom + top) * 0.5f, 2);
    shape.SetUnsigned("shapeType", shapeType);
    return true;
}

}  // namespace

// A local's placement becomes one shape. A local type above 4 refuses the
// chunk.
void MfOldEnvStep66(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachEnvironment(MfEnvRoots(66, oldData, newData, heap), EMfEnvScope::LOCALS,
                         [heap](const CMfEnvRecord& oldLocal, const CMfEnvRecord& newLocal) {
        const int shapeType = MfEnvShapeTypeOf(oldLocal.Unsigned("type"));
        // Checked before the cast to uint8_t further down, which would turn the negative marker
        // into an ordinary-looking type number.
        if (shapeType == MF_ENV_BAD_TYPE) {
            PackFilterRefuse("env: a local environment has a type above 4, which has no shape");
            return false;
        }
        // The local stays valid without a shape, and the walk goes on to the next one.
        if (shapeType == MF_ENV_NO_SHAPE)
            return true;
        if (MfEnvPlacementShape(oldLocal, newLocal, uint8_t(shapeType), heap))
            return true;
        MfEnvRefuseHeap();
        return false;
    });
}

void MfOldEnvStep68(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    static constexpr uint8_t color[3] = {255, 220, 145};
    MfEnvEachNew(MfEnvRoots(68, oldData, newData, heap), EMfEnvScope::ALL, [heap](const CMfEnvRecord& env) {
        MfEnvForEach(env, "lighting", [heap](const CMfEnvRecord& lighting, unsigned) {
            // Each lighting record gets its own backlight, so later edits to one do not affect the
            // others.
            const CMfEnvRecord backlight = lighting.NewPointer("backlight", heap);
            if (!backlight) {
                MfEnvRefuseHeap();
                // Leaves this lighting record alone; the remaining ones are still visited, but the
                // refusal already stands.
                return;
            }
            backlight.SetBytes("color", color, sizeof(color));
            backlight.SetFloat("intensity", 4.0f);
            // The three components form a vector of length 1 to within rounding, so a replacement
            // should be normalised too.
            MfEnvSetFloats(backlight, "direction", {0.551f, 0.532f, 0.643f});
        });
    });
}

// The frame rate becomes a float, in the local environments too (their
// fields would otherwise stand still).
void MfOldEnvStep70(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    MfEnvEachEnvironment(MfEnvRoots(70, oldData, newData, heap), EMfEnvScope::ALL,
                         [](const CMfEnvRecord& oldEnv, const CMfEnvRecord& newEnv) {
        return MfEnvEachPair(oldEnv, newEnv, "particleFields",
                             [](const CMfEnvRecord& oldField, const CMfEnvRecord& newField, unsigned) {
            // Converted by value, so 30 becomes 30.0. A byte copy would not do, since the bits of
            // an integer read as a float give a different number.
            newField.SetFloat("texFPS", float(oldField.Unsigned("texFPS")));
            return true;
        });
    });
}

void MfOldEnvStep71(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    static constexpr uint8_t white[3] = {255, 255, 255};
    MfEnvEachNew(MfEnvRoots(71, oldData, newData, heap), EMfEnvScope::ALL, [](const CMfEnvRecord& env) {
        MfEnvForEach(env, "lighting", [](const CMfEnvRecord& lighting, unsigned) {
            // These fields sit in the lighting record itself. The values that step 68 puts behind
            // the backlight pointer are not read here, so chunks from before that step also end up
            // with white at intensity 1.
            lighting.SetBytes("backlightColor", white, sizeof(white));
            lighting.SetFloat("backlightIntensity", 1.0f);
        });
    });
}
