// The equipment page: the children it composes and what it hands them,
// the outfit and dye-mode cross-fades with their opacities, the outfit
// buttons, the dye controls and the page's end in dye mode, over parts and
// a dye service of the test's own.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPageToggleMode.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlotColumn.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Widgets/Inventory/InvDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Ui::Equipment;

// A part's frame: 64 x 100, or what its maker asks.
void EqpPageTestPartProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // Only the size question is answered here, the rest goes to the default procedure. The layout
    // test meets these numbers again: the weapon sets are 64 x 100 and the attribute list is 100
    // high.
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = 64;
        msg->answer[1] = 100;
        return;
    }
    FrameDefProc(hdr, param, out);
}

// The dye toggle button: its state and what it was told.
class CEqpPageTestToggle final : public TFrame<CEqpPageTestToggle, Ui::Dye::IToggleBtn> {
public:
    bool IsOn() const override { return m_on; }
    void SetOn(bool on) override { m_on = on; }
    void SetArt(const Ui::Dye::ToggleBtnArt& art) override { m_art = art; }
    const Ui::Dye::ToggleBtnArt& GetArt() const override { return m_art; }
    // A press as the button reports it.
    void Press() {
        // The state flips before the report, so the listener hears the new state. Without a notify
        // target the button still changes, but nobody is told.
        m_on = !m_on;
        if (Notify* target = GetNotifyTarget())
            target->OnToggle(m_on ? Ui::Dye::TOGGLE_BTN_STATE_ON : Ui::Dye::TOGGLE_BTN_STATE_OFF);
    }

private:
    // On is the resting state, so the first press reports off.
    bool m_on = true;
    Ui::Dye::ToggleBtnArt m_art;
};

void EqpPageTestToggleProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CEqpPageTestToggle::FrameProc(hdr, param, out);
}

class CEqpPageTestLayout final : public Ui::IDyeLayout {
public:
    // Both questions answer from one flag that only the test sets. It is independent of the
    // notifications, so a test can announce a change while the layout still says it is unmodified.
    bool IsSlotModified(uint32_t) const override { return modified; }
    bool IsModified() const override { return modified; }
    const Content::IColorDef* GetDye(uint32_t, uint32_t) const override { return nullptr; }
    void Commit() override {}
    // A revert is only counted: it neither clears the flag nor tells the listeners, so a test
    // sends the event itself.
    void Revert() override { ++reverts; }
    void RevertPiece(uint32_t) override {}
    void RevertChannel(uint32_t, uint32_t) override {}
    void SetDye(uint32_t, uint32_t) override {}
    void AddNotify(Ui::IDyeLayoutNotify* listener) override { listeners.push_back(listener); }
    // Removes every entry equal to the listener and does nothing if there is none, so an empty
    // list afterwards means that each registered listener was taken off.
    void RemoveNotify(Ui::IDyeLayoutNotify* listener) override { std::erase(listeners, listener); }

    bool modified = false;
    int reverts = 0;
    std::vector<Ui::IDyeLayoutNotify*> listeners;
};

// The dye service: dye mode and removal mode as flags, the calls as lines.
class CEqpPageTestDyes final : public Ui::IDyeManager {
public:
    Ui::IDyeFavorites* GetFavorites() override { return nullptr; }
    const Ui::IDyeFavorites* GetFavorites() const override { return nullptr; }
    Ui::IDyeLayout* GetLayout() override { return &layout; }
    const Ui::IDyeLayout* GetLayout() const override { return &layout; }
    uint32_t GetUnlockedDyes(const Content::IColorDef**, uint32_t) const override { return 0; }
    const Content::IColorDef* GetSelectedDye() const override { return nullptr; }
    CharClient::CCharacter* GetCharacter() const override { return nullptr; }
    IComposite* GetComposite() const override { return nullptr; }
    uint32_t GetSortMode() const override { return 0; }
    // This query stays false even after BeginRemoveMode. The tests follow the removal mode through
    // the recorded calls and send its events themselves.
    bool IsRemoveMode() const override { return false; }
    bool IsCharacterAttached() const override { return attached; }
    bool IsDyeUnlocked(const Content::IColorDef*) const override { return false; }
    // Attaching only leaves a line and does not set the flag, whereas detaching clears it. A test
    // that wants dye mode on sets attached itself.
    void AttachCharacter(CharClient::CCharacter*, IComposite*) override { calls.push_back("attach"); }
    void DetachCharacter() override {
        calls.push_back("detach");
        attached = false;
    }
    void BeginRemoveMode() override { calls.push_back("begin remove"); }
    void EndRemoveMode() override { calls.push_back("end remove"); }
    void SetSelectedDye(const Content::IColorDef*) override {}
    void SetSortMode(uint32_t) override {}
    void Initialize() override {}
    void Shutdown() override {}
    void AddNotify(Ui::IDyeManagerNotify* listener) override { listeners.push_back(listener); }
    void RemoveNotify(Ui::IDyeManagerNotify* listener) override { std::erase(listeners, listener); }

