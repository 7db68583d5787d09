/*
 * Checks the debug modes, which replace the materials of draws, at two levels. Some tests build
 * the sets of replacement materials themselves, through GrDebugSetMode or directly, and ask them
 * which slot they choose for given draw values. The others switch the mode on the device, which
 * then holds a primary and a secondary set, and look at the commands queued, the rewritten clears
 * and the answers given to the draw path. Queued records are read before GrDevFlush, which empties
 * the queues between steps.
 */
#include "Engine/Gr/GrDebug.h"

#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDevDebug.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

class GrDebugTest : public CGrBuildTest {
protected:
    // A test may end with a debug mode still on, and then the device holds references to its sets.
    // They are dropped here, ahead of the base class teardown, because the release works on the
    // device.
    void TearDown() override {
        if (m_device)
            GrDevReleaseDebugSets(*m_device);
        CGrBuildTest::TearDown();
    }
};

// The records of a device queue as {type, first word after the header,
// second word}.
std::vector<std::vector<uint32_t>> GrDebugTestQueued(uint32_t queue) {
    const TFArray<uint8_t>& records = GrDevActive()->m_queues[queue];
    std::vector<std::vector<uint32_t>> queued;
    // Goes on only while a whole header fits into what is left. Offsets count bytes, and the first
    // word of a record is its size including the header.
    for (unsigned offset = 0; offset + sizeof(GrCmd) <= records.Count();) {
        // Zeroed because the last record may be shorter than four words; its absent words then
        // read as 0.
        uint32_t words[4] = {};
        // Bounded by the end of the queue, not of the record: behind a short record the later
        // words come from the next one. The copy also spares the byte array any alignment demand.
        memcpy(words, records.Ptr() + offset, std::min<size_t>(sizeof(words), records.Count() - offset));
        queued.push_back({words[1], words[2], words[3]});
        // A size of 0 would keep the offset in place and the loop running forever.
        if (!words[0])
            break;
        offset += words[0];
    }
    return queued;
}

// The draw values a set gives for the values passed in.
GrDevDebugDraw GrDebugTestAsk(const CIGrDebug* set, uint32_t kind, GrDevDebugDraw draw) {
    // The four values are passed in and out: the set reads the flags to choose a slot and
    // overwrites what it replaces. The draw is a copy, so whatever the set leaves alone comes back
    // as given.
    set->GetDebugMaterial(kind, &draw.shaderId, &draw.shaderFlags, &draw.collageId, &draw.materialFlags);
    return draw;
}

void GrDebugTestExpectSlot(const GrDevDebugDraw& draw, const GrDebugSlot& slot) {
    EXPECT_EQ(draw.shaderId, slot.shaderId);
    EXPECT_EQ(draw.shaderFlags, slot.shaderFlags);
    EXPECT_EQ(draw.collageId, slot.collageId);
    EXPECT_EQ(draw.materialFlags, slot.materialFlags);
}

// A set whose one slot was never filled.
class CGrDebugTestEmpty final : public CIGrDebug {
public:
    CGrDebugTestEmpty() : CIGrDebug(0, 1) {}
    void GetDebugMaterial(uint32_t, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                          uint32_t* materialFlags) const override {
        // Asks for slot 0 whatever the kind, to reach UseSlot with a slot that has no material.
        UseSlot(0, shaderId, shaderFlags, collageId, materialFlags);
    }
};

}  // namespace

