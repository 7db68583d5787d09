// What the visual character answers its equipment and sound components.
#include "Core/Basics/Math.h"
#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AvCharacterOwners.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentInterfaces.h"

namespace AgentView {

namespace {

// The chat channel of the audio debug lines.
constexpr uint32_t AVCHARACTER_DEBUG_CHANNEL = 2;

// The weapon type of an item; false for none or an item that is no weapon.
bool AvCharacterWeaponType(const ItemClient::CItem* item, uint32_t* type) {
    // Any link may be missing: no item, no definition, or a definition without a weapon part. Null
    // is carried through the chain, so the single test on weapon below covers all three cases.
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    const Content::IItemWeapon* weapon = def ? def->GetItemWeapon() : nullptr;
    // The output is written only for a weapon; on false the caller's variable keeps its old value.
    if (weapon)
        *type = weapon->GetType();
    return weapon != nullptr;
}

// Picks the model file by item type, because each kind keeps its file in its own sub-definition.
// The definition must not be null, which LoadItemModel checks before calling. A missing
// sub-definition or any other item type gives a default CStrPtr, which LoadItemModel turns into no
// model.
CStrPtr AvCharacterItemModelFile(const Content::IItemDef* def) {
    switch (def->GetItemType()) {
    case AVCHAREQUIP_ITEM_BACK:
        return def->GetItemBack() ? def->GetItemBack()->GetFileModel() : CStrPtr{};
    case AVCHAREQUIP_ITEM_GATHERING:
        return def->GetItemGathering() ? def->GetItemGathering()->GetFileModel() : CStrPtr{};
    case AVCHAREQUIP_ITEM_WEAPON:
        return def->GetItemWeapon() ? def->GetItemWeapon()->GetFileModel() : CStrPtr{};
    default:
        return {};
    }
}

}  // namespace

// ---- Equipment ----

ItemClient::CItem* CAvCharacter::CEquipmentOwner::GetEquippedItem(uint32_t equipSlot) const {
    CharClient::CInventory* inventory = Inventory();
    // The range test runs before the inventory is asked, so a slot number at or past
    // AVCHAREQUIP_EQUIP_SLOTS is never passed on.
    return inventory && equipSlot < AVCHAREQUIP_EQUIP_SLOTS ? inventory->GetEquippedItem(equipSlot) : nullptr;
}

ItemClient::CItem* CAvCharacter::CEquipmentOwner::GetActiveMainHandItem() const {
    return Inventory() ? Inventory()->GetActiveMainHandItem() : nullptr;
}

ItemClient::CItem* CAvCharacter::CEquipmentOwner::GetActiveOffHandItem() const {
    return Inventory() ? Inventory()->GetActiveOffHandItem() : nullptr;
}

uint32_t CAvCharacter::CEquipmentOwner::GetActiveMainHandSlot() const {
    // Having no inventory reads as having no active slot, a value IsEquipSlotInUse has to rule out
    // before it compares.
    return Inventory() ? Inventory()->GetActiveMainHandSlot() : AVCHAREQUIP_SLOT_NONE;
}

uint32_t CAvCharacter::CEquipmentOwner::GetActiveOffHandSlot() const {
    return Inventory() ? Inventory()->GetActiveOffHandSlot() : AVCHAREQUIP_SLOT_NONE;
}

uint32_t CAvCharacter::CEquipmentOwner::GetActiveGatherSlot() const {
    return Inventory() ? Inventory()->GetActiveGatherSlot() : AVCHAREQUIP_SLOT_NONE;
}

uint32_t CAvCharacter::CEquipmentOwner::GetOutfitBackSlot() const {
    return AVCHARACTER_EQUIP_SLOT_BACK;
}

bool CAvCharacter::CEquipmentOwner::IsEquipSlotInUse(uint32_t equipSlot) const {
    // The test for none must stay: without an inventory both active slots are
    // AVCHAREQUIP_SLOT_NONE, and asking about that same value would otherwise compare equal and
    // report a slot in use.
    return equipSlot != AVCHAREQUIP_SLOT_NONE &&
           (equipSlot == GetActiveMainHandSlot() || equipSlot == GetActiveOffHandSlot());
}

bool CAvCharacter::CEquipmentOwner::IsEquipSlotHidden(uint32_t equipSlot) const {
    // Without an inventory nothing counts as hidden.
    return Inventory() && Inventory()->IsEquipSlotHidden(equipSlot);
}

bool CAvCharacter::CEquipmentOwner::SlotFitsOutfit(uint32_t equipSlot) const {
    // The answer depends on the current outfit and movement state as well as the slot, so it can
    // change for the same slot and should not be kept across a change of either.
    return ConstCharEquipSlotFitsArmorKind(equipSlot, GetOutfit(), GetMovementState());
}

uint32_t CAvCharacter::CEquipmentOwner::GetOutfit() const {
    return Inventory() ? Inventory()->GetOutfit() : 0;
}

uint32_t CAvCharacter::CEquipmentOwner::GetArmorPieceSlot(uint32_t piece, uint32_t outfit,
                                                          uint32_t movementState) const {
    // The callee takes the outfit first and the piece second, the reverse of this method. Both are
    // uint32_t, so swapped arguments would compile without complaint.
    return ConstCharArmorPieceToEquipSlot(outfit, piece, movementState);
}

// The content keeps no pose per item: every item holds pose "a".
bool CAvCharacter::CEquipmentOwner::DescribeItem(const ItemClient::CItem* item, AvCharEquipItem* out) const {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    if (!def)
        return false;
    const uint32_t type = def->GetItemType();
    // These are the same three types AvCharacterItemModelFile knows, so an item described here is
    // of a kind that can have a model file. A refused item leaves the output untouched.
    if (type != AVCHAREQUIP_ITEM_BACK && type != AVCHAREQUIP_ITEM_GATHERING && type != AVCHAREQUIP_ITEM_WEAPON)
        return false;
    out->itemType = type;
    // Zero stands in for the weapon type when the item has no weapon part, as a back item may not.
    out->weaponType = def->GetItemWeapon() ? def->GetItemWeapon()->GetType() : 0;
    out->wieldFirst = AvUtil::GetWieldCodes(def).first;
    out->poseIndex = 0;
    return true;
}

bool CAvCharacter::CEquipmentOwner::IsWeaponless() const {
    // Both conditions are needed: a character that is no monster is not weaponless here, even with
    // the flag set.
    return m_owner.m_character->IsMonster() && m_owner.m_character->HasFlag(CharClient::CHAR_FLAG_15);
}

IModel* CAvCharacter::CEquipmentOwner::LoadItemModel(const ItemClient::CItem* item, uint32_t flags) {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    const CStrPtr file = def ? AvCharacterItemModelFile(def) : CStrPtr{};
    // IsNull is tested first because the next test reads the first character. A null and an empty
    // file name both mean there is nothing to load.
    if (file.IsNull() || !file.GetStr()[0])
        return nullptr;
    IModel* model = NModel::ModelCreate(file.GetStr(), flags, 0, nullptr, 0, nullptr, nullptr,
                                        NModel::MODEL_MEM_CATEGORY_CHARACTER, MEM_ARENA_DEFAULT);
    // Creation can fail, so the model is checked before it is animated once, ahead of being handed
    // to the caller. On failure the caller gets null, the same result as for an item without a
    // model file.
    if (model)
        model->AnimateNow();
    return model;
}

// ---- Sound ----

bool CAvCharacter::CSoundOwner::GetAttitudeTowardControlled(uint32_t* attitude) const {
    CharClient::IContext* context = CharClientContext();
    // The attitude is relative to the controlled character, so without one there is no answer and
    // the output stays unwritten.
    if (!context || !context->GetControlledCharacter())
        return false;
    *attitude = m_owner.m_character->GetAttitudeTowardControlled();
    return true;
}

uint32_t CAvCharacter::CSoundOwner::GetProfession() const {
    const CharClient::CCoreStats* stats = m_owner.m_character->GetCoreStats();
    // Zero means the core stats are absent; the race, sex and level getters below fall back the
    // same way.
    return stats ? stats->GetProfession() : 0;
}

uint32_t CAvCharacter::CSoundOwner::GetRace() const {
    const CharClient::CCoreStats* stats = m_owner.m_character->GetCoreStats();
    return stats ? stats->GetRace() : 0;
}

uint32_t CAvCharacter::CSoundOwner::GetSex() const {
    const CharClient::CCoreStats* stats = m_owner.m_character->GetCoreStats();
    return stats ? stats->GetSex() : 0;
}

uint32_t CAvCharacter::CSoundOwner::GetCoreValue() const {
    const CharClient::CCoreStats* stats = m_owner.m_character->GetCoreStats();
    return stats ? stats->GetLevel() : 0;
}

uint32_t CAvCharacter::CSoundOwner::GetCoreValue2() const {
    const CharClient::CCoreStats* stats = m_owner.m_character->GetCoreStats();
    // This is the effective level, whereas GetCoreValue reports the plain level; the two may
    // differ for one character.
    return stats ? stats->GetEffectiveLevel() : 0;
}

bool CAvCharacter::CSoundOwner::GetMainHandWeaponType(uint32_t* type) const {
    CharClient::CInventory* inventory = m_owner.m_character->GetInventory();
    return AvCharacterWeaponType(inventory ? inventory->GetActiveMainHandItem() : nullptr, type);
}

bool CAvCharacter::CSoundOwner::GetOffHandWeaponType(uint32_t* type) const {
    CharClient::CInventory* inventory = m_owner.m_character->GetInventory();
    return AvCharacterWeaponType(inventory ? inventory->GetActiveOffHandItem() : nullptr, type);
}

Audio::IScript* CAvCharacter::CSoundOwner::TakeSoundScript() {
    IModel* model = m_owner.m_model.GetModel();
    return model ? model->GetSoundScript() : nullptr;
}

uint64_t CAvCharacter::CSoundOwner::GetModelPropertyOr(uint64_t key, uint64_t defaultValue) const {
    const IModel* model = m_owner.m_model.GetModel();
    // The default serves twice: it is returned directly while there is no model, and it is passed
    // along for the model to use in its own lookup.
    return model ? model->GetU64Property(key, defaultValue) : defaultValue;
}

bool CAvCharacter::CSoundOwner::IsUnderWater() const {
    // Being in medium 2 is not enough: the shallow terrain flag overrides it. In medium 2 with the
    // flag set the result is false, and with it clear the result is true.
    return m_owner.GetAgent()->GetMedium() == 2 && !(m_owner.m_flags & AVCHARACTER_FLAG_SHALLOW_TERRAIN);
}

float CAvCharacter::CSoundOwner::GetScaledMovementLength() const {
    return MathLength(m_owner.m_motion.GetScaledMovement());
}

// Full while in the profession form.
float CAvCharacter::CSoundOwner::GetHealthRatio() const {
    if (m_owner.m_character->GetProfessionState() == AVCHARACTER_PROFESSION_STATE_FORM)
        return 1.0f;
    const CharClient::CHealth* health = m_owner.m_character->GetHealth();
    const float maximum = health ? health->GetHealthMax() : 0.0f;
    // Missing health leaves the maximum at 0, so this one test prevents both a null access and a
    // division by zero. Health 750 of 1000 gives 0.75; no health data gives 0. The quotient is not
    // clamped.
    return maximum > 0.0f ? health->GetHealth() / maximum : 0.0f;
}

CAvCharSound* CAvCharacter::CSoundOwner::FindCharSound(IAgent* agent) const {
    IAvCharacter* visual = AgentViewFindAvCharacter(agent);
    // The agent may be one without a visual character, in which case there is no sound component
    // to return.
    return visual ? visual->GetCharSound() : nullptr;
}

bool CAvCharacter::CSoundOwner::IsSelected() const {
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection && selection->GetSelection() == m_owner.GetAgent();
}

void CAvCharacter::CSoundOwner::PrintDebugLine(const std::u16string& line) {
    // Without a chat context the line is dropped, not kept for later. The text goes in as a
    // literal parameter, and TEXT_PARAM_END must close the argument list.
    if (ChatClient::IContext* chat = CtCliContextGet())
        chat->AddLine(AVCHARACTER_DEBUG_CHANNEL, 0,
                      TextFormat(AVCHARACTER_TEXT_LITERAL, TEXT_PARAM_LITERAL1, line.c_str(), TEXT_PARAM_END),
                      nullptr, nullptr);
}

}  // namespace AgentView
