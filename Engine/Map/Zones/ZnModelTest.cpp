/*
 * Tests the chunk models from the manager's factory call down to the renderer models and
 * individual models they end up with. The fixture builds placement groups whose positions encode
 * the file and the instance number, so a test can look at a drawn transform and tell which
 * placement it came from. Most tests load synchronously, which leaves the finished models ready
 * for checking right after CreateChunkModel; one test leaves the loads pending to follow them to
 * their end or their drop. The last two tests need no fixture and check the colour conversion and
 * the asset hash alone.
 */
#include "Engine/Map/Zones/ZnModel.h"

#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Map/Zones/ZnContextTestUtil.h"
#include "Engine/Map/Zones/ZnModelInt.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "ZoneGroundCoverPacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace MapZone;

// Supplies groups, model files and a manager without a map. Models made in a test are locals, so
// they are destroyed before the fixture's manager, which they point to.
class ZnModelTest : public NModel::CModelTest {
protected:
    // A ground-cover group whose instances use files file0 .. file(n - 1),
    // perInstance instances each, interleaved.
    PlacementGroup Group(uint32_t files, uint32_t perFile, uint16_t flags) {
        PlacementGroup group;
        group.flags = flags;
        // With a fadeFar of 2,000 the models fade in within 1,500 and fade out beyond 2,000.
        group.fadeNear = 1000.0f;
        group.fadeFar = 2000.0f;
        group.token = 2;
        // The layer number turns up again in the error line about too many model files.
        group.layer = 1;
        // Files vary fastest, so instance n of file f sits at index n * files + f. With 3 files,
        // instance 1 of file 2 is at index 5. The tests use this formula to find the source of a
        // drawn transform.
        for (uint32_t n = 0; n < perFile; ++n) {
            for (uint32_t f = 0; f < files; ++f) {
                PlacementInstance instance = {};
                instance.file = File(f);
                // x gives the file and y the instance: file 2, instance 1 stands at (200, 10). No
                // two instances of a group share a position.
                instance.position = {float(100 * f), float(10 * n), -5.0f};
                // Rotation and scale differ from instance to instance as well, so a mix-up shows
                // in the whole matrix and not just in the translation.
                instance.rotation = {0.0f, 0.0f, 0.5f * float(n)};
                instance.scale = 1.0f + 0.0625f * float(n);
                group.instances.Add(instance);
            }
        }
        return group;
    }
    // Static models (a rigid sword) unless m_moving: then the same with a
    // clip, which a model cannot draw for several instances at once.
    const char16_t* File(uint32_t index) {
        // Static and moving files have separate lists, so a test may switch m_moving between
        // groups and still get files of the right sort for the same index.
        std::vector<std::u16string>& names = m_moving ? m_movingNames : m_names;
        // Creates the files up to the index on first use; later calls find the name in the list
        // and do not write the file again.
        while (names.size() <= index) {
            // Letters follow the list's length: index 0 is A, index 8 is I.
            const std::u16string letter(1, char16_t(u'A' + names.size()));
            names.push_back((m_moving ? u"Plants/Reed" : u"Plants/Grass") + letter + u".cvmdl2");
            Put(names.back(), ModelTestFiles::WeaponText() + (m_moving ? kZnSwayClip : ""));
        }
        // Interning returns the same pointer for the same name, so tests can compare instance.file
        // by pointer.
        return m_manager.InternModelFile(names[index].c_str());
    }
    ChunkModelSetup ModelSetup(bool synchronous) {
        ChunkModelSetup setup;
        // Without the synchronous flag the loads stay pending until the test advances the files.
        setup.loadFlags = synchronous ? CHUNK_MODEL_LOAD_SYNCHRONOUS : 0;
        setup.keepFade = true;  // as the chunk ring makes them: fading in when first in range
        return setup;
    }

    // The second key is a turn of 30 degrees about y, since 0.2588190 and 0.9659258 are the sine
    // and cosine of 15 degrees, half the angle. The clip is what makes the otherwise identical
    // sword non-static.
    static constexpr const char* kZnSwayClip = "animation Sway 1\nrot Blade 0   0 0 0 1\nrot Blade 1   0 0.2588190 0 0.9659258\n";

