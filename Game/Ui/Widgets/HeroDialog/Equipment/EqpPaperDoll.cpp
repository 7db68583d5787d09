// The paper doll frame and its host on the equipment page.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDoll.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Emblem/EmContext.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTransformationMgr.h"
#include "Game/Char/Composite.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/DragInertia/DragInertia.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectModel.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDollInt.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t EQP_DOLL_MOUSE_BUTTONS = 31;
constexpr uint32_t EQP_DOLL_CURSOR = 2;
constexpr uint32_t EQP_DOLL_BUTTON_LEFT = 0;
constexpr uint32_t EQP_DOLL_CHILD_STYLE = 0x28;
constexpr uint32_t EQP_DOLL_DROP_SOUND = 78;
constexpr uint32_t EQP_DOLL_MODEL_COPY_FLAGS = 1;
// ApplyEffectScale reads the scale property only once the copy reports this level.
constexpr uint32_t EQP_DOLL_MODEL_READY_LEVEL = 3;
constexpr uint32_t EQP_DOLL_WEAPON_LINK_FLAGS = 128;
// The inventory takes a name with its listener, so adding and removing must both pass this one.
constexpr const char* EQP_DOLL_LISTENER_NAME = "Equipment Paper Doll";
// The idle the copy plays and the model's scale of held weapons.
constexpr Token64 EQP_DOLL_IDLE_ANIMATION = (Token64(0x00000001) << 32) | 0x5844B4F5;
constexpr Token64 EQP_DOLL_WEAPON_SCALE = (Token64(0x00158A1C) << 32) | 0xE45A4C2D;

// Bits of m_flags, set and cleared one by one, so the states are independent: 5 means a drag is
// under way while a chosen item is shown in hand.
enum : uint32_t {
    EQP_DOLL_FLAG_IN_HAND = 1,
    EQP_DOLL_FLAG_REFRESH = 2,
    EQP_DOLL_FLAG_DRAGGING = 4,
    EQP_DOLL_FLAG_DRAWN_SAID = 8,
};
// EquipLook and UnequipLook: the slot counts whatever the outfit, and a
// hidden slot still shows.
enum : uint32_t {
    EQP_DOLL_LOOK_ANY_OUTFIT = 1,
    EQP_DOLL_LOOK_EVEN_HIDDEN = 2,
};

// An empty slot or an item without a definition counts as no armor, so callers can pass either.
bool EqpDollIsArmor(const ItemClient::IItem* item) {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    return def && def->GetItemType() == Content::ITEM_TYPE_ARMOR;
}

// Null counts as not in effect, which lets ApplyDefaultColours treat an empty slot and a piece out
// of effect alike.
bool EqpDollIsInEffect(const ItemClient::IItem* item) {
    return item && item->TestBindAndTimer();
}

}  // namespace