    bool attached = false;
    CEqpPageTestLayout layout;
    std::vector<std::string> calls;
    std::vector<Ui::IDyeManagerNotify*> listeners;
};

// The parts table holds plain function pointers, which cannot carry a fixture, so the service and
// the records live at file level. SetUp points this at the fixture's own service.
CEqpPageTestDyes* s_eqpPageTestDyes = nullptr;
// What the page handed its parts: slot lists by child code, weapon sets'
// inventories, the doll's character.
std::map<uint32_t, std::vector<uint32_t>> s_eqpPageTestColumns;
// Slot columns and weapon sets share this map, which works because their child codes differ within
// a page. A later page overwrites the entries of an earlier one.
std::map<uint32_t, CharClient::CInventory*> s_eqpPageTestInventories;
CharClient::CCharacter* s_eqpPageTestDoll = nullptr;

// Serves the weapon sets and the attribute list alike, because their creators have the same
// signature.
uint32_t EqpPageTestCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpPageTestPartProc, nullptr);
}

// A slot column's frame: as many rows of its slots as the offered width
// needs, as a real column answers.
void EqpPageTestColumnProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The side of a slot follows the style the page created the column with, so a wrong style
        // shows up as a wrong size in the layout test.
        const float side = hdr->style & EQP_SLOT_COLUMN_STYLE_SMALL ? float(EQP_SLOT_COLUMN_SLOT_SIDE_SMALL)
                                                                    : float(EQP_SLOT_COLUMN_SLOT_SIDE);
        // The slots are the ones the page last handed to the column with this child code. Before
        // it has handed over any, the count is 0.
        const auto slots = s_eqpPageTestColumns.find(FrameGetChildCode(hdr->frameId));
        const uint32_t count = slots == s_eqpPageTestColumns.end() ? 0 : uint32_t(slots->second.size());
        // The slot column's own calculation is used, so the sizes match a real column. In a column
        // 64 wide, one slot is 54 high and each further slot adds 59: six armour slots make 54 + 5
        // * 59 = 349. In a strip 150 wide the small slots take 44 for one row of three and 93 for
        // two rows.
        const Vec2 size = EqpSlotColumnNativeSize(msg->maxWidth, side, count);
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
        return;
    }
    FrameDefProc(hdr, param, out);
}

uint32_t EqpPageTestCreateColumn(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpPageTestColumnProc, nullptr);
}

// The order must follow the members of EqpPageParts. The composite getter answers null on purpose
// of the dye-mode toggle's test, which needs a doll without one.
const EqpPageParts s_eqpPageTestParts = {
    EqpPageTestCreateColumn,
    [](uint32_t column, CharClient::CInventory* inventory, const uint32_t* slots, uint32_t count) {
        // The list is copied into the record, so the comparison later does not depend on the
        // page's array.
        s_eqpPageTestColumns[FrameGetChildCode(column)].assign(slots, slots + count);
        s_eqpPageTestInventories[FrameGetChildCode(column)] = inventory;
    },
    EqpPageTestCreate,
    EqpPageTestCreate,
    [](uint32_t frame, CharClient::CInventory* inventory) {
        s_eqpPageTestInventories[FrameGetChildCode(frame)] = inventory;
    },
    [](uint32_t parent, uint32_t childCode, CharClient::CCharacter*) {
        // The character given at creation is not recorded. The doll's record is filled only by the
        // setter, so the test sees whether the page calls that as well.
        return FrameCreate(parent, PAGE_STYLE_CHILD, childCode, EqpPageTestPartProc, nullptr);
    },
    [](uint32_t, CharClient::CCharacter* character) { s_eqpPageTestDoll = character; },
    [] { return static_cast<IComposite*>(nullptr); },
    EqpPageTestCreate,
    EqpPageTestPartProc,
    EqpPageTestToggleProc,
    []() -> Ui::IDyeManager* { return s_eqpPageTestDyes; },
};

