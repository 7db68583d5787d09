#include "Game/Ui/Services/Dye/DyeLayout.h"

#include "Game/Char/CharAppearance.h"
#include "Game/Ui/Services/Dye/DyeTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using World = CDyeTestWorld;

// Writes every event it hears; leaves at shutdown.
class CDyeLayoutTestListener final : public Ui::IDyeLayoutNotify {
public:
    explicit CDyeLayoutTestListener(Ui::IDyeLayout& layout) : m_layout(layout) { layout.AddNotify(this); }
    ~CDyeLayoutTestListener() { m_layout.RemoveNotify(this); }

    void OnLayoutReverted() override { heard.push_back("reverted"); }
    void OnLayoutCommitted() override { heard.push_back("committed"); }
    void OnLayoutChanged() override { heard.push_back("changed"); }
    void OnLayoutShutdown() override { m_layout.RemoveNotify(this); }
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

    std::vector<std::string> heard;

private:
    Ui::IDyeLayout& m_layout;
};

// A channel painted with a colour, or in removal mode (no colour).
struct DyeLayoutTestPaint {
    uint32_t slot;
    uint32_t channel;
    uint32_t color;  // 0: removal mode
};

class DyeLayoutTest : public CDyeTestDeviceBase {
protected:
    // Each case its own scene; item ids never repeat within a test.
    uint32_t NextItems() { return m_nextItem += 10; }
    static void Paint(CDyeTestScene& scene, const DyeLayoutTestPaint& paint) {
        if (paint.color) {
            scene.manager.SetSelectedDye(Color(paint.color));
        } else {
            scene.manager.BeginRemoveMode();
        }
        scene.Layout().SetDye(paint.slot, paint.channel);
        scene.manager.EndRemoveMode();
    }
    static std::vector<uint32_t> Channels(const Ui::IDyeLayout& layout, uint32_t slot) {
        std::vector<uint32_t> ids;
        for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel) {
            const Content::IColorDef* color = layout.GetDye(slot, channel);
            ids.push_back(color ? color->GetDataId() : 0);
        }
        return ids;
    }
    // Which of the part's channels show a preview colour.
    static std::vector<bool> Previewed(const CDyeTestScene& scene, const char* part) {
        std::vector<bool> shown;
        for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel)
            shown.push_back(scene.world.Preview(part, channel).has_value());
        return shown;
    }

    uint32_t m_nextItem = 0;
};

const std::vector<bool> DYE_LAYOUT_TEST_NONE = {false, false, false, false};

// Attaching reads each worn piece's dyes into the layout; a channel the
// part does not paint holds the identity dye; an empty slot holds nothing.
TEST_F(DyeLayoutTest, AttachLoadsTheWornPiecesColours) {
    CDyeTestScene scene(NextItems());
    const struct {
        uint32_t slot;
        std::vector<uint32_t> ids;
    } cases[] = {
        {World::HELM_SLOT, {DYE_TEST_BLUE, DYE_TEST_RED, DYE_TEST_BLUE, DYE_TEST_RED}},
        {World::GLOVES_SLOT, {DYE_TEST_BLUE, DYE_TEST_RED, DYE_TEST_IDENTITY, DYE_TEST_IDENTITY}},
        {World::CHEST_SLOT, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Channels(scene.Layout(), c.slot), c.ids) << c.slot;
        EXPECT_FALSE(scene.Layout().IsSlotModified(c.slot)) << c.slot;
    }
    EXPECT_FALSE(scene.Layout().IsModified());
    CAssertCatcher asserts;
    EXPECT_EQ(scene.Layout().GetDye(CHAR_EQUIP_SLOT_ARMOR_BACK, 0), nullptr);
    EXPECT_TRUE(asserts.Saw("DyeIsEquipSlotDyeable(equipSlot)"));
    EXPECT_EQ(scene.Layout().GetDye(World::HELM_SLOT, DYE_SLOT_COUNT), nullptr);
    EXPECT_TRUE(asserts.Saw("colorSlot < DYE_SLOT_COUNT"));
}