namespace Ui::HeroDialog {

// One hand: the item it shows and the model linked for it.
struct EqpDollHand {
    // What the hand was last set to. SetHand compares it, together with file, to tell whether
    // anything changed.
    ItemClient::CItem* item = nullptr;
    // Owned: the reference from ModelCreate is kept until ReleaseHand gives it back. It is null
    // beside a set item when that item names no model file or the create failed.
    IModel* model = nullptr;
    std::u16string file;
    // The link point on the doll's model, worked out from the item and its slot; hold is derived
    // from it in turn.
    Token64 attach = 0;
    Token64 hold = 0;
};

// Shows a copy of the character's model that can be turned with the mouse and takes dropped bag
// items. SetCharacter subscribes to the character, its inventory, its transformations and the worn
// items, then builds the copy. After that, notices drive the changes: armor goes through EquipLook
// and UnequipLook into m_composite, weapons through RefreshWeapons into the two hands, and a
// transformation rebuilds the whole copy. Each advance message renders the result into m_stage,
// and the paint message draws the stage's material into the frame.
class CPaperDoll final : public TFrame<CPaperDoll, IPaperDoll>,
                         public CharClient::ICharacterNotify,
                         public CharClient::IInventoryNotify,
                         public CharClient::ITransformationMgrNotify,
                         public ItemClient::IItemNotify,
                         public IModelNotify {
public:
    ~CPaperDoll();

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE_CAPTURED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    // IPaperDoll
    void SetCharacter(CharClient::CCharacter* character) override;
    void ShowInHand(ItemClient::CItem* item) override;
    // Hands out the doll's own pointer without adding a reference. ReleaseModel gives the
    // composite up on a new character or a transformation, so ask again rather than keep it.
    IComposite* GetComposite() override { return m_composite; }

    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    // CharClient::IInventoryNotify
    void OnItemEquipped(CharClient::CCharacter* owner, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t equipSlot) override;
    void OnEquipSlotHiddenChanged(CharClient::CCharacter* owner, uint32_t equipSlot, bool hidden) override;
    void OnItemMoved(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot, uint32_t destType,
                     uint32_t destSlot) override;
    void OnItemsSwapped(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot, uint32_t destType,
                        uint32_t destSlot) override;
    void OnActiveWeaponSetChanged(CharClient::CCharacter* owner, uint32_t, uint32_t) override;
    void OnSelectedWeaponSetChanged(CharClient::CCharacter* owner, uint32_t, uint32_t) override;
    void OnItemSignalled(CharClient::CCharacter* owner, ItemClient::CItem* item) override;
    void OnItemTransmuted(CharClient::CCharacter* owner, ItemClient::IItem* item) override;
    void OnOutfitChanged(CharClient::CCharacter* owner, uint32_t oldOutfit) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;
    // CharClient::ITransformationMgrNotify
    void OnTransformationChanged(CharClient::CTransformationMgr* mgr, const Content::ITransformationDef*) override;
    void OnTransformationMgrDestroyed(CharClient::CTransformationMgr* mgr) override;
    // ItemClient::IItemNotify: the worn items' own events.
    void OnItemDyesChanged(ItemClient::IItem* item) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;
    // IModelNotify
    void OnModelLoaded(IModel* model) override;
    // The doll holds its own reference to the copy and drops it in ReleaseModel, so nothing is to
    // be done here.
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

    float GetRotation() const { return m_rotation; }
    bool IsDragging() const { return m_flags & EQP_DOLL_FLAG_DRAGGING; }

private:
    bool IsFromOwner(const CharClient::CCharacter* owner) const;
    bool IsTransformed() const;
    void Unsubscribe();
    void ReleaseModel();
    void BuildModel();
    void DressShownPieces();
    void ApplyDefaultColours();
    void ApplyItemLook(const ItemClient::IItem* item);
    void RemoveItemLook(const ItemClient::IItem* item);
    bool LookApplies(uint32_t equipSlot, uint32_t flags) const;
    void EquipLook(uint32_t equipSlot, uint32_t flags);
    void UnequipLook(ItemClient::CItem* item, uint32_t equipSlot, uint32_t flags);
    void RefreshWeapons();
    void ApplyEmblem();
    void SetHand(EqpDollHand* hand, ItemClient::CItem* item, uint32_t equipSlot);
    void ReleaseHand(EqpDollHand* hand);
    void ApplyEffectScale();
    void Render();
    void SayDrawnOnce();
    ItemClient::CItem* DroppedItem(const FrameDragMsg& drag, uint32_t* equipSlot) const;
    void DestroySelf();
    void MovedOutOfEquipment(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot,
                             uint32_t destType, uint32_t destSlot, bool swapped);
    void ListenToWorn(ItemClient::CItem* item);
    void StopListeningToWorn(ItemClient::IItem* item);

    CharClient::CCharacter* m_character = nullptr;
    // Fetched from the character once in SetCharacter and kept, so that Unsubscribe removes the
    // listener from the very object it was added to. The same goes for m_transformationMgr.
    CharClient::CInventory* m_inventory = nullptr;
    CharClient::CTransformationMgr* m_transformationMgr = nullptr;
    uint32_t m_flags = 0;
    float m_modelScale = 1.0f;
    // Filled by CreateModelCopy together with m_model and released with it. It can be null while
    // the model is not, so each use checks it.
    IComposite* m_composite = nullptr;
    IModel* m_model = nullptr;
    CEqpPaperDollStage m_stage;
    // Camera and native width for the character's race. It keeps its last value when the character
    // is cleared.
    EqpPaperDollRace m_race = {0, EQP_PAPER_DOLL_DEFAULT_CAMERA};
    // The sum of all drags and the coasting after them. SetCharacter leaves it alone, so a new
    // character appears at the angle the last one had.
    float m_rotation = 0;
    EqpDollHand m_mainHand;
    EqpDollHand m_offHand;
    // Used only while EQP_DOLL_FLAG_IN_HAND is set; ShowInHand and SetCharacter change the two
    // together.
    ItemClient::CItem* m_inHandItem = nullptr;
    DragInertia m_inertia{};
    // The worn items listened to for their dyes.
    std::vector<ItemClient::IItem*> m_wornItems;
};

// ---- Frame ----

void CPaperDoll::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    DragInertiaInit(&m_inertia);
    // A human's width gives the layout a usable native size before any character is set;
    // SetCharacter then replaces the whole record, camera included.
    m_race = EqpPaperDollRaceOf(CHAR_RACE_HUMAN);
    m_race.camera = EQP_PAPER_DOLL_DEFAULT_CAMERA;
    // The advance message drives coasting, rendering and the delayed emblem, so without this the
    // doll would stand still.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    FrameEnableMouse(self, EQP_DOLL_MOUSE_BUTTONS);
    FrameSetCursor(self, EQP_DOLL_CURSOR);
}

// Both calls clear what they let go of, so running them again after DestroySelf finds nothing left
// to remove or release.
CPaperDoll::~CPaperDoll() {
    Unsubscribe();
    ReleaseModel();
}

void CPaperDoll::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // With no model the stage may still hold the last picture, so nothing is drawn until a new
    // copy exists.
    CIGrMaterial* material = m_stage.GetMaterial();
    if (!material || !m_model)
        return;
    GrMaterialAddRef(material);  // the draw gives one back
    FrameContentParams params;
    params.Init();
    CtlDialogArtDrawQuad(ThisFrame(), params, material, {float(m_stage.GetWidth()), float(m_stage.GetHeight())},
                         {paint->x0, paint->y0, paint->x1, paint->y1}, 0, 0xFFFFFFFF);
}

void CPaperDoll::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (mouse->button != EQP_DOLL_BUTTON_LEFT)
        return;
    // Capturing the mouse keeps the movement coming as captured moves, the only mouse moves that
    // turn the doll, even when the pointer leaves the frame.
    EvtOsCaptureMouse(mouse->button);
    m_flags |= EQP_DOLL_FLAG_DRAGGING;
    DragInertiaSetPosition(&m_inertia, {mouse->x, mouse->y});
}

void CPaperDoll::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
    // Clearing the flag is what lets OnMsg for the advance message start to coast. Releasing
    // another button leaves the drag running.
    if (static_cast<const FrameMouseMsg*>(param)->button == EQP_DOLL_BUTTON_LEFT)
        m_flags &= ~EQP_DOLL_FLAG_DRAGGING;
}