class EqpPageTest : public CInvWindowTestBase {
protected:
    void SetUp() override {
        CInvWindowTestBase::SetUp();
        // If the base fixture skipped the test, the parts and the service are left as they were.
        if (IsSkipped())
            return;
        s_eqpPageTestDyes = &m_dyes;
        EqpPageSetParts(&s_eqpPageTestParts);
    }
    void TearDown() override {
        // The frames go first, while the parts and the dye service are still in place: a page that
        // is destroyed takes itself off the service's listeners and may detach the character.
        if (!IsSkipped())
            FrameDestroyChildren(m_parent);
        // Null brings back the game's table. The records are emptied as well, so the next test
        // compares only what its own page handed over.
        EqpPageSetParts(nullptr);
        s_eqpPageTestDyes = nullptr;
        s_eqpPageTestColumns.clear();
        s_eqpPageTestInventories.clear();
        s_eqpPageTestDoll = nullptr;
        CInvWindowTestBase::TearDown();
    }

    uint32_t Open() {
        m_page = FrameCreate(m_parent, PAGE_STYLE, 0, EqpPageProc, nullptr);
        // The positions in the layout test rest on this size: with a right column of 200, for
        // instance, that column starts at 950 - 200 = 750.
        FrameSetPosAndSize(m_page, {0, 0}, {950, 700});
        Advance();
        return m_page;
    }
    const CPageFrame& Page() const {
        // IPageFrame has no public members, so the cast goes on to the concrete class. It holds
        // only for a frame that EqpPageProc runs.
        return static_cast<const CPageFrame&>(*CtlInstanceFromFrame<IPageFrame>(m_page));
    }
    float Opacity(uint32_t child) const { return FrameGetOpacity(FrameGetChild(m_page, child)); }
    static void Run(float seconds) {
        // The time passes in one step, not in many small ones, so a step longer than what is left
        // of a fade has to stop at the target.
        FrameSystemAdvance(seconds, seconds, seconds);
    }
    void Click(uint32_t child) const {
        // The clicked notification is sent directly for the child, with no mouse input involved.
        FrameNotify(FrameGetChild(m_page, child), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    CEqpPageTestToggle& Toggle(uint32_t frame) const {
        // The cast holds only for toggles made with the test's own toggle procedure.
        return static_cast<CEqpPageTestToggle&>(*CtlInstanceFromFrame<Ui::Dye::IToggleBtn>(frame));
    }
    void TellDyes(void (Ui::IDyeManagerNotify::*event)()) {
        // The loop walks a copy, because a listener may take itself off during the event, as the
        // page does on shutdown. Erasing from the vector being walked would invalidate its
        // iterators.
        for (Ui::IDyeManagerNotify* listener : std::vector(m_dyes.listeners))
            (listener->*event)();
    }
    void TellLayout(void (Ui::IDyeLayoutNotify::*event)()) {
        // A copy here too, since OnLayoutShutdown makes the page leave this list.
        for (Ui::IDyeLayoutNotify* listener : std::vector(m_dyes.layout.listeners))
            (listener->*event)();
    }

    // The fixture owns the service, so it is still alive when TearDown destroys the page.
    CEqpPageTestDyes m_dyes;
    uint32_t m_page = 0;
};

// Each slot column gets its equipment slots and the inventory; the weapon
// sets the inventory, the doll its owner.
TEST_F(EqpPageTest, TheColumnsAndPartsGetTheirSlotsAndInventory) {
    using namespace CharClient;
    Open();
    // The whole map is compared, so a missing column, an extra one or slots in another order all
    // fail. The dye-mode columns repeat the slots of their ordinary counterparts, as both show the
    // same pieces.
    const std::map<uint32_t, std::vector<uint32_t>> expected = {
        {PAGE_CHILD_AQUATIC_HEAD, {CHAR_EQUIP_SLOT_AQUATIC_HEAD}},
        {PAGE_CHILD_PVP_AQUATIC_HEAD, {CHAR_EQUIP_SLOT_PVP_AQUATIC_HEAD}},
        {PAGE_CHILD_TRINKETS,
         {CHAR_EQUIP_SLOT_ARMOR_BACK, CHAR_EQUIP_SLOT_CHARM_PRIMARY, CHAR_EQUIP_SLOT_CHARM_SECONDARY,
          CHAR_EQUIP_SLOT_NECK, CHAR_EQUIP_SLOT_FINGER_PRIMARY, CHAR_EQUIP_SLOT_FINGER_SECONDARY}},
        {PAGE_CHILD_PVP_TRINKETS,
         {CHAR_EQUIP_SLOT_PVP_ARMOR_BACK, CHAR_EQUIP_SLOT_PVP_CHARM_PRIMARY, CHAR_EQUIP_SLOT_PVP_CHARM_SECONDARY,
          CHAR_EQUIP_SLOT_PVP_NECK, CHAR_EQUIP_SLOT_PVP_FINGER_PRIMARY, CHAR_EQUIP_SLOT_PVP_FINGER_SECONDARY}},
        {PAGE_CHILD_CLOTHING,
         {CHAR_EQUIP_SLOT_CLOTHING_HEAD, CHAR_EQUIP_SLOT_CLOTHING_CHEST, CHAR_EQUIP_SLOT_CLOTHING_HANDS,
          CHAR_EQUIP_SLOT_CLOTHING_LEGS, CHAR_EQUIP_SLOT_CLOTHING_FEET}},
        {PAGE_CHILD_DYE_CLOTHING,
         {CHAR_EQUIP_SLOT_CLOTHING_HEAD, CHAR_EQUIP_SLOT_CLOTHING_CHEST, CHAR_EQUIP_SLOT_CLOTHING_HANDS,
          CHAR_EQUIP_SLOT_CLOTHING_LEGS, CHAR_EQUIP_SLOT_CLOTHING_FEET}},
        {PAGE_CHILD_ARMOR,
         {CHAR_EQUIP_SLOT_ARMOR_HEAD, CHAR_EQUIP_SLOT_ARMOR_SHOULDERS, CHAR_EQUIP_SLOT_ARMOR_CHEST,
          CHAR_EQUIP_SLOT_ARMOR_HANDS, CHAR_EQUIP_SLOT_ARMOR_LEGS, CHAR_EQUIP_SLOT_ARMOR_FEET}},
        {PAGE_CHILD_DYE_ARMOR,
         {CHAR_EQUIP_SLOT_ARMOR_HEAD, CHAR_EQUIP_SLOT_ARMOR_SHOULDERS, CHAR_EQUIP_SLOT_ARMOR_CHEST,
          CHAR_EQUIP_SLOT_ARMOR_HANDS, CHAR_EQUIP_SLOT_ARMOR_LEGS, CHAR_EQUIP_SLOT_ARMOR_FEET}},
        {PAGE_CHILD_PVP_ARMOR,
         {CHAR_EQUIP_SLOT_PVP_ARMOR_HEAD, CHAR_EQUIP_SLOT_PVP_ARMOR_SHOULDERS, CHAR_EQUIP_SLOT_PVP_ARMOR_CHEST,
          CHAR_EQUIP_SLOT_PVP_ARMOR_HANDS, CHAR_EQUIP_SLOT_PVP_ARMOR_LEGS, CHAR_EQUIP_SLOT_PVP_ARMOR_FEET}},
        {PAGE_CHILD_DYE_PVP_ARMOR,
         {CHAR_EQUIP_SLOT_PVP_ARMOR_HEAD, CHAR_EQUIP_SLOT_PVP_ARMOR_SHOULDERS, CHAR_EQUIP_SLOT_PVP_ARMOR_CHEST,
          CHAR_EQUIP_SLOT_PVP_ARMOR_HANDS, CHAR_EQUIP_SLOT_PVP_ARMOR_LEGS, CHAR_EQUIP_SLOT_PVP_ARMOR_FEET}},
        {PAGE_CHILD_GATHERING,
         {CHAR_EQUIP_SLOT_GATHER_FORAGING, CHAR_EQUIP_SLOT_GATHER_LOGGING, CHAR_EQUIP_SLOT_GATHER_MINING}},
        {PAGE_CHILD_TOY, {CHAR_EQUIP_SLOT_WEAPON_TOY}},
    };
    EXPECT_EQ(s_eqpPageTestColumns, expected);
    // The armour column stands for the slot columns here, while the weapon sets get the inventory
    // through another part. A code that was never recorded yields null from the map and so fails
    // the comparison.
    for (uint32_t code : {PAGE_CHILD_ARMOR, PAGE_CHILD_WEAPONS, PAGE_CHILD_AQUATIC_WEAPONS, PAGE_CHILD_PVP_WEAPONS,
                          PAGE_CHILD_PVP_AQUATIC_WEAPONS})
        EXPECT_EQ(s_eqpPageTestInventories[code], m_inventory) << code;
    EXPECT_EQ(s_eqpPageTestDoll, m_character);
    // For these children only their presence is checked; 0 means that the page has no such child.
    for (uint32_t code : {PAGE_CHILD_ATTRIBUTES, PAGE_CHILD_PAPER_DOLL, PAGE_CHILD_DYE_PANEL, PAGE_CHILD_DYE_MODE,
                          PAGE_CHILD_DYE_RESTORE, PAGE_CHILD_DYE_REVERT, PAGE_CHILD_INVENTORY})
        EXPECT_NE(FrameGetChild(m_page, code), 0u) << code;
}

// The opacities by fade: the outfit's columns, the dye mode's columns and
// controls, what stays at 1.
TEST_F(EqpPageTest, OpacitiesFollowTheFades) {
    struct Case {
        uint32_t child;
        PageFades fades;
        float opacity;
    };
    // The fades stand in the order b1, b2, d. The expected values fit the smallest factor, not the
    // product: armour at {0.25, 0.5, 0} gives min(0.75, 0.5) = 0.5, where multiplying would give
    // 0.375. Gathering at {0.5, 0, 0.25} likewise gives min(0.5, 0.75) = 0.5. The paper doll and
    // the outfit button stay at 1 even with fades at 1.
    const Case cases[] = {
        {PAGE_CHILD_ARMOR, {0, 0, 0}, 1},         {PAGE_CHILD_ARMOR, {0.25f, 0.5f, 0}, 0.5f},
        {PAGE_CHILD_WEAPONS, {0, 0, 0.75f}, 0.25f}, {PAGE_CHILD_PVP_ARMOR, {0, 1, 0.5f}, 0.5f},
        {PAGE_CHILD_PVP_WEAPONS, {0, 0.5f, 0}, 0.5f}, {PAGE_CHILD_CLOTHING, {1, 0, 0.25f}, 0.75f},
        {PAGE_CHILD_TOY, {0.5f, 0, 0}, 0.5f},     {PAGE_CHILD_ATTRIBUTES, {0, 1, 0}, 1},
        {PAGE_CHILD_GATHERING, {0.5f, 0, 0.25f}, 0.5f}, {PAGE_CHILD_DYE_ARMOR, {0, 0, 1}, 1},
        {PAGE_CHILD_DYE_ARMOR, {0, 1, 1}, 0},     {PAGE_CHILD_DYE_CLOTHING, {1, 0, 0.5f}, 0.5f},
        {PAGE_CHILD_DYE_PVP_ARMOR, {0, 1, 0.75f}, 0.75f}, {PAGE_CHILD_DYE_PANEL, {0, 0, 0.5f}, 0.5f},
        {PAGE_CHILD_INVENTORY, {0, 0, 0.25f}, 0.75f}, {PAGE_CHILD_PAPER_DOLL, {1, 1, 1}, 1},
        {PAGE_CHILD_OUTFIT_TOWN, {1, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        EXPECT_FLOAT_EQ(EqpPageChildOpacity(c.child, c.fades), c.opacity);
    }
}

// A fade reaches its target in its duration from wherever it was, and
// stops exactly there.
TEST_F(EqpPageTest, AFadeArrivesInItsDuration) {
    // Only the duration is given; value, target and speed start at 0.
    CPageFade fade{0.3f};
    fade.SetTarget(1);
    // Half of the 0.3 s covers half of the way from 0 to 1.
    fade.Advance(0.15f);
    EXPECT_NEAR(fade.value, 0.5f, 1e-5f);
    fade.SetTarget(0);
    // The way back is only 0.5 long but still gets the full 0.3 s, so 0.15 s covers 0.25 of it and
    // leaves 0.25.
    fade.Advance(0.15f);
    EXPECT_NEAR(fade.value, 0.25f, 1e-5f) << "half of the way back, in half the time";
    // Far more time than the fade has left, so an unchecked step would run below 0. The comparison
    // is exact for that reason.
    fade.Advance(5);
    EXPECT_EQ(fade.value, 0.0f);
    // A negative step must not move a fade that has already arrived.
    fade.Advance(-1);
    EXPECT_EQ(fade.value, 0.0f);
}

// The server's outfit change cross-fades the columns over 0.3 s; the page
// opened on an outfit shows it at once.
TEST_F(EqpPageTest, AnOutfitChangeCrossFadesTheColumns) {
    Open();
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_ARMOR), 1);
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_CLOTHING), 0);
    // Setting the outfit on the inventory plays the server's answer, which the page hears as an
    // inventory listener.
    ASSERT_TRUE(m_inventory->SetOutfit(PAGE_OUTFIT_TOWN));
    // With 0.15 of 0.3 s gone the town fade is near 0.5, so the armour is at 1 - 0.5 and the
    // clothing at 0.5.
    Run(0.15f);
    EXPECT_NEAR(Opacity(PAGE_CHILD_ARMOR), 0.5f, 0.05f);
    EXPECT_NEAR(Opacity(PAGE_CHILD_CLOTHING), 0.5f, 0.05f);
    // Together 0.35 s have passed, more than the fade needs, so the ends can be compared without
    // the wide tolerance.
    Run(0.2f);
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_ARMOR), 0);
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_ATTRIBUTES), 0);
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_TOY), 1);
    // Going from town clothes to competitive armour moves two fades at once, the town one down and
    // the competitive one up; 0.4 s is enough for both.
    ASSERT_TRUE(m_inventory->SetOutfit(PAGE_OUTFIT_PVP));
    Run(0.4f);
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_PVP_ARMOR), 1);
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_ATTRIBUTES), 1) << "the attributes stay with competitive armour";
    // The inventory keeps its outfit while the page is made anew. No Run follows Open, so a page
    // that began with armour and faded from there would be caught.
    FrameDestroy(m_page);
    Open();
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_PVP_ARMOR), 1);
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_ARMOR), 0);
}