    std::vector<std::u16string> m_names;
    std::vector<std::u16string> m_movingNames;
    bool m_moving = false;
    // No map means no client-map flag, so these tests run with the renderer's built-in materials.
    CModelManager m_manager{nullptr};
    // Left at its defaults, whose alpha range gives the 0.5 that the colour checks expect.
    ZoneLayer m_layer;
};

TEST_F(ZnModelTest, InstancedGroundCoverMakesOneRendererModelPerFileWithEveryInstance) {
    PlacementGroup group = Group(3, 4, PLACE_GROUP_GROUND_COVER | PLACE_GROUP_COLOURED);
    std::unique_ptr<IChunkModel> model = m_manager.CreateChunkModel(group, m_layer, ModelSetup(true));
    ASSERT_TRUE(model);
    // The cast below is only valid for this kind, so a wrong kind has to end the test here.
    ASSERT_EQ(model->GetKind(), CHUNK_MODEL_KIND_INSTANCE);
    auto* instanced = static_cast<CChunkInstanceModel*>(model.get());
    EXPECT_EQ(instanced->GetPendingCount(), 0u);  // synchronous: built inside Build
    ASSERT_EQ(instanced->GetSlotCount(), 3u);
    std::vector<CIGrModel*> seen;
    for (uint32_t slot = 0; slot < 3; ++slot) {
        CIGrModel* grModel = instanced->GetSlotModel(slot);
        ASSERT_NE(grModel, nullptr) << slot;
        EXPECT_EQ(grModel->Group(), CHUNK_MODEL_DRAW_GROUP);
        ASSERT_EQ(grModel->m_submodel.Count(), 1u);
        EXPECT_EQ(grModel->m_submodel[0].flags & GrSubmodel::PASS_FLAG_MASK, 2u);  // reflections pref not above 1
        uint32_t count = 0, visibleCount = 0;
        const Transform* transforms = nullptr;
        const uint32_t* colours = nullptr;
        const uint32_t* visibility = nullptr;
        // Reads back what the renderer model will draw, so the check covers the handover and not
        // just the chunk model's own bookkeeping.
        IGrModelGetInstances(grModel, &count, &transforms, &colours, &visibleCount, &visibility);
        ASSERT_EQ(count, 4u);
        // The slot's instances are those of one file, in group order.
        const float x = transforms[0].m[0][3];
        for (uint32_t n = 0; n < count; ++n) {
            // The first transform's x names the slot's file, because slots need not be in the
            // order the files were created. For x = 200 and n = 1 the source is instance 1 * 3 + 2
            // = 5.
            const PlacementInstance& source = group.instances[unsigned(n * 3 + uint32_t(x / 100))];
            const Transform expected = ZoneInstanceTransform(source);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_FLOAT_EQ(transforms[n].m[r][c], expected.m[r][c]) << slot << " " << n;
            // The alpha byte is the top one, and 0.5 * 255 = 127.5 is rounded down to 127.
            EXPECT_EQ(colours[n] >> 24, 127u);  // alpha 0.5 of the default ranges
        }
        seen.push_back(grModel);
    }
    EXPECT_NE(seen[0], seen[1]);
    // Three files fill slots 0 to 2, so the next slot is in range but empty.
    EXPECT_EQ(instanced->GetSlotModel(3), nullptr);
}