void CPaperDoll::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE_CAPTURED>, const FrameMsgHdr&, void* param, void*) {
    // For a captured move x is used as the distance moved, not as a position as in the mouse-down
    // handler, so 10 to the right and then 10 to the left cancel out.
    const float dx = static_cast<const FrameMouseMsg*>(param)->x;
    m_rotation += dx * EQP_PAPER_DOLL_TURN_PER_PIXEL;
    // The movement is fed to the inertia as well, so that the doll can go on turning once the
    // button is up. The vertical part is left at 0 because the doll only turns sideways.
    DragInertiaMoveBy(&m_inertia, {dx, 0});
}

// The bag item the drag carries and the slot it would go to; null when
// the drag is no item move, the item left the bags or no slot takes it.
ItemClient::CItem* CPaperDoll::DroppedItem(const FrameDragMsg& drag, uint32_t* equipSlot) const {
    // The kind must be tested before the data is looked at: only an item move carries an
    // InvDragItem, and the cast below relies on that.
    if (drag.kind != MOUSE_OP_CODE_MOVE_ITEM || !m_inventory)
        return nullptr;
    ASSERTMSG(drag.data, "msg.userData");
    if (!drag.data)
        return nullptr;
    const InvDragItem& record = *static_cast<const InvDragItem*>(drag.data);
    // A piece dragged from a worn slot is refused here, so dropping it back on the doll does
    // nothing.
    if (record.locationType != ConstItem::LOCATION_INVENTORY)
        return nullptr;
    ItemClient::CItem* item = InvDragResolve(record, *m_inventory);
    if (!item)
        return nullptr;
    *equipSlot = Inventory::InvIntEquipRules().GetDefaultEquipSlot(*m_inventory, item);
    // A slot of CHAR_EQUIP_SLOTS or more means that no slot takes the item. The slot written for
    // the caller is therefore valid only when the result is not null.
    return *equipSlot < CHAR_EQUIP_SLOTS ? item : nullptr;
}

void CPaperDoll::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    uint32_t slot = CHAR_EQUIP_SLOTS;
    // The same test as for the drop itself decides the effect, so the pointer promises a move just
    // when a drop at that moment would send a request.
    if (drag->effectOut)
        *drag->effectOut = DroppedItem(*drag, &slot) ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
}

void CPaperDoll::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* drop = static_cast<const FrameDragMsg*>(param);
    uint32_t slot = CHAR_EQUIP_SLOTS;
    ItemClient::CItem* item = DroppedItem(*drop, &slot);
    if (!item)
        return;
    AuPlayUiSound(EQP_DOLL_DROP_SOUND);
    // This only asks for the equip. The doll's look changes later, when the inventory reports it
    // through OnItemEquipped or a move.
    Inventory::InvIntEquipRules().RequestEquip(*m_inventory, item, slot);
}

void CPaperDoll::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    m_stage.Resize(sized->width, sized->height);
    // Renders at once so the resized stage has a picture before the next advance; without a model
    // this does nothing.
    Render();
}

void CPaperDoll::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    // The width depends on the race and the height does not, which is why SetCharacter invalidates
    // the native size after it changes m_race.
    answer[0] = m_race.nativeWidth;
    answer[1] = float(EQP_PAPER_DOLL_NATIVE_HEIGHT);
}

void CPaperDoll::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    // RefreshWeapons and OnModelLoaded only set the flag, so several changes between two advances
    // cost one emblem update. The flag is cleared even without a model, since building and
    // refreshing a new copy sets it again.
    if ((m_flags & EQP_DOLL_FLAG_REFRESH) && m_model)
        ApplyEmblem();
    m_flags &= ~EQP_DOLL_FLAG_REFRESH;
    const bool moving = DragInertiaDecay(&m_inertia, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    // During a drag the captured moves have already turned the doll, so adding the inertia's
    // movement then would count it twice. The decay still runs on every advance.
    if (moving && !IsDragging())
        m_rotation += m_inertia.movement.x * EQP_PAPER_DOLL_TURN_PER_PIXEL;
    Render();
    SayDrawnOnce();
    FrameInvalidate(ThisFrame());
}

// The guild's emblem on the copy: the character's guild, none without one.
void CPaperDoll::ApplyEmblem() {
    // Without a character or a player the emblem call gets a null guild id.
    CharClient::CPlayer* player = m_character ? m_character->GetPlayer() : nullptr;
    EmblemApplyGuildEmblem(player ? player->GetGuildGuid().bytes : nullptr, m_model, nullptr);
}

void CPaperDoll::Render() {
    if (m_model)
        m_stage.Render(m_model, m_race.camera, m_rotation);
}

// The log says once when the first copy stands whole on the stage: its
// composite painted and its model loaded. Whoever watches the window (a
// test driving the client) knows then that the doll is no longer coming in.
void CPaperDoll::SayDrawnOnce() {
    // The flag is never cleared, so a later character in the same frame logs nothing more. A copy
    // without a composite does not wait for one.
    if ((m_flags & EQP_DOLL_FLAG_DRAWN_SAID) || !m_model || (m_composite && !m_composite->IsReady()))
        return;
    m_flags |= EQP_DOLL_FLAG_DRAWN_SAID;
    LogMsg(LOG_SEVERITY_DEBUG, u"Hero: the paper doll is drawn.");
}

// Used when the character or its inventory goes away. The listeners and models are dropped before
// the frame, so no notice is left that could reach a doll on its way out.
void CPaperDoll::DestroySelf() {
    Unsubscribe();
    ReleaseModel();
    FrameDestroy(ThisFrame());
}

// ---- Character ----

