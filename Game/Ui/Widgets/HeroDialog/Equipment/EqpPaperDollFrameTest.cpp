// The paper doll frame over a character of loaded content whose visual
// hands out model copies the test watches: a left drag turns the doll and
// it coasts on, slower each frame, after the release; a bag item that has
// an equipment slot is accepted and equipped (with its sound), anything
// else refused; the worn pieces' looks follow equipping, hiding, the
// outfit, a transformation and the server's new dyes; and the character's
// or the inventory's end takes the doll with it.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDoll.h"

#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/Cli/ChCliTransformationMgr.h"
#include "Game/Char/Composite.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDollInt.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ModelStub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

enum : uint32_t {
    EQP_DOLL_HELM = 1,
    EQP_DOLL_HOOD = 2,
    EQP_DOLL_COAT = 3,
    EQP_DOLL_SWORD = 4,
    EQP_DOLL_KEY = 5,
    EQP_DOLL_AGENT = 40,
    // Dyes index the armour colour table {Blue, Green, Red}.
    EQP_DOLL_DYE_GREEN = 1,
    EQP_DOLL_DYE_RED = 2,
};

// A composite that keeps the looks it is given with their colours'
// brightness.
class CEqpDollTestComposite final : public IComposite {
public:
    void Release() override { --m_refs; }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return m_refs; }
    IModel* GetModel() override { return nullptr; }
    uint64_t GetRaceToken() const override { return 0; }
    bool IsReady() override { return ready; }
    bool HasVariant() const override { return false; }
    void GetComponentTokens(uint64_t tokens[COMPOSITE_TYPE_COUNT]) const override {}
    void SetItem(uint64_t token, const CompositeColor colors[4]) override {
        for (uint32_t channel = 0; channel < 4; ++channel)
            looks[token][channel] = colors[channel].m_brightness;
    }
    void SetOverrideColor(uint64_t, unsigned, const CompositeColor&) override {}
    void GetOverrideColor(CompositeColor*, uint64_t, unsigned) const override {}
    void ClearOverrides() override {}
    void RemoveItem(uint64_t token) override { looks.erase(token); }
    void RemoveComponent(unsigned) override {}
    void SetItemColors(uint64_t, const CompositeColor[4]) override {}
    void RemoveAllItems() override { looks.clear(); }
    void Rebuild() override {}
    void SetAppearance(const CompositeAppearance&) override {}
    void SetPriority(uint32_t) override {}
    void SetModelToken(uint64_t) override {}
    void SetVisibleComponents(uint32_t, uint32_t) override {}
    uint32_t Update(bool) override { return 0; }
    void AddNotify(ICompositeNotify*) override {}
    void RemoveNotify(ICompositeNotify*) override {}

    bool Shows(const char16_t* look) const { return looks.count(Token64FromStr(look)) != 0; }
    float Brightness(const char16_t* look, uint32_t channel) const {
        const auto found = looks.find(Token64FromStr(look));
        return found == looks.end() ? -1.0f : found->second[channel];
    }

    std::map<uint64_t, std::array<float, 4>> looks;
    bool ready = true;

private:
    uint32_t m_refs = 1;
};

// A model copy: the models linked to it by bone.
class CEqpDollTestModel final : public CModelStub {
public:
    CEqpDollTestModel() { AddRef(); }
    uint32_t LinkModel(Token64 parentBone, IModel* child, Token64 childBone, uint32_t, const Transform*) override {
        links[child] = {parentBone, childBone};
        return 1;
    }
    void UnlinkModel(IModel* child) override { links.erase(child); }

    std::map<IModel*, std::pair<Token64, Token64>> links;
};

// The copies the character's visual made, newest last.
struct EqpDollTestCopies {
    IModel* Make(float* scale, IComposite** composite) {
        models.push_back(std::make_unique<CEqpDollTestModel>());
        composites.push_back(std::make_unique<CEqpDollTestComposite>());
        if (scale)
            *scale = 1.0f;
        if (composite)
            *composite = composites.back().get();
        return models.back().get();
    }
    CEqpDollTestModel& Model() const { return *models.back(); }
    CEqpDollTestComposite& Composite() const { return *composites.back(); }