// The outfit buttons by outfit and map; a click asks the server and
// changes nothing until it answers.
TEST_F(EqpPageTest, TheOutfitButtonsFollowTheOutfit) {
    struct Case {
        uint32_t outfit;
        bool pvpMap;
        PageOutfitButtons buttons;
    };
    // Among these rows the map matters only for competitive armour: there the armour button is
    // enabled on a competitive map and disabled elsewhere. With outfit 0 it is disabled on either
    // map, since that outfit is already worn.
    const Case cases[] = {
        {PAGE_OUTFIT_ARMOR, false, {false, PAGE_TEXT_ARMOR_DISABLED, true, PAGE_TEXT_TOWN}},
        {PAGE_OUTFIT_ARMOR, true, {false, PAGE_TEXT_ARMOR_DISABLED, true, PAGE_TEXT_TOWN}},
        {PAGE_OUTFIT_TOWN, false, {true, PAGE_TEXT_ARMOR_ENABLED, false, PAGE_TEXT_TOWN_SHOWN}},
        {PAGE_OUTFIT_PVP, false, {false, PAGE_TEXT_ARMOR_DISABLED, true, PAGE_TEXT_TOWN}},
        {PAGE_OUTFIT_PVP, true, {true, PAGE_TEXT_ARMOR_ENABLED, true, PAGE_TEXT_TOWN}},
    };
    for (const Case& c : cases) {
        // Packs outfit and map into one number for the trace: outfit 2 on a competitive map is 2 *
        // 2 + 1 = 5.
        SCOPED_TRACE(c.outfit * 2 + c.pvpMap);
        const PageOutfitButtons got = EqpPageOutfitButtons(c.outfit, c.pvpMap);
        EXPECT_EQ(got.armorEnabled, c.buttons.armorEnabled);
        EXPECT_EQ(got.armorText, c.buttons.armorText);
        EXPECT_EQ(got.townEnabled, c.buttons.townEnabled);
        EXPECT_EQ(got.townText, c.buttons.townText);
    }
    Open();
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_page, PAGE_CHILD_OUTFIT_ARMOR)));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_page, PAGE_CHILD_OUTFIT_TOWN)));
    // Discards whatever opening the page requested, so the next Take shows the click's request
    // alone.
    m_requests.Take();
    Click(PAGE_CHILD_OUTFIT_TOWN);
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"message 33"});
    EXPECT_EQ(m_inventory->GetOutfit(), uint32_t(PAGE_OUTFIT_ARMOR));
    ASSERT_TRUE(m_inventory->SetOutfit(PAGE_OUTFIT_TOWN));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_page, PAGE_CHILD_OUTFIT_ARMOR)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_page, PAGE_CHILD_OUTFIT_TOWN)));
}