void CPaperDoll::SetCharacter(CharClient::CCharacter* character) {
    // The old character's listeners and copy must go before m_character is replaced: Unsubscribe
    // works on the stored pointers, and BuildModel expects no model or composite.
    Unsubscribe();
    ReleaseModel();
    m_character = character;
    m_flags &= ~EQP_DOLL_FLAG_IN_HAND;
    m_inHandItem = nullptr;
    // A null character leaves an empty doll: the pointers are already cleared by Unsubscribe, and
    // both rendering and painting stop without a model.
    if (!character) {
        FrameInvalidateNativeSize(ThisFrame());
        return;
    }
    m_inventory = character->GetInventory();
    ASSERTMSG(m_inventory, "inventory != NULL");
    m_transformationMgr = character->GetTransformationMgr();
    character->AddNotify(this);
    if (m_inventory) {
        // Empty slots give null, which ListenToWorn ignores.
        m_inventory->AddNotify(this, EQP_DOLL_LISTENER_NAME);
        for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
            ListenToWorn(m_inventory->GetEquippedItem(slot));
    }
    if (m_transformationMgr)
        m_transformationMgr->AddNotify(this);
    const CharClient::CCoreStats* stats = character->GetCoreStats();
    ASSERTMSG(stats, "coreStats != NULL");
    // Missing stats fall back to the human race, so the camera and the width stay defined.
    m_race = EqpPaperDollRaceOf(stats ? stats->GetRace() : CHAR_RACE_HUMAN);
    FrameInvalidateNativeSize(ThisFrame());
    // The order matters: RefreshWeapons returns at once without a model, and Render needs the
    // finished copy.
    BuildModel();
    RefreshWeapons();
    Render();
    FrameInvalidate(ThisFrame());
}

// A given item takes the main hand and empties the off hand until null is passed, which brings
// back the active weapon set.
void CPaperDoll::ShowInHand(ItemClient::CItem* item) {
    m_inHandItem = item;
    if (item)
        m_flags |= EQP_DOLL_FLAG_IN_HAND;
    else
        m_flags &= ~EQP_DOLL_FLAG_IN_HAND;
    RefreshWeapons();
}

void CPaperDoll::Unsubscribe() {
    // The items go first and the list is emptied, so each RemoveNotify matches one AddNotify from
    // ListenToWorn.
    for (ItemClient::IItem* item : m_wornItems)
        item->RemoveNotify(this);
    m_wornItems.clear();
    if (m_character)
        m_character->RemoveNotify(this);
    if (m_inventory)
        m_inventory->RemoveNotify(this, EQP_DOLL_LISTENER_NAME);
    if (m_transformationMgr)
        m_transformationMgr->RemoveNotify(this);
    // Cleared pointers make a second call harmless and turn later events away, since most handlers
    // check IsFromOwner or m_inventory first.
    m_character = nullptr;
    m_inventory = nullptr;
    m_transformationMgr = nullptr;
}

// Null never counts as the owner, even while the doll itself has no character and the two pointers
// would be equal.
bool CPaperDoll::IsFromOwner(const CharClient::CCharacter* owner) const {
    ASSERTMSG(owner == m_character, "character == m_character");
    return owner && owner == m_character;
}

// Only a transformation that brings its own model counts. One without a model leaves the
// character's body, so armor is still shown on it.
bool CPaperDoll::IsTransformed() const {
    const Content::ITransformationDef* def =
        m_transformationMgr ? m_transformationMgr->GetActiveTransformation(nullptr) : nullptr;
    return def && def->GetModel();
}

// ---- Model ----

void CPaperDoll::ReleaseModel() {
    // The hands go first because ReleaseHand unlinks their models from m_model, which must still
    // exist. It also resets both hands, so the next RefreshWeapons links the weapons to the new
    // copy instead of taking them as unchanged.
    ReleaseHand(&m_mainHand);
    ReleaseHand(&m_offHand);
    if (m_model) {
        // Taken off as listener before the reference is given up, so a model that lives on
        // elsewhere cannot call back into the doll.
        m_model->UnregisterNotifier(this);
        m_model->SetScene(nullptr);
        m_model->Release();
        m_model = nullptr;
    }
    if (m_composite) {
        m_composite->Release();
        m_composite = nullptr;
    }
}

void CPaperDoll::BuildModel() {
    // Callers run ReleaseModel first; building over an existing copy would lose its reference, so
    // the function returns in that case.
    ASSERTMSG(!m_model, "m_model == NULL");
    ASSERTMSG(!m_composite, "m_composite == NULL");
    IAvCharacter* visual = m_character ? AgentViewGetAvCharacter(m_character) : nullptr;
    if (!visual || m_model)
        return;
    m_modelScale = 1.0f;
    // Fills m_composite along with the returned model. When it fails the doll stays empty, and the
    // other methods check m_model or m_composite for that.
    m_model = visual->CreateModelCopy(EQP_DOLL_MODEL_COPY_FLAGS, 0, 0, 0, &m_modelScale, &m_composite);
    if (!m_model)
        return;
    m_model->RegisterNotifier(this);
    // A transformed copy shows the transformation's own model, so neither armor nor default parts
    // are put on it.
    if (!IsTransformed()) {
        DressShownPieces();
        ApplyDefaultColours();
    }
    m_model->SetScene(m_stage.GetScene());
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, EQP_DOLL_IDLE_ANIMATION);
    m_model->PlayAnimations(0, 1, &request);
}

