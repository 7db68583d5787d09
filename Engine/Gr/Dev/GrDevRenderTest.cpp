/*
 * Puts hand-made submodels on the sort groups, renders them and checks the command stream that
 * reaches the recording driver. Add() fills a group, Render() draws all groups inside one
 * sub-frame, and the reading helpers turn the records into plain lists of items, passes or
 * textures to compare. The sort groups and the render state outlive a single test, so the fixture
 * resets them at both ends. The later tests bring in lights, wind, debug sets and queued cloud
 * work, each of which changes what a render writes or does first.
 */
#include "Engine/Gr/Dev/GrDevRender.h"

#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Cloud/Windows/GrCloudWin.h"

#include "Engine/Gr/Dev/GrDevDebug.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightTestUtil.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrWind.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Tests/AssertCatcher.h"
#include "Tests/GrCloudTestDefs.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Texture handles that are only addresses; each gets its own id and stands
// for its own device texture.
std::vector<const CIGrTexture*> s_renderTestTextures;

// A handle not seen before is appended and gets its index plus one, so the first is 1 and the
// second 2; a handle seen again gets its old id. Id 0 is never given out.
void GrRenderTestTextureInfo(const CIGrTexture* texture, GrDevTextureInfo* info) {
    uint32_t index = 0;
    while (index < s_renderTestTextures.size() && s_renderTestTextures[index] != texture)
        ++index;
    if (index == s_renderTestTextures.size())
        s_renderTestTextures.push_back(texture);
    info->ddiId = int32_t(index + 1);
    // The handle itself passes for the device texture, so a recorded bind can be compared directly
    // with a Fake() address.
    info->deviceTexture = reinterpret_cast<GrDdiTexture*>(const_cast<CIGrTexture*>(texture));
}

struct GrRenderTestSubmodelFree {
    void operator()(GrSubmodel* submodel) const {
        // The submodel holds the pointer to its render data, so the data is freed while the
        // submodel can still be read.
        GrSubmodelRenderDataFree(submodel->renderData);
        delete submodel;
    }
};
using GrRenderTestSubmodelPtr = std::unique_ptr<GrSubmodel, GrRenderTestSubmodelFree>;

// A draw batch's body records.
std::vector<GrTestRecord> GrRenderTestBody(const GrTestRecord& batch) {
    std::vector<GrTestRecord> body;
    const uint32_t total = batch.As<GrCmdDrawBatch>().batchBytes;
    // The walk stops once less than a command header is left, so a short tail is not read as a
    // record.
    for (uint32_t at = GrCmdAlign(sizeof(GrCmdDrawBatch)); at + sizeof(GrCmd) <= total;) {
        GrCmd hdr;
        std::memcpy(&hdr, batch.bytes.data() + at, sizeof(hdr));
        // The record is copied with its full byte count, not just the header, so that As<>() can
        // later read it as its real type.
        body.push_back({hdr.type, std::vector<uint8_t>(batch.bytes.begin() + at, batch.bytes.begin() + at + hdr.bytes)});
        at += hdr.bytes;
    }
    return body;
}

