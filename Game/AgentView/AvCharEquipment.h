#pragma once
// The equipment component of a visual character: one model per shown
// weapon, gathering tool and back item, each linked to one of eight
// attachment points on the character's model, drawn into a grip or stowed
// on the back or at a stow point by the alert state and the active weapon
// set, faded in when linked and hidden during emotes, downed states, skill
// animations that need free hands and while an effect sits on the back
// point. It listens to the character's inventory and to the shown items;
// what it asks of the character, its inventory and the model loader goes
// through IAvCharEquipmentOwner. Client context thread only.

#include "Game/AgentView/AvUtil.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <cstdint>
#include <vector>

class IModel;

namespace AgentView {

inline constexpr uint32_t AVCHAREQUIP_SOCKETS = 19;
inline constexpr uint32_t AVCHAREQUIP_SOCKET_NONE = 19;
inline constexpr uint32_t AVCHAREQUIP_POINTS = 8;
inline constexpr uint32_t AVCHAREQUIP_POINT_NONE = 8;
inline constexpr uint32_t AVCHAREQUIP_EQUIP_SLOTS = 59;
inline constexpr uint32_t AVCHAREQUIP_SLOT_NONE = 59;

// The attachment points by use.
enum : uint32_t {
    AVCHAREQUIP_POINT_BACK = 0,
    AVCHAREQUIP_POINT_BACK_LONG = 1,
    AVCHAREQUIP_POINT_BACK_WIDE = 2,
    AVCHAREQUIP_POINT_OFF_GRIP = 3,
    AVCHAREQUIP_POINT_MAIN_GRIP = 4,
    AVCHAREQUIP_POINT_SHIELD_GRIP = 5,
    AVCHAREQUIP_POINT_MAIN_STOW = 6,
    AVCHAREQUIP_POINT_OFF_STOW = 7,
};

// What a socket holds.
enum class EAvCharSocketClass : uint32_t { None, MainHand, OffHand, Gathering, Back };

// The item kinds the equipment shows (the item definition's types).
enum : uint32_t {
    AVCHAREQUIP_ITEM_BACK = 1,
    AVCHAREQUIP_ITEM_GATHERING = 6,
    AVCHAREQUIP_ITEM_WEAPON = 18,
};

// The socket of an equipment slot (AVCHAREQUIP_SOCKET_NONE for none) and
// the class of a socket.
uint32_t AvCharEquipSocketOfSlot(uint32_t equipSlot);
EAvCharSocketClass AvCharEquipSocketClass(uint32_t socket);
// Sockets 0 and 1 hold the aquatic weapons.
bool AvCharEquipSocketIsAquatic(uint32_t socket);

// What the equipment reads of one item.
struct AvCharEquipItem {
    uint32_t itemType = 0;
    uint32_t weaponType = 0;
    // The first wield letter ('b' for bows).
    char wieldFirst = 'u';
    // 0..5: the letter of "abcdef" of the held pose.
    uint32_t poseIndex = 0;
};

// The state a placement reads.
struct AvCharEquipPlaceInput {
    uint32_t socket = AVCHAREQUIP_SOCKET_NONE;
    AvCharEquipItem item;
    bool modelLoaded = false;
    bool alert = false;
    bool gathering = false;
    // The slot belongs to the active weapon set.
    bool inUse = false;
};

struct AvCharEquipPlacement {
    uint32_t point = AVCHAREQUIP_POINT_NONE;
    bool drawn = false;
};

// Where a socketed item goes and whether it is drawn (a placement the
// rules do not cover is reported and goes nowhere).
AvCharEquipPlacement AvCharEquipPlace(const AvCharEquipPlaceInput& input);

// The bone tokens of the eight points, the draw, stow and pose base
// tokens and the bow events (content identifiers of the demo model set).
uint64_t AvCharEquipPointBone(uint32_t point);
inline constexpr uint64_t AVCHAREQUIP_TOKEN_DRAW = AvUtil::TokenFromName("wdraw");
inline constexpr uint64_t AVCHAREQUIP_TOKEN_STOW = AvUtil::TokenFromName("wstow");
inline constexpr uint64_t AVCHAREQUIP_TOKEN_POSE = AvUtil::TokenFromName("wpose");
inline constexpr uint64_t AVCHAREQUIP_TOKEN_BOW_GRAB = AvUtil::TokenFromName("bowgrab");
inline constexpr uint64_t AVCHAREQUIP_TOKEN_BOW_LOOSE = AvUtil::TokenFromName("bowloose");
// Letter slots of the equipment's animation tokens.
inline constexpr uint32_t AVCHAREQUIP_SLOT_POSE_DRAWN = 5;
inline constexpr uint32_t AVCHAREQUIP_SLOT_POSE_STOWED = 6;
inline constexpr uint32_t AVCHAREQUIP_SLOT_DRAW_LETTER = 7;
// Request flag of every equipment animation.
inline constexpr uint32_t AVCHAREQUIP_ANIM_FLAGS = 0x10;
// Fade-in per second of a linked model.
inline constexpr float AVCHAREQUIP_FADE_RATE = 4.0f;
// A model linked again after a pose change fades in from this.
inline constexpr float AVCHAREQUIP_FADE_RESTART = 0.05f;
// Attach flags of a link and load flag of a character not controlled.
inline constexpr uint32_t AVCHAREQUIP_LINK_FLAGS = 240;
inline constexpr uint32_t AVCHAREQUIP_LOAD_NOT_CONTROLLED = 8;

// Skill definition flags that free the hands.
inline constexpr uint32_t AVCHAREQUIP_SKILL_HIDE_OFF_HAND = 0x1000;
inline constexpr uint32_t AVCHAREQUIP_SKILL_HIDE_MAIN_HAND = 0x2000;

// The equipment's flags.
enum : uint32_t {
    AVCHAREQUIP_FLAG_BOW_HELD = 0x1,
    AVCHAREQUIP_FLAG_HANDS_HIDDEN = 0x2,
    AVCHAREQUIP_FLAG_FORM = 0x4,
};

// What the equipment asks of its visual character.
class IAvCharEquipmentOwner {
public:
    // The inventory's questions.
    virtual CharClient::CInventory* GetInventory() = 0;
    virtual ItemClient::CItem* GetEquippedItem(uint32_t equipSlot) const = 0;
    virtual ItemClient::CItem* GetActiveMainHandItem() const = 0;
    virtual ItemClient::CItem* GetActiveOffHandItem() const = 0;
    virtual uint32_t GetActiveMainHandSlot() const = 0;
    virtual uint32_t GetActiveOffHandSlot() const = 0;
    virtual uint32_t GetActiveGatherSlot() const = 0;
    // The outfit's back slot (AVCHAREQUIP_SLOT_NONE for none).
    virtual uint32_t GetOutfitBackSlot() const = 0;
    virtual bool IsEquipSlotInUse(uint32_t equipSlot) const = 0;
    virtual bool IsEquipSlotHidden(uint32_t equipSlot) const = 0;
    // The slot fits the outfit and the character's aquatic state.
    virtual bool SlotFitsOutfit(uint32_t equipSlot) const = 0;
    virtual uint32_t GetOutfit() const = 0;
    virtual uint32_t GetMovementState() const = 0;
    // The equipment slot of an armor piece (0..6) under an outfit and a
    // movement state (AVCHAREQUIP_SLOT_NONE for none).
    virtual uint32_t GetArmorPieceSlot(uint32_t piece, uint32_t outfit, uint32_t movementState) const = 0;
    // False for an item the equipment does not show.
    virtual bool DescribeItem(const ItemClient::CItem* item, AvCharEquipItem* out) const = 0;
    // The item's own test: its state is not 2 and its timer runs.
    virtual bool IsItemUsable(const ItemClient::CItem* item) const = 0;

