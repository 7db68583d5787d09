/*
 * Builds and runs an equipment page: it creates slot columns, weapon sets, a doll, an attribute
 * view and dye controls as child frames, lays them out, and cross-fades the sets that share a
 * spot. Its central state is three fades, for town outfit, PvP outfit and dye mode. Callbacks set
 * their targets, the advance message moves them, and EqpPageChildOpacity turns them into an
 * opacity per child. Outfit and dye clicks are passed on to the inventory, dye manager or layout,
 * whose callbacks then update the page. Children must exist before SetInventory runs, because it
 * looks them up to fill them.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPageInventory.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPageToggleMode.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Ui::Equipment {

namespace {

constexpr const char* EQP_PAGE_LISTENER = "Equipment Page";
constexpr uint32_t EQP_PAGE_MOUSE = 8;
constexpr uint32_t EQP_PAGE_NOTIFY_STYLE = 0x90;
constexpr uint32_t EQP_PAGE_ART_SHADER = 1;
constexpr uint32_t PAGE_BROADCAST_FIRST = 0x10000000;

// Art: the separators, the outfit buttons, the dye buttons, the plates.
constexpr uint32_t EQP_PAGE_ART_SEPARATOR = 155901;
// Runs 156285 to 156287, so the next id already belongs to the town button. That is why the outfit
// buttons are made without disabled art.
constexpr uint32_t EQP_PAGE_ART_ARMOR_BUTTON = 156285;  // then hover, pressed
constexpr uint32_t EQP_PAGE_ART_TOWN_BUTTON = 156288;
constexpr uint32_t EQP_PAGE_ART_DYE_RESTORE = 156869;  // six images
constexpr uint32_t EQP_PAGE_ART_DYE_REVERT = 156881;   // then hover, pressed, disabled
constexpr uint32_t EQP_PAGE_ART_DOLL_PLATE = 156284;
constexpr uint32_t EQP_PAGE_ART_BOTTOM_PLATE = 156327;
constexpr uint32_t EQP_PAGE_SEPARATOR_COLOR = 0xFF000000;

// Size of a separator on the page. The artwork is 512 wide, so its full width is drawn into 200
// while the height stays 16.
constexpr Vec2 EQP_PAGE_SEPARATOR_SIZE = {200, 16};
constexpr float EQP_PAGE_SEPARATOR_ART_WIDTH = 512;
constexpr float EQP_PAGE_OUTFIT_BUTTON_SIZE = 64;
constexpr float EQP_PAGE_DYE_BUTTON_SIZE = 32;
// Width of the trinket and gathering columns, which are centred inside the wider right column; the
// separators start at that column's left edge instead.
constexpr float EQP_PAGE_RIGHT_STRIP_WIDTH = 150;
// Height of the band in which the aquatic helm and weapons are centred vertically. It is not a
// limit on their size.
constexpr float EQP_PAGE_BOTTOM_ROW_HEIGHT = 50;
constexpr float EQP_PAGE_BOTTOM_ROW_SPACING = 5;
constexpr float EQP_PAGE_COLUMNS_FROM_TOP = 60;
constexpr float EQP_PAGE_BELOW_COLUMN = 25;
// Offset of the restore button from the middle area's left edge and the page top; y counts
// downwards here and is subtracted during layout.
constexpr Vec2 EQP_PAGE_RESTORE_OFFSET = {80, 20};
// Measured from the restore button, not from the page, so moving that button moves this one too.
// Together the two offsets put the revert button 130 right of the middle area's left edge and 40
// below the top.
constexpr Vec2 EQP_PAGE_REVERT_OFFSET = {50, 20};
// The doll's area is the middle area moved this far right.
constexpr float EQP_PAGE_DOLL_SHIFT = 32;
// Size the plate is drawn at; the artwork itself is 256 x 64, so it is stretched in width only.
constexpr Vec2 EQP_PAGE_DOLL_PLATE_SIZE = {300, 64};
constexpr Vec2 EQP_PAGE_DOLL_PLATE_ART = {256, 64};
constexpr float EQP_PAGE_DOLL_PLATE_RISE = 25;
constexpr Vec2 EQP_PAGE_BOTTOM_PLATE_ART = {256, 30};

using namespace CharClient;

// The slot lists need static storage, because the column table keeps bare pointers to them and
// hands those on to the slot columns and to callers of EqpPageColumnSlots.
constexpr uint32_t SLOTS_AQUATIC_HEAD[] = {CHAR_EQUIP_SLOT_AQUATIC_HEAD};
constexpr uint32_t SLOTS_PVP_AQUATIC_HEAD[] = {CHAR_EQUIP_SLOT_PVP_AQUATIC_HEAD};
constexpr uint32_t SLOTS_TRINKETS[] = {CHAR_EQUIP_SLOT_ARMOR_BACK, CHAR_EQUIP_SLOT_CHARM_PRIMARY,
                                       CHAR_EQUIP_SLOT_CHARM_SECONDARY, CHAR_EQUIP_SLOT_NECK,
                                       CHAR_EQUIP_SLOT_FINGER_PRIMARY, CHAR_EQUIP_SLOT_FINGER_SECONDARY};
constexpr uint32_t SLOTS_PVP_TRINKETS[] = {CHAR_EQUIP_SLOT_PVP_ARMOR_BACK, CHAR_EQUIP_SLOT_PVP_CHARM_PRIMARY,
                                           CHAR_EQUIP_SLOT_PVP_CHARM_SECONDARY, CHAR_EQUIP_SLOT_PVP_NECK,
                                           CHAR_EQUIP_SLOT_PVP_FINGER_PRIMARY, CHAR_EQUIP_SLOT_PVP_FINGER_SECONDARY};
constexpr uint32_t SLOTS_CLOTHING[] = {CHAR_EQUIP_SLOT_CLOTHING_HEAD, CHAR_EQUIP_SLOT_CLOTHING_CHEST,
                                       CHAR_EQUIP_SLOT_CLOTHING_HANDS, CHAR_EQUIP_SLOT_CLOTHING_LEGS,
                                       CHAR_EQUIP_SLOT_CLOTHING_FEET};
constexpr uint32_t SLOTS_ARMOR[] = {CHAR_EQUIP_SLOT_ARMOR_HEAD,  CHAR_EQUIP_SLOT_ARMOR_SHOULDERS,
                                    CHAR_EQUIP_SLOT_ARMOR_CHEST, CHAR_EQUIP_SLOT_ARMOR_HANDS,
                                    CHAR_EQUIP_SLOT_ARMOR_LEGS,  CHAR_EQUIP_SLOT_ARMOR_FEET};
constexpr uint32_t SLOTS_PVP_ARMOR[] = {CHAR_EQUIP_SLOT_PVP_ARMOR_HEAD,  CHAR_EQUIP_SLOT_PVP_ARMOR_SHOULDERS,
                                        CHAR_EQUIP_SLOT_PVP_ARMOR_CHEST, CHAR_EQUIP_SLOT_PVP_ARMOR_HANDS,
                                        CHAR_EQUIP_SLOT_PVP_ARMOR_LEGS,  CHAR_EQUIP_SLOT_PVP_ARMOR_FEET};
constexpr uint32_t SLOTS_GATHERING[] = {CHAR_EQUIP_SLOT_GATHER_FORAGING, CHAR_EQUIP_SLOT_GATHER_LOGGING,
                                        CHAR_EQUIP_SLOT_GATHER_MINING};
constexpr uint32_t SLOTS_TOY[] = {CHAR_EQUIP_SLOT_WEAPON_TOY};

// One slot column: the child code it is created under, its frame style, and the equipment slots it
// shows. A dye column and its ordinary counterpart point at the same slot list, so a change to the
// list reaches both.
struct EqpPageColumn {
    uint32_t child;
    uint32_t style;
    const uint32_t* slots;
    uint32_t count;
};

// Takes the array by reference so that N is deduced and the count cannot drift from the list:
// SLOTS_GATHERING has three entries, so its column gets a count of 3.
template <size_t N>
constexpr EqpPageColumn Column(uint32_t child, uint32_t style, const uint32_t (&slots)[N]) {
    return {child, style, slots, uint32_t(N)};
}

// The small columns must stay together as the first five table entries, since CreateChildren
// splits the table at index 5 to make the separators in between.
constexpr uint32_t SMALL = PAGE_STYLE_SLOT_COLUMN_SMALL;
constexpr uint32_t LARGE = PAGE_STYLE_CHILD;

// The slot columns in the order they are made.
constexpr EqpPageColumn EQP_PAGE_COLUMNS[] = {
    Column(PAGE_CHILD_AQUATIC_HEAD, SMALL, SLOTS_AQUATIC_HEAD),
    Column(PAGE_CHILD_PVP_AQUATIC_HEAD, SMALL, SLOTS_PVP_AQUATIC_HEAD),
    Column(PAGE_CHILD_TRINKETS, SMALL, SLOTS_TRINKETS),
    Column(PAGE_CHILD_PVP_TRINKETS, SMALL, SLOTS_PVP_TRINKETS),
    Column(PAGE_CHILD_GATHERING, SMALL, SLOTS_GATHERING),
    Column(PAGE_CHILD_ARMOR, LARGE, SLOTS_ARMOR),
    Column(PAGE_CHILD_DYE_ARMOR, LARGE, SLOTS_ARMOR),
    Column(PAGE_CHILD_PVP_ARMOR, LARGE, SLOTS_PVP_ARMOR),
    Column(PAGE_CHILD_DYE_PVP_ARMOR, LARGE, SLOTS_PVP_ARMOR),
    Column(PAGE_CHILD_CLOTHING, LARGE, SLOTS_CLOTHING),
    Column(PAGE_CHILD_DYE_CLOTHING, LARGE, SLOTS_CLOTHING),
    Column(PAGE_CHILD_TOY, LARGE, SLOTS_TOY),
};

// The drawing layers of the children that have one.
struct EqpPageLayer {
    uint32_t child;
    int32_t layer;
};
// Children left out of this table, such as the inventory list, the attributes and the separators,
// keep the layer they were created with.
constexpr EqpPageLayer EQP_PAGE_LAYERS[] = {
    {PAGE_CHILD_PAPER_DOLL, 0},           {PAGE_CHILD_AQUATIC_HEAD, 1},       {PAGE_CHILD_PVP_AQUATIC_HEAD, 1},
    {PAGE_CHILD_TRINKETS, 1},             {PAGE_CHILD_PVP_TRINKETS, 1},       {PAGE_CHILD_GATHERING, 1},
    {PAGE_CHILD_AQUATIC_WEAPONS, 1},      {PAGE_CHILD_PVP_AQUATIC_WEAPONS, 1}, {PAGE_CHILD_CLOTHING, 2},
    {PAGE_CHILD_DYE_CLOTHING, 2},         {PAGE_CHILD_DYE_ARMOR, 2},          {PAGE_CHILD_DYE_PVP_ARMOR, 2},
    {PAGE_CHILD_ARMOR, 2},                {PAGE_CHILD_PVP_ARMOR, 2},          {PAGE_CHILD_TOY, 3},
    {PAGE_CHILD_WEAPONS, 3},              {PAGE_CHILD_PVP_WEAPONS, 3},        {PAGE_CHILD_OUTFIT_ARMOR, 4},
    {PAGE_CHILD_OUTFIT_TOWN, 4},          {PAGE_CHILD_DYE_RESTORE, 5},        {PAGE_CHILD_DYE_REVERT, 5},
    {PAGE_CHILD_DYE_PANEL, 5},            {PAGE_CHILD_DYE_MODE, 5},
};

// The character has taken another model's shape: its first transformation
// names a model.
bool EqpPageIsTransformedModel(CCharacter* character) {
    // A null character gives a null definition and so false, which means that a page opened
    // without a controlled character is treated as not transformed.
    const Content::ITransformationDef* def =
        character ? character->GetTransformationMgr()->GetTransformation(0) : nullptr;
    return def && def->GetModel();
}

// An icon button of consecutive art ids (normal, hover, pressed and, when
// given, disabled), side x side.
uint32_t EqpPageCreateIconButton(uint32_t parent, uint32_t childCode, uint32_t firstArt, float side, bool disabledArt,
                                 uint32_t textId) {
    // The fourth name is formed for any button but passed on only with disabledArt. For the armor
    // button it would be 156288, the town button's normal image.
    const CUiArtName normal(firstArt), hover(firstArt + 1), pressed(firstArt + 2), disabled(firstArt + 3);
    const CtlBtnIconSet icons = {{side, side},  {0, 0, side, side}, normal.Get(),
                                 hover.Get(),   pressed.Get(),      disabledArt ? disabled.Get() : nullptr};
    // The icon set is a local, so the pointer given to the control is good only until this
    // function returns.
    const uint32_t button =
        FrameCreate(parent, PAGE_STYLE_CHILD, childCode, CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
    if (button)
        CtlBtnIconSetText(button, TextGetCoded(textId));
    return button;
}

uint32_t EqpPageCreateSeparator(uint32_t parent, uint32_t childCode) {
    const uint32_t image = FrameCreate(parent, PAGE_STYLE_CHILD, childCode, SimpleImageFrameProc, nullptr);
    if (!image)
        return 0;
    ISimpleImageFrame* frame = CtlInstanceFromFrame<ISimpleImageFrame>(image);
    const CUiArtName name(EQP_PAGE_ART_SEPARATOR);
    // Both the artwork size and the content rectangle cover the full 512 x 16 image; the narrowing
    // to 200 comes from the frame size set during layout.
    const float artwork[2] = {EQP_PAGE_SEPARATOR_ART_WIDTH, EQP_PAGE_SEPARATOR_SIZE.y};
    const float content[4] = {0, 0, EQP_PAGE_SEPARATOR_ART_WIDTH, EQP_PAGE_SEPARATOR_SIZE.y};
    frame->SetImage(name.Get(), artwork, content);
    frame->SetColor(EQP_PAGE_SEPARATOR_COLOR);
    return image;
}

// A missing child (frame 0) counts as having no size, so the layout can do its sums without
// checking which optional parts were created.
Vec2 EqpPageNative(uint32_t frame) {
    return frame ? FrameGetNativeSize(frame) : Vec2{0, 0};
}

// The native size within the room the page gives: a slot column answers
// with as many rows as its slots need at that width.
Vec2 EqpPageNativeFit(uint32_t frame, Vec2 room) {
    return frame ? FrameGetNativeSizeFit(frame, room) : Vec2{0, 0};
}

// Places the frame with its visual top left corner at (x, top).
void EqpPagePlaceTopLeft(uint32_t frame, float x, float top, Vec2 size) {
    if (frame)
        FrameSetPosAndSize(frame, {x, top - size.y}, size);
}

}  // namespace

// Derives the speed from the distance still to go, so a fade takes the whole duration even when it
// is redirected halfway. From 0.25 to 1 in 0.5 seconds the speed is 1.5 per second, and an Advance
// of 0.1 brings the value to 0.4. Without a positive duration the value lands on the target at
// once, which also avoids dividing by zero.
void CPageFade::SetTarget(float newTarget) {
    target = newTarget;
    speed = duration > 0 ? std::fabs(target - value) / duration : 0;
    if (duration <= 0)
        value = target;
}

// Sets value and target together, so later Advance calls return early and nothing animates. Used
// when the page shows a new inventory, where there is no earlier state to fade from.
void CPageFade::Jump(float v) {
    value = target = v;
    speed = 0;
}

void CPageFade::Advance(float seconds) {
    // Written as a negated comparison so that a NaN time is rejected along with zero and negative
    // ones.
    if (value == target || !(seconds > 0))
        return;
    const float step = seconds * speed;
    // Clamping to the target in either direction stops a long frame from overshooting, and makes
    // value equal target exactly, which the early return above relies on.
    value = value < target ? std::min(target, value + step) : std::max(target, value - step);
}

// Combines the fades so that children sharing a spot replace one another. With d at 0.3 and b1 and
// b2 at 0, ARMOR gets 1 - 0.3 = 0.7 and DYE_ARMOR min(0.3, 1, 1) = 0.3, while CLOTHING stays at 0.
// Taking the min or max rather than a product means the strongest reason to hide a child decides.
// Inputs from 0 to 1 give results from 0 to 1.
float EqpPageChildOpacity(uint32_t child, const PageFades& f) {
    switch (child) {
    case PAGE_CHILD_AQUATIC_HEAD:
    case PAGE_CHILD_TRINKETS:
    case PAGE_CHILD_ARMOR:
    case PAGE_CHILD_WEAPONS:
    // Any one of the three fades is enough to hide the ordinary set.
    case PAGE_CHILD_AQUATIC_WEAPONS: return 1 - std::max({f.d, f.b1, f.b2});
    case PAGE_CHILD_PVP_AQUATIC_HEAD:
    case PAGE_CHILD_PVP_TRINKETS:
    case PAGE_CHILD_PVP_ARMOR:
    case PAGE_CHILD_PVP_WEAPONS:
    case PAGE_CHILD_PVP_AQUATIC_WEAPONS: return std::min(f.b2, 1 - f.d);
    case PAGE_CHILD_CLOTHING:
    case PAGE_CHILD_TOY: return std::min(f.b1, 1 - f.d);
    case PAGE_CHILD_ATTRIBUTES:
    case PAGE_CHILD_SEPARATOR_LOW:
    case PAGE_CHILD_SEPARATOR_TOP:
    case PAGE_CHILD_SEPARATOR_MID:
    // These ignore b2, so they stay visible while the ordinary and PvP sets change places around
    // them.
    case PAGE_CHILD_GATHERING: return 1 - std::max(f.d, f.b1);
    case PAGE_CHILD_DYE_ARMOR: return std::min({f.d, 1 - f.b1, 1 - f.b2});
    case PAGE_CHILD_DYE_CLOTHING: return std::min({f.d, f.b1, 1 - f.b2});
    case PAGE_CHILD_DYE_PVP_ARMOR: return std::min({f.d, 1 - f.b1, f.b2});
    case PAGE_CHILD_DYE_RESTORE:
    case PAGE_CHILD_DYE_REVERT:
    case PAGE_CHILD_DYE_PANEL: return f.d;
    case PAGE_CHILD_INVENTORY: return 1 - f.d;
    // The doll, the outfit buttons and the dye mode button end up here and stay opaque in every
    // mode.
    default: return 1;
    }
}

// Works out which outfit buttons can be pressed and their texts. The armor button is off while
// armor is worn, on from the town outfit, and on from another outfit such as PvP only on a PvP
// map. The town button is off only while the town outfit is worn.
PageOutfitButtons EqpPageOutfitButtons(uint32_t outfit, bool pvpMap) {
    const bool armor = outfit != PAGE_OUTFIT_ARMOR && (outfit == PAGE_OUTFIT_TOWN || pvpMap);
    const bool town = outfit != PAGE_OUTFIT_TOWN;
    return {armor, armor ? PAGE_TEXT_ARMOR_ENABLED : PAGE_TEXT_ARMOR_DISABLED, town,
            outfit == PAGE_OUTFIT_TOWN ? PAGE_TEXT_TOWN_SHOWN : PAGE_TEXT_TOWN};
}

// Looks up a column's slot list by child code. A code that is no slot column gives null and a
// count of 0, so a loop over the count is still correct. The count pointer is written on both
// paths and must not be null.
const uint32_t* EqpPageColumnSlots(uint32_t child, uint32_t* count) {
    for (const EqpPageColumn& column : EQP_PAGE_COLUMNS) {
        if (column.child == child) {
            *count = column.count;
            return column.slots;
        }
    }
    *count = 0;
    return nullptr;
}

CPageFrame::CPageFrame() = default;

CPageFrame::~CPageFrame() {
    if (m_player)
        m_player->RemoveNotify(this);
    if (m_inventory)
        m_inventory->RemoveNotify(this, EQP_PAGE_LISTENER);
    // The attached state and the manager pointer are saved first because UnsubscribeDye clears the
    // member. Detaching comes last, when the page is no longer registered and so is not called
    // back while it is being destroyed.
    const bool dyeMode = m_dyeManager && m_dyeManager->IsCharacterAttached();
    IDyeManager* dyes = m_dyeManager;
    UnsubscribeDye();
    if (dyeMode)
        dyes->DetachCharacter();
}

// Sets the page up in a fixed order: children, then inventory, player and dye listeners, then the
// dye buttons, and finally layers and opacities, which have to see the children made before them.
void CPageFrame::OnCreate(const void*) {
    const EqpPageParts& parts = EqpPageGetParts();
    CreateChildren();
    const uint32_t self = ThisFrame();
    // Checked after the children are made, so that nothing is registered for a page frame that is
    // no longer valid.
    if (!FrameIsValid(self))
        return;
    FrameEnableMouse(self, EQP_PAGE_MOUSE);
    CharClient::CContext* chars = CharClientContext();
    CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    // Runs before m_dyeManager is set, which is why SetInventory can fetch the dye manager from
    // the parts itself.
    if (CInventory* inventory = character ? character->GetInventory() : nullptr)
        SetInventory(inventory);
    m_player = chars ? chars->GetControlledPlayer() : nullptr;
    if (m_player)
        m_player->AddNotify(this);
    m_dyeManager = parts.dyeManager ? parts.dyeManager() : nullptr;
    if (m_dyeManager) {
        m_dyeManager->AddNotify(this);
        m_dyeManager->GetLayout()->AddNotify(this);
        // Set only together with a non-null m_dyeManager, and cleared by UnsubscribeDye before
        // that pointer is. Code that finds this flag true may therefore use m_dyeManager without a
        // further check.
        m_layoutRegistered = true;
    }
    if (!EqpPageIsTransformedModel(character) && parts.dyeToggleProc) {
        const uint32_t mode = FrameCreate(self, Dye::TOGGLE_MODE_FRAME_STYLE, PAGE_CHILD_DYE_MODE, EqpDyeToggleModeProc,
                                          nullptr);
        FrameSetLayer(mode, 5);
    }
    if (parts.dyeToggleProc) {
        // The cast selects the notify interface through which the button reports back; its presses
        // arrive in OnToggle, not in the child notify handler that serves the icon buttons.
        const uint32_t restore = FrameCreate(self, EQP_PAGE_NOTIFY_STYLE, PAGE_CHILD_DYE_RESTORE, parts.dyeToggleProc,
                                             static_cast<Dye::IToggleBtnNotify*>(this));
        if (restore) {
            Dye::ToggleBtnArt art;
            for (uint32_t i = 0; i < Dye::TOGGLE_BTN_IMAGES; ++i)
                art.images[i] = EQP_PAGE_ART_DYE_RESTORE + i;
            art.artSize = {EQP_PAGE_DYE_BUTTON_SIZE, EQP_PAGE_DYE_BUTTON_SIZE};
            art.sourceRect = {0, 0, EQP_PAGE_DYE_BUTTON_SIZE, EQP_PAGE_DYE_BUTTON_SIZE};
            art.toolTipText = PAGE_TEXT_DYE_RESTORE;
            CtlInstanceFromFrame<Dye::IToggleBtn>(restore)->SetArt(art);
        }
    }
    const uint32_t revert = EqpPageCreateIconButton(self, PAGE_CHILD_DYE_REVERT, EQP_PAGE_ART_DYE_REVERT,
                                                    EQP_PAGE_DYE_BUTTON_SIZE, true, PAGE_TEXT_DYE_REVERT);
    // Starts disabled and is enabled by OnLayoutChanged, once there is an edit to take back.
    FrameEnable(revert, false);
    // Goes last so that the dye buttons created just above get their layers too; codes without a
    // frame are skipped.
    for (const EqpPageLayer& entry : EQP_PAGE_LAYERS) {
        if (const uint32_t child = GetChildFrame(entry.child))
            FrameSetLayer(child, entry.layer);
    }
    // The new children need their first opacities here, because SetInventory does not run when
    // there is no inventory.
    ApplyOpacities();
}

// Makes the children that need no inventory yet. Most kinds come from the factories in
// EqpPageParts, and an absent factory simply leaves its children out; later code copes because it
// checks each lookup.
void CPageFrame::CreateChildren() {
    const EqpPageParts& parts = EqpPageGetParts();
    const uint32_t self = ThisFrame();
    // Creates the table entries from 'from' up to but not including 'to'. The factory test sits in
    // the loop condition, so without a factory the loop ends at once.
    auto columns = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; parts.createSlotColumn && i < to; ++i)
            parts.createSlotColumn(self, EQP_PAGE_COLUMNS[i].style, EQP_PAGE_COLUMNS[i].child);
    };
    columns(0, 5);
    for (const uint32_t image : {PAGE_CHILD_SEPARATOR_TOP, PAGE_CHILD_SEPARATOR_LOW, PAGE_CHILD_SEPARATOR_MID})
        EqpPageCreateSeparator(self, image);
    columns(5, uint32_t(std::size(EQP_PAGE_COLUMNS)));
    if (parts.createWeaponSets) {
        parts.createWeaponSets(self, PAGE_STYLE_CHILD, PAGE_CHILD_WEAPONS);
        parts.createWeaponSets(self, PAGE_STYLE_CHILD, PAGE_CHILD_PVP_WEAPONS);
    }
    if (parts.createAquaticWeaponSets) {
        parts.createAquaticWeaponSets(self, PAGE_STYLE_CHILD, PAGE_CHILD_AQUATIC_WEAPONS);
        parts.createAquaticWeaponSets(self, PAGE_STYLE_CHILD, PAGE_CHILD_PVP_AQUATIC_WEAPONS);
    }
    if (parts.createPaperDoll)
        parts.createPaperDoll(self, PAGE_CHILD_PAPER_DOLL, nullptr);
    if (parts.createAttributes)
        parts.createAttributes(self, PAGE_STYLE_CHILD, PAGE_CHILD_ATTRIBUTES);
    const uint32_t inset = FrameCreate(self, EQP_PAGE_NOTIFY_STYLE, PAGE_CHILD_DYE_PANEL, InsetViewProc, this);
    if (IInsetView* view = inset ? CtlInstanceFromFrame<IInsetView>(inset) : nullptr) {
        view->SetTitleBarShown(false);
        if (parts.dyePanelProc)
            view->SetContent(0, 0, parts.dyePanelProc, nullptr);
    }
    FrameCreate(self, PAGE_STYLE, PAGE_CHILD_INVENTORY, EqpEquipmentListProc, nullptr);
    EqpPageCreateIconButton(self, PAGE_CHILD_OUTFIT_ARMOR, EQP_PAGE_ART_ARMOR_BUTTON, EQP_PAGE_OUTFIT_BUTTON_SIZE,
                            false, PAGE_TEXT_ARMOR_DISABLED);
    EqpPageCreateIconButton(self, PAGE_CHILD_OUTFIT_TOWN, EQP_PAGE_ART_TOWN_BUTTON, EQP_PAGE_OUTFIT_BUTTON_SIZE,
                            false, PAGE_TEXT_TOWN);
}

// Switches the page to another inventory: hands it to the slot columns, weapon sets, doll and
// list, moves the listener registration, then jumps the fades to match. A null inventory clears
// the doll's character and counts as the armor outfit for the fades.
void CPageFrame::SetInventory(CInventory* inventory) {
    const EqpPageParts& parts = EqpPageGetParts();
    for (const EqpPageColumn& column : EQP_PAGE_COLUMNS) {
        const uint32_t frame = GetChildFrame(column.child);
        if (frame && parts.setSlotColumn)
            parts.setSlotColumn(frame, inventory, column.slots, column.count);
    }
    for (const uint32_t code : {PAGE_CHILD_WEAPONS, PAGE_CHILD_AQUATIC_WEAPONS, PAGE_CHILD_PVP_WEAPONS,
                                PAGE_CHILD_PVP_AQUATIC_WEAPONS}) {
        const uint32_t frame = GetChildFrame(code);
        if (frame && parts.setWeaponSets)
            parts.setWeaponSets(frame, inventory);
    }
    const uint32_t doll = GetChildFrame(PAGE_CHILD_PAPER_DOLL);
    if (doll && parts.setPaperDoll)
        parts.setPaperDoll(doll, inventory ? inventory->GetOwnerCharacter() : nullptr);
    if (const uint32_t list = GetChildFrame(PAGE_CHILD_INVENTORY))
        CtlInstanceFromFrame<IEquipmentListFrame>(list)->SetInventory(inventory);
    // Leaving the old inventory before joining the new one keeps a single registration, even when
    // the same inventory is set twice.
    if (m_inventory)
        m_inventory->RemoveNotify(this, EQP_PAGE_LISTENER);
    m_inventory = inventory;
    if (m_inventory)
        m_inventory->AddNotify(this, EQP_PAGE_LISTENER);
    const uint32_t outfit = m_inventory ? m_inventory->GetOutfit() : PAGE_OUTFIT_ARMOR;
    // For the armor outfit both fades are 0, which is what shows the ordinary columns.
    m_fades[FADE_TOWN].Jump(outfit == PAGE_OUTFIT_TOWN ? 1.0f : 0.0f);
    m_fades[FADE_PVP].Jump(outfit == PAGE_OUTFIT_PVP ? 1.0f : 0.0f);
    // During OnCreate the member is still null, so the manager is fetched for this query alone; it
    // is neither stored nor listened to here.
    IDyeManager* dyes = m_dyeManager ? m_dyeManager : (parts.dyeManager ? parts.dyeManager() : nullptr);
    m_fades[FADE_DYE].Jump(dyes && dyes->IsCharacterAttached() ? 1.0f : 0.0f);
    RefreshOutfitButtons();
    ApplyOpacities();
}

// Starts the animated change between outfits. At most one of the two targets is 1, and going from
// town to PvP lowers one fade while raising the other.
void CPageFrame::SetOutfitTargets(uint32_t outfit) {
    m_fades[FADE_TOWN].SetTarget(outfit == PAGE_OUTFIT_TOWN ? 1.0f : 0.0f);
    m_fades[FADE_PVP].SetTarget(outfit == PAGE_OUTFIT_PVP ? 1.0f : 0.0f);
}

void CPageFrame::RefreshOutfitButtons() {
    ASSERTMSG(m_inventory, "m_inventoryRegd");
    if (!m_inventory)
        return;
    const PageOutfitButtons state = EqpPageOutfitButtons(m_inventory->GetOutfit(), MsnIsPvpMap());
    if (const uint32_t armor = GetChildFrame(PAGE_CHILD_OUTFIT_ARMOR)) {
        FrameEnable(armor, state.armorEnabled);
        CtlBtnIconSetText(armor, TextGetCoded(state.armorText));
    }
    if (const uint32_t town = GetChildFrame(PAGE_CHILD_OUTFIT_TOWN)) {
        FrameEnable(town, state.townEnabled);
        CtlBtnIconSetText(town, TextGetCoded(state.townText));
    }
}

// Pushes the current fade values to the children that exist. The page is invalidated as well
// because its own painting depends on the fades: the strip behind the bottom row takes its alpha
// from them.
void CPageFrame::ApplyOpacities() {
    const PageFades fades = {m_fades[FADE_TOWN].value, m_fades[FADE_PVP].value, m_fades[FADE_DYE].value};
    for (uint32_t code = 0; code < PAGE_CHILDREN; ++code) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetOpacity(child, EqpPageChildOpacity(code, fades));
    }
    FrameInvalidate(ThisFrame());
}

void CPageFrame::EnableRevert(bool enabled) {
    if (const uint32_t revert = GetChildFrame(PAGE_CHILD_DYE_REVERT))
        FrameEnable(revert, enabled);
}

// Ends both dye registrations. The layout is reached through the manager, so it has to be left
// before the pointer is cleared. A second call finds a null manager and does nothing, so the
// shutdown callback and the destructor can both call it.
void CPageFrame::UnsubscribeDye() {
    if (!m_dyeManager)
        return;
    if (m_layoutRegistered)
        m_dyeManager->GetLayout()->RemoveNotify(this);
    m_layoutRegistered = false;
    m_dyeManager->RemoveNotify(this);
    m_dyeManager = nullptr;
}

// Moves the fades by the elapsed seconds. A message without data counts as 0 seconds and leaves
// the values as they are.
void CPageFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float elapsed = param ? static_cast<const FrameAdvanceMsg*>(param)->elapsed : 0;
    for (CPageFade& fade : m_fades)
        fade.Advance(elapsed);
    ApplyOpacities();
}

// Turns clicks into requests. The page's own look does not change here: fades and buttons follow
// in OnOutfitChanged, and the revert button's state in the layout callbacks.
void CPageFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    switch (msg->childCode) {
    case PAGE_CHILD_OUTFIT_ARMOR:
        if (m_inventory)
            m_inventory->RequestOutfit(PAGE_OUTFIT_ARMOR);
        break;
    case PAGE_CHILD_OUTFIT_TOWN:
        if (m_inventory)
            m_inventory->RequestOutfit(PAGE_OUTFIT_TOWN);
        break;
    case PAGE_CHILD_DYE_REVERT:
        // The registered flag also guarantees a manager, and an unmodified layout is left alone.
        if (m_layoutRegistered && m_dyeManager->GetLayout()->IsModified())
            m_dyeManager->GetLayout()->Revert();
        break;
    default: break;
    }
}

// Lays out all children from the page size. With y growing upwards, 'top' starts at the page
// height and is lowered by whatever each row uses.
void CPageFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float w = sized->width;
    const float h = sized->height;
    // The right column, from its top down.
    const float right = w - PAGE_RIGHT_COLUMN_WIDTH;
    float top = h;
    if (const uint32_t attributes = GetChildFrame(PAGE_CHILD_ATTRIBUTES)) {
        const Vec2 native = FrameGetNativeSizeFit(attributes, {PAGE_RIGHT_COLUMN_WIDTH, h});
        EqpPagePlaceTopLeft(attributes, right, top, {PAGE_RIGHT_COLUMN_WIDTH, native.y});
        top -= native.y;
    }
    const float strip = right + (PAGE_RIGHT_COLUMN_WIDTH - EQP_PAGE_RIGHT_STRIP_WIDTH) / 2;
    // Places a frame at the current top and, if 'takes' is set, lowers the top by its height. With
    // top at 500 a separator leaves 484; passing false keeps the top there, so the next frame
    // lands on the same spot. A missing frame uses no room.
    auto stack = [&](uint32_t code, bool takes) {
        const uint32_t frame = GetChildFrame(code);
        if (!frame)
            return;
        const bool image = code == PAGE_CHILD_SEPARATOR_TOP || code == PAGE_CHILD_SEPARATOR_MID ||
                           code == PAGE_CHILD_SEPARATOR_LOW;
        const Vec2 size = image ? EQP_PAGE_SEPARATOR_SIZE
                                : Vec2{EQP_PAGE_RIGHT_STRIP_WIDTH,
                                       EqpPageNativeFit(frame, {EQP_PAGE_RIGHT_STRIP_WIDTH, h}).y};
        const float x = image ? right : strip;
        EqpPagePlaceTopLeft(frame, x, top, size);
        if (takes)
            top -= size.y;
    };
    stack(PAGE_CHILD_SEPARATOR_TOP, true);
    // Takes no height because the PvP trinkets go in the same place; the call for those moves the
    // top down for both.
    stack(PAGE_CHILD_TRINKETS, false);
    stack(PAGE_CHILD_PVP_TRINKETS, true);
    stack(PAGE_CHILD_SEPARATOR_MID, true);
    stack(PAGE_CHILD_GATHERING, true);
    stack(PAGE_CHILD_SEPARATOR_LOW, true);
    // The bottom row: the aquatic helm beside the aquatic weapons, centred.
    const float center = right + PAGE_RIGHT_COLUMN_WIDTH / 2;
    // Both pairs are placed from the same 'top', so the ordinary and PvP rows overlap and can
    // cross-fade.
    for (const auto& [head, weapons] : {std::pair{PAGE_CHILD_AQUATIC_HEAD, PAGE_CHILD_AQUATIC_WEAPONS},
                                       std::pair{PAGE_CHILD_PVP_AQUATIC_HEAD, PAGE_CHILD_PVP_AQUATIC_WEAPONS}}) {
        const Vec2 a = EqpPageNative(GetChildFrame(head));
        const Vec2 b = EqpPageNative(GetChildFrame(weapons));
        // Centres the two pieces as one group. With widths 40 and 90 the group is 40 + 5 + 90 =
        // 135 wide, so the helm starts 67.5 left of the centre and the weapons 22.5 left of it. If
        // the taller piece is 40 high, the row starts (50 - 40) / 2 = 5 below the top.
        const float x = center - (a.x + EQP_PAGE_BOTTOM_ROW_SPACING + b.x) / 2;
        const float rowTop = top - (EQP_PAGE_BOTTOM_ROW_HEIGHT - std::max(a.y, b.y)) / 2;
        EqpPagePlaceTopLeft(GetChildFrame(head), x, rowTop, a);
        EqpPagePlaceTopLeft(GetChildFrame(weapons), x + a.x + EQP_PAGE_BOTTOM_ROW_SPACING, rowTop, b);
    }
    // The left column.
    for (const uint32_t code : {PAGE_CHILD_DYE_PANEL, PAGE_CHILD_INVENTORY})
        EqpPagePlaceTopLeft(GetChildFrame(code), 0, h, {PAGE_LEFT_COLUMN_WIDTH, h});
    // The middle area's controls and columns.
    const float middle = PAGE_MIDDLE_LEFT;
    const Vec2 modeSize = EqpPageNative(GetChildFrame(PAGE_CHILD_DYE_MODE));
    EqpPagePlaceTopLeft(GetChildFrame(PAGE_CHILD_DYE_MODE), middle, h, modeSize);
    const Vec2 restore = {middle + EQP_PAGE_RESTORE_OFFSET.x, h - EQP_PAGE_RESTORE_OFFSET.y};
    EqpPagePlaceTopLeft(GetChildFrame(PAGE_CHILD_DYE_RESTORE), restore.x, restore.y,
                        {EQP_PAGE_DYE_BUTTON_SIZE, EQP_PAGE_DYE_BUTTON_SIZE});
    EqpPagePlaceTopLeft(GetChildFrame(PAGE_CHILD_DYE_REVERT), restore.x + EQP_PAGE_REVERT_OFFSET.x,
                        restore.y - EQP_PAGE_REVERT_OFFSET.y, {EQP_PAGE_DYE_BUTTON_SIZE, EQP_PAGE_DYE_BUTTON_SIZE});
    const float columnsTop = h - EQP_PAGE_COLUMNS_FROM_TOP;
    // Places a column and returns the top for whatever goes below it. With a page height of 600
    // the first top is 540, and a column 300 high returns 540 - 300 - 25 = 215.
    auto column = [&](uint32_t code, float columnTop) {
        const uint32_t frame = GetChildFrame(code);
        const float height = EqpPageNativeFit(frame, {PAGE_SLOT_COLUMN_WIDTH, h}).y;
        EqpPagePlaceTopLeft(frame, middle, columnTop, {PAGE_SLOT_COLUMN_WIDTH, height});
        return columnTop - height - EQP_PAGE_BELOW_COLUMN;
    };
    for (const auto& [slots, below] : {std::pair{PAGE_CHILD_ARMOR, PAGE_CHILD_WEAPONS},
                                      std::pair{PAGE_CHILD_PVP_ARMOR, PAGE_CHILD_PVP_WEAPONS},
                                      std::pair{PAGE_CHILD_CLOTHING, PAGE_CHILD_TOY}})
        column(below, column(slots, columnsTop));
    for (const uint32_t code : {PAGE_CHILD_DYE_ARMOR, PAGE_CHILD_DYE_PVP_ARMOR, PAGE_CHILD_DYE_CLOTHING})
        column(code, columnsTop);
    // The doll's area: the outfit buttons across its top, the doll filling it.
    const float dollLeft = middle + EQP_PAGE_DOLL_SHIFT;
    const float dollRight = w - PAGE_MIDDLE_RIGHT_MARGIN + EQP_PAGE_DOLL_SHIFT;
    const Vec2 armor = EqpPageNative(GetChildFrame(PAGE_CHILD_OUTFIT_ARMOR));
    const Vec2 town = EqpPageNative(GetChildFrame(PAGE_CHILD_OUTFIT_TOWN));
    // Centres the two buttons as a pair without a gap: the armor button starts here and the town
    // button follows directly at its right edge.
    const float buttons = (dollLeft + dollRight) / 2 - (armor.x + town.x) / 2;
    EqpPagePlaceTopLeft(GetChildFrame(PAGE_CHILD_OUTFIT_ARMOR), buttons, h, armor);
    EqpPagePlaceTopLeft(GetChildFrame(PAGE_CHILD_OUTFIT_TOWN), buttons + armor.x, h, town);
    // On a narrow page the right edge can fall left of the left one, so the width is held to at
    // least 1.
    EqpPagePlaceTopLeft(GetChildFrame(PAGE_CHILD_PAPER_DOLL), dollLeft, h, {std::max(1.0f, dollRight - dollLeft), h});
}

// The plate under the doll's feet, and the strip behind the bottom row.
void CPageFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
    const uint32_t self = ThisFrame();
    FrameContentParams params;
    params.Init();
    if (const uint32_t doll = GetChildFrame(PAGE_CHILD_PAPER_DOLL)) {
        const Vec2 pos = FrameGetPosition(doll);
        const Vec2 size = FrameGetSize(doll);
        // The shift is added again, although the doll's frame already includes it, so the plate's
        // centre lies 32 right of the frame's centre. For a doll at x 0 and 400 wide that is 232,
        // and the plate spans 82 to 382.
        const float cx = pos.x + size.x / 2 + EQP_PAGE_DOLL_SHIFT;
        // pos.y is the doll's lower edge. With the doll at y 0 the centre is at 25, so the plate
        // reaches from -7 to 57.
        const float cy = pos.y + EQP_PAGE_DOLL_PLATE_RISE;
        const FrameRect plate = {cx - EQP_PAGE_DOLL_PLATE_SIZE.x / 2, cy - EQP_PAGE_DOLL_PLATE_SIZE.y / 2,
                                 cx + EQP_PAGE_DOLL_PLATE_SIZE.x / 2, cy + EQP_PAGE_DOLL_PLATE_SIZE.y / 2};
        UiArtDrawQuad(self, EQP_PAGE_ART_DOLL_PLATE, EQP_PAGE_ART_SHADER, EQP_PAGE_DOLL_PLATE_ART, params, plate, 0);
    }
    const uint32_t head = GetChildFrame(PAGE_CHILD_AQUATIC_HEAD);
    const uint32_t weapons = GetChildFrame(PAGE_CHILD_AQUATIC_WEAPONS);
    // Without either frame the rectangle below would stay inverted, so nothing is drawn.
    if (!head && !weapons)
        return;
    // Starts inside out, so the first frame measured replaces all four edges and the second can
    // only widen them.
    FrameRect strip = {SIZE_LIMIT, SIZE_LIMIT, -SIZE_LIMIT, -SIZE_LIMIT};
    for (const uint32_t frame : {head, weapons}) {
        if (!frame)
            continue;
        const Vec2 pos = FrameGetPosition(frame);
        const Vec2 size = FrameGetSize(frame);
        strip = {std::min(strip.x0, pos.x), std::min(strip.y0, pos.y), std::max(strip.x1, pos.x + size.x),
                 std::max(strip.y1, pos.y + size.y)};
    }
    const PageFades fades = {m_fades[FADE_TOWN].value, m_fades[FADE_PVP].value, m_fades[FADE_DYE].value};
    // The strip serves both rows, so it follows the more visible one. Halfway between them, with
    // b2 at 0.5 and the others at 0, both are at 0.5.
    const float alpha = std::max(EqpPageChildOpacity(PAGE_CHILD_AQUATIC_HEAD, fades),
                                 EqpPageChildOpacity(PAGE_CHILD_PVP_AQUATIC_HEAD, fades));
    // Only the alpha byte varies; the other three stay at full. An alpha of 0.5 gives 127.5, which
    // rounds to 128 and makes the colour 0x80FFFFFF.
    params.SetColor((uint32_t(std::lround(255 * std::clamp(alpha, 0.0f, 1.0f))) << 24) | 0xFFFFFF);
    UiArtDrawQuad(self, EQP_PAGE_ART_BOTTOM_PLATE, EQP_PAGE_ART_SHADER, EQP_PAGE_BOTTOM_PLATE_ART, params, strip, 0);
}

// Broadcasts (0x10000000 up) pass every frame; only a control message of
// the page's own range that it does not know is a caller's mistake.
void CPageFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    // The message parameter is the inventory pointer itself, not a structure that holds one.
    if (hdr.msgId == PAGE_MSG_SET_INVENTORY)
        SetInventory(static_cast<CInventory*>(param));
    else
        ASSERTMSG(hdr.msgId < FRAME_MSG_EX || hdr.msgId >= PAGE_BROADCAST_FIRST,
                  "No valid case for switch variable 'hdr.msgId'");
}

void CPageFrame::OnPlayerDestroyed(CharClient::IPlayer* player) {
    // Notices about a player other than the registered one are ignored. Clearing the member
    // afterwards keeps the destructor from unregistering from a destroyed player.
    if (player != m_player)
        return;
    m_player->RemoveNotify(this);
    m_player = nullptr;
}

// Drops the registration and the pointer while the inventory can still be called. From then on
// outfit clicks and outfit notices do nothing until SetInventory supplies another one.
void CPageFrame::OnInventoryDestroyed(CCharacter*) {
    if (m_inventory)
        m_inventory->RemoveNotify(this, EQP_PAGE_LISTENER);
    m_inventory = nullptr;
}

void CPageFrame::OnOutfitChanged(CCharacter*, uint32_t) {
    if (!m_inventory)
        return;
    // Reads the outfit from the inventory instead of the notice's argument, so the fades and the
    // buttons are based on the same source.
    SetOutfitTargets(m_inventory->GetOutfit());
    RefreshOutfitButtons();
}

// Attaching a character to the dye manager is what brings up dye mode: the fade heads for 1 over
// its duration, and revert is off until the layout is edited.
void CPageFrame::OnCharacterAttached() {
    m_fades[FADE_DYE].SetTarget(1);
    EnableRevert(false);
}

void CPageFrame::OnCharacterDetached() {
    m_fades[FADE_DYE].SetTarget(0);
    EnableRevert(false);
}

// Remove mode is shown by the restore button being off, not on. OnToggle uses the same reversed
// sense, so the two must be changed together.
void CPageFrame::OnRemoveModeBegin() {
    if (const uint32_t restore = GetChildFrame(PAGE_CHILD_DYE_RESTORE))
        CtlInstanceFromFrame<Dye::IToggleBtn>(restore)->SetOn(false);
}

void CPageFrame::OnRemoveModeEnd() {
    if (const uint32_t restore = GetChildFrame(PAGE_CHILD_DYE_RESTORE))
        CtlInstanceFromFrame<Dye::IToggleBtn>(restore)->SetOn(true);
}

// After this m_dyeManager is null, so the destructor neither unregisters again nor tries to detach
// the character.
void CPageFrame::OnDyeManagerShutdown() {
    UnsubscribeDye();
}

void CPageFrame::OnLayoutReverted() {
    EnableRevert(false);
}

void CPageFrame::OnLayoutCommitted() {
    EnableRevert(false);
}

void CPageFrame::OnLayoutChanged() {
    EnableRevert(true);
}

// The layout can end before the manager does. Clearing the flag here makes a later UnsubscribeDye
// skip the layout and leave only the manager, and also stops revert clicks from reaching the
// layout.
void CPageFrame::OnLayoutShutdown() {
    ASSERTMSG(m_layoutRegistered, "m_flags.TestBit(BIT_DYE_LAYOUT_REGD)");
    if (!m_layoutRegistered || !m_dyeManager)
        return;
    m_dyeManager->GetLayout()->RemoveNotify(this);
    m_layoutRegistered = false;
}

// Handles the restore button. OFF begins remove mode and ON ends it, matching the state the button
// is given in OnRemoveModeBegin and OnRemoveModeEnd.
void CPageFrame::OnToggle(Dye::EToggleBtnState state) {
    if (!m_dyeManager)
        return;
    switch (state) {
    case Dye::TOGGLE_BTN_STATE_OFF: m_dyeManager->BeginRemoveMode(); break;
    case Dye::TOGGLE_BTN_STATE_ON: m_dyeManager->EndRemoveMode(); break;
    default: ASSERTMSG(false, "No valid case for switch variable 'EToggleBtnState'"); break;
    }
}

}  // namespace Ui::Equipment

// Frame procedure for creating the page from outside the namespace; it passes messages unchanged
// to the class's own FrameProc.
void EqpPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CPageFrame::FrameProc(hdr, param, out);
}