// Hand-made submodel records on the sort groups, emitted on the recording
// driver.
class GrDevRenderTest : public GrLightTestScene {
protected:
    void SetUp() override {
        GrDevSetTextureInfoProc(GrRenderTestTextureInfo);
        GrLightTestScene::SetUp();
        GrDevEmptySortGroups();
        // Renders of other tests leave their targets and stage texture in
        // the render state.
        *GrDevGetRenderState() = {};
        // The recording driver makes no device textures: the device's own
        // stage-3 textures are stand-ins.
        m_device->m_noiseTexture = Fake(3);
        m_device->m_whiteTexture = Fake(4);
        m_driver.ClearRecords();
    }
    // The groups hold raw pointers to the submodels, so they are emptied before m_submodels frees
    // them. The texture table is cleared last, after the proc that fills it is gone, and ids start
    // from 1 again in the next test.
    void TearDown() override {
        GrDevEmptySortGroups();
        *GrDevGetRenderState() = {};
        m_submodels.clear();
        GrLightReset();
        m_device->m_noiseTexture = nullptr;
        m_device->m_whiteTexture = nullptr;
        GrLightTestScene::TearDown();
        GrDevSetTextureInfoProc(nullptr);
        s_renderTestTextures.clear();
    }
    // Geometry id = the group, unless given.
    GrSubmodel* Add(uint32_t group, uint32_t sortOrder, int32_t shaderId = 1, int32_t collageId = 1) {
        // The fixture owns the submodel and the group only points at it. The returned pointer
        // therefore stays good until TearDown, even if the test empties the groups or adds more
        // submodels.
        GrRenderTestSubmodelPtr submodel(new GrSubmodel{});
        submodel->type = DDI_ID_GEOSET;
        submodel->geometryId = int32_t(group);
        submodel->shaderId = shaderId;
        submodel->collageId = collageId;
        submodel->renderData = GrSubmodelRenderDataCreate();
        GrSubmodelSetSortOrder(submodel->renderData, sortOrder);
        GrDevGetSortGroups()[group].Add(submodel.get());
        m_submodels.push_back(std::move(submodel));
        return m_submodels.back().get();
    }
    // The groups are not emptied here, so a test can call this twice to draw the same submodels
    // under other settings.
    void Render(uint32_t flags) {
        GrDevOpenSubFrame();
        GrDevRenderSubmodels(GR_SORTS, flags);
        GrDevCloseSubFrame();
    }
    std::vector<GrTestRecord> Batches() const {
        std::vector<GrTestRecord> batches;
        for (const GrTestRecord& record : m_driver.Records())
            if (record.type == GR_CMD_DRAW_BATCH)
                batches.push_back(record);
        return batches;
    }
    // Every item of every batch, in order.
    std::vector<GrCmdBatchItem> Items() const {
        // Geosets and dynamic sets are drawn by different record types, but both read as
        // GrCmdBatchItem and come out in one list.
        std::vector<GrCmdBatchItem> items;
        for (const GrTestRecord& batch : Batches())
            for (const GrTestRecord& record : GrRenderTestBody(batch))
                if (record.type == GR_CMD_BATCH_DRAW_A || record.type == GR_CMD_BATCH_DRAW_B)
                    items.push_back(record.As<GrCmdBatchItem>());
        return items;
    }
    // Add() uses the group as geometry id, so this list tells which groups were drawn and in what
    // order.
    std::vector<int32_t> DrawnGeometry() const {
        std::vector<int32_t> ids;
        for (const GrCmdBatchItem& item : Items())
            ids.push_back(item.geometryId);
        return ids;
    }
    // The types of the copies, the batches and the stage-3 binds, in order.
    std::vector<uint32_t> PassTypes() const {
        std::vector<uint32_t> types;
        for (const GrTestRecord& record : m_driver.Records())
            if (record.type == GR_CMD_COPY_SURFACE || record.type == GR_CMD_DRAW_BATCH)
                types.push_back(record.type);
        return types;
    }
    std::vector<const void*> StageTextures() const {
        // Null binds are kept in the list, so a test can see the stage being cleared at the end of
        // a render.
        std::vector<const void*> textures;
        for (const GrTestRecord& record : m_driver.Records())
            if (record.type == GR_CMD_SET_TEXTURE && record.As<GrCmdSetTexture>().stage == 3)
                textures.push_back(record.As<GrCmdSetTexture>().texture);
        return textures;
    }

    std::vector<GrRenderTestSubmodelPtr> m_submodels;
    // Only the addresses matter. The tests use 0 as copy source, 1 as copy target and 2 as stage
    // texture; the device's noise and white textures are 3 and 4.
    uint8_t m_fakeTextures[5] = {};
    CIGrTexture* Fake(uint32_t i) { return reinterpret_cast<CIGrTexture*>(&m_fakeTextures[i]); }
};