    // The character's state.
    virtual bool IsAlert() const = 0;
    virtual bool IsGathering() const = 0;
    virtual bool IsAlive() const = 0;
    virtual bool IsControlled() const = 0;
    // A monster that shows no weapons.
    virtual bool IsWeaponless() const = 0;
    // The transformation replaces the body: no armor is shown.
    virtual bool IsBodyReplaced() const = 0;
    // The character's model (null before it exists) and its scale.
    virtual IModel* GetCharacterModel() = 0;
    virtual float GetCharacterScale() const = 0;
    virtual bool IsCharacterModelLoaded() const = 0;

    // The item's model with one reference for the caller (null without
    // one); flags are load flags.
    virtual IModel* LoadItemModel(const ItemClient::CItem* item, uint32_t flags) = 0;
    // An armor piece joins (true) or leaves the model component's armor
    // list; its armor effects start or stop with it.
    virtual void OnArmorShown(ItemClient::CItem* item, bool shown) = 0;

protected:
    ~IAvCharEquipmentOwner() = default;
};

class CAvCharEquipment;

// One socket: the equipped item it shows and that item's model. It listens
// to its item while the model is loaded.
class CCharSocketedEquipment final : public ItemClient::IItemNotify {
public:
    enum : uint32_t {
        FLAG_VISIBLE = 0x1,
        FLAG_POSE_PENDING = 0x2,
        FLAG_DRAWN = 0x4,
    };