// Painting stores the colour (in removal mode the part's own colour, else
// the default) and previews it at once on the composite with the
// parameters of the channel's material; painting the committed colour
// back leaves the piece unmodified.
TEST_F(DyeLayoutTest, PaintingPreviewsOnTheCompositeAtOnce) {
    const struct {
        const char* name;
        DyeLayoutTestPaint paint;
        const char* part;
        uint32_t stored;
        uint32_t material;
        bool modified;
    } cases[] = {
        {"red on cloth", {World::HELM_SLOT, 0, DYE_TEST_RED}, "dyhelm", DYE_TEST_RED, CHAR_MATERIAL_CLOTH, true},
        {"red on metal", {World::HELM_SLOT, 1, DYE_TEST_RED}, "dyhelm", DYE_TEST_RED, CHAR_MATERIAL_METAL, false},
        {"the committed blue", {World::HELM_SLOT, 0, DYE_TEST_BLUE}, "dyhelm", DYE_TEST_BLUE, CHAR_MATERIAL_CLOTH,
         false},
        {"removal: the helm's own gold", {World::HELM_SLOT, 1, 0}, "dyhelm", DYE_TEST_GOLD, CHAR_MATERIAL_METAL, true},
        {"removal: the default on gloves", {World::GLOVES_SLOT, 0, 0}, "dyglove", DYE_TEST_DEFAULT,
         CHAR_MATERIAL_CLOTH, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDyeTestScene scene(NextItems());
        CDyeLayoutTestListener listener(scene.Layout());
        Paint(scene, c.paint);
        EXPECT_EQ(scene.Layout().GetDye(c.paint.slot, c.paint.channel), Color(c.stored));
        EXPECT_EQ(scene.Layout().IsSlotModified(c.paint.slot), c.modified);
        EXPECT_EQ(scene.Layout().IsModified(), c.modified);
        const std::optional<CompositeColor> preview = scene.world.Preview(c.part, c.paint.channel);
        ASSERT_TRUE(preview.has_value());
        const CompositeColor expected = DyeGetMaterialParams(Color(c.stored), c.material);
        EXPECT_EQ(preview->m_brightness, expected.m_brightness);
        EXPECT_EQ(preview->m_saturation, expected.m_saturation);
        std::vector<bool> shown = DYE_LAYOUT_TEST_NONE;
        shown[c.paint.channel] = true;
        EXPECT_EQ(Previewed(scene, c.part), shown);
        EXPECT_EQ(listener.Take(), (std::vector<std::string>{"changed"}));
    }
}

// From three painted channels (two on the helm, one on the gloves): each
// way back restores what it says and takes off the previews it names.
TEST_F(DyeLayoutTest, RevertingPutsCommittedColoursBackAndPreviewsOff) {
    const struct {
        const char* name;
        std::function<void(Ui::IDyeLayout&)> revert;
        std::vector<uint32_t> helm;
        std::vector<bool> helmShown, glovesShown;
        bool modified;
        const char* heard;
    } cases[] = {
        {"everything", [](Ui::IDyeLayout& l) { l.Revert(); },
         {DYE_TEST_BLUE, DYE_TEST_RED, DYE_TEST_BLUE, DYE_TEST_RED}, DYE_LAYOUT_TEST_NONE, DYE_LAYOUT_TEST_NONE, false,
         "reverted"},
        {"the helm", [](Ui::IDyeLayout& l) { l.RevertPiece(World::HELM_SLOT); },
         {DYE_TEST_BLUE, DYE_TEST_RED, DYE_TEST_BLUE, DYE_TEST_RED}, DYE_LAYOUT_TEST_NONE,
         {true, false, false, false}, false, "changed"},
        {"the helm's channel 1", [](Ui::IDyeLayout& l) { l.RevertChannel(World::HELM_SLOT, 1); },
         {DYE_TEST_GREEN, DYE_TEST_RED, DYE_TEST_BLUE, DYE_TEST_RED}, {true, false, false, false},
         {true, false, false, false}, true, "changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDyeTestScene scene(NextItems());
        for (const DyeLayoutTestPaint& paint : {DyeLayoutTestPaint{World::HELM_SLOT, 0, DYE_TEST_GREEN},
                                                DyeLayoutTestPaint{World::HELM_SLOT, 1, DYE_TEST_GREEN},
                                                DyeLayoutTestPaint{World::GLOVES_SLOT, 0, DYE_TEST_GREEN}})
            Paint(scene, paint);
        CDyeLayoutTestListener listener(scene.Layout());
        c.revert(scene.Layout());
        EXPECT_EQ(Channels(scene.Layout(), World::HELM_SLOT), c.helm);
        EXPECT_EQ(Previewed(scene, "dyhelm"), c.helmShown);
        EXPECT_EQ(Previewed(scene, "dyglove"), c.glovesShown);
        EXPECT_EQ(scene.Layout().IsModified(), c.modified);
        EXPECT_EQ(listener.Take(), (std::vector<std::string>{c.heard}));
    }
}

// One dye request per changed piece, through the character's inventory; a
// channel showing the part's own colour (or the default one, for a part
// without its own) goes as the identity dye. Afterwards nothing is modified
// and every requested piece waits for its answer.
TEST_F(DyeLayoutTest, CommitSendsOneRequestPerChangedPiece) {
    const struct {
        const char* name;
        std::vector<DyeLayoutTestPaint> paints;
        std::vector<std::string> sent;  // "dye #<item offset> <ids>", helm 0, gloves 1
    } cases[] = {
        {"one helm channel", {{World::HELM_SLOT, 0, DYE_TEST_RED}}, {"dye #0 2 2 3 2"}},
        {"the helm's own colour", {{World::HELM_SLOT, 1, 0}}, {"dye #0 3 9 3 2"}},
        {"the gloves' default colour", {{World::GLOVES_SLOT, 0, 0}}, {"dye #1 9 2 9 9"}},
        {"both pieces",
         {{World::GLOVES_SLOT, 1, DYE_TEST_GOLD}, {World::HELM_SLOT, 3, DYE_TEST_BLACK}},
         {"dye #0 3 2 3 6", "dye #1 3 5 9 9"}},
        {"painted back", {{World::HELM_SLOT, 0, DYE_TEST_RED}, {World::HELM_SLOT, 0, DYE_TEST_BLUE}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDyeTestScene scene(NextItems());
        for (const DyeLayoutTestPaint& paint : c.paints)
            Paint(scene, paint);
        const std::vector<uint32_t> painted = Channels(scene.Layout(), World::HELM_SLOT);
        CDyeLayoutTestListener listener(scene.Layout());
        CDyeTestRequests requests;
        scene.Layout().Commit();
        std::vector<std::string> expected;
        for (std::string text : c.sent) {
            const uint32_t offset = uint32_t(text[5] - '0');
            expected.push_back(text.replace(5, 1, std::to_string(scene.helmId + offset)));
        }
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> sent = requests.Take();
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, expected);
        EXPECT_FALSE(scene.Layout().IsModified());
        EXPECT_EQ(Channels(scene.Layout(), World::HELM_SLOT), painted);
        EXPECT_EQ(scene.manager.Layout().GetPendingCount(), expected.size());
        EXPECT_EQ(listener.Take(), (std::vector<std::string>{"committed"}));
    }
}

// Detaching the character commits what is still painted.
TEST_F(DyeLayoutTest, DetachingCommitsThePaintedPieces) {
    CDyeTestScene scene(NextItems());
    Paint(scene, {World::GLOVES_SLOT, 0, DYE_TEST_RED});
    CDyeTestRequests requests;
    scene.manager.DetachCharacter();
    EXPECT_EQ(requests.Take(), (std::vector<std::string>{"dye #" + std::to_string(scene.glovesId) + " 2 2 9 9"}));
    scene.manager.DetachCharacter();
    EXPECT_TRUE(requests.sent.empty());
}

// Each answer ends its piece's wait and takes its previews off; the last
// one resets the composite's whole preview, but channels painted since the
// commit keep showing their colour; a piece asked twice before its answer
// waits once; a waiting piece that goes away ends its wait.
TEST_F(DyeLayoutTest, AnswersEndTheWaitAndThePreviews) {
    CDyeTestScene scene(NextItems());
    CDyeTestRequests requests;
    Paint(scene, {World::HELM_SLOT, 0, DYE_TEST_RED});
    Paint(scene, {World::GLOVES_SLOT, 0, DYE_TEST_RED});
    scene.Layout().Commit();
    Paint(scene, {World::HELM_SLOT, 1, DYE_TEST_GREEN});
    scene.Layout().Commit();
    EXPECT_EQ(requests.Take().size(), 3u);
    Ui::Dye::CLayout& layout = scene.manager.Layout();
    EXPECT_EQ(layout.GetPendingCount(), 2u);

    CDyeLayoutTestListener listener(scene.Layout());
    World::AnswerDyes(scene.helmId, {0, 0, 1, 0});
    EXPECT_EQ(layout.GetPendingCount(), 1u);
    EXPECT_EQ(Previewed(scene, "dyhelm"), DYE_LAYOUT_TEST_NONE);
    EXPECT_EQ(Previewed(scene, "dyglove"), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"changed"}));
    World::AnswerDyes(scene.helmId, {1, 1, 1, 1});
    EXPECT_TRUE(listener.Take().empty()) << "the helm waits no more";
    Paint(scene, {World::HELM_SLOT, 3, DYE_TEST_GOLD});
    World::AnswerDyes(scene.glovesId, {0, 0, 0, 0});
    EXPECT_EQ(layout.GetPendingCount(), 0u);
    EXPECT_EQ(Previewed(scene, "dyglove"), DYE_LAYOUT_TEST_NONE);
    EXPECT_EQ(Previewed(scene, "dyhelm"), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(scene.Layout().IsSlotModified(World::HELM_SLOT));

    scene.Layout().Commit();
    ASSERT_EQ(layout.GetPendingCount(), 1u);
    Paint(scene, {World::GLOVES_SLOT, 1, DYE_TEST_GOLD});
    // Taken off without a place to go, the helm goes away.
    ASSERT_TRUE(scene.world.Inventory()->UnequipItem(scene.helm));
    EXPECT_EQ(layout.GetPendingCount(), 0u);
    EXPECT_EQ(Previewed(scene, "dyhelm"), DYE_LAYOUT_TEST_NONE);
    EXPECT_EQ(Previewed(scene, "dyglove"), (std::vector<bool>{false, true, false, false}));
}

// Putting a piece on loads its colours; taking it off empties the slot;
// the inventory going away lets the character go.
TEST_F(DyeLayoutTest, InventoryChangesFollowThePieces) {
    CDyeTestScene scene(NextItems());
    CDyeLayoutTestListener listener(scene.Layout());
    ItemClient::CItem* coat = scene.world.Wear(scene.helmId + 5, World::HELM_DEF, {0, 1, 0, 1}, World::CHEST_SLOT);
    EXPECT_EQ(Channels(scene.Layout(), World::CHEST_SLOT),
              (std::vector<uint32_t>{DYE_TEST_RED, DYE_TEST_BLUE, DYE_TEST_RED, DYE_TEST_BLUE}));
    EXPECT_FALSE(scene.Layout().IsModified());
    ASSERT_TRUE(scene.world.Inventory()->UnequipItem(coat));  // and gone
    EXPECT_EQ(Channels(scene.Layout(), World::CHEST_SLOT), (std::vector<uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"changed", "changed"}));

    Paint(scene, {World::HELM_SLOT, 0, DYE_TEST_RED});
    CDyeTestRequests requests;
    scene.world.DestroyInventory();
    EXPECT_FALSE(scene.manager.IsCharacterAttached());
    EXPECT_TRUE(requests.sent.empty()) << "nothing goes through an inventory that has gone";
    EXPECT_FALSE(scene.Layout().IsModified());
}

}  // namespace