// Three items share a group. The first two have shader 5 and collage 8, so those records are
// written once for both; the third changes only the shader to 6, so a new shader record appears
// but no second texture record. Being a dynamic set, it is also drawn by the other item type.
TEST_F(GrDevRenderTest, AFrameRecordsSwitchesOneBatchAndDropsRepeatedShaderAndTextureRecords) {
    GrSubmodel* first = Add(1, 1, 5, 8);
    first->ownerId = 21;
    first->index = 3;
    first->bufferId = 44;
    first->viewId = 6;
    first->userFlags = 0x7F;
    GrSubmodelSetMaterialFlags(first->renderData, 0x100);
    const uint8_t colour[4] = {1, 2, 3, 4};
    GrSubmodelSetColor(first->renderData, colour);
    GrSubmodelSetShaderKey(first->renderData, 0x0000000A0000000Bull);
    GrSubmodelSetTextureTransformCount(first->renderData, 2);
    GrSubmodelSetConstant(first->renderData, 9, {1, 2, 3, 4});
    Add(1, 1, 5, 8);
    GrSubmodel* third = Add(1, 1, 6, 8);
    third->type = DDI_ID_DYNASET;
    Render(GR_RENDER_NO_SORT);

    std::vector<uint32_t> types;
    for (const GrTestRecord& record : m_driver.Records())
        if (record.type == GR_CMD_SET_SWITCH_A || record.type == GR_CMD_SET_SWITCH_B ||
            record.type == GR_CMD_DRAW_BATCH)
            types.push_back(record.type);
    EXPECT_EQ(types, (std::vector<uint32_t>{GR_CMD_SET_SWITCH_A, GR_CMD_SET_SWITCH_B, GR_CMD_DRAW_BATCH}));
    const std::vector<GrTestRecord> batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    const std::vector<GrTestRecord> body = GrRenderTestBody(batches[0]);
    std::vector<uint32_t> bodyTypes;
    // The aligned batch header plus the bytes of every record must come to exactly batchBytes, so
    // a gap or a leftover tail would fail the comparison below.
    uint32_t bytes = GrCmdAlign(sizeof(GrCmdDrawBatch));
    for (const GrTestRecord& record : body) {
        bodyTypes.push_back(record.type);
        bytes += uint32_t(record.bytes.size());
    }
    EXPECT_EQ(bodyTypes, (std::vector<uint32_t>{GR_CMD_BATCH_SHADER, GR_CMD_BATCH_TEXTURE, GR_CMD_BATCH_DRAW_B,
                                                GR_CMD_BATCH_DRAW_B, GR_CMD_BATCH_SHADER, GR_CMD_BATCH_DRAW_A}));
    EXPECT_EQ(batches[0].As<GrCmdDrawBatch>().batchBytes, bytes);
    EXPECT_EQ(body[0].As<GrCmdBatchShader>().shaderId, 5);
    EXPECT_EQ(body[1].As<GrCmdBatchTexture>().collageId, 8);
    EXPECT_EQ(body[4].As<GrCmdBatchShader>().shaderId, 6);

    // The fields set on the first submodel were given different values, so that two fields swapped
    // on the way into the item would be noticed.
    const GrCmdBatchItem item = body[2].As<GrCmdBatchItem>();
    EXPECT_EQ(item.hdr.bytes, GrCmdAlign(sizeof(GrCmdBatchItem)));
    EXPECT_EQ(item.transformId, 21);
    EXPECT_EQ(item.boneSet, 3u);
    EXPECT_EQ(item.geometryId, 1);
    EXPECT_EQ(item.vertexDataId, 44);
    EXPECT_EQ(item.frustumId, 6);
    EXPECT_EQ(item.itemFlags, 0x100u);
    EXPECT_EQ(std::vector<uint8_t>(item.colour, item.colour + 4), std::vector<uint8_t>(colour, colour + 4));
    EXPECT_EQ(item.groupValue, 1u);
    // The 64-bit shader key is split into two words, low word first: 0x0000000A0000000B becomes
    // 0xB and then 0xA.
    EXPECT_EQ(item.materialKey[0], 0xBu);
    EXPECT_EQ(item.materialKey[1], 0xAu);
    EXPECT_EQ(item.vsItemBits, 2u);
    EXPECT_EQ(item.stencilFlags, 0x7Fu);
    EXPECT_EQ(item.firstPass, 0u);
    EXPECT_EQ(item.endPass, GR_BATCH_ALL_PASSES);
    // This counts the one constant set on the item, under token 9, and not the 2 passed to
    // GrSubmodelSetTextureTransformCount.
    EXPECT_EQ(item.textureTransformCount, 1u);
    ASSERT_NE(item.textureTransformTokens, nullptr);
    EXPECT_EQ(item.textureTransformTokens[0], 9u);
    EXPECT_EQ(item.submodel, first);
    EXPECT_EQ(body[5].As<GrCmdBatchItem>().vertexDataId, -1);
}