// Static ground cover without a material file takes the built-in material
// of its entry: the renderer's packs, and on the client's maps the ground
// cover's own.
TEST_F(ZnModelTest, TheBuiltInMaterialFollowsTheEntryAndTheMapType) {
    struct Case {
        bool clientMap;
        uint16_t groupFlags;
        GrMaterialPackBytes pack;
    };
    // The same two group settings are tried on both kinds of map, so a pack taken from the wrong
    // table or the wrong NoAlpha half fails in its own case.
    const Case cases[] = {
        {false, 0, GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_PLAIN)},
        {false, PLACE_GROUP_FLAG_10, GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE)},  // NoAlpha
        {true, 0, {ZONE_GROUND_COVER_PACK_GROUND_COVER, sizeof(ZONE_GROUND_COVER_PACK_GROUND_COVER)}},
        {true, PLACE_GROUP_FLAG_10,
         {ZONE_GROUND_COVER_PACK_GROUND_COVER_NO_ALPHA, sizeof(ZONE_GROUND_COVER_PACK_GROUND_COVER_NO_ALPHA)}},
    };
    // Declared outside the loop because each manager keeps a plain pointer to the map.
    CZnTestMap clientMap;
    for (const Case& c : cases) {
        // The table is chosen when the manager is constructed, so each case needs a manager of its
        // own instead of the fixture's.
        CModelManager manager(c.clientMap ? clientMap.Get() : nullptr);
        EXPECT_EQ((manager.GetFlags() & ZONE_MODELS_CLIENT_MAP) != 0, c.clientMap);
        PlacementGroup group = Group(1, 2, uint16_t(PLACE_GROUP_GROUND_COVER | c.groupFlags));
        // Group() took the names from the fixture's manager. They are interned again so that the
        // instances hold the pointers of the manager under test.
        for (unsigned i = 0; i < group.instances.Count(); ++i)
            group.instances[i].file = manager.InternModelFile(group.instances[i].file);
        std::unique_ptr<IChunkModel> model = manager.CreateChunkModel(group, m_layer, ModelSetup(true));
        const auto* instanced = static_cast<const CChunkInstanceModel*>(model.get());
        ASSERT_EQ(instanced->GetSlotCount(), 1u);
        const CIGrModel* grModel = instanced->GetSlotModel(0);
        ASSERT_EQ(grModel->m_submodel.Count(), 1u);
        const CIGrMaterial* material = grModel->m_submodel[0].material;
        ASSERT_NE(material, nullptr);
        ASSERT_NE(c.pack.data, nullptr);
        // Relies on the renderer giving equal shader data for the same pack bytes; this is how the
        // material is traced back to its pack.
        EXPECT_EQ(material->Shader()->ShaderData(), GrShaderDataGetFromData(c.pack.bytes, c.pack.data))
            << c.clientMap << " " << c.groupFlags;
    }
}

TEST_F(ZnModelTest, FadingMovesTheFadeConstantAndEnablesTheModels) {
    PlacementGroup group = Group(1, 2, PLACE_GROUP_GROUND_COVER);
    std::unique_ptr<IChunkModel> model = m_manager.CreateChunkModel(group, m_layer, ModelSetup(true));
    auto* instanced = static_cast<CChunkInstanceModel*>(model.get());
    ASSERT_EQ(instanced->GetSlotCount(), 1u);
    CIGrModel* grModel = instanced->GetSlotModel(0);
    EXPECT_EQ(instanced->GetFadeInSq(), 1500.0f * 1500.0f);
    EXPECT_EQ(instanced->GetFadeOutSq(), 2000.0f * 2000.0f);
    // Reads the fade constant's fourth component from the submodel, the value the shader gets. A
    // missing constant gives -1, which matches none of the expected alphas.
    auto fade = [&]() {
        uint32_t count = 0;
        const uint32_t* ids = nullptr;
        const GrVec4A* values = nullptr;
        GrSubmodelGetConstants(grModel->m_submodel[0].renderData, &count, &ids, &values);
        for (uint32_t i = 0; i < count; ++i)
            if (ids[i] == CHUNK_MODEL_FADE_CONSTANT)
                return values[i].v[3];
        return -1.0f;
    };
    struct Step {
        float distanceSq;
        float elapsed;
        float alpha;
        bool enabled;
    };
    // The steps build on each other. Alpha moves by the elapsed time: 0 + 0.25 = 0.25, then 0.25 +
    // 1 stops at 1, then 1 - 0.5 = 0.5, then 0.5 - 1 stops at 0. The submodel stays enabled while
    // it is still fading out and is switched off only at 0.
    const Step steps[] = {
        {100.0f, 0.25f, 0.25f, true},         // inside the fade-in distance
        {100.0f, 1.0f, 1.0f, true},
        {3000.0f * 3000.0f, 0.5f, 0.5f, true},  // beyond the fade-out distance
        {3000.0f * 3000.0f, 1.0f, 0.0f, false},
    };
    for (const Step& step : steps) {
        // The distance sets the direction of the fade and StepFade then moves it, so the order of
        // the two calls matters.
        model->OnDistance({}, step.distanceSq, 0.0f, true);
        model->StepFade(step.elapsed);
        EXPECT_FLOAT_EQ(instanced->GetAlpha(), step.alpha);
        EXPECT_FLOAT_EQ(fade(), step.alpha);
        EXPECT_EQ((grModel->m_submodel[0].flags & GrSubmodel::ENABLED) != 0, step.enabled) << step.alpha;
    }
}