    std::vector<std::unique_ptr<CEqpDollTestModel>> models;
    std::vector<std::unique_ptr<CEqpDollTestComposite>> composites;
};

class CEqpDollTestVisual final : public CAvTestBaseFace, public IAvCharacter {
public:
    CEqpDollTestVisual(IAgent* agent, EqpDollTestCopies* copies) : m_agent(agent), m_copies(copies) {}
    IAvCharacter* AsCharacter() override { return this; }
    IAgent* GetAgent() override { return m_agent; }
    const char16_t* GetDisplayName() override { return nullptr; }
    Vec3 GetCenter() override { return {}; }
    Vec3 GetTargetPoint() override { return {}; }
    Vec3 GetForward() override { return {1, 0, 0}; }
    float GetYaw() override { return 0; }
    Vec3 GetVelocity() override { return {}; }
    Vec3 GetPosition() override { return {}; }
    IModel* CreateModelCopy(uint32_t, uint64_t, uint32_t, uint32_t, float* scale, IComposite** composite) override {
        return m_copies->Make(scale, composite);
    }

private:
    IAgent* m_agent;
    EqpDollTestCopies* m_copies;
};

class CEqpDollTestFactory final : public IAvFactory {
public:
    AgentView::IAvBase* Create(IAgent* agent) override { return new CEqpDollTestVisual(agent, &copies); }

    EqpDollTestCopies copies;
};

// A transformation into a model of its own.
class CEqpDollTestBear final : public Content::TContentDef<Content::ITransformationDef>,
                               public Content::ITransformationModel {
public:
    CEqpDollTestBear() { m_header.m_contentType = 113; }
    const Content::ITransformationArmor* GetArmor() const override { return nullptr; }
    const Content::ITransformationAttributes* GetAttributes() const override { return nullptr; }
    const Content::ISkillDef* GetBuff() const override { return nullptr; }
    const Content::ITransformationCamera* GetCamera() const override { return nullptr; }
    uint32_t GetFlags() const override { return 0; }
    const Content::ITransformationModel* GetModel() const override { return this; }
    uint32_t GetSiegeType() const override { return 0; }
    const Content::ITransformationSkills* GetSkills() const override { return nullptr; }
    float GetAnimationScale() const override { return 1; }
    float GetScale() const override { return 1; }
    const Content::ISpeciesDef* GetSpecies() const override { return nullptr; }
};