    ItemClient::CItem* GetItem() const { return m_item; }
    IModel* GetModel() const { return m_model; }
    uint32_t GetLinkedSocket() const { return m_linkedSocket; }
    uint32_t GetFlags() const { return m_flags; }
    bool IsDrawn() const { return (m_flags & FLAG_DRAWN) != 0; }
    float GetFade() const { return m_fade; }
    const AvCharEquipItem& GetDescription() const { return m_description; }

    // ItemClient::IItemNotify: a pose change.
    void OnItemAnimationIndexChanged(ItemClient::IItem* item, uint32_t index) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    friend class CAvCharEquipment;

    CAvCharEquipment* m_equipment = nullptr;
    uint32_t m_socket = AVCHAREQUIP_SOCKET_NONE;
    // The running pose, draw or stow animation's control (0 none).
    uint32_t m_poseControl = 0;
    uint32_t m_flags = 0;
    ItemClient::CItem* m_item = nullptr;
    AvCharEquipItem m_description;
    uint32_t m_linkedSocket = AVCHAREQUIP_POINT_NONE;
    float m_fade = 1.0f;
    IModel* m_model = nullptr;
};

class CAvCharEquipment final : public CharClient::IInventoryNotify {
public:
    struct Point {
        uint64_t bone = 0;
        IModel* model = nullptr;
        float hidden = 0.0f;
        CCharSocketedEquipment* linked = nullptr;
    };

    CAvCharEquipment();
    ~CAvCharEquipment();
    CAvCharEquipment(const CAvCharEquipment&) = delete;
    CAvCharEquipment& operator=(const CAvCharEquipment&) = delete;

    // owner is not null and outlives the component.
    void Init(IAvCharEquipmentOwner* owner);
    // Unregisters from every shown item and the inventory and releases the
    // models.
    void Destroy();

    // The character's model is loaded: listens to the inventory and shows
    // every equipped slot.
    void OnModelReady();
    // The character's model was replaced: the points are bound to it.
    void Relink();
    void Advance(float elapsed);

    IModel* GetMainHandWeaponModel() const;
    IModel* GetOffHandWeaponModel() const;
    void SetPointsVisible(bool on);
    // formEntered: the profession form hides the weapons until it ends.
    void HideAllWeapons(bool formEntered = false);
    // formLeft clears the profession form first; aliveOnly: the emote and
    // skill variants, which show nothing while dead or in the form.
    void ShowAllWeapons(bool formLeft = false, bool aliveOnly = false);
    // An emote: weapons stay with its flag bit 0 set; with its flag bit 1
    // they are hidden only while the character is alert.
    void HideWeaponsForEmote(uint32_t emoteFlags);
    // A skill's end or start: shows (as the skill variant) and clears the
    // bow and hand flags.
    void ShowWeaponsForSkill();
    void HideHandsForSkill(uint32_t skillFlags);
    void OnBowEvent(uint64_t eventToken);
    void OnBoneEffectAdded(uint64_t bone);
    void OnBoneEffectRemoved(uint64_t bone);
    // The alert flag changed.
    void PlaceWeapons();
    void PlaceForGathering(bool gathering);
    // Appends every socketed model in socket order.
    void CollectEquipmentModels(std::vector<IModel*>* models) const;
    void ReplayMainHandPose();
    // The outfit or the movement state changed (the old values).
    void UpdateOutfit(uint32_t oldOutfit, uint32_t oldMovementState);