TEST_F(ZnModelTest, TheFadeInDistanceIsFiveHundredShortOfTheFadeOut) {
    struct Case {
        float fadeFar;
        float fadeInSq;
    };
    // The expected value is the smaller of (fadeFar - 500) squared and fadeFar squared. For 400
    // that is 10,000 against 160,000, for 250 both are 62,500, and for 100 the limit takes over
    // with 10,000 instead of 160,000.
    const Case cases[] = {
        {2000.0f, 1500.0f * 1500.0f},
        {500.0f, 0.0f},            // fades in only at distance 0
        {400.0f, 100.0f * 100.0f},  // (400 - 500) squared
        {250.0f, 250.0f * 250.0f},
        {100.0f, 100.0f * 100.0f},  // (-400) squared would reach past the fade-out
    };
    for (const Case& c : cases) {
        // The collidable group makes individual models, so both drawing kinds are held to the same
        // distances.
        for (uint16_t flags : {uint16_t(PLACE_GROUP_GROUND_COVER), uint16_t(PLACE_GROUP_COLLIDABLE)}) {
            PlacementGroup group = Group(1, 1, flags);
            group.fadeFar = c.fadeFar;
            std::unique_ptr<IChunkModel> model = m_manager.CreateChunkModel(group, m_layer, ModelSetup(true));
            const auto* built = static_cast<const CChunkModel*>(model.get());
            EXPECT_FLOAT_EQ(built->GetFadeInSq(), c.fadeInSq) << c.fadeFar;
            EXPECT_FLOAT_EQ(built->GetFadeOutSq(), c.fadeFar * c.fadeFar) << c.fadeFar;
        }
    }
}

TEST_F(ZnModelTest, ANinthModelFileOfOneGroupIsLeftOutWithAnErrorLine) {
    // One file more than there are slots, with one instance each.
    PlacementGroup group = Group(9, 1, PLACE_GROUP_GROUND_COVER);
    CLogCatcher log;
    std::unique_ptr<IChunkModel> model = m_manager.CreateChunkModel(group, m_layer, ModelSetup(true));
    auto* instanced = static_cast<CChunkInstanceModel*>(model.get());
    // The first eight files are still built; the surplus costs only its own instances, not the
    // whole group.
    EXPECT_EQ(instanced->GetSlotCount(), CHUNK_MODEL_SLOTS);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Zones: a ground-cover group of layer 1 names more than 8 model files; the others are left out"));
}