class EqpPaperDollFrameTest : public CItemWidgetsTestBase {
protected:
    const char* TestContent() const override {
        return "<ColorDef Name='Red' DataId='30'><Material Type='Cloth' Brightness='224' Contrast='128'"
               " Saturation='128' Lightness='128'/></ColorDef>"
               "<ColorDef Name='Blue' DataId='10'><Material Type='Cloth' Brightness='160' Contrast='128'"
               " Saturation='128' Lightness='128'/></ColorDef>"
               "<ColorDef Name='Green' DataId='20'><Material Type='Cloth' Brightness='192' Contrast='128'"
               " Saturation='128' Lightness='128'/></ColorDef>"
               "<ColorPaletteDef Name='Armor'><Color Name='Red'/><Color Name='Blue'/><Color Name='Green'/>"
               "</ColorPaletteDef>"
               "<ItemDef Name='Helm' DataId='1' Type='Armor' Rarity='Basic'>"
               "<Armor Type='Helm' WeightClass='Light' CompositeToken='HelmLook'/></ItemDef>"
               "<ItemDef Name='Hood' DataId='2' Type='Armor' Rarity='Basic'>"
               "<Armor Type='Helm' WeightClass='Light' CompositeToken='HoodLook'/></ItemDef>"
               "<ItemDef Name='Coat' DataId='3' Type='Armor' Rarity='Basic'>"
               "<Armor Type='Coat' WeightClass='Light' CompositeToken='CoatLook'/></ItemDef>"
               "<ItemDef Name='Sword' DataId='4' Type='Weapon' Rarity='Basic'>"
               "<Weapon Type='Sword' DamageType='Physical' FileModel='sword.mdl'/></ItemDef>"
               "<ItemDef Name='Key' DataId='5' Type='Key' Rarity='Basic'/>";
    }
    void SetUp() override {
        CItemWidgetsTestBase::SetUp();
        AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, &m_factory);
        AgentViewContextGet()->Start();
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_TRUE(m_character);
        m_doll = &ChCliTest::ChCliTestAdoptInventory(m_character);
        uint8_t appearance[CHAR_APPEARANCES] = {};
        appearance[CHAR_APPEARANCE_RACE] = CHAR_RACE_HUMAN;
        m_character->CreateCoreStats()->SetAppearance(appearance);
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(AgentViewFindAvCharacter(&m_agent));
        ASSERT_TRUE(m_doll->SetBag(0, &m_bag));
        ASSERT_TRUE(m_doll->SetInventorySlotCount(m_doll->GetInventorySlotCount()));
    }
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        if (m_character)
            CharClientContext()->RemoveCharacter(std::exchange(m_character, nullptr));
        AgentViewContextGet()->Stop();
        AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, nullptr);
        CItemWidgetsTestBase::TearDown();
    }

    void Open() {
        m_host = EqpPaperDollCreate(m_parent, EQP_PAPER_DOLL_HOST_CODE, m_character);
        ASSERT_NE(m_host, 0u);
        FrameSetPosAndSize(m_host, {10, 10}, {250, 400});
        ASSERT_NE(EqpPaperDollGet(m_host), nullptr);
    }
    uint32_t Doll() const { return FrameGetChild(m_host, 0); }
    void Mouse(uint32_t msg, uint32_t button, float x) const {
        FrameMouseMsg mouse = {button, 0, x, 0, 1, 0, 0};
        FrameDeliver(FrameIdGet(Doll()), msg, &mouse, nullptr);
    }
    void Advance(float seconds) const {
        FrameAdvanceMsg advance = {seconds, seconds, seconds};
        FrameDeliver(FrameIdGet(Doll()), FRAME_MSG_ADVANCE, &advance, nullptr);
    }
    float Rotation() const { return EqpPaperDollGetRotation(m_host); }
    // A new item of the definition, in the bag's slot or the equipment slot.
    ItemClient::CItem* InBag(uint32_t defId, uint32_t slot) {
        ItemClient::CItem* item = Item(MakeItem(defId));
        EXPECT_TRUE(m_doll->AddInventoryItem(item, slot, 0));
        return item;
    }
    ItemClient::CItem* Worn(uint32_t defId, uint32_t equipSlot) {
        ItemClient::CItem* item = Item(MakeItem(defId));
        EXPECT_TRUE(m_doll->EquipItem(item, equipSlot));
        return item;
    }
    // The effect the doll answers to the drag and whether it took the drop.
    uint32_t Drag(uint32_t kind, void* data) const {
        uint32_t effect = MOUSE_OP_EFFECT_NONE;
        FrameDragMsg msg = {};
        msg.kind = kind;
        msg.data = data;
        msg.effectOut = &effect;
        FrameDeliver(FrameIdGet(Doll()), FRAME_MSG_DRAG_TARGET_MOVE, &msg, nullptr);
        FrameDeliver(FrameIdGet(Doll()), FRAME_MSG_DRAG_TARGET, &msg, nullptr);
        return effect;
    }
    CEqpDollTestComposite& Composite() const { return m_factory.copies.Composite(); }
    static void Dye(ItemClient::CItem* item, uint16_t dye) {
        ItemClient::ItemMsgColors colors = {};
        colors.itemId = item->GetId();
        for (uint16_t& channel : colors.dyes)
            channel = dye;
        item->SetColors(colors);
    }

    CEqpDollTestFactory m_factory;
    ChCliTest::CChCliTestAgent m_agent{EQP_DOLL_AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_doll = nullptr;
    const InvSlotTestDefs m_bagDefs;
    ChCliTest::CChCliTestItem m_bag{500, &m_bagDefs.bag20};
    CInvSlotTestEquipRules m_rules;
    uint32_t m_host = 0;
};

std::vector<std::u16string> s_eqpDollLogLines;

void EqpDollKeepLogLine(LogSeverity, const char16_t* text) {
    s_eqpDollLogLines.emplace_back(text);
}