// The copy is made from the character's appearance alone: it puts on the
// look of each piece the outfit shows that is worn, in effect and not
// hidden.
void CPaperDoll::DressShownPieces() {
    if (!m_composite || !m_inventory)
        return;
    // Each armor piece has a slot per outfit; going through pieces rather than slots tries just
    // the one slot the current outfit shows.
    const uint32_t outfit = m_inventory->GetOutfit();
    for (uint32_t piece = 0; piece < CHAR_ARMOR_PIECE_NONE; ++piece) {
        const uint32_t slot = ConstCharArmorPieceToEquipSlot(outfit, piece, 0);
        const ItemClient::CItem* item = slot < CHAR_EQUIP_SLOTS ? m_inventory->GetEquippedItem(slot) : nullptr;
        if (item && LookApplies(slot, 0) && EqpDollIsInEffect(item))
            ApplyItemLook(item);
    }
}

// Puts default parts on where the shown outfit leaves the body bare: the legs for both sexes, the
// chest for a female character only. If the race and sex have no default colours, nothing is
// changed.
void CPaperDoll::ApplyDefaultColours() {
    const CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
    CompositeColor colors[CHAR_SELECT_DYE_CHANNELS];
    if (!m_composite || !m_inventory || !stats || !CharSelectDefaultColors(stats->GetRace(), stats->GetSex(), colors))
        return;
    const uint32_t outfit = m_inventory->GetOutfit();
    const auto bare = [&](uint32_t piece) {
        return !EqpDollIsInEffect(m_inventory->GetEquippedItem(ConstCharArmorPieceToEquipSlot(outfit, piece, 0)));
    };
    if (stats->GetSex() == CHAR_SELECT_SEX_FEMALE && bare(CHAR_ARMOR_PIECE_CHEST))
        m_composite->SetItem(CharSelectDefaultChestPart(), colors);
    if (bare(CHAR_ARMOR_PIECE_LEGS))
        m_composite->SetItem(CharSelectDefaultLegsPart(), colors);
}

// Sets a piece's composite part together with its dyes. Calling it again for a part already on is
// how new dyes reach the doll, as OnItemDyesChanged does. Weapons and other items without armor
// data are passed over.
void CPaperDoll::ApplyItemLook(const ItemClient::IItem* item) {
    ASSERTMSG(m_composite, "m_composite != NULL");
    if (!m_composite || !EqpDollIsArmor(item))
        return;
    const ItemClient::IItemArmor* armor = item->GetItemArmor();
    const uint64_t look = armor ? armor->GetCompositeToken() : 0;
    // A missing armor interface also ends here, because it gives a look of 0; the colour loop can
    // therefore use armor without a check.
    if (!look)
        return;
    CompositeColor colors[CHAR_SELECT_DYE_CHANNELS];
    for (uint32_t slot = 0; slot < CHAR_SELECT_DYE_CHANNELS; ++slot) {
        float values[ItemClient::ITEM_COLOR_FLOATS];
        // The colour of a dye channel depends on the race, so it is asked for with the composite's
        // own race token.
        armor->GetDyeColor(m_composite->GetRaceToken(), slot, values);
        colors[slot] = {values[0], values[1], values[2], values[3], values[4]};
    }
    m_composite->SetItem(look, colors);
}

void CPaperDoll::RemoveItemLook(const ItemClient::IItem* item) {
    if (!m_composite || !EqpDollIsArmor(item))
        return;
    const ItemClient::IItemArmor* armor = item->GetItemArmor();
    // A look of 0 means there is no part to remove.
    if (const uint64_t look = armor ? armor->GetCompositeToken() : 0)
        m_composite->RemoveItem(look);
    // Taking a piece off may leave the body bare, so the default parts are worked out again after
    // the removal.
    ApplyDefaultColours();
}

// Whether the slot's look is the doll's: no weapon, not transformed, and
// the slot the outfit shows (or any slot with EQP_DOLL_LOOK_ANY_OUTFIT).
bool CPaperDoll::LookApplies(uint32_t equipSlot, uint32_t flags) const {
    // Weapons are linked models, not parts of the composite, so their slots never pass here and
    // are left to RefreshWeapons.
    if (ConstCharEquipSlotIsWeapon(equipSlot) || IsTransformed() || !m_inventory)
        return false;
    // A slot with no armor piece does not depend on the outfit and counts as shown. Suppose the
    // outfit maps a piece to slot 3: slot 3 passes with flags 0, but another slot of the same
    // piece passes only with EQP_DOLL_LOOK_ANY_OUTFIT.
    const uint32_t piece = ConstCharEquipSlotToArmorPiece(equipSlot);
    const bool shown = (flags & EQP_DOLL_LOOK_ANY_OUTFIT) || piece == CHAR_ARMOR_PIECE_NONE ||
                       ConstCharArmorPieceToEquipSlot(m_inventory->GetOutfit(), piece, 0) == equipSlot;
    return shown && ((flags & EQP_DOLL_LOOK_EVEN_HIDDEN) || !m_inventory->IsEquipSlotHidden(equipSlot));
}

void CPaperDoll::EquipLook(uint32_t equipSlot, uint32_t flags) {
    if (!m_composite || !m_inventory)
        return;
    // The item is read from the slot, so the inventory must already hold it there when this is
    // called.
    ItemClient::CItem* item = m_inventory->GetEquippedItem(equipSlot);
    ASSERTMSG(item, "newlyEquippedItem");
    if (item && LookApplies(equipSlot, flags) && EqpDollIsInEffect(item))
        ApplyItemLook(item);
    // Runs whatever the look test said: a weapon slot fails that test, and this call is how an
    // equipped weapon reaches the hands.
    RefreshWeapons();
}