TEST_F(ZnModelTest, PendingLoadsFinishThroughTheModelNotificationOrDropWithTheModel) {
    PlacementGroup group = Group(2, 1, PLACE_GROUP_GROUND_COVER);
    std::unique_ptr<IChunkModel> model = m_manager.CreateChunkModel(group, m_layer, ModelSetup(false));
    auto* instanced = static_cast<CChunkInstanceModel*>(model.get());
    // Each of the two files is one load, counted both by its chunk model and by the manager.
    EXPECT_EQ(instanced->GetPendingCount(), 2u);
    EXPECT_EQ(m_manager.GetPendingCount(), 2u);
    // Delivers the file data, upon which the models report to their assets and the assets to the
    // chunk model.
    NModel::ModelTestAdvanceFiles();
    EXPECT_EQ(instanced->GetPendingCount(), 0u);
    EXPECT_EQ(m_manager.GetPendingCount(), 0u);
    EXPECT_EQ(instanced->GetSlotCount(), 2u);

    std::unique_ptr<IChunkModel> dropped = m_manager.CreateChunkModel(group, m_layer, ModelSetup(false));
    // The first model has nothing pending any more, so these two loads belong to the second model
    // alone.
    EXPECT_EQ(m_manager.GetPendingCount(), 2u);
    // Called while the loads are still open; they have to leave the manager's table without ever
    // finishing.
    dropped->DropPending();
    EXPECT_EQ(m_manager.GetPendingCount(), 0u);
}

TEST_F(ZnModelTest, KindsFollowTheGroupAndTheEmptyModelsFlag) {
    struct Case {
        uint16_t groupFlags;
        uint32_t managerFlags;
        uint32_t kind;
    };
    // The flag turns only ground cover into empty models. Collidable placements keep their real
    // models under the same flag.
    const Case cases[] = {
        {PLACE_GROUP_GROUND_COVER, 0, CHUNK_MODEL_KIND_INSTANCE},
        {PLACE_GROUP_GROUND_COVER, ZONE_MODELS_EMPTY, CHUNK_MODEL_KIND_EMPTY},
        {PLACE_GROUP_COLLIDABLE, ZONE_MODELS_EMPTY, CHUNK_MODEL_KIND_MODELS},
    };
    for (const Case& c : cases) {
        m_manager.SetFlags(c.managerFlags);
        PlacementGroup group = Group(1, 2, c.groupFlags);
        std::unique_ptr<IChunkModel> model = m_manager.CreateChunkModel(group, m_layer, ModelSetup(true));
        ASSERT_TRUE(model);
        EXPECT_EQ(model->GetKind(), c.kind);
    }
    // Cleared so that the null result below comes from the missing instances and not from the
    // empty-models flag.
    m_manager.SetFlags(0);
    PlacementGroup empty = Group(0, 0, PLACE_GROUP_GROUND_COVER);
    EXPECT_FALSE(m_manager.CreateChunkModel(empty, m_layer, ModelSetup(true)));
}

// The (x, y) a model draws at: its instance transforms' translations, else its own.
std::vector<std::pair<float, float>> ZnPlacedPositions(const IModel& one) {
    const auto& model = static_cast<const NModel::CModel&>(one);
    std::vector<std::pair<float, float>> placed;
    // A model that draws several instances carries their transforms itself; column 3 of a row is
    // the translation.
    for (unsigned i = 0; i < model.m_instanceTransforms.Count(); ++i)
        placed.emplace_back(model.m_instanceTransforms[i].m[0][3], model.m_instanceTransforms[i].m[1][3]);
    // Without instance transforms the model stands for a single placement, so its own transform
    // gives the position.
    if (placed.empty()) {
        Vec4 rows[3];
        one.GetTransform(&rows[0], &rows[1], &rows[2]);
        placed.emplace_back(rows[0].w, rows[1].w);
    }
    return placed;
}

// Every instance's position as its models draw them, sorted.
std::vector<std::pair<float, float>> ZnPlacedPositions(const CChunkIModels& models, uint32_t slots) {
    std::vector<std::pair<float, float>> placed;
    for (uint32_t slot = 0; slot < slots; ++slot)
        for (IModel* one : models.GetSlotModels(slot))
            for (const auto& position : ZnPlacedPositions(*one))
                placed.push_back(position);
    // Slots follow the files' addresses, which differ from run to run, so the order is removed
    // before comparing.
    std::sort(placed.begin(), placed.end());
    return placed;
}