// In group 1 items of equal sort order share a value: orders 1, 1, 2 give 1, 1, 2. In group 8 two
// items of the same order 8 still get 1 and 2, and the numbering starts afresh with the group.
TEST_F(GrDevRenderTest, BackToFrontItemsEachStartAGroupValueFrontToBackOnesShareIt) {
    Add(1, 1);
    Add(1, 1);
    Add(1, 2);
    Add(8, 8);
    Add(8, 8);
    Render(GR_RENDER_NO_SORT);
    std::vector<uint32_t> values;
    for (const GrCmdBatchItem& item : Items())
        values.push_back(item.groupValue);
    EXPECT_EQ(values, (std::vector<uint32_t>{1, 1, 2, 1, 2}));
}

// The end pass is exclusive: the split submodel draws passes 0 up to 1 from group 11 and from 1
// onwards from group 12, so no pass is drawn twice. The third item is in group 12 only, with a
// plain sort order, and draws all its passes at once.
TEST_F(GrDevRenderTest, PassSplitItemsDrawTheFirstPassThenTheRest) {
    GrSubmodel* split = Add(11, GR_SORT_GROUP_PASS_SPLIT);
    // The same submodel goes into a second group by hand; a second Add() would make a separate
    // submodel and there would be nothing to split.
    GrDevGetSortGroups()[12].Add(split);
    Add(12, 12);
    Render(GR_RENDER_NO_SORT);
    const std::vector<GrCmdBatchItem> items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].firstPass, 0u);
    EXPECT_EQ(items[0].endPass, 1u);
    EXPECT_EQ(items[1].firstPass, 1u);
    EXPECT_EQ(items[1].endPass, GR_BATCH_ALL_PASSES);
    EXPECT_EQ(items[2].firstPass, 0u);
    EXPECT_EQ(items[2].endPass, GR_BATCH_ALL_PASSES);
    EXPECT_EQ(split->drawMark, 2u);
}

// One pass flag on its own replaces the item's key, whatever it was, by the pass's key. Two pass
// flags together, such as 0x2 with 0x4, leave the item's key alone.
TEST(GrDevPassKeyTest, PassShadersReplaceTheItemKeyAndSubstituteOneKeyUnderTwoPasses) {
    const uint64_t own = 0x123;
    // This key is treated like any other except under 0x10 and 0x80, where it gets a replacement
    // of its own.
    const uint64_t special = 0x00000001481311ECull;
    struct Case {
        uint32_t flags;
        uint64_t forOwn;
        uint64_t forSpecial;
    };
    // Flag 0x1 doesn't count as a pass, so 0x1 with 0x2 gives the same key as 0x2 alone. Flag
    // 0x40000 does stand in the way: with it, 0x2 no longer replaces anything.
    const Case cases[] = {
        {0, own, special},
        {0x2, 0x0052B0A55E8A40A4ull, 0x0052B0A55E8A40A4ull},
        {0x4, 0x00000C29608A40A4ull, 0x00000C29608A40A4ull},
        {0x10, 0x005DE40A268A40A4ull, 0x00001779028991ECull},
        {0x20, 0x0914C6A8A883B1EEull, 0x0914C6A8A883B1EEull},
        {0x80, 0x00006584D816C9EEull, 0x02C26C0B64F711ECull},
        {0x2 | 0x4, own, special},
        {0x8, own, special},
        {0x40000 | 0x2, own, special},
        {0x1 | 0x2, 0x0052B0A55E8A40A4ull, 0x0052B0A55E8A40A4ull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GrDevPassMaterialKey(c.flags, own), c.forOwn) << std::hex << c.flags;
        EXPECT_EQ(GrDevPassMaterialKey(c.flags, special), c.forSpecial) << std::hex << c.flags;
    }
}