    // Showing and hiding one equipment slot (flags: bit 0 skips the outfit
    // test, bit 1 the hidden test).
    void ShowSlot(uint32_t equipSlot, uint32_t flags);
    // A usable equipped item changed its look: its model is loaded again
    // and placed (an item without a socket dirties the armor list).
    void ReloadItem(ItemClient::IItem* item);
    void HideSlot(ItemClient::CItem* item, uint32_t equipSlot, uint32_t flags);

    uint32_t GetFlags() const { return m_flags; }
    const Point& GetPoint(uint32_t point) const { return m_points[point < AVCHAREQUIP_POINTS ? point : 0]; }
    const CCharSocketedEquipment& GetSocket(uint32_t socket) const {
        return m_sockets[socket < AVCHAREQUIP_SOCKETS ? socket : 0];
    }
    uint32_t GetBackEffectCount() const { return m_backEffects; }
    const std::vector<ItemClient::CItem*>& GetArmorItems() const { return m_armor; }
    bool IsArmorDirty() const { return m_armorDirty; }
    void ClearArmorDirty() { m_armorDirty = false; }

    // CharClient::IInventoryNotify.
    void OnItemEquipped(CharClient::CCharacter* owner, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t equipSlot) override;
    void OnEquipSlotHiddenChanged(CharClient::CCharacter* owner, uint32_t equipSlot, bool hidden) override;
    void OnActiveWeaponSetChanged(CharClient::CCharacter* owner, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;
    void OnEquipSlotBlockChanged(CharClient::CCharacter* owner, uint32_t equipSlot) override;
    void OnOutfitChanged(CharClient::CCharacter* owner, uint32_t oldOutfit) override;
    void OnGatherSlotChanged(CharClient::CCharacter* owner, uint32_t oldGatherSlot) override;
    void OnItemTimer(CharClient::CCharacter* owner, ItemClient::IItem* item) override;
    // A usable equipped item's new look: its model is loaded again.
    void OnItemTransmuted(CharClient::CCharacter* owner, ItemClient::IItem* item) override;
    // The inventory goes first: the equipment stops asking it.
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;

private:
    friend class CCharSocketedEquipment;

    bool IsOwnInventory(const CharClient::CCharacter* owner) const;
    CCharSocketedEquipment* SocketOfSlot(uint32_t equipSlot);
    IModel* ModelOfHand(uint32_t equipSlot, const ItemClient::CItem* item) const;
    // Places the socket of the slot again when it holds an item.
    void PlaceSlot(uint32_t equipSlot);
    void Place(CCharSocketedEquipment* record);
    void Link(CCharSocketedEquipment* record, uint32_t point);
    void Unlink(CCharSocketedEquipment* record);
    void SetDrawn(CCharSocketedEquipment* record, bool drawn);
    void Load(CCharSocketedEquipment* record, ItemClient::CItem* item, uint32_t flags);
    void Release(CCharSocketedEquipment* record);
    void AttachModel(CCharSocketedEquipment* record, const Point& point);
    void RequestPose(CCharSocketedEquipment* record);
    void PlayOn(CCharSocketedEquipment* record, uint64_t token);
    void SetHidden(uint32_t point, float hidden);
    void ShowArmor(ItemClient::CItem* item, bool shown);

    IAvCharEquipmentOwner* m_owner = nullptr;
    uint32_t m_flags = 0;
    CharClient::CInventory* m_inventory = nullptr;
    CCharSocketedEquipment m_sockets[AVCHAREQUIP_SOCKETS];
    Point m_points[AVCHAREQUIP_POINTS];
    uint32_t m_backEffects = 0;
    std::vector<ItemClient::CItem*> m_armor;
    bool m_armorDirty = false;
};

}  // namespace AgentView