// Sorted the same way as the drawn positions. Comparing the two lists finds missing, doubled and
// misplaced instances at once.
std::vector<std::pair<float, float>> ZnGroupPositions(const PlacementGroup& group) {
    std::vector<std::pair<float, float>> expected;
    for (unsigned i = 0; i < group.instances.Count(); ++i)
        expected.emplace_back(group.instances[i].position.x, group.instances[i].position.y);
    std::sort(expected.begin(), expected.end());
    return expected;
}

TEST_F(ZnModelTest, SinglePlacementsOfAMovingModelMakeOneModelPerInstance) {
    // Has to be set before Group(), which creates the files through File().
    m_moving = true;
    PlacementGroup group = Group(2, 3, PLACE_GROUP_COLLIDABLE);
    std::unique_ptr<IChunkModel> model = m_manager.CreateChunkModel(group, m_layer, ModelSetup(true));
    auto* models = static_cast<CChunkIModels*>(model.get());
    ASSERT_EQ(models->GetSlotModels(0).size(), 3u);
    ASSERT_EQ(models->GetSlotModels(1).size(), 3u);
    for (uint32_t slot = 0; slot < 2; ++slot)
        for (IModel* one : models->GetSlotModels(slot)) {
            EXPECT_FALSE(one->IsStatic());
            // An animated model stands for one instance only, so its list of instance transforms
            // must stay empty.
            EXPECT_EQ(static_cast<const NModel::CModel*>(one)->m_instanceTransforms.Count(), 0u);
        }
    // Every instance's position is one model's translation (slots follow the files' order in memory).
    EXPECT_EQ(ZnPlacedPositions(*models, 2), ZnGroupPositions(group));
}

TEST_F(ZnModelTest, SinglePlacementsOfAStaticModelDrawEveryInstanceFromOneModel) {
    PlacementGroup group = Group(2, 3, PLACE_GROUP_COLLIDABLE | PLACE_GROUP_COLOURED);
    std::unique_ptr<IChunkModel> model = m_manager.CreateChunkModel(group, m_layer, ModelSetup(true));
    auto* models = static_cast<CChunkIModels*>(model.get());
    for (uint32_t slot = 0; slot < 2; ++slot) {
        // Three instances, yet one model: a static model can draw them together, unlike the
        // animated one in the test above.
        ASSERT_EQ(models->GetSlotModels(slot).size(), 1u) << slot;
        const auto* one = static_cast<const NModel::CModel*>(models->GetSlotModels(slot)[0]);
        EXPECT_TRUE(one->IsStatic());
        ASSERT_EQ(one->m_instanceTransforms.Count(), 3u);
        // One colour per transform, matched by index.
        ASSERT_EQ(one->m_instanceValues.Count(), 3u);
        // The slot's instances in group order: transforms and their colours.
        const float x = one->m_instanceTransforms[0].m[0][3];
        for (unsigned n = 0; n < 3; ++n) {
            // With two files the source index is n * 2 + file: for x = 100 and n = 2 that is 5,
            // the third instance of the second file.
            const Transform expected = ZoneInstanceTransform(group.instances[n * 2 + unsigned(x / 100)]);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_FLOAT_EQ(one->m_instanceTransforms[n].m[r][c], expected.m[r][c]) << slot << " " << n;
            EXPECT_EQ(one->m_instanceValues[n] >> 24, 127u);  // alpha 0.5 of the default ranges
        }
    }
    EXPECT_EQ(ZnPlacedPositions(*models, 2), ZnGroupPositions(group));
}