// A lit item in group 8 gets the keys of the lights that reach it, while one in group 1 gets them
// only under GR_RENDER_OWN_LIGHTS and otherwise takes the global key. An unlit item gets 0, and so
// does a lit one under flag 0x8 or 0x40000.
TEST_F(GrDevRenderTest, LightKeysAreNoneTheItemsOwnOrTheFramesGlobalOne) {
    IGrLightPoint* light = GrLightPointCreate();
    light->SetPosition({0, 0, 20});
    light->SetRange(0, 5);
    light->SetColor({1, 1, 1}, 1);
    light->SetScene(m_scene);
    RunFrame();
    // If the light were not collected, every key would be 0 and the rows that expect 0 would pass
    // without proving anything, so the test stops here.
    ASSERT_EQ(GrLightCollect(&m_ddi, m_camera, 0), 1u);
    struct Case {
        uint32_t group;
        uint32_t shaderFlags;
        uint32_t flags;
        uint64_t key;
    };
    // The frame has no SH light: the global key is 0, the light's own bit 1.
    const Case cases[] = {
        {1, GR_SHADER_FLAG_LIT, 0, 0},          {1, GR_SHADER_FLAG_LIT, GR_RENDER_OWN_LIGHTS, 1},
        {8, GR_SHADER_FLAG_LIT, 0, 1},          {8, 0, 0, 0},
        {8, GR_SHADER_FLAG_LIT, 0x8, 0},        {8, GR_SHADER_FLAG_LIT, 0x40000, 0},
    };
    for (const Case& c : cases) {
        // Each case starts with empty groups and no records, so the single item found belongs to
        // that case.
        GrDevEmptySortGroups();
        m_driver.ClearRecords();
        GrSubmodel* submodel = Add(c.group, c.group);
        // The bound sits right on the light's position, well inside its range of 5, so a key of 0
        // is due to the flags and not to distance.
        submodel->bound.m_centre = {0, 0, 20};
        submodel->bound.m_sphereRadius = 1;
        GrSubmodelSetShaderFlags(submodel->renderData, c.shaderFlags);
        // The mask starts with bits that no case expects, so a render that left the old value in
        // place would fail. The key is checked twice, in the drawn item and in the render data,
        // because the render writes it back there.
        GrSubmodelSetLightMask(submodel->renderData, 0xFF);
        Render(c.flags | GR_RENDER_NO_SORT);
        const std::vector<GrCmdBatchItem> items = Items();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].lightMask[0], uint32_t(c.key)) << c.group << " " << c.flags;
        EXPECT_EQ(GrSubmodelGetLightMask(submodel->renderData), c.key);
    }
    // The light is taken out of the scene before its reference is given up, as the fixture's scene
    // outlives this test body.
    light->SetScene(nullptr);
    light->Release();
}