// Dye mode fades the inventory out and the dye panel and controls in over
// 0.2 s; a page opened in dye mode shows it at once.
TEST_F(EqpPageTest, DyeModeFadesTheDyeControlsIn) {
    Open();
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_DYE_PANEL), 0);
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_INVENTORY), 1);
    // The flag is set before the event goes out, so the service already answers as attached if the
    // page asks while handling it.
    m_dyes.attached = true;
    TellDyes(&Ui::IDyeManagerNotify::OnCharacterAttached);
    // Half of the 0.2 s brings the dye fade to about 0.5.
    Run(0.1f);
    EXPECT_NEAR(Opacity(PAGE_CHILD_DYE_PANEL), 0.5f, 0.05f);
    // The total is now 0.25 s, past the end of the fade.
    Run(0.15f);
    // The active outfit is still armour, so of the dye-mode columns the armour one comes in, and
    // it takes the place of the ordinary armour column checked below.
    for (uint32_t code : {PAGE_CHILD_DYE_PANEL, PAGE_CHILD_DYE_RESTORE, PAGE_CHILD_DYE_REVERT, PAGE_CHILD_DYE_ARMOR})
        EXPECT_FLOAT_EQ(Opacity(code), 1) << code;
    for (uint32_t code : {PAGE_CHILD_INVENTORY, PAGE_CHILD_ARMOR, PAGE_CHILD_TRINKETS, PAGE_CHILD_ATTRIBUTES})
        EXPECT_FLOAT_EQ(Opacity(code), 0) << code;
    FrameDestroy(m_page);
    // There is a detach without an attach before it: the page ends the mode even though it did not
    // start it through the service.
    EXPECT_EQ(m_dyes.calls, std::vector<std::string>{"detach"}) << "the page ends the dye mode it leaves";
    // A page left in either list would be called after its destruction.
    EXPECT_TRUE(m_dyes.listeners.empty());
    EXPECT_TRUE(m_dyes.layout.listeners.empty());
    // Detaching cleared the flag, so it is set again. This time no event is sent, and the new page
    // has to find the mode by asking the service.
    m_dyes.attached = true;
    m_dyes.calls.clear();
    Open();
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_DYE_PANEL), 1);
    EXPECT_FLOAT_EQ(Opacity(PAGE_CHILD_INVENTORY), 0);
}