// Each mode's classes, slots, flags and overdraw mark; one object serves
// both outputs where the mode has one set.
TEST_F(GrDebugTest, EachModeBuildsItsSets) {
    struct Case {
        uint32_t mode;
        const std::type_info* primary;  // null: no sets
        bool shared;
        uint32_t overdraw;
        std::vector<uint32_t> slotFlags;
    };
    const std::vector<uint32_t> noCull = {GR_MATERIAL_NO_CULL};
    // Modes 0 and 1 build nothing. The overdraw modes have one slot for culled and one for
    // unculled materials; the other sets never cull. Modes 7 and 10 use the same class, with a
    // separate object for each output.
    const Case cases[] = {
        {0, nullptr, false, 0, {}},
        {1, nullptr, false, 0, {}},
        {2, &typeid(CIGrDebugOverdraw), true, 1, {0, GR_MATERIAL_NO_CULL}},
        {3, &typeid(CIGrDebugOverdrawWireframe), true, 1, {0, GR_MATERIAL_NO_CULL}},
        {4, &typeid(CIGrDebugUntextured), true, 0, noCull},
        {5, &typeid(CIGrDebugCategories), false, 0, std::vector<uint32_t>(4, GR_MATERIAL_NO_CULL)},
        {6, &typeid(CIGrDebugTexelDensity), true, 0, noCull},
        {7, &typeid(CIGrDebugModelColor), false, 0, noCull},
        {10, &typeid(CIGrDebugModelColor), false, 0, noCull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CIGrDebug* primary = nullptr;
        CIGrDebug* secondary = nullptr;
        GrDebugSetMode(c.mode, &primary, &secondary);
        if (!c.primary) {
            EXPECT_EQ(primary, nullptr);
            EXPECT_EQ(secondary, nullptr);
            continue;
        }
        ASSERT_TRUE(primary && secondary);
        EXPECT_EQ(typeid(*primary), *c.primary);
        EXPECT_EQ(typeid(*secondary), *c.primary);
        EXPECT_EQ(primary == secondary, c.shared);
        // A shared object carries one reference for each output, so the caller releases both
        // without comparing them.
        EXPECT_EQ(primary->GetRefCount(), c.shared ? 2u : 1u);
        for (const CIGrDebug* set : {primary, secondary}) {
            EXPECT_EQ(set->OverdrawMark(), c.overdraw);
            ASSERT_EQ(set->SlotCount(), c.slotFlags.size());
            for (uint32_t slot = 0; slot < set->SlotCount(); ++slot) {
                ASSERT_NE(set->Slot(slot).m_material, nullptr);
                EXPECT_EQ(set->Slot(slot).materialFlags, c.slotFlags[slot]);
                EXPECT_GE(set->Slot(slot).shaderId, 0);
            }
        }
        if (!c.shared) {
            // Separate sets exist because their shaders differ; equal ids would mean that both
            // outputs got the same effect.
            EXPECT_NE(primary->Slot(0).shaderId, secondary->Slot(0).shaderId);
        }
        // Both calls are needed even when the two pointers are equal.
        GrDebugRelease(primary);
        GrDebugRelease(secondary);
    }
    // Every pack loaded whole: no effect was left out.
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Overdraw keeps the submodel's culling: slot 1 for unculled materials.
TEST_F(GrDebugTest, OverdrawChoosesTheSlotByTheNoCullFlag) {
    CIGrDebug* set = new CIGrDebugOverdraw;
    set->IncRef();
    // All four values passed in differ from an empty draw, and each must come back as the slot's
    // own.
    GrDebugTestExpectSlot(GrDebugTestAsk(set, 0, {7, 0x4000, 9, 0}), set->Slot(0));
    // The extra bit 0x1 shows that the no-cull flag is tested as a bit and not by comparing the
    // whole word.
    GrDebugTestExpectSlot(GrDebugTestAsk(set, 1, {7, 0, 9, GR_MATERIAL_NO_CULL | 0x1}), set->Slot(1));
    EXPECT_NE(set->Slot(0).shaderId, set->Slot(1).shaderId);
    set->DecRef();
}

// Depth-sorted materials, then translucent shaders, then the kind.
TEST_F(GrDebugTest, CategoriesChooseTheSlotByMaterialShaderAndKind) {
    struct Case {
        uint32_t kind;
        uint32_t shaderFlags;
        uint32_t materialFlags;
        uint32_t slot;
    };
    // The order of the tests shows where several apply: a translucent dynaset takes slot 2 and not
    // 1, and a translucent geoset with a depth sorting bit takes slot 3 and not 2. Either of the
    // two material bits is enough for slot 3.
    const Case cases[] = {
        {GR_DEBUG_KIND_GEOSET, 0, 0, 0},
        {GR_DEBUG_KIND_DYNASET, 0, 0, 1},
        {GR_DEBUG_KIND_DYNASET, GR_SHADER_FLAG_TRANSLUCENT, 0, 2},
        {GR_DEBUG_KIND_GEOSET, GR_SHADER_FLAG_TRANSLUCENT, 0x00800000, 3},
        {GR_DEBUG_KIND_DYNASET, 0, 0x02000000, 3},
    };
    CIGrDebug* set = new CIGrDebugCategories(true);
    set->IncRef();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        GrDebugTestExpectSlot(GrDebugTestAsk(set, c.kind, {-1, c.shaderFlags, -1, c.materialFlags}),
                              set->Slot(c.slot));
    }
    set->DecRef();
}

// Slot k samples a solid texture of category colour k.
TEST_F(GrDebugTest, CategoryTexturesHoldTheirColours) {
    // The primary and the secondary set must show the same colours, so that a category looks alike
    // for both kinds of geometry.
    for (bool primary : {true, false}) {
        CIGrDebug* set = new CIGrDebugCategories(primary);
        set->IncRef();
        for (uint32_t slot = 0; slot < GR_DEBUG_MAX_SLOTS; ++slot) {
            SCOPED_TRACE(slot);
            const CIGrCollage* collage = set->Slot(slot).m_material->Collage();
            ASSERT_EQ(collage->Count(), 1u);
            GrDdiTexture* texture = GrTextureGetDeviceTexture(collage->Texture(0));
            GrDdiLock lock = {};
            ASSERT_TRUE(DdiTextureLock(texture, 0, &lock) && lock.bits);
            uint8_t expected[16] = {};
            // The expected bytes come from the same block builder, so the test compares encoded
            // texels and not colour values. Only the first 8 bytes of the buffer are compared.
            GrBuildColorBlock(GR_DEBUG_CATEGORY_COLORS[slot], expected);
            EXPECT_EQ(memcmp(lock.bits, expected, 8), 0);
            DdiTextureUnlock(texture, 0);
        }
        set->DecRef();
    }
}

// An unfilled slot asserts and leaves the values alone.
TEST_F(GrDebugTest, ASlotWithoutAMaterialChangesNothing) {
    CIGrDebug* set = new CGrDebugTestEmpty;
    set->IncRef();
    // Four different values, so that one written to the wrong place would show as well.
    const GrDevDebugDraw draw = GrDebugTestAsk(set, 0, {3, 4, 5, 6});
    // The fixture records the assertion and lets the test go on, so the values can be checked
    // afterwards.
    EXPECT_TRUE(m_asserts.Saw("m_material"));
    EXPECT_EQ(draw.shaderId, 3);
    EXPECT_EQ(draw.shaderFlags, 4u);
    EXPECT_EQ(draw.collageId, 5);
    EXPECT_EQ(draw.materialFlags, 6u);
    set->DecRef();
}

// Every mode change queues the HUD switch in the debug queue: on for mode
// 1, off for any other, so leaving mode 1 turns the HUD off.
TEST_F(GrDebugTest, ModeChangesSwitchThePerformanceHud) {
    // Leaves mode 1 twice, once for another debug mode and once for none; both must switch the HUD
    // off.
    for (uint32_t mode : {1u, 4u, 1u, 0u}) {
        SCOPED_TRACE(mode);
        GrDevSetDebugMode(mode);
        EXPECT_EQ(GrDevGetDebugMode(), mode);
        // The whole queue is compared, so a change that queued the switch twice would fail.
        EXPECT_EQ(GrDebugTestQueued(GR_QUEUE_DEBUG),
                  (std::vector<std::vector<uint32_t>>{{GR_CMD_SET_PERF_HUD, mode == 1 ? 1u : 0u, 0}}));
        // Empties the queue, so the next pass sees only its own record.
        GrDevFlush();
    }
}

// The device holds the mode's sets and drops them at the next change.
TEST_F(GrDebugTest, SwitchingModesReleasesTheOldSets) {
    GrDevSetDebugMode(5);
    CIGrDebug* primary = m_device->m_debugSets[0];
    CIGrDebug* secondary = m_device->m_debugSets[1];
    ASSERT_TRUE(primary && secondary && primary != secondary);
    // Extra references keep both sets alive past the mode change. Each count goes from 2 to 1,
    // which shows that the device dropped exactly its own.
    primary->IncRef();
    secondary->IncRef();
    GrDevSetDebugMode(2);
    EXPECT_EQ(primary->GetRefCount(), 1u);
    EXPECT_EQ(secondary->GetRefCount(), 1u);
    EXPECT_EQ(typeid(*m_device->m_debugSets[0]), typeid(CIGrDebugOverdraw));
    // Overdraw has one set for both outputs, unlike mode 5 before it.
    EXPECT_EQ(m_device->m_debugSets[0], m_device->m_debugSets[1]);
    GrDevSetDebugMode(0);
    EXPECT_EQ(m_device->m_debugSets[0], nullptr);
    EXPECT_EQ(m_device->m_debugSets[1], nullptr);
    primary->DecRef();
    secondary->DecRef();
}

// In the overdraw modes every clear clears the colour too, to dark blue;
// other modes leave clears alone.
TEST_F(GrDebugTest, OverdrawModesRewriteClears) {
    struct Case {
        uint32_t mode;
        uint32_t flags;
        const uint32_t* color;
        uint32_t expectedFlags;
        uint32_t expectedColor;
    };
    const uint32_t red = 0xFFFF0000;
    // In mode 2 a depth clear without a colour still gets the colour flag and the overdraw colour,
    // and in mode 3 a given red is overridden. In mode 4 the record keeps the red although the
    // flags ask for no colour clear.
    const Case cases[] = {
        {2, GR_CLEAR_DEPTH, nullptr, GR_CLEAR_DEPTH | GR_CLEAR_COLOR, GR_DEBUG_OVERDRAW_CLEAR_COLOR},
        {3, GR_CLEAR_STENCIL, &red, GR_CLEAR_STENCIL | GR_CLEAR_COLOR, GR_DEBUG_OVERDRAW_CLEAR_COLOR},
        {4, GR_CLEAR_DEPTH, &red, GR_CLEAR_DEPTH, red},
        {0, GR_CLEAR_COLOR, &red, GR_CLEAR_COLOR, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GrDevSetDebugMode(c.mode);
        GrDevFlush();
        GrDevClear(c.flags, c.color);
        const std::vector<std::vector<uint32_t>> queued = GrDebugTestQueued(GR_QUEUE_MAIN);
        ASSERT_FALSE(queued.empty());
        // Only the newest record is compared, as the clear is the last command issued.
        EXPECT_EQ(queued.back(), (std::vector<uint32_t>{GR_CMD_CLEAR, c.expectedFlags, c.expectedColor}));
        GrDevFlush();
    }
}

// The draw path's call: geosets take the primary set as kind 0, dynamic
// vertex sets the secondary as kind 1; nothing changes without sets.
TEST_F(GrDebugTest, TheDrawPathAsksTheSetOfItsGeometry) {
    GrDevDebugDraw draw = {1, 2, 3, 4};
    EXPECT_FALSE(GrDevGetDebugMaterial(DDI_ID_GEOSET, &draw));
    EXPECT_EQ(draw.shaderId, 1);
    // Mode 5 has two different sets, so asking the wrong one would show.
    GrDevSetDebugMode(5);
    const CIGrDebug* primary = m_device->m_debugSets[0];
    const CIGrDebug* secondary = m_device->m_debugSets[1];
    // Filled anew before each call, since the call overwrites it. With both flag words at 0,
    // neither material nor shader decides, and the slot follows from the kind alone: 0 for
    // geosets, 1 for dynamic sets.
    draw = {1, 0, 3, 0};
    EXPECT_TRUE(GrDevGetDebugMaterial(DDI_ID_GEOSET, &draw));
    GrDebugTestExpectSlot(draw, primary->Slot(0));
    draw = {1, 0, 3, 0};
    EXPECT_TRUE(GrDevGetDebugMaterial(DDI_ID_DYNASET, &draw));
    GrDebugTestExpectSlot(draw, secondary->Slot(1));
}