// A single placement's model is drawn in group 11 with the draw flags of its
// run: 0x20 where the run's first instance asks for the alternative material.
TEST_F(ZnModelTest, SinglePlacementsTakeTheirDrawGroupAndDrawFlags) {
    // Both forms are needed: the animated file passes its flags on to a model per instance, the
    // static one to a single shared model.
    for (bool moving : {false, true}) {
        m_moving = moving;
        PlacementGroup group = Group(2, 2, PLACE_GROUP_COLLIDABLE);
        // Returns the pointer the group's instances already hold, so the loop below can select
        // them by pointer.
        const char16_t* alternative = File(1);  // at x = 100
        for (unsigned i = 0; i < group.instances.Count(); ++i)
            if (group.instances[i].file == alternative)
                group.instances[i].flags |= PLACE_FLAG_ALT_MATERIAL;
        std::unique_ptr<IChunkModel> model = m_manager.CreateChunkModel(group, m_layer, ModelSetup(true));
        auto* models = static_cast<CChunkIModels*>(model.get());
        uint32_t seen = 0;
        for (uint32_t slot = 0; slot < 2; ++slot) {
            for (IModel* one : models->GetSlotModels(slot)) {
                const auto* built = static_cast<const NModel::CModel*>(one);
                // The files stand at x = 0 and x = 100, so x alone tells them apart whichever slot
                // they landed in.
                const bool isAlternative = ZnPlacedPositions(*one)[0].first == 100.0f;  // the instances of file 1
                // The draw group is stored as a bit: group 11 is 1 << 11 = 0x800.
                EXPECT_EQ(built->m_groupCategoryBits, 1u << CHUNK_MODEL_KIND_LOAD_INDIVIDUAL) << moving;
                EXPECT_EQ(built->m_renderFlags, isAlternative ? CHUNK_MODEL_DRAW_ALTERNATIVE : 0u) << moving;
                ++seen;
            }
        }
        // Guards against empty slots, for which the inner loop would check nothing. Two files with
        // two instances each give 4 animated models or 2 static ones.
        EXPECT_EQ(seen, moving ? 4u : 2u);
    }
}

TEST(ZnModelColourTest, HsvGivesTheSixSectorsAsBgraBytes) {
    struct Case {
        float h, s, v, a;
        uint32_t colour;
    };
    // Colours read as 0xAARRGGBB, which is B, G, R, A in memory. In the case of hue 0.5 and
    // saturation 0.5, green and blue are at full value and red is 1 * (1 - 0.5) = 0.5, which gives
    // 127 or 0x7F. A value of 1e30 is limited to 1 before it becomes a byte.
    const Case cases[] = {
        {0.0f, 0.0f, 0.5f, 0.5f, 0x7F7F7F7F},  // grey: saturation below 1e-6
        {0.0f, 1.0f, 1.0f, 1.0f, 0xFFFF0000},  // red
        {1.0f / 3, 1.0f, 1.0f, 1.0f, 0xFF00FF00},
        {2.0f / 3, 1.0f, 1.0f, 1.0f, 0xFF0000FF},
        {1.0f, 1.0f, 1.0f, 0.0f, 0x00FF0000},  // hue 1 wraps to 0
        {0.5f, 0.5f, 1.0f, 1.0f, 0xFF7FFFFF},
        // Damaged values from a map file: a NaN component is zero, a hue
        // that is not a number or far outside a turn is red.
        {0.0f, 1.0f, 1.0f, std::nanf(""), 0x00FF0000},
        {std::nanf(""), 1.0f, 1.0f, 1.0f, 0xFFFF0000},
        {1e30f, 1.0f, 1.0f, 1.0f, 0xFFFF0000},
        {-1e30f, 1.0f, 1.0f, 1.0f, 0xFFFF0000},
        {0.0f, 1.0f, std::nanf(""), 1.0f, 0xFF000000},
        {0.0f, 1.0f, 1e30f, 1.0f, 0xFFFF0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoneHsvToColour(c.h, c.s, c.v, c.a), c.colour) << c.h << " " << c.s;
}

TEST(ZnModelAssetHashTest, TheWholeAddressFeedsTheHash) {
    const ZnAssetHash hash;
    // The two addresses differ only in bit 40. A hash that cut the address to its low 32 bits
    // would give both the same result. The pointers are only hashed, never followed.
    const uintptr_t low = 0x12345670;
    const auto* a = reinterpret_cast<const CLoadingAsset*>(low);
    const auto* b = reinterpret_cast<const CLoadingAsset*>(low | (uintptr_t(1) << 40));
    EXPECT_NE(hash(a), hash(b));
}

}  // namespace