// The revert button is enabled by a layout change and disabled by a revert
// or commit; a click reverts a changed layout only.
TEST_F(EqpPageTest, TheRevertButtonFollowsTheLayout) {
    Open();
    const uint32_t revert = FrameGetChild(m_page, PAGE_CHILD_DYE_REVERT);
    EXPECT_FALSE(FrameIsEnabled(revert));
    // The event alone enables the button; the layout's modified flag is still false at this point.
    TellLayout(&Ui::IDyeLayoutNotify::OnLayoutChanged);
    EXPECT_TRUE(FrameIsEnabled(revert));
    // The click consults the layout as well as the button's state, so an enabled button over an
    // unmodified layout reverts nothing.
    Click(PAGE_CHILD_DYE_REVERT);
    EXPECT_EQ(m_dyes.layout.reverts, 0) << "nothing to revert";
    m_dyes.layout.modified = true;
    Click(PAGE_CHILD_DYE_REVERT);
    EXPECT_EQ(m_dyes.layout.reverts, 1);
    // The button is enabled anew in each pass. Otherwise the first event would leave it disabled,
    // and the check for the second would prove nothing.
    for (auto event : {&Ui::IDyeLayoutNotify::OnLayoutReverted, &Ui::IDyeLayoutNotify::OnLayoutCommitted}) {
        TellLayout(&Ui::IDyeLayoutNotify::OnLayoutChanged);
        TellLayout(event);
        EXPECT_FALSE(FrameIsEnabled(revert));
    }
}