// The item is passed in because its slot may already be empty or hold another piece. As in
// EquipLook, the weapons are refreshed even when no armor look applied.
void CPaperDoll::UnequipLook(ItemClient::CItem* item, uint32_t equipSlot, uint32_t flags) {
    ASSERTMSG(item, "item != NULL");
    if (!m_composite || !item)
        return;
    if (LookApplies(equipSlot, flags) && EqpDollIsInEffect(item))
        RemoveItemLook(item);
    RefreshWeapons();
}

// ---- Weapons ----

void CPaperDoll::ReleaseHand(EqpDollHand* hand) {
    // Unlinks before releasing, so the doll's model does not go on holding a weapon the hand has
    // given up. Resetting the whole record also makes the next SetHand see a change.
    if (hand->model) {
        if (m_model)
            m_model->UnlinkModel(hand->model);
        hand->model->Release();
    }
    *hand = {};
}

void CPaperDoll::SetHand(EqpDollHand* hand, ItemClient::CItem* item, uint32_t equipSlot) {
    // The file is part of the comparison because the same item can come back with another model,
    // for example after a new skin. An empty hand has a null item and an empty name, so setting it
    // to null again returns early.
    const CStrPtr file = item ? item->GetModelFile() : CStrPtr{};
    const std::u16string name = file.IsNull() ? std::u16string() : std::u16string(file.GetStr());
    if (hand->item == item && hand->file == name)
        return;
    ReleaseHand(hand);
    if (!item)
        return;
    // The item and file are stored before the model is created, so an item without a file, or one
    // whose create failed, is not tried again on every refresh.
    hand->item = item;
    hand->file = name;
    hand->attach = EqpPaperDollAttachToken(*item, equipSlot);
    hand->hold = EqpPaperDollHoldToken(hand->attach);
    if (name.empty() || !m_model)
        return;
    hand->model = NModel::ModelCreate(name.c_str(), 0, 0, nullptr, 0, nullptr, nullptr,
                                      NModel::MODEL_MEM_CATEGORY_CHARACTER, NModel::MODEL_MEM_ARENA);
    // The link ties the weapon to the doll's model, while the hand keeps its own reference for
    // ReleaseHand.
    if (hand->model)
        m_model->LinkModel(hand->attach, hand->model, hand->hold, EQP_DOLL_WEAPON_LINK_FLAGS, nullptr);
}

// Works out both hands from scratch and lets SetHand skip those that did not change, so handlers
// can call it freely without reloading weapons.
void CPaperDoll::RefreshWeapons() {
    if (!m_inventory || !m_model)
        return;
    ItemClient::CItem* main = nullptr;
    ItemClient::CItem* off = nullptr;
    uint32_t mainSlot = CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY;
    // With a chosen item the off hand stays null and the main hand is treated as the first
    // terrestrial weapon slot, whatever set is active.
    if (m_flags & EQP_DOLL_FLAG_IN_HAND) {
        main = m_inHandItem;
    } else {
        main = m_inventory->GetActiveMainHandItem();
        off = m_inventory->GetActiveOffHandItem();
        mainSlot = m_inventory->GetActiveMainHandSlot();
    }
    SetHand(&m_mainHand, main, mainSlot);
    // A two-handed weapon fills both hands once.
    SetHand(&m_offHand, off == main ? nullptr : off, m_inventory->GetActiveOffHandSlot());
    // New hand models start without the scale, so it is set again here. If the copy is still
    // loading this does nothing, and OnModelLoaded does it later.
    ApplyEffectScale();
    m_flags |= EQP_DOLL_FLAG_REFRESH;
}

void CPaperDoll::ApplyEffectScale() {
    // The scale is a property of the loaded model, so it is not read before the model is ready.
    if (!m_model || !m_model->IsReady(EQP_DOLL_MODEL_READY_LEVEL))
        return;
    const float scale = m_model->GetFloatProperty(EQP_DOLL_WEAPON_SCALE, 1.0f);
    for (EqpDollHand* hand : {&m_mainHand, &m_offHand}) {
        if (!hand->model)
            continue;
        Transform transform;
        // Starting from the identity each time makes the call repeatable: with a scale of 1.2, two
        // calls still give 1.2 and not 1.44.
        MathTransformIdentity(&transform);
        MathTransformScale(&transform, {scale, scale, scale});
        hand->model->SetTransform(transform);
    }
}

// ---- Notifications ----

void CPaperDoll::OnCharacterDestroyed(CharClient::CCharacter* character) {
    if (IsFromOwner(character))
        DestroySelf();
}

void CPaperDoll::OnItemEquipped(CharClient::CCharacter* owner, uint32_t equipSlot) {
    if (!IsFromOwner(owner))
        return;
    // The new item is listened to whatever its slot, so dye changes are heard even for a piece the
    // outfit does not show yet.
    if (m_inventory)
        ListenToWorn(m_inventory->GetEquippedItem(equipSlot));
    EquipLook(equipSlot, 0);
}

void CPaperDoll::OnItemUnequipped(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t equipSlot) {
    if (!IsFromOwner(owner))
        return;
    // The item has left its slot, so its dyes no longer concern the doll; the look is then taken
    // off using the slot it came from.
    StopListeningToWorn(item);
    UnequipLook(item, equipSlot, 0);
}

void CPaperDoll::OnItemMoved(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot,
                             uint32_t destType, uint32_t destSlot) {
    MovedOutOfEquipment(owner, sourceType, sourceSlot, destType, destSlot, false);
}

void CPaperDoll::OnItemsSwapped(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot,
                                uint32_t destType, uint32_t destSlot) {
    MovedOutOfEquipment(owner, sourceType, sourceSlot, destType, destSlot, true);
}