// The log says once, at the first frame whose copy stands whole (its
// composite painted), that the doll is drawn; a test driving the client
// waits for that line before it compares the doll's picture.
TEST_F(EqpPaperDollFrameTest, TheLogSaysOnceThatTheDollIsDrawnWhenItsCopyIsWhole) {
    Open();
    s_eqpDollLogLines.clear();
    LogAddCallback(EqpDollKeepLogLine);
    const auto said = [] {
        return std::count_if(s_eqpDollLogLines.begin(), s_eqpDollLogLines.end(),
                             [](const std::u16string& line) { return line == u"Hero: the paper doll is drawn."; });
    };
    Composite().ready = false;
    Advance(0.1f);
    EXPECT_EQ(said(), 0) << "not while the composite still paints";
    Composite().ready = true;
    Advance(0.1f);
    EXPECT_EQ(said(), 1);
    Advance(0.1f);
    EXPECT_EQ(said(), 1) << "once";
    LogRemoveCallback(EqpDollKeepLogLine);
}

// Each pixel of a left drag turns the doll by 0.003 rad; another button
// neither turns nor holds it.
TEST_F(EqpPaperDollFrameTest, ALeftDragTurnsTheDollByItsPixels) {
    Open();
    const struct {
        uint32_t button;
        std::vector<float> moves;
        float rotation;
        bool holds;
    } cases[] = {
        {0, {10, 20, -5}, 25 * EQP_PAPER_DOLL_TURN_PER_PIXEL, true},
        {0, {-100}, -100 * EQP_PAPER_DOLL_TURN_PER_PIXEL, true},
        {1, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        const float before = Rotation();
        Mouse(FRAME_MSG_MOUSE_DOWN, c.button, 50);
        EXPECT_EQ(EqpPaperDollIsDragging(m_host), c.holds);
        for (const float dx : c.moves) {
            Mouse(FRAME_MSG_MOUSE_MOVE_CAPTURED, c.button, dx);
            Advance(0.016f);
        }
        EXPECT_NEAR(Rotation() - before, c.rotation, 1e-5f) << "no coasting while the drag holds it";
        Mouse(FRAME_MSG_MOUSE_UP, c.button, 50);
        EXPECT_FALSE(EqpPaperDollIsDragging(m_host));
        for (int frame = 0; frame < 200; ++frame)
            Advance(0.05f);
    }
}

// After the release the doll coasts in the drag's direction, each frame's
// step at least a tenth smaller, and stops once the squared speed is no
// more than 0.01 pixels; a frame of a fifth of a second or more stops it
// at once.
TEST_F(EqpPaperDollFrameTest, AfterTheReleaseTheDollCoastsSlowerEachFrameUntilItStops) {
    Open();
    const struct {
        float dx;
        float dt;
        bool coasts;
    } cases[] = {{40, 0.016f, true}, {-60, 0.1f, true}, {25, 0.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        Mouse(FRAME_MSG_MOUSE_DOWN, 0, 0);
        Mouse(FRAME_MSG_MOUSE_MOVE_CAPTURED, 0, c.dx);
        Mouse(FRAME_MSG_MOUSE_UP, 0, 0);
        const float keep = 1 - std::max(std::min(5 * c.dt, 1.0f), 0.1f);
        float speed = c.dx;
        int frames = 0;
        for (;; ++frames) {
            ASSERT_LT(frames, 1000) << "the coasting ends";
            const float before = Rotation();
            Advance(c.dt);
            const float pixels = (Rotation() - before) / EQP_PAPER_DOLL_TURN_PER_PIXEL;
            speed *= keep;
            if (pixels == 0)
                break;
            EXPECT_GT(pixels * c.dx, 0) << "in the drag's direction";
            EXPECT_NEAR(pixels, speed, 1e-3f) << frames;
            EXPECT_GT(speed * speed, 0.01f) << "a speed that small stops the doll";
        }
        EXPECT_EQ(frames > 0, c.coasts);
        EXPECT_LE(speed * speed, 0.01f) << "it stops at the first frame below the threshold";
    }
}

// A bag item the rules give a slot is accepted as a move and equipped
// there with sound 78; everything else is refused, silently.
TEST_F(EqpPaperDollFrameTest, ABagItemWithASlotIsEquippedAndOthersAreRefused) {
    Open();
    const Content::IItemDef* helm = CnContextGet()->GetItem(EQP_DOLL_HELM);
    ASSERT_TRUE(helm);
    m_rules.Fit(helm, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    ItemClient::CItem* bagHelm = InBag(EQP_DOLL_HELM, 3);
    ItemClient::CItem* key = InBag(EQP_DOLL_KEY, 4);
    ItemClient::CItem* wornHelm = Worn(EQP_DOLL_HELM, CHAR_EQUIP_SLOT_SECOND_HEAD);
    InvDragItem helmDrag = InvDragItemOf(*bagHelm);
    InvDragItem keyDrag = InvDragItemOf(*key);
    InvDragItem wornDrag = InvDragItemOf(*wornHelm);
    InvDragItem goneDrag = {999, ConstItem::LOCATION_INVENTORY, 5};
    const struct {
        const char* what;
        uint32_t kind;
        InvDragItem* data;
        uint32_t effect;
        std::vector<std::string> requests;
        std::vector<uint32_t> sounds;
    } cases[] = {
        {"a bag helm", MOUSE_OP_CODE_MOVE_ITEM, &helmDrag, MOUSE_OP_EFFECT_MOVE,
         {"equip #" + std::to_string(bagHelm->GetId()) + " " + std::to_string(CHAR_EQUIP_SLOT_ARMOR_HEAD)}, {78}},
        {"a bag item without a slot", MOUSE_OP_CODE_MOVE_ITEM, &keyDrag, MOUSE_OP_EFFECT_NONE, {}, {}},
        {"a worn item", MOUSE_OP_CODE_MOVE_ITEM, &wornDrag, MOUSE_OP_EFFECT_NONE, {}, {}},
        {"an item no longer there", MOUSE_OP_CODE_MOVE_ITEM, &goneDrag, MOUSE_OP_EFFECT_NONE, {}, {}},
        {"another drag kind", MOUSE_OP_CODE_MOVE_ITEM + 1, &helmDrag, MOUSE_OP_EFFECT_NONE, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sounds.Take();
        EXPECT_EQ(Drag(c.kind, c.data), c.effect);
        EXPECT_EQ(std::exchange(m_rules.equipped, {}), c.requests);
        EXPECT_EQ(m_sounds.Take(), c.sounds);
    }
    CAssertCatcher asserts;
    EXPECT_EQ(Drag(MOUSE_OP_CODE_MOVE_ITEM, nullptr), MOUSE_OP_EFFECT_NONE);
    EXPECT_TRUE(asserts.Saw("msg.userData"));
    EXPECT_TRUE(m_rules.equipped.empty());
}

// Equipping, taking off and hiding change the look of the slot the
// outfit shows; another outfit's slot, a weapon and a hidden slot leave
// the composite as it is. The server takes a piece off by an unequip or by
// moving it into the bags, where a swap puts the bag item on.
TEST_F(EqpPaperDollFrameTest, TheShownSlotsLooksFollowEquippingAndHiding) {
    Open();
    CAssertCatcher asserts;  // the test's composites have no channel data
    ItemClient::CItem* helm = Worn(EQP_DOLL_HELM, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    EXPECT_TRUE(Composite().Shows(u"HelmLook"));
    Worn(EQP_DOLL_HOOD, CHAR_EQUIP_SLOT_SECOND_HEAD);
    EXPECT_FALSE(Composite().Shows(u"HoodLook")) << "the second set is not the outfit";
    const auto looks = Composite().looks;
    Worn(EQP_DOLL_SWORD, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);
    EXPECT_EQ(Composite().looks, looks) << "a weapon has no look";

    const uint32_t headBit = 1u << CHAR_EQUIP_SLOT_ARMOR_HEAD;
    ASSERT_TRUE(m_doll->SetHiddenEquipSlots(&headBit, 1));
    EXPECT_FALSE(Composite().Shows(u"HelmLook")) << "hidden";
    ASSERT_TRUE(m_doll->MoveItem(helm, ConstItem::LOCATION_INVENTORY, 6));
    ASSERT_TRUE(m_doll->EquipItem(helm, CHAR_EQUIP_SLOT_ARMOR_HEAD));
    EXPECT_FALSE(Composite().Shows(u"HelmLook")) << "equipped into a hidden slot";
    const uint32_t none = 0;
    ASSERT_TRUE(m_doll->SetHiddenEquipSlots(&none, 1));
    EXPECT_TRUE(Composite().Shows(u"HelmLook")) << "shown again";

    ASSERT_TRUE(m_doll->MoveItem(helm, ConstItem::LOCATION_INVENTORY, 6));
    EXPECT_FALSE(Composite().Shows(u"HelmLook")) << "moved into the bags";
    ASSERT_TRUE(m_doll->EquipItem(helm, CHAR_EQUIP_SLOT_ARMOR_HEAD));
    EXPECT_TRUE(Composite().Shows(u"HelmLook"));
    ItemClient::CItem* hood = InBag(EQP_DOLL_HOOD, 7);
    ASSERT_TRUE(m_doll->MoveItem(helm, ConstItem::LOCATION_INVENTORY, 7));
    ASSERT_EQ(m_doll->GetEquippedItem(CHAR_EQUIP_SLOT_ARMOR_HEAD), hood);
    EXPECT_FALSE(Composite().Shows(u"HelmLook")) << "swapped into the bags";
    EXPECT_TRUE(Composite().Shows(u"HoodLook")) << "the bag's hood put on";
    ASSERT_TRUE(m_doll->UnequipItem(hood));
    EXPECT_FALSE(Composite().Shows(u"HoodLook")) << "unequipped";
}

// The copy comes undressed: the doll puts on what is worn before it opens,
// each piece the outfit shows that is not hidden, and nothing while the
// character is transformed.
TEST_F(EqpPaperDollFrameTest, PiecesWornBeforeTheDollOpensAreOnItsCopy) {
    Worn(EQP_DOLL_HELM, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    Worn(EQP_DOLL_HOOD, CHAR_EQUIP_SLOT_SECOND_HEAD);
    Worn(EQP_DOLL_COAT, CHAR_EQUIP_SLOT_ARMOR_CHEST);
    CAssertCatcher asserts;  // the test's composites have no channel data
    const CEqpDollTestBear bear;
    const uint32_t chestHidden = 1u << CHAR_EQUIP_SLOT_ARMOR_CHEST;
    const uint32_t noneHidden = 0;
    const struct {
        const char* what;
        uint32_t hidden;
        const Content::ITransformationDef* transformation;
        bool helm, hood, coat;
    } cases[] = {
        {"dressed", noneHidden, nullptr, true, false, true},
        {"the coat hidden", chestHidden, nullptr, true, false, false},
        {"transformed", noneHidden, &bear, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_doll->SetHiddenEquipSlots(&c.hidden, 1));
        m_character->GetTransformationMgr()->SetTransformation(c.transformation, 0);
        Open();
        EXPECT_EQ(Composite().Shows(u"HelmLook"), c.helm);
        EXPECT_EQ(Composite().Shows(u"HoodLook"), c.hood) << "the second set is not the outfit";
        EXPECT_EQ(Composite().Shows(u"CoatLook"), c.coat);
        FrameDestroy(m_host);
        m_character->GetTransformationMgr()->SetTransformation(nullptr, 0);
    }
}

// Another outfit swaps each piece whose slot differs.
TEST_F(EqpPaperDollFrameTest, AnOutfitSwitchShowsTheNewOutfitsPieces) {
    Worn(EQP_DOLL_HELM, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    Worn(EQP_DOLL_HOOD, CHAR_EQUIP_SLOT_SECOND_HEAD);
    CAssertCatcher asserts;  // the test's composites have no channel data
    Open();
    const struct {
        uint32_t outfit;
        bool helm, hood;
    } cases[] = {
        {CHAR_ARMOR_KIND_SECOND_SET, false, true},
        {CHAR_ARMOR_KIND_ARMOR, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outfit);
        ASSERT_TRUE(m_doll->SetOutfit(c.outfit));
        EXPECT_EQ(Composite().Shows(u"HelmLook"), c.helm);
        EXPECT_EQ(Composite().Shows(u"HoodLook"), c.hood);
    }
}

// The server's answer to a dye request recolours the worn piece the doll
// shows; a carried or unshown piece's dyes change nothing, and a piece
// taken off is no longer heard.
TEST_F(EqpPaperDollFrameTest, NewDyesOfAShownPieceRecolourItsLook) {
    ItemClient::CItem* helm = Worn(EQP_DOLL_HELM, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    CAssertCatcher asserts;  // the test's composites have no channel data
    Open();
    ItemClient::CItem* hood = Worn(EQP_DOLL_HOOD, CHAR_EQUIP_SLOT_SECOND_HEAD);
    ItemClient::CItem* coat = InBag(EQP_DOLL_COAT, 2);
    const struct {
        const char* what;
        ItemClient::CItem* item;
        uint16_t dye;
        float helmBrightness;
    } cases[] = {
        {"the shown helm goes green", helm, EQP_DOLL_DYE_GREEN, 0.5f},
        {"and red", helm, EQP_DOLL_DYE_RED, 0.75f},
        {"the second set's hood", hood, EQP_DOLL_DYE_GREEN, 0.75f},
        {"a carried coat", coat, EQP_DOLL_DYE_GREEN, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dye(c.item, c.dye);
        for (uint32_t channel = 0; channel < 4; ++channel)
            EXPECT_FLOAT_EQ(Composite().Brightness(u"HelmLook", channel), c.helmBrightness) << channel;
        EXPECT_FALSE(Composite().Shows(u"HoodLook"));
        EXPECT_FALSE(Composite().Shows(u"CoatLook"));
    }
    ASSERT_TRUE(m_doll->MoveItem(helm, ConstItem::LOCATION_INVENTORY, 6));
    EXPECT_FALSE(Composite().Shows(u"HelmLook"));
    Dye(helm, EQP_DOLL_DYE_GREEN);
    EXPECT_FALSE(Composite().Shows(u"HelmLook")) << "a piece taken off is not put back by its dyes";
}

// A transformation builds a new model copy and lets the old one go; while
// transformed, equipping shows no look.
TEST_F(EqpPaperDollFrameTest, ATransformationRebuildsTheCopyAndHidesLooks) {
    Open();
    CAssertCatcher asserts;
    ASSERT_EQ(m_factory.copies.models.size(), 1u);
    CEqpDollTestModel* first = m_factory.copies.models.front().get();
    const CEqpDollTestBear bear;
    m_character->GetTransformationMgr()->SetTransformation(&bear, 0);
    ASSERT_EQ(m_factory.copies.models.size(), 2u);
    EXPECT_EQ(first->GetRefCount(), 0u) << "the old copy is released";
    EXPECT_EQ(m_factory.copies.composites.front()->GetRefCount(), 0u);
    EXPECT_EQ(EqpPaperDollQueryComposite(), &Composite());
    Worn(EQP_DOLL_HELM, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    EXPECT_FALSE(Composite().Shows(u"HelmLook")) << "transformed";
    m_character->GetTransformationMgr()->SetTransformation(nullptr, 0);
    ASSERT_EQ(m_factory.copies.models.size(), 3u);
    EXPECT_EQ(m_factory.copies.models[1]->GetRefCount(), 0u);
}

// The end of the character or of its inventory takes the doll's frame
// with it and leaves no listener behind.
TEST_F(EqpPaperDollFrameTest, TheCharactersOrInventorysEndDestroysTheDoll) {
    for (const bool character : {true, false}) {
        SCOPED_TRACE(character ? "character" : "inventory");
        if (!m_character) {
            m_character = CharClientContext()->CreateCharacter(&m_agent);
            m_doll = &ChCliTest::ChCliTestAdoptInventory(m_character);
            m_character->CreateCoreStats();
            ASSERT_TRUE(m_character->Finalize());
        }
        Worn(EQP_DOLL_HELM, CHAR_EQUIP_SLOT_ARMOR_HEAD);
        CAssertCatcher asserts;  // the test's composites have no channel data
        Open();
        CEqpDollTestModel& model = m_factory.copies.Model();
        if (character)
            CharClientContext()->RemoveCharacter(std::exchange(m_character, nullptr));
        else
            ASSERT_TRUE(m_character->DestroyInventory());
        EXPECT_EQ(EqpPaperDollGet(m_host), nullptr);
        EXPECT_EQ(model.GetRefCount(), 0u);
        EXPECT_FALSE(asserts.Saw("character == m_character"));
        FrameDestroy(m_host);
    }
}

}  // namespace