// Both submodels sit at the centre of the wind, so position can't tell them apart; only the one
// with GR_ITEM_FLAG_WIND gets the wind's bit.
TEST_F(GrDevRenderTest, WindKeysComeFromTheBoxOnlyForWindItems) {
    IGrWindPoint* wind = GrWindPointCreate();
    wind->SetPosition({0, 0, 20});
    wind->SetRange(1, 5);
    wind->SetStrength(3);
    wind->SetScene(m_scene);
    RunFrame();
    ASSERT_EQ(GrWindCollect(&m_ddi, m_camera, 0), 1u);
    GrSubmodel* windy = Add(1, 1);
    GrSubmodel* still = Add(1, 1);
    for (GrSubmodel* submodel : {windy, still}) {
        submodel->bound.m_centre = {0, 0, 20};
        submodel->bound.m_sphereRadius = 1;
    }
    GrSubmodelSetMaterialFlags(windy->renderData, GR_ITEM_FLAG_WIND);
    // The item without the flag starts with a filled mask, to show that the render sets it to 0
    // and doesn't merely skip it.
    GrSubmodelSetWindMask(still->renderData, 0xFF);
    Render(GR_RENDER_NO_SORT);
    const std::vector<GrCmdBatchItem> items = Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].windMask[0], 1u);
    EXPECT_EQ(items[1].windMask[0], 0u);
    EXPECT_EQ(GrSubmodelGetWindMask(still->renderData), 0u);
    wind->SetScene(nullptr);
    wind->Release();
}

// The line between opaque and the rest falls between groups 6 and 7. The two filters each remove
// one side, so both together leave nothing to draw.
TEST_F(GrDevRenderTest, PassFiltersLimitTheGroupsDrawn) {
    struct Case {
        uint32_t flags;
        std::vector<int32_t> drawn;
    };
    const Case cases[] = {
        {0, {1, 6, 7, 8, 13}},
        {GR_RENDER_OPAQUE_ONLY, {1, 6}},
        {GR_RENDER_SKIP_OPAQUE, {7, 8, 13}},
        {GR_RENDER_OPAQUE_ONLY | GR_RENDER_SKIP_OPAQUE, {}},
    };
    for (const Case& c : cases) {
        GrDevEmptySortGroups();
        m_driver.ClearRecords();
        for (uint32_t group : {1, 6, 7, 8, 13, 14})
            Add(group, group);
        GrDevGetRenderState()->copyTarget = nullptr;  // group 14 needs a copy target
        Render(c.flags | GR_RENDER_NO_SORT);
        EXPECT_EQ(DrawnGeometry(), c.drawn) << std::hex << c.flags;
    }
}

// Without a copy target there is no copy, even when one is forced. With a target, a copy after the
// opaque batch comes from readers in group 8, from distortions in group 14 or from the force flag.
// A decal in group 7 causes none by itself, but next to readers it adds a second copy.
TEST_F(GrDevRenderTest, ScreenCopiesFollowTheTargetTheReadersTheDecalsAndTheDistortions) {
    const uint32_t copy = GR_CMD_COPY_SURFACE;
    const uint32_t batch = GR_CMD_DRAW_BATCH;
    struct Case {
        bool target;
        bool readers;
        uint32_t flags;
        float decalZ;  // no decal at 0
        bool distortion;
        std::vector<uint32_t> passes;
    };
    // The two decal rows with readers differ only in the z of the decal's centre: at 1 there is a
    // second copy, at -1 there is not. In the first row the distortion item is not drawn for want
    // of a target, which leaves three batches for groups 1, 7 and 8.
    const Case cases[] = {
        {false, true, GR_RENDER_FORCE_SCREEN_COPY, 1, true, {batch, batch, batch}},
        {true, false, 0, 0, false, {batch}},
        {true, false, GR_RENDER_FORCE_SCREEN_COPY, 0, false, {batch, copy}},
        {true, true, 0, 0, false, {batch, copy, batch}},
        {true, true, 0, 1, false, {batch, copy, batch, copy, batch}},
        {true, true, 0, -1, false, {batch, copy, batch, batch}},
        {true, false, 0, 1, false, {batch, batch}},
        {true, false, 0, 0, true, {batch, copy, batch}},
    };
    for (const Case& c : cases) {
        GrDevEmptySortGroups();
        m_driver.ClearRecords();
        Add(1, 1);
        if (c.readers)
            Add(8, 8);
        if (c.decalZ != 0)
            Add(7, 7)->bound.m_centre.z = c.decalZ;
        if (c.distortion)
            Add(14, 14);
        // The render state keeps its values from one render to the next, so both ends of the copy
        // are set again for each case.
        GrDevGetRenderState()->copySource = Fake(0);
        GrDevGetRenderState()->copyTarget = c.target ? Fake(1) : nullptr;
        Render(c.flags | GR_RENDER_NO_SORT);
        EXPECT_EQ(PassTypes(), c.passes) << c.target << c.readers << c.flags << c.decalZ << c.distortion;
    }
}