// The server's move of a worn piece into the bags takes it off without an
// unequip; in a swap the bag item it changed places with is put on.
void CPaperDoll::MovedOutOfEquipment(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot,
                                     uint32_t destType, uint32_t destSlot, bool swapped) {
    if (!IsFromOwner(owner) || sourceType != ConstItem::LOCATION_EQUIPMENT || !m_inventory)
        return;
    // After the move the piece is found at its destination. Say it went from worn slot 4 to bag
    // slot 10: the item is read from bag slot 10, but its look is judged by slot 4.
    if (ItemClient::CItem* moved = m_inventory->GetItemAt(destType, destSlot)) {
        StopListeningToWorn(moved);
        UnequipLook(moved, sourceSlot, 0);
    }
    // In a swap the worn slot now holds the former bag item, so in that example slot 4 is read
    // again and dressed. This follows the removal, so the old look is gone before the new one goes
    // on.
    if (ItemClient::CItem* worn = swapped ? m_inventory->GetEquippedItem(sourceSlot) : nullptr) {
        ListenToWorn(worn);
        EquipLook(sourceSlot, 0);
    }
}

void CPaperDoll::ListenToWorn(ItemClient::CItem* item) {
    // An item is added at most once, so the single RemoveNotify in StopListeningToWorn or
    // Unsubscribe is enough.
    if (!item || std::find(m_wornItems.begin(), m_wornItems.end(), item) != m_wornItems.end())
        return;
    item->AddNotify(this);
    m_wornItems.push_back(item);
}

void CPaperDoll::StopListeningToWorn(ItemClient::IItem* item) {
    const auto found = std::find(m_wornItems.begin(), m_wornItems.end(), item);
    // An item not in the list is ignored, so a piece may be reported as unequipped and later as
    // destroyed without a second removal.
    if (found == m_wornItems.end())
        return;
    item->RemoveNotify(this);
    m_wornItems.erase(found);
}

// The server's answer to a dye request: the piece the doll shows takes
// its new colours.
void CPaperDoll::OnItemDyesChanged(ItemClient::IItem* item) {
    if (!m_inventory || std::find(m_wornItems.begin(), m_wornItems.end(), item) == m_wornItems.end())
        return;
    // The cast holds because only CItem pointers enter m_wornItems, through ListenToWorn, and the
    // test above has found this one there.
    const uint32_t slot = m_inventory->GetEquipSlotOfItem(static_cast<ItemClient::CItem*>(item));
    if (slot < CHAR_EQUIP_SLOTS && m_composite && LookApplies(slot, 0) && EqpDollIsInEffect(item))
        ApplyItemLook(item);
}

void CPaperDoll::OnItemDestroyed(ItemClient::IItem* item) {
    // Drops the pointer from the list, since Unsubscribe would otherwise call a destroyed item
    // later.
    StopListeningToWorn(item);
}

void CPaperDoll::OnEquipSlotHiddenChanged(CharClient::CCharacter* owner, uint32_t equipSlot, bool hidden) {
    if (!IsFromOwner(owner) || !m_inventory)
        return;
    if (ItemClient::CItem* item = m_inventory->GetEquippedItem(equipSlot)) {
        // Both calls ignore the hidden state. Without that flag, LookApplies would refuse to take
        // the piece off as soon as the inventory reports the slot as hidden.
        if (hidden)
            UnequipLook(item, equipSlot, EQP_DOLL_LOOK_EVEN_HIDDEN);
        else
            EquipLook(equipSlot, EQP_DOLL_LOOK_EVEN_HIDDEN);
    }
}

void CPaperDoll::OnActiveWeaponSetChanged(CharClient::CCharacter* owner, uint32_t, uint32_t) {
    if (IsFromOwner(owner))
        RefreshWeapons();
}

void CPaperDoll::OnSelectedWeaponSetChanged(CharClient::CCharacter* owner, uint32_t, uint32_t) {
    if (IsFromOwner(owner))
        RefreshWeapons();
}

// A worn item whose look may have changed (its dyes, skin or state).
void CPaperDoll::OnItemSignalled(CharClient::CCharacter* owner, ItemClient::CItem* item) {
    if (!IsFromOwner(owner) || !item || item->GetLocationType() != ConstItem::LOCATION_EQUIPMENT || IsTransformed())
        return;
    // An item that no longer passes TestBindAndTimer loses its look. Both branches pass over
    // weapons, which the refresh below handles.
    if (EqpDollIsInEffect(item))
        ApplyItemLook(item);
    else
        RemoveItemLook(item);
    RefreshWeapons();
}

void CPaperDoll::OnItemTransmuted(CharClient::CCharacter* owner, ItemClient::IItem* item) {
    if (!IsFromOwner(owner) || !item || item->GetLocationType() != ConstItem::LOCATION_EQUIPMENT || IsTransformed())
        return;
    ApplyItemLook(item);
    RefreshWeapons();
}

void CPaperDoll::OnOutfitChanged(CharClient::CCharacter* owner, uint32_t oldOutfit) {
    if (!IsFromOwner(owner) || !m_inventory)
        return;
    const uint32_t outfit = m_inventory->GetOutfit();
    for (uint32_t piece = 0; piece < CHAR_ARMOR_PIECE_NONE; ++piece) {
        const uint32_t oldSlot = ConstCharArmorPieceToEquipSlot(oldOutfit, piece, 0);
        const uint32_t newSlot = ConstCharArmorPieceToEquipSlot(outfit, piece, 0);
        // A piece that uses the same slot in both outfits looks the same, so it is left alone.
        if (oldSlot == newSlot)
            continue;
        // The old slot is no longer the one the outfit shows, so without EQP_DOLL_LOOK_ANY_OUTFIT
        // the removal would be refused. The old piece comes off before the new one goes on; the
        // default parts already follow the new outfit.
        if (ItemClient::CItem* old = m_inventory->GetEquippedItem(oldSlot))
            UnequipLook(old, oldSlot, EQP_DOLL_LOOK_ANY_OUTFIT);
        if (m_inventory->GetEquippedItem(newSlot))
            EquipLook(newSlot, EQP_DOLL_LOOK_ANY_OUTFIT);
    }
}