// The restore toggle begins and ends the removal mode, and shows the mode
// the dye service reports.
TEST_F(EqpPageTest, TheRestoreToggleDrivesTheRemovalMode) {
    Open();
    CEqpPageTestToggle& toggle = Toggle(FrameGetChild(m_page, PAGE_CHILD_DYE_RESTORE));
    // The toggle starts on, so the first press reports off and begins the removal mode, and the
    // second reports on and ends it.
    toggle.Press();
    toggle.Press();
    EXPECT_EQ(m_dyes.calls, (std::vector<std::string>{"begin remove", "end remove"}));
    // Events from the service set the toggle without a press: off while the mode runs, on after
    // it. The test's SetOn reports nothing back, so this cannot turn into another call to the
    // service.
    TellDyes(&Ui::IDyeManagerNotify::OnRemoveModeBegin);
    EXPECT_FALSE(toggle.IsOn());
    TellDyes(&Ui::IDyeManagerNotify::OnRemoveModeEnd);
    EXPECT_TRUE(toggle.IsOn());
}

// The dye-mode toggle needs the doll's composite: without one it attaches
// nothing and goes back to its first state.
TEST_F(EqpPageTest, TheDyeModeToggleWantsTheDollsComposite) {
    Open();
    const uint32_t mode = FrameGetChild(m_page, PAGE_CHILD_DYE_MODE);
    // Unlike the restore toggle, the dye-mode child is a frame around its button, so the button is
    // looked up one level further down.
    CEqpPageTestToggle& toggle = Toggle(FrameGetChild(mode, Ui::Dye::TOGGLE_MODE_CHILD_BUTTON));
    // The press turns the toggle off, but the parts' composite getter answers null. The page must
    // then make no attach call and set the toggle back to on.
    toggle.Press();
    EXPECT_TRUE(m_dyes.calls.empty());
    EXPECT_TRUE(toggle.IsOn());
}

// The dye service and its layout going away end the page's listening; a
// second end of the layout is a fault, reported once.
TEST_F(EqpPageTest, TheDyeServiceMayGoFirst) {
    Open();
    // The page takes itself off the layout's list during this event.
    TellLayout(&Ui::IDyeLayoutNotify::OnLayoutShutdown);
    EXPECT_TRUE(m_dyes.layout.listeners.empty());
    CAssertCatcher asserts;
    // The page is no longer in the list, so TellLayout would reach nobody and the second end is
    // called on the page directly. The const_cast is needed because Page() gives a const
    // reference.
    static_cast<Ui::IDyeLayoutNotify&>(const_cast<CPageFrame&>(Page())).OnLayoutShutdown();
    EXPECT_TRUE(asserts.Saw("m_flags.TestBit(BIT_DYE_LAYOUT_REGD)"));
    TellDyes(&Ui::IDyeManagerNotify::OnDyeManagerShutdown);
    EXPECT_TRUE(m_dyes.listeners.empty());
    // The page now outlives its registration with the service, and its destruction must not call
    // the service any more.
    FrameDestroy(m_page);
    EXPECT_TRUE(m_dyes.calls.empty());
}