// The opaque item in group 1 is drawn with the noise texture bound. Before the item in group 8 the
// stage changes to the render state's stage texture, or to white if that is null, and a null bind
// ends the render.
TEST_F(GrDevRenderTest, StageThreeHoldsNoiseForOpaqueItemsThenTheStageTextureOrWhite) {
    Add(1, 1);
    Add(8, 8);
    Render(GR_RENDER_NO_SORT);
    EXPECT_EQ(StageTextures(), (std::vector<const void*>{m_device->m_noiseTexture, m_device->m_whiteTexture, nullptr}));
    m_driver.ClearRecords();
    GrDevGetRenderState()->stageTexture = Fake(2);
    Render(GR_RENDER_NO_SORT);
    EXPECT_EQ(StageTextures(), (std::vector<const void*>{m_device->m_noiseTexture, Fake(2), nullptr}));
}

// The type is a valid id but not one that can be drawn. The assert doesn't stop the batch: the bad
// item is left out and the one after it is still drawn.
TEST_F(GrDevRenderTest, AnUnknownGeometryKindIsAssertedAndNotDrawn) {
    Add(1, 1)->type = DDI_ID_COLLAGE;
    Add(1, 1);
    CAssertCatcher asserts;
    Render(GR_RENDER_NO_SORT);
    EXPECT_TRUE(asserts.Saw("!\"Unhandled geometry type!\""));
    EXPECT_EQ(Items().size(), 1u);
}

// Shader 9 is added before shader 2. Unsorted, the batch keeps the order 9, 2; a render with flags
// 0 then sorts the group itself, so its first entry is afterwards the one with shader 2.
TEST_F(GrDevRenderTest, RenderingSortsTheGroupsUnlessTold) {
    Add(1, 1, 9);
    Add(1, 1, 2);
    Render(GR_RENDER_NO_SORT);
    std::vector<int32_t> shaders;
    for (const GrTestRecord& record : GrRenderTestBody(Batches()[0]))
        if (record.type == GR_CMD_BATCH_SHADER)
            shaders.push_back(record.As<GrCmdBatchShader>().shaderId);
    EXPECT_EQ(shaders, (std::vector<int32_t>{9, 2}));
    Render(0);
    EXPECT_EQ(GrDevGetSortGroups()[1][0]->shaderId, 2);
}

}  // namespace