void CPaperDoll::OnInventoryDestroyed(CharClient::CCharacter* owner) {
    if (IsFromOwner(owner))
        DestroySelf();
}

void CPaperDoll::OnTransformationChanged(CharClient::CTransformationMgr* mgr, const Content::ITransformationDef*) {
    ASSERTMSG(mgr == m_transformationMgr, "transformationMgr");
    if (mgr != m_transformationMgr)
        return;
    // The copy is made anew because BuildModel decides there whether to dress it. The release must
    // come first, and the weapons last, since they are linked to the new model.
    ReleaseModel();
    BuildModel();
    RefreshWeapons();
}

void CPaperDoll::OnTransformationMgrDestroyed(CharClient::CTransformationMgr* mgr) {
    // The doll lives on here, unlike when the character or inventory goes. Clearing the pointer
    // makes IsTransformed answer no and keeps Unsubscribe from using it.
    if (mgr == m_transformationMgr && mgr) {
        mgr->RemoveNotify(this);
        m_transformationMgr = nullptr;
    }
}

// The doll registers only with its own copy, so the model need not be checked. Loading is the
// moment the weapon scale can be read, and the emblem follows on the next advance.
void CPaperDoll::OnModelLoaded(IModel*) {
    ApplyEffectScale();
    m_flags |= EQP_DOLL_FLAG_REFRESH;
}

// ---- Host ----

class CPaperDollHost final : public TCtlInstance<CPaperDollHost> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
};

void CPaperDollHost::OnCreate(const void*) {
    // The composite query comes as a broadcast and is registered for here, while the character
    // message is sent straight to this frame.
    FrameRegisterMsg(ThisFrame(), EQP_PAPER_DOLL_MSG_QUERY_COMPOSITE);
    // The doll is the host's child 0, the code under which OnControlMsg and EqpPaperDollGet look
    // it up.
    FrameCreate(ThisFrame(), EQP_DOLL_CHILD_STYLE, 0, CPaperDoll::FrameProc, nullptr);
}

void CPaperDollHost::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    const uint32_t doll = GetChildFrame(0);
    ASSERTMSG(doll, "paperDoll");
    if (!doll)
        return;
    IPaperDoll* object = CtlInstanceFromFrame<IPaperDoll>(doll);
    switch (hdr.msgId) {
    case EQP_PAPER_DOLL_MSG_SET_CHARACTER:
        object->SetCharacter(static_cast<CharClient::CCharacter*>(param));
        break;
    case EQP_PAPER_DOLL_MSG_QUERY_COMPOSITE:
        // A doll without a composite leaves the answer untouched, so it cannot wipe out what
        // another host has already written.
        if (out && object->GetComposite())
            *static_cast<IComposite**>(out) = object->GetComposite();
        break;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'hdr.msgId'");
        break;
    }
}

}  // namespace Ui::HeroDialog

void EqpPaperDollHostProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::HeroDialog::CPaperDollHost::FrameProc(hdr, param, out);
}

// Returns the host, not the doll, and 0 when it could not be created. With a null character the
// doll stays empty until EqpPaperDollSetCharacter is called.
uint32_t EqpPaperDollCreate(uint32_t parent, uint32_t childCode, CharClient::CCharacter* character) {
    const uint32_t host = FrameCreate(parent, 0, childCode, EqpPaperDollHostProc, nullptr);
    if (host && character)
        EqpPaperDollSetCharacter(host, character);
    return host;
}

void EqpPaperDollSetCharacter(uint32_t hostFrame, CharClient::CCharacter* character) {
    if (hostFrame)
        FrameSendMsg(hostFrame, EQP_PAPER_DOLL_MSG_SET_CHARACTER, character, nullptr);
}

// Takes the host's id and returns null for 0 or a host without a doll.
Ui::IPaperDoll* EqpPaperDollGet(uint32_t hostFrame) {
    const uint32_t doll = hostFrame ? FrameGetChild(hostFrame, 0) : 0;
    return doll ? CtlInstanceFromFrame<Ui::IPaperDoll>(doll) : nullptr;
}

float EqpPaperDollGetRotation(uint32_t hostFrame) {
    // The downcast relies on hostFrame being a host made here, whose child 0 is a CPaperDoll. A
    // null result stays null through the cast and gives a rotation of 0.
    auto* doll = static_cast<Ui::HeroDialog::CPaperDoll*>(EqpPaperDollGet(hostFrame));
    return doll ? doll->GetRotation() : 0;
}

bool EqpPaperDollIsDragging(uint32_t hostFrame) {
    auto* doll = static_cast<Ui::HeroDialog::CPaperDoll*>(EqpPaperDollGet(hostFrame));
    return doll && doll->IsDragging();
}

IComposite* EqpPaperDollQueryComposite() {
    // Starts as null because hosts write only when they have a composite, so null means that none
    // answered.
    IComposite* composite = nullptr;
    FrameBroadcastMsg(EQP_PAPER_DOLL_MSG_QUERY_COMPOSITE, nullptr, &composite);
    return composite;
}
