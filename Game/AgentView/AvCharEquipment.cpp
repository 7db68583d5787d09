/*
 * Shows equipped items as models attached to bones of the character model, and keeps the list of
 * worn armor. Inventory events and direct calls lead to ShowSlot, HideSlot or PlaceSlot. An
 * equipment slot maps to a socket record with item, model and pose, and Place asks the placement
 * functions which attachment point the record gets. Link and Unlink keep record and point
 * referring to each other, one record to a point. Advance moves the fade and starts waiting poses.
 * Init must come before OnModelReady, which binds the points and shows what is already equipped.
 */
#include "Game/AgentView/AvCharEquipment.h"

#include "Core/Common/Assert.h"
#include "Engine/Model/IModel.h"
#include "Game/Content/ContentItem.h"

#include <algorithm>

namespace AgentView {

namespace {

// The socket of each equipment slot below 54; the others have none.
constexpr uint8_t s_socketOfSlot[54] = {
    19, 17, 19, 19, 19, 19, 19, 19, 19, 19,  // 0..9: slot 1 the back
    19, 19, 19, 19, 19, 19, 19, 19, 19, 19,  // 10..19
    19, 19, 19, 19, 0,  1,  2,  4,  5,  6,   // 20..29
    7,  8,  9,  10, 3,  3,  3,  19, 19, 19,  // 30..39
    19, 18, 19, 19, 19, 19, 19, 19, 11, 12,  // 40..49: slot 41 the PvP back
    13, 14, 15, 16,                          // 50..53
};

// Indexed by socket, in step with s_socketOfSlot: slot 34 gives socket 3, the gathering entry, and
// slot 41 gives socket 18, the last back entry. Reordering one table without the other would send
// items to the wrong hand.
constexpr EAvCharSocketClass s_socketClass[AVCHAREQUIP_SOCKETS] = {
    EAvCharSocketClass::MainHand, EAvCharSocketClass::MainHand, EAvCharSocketClass::MainHand,
    EAvCharSocketClass::Gathering, EAvCharSocketClass::MainHand, EAvCharSocketClass::OffHand,
    EAvCharSocketClass::MainHand, EAvCharSocketClass::OffHand, EAvCharSocketClass::MainHand,
    EAvCharSocketClass::OffHand, EAvCharSocketClass::MainHand, EAvCharSocketClass::MainHand,
    EAvCharSocketClass::MainHand, EAvCharSocketClass::MainHand, EAvCharSocketClass::OffHand,
    EAvCharSocketClass::MainHand, EAvCharSocketClass::OffHand, EAvCharSocketClass::Back,
    EAvCharSocketClass::Back,
};

// The bones of the demo skeleton's attachment points.
constexpr uint64_t s_pointBone[AVCHAREQUIP_POINTS] = {
    AvUtil::TokenFromName("attachback"), AvUtil::TokenFromName("attachlong"),
    AvUtil::TokenFromName("attachwide"), AvUtil::TokenFromName("gripoff"),
    AvUtil::TokenFromName("gripmain"),   AvUtil::TokenFromName("gripshield"),
    AvUtil::TokenFromName("stowmain"),   AvUtil::TokenFromName("stowoff"),
};

constexpr char s_poseLetters[] = "abcdef";
// Must equal the number of letters above, without the terminator, since a pose index is tested
// against it before the lookup.
constexpr uint32_t AVCHAREQUIP_POSES = 6;
constexpr uint32_t AVCHAREQUIP_GATHER_SLOT_FIRST = 34;
constexpr uint32_t AVCHAREQUIP_GATHER_SLOT_LAST = 36;
constexpr uint32_t AVCHAREQUIP_ARMOR_PIECES = 7;

bool AvCharEquipIsGatherSlot(uint32_t slot) {
    return slot >= AVCHAREQUIP_GATHER_SLOT_FIRST && slot <= AVCHAREQUIP_GATHER_SLOT_LAST;
}

// An index past the last letter falls back to the first pose: 2 gives 'c', 6 gives 'a'.
char AvCharEquipPoseLetter(uint32_t poseIndex) {
    return poseIndex < AVCHAREQUIP_POSES ? s_poseLetters[poseIndex] : s_poseLetters[0];
}

// A weapon of these types has a point while drawn but no stow point, so it loses its link when it
// is put away.
bool AvCharEquipIsBundle(uint32_t weaponType) {
    return weaponType == Content::ITEM_WEAPON_TYPE_BUNDLE_SMALL || weaponType == Content::ITEM_WEAPON_TYPE_BUNDLE_LARGE;
}

// The stow point a weapon type fixes (AVCHAREQUIP_POINT_NONE: by socket).
uint32_t AvCharEquipStowPointOfType(uint32_t weaponType) {
    // These types go to the same place whichever hand they belong to. A shield takes the point
    // that back items use, which is why Place and Link have to settle who gets it.
    switch (weaponType) {
    case Content::ITEM_WEAPON_TYPE_HAMMER:
    case Content::ITEM_WEAPON_TYPE_POLEARM:
    case Content::ITEM_WEAPON_TYPE_STAFF:
    case Content::ITEM_WEAPON_TYPE_HARPOON:
    case Content::ITEM_WEAPON_TYPE_TRIDENT:
        return AVCHAREQUIP_POINT_BACK_LONG;
    case Content::ITEM_WEAPON_TYPE_BOW_LONG:
    case Content::ITEM_WEAPON_TYPE_BOW_SHORT:
    case Content::ITEM_WEAPON_TYPE_GREATSWORD:
    case Content::ITEM_WEAPON_TYPE_RIFLE:
    case Content::ITEM_WEAPON_TYPE_SPEARGUN:
        return AVCHAREQUIP_POINT_BACK_WIDE;
    case Content::ITEM_WEAPON_TYPE_SHIELD:
        return AVCHAREQUIP_POINT_BACK;
    default:
        return AVCHAREQUIP_POINT_NONE;
    }
}

uint32_t AvCharEquipGripPoint(uint32_t socket, const AvCharEquipItem& item) {
    switch (AvCharEquipSocketClass(socket)) {
    case EAvCharSocketClass::MainHand:
        // A main-hand weapon with wieldFirst 'b' goes to the off-hand grip, so that point can be
        // taken from either hand's sockets.
        return item.wieldFirst == 'b' ? AVCHAREQUIP_POINT_OFF_GRIP : AVCHAREQUIP_POINT_MAIN_GRIP;
    case EAvCharSocketClass::OffHand:
        return item.weaponType == Content::ITEM_WEAPON_TYPE_SHIELD ? AVCHAREQUIP_POINT_SHIELD_GRIP
                                                                   : AVCHAREQUIP_POINT_OFF_GRIP;
    case EAvCharSocketClass::Back:
        return AVCHAREQUIP_POINT_BACK;
    default:
        ASSERT_SWITCH_DEFAULT(weapon);
        return AVCHAREQUIP_POINT_NONE;
    }
}

// The weapon type decides first, and the socket's class counts when the type fixes nothing. In
// socket 2 a hammer goes to the long back point, while a type outside that switch goes to the
// main-hand stow point.
uint32_t AvCharEquipStowPoint(uint32_t socket, const AvCharEquipItem& item) {
    const uint32_t byType = AvCharEquipStowPointOfType(item.weaponType);
    if (byType != AVCHAREQUIP_POINT_NONE)
        return byType;
    // Sockets 0 and 1 have the main-hand class, so without this test an aquatic weapon of an
    // unlisted type would be stowed like a land weapon.
    if (AvCharEquipSocketIsAquatic(socket)) {
        ASSERT_ALWAYS("Aquatic weapons should always be handled by weapon-type");
        return AVCHAREQUIP_POINT_NONE;
    }
    switch (AvCharEquipSocketClass(socket)) {
    case EAvCharSocketClass::OffHand:
        return AVCHAREQUIP_POINT_OFF_STOW;
    case EAvCharSocketClass::Back:
        return AVCHAREQUIP_POINT_BACK;
    case EAvCharSocketClass::MainHand:
        return AVCHAREQUIP_POINT_MAIN_STOW;
    default:
        ASSERT_SWITCH_DEFAULT(weapon);
        return AVCHAREQUIP_POINT_NONE;
    }
}

AvCharEquipPlacement AvCharEquipPlaceWeapon(const AvCharEquipPlaceInput& in) {
    // A weapon in use whose model is not loaded counts as drawn even when the character is not
    // alert. Gathering overrides alertness: an alert character who gathers has the weapon stowed.
    const bool drawn = (!in.modelLoaded || in.alert) && in.inUse && !in.gathering;
    if (drawn)
        return {AvCharEquipGripPoint(in.socket, in.item), true};
    // A weapon whose slot is not in use gets no point at all, not a stow point, so the stow points
    // are left to the weapons in use.
    if (!in.inUse || AvCharEquipIsBundle(in.item.weaponType))
        return {AVCHAREQUIP_POINT_NONE, false};
    return {AvCharEquipStowPoint(in.socket, in.item), false};
}

}  // namespace

// Slot 27 gives socket 4, and slot 60 lies past the table and gives AVCHAREQUIP_SOCKET_NONE.
// Callers compare the result with AVCHAREQUIP_SOCKETS before they use it as an index, because an
// entry of 19 is returned as it stands.
uint32_t AvCharEquipSocketOfSlot(uint32_t equipSlot) {
    return equipSlot < std::size(s_socketOfSlot) ? s_socketOfSlot[equipSlot] : AVCHAREQUIP_SOCKET_NONE;
}

EAvCharSocketClass AvCharEquipSocketClass(uint32_t socket) {
    return socket < AVCHAREQUIP_SOCKETS ? s_socketClass[socket] : EAvCharSocketClass::None;
}

bool AvCharEquipSocketIsAquatic(uint32_t socket) {
    return socket <= 1;
}

uint64_t AvCharEquipPointBone(uint32_t point) {
    return point < AVCHAREQUIP_POINTS ? s_pointBone[point] : 0;
}

// The item type is looked at first. A back item gets its point whether or not its slot is in use,
// and the alert state matters for weapons alone.
AvCharEquipPlacement AvCharEquipPlace(const AvCharEquipPlaceInput& input) {
    switch (input.item.itemType) {
    case AVCHAREQUIP_ITEM_BACK:
        return {AVCHAREQUIP_POINT_BACK, false};
    case AVCHAREQUIP_ITEM_GATHERING:
        // The tool takes the same grip as a main-hand weapon, so the weapon has to leave it first;
        // PlaceForGathering keeps that order.
        if (input.gathering)
            return {AVCHAREQUIP_POINT_MAIN_GRIP, true};
        return {AVCHAREQUIP_POINT_NONE, false};
    case AVCHAREQUIP_ITEM_WEAPON:
        return AvCharEquipPlaceWeapon(input);
    default:
        ASSERT_SWITCH_DEFAULT(m_item->GetDef()->GetItemType());
        return {AVCHAREQUIP_POINT_NONE, false};
    }
}

// ---- The socketed record ----

void CCharSocketedEquipment::OnItemAnimationIndexChanged(ItemClient::IItem* item, uint32_t index) {
    ASSERT(item == m_item);
    if (item != m_item || !m_equipment)
        return;
    if (m_linkedSocket != AVCHAREQUIP_POINT_NONE)
        m_fade = AVCHAREQUIP_FADE_RESTART;
    // The index is stored even when a pose is pending. Advance requests that pose later and reads
    // the index then, so a request made now would only cut into the draw or stow animation.
    m_description.poseIndex = index;
    if (!(m_flags & FLAG_POSE_PENDING))
        m_equipment->RequestPose(this);
}

// The inventory lets go of an item only after it was unequipped, so this
// only meets an item the server took away while it was shown.
void CCharSocketedEquipment::OnItemDestroyed(ItemClient::IItem* item) {
    if (item == m_item && m_equipment)
        m_equipment->Release(this);
}

// ---- The component ----

CAvCharEquipment::CAvCharEquipment() {
    // The records, not the component, subscribe to their items. A record therefore needs the way
    // back to the component, and its own index, by which Place matches equipment slots to it.
    for (uint32_t socket = 0; socket < AVCHAREQUIP_SOCKETS; ++socket) {
        m_sockets[socket].m_equipment = this;
        m_sockets[socket].m_socket = socket;
    }
    for (uint32_t point = 0; point < AVCHAREQUIP_POINTS; ++point)
        m_points[point].bone = s_pointBone[point];
}

CAvCharEquipment::~CAvCharEquipment() {
    Destroy();
}

void CAvCharEquipment::Init(IAvCharEquipmentOwner* owner) {
    m_owner = owner;
}

// The records go first, because Unlink still needs the points' models to detach the item models.
// The destructor calls this again; with empty records, null models and no inventory, that pass
// finds nothing to release.
void CAvCharEquipment::Destroy() {
    for (CCharSocketedEquipment& record : m_sockets)
        Release(&record);
    for (Point& point : m_points) {
        if (point.model)
            point.model->Release();
        point.model = nullptr;
    }
    if (m_inventory)
        m_inventory->RemoveNotify(this, "AvCharEquipment");
    m_inventory = nullptr;
    m_armor.clear();
}

// The inventory event handlers start with this test. It also fails when no inventory is held, so
// m_inventory can be used once it has returned true.
bool CAvCharEquipment::IsOwnInventory(const CharClient::CCharacter* owner) const {
    const bool own = m_inventory && owner == m_inventory->GetOwnerCharacter();
    ASSERTMSG(own, "character == m_inventory->GetOwnerCharacter()");
    return own;
}

CCharSocketedEquipment* CAvCharEquipment::SocketOfSlot(uint32_t equipSlot) {
    const uint32_t socket = AvCharEquipSocketOfSlot(equipSlot);
    return socket < AVCHAREQUIP_SOCKETS ? &m_sockets[socket] : nullptr;
}

void CAvCharEquipment::OnModelReady() {
    ASSERT(!m_inventory);
    // A call while an inventory is held stops here, since it would subscribe a second time.
    if (!m_owner || m_inventory)
        return;
    m_inventory = m_owner->GetInventory();
    if (m_inventory)
        m_inventory->AddNotify(this, "AvCharEquipment");
    // The points need the character model before slots are shown, as AttachModel does nothing for
    // a point without one. The loop then takes in the items equipped before the subscription
    // began.
    Relink();
    for (uint32_t slot = 0; slot < AVCHAREQUIP_EQUIP_SLOTS; ++slot) {
        if (m_owner->GetEquippedItem(slot))
            ShowSlot(slot, 0);
    }
}

// Each point is bound to the current model; a linked model moves to it.
void CAvCharEquipment::Relink() {
    if (!m_owner)
        return;
    IModel* model = m_owner->GetCharacterModel();
    for (Point& point : m_points) {
        // A point that already holds this model is skipped, so repeated calls add no references.
        if (point.model == model)
            continue;
        // The item model is taken off the old character model while the point still holds its
        // reference to that model.
        if (point.linked && point.linked->m_model && point.model)
            point.model->UnlinkModel(point.linked->m_model);
        if (point.model)
            point.model->Release();
        point.model = model;
        if (model)
            model->AddRef();
        // The link itself outlives a change of model. The fade is not restarted; AttachModel sets
        // the alpha from the current values.
        if (point.linked)
            AttachModel(point.linked, point);
    }
}

// ---- Showing and hiding slots ----

void CAvCharEquipment::ShowArmor(ItemClient::CItem* item, bool shown) {
    auto at = std::find(m_armor.begin(), m_armor.end(), item);
    // An item is in the list at most once, and the owner hears of real changes alone: showing the
    // same item twice gives one OnArmorShown call.
    if (shown == (at != m_armor.end()))
        return;
    if (shown)
        m_armor.push_back(item);
    else
        m_armor.erase(at);
    m_armorDirty = true;
    m_owner->OnArmorShown(item, shown);
}

// Flag 1 skips the outfit test and flag 2 the hidden-slot test. An item can take two ways here:
// into the armor list if it is usable, and into a socket record as a model of its own.
void CAvCharEquipment::ShowSlot(uint32_t equipSlot, uint32_t flags) {
    if (!m_owner)
        return;
    // Slots 34 to 36 share socket 3, so showing an inactive one would push the active tool out of
    // the record.
    if (AvCharEquipIsGatherSlot(equipSlot) && equipSlot != m_owner->GetActiveGatherSlot())
        return;
    if (!(flags & 1) && !m_owner->SlotFitsOutfit(equipSlot))
        return;
    if (!(flags & 2) && m_owner->IsEquipSlotHidden(equipSlot))
        return;
    ItemClient::CItem* item = m_owner->GetEquippedItem(equipSlot);
    ASSERT(item);
    if (!item)
        return;
    if (!m_owner->IsBodyReplaced() && m_owner->IsItemUsable(item))
        ShowArmor(item, true);
    CCharSocketedEquipment* record = SocketOfSlot(equipSlot);
    if (!record || m_owner->IsWeaponless())
        return;
    // Load replaces a different item in the record. For the same item it does nothing, and Place
    // merely brings the position up to date.
    Load(record, item, m_owner->IsControlled() ? 0 : AVCHAREQUIP_LOAD_NOT_CONTROLLED);
    Place(record);
}

void CAvCharEquipment::HideSlot(ItemClient::CItem* item, uint32_t equipSlot, uint32_t flags) {
    ASSERT(item);
    if (!item || !m_owner)
        return;
    CCharSocketedEquipment* record = SocketOfSlot(equipSlot);
    // Another tool may have taken the shared gathering socket; the request is then out of date and
    // is dropped before the armor list is touched.
    if (AvCharEquipIsGatherSlot(equipSlot) && (!record || record->m_item != item))
        return;
    if (!(flags & 1) && !m_owner->SlotFitsOutfit(equipSlot))
        return;
    if (!(flags & 2) && m_owner->IsEquipSlotHidden(equipSlot))
        return;
    ShowArmor(item, false);
    // A record that has moved on to another item keeps it.
    if (record && record->m_item == item)
        Release(record);
}

void CAvCharEquipment::UpdateOutfit(uint32_t oldOutfit, uint32_t oldMovementState) {
    if (!m_owner)
        return;
    // A piece whose slot is the same before and after is left alone. Otherwise the old slot is
    // emptied before the new one is shown, and flag 1 skips the outfit test because the slots were
    // already chosen here.
    for (uint32_t piece = 0; piece < AVCHAREQUIP_ARMOR_PIECES; ++piece) {
        const uint32_t oldSlot = m_owner->GetArmorPieceSlot(piece, oldOutfit, oldMovementState);
        const uint32_t newSlot = m_owner->GetArmorPieceSlot(piece, m_owner->GetOutfit(), m_owner->GetMovementState());
        if (oldSlot == newSlot)
            continue;
        if (ItemClient::CItem* old = oldSlot < AVCHAREQUIP_EQUIP_SLOTS ? m_owner->GetEquippedItem(oldSlot) : nullptr)
            HideSlot(old, oldSlot, 1);
        if (newSlot < AVCHAREQUIP_EQUIP_SLOTS && m_owner->GetEquippedItem(newSlot))
            ShowSlot(newSlot, 1);
    }
}

// ---- Placing ----

void CAvCharEquipment::PlaceSlot(uint32_t equipSlot) {
    CCharSocketedEquipment* record = SocketOfSlot(equipSlot);
    // An empty socket is an ordinary case here, while Place asserts on it.
    if (record && record->m_item)
        Place(record);
}

void CAvCharEquipment::Place(CCharSocketedEquipment* record) {
    ASSERTMSG(record, "weapon");
    ASSERTMSG(record && record->m_item, "item");
    if (!record || !record->m_item)
        return;
    ItemClient::CItem* item = record->m_item;
    uint32_t equipSlot = AVCHAREQUIP_SLOT_NONE;
    // The slot must hold the item and also map to this record's socket, so an item found in two
    // slots is matched to the right one. Without a match the slot counts as not in use, and a
    // weapon then gets no point.
    for (uint32_t slot = 0; slot < AVCHAREQUIP_EQUIP_SLOTS; ++slot) {
        if (m_owner->GetEquippedItem(slot) == item && AvCharEquipSocketOfSlot(slot) == record->m_socket) {
            equipSlot = slot;
            break;
        }
    }
    AvCharEquipPlaceInput input;
    input.socket = record->m_socket;
    input.item = record->m_description;
    input.modelLoaded = record->m_model != nullptr;
    input.alert = m_owner->IsAlert();
    input.gathering = m_owner->IsGathering();
    input.inUse = equipSlot != AVCHAREQUIP_SLOT_NONE && m_owner->IsEquipSlotInUse(equipSlot);
    AvCharEquipPlacement placement = AvCharEquipPlace(input);
    // A back item gives way to a weapon stowed on the back.
    const Point& back = m_points[AVCHAREQUIP_POINT_BACK];
    if (input.item.itemType == AVCHAREQUIP_ITEM_BACK && back.linked && back.linked != record &&
        back.linked->m_description.itemType == AVCHAREQUIP_ITEM_WEAPON)
        placement.point = AVCHAREQUIP_POINT_NONE;
    Link(record, placement.point);
    SetDrawn(record, placement.drawn);
}

void CAvCharEquipment::Link(CCharSocketedEquipment* record, uint32_t point) {
    // Placing a record where it already is must not restart its fade.
    if (record->m_linkedSocket == point)
        return;
    // Runs before the range test, so linking to AVCHAREQUIP_POINT_NONE works as a plain unlink.
    Unlink(record);
    if (point >= AVCHAREQUIP_POINTS)
        return;
    Point& target = m_points[point];
    if (target.linked) {
        // A weapon stowed on the back takes the back item's place; any
        // other occupant is a double link.
        ASSERTMSG(target.linked->m_description.itemType == AVCHAREQUIP_ITEM_BACK, "!socket->GetLinkedEquipment()");
        Unlink(target.linked);
    }
    target.linked = record;
    record->m_linkedSocket = point;
    // The fade has to be zero before AttachModel, which sets the alpha from it. The model starts
    // out transparent and Advance raises it from there.
    record->m_fade = 0.0f;
    AttachModel(record, target);
    if (record->m_description.wieldFirst == 'b')
        m_flags &= ~AVCHAREQUIP_FLAG_BOW_HELD;
}

void CAvCharEquipment::Unlink(CCharSocketedEquipment* record) {
    // Release calls this before it drops the item model, because the model can be detached only
    // while the record still holds it.
    const uint32_t point = record->m_linkedSocket;
    if (point >= AVCHAREQUIP_POINTS)
        return;
    Point& linked = m_points[point];
    ASSERTMSG(linked.linked == record, "m_linkedEquipment");
    if (linked.model && record->m_model)
        linked.model->UnlinkModel(record->m_model);
    if (linked.linked == record)
        linked.linked = nullptr;
    record->m_linkedSocket = AVCHAREQUIP_POINT_NONE;
}

void CAvCharEquipment::AttachModel(CCharSocketedEquipment* record, const Point& point) {
    // Without a character model the link is still recorded, and Relink attaches the item model
    // once the point gets one.
    if (!record->m_model || !point.model)
        return;
    point.model->LinkModel(point.bone, record->m_model, 0, AVCHAREQUIP_LINK_FLAGS, nullptr);
    // A fade of 0.5 gives alpha 0.5 on a point with hidden 0, and alpha 0 on a point with hidden
    // 1.
    record->m_model->SetAlpha(record->m_fade * (1.0f - point.hidden), 0);
}

// Plays the transition and leaves the held pose pending; Advance requests that pose when the
// transition's control is gone. No change of state plays nothing, so repeated placing does not
// restart the animation.
void CAvCharEquipment::SetDrawn(CCharSocketedEquipment* record, bool drawn) {
    if (record->IsDrawn() == drawn)
        return;
    record->m_flags = drawn ? record->m_flags | CCharSocketedEquipment::FLAG_DRAWN
                            : record->m_flags & ~CCharSocketedEquipment::FLAG_DRAWN;
    record->m_flags |= CCharSocketedEquipment::FLAG_POSE_PENDING;
    const uint64_t base = drawn ? AVCHAREQUIP_TOKEN_DRAW : AVCHAREQUIP_TOKEN_STOW;
    PlayOn(record, AvUtil::TokenWithLetter(base, AVCHAREQUIP_SLOT_DRAW_LETTER,
                                           AvCharEquipPoseLetter(record->m_description.poseIndex)));
}

void CAvCharEquipment::PlayOn(CCharSocketedEquipment* record, uint64_t token) {
    IModel* model = record->m_model;
    if (!model)
        return;
    ModelAnimRequest request{};
    request.token = token;
    request.flags = AVCHAREQUIP_ANIM_FLAGS;
    request.weight = 1.0f;
    request.easeIn = -1.0f;
    request.playTime = 0.0f;
    // Starts at zero, so if no id is written, m_poseControl becomes 0, which Advance reads as
    // nothing running.
    unsigned id = 0;
    model->PlayAnimation(0, &request, &id);
    record->m_poseControl = id;
}

// The held pose: drawn in letter slot 5, stowed in slot 6.
void CAvCharEquipment::RequestPose(CCharSocketedEquipment* record) {
    const uint32_t slot = record->IsDrawn() ? AVCHAREQUIP_SLOT_POSE_DRAWN : AVCHAREQUIP_SLOT_POSE_STOWED;
    // Cleared here, or Advance would request the pose again as soon as this one ended.
    record->m_flags &= ~CCharSocketedEquipment::FLAG_POSE_PENDING;
    PlayOn(record, AvUtil::TokenWithLetter(AVCHAREQUIP_TOKEN_POSE, slot,
                                           AvCharEquipPoseLetter(record->m_description.poseIndex)));
}

void CAvCharEquipment::Load(CCharSocketedEquipment* record, ItemClient::CItem* item, uint32_t flags) {
    ASSERT(item);
    // The same item is left as it is, so a changed look needs a Release first, as in ReloadItem.
    if (!item || record->m_item == item)
        return;
    Release(record);
    AvCharEquipItem description;
    // The old item is already released at this point, so a failed description leaves the record
    // empty.
    if (!m_owner->DescribeItem(item, &description))
        return;
    record->m_item = item;
    record->m_description = description;
    item->AddNotify(record);
    // A null model is accepted: the record keeps its item and is still placed, with modelLoaded
    // false. Only the low 16 bits of the flags reach the owner.
    record->m_model = m_owner->LoadItemModel(item, flags & 0xFFFF);
    if (record->m_model) {
        record->m_model->SetVisible(true);
        RequestPose(record);
    }
}

void CAvCharEquipment::Release(CCharSocketedEquipment* record) {
    if (!record->m_item)
        return;
    // Must come before the model is released and cleared, since it detaches that model from the
    // point.
    Unlink(record);
    record->m_item->RemoveNotify(record);
    if (record->m_model)
        record->m_model->Release();
    record->m_model = nullptr;
    record->m_item = nullptr;
    // The visible flag belongs to the socket and survives. The drawn state and a pending pose
    // belong to the old item and must not pass to the next one.
    record->m_flags &= CCharSocketedEquipment::FLAG_VISIBLE;
    record->m_poseControl = 0;
    record->m_fade = 1.0f;
}

// ---- The frame ----

void CAvCharEquipment::Advance(float elapsed) {
    for (CCharSocketedEquipment& record : m_sockets) {
        IModel* model = record.m_model;
        if (!model)
            continue;
        // Only linked records fade in. The clamp ends the fade at exactly 1, after which this
        // branch is skipped and the alpha changes through SetHidden or a new link.
        if (record.m_linkedSocket < AVCHAREQUIP_POINTS && record.m_fade < 1.0f) {
            record.m_fade = std::clamp(record.m_fade + elapsed * AVCHAREQUIP_FADE_RATE, 0.0f, 1.0f);
            model->SetAlpha(record.m_fade * (1.0f - m_points[record.m_linkedSocket].hidden), 0);
        }
        // A control that can no longer be found has ended. A pending pose waits for that, so a
        // draw or stow animation plays out before the held pose replaces it.
        const bool running = record.m_poseControl != 0 && model->FindControl(record.m_poseControl) != nullptr;
        if ((record.m_flags & CCharSocketedEquipment::FLAG_POSE_PENDING) && !running)
            RequestPose(&record);
    }
}

// ---- Hiding and showing ----

void CAvCharEquipment::SetHidden(uint32_t point, float hidden) {
    // The value is kept on the point, so a model linked later picks it up in AttachModel. There is
    // no range test: the point must be below AVCHAREQUIP_POINTS.
    Point& target = m_points[point];
    target.hidden = hidden;
    if (target.linked && target.linked->m_model)
        target.linked->m_model->SetAlpha(target.linked->m_fade * (1.0f - hidden), 0);
}

void CAvCharEquipment::SetPointsVisible(bool on) {
    // Visibility is separate from alpha. The fade and the hidden values stay as they are and apply
    // again when the models are turned back on.
    for (CCharSocketedEquipment& record : m_sockets) {
        record.m_flags = on ? record.m_flags | CCharSocketedEquipment::FLAG_VISIBLE
                            : record.m_flags & ~CCharSocketedEquipment::FLAG_VISIBLE;
        if (record.m_model)
            record.m_model->SetVisible(on);
    }
}

void CAvCharEquipment::HideAllWeapons(bool formEntered) {
    // While this flag is set, ShowAllWeapons does nothing for callers that pass aliveOnly, so the
    // end of a skill does not bring the weapons back during a form.
    if (formEntered)
        m_flags |= AVCHAREQUIP_FLAG_FORM;
    for (uint32_t point = 0; point < AVCHAREQUIP_POINTS; ++point) {
        if (m_points[point].hidden != 1.0f)
            SetHidden(point, 1.0f);
    }
}

void CAvCharEquipment::ShowAllWeapons(bool formLeft, bool aliveOnly) {
    // Cleared before the test below, so the call that leaves the form is not held back by it.
    if (formLeft)
        m_flags &= ~AVCHAREQUIP_FLAG_FORM;
    if (aliveOnly && (!m_owner || !m_owner->IsAlive() || (m_flags & AVCHAREQUIP_FLAG_FORM)))
        return;
    for (uint32_t point = 0; point < AVCHAREQUIP_POINTS; ++point) {
        if (m_points[point].hidden != 0.0f)
            SetHidden(point, 0.0f);
    }
}

void CAvCharEquipment::HideWeaponsForEmote(uint32_t emoteFlags) {
    if (emoteFlags & 1)
        return;
    // With flag 2 the weapons are hidden only for an alert character; with neither flag they are
    // hidden in both states.
    if ((emoteFlags & 2) && !(m_owner && m_owner->IsAlert()))
        return;
    HideAllWeapons();
}

void CAvCharEquipment::ShowWeaponsForSkill() {
    ShowAllWeapons(false, true);
    // These flags are cleared even when ShowAllWeapons returned early and the weapons stay hidden.
    m_flags &= ~(AVCHAREQUIP_FLAG_BOW_HELD | AVCHAREQUIP_FLAG_HANDS_HIDDEN);
}

void CAvCharEquipment::HideHandsForSkill(uint32_t skillFlags) {
    // A shield sits on the shield grip and other off-hand weapons on the off-hand grip, so both
    // points are hidden without asking which one is taken.
    if (skillFlags & AVCHAREQUIP_SKILL_HIDE_OFF_HAND) {
        SetHidden(AVCHAREQUIP_POINT_OFF_GRIP, 1.0f);
        SetHidden(AVCHAREQUIP_POINT_SHIELD_GRIP, 1.0f);
    }
    if (skillFlags & AVCHAREQUIP_SKILL_HIDE_MAIN_HAND)
        SetHidden(AVCHAREQUIP_POINT_MAIN_GRIP, 1.0f);
    m_flags |= AVCHAREQUIP_FLAG_HANDS_HIDDEN;
}

void CAvCharEquipment::OnBowEvent(uint64_t eventToken) {
    // Grab and loose events count from HideHandsForSkill until ShowWeaponsForSkill clears the
    // flag. Linking an item with wieldFirst 'b' also ends the held state.
    if (!(m_flags & AVCHAREQUIP_FLAG_HANDS_HIDDEN))
        return;
    if (eventToken == AVCHAREQUIP_TOKEN_BOW_GRAB)
        m_flags |= AVCHAREQUIP_FLAG_BOW_HELD;
    else if (eventToken == AVCHAREQUIP_TOKEN_BOW_LOOSE)
        m_flags &= ~AVCHAREQUIP_FLAG_BOW_HELD;
}

void CAvCharEquipment::OnBoneEffectAdded(uint64_t bone) {
    if (bone != m_points[AVCHAREQUIP_POINT_BACK].bone)
        return;
    // Counted, so overlapping effects keep the back hidden. Two added effects give 2; the first
    // removal leaves 1 and changes nothing, the second reaches 0 and shows the back again.
    if (m_backEffects++ == 0)
        SetHidden(AVCHAREQUIP_POINT_BACK, 1.0f);
}

void CAvCharEquipment::OnBoneEffectRemoved(uint64_t bone) {
    // The zero test keeps an unmatched removal from taking the count below zero.
    if (bone != m_points[AVCHAREQUIP_POINT_BACK].bone || m_backEffects == 0)
        return;
    if (--m_backEffects == 0)
        SetHidden(AVCHAREQUIP_POINT_BACK, 0.0f);
}

// ---- Weapon sets and gathering ----

void CAvCharEquipment::PlaceWeapons() {
    if (!m_owner)
        return;
    PlaceSlot(m_owner->GetActiveMainHandSlot());
    // When both hands report the same item, placing it through the main-hand slot is enough.
    if (m_owner->GetActiveOffHandItem() != m_owner->GetActiveMainHandItem())
        PlaceSlot(m_owner->GetActiveOffHandSlot());
    // The back slot comes last: Place gives a back item no point while a weapon is linked there,
    // so the weapons must have settled first.
    PlaceSlot(m_owner->GetOutfitBackSlot());
}

// The weapon leaves point 4 before the tool takes it, and the tool leaves
// it before the weapons come back.
void CAvCharEquipment::PlaceForGathering(bool gathering) {
    if (!m_owner)
        return;
    // The argument picks the order alone. Place reads the gathering state from the owner, so the
    // owner must report the new state before this call. In the wrong order, Link would find the
    // main grip taken and assert.
    if (gathering) {
        PlaceSlot(m_owner->GetActiveMainHandSlot());
        PlaceSlot(m_owner->GetActiveOffHandSlot());
        PlaceSlot(m_owner->GetActiveGatherSlot());
    } else {
        PlaceSlot(m_owner->GetActiveGatherSlot());
        PlaceSlot(m_owner->GetActiveMainHandSlot());
        PlaceSlot(m_owner->GetActiveOffHandSlot());
    }
    PlaceSlot(m_owner->GetOutfitBackSlot());
}

// The model of the socket of a hand's slot, when it shows that hand's item.
IModel* CAvCharEquipment::ModelOfHand(uint32_t equipSlot, const ItemClient::CItem* item) const {
    if (!m_owner || m_owner->IsWeaponless() || !item)
        return nullptr;
    const uint32_t socket = AvCharEquipSocketOfSlot(equipSlot);
    // A record that shows another item counts as no model. The pointer is returned without an
    // added reference.
    return socket < AVCHAREQUIP_SOCKETS && m_sockets[socket].m_item == item ? m_sockets[socket].m_model : nullptr;
}

IModel* CAvCharEquipment::GetMainHandWeaponModel() const {
    return m_owner ? ModelOfHand(m_owner->GetActiveMainHandSlot(), m_owner->GetActiveMainHandItem()) : nullptr;
}

IModel* CAvCharEquipment::GetOffHandWeaponModel() const {
    return m_owner ? ModelOfHand(m_owner->GetActiveOffHandSlot(), m_owner->GetActiveOffHandItem()) : nullptr;
}

void CAvCharEquipment::CollectEquipmentModels(std::vector<IModel*>* models) const {
    ASSERT(models);
    if (!models || !m_owner || m_owner->IsWeaponless())
        return;
    // The models are appended to what the vector already holds, and no references are added for
    // the caller.
    for (const CCharSocketedEquipment& record : m_sockets) {
        if (record.m_model)
            models->push_back(record.m_model);
    }
}

void CAvCharEquipment::ReplayMainHandPose() {
    if (!m_owner)
        return;
    const uint32_t socket = AvCharEquipSocketOfSlot(m_owner->GetActiveMainHandSlot());
    // A model found here proves that the socket is in range, so the index needs no test of its
    // own.
    if (ModelOfHand(m_owner->GetActiveMainHandSlot(), m_owner->GetActiveMainHandItem()))
        RequestPose(&m_sockets[socket]);
}

// ---- The inventory's events ----

void CAvCharEquipment::OnItemEquipped(CharClient::CCharacter* owner, uint32_t equipSlot) {
    if (IsOwnInventory(owner))
        ShowSlot(equipSlot, 0);
}

void CAvCharEquipment::OnItemUnequipped(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t equipSlot) {
    if (IsOwnInventory(owner))
        HideSlot(item, equipSlot, 0);
}

void CAvCharEquipment::OnEquipSlotHiddenChanged(CharClient::CCharacter* owner, uint32_t equipSlot, bool hidden) {
    if (!IsOwnInventory(owner))
        return;
    // Flag 2 skips the hidden-slot test in both directions, so the result does not depend on
    // whether the owner already reports the new state.
    if (!hidden) {
        ShowSlot(equipSlot, 2);
        return;
    }
    if (ItemClient::CItem* item = m_owner->GetEquippedItem(equipSlot))
        HideSlot(item, equipSlot, 2);
}

void CAvCharEquipment::OnActiveWeaponSetChanged(CharClient::CCharacter* owner, uint32_t oldMainHandSlot,
                                                uint32_t oldOffHandSlot) {
    if (!IsOwnInventory(owner))
        return;
    // The old set is placed first so that its weapons give up their points before the new set
    // links to them. This relies on the owner already reporting the old slots as not in use.
    PlaceSlot(oldMainHandSlot);
    PlaceSlot(oldOffHandSlot);
    PlaceWeapons();
    m_armorDirty = true;
}

void CAvCharEquipment::OnEquipSlotBlockChanged(CharClient::CCharacter* owner, uint32_t equipSlot) {
    if (IsOwnInventory(owner))
        PlaceSlot(equipSlot);
}

void CAvCharEquipment::OnOutfitChanged(CharClient::CCharacter* owner, uint32_t oldOutfit) {
    // The current movement state stands in for the old one, so that just the change of outfit is
    // compared.
    if (IsOwnInventory(owner))
        UpdateOutfit(oldOutfit, m_owner->GetMovementState());
}

void CAvCharEquipment::OnGatherSlotChanged(CharClient::CCharacter* owner, uint32_t oldGatherSlot) {
    if (!IsOwnInventory(owner))
        return;
    CCharSocketedEquipment* record = SocketOfSlot(oldGatherSlot);
    // The old tool goes before the new one is shown, as both use the same record. Its item is read
    // from the record, so the match test in HideSlot holds.
    if (record && record->m_item)
        HideSlot(record->m_item, oldGatherSlot, 0);
    if (m_inventory->GetActiveGatheringTool())
        ShowSlot(m_owner->GetActiveGatherSlot(), 0);
}

// The item's usable state changed: it joins or leaves the armor list.
void CAvCharEquipment::OnItemTimer(CharClient::CCharacter* owner, ItemClient::IItem* item) {
    if (!IsOwnInventory(owner))
        return;
    for (uint32_t slot = 0; slot < AVCHAREQUIP_EQUIP_SLOTS; ++slot) {
        ItemClient::CItem* equipped = m_owner->GetEquippedItem(slot);
        if (equipped && static_cast<ItemClient::IItem*>(equipped) == item) {
            // Only the armor list follows the usable state here; a model in a socket stays as it
            // is.
            ShowArmor(equipped, !m_owner->IsBodyReplaced() && m_owner->IsItemUsable(equipped));
            return;
        }
    }
}

void CAvCharEquipment::OnItemTransmuted(CharClient::CCharacter* owner, ItemClient::IItem* item) {
    if (IsOwnInventory(owner))
        ReloadItem(item);
}

void CAvCharEquipment::ReloadItem(ItemClient::IItem* item) {
    if (!m_owner)
        return;
    for (uint32_t slot = 0; slot < AVCHAREQUIP_EQUIP_SLOTS; ++slot) {
        ItemClient::CItem* equipped = m_owner->GetEquippedItem(slot);
        if (!equipped || static_cast<ItemClient::IItem*>(equipped) != item || !m_owner->IsItemUsable(equipped))
            continue;
        CCharSocketedEquipment* record = SocketOfSlot(slot);
        if (!record || record->m_item != equipped) {
            // No separate model: the armor list shows its new look.
            m_armorDirty = true;
            return;
        }
        // Load ignores an item the record already holds, so it has to be released first. That also
        // unlinks it, and Place then links the new model, which fades in from zero.
        Release(record);
        Load(record, equipped, m_owner->IsControlled() ? 0 : AVCHAREQUIP_LOAD_NOT_CONTROLLED);
        Place(record);
        return;
    }
}

void CAvCharEquipment::OnInventoryDestroyed(CharClient::CCharacter* owner) {
    if (!IsOwnInventory(owner))
        return;
    // Records and links are left in place. Later events fail IsOwnInventory, and Destroy finds no
    // inventory to unsubscribe from.
    m_inventory->RemoveNotify(this, "AvCharEquipment");
    m_inventory = nullptr;
}

}  // namespace AgentView