// Control message 72 is the page's only one; broadcasts pass unremarked.
TEST_F(EqpPageTest, OnlyTheInventoryMessageIsThePages) {
    Open();
    CAssertCatcher asserts;
    // Null is accepted as the new inventory, but an assertion is reported along with it.
    FrameSendMsg(m_page, PAGE_MSG_SET_INVENTORY, nullptr, nullptr);
    EXPECT_EQ(Page().GetInventory(), nullptr);
    EXPECT_TRUE(asserts.Saw("m_inventoryRegd"));
    // Cleared so that the count of 0 below speaks for the broadcast alone.
    asserts.Clear();
    FrameSendMsg(m_page, 0x1000002B, nullptr, nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
    // The next id after the page's own message is unknown to it and ends in the switch's
    // assertion.
    FrameSendMsg(m_page, PAGE_MSG_SET_INVENTORY + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    // A page whose inventory was taken away accepts one again through the same message.
    FrameSendMsg(m_page, PAGE_MSG_SET_INVENTORY, m_inventory, nullptr);
    EXPECT_EQ(Page().GetInventory(), m_inventory);
}

// The layout: the right column's attributes at the top right with the
// trinkets and gathering tools under them in as many rows as the strip
// needs, the inventory at the left, the armour column (one slot a row) in
// the middle's left edge 60 below the top, the weapon sets 25 under it,
// the doll between.
TEST_F(EqpPageTest, TheColumnsTakeTheirPlaces) {
    Open();
    // The middle starts at 265 and is 950 - 265 - 215 = 470 wide. The doll keeps that width and
    // moves right by 32, half the slot column's 64, so it is centred in the space beside the
    // column and starts at 297.
    struct Case {
        uint32_t child;
        Vec2 pos;
        Vec2 size;
    };
    // Heights count from the bottom, so the attributes at 600 reach the top at 700. Below them the
    // right column stacks downwards: 600 - 16 = 584, 584 - 93 = 491, 491 - 16 = 475, 475 - 44 =
    // 431 and 431 - 16 = 415. Its strips, 150 wide, are centred at 750 + 25 = 775. The armour's
    // top is 700 - 60 = 640, which puts it at 640 - 349 = 291, and the weapons at 291 - 25 - 100 =
    // 166. The shorter clothing column starts at 350, so the toy is at 350 - 25 - 54 = 271.
    const Case cases[] = {
        {PAGE_CHILD_ATTRIBUTES, {750, 600}, {200, 100}},
        {PAGE_CHILD_SEPARATOR_TOP, {750, 584}, {200, 16}},
        {PAGE_CHILD_TRINKETS, {775, 491}, {150, 93}},
        {PAGE_CHILD_PVP_TRINKETS, {775, 491}, {150, 93}},
        {PAGE_CHILD_SEPARATOR_MID, {750, 475}, {200, 16}},
        {PAGE_CHILD_GATHERING, {775, 431}, {150, 44}},
        {PAGE_CHILD_SEPARATOR_LOW, {750, 415}, {200, 16}},
        {PAGE_CHILD_INVENTORY, {0, 0}, {250, 700}},
        {PAGE_CHILD_ARMOR, {265, 291}, {64, 349}},
        {PAGE_CHILD_DYE_ARMOR, {265, 291}, {64, 349}},
        {PAGE_CHILD_WEAPONS, {265, 166}, {64, 100}},
        {PAGE_CHILD_CLOTHING, {265, 350}, {64, 290}},
        {PAGE_CHILD_TOY, {265, 271}, {64, 54}},
        {PAGE_CHILD_PAPER_DOLL, {297, 0}, {470, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        const uint32_t frame = FrameGetChild(m_page, c.child);
        EXPECT_FLOAT_EQ(FrameGetPosition(frame).x, c.pos.x);
        EXPECT_FLOAT_EQ(FrameGetPosition(frame).y, c.pos.y);
        EXPECT_FLOAT_EQ(FrameGetSize(frame).x, c.size.x);
        EXPECT_FLOAT_EQ(FrameGetSize(frame).y, c.size.y);
    }
}

}  // namespace