namespace {

// A set that answers fixed values for each kind: shader 70 + kind, flags
// 0x4000 | kind, collage 80 + kind, material flags 0x100 + kind.
class CGrRenderTestDebugSet final : public CIGrDebug {
public:
    CGrRenderTestDebugSet() : CIGrDebug(0, 1) {}
    // The answers depend on the kind alone, so a drawn value shows which kind was asked for: kind
    // 0 gives shader 70 and collage 80, kind 1 gives 71 and 81.
    void GetDebugMaterial(uint32_t kind, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                          uint32_t* materialFlags) const override {
        *shaderId = int32_t(70 + kind);
        *shaderFlags = 0x4000 | kind;
        *collageId = int32_t(80 + kind);
        *materialFlags = 0x100 + kind;
    }
};

// Under a debug mode geosets draw with the primary set's material and
// dynamic sets with the secondary's; without sets their own.
TEST_F(GrDevRenderTest, DebugSetsReplaceTheShaderCollageAndFlags) {
    Add(1, 1, 5, 8);
    Add(1, 1, 5, 8)->type = DDI_ID_DYNASET;
    // Each slot gets a set of its own and a reference to it, which GrDevReleaseDebugSets gives up
    // between the two renders.
    for (CIGrDebug*& set : m_device->m_debugSets) {
        set = new CGrRenderTestDebugSet;
        set->IncRef();
    }
    Render(GR_RENDER_NO_SORT);
    GrDevReleaseDebugSets(*m_device);
    Render(GR_RENDER_NO_SORT);

    // Each batch is flattened into one row in record order: shader id and flags, collage id, then
    // the item's flags. The wide element type holds signed ids and unsigned flags alike.
    std::vector<std::vector<int64_t>> drawn;
    for (const GrTestRecord& batch : Batches()) {
        std::vector<int64_t> values;
        for (const GrTestRecord& record : GrRenderTestBody(batch)) {
            if (record.type == GR_CMD_BATCH_SHADER)
                values.insert(values.end(), {record.As<GrCmdBatchShader>().shaderId,
                                             record.As<GrCmdBatchShader>().shaderFlags});
            else if (record.type == GR_CMD_BATCH_TEXTURE)
                values.push_back(record.As<GrCmdBatchTexture>().collageId);
            else
                values.push_back(record.As<GrCmdBatchItem>().itemFlags);
        }
        drawn.push_back(values);
    }
    // With the sets in place the two items differ in shader and collage, so each has its own
    // records. Without them both share shader 5 and collage 8, which are written once and followed
    // by the two items' flags of 0.
    EXPECT_EQ(drawn, (std::vector<std::vector<int64_t>>{{70, 0x4000, 80, 0x100, 71, 0x4001, 81, 0x101},
                                                         {5, 0, 8, 0, 0}}));
}

// Four ways into a render are tried with no models given or in the scene. Even with nothing to
// draw, each must finish the pending cloud work and switch the clouds on.
TEST_F(GrDevRenderTest, EveryRenderWaitsForTheCloudsAndSwitchesThemOn) {
    // The device was made before the workers: the group comes with the
    // first update.
    TestJobManagerStart(1);
    // Updating the cloud queues work for it. The test then drops its own reference, and the count
    // of 1 shows that the work is still pending at that point.
    const auto queueAndDrop = [] {
        CIGrCloud* cloud = GrCloudCreate({}, {}, 0, GR_CLOUD_TEST_FVF_PLAIN, 1);
        GrCloudAddEmitter(cloud, GrCloudTestDefBase());
        GrCloudUpdate(nullptr, cloud, 0.1f, {}, 0, 0, nullptr, nullptr, nullptr);
        cloud->DecRef();
        EXPECT_EQ(CloudPendingCount(), 1u);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> renders = {
        {"model list", [&] { GrDevRenderModelList(m_camera, 0, nullptr, 0); }},
        {"drawn models", [&] { GrDevDrawModels(0, nullptr, nullptr, 0); }},
        {"camera", [&] { GrDevRenderCamera(m_camera, 0); }},
        {"scene", [&] { GrDevRenderScene(m_camera, 0); }},
    };
    for (const auto& [name, render] : renders) {
        SCOPED_TRACE(name);
        queueAndDrop();
        // The clouds are switched off before each render, so that finding them on afterwards is
        // the render's doing and not left over from the previous entry.
        GrCloudSetEnabled(false);
        render();
        EXPECT_EQ(CloudPendingCount(), 0u);
        EXPECT_TRUE(GrCloudIsEnabled());
    }
    // The group goes before the workers do; the device's clouds go on
    // without one.
    GrCloudShutdown();
    JmShutdown();
    // The clouds are started again after the shutdown above, so the fixture's TearDown and later
    // tests don't run with them shut down.
    GrCloudStartup();
}

}  // namespace
