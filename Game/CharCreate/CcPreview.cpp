// The dyes and the preview: a composite character in the starting outfit,
// reused while race and sex stay and re-dressed when the outfit flags change.

#include "Game/CharCreate/CcContextInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Char/Composite.h"
#include "Game/Char/CompositeData.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/ConstItem.h"
#include "Game/Param/Param.h"
#include "Services/Token/Token.h"

#include <iterator>
#include <numbers>

namespace CharCreate {

// Where the preview's composites come from (CcSetCompositeCreate).
FCcCompositeCreate s_ccCompositeCreate = nullptr;

namespace {

constexpr uint32_t CC_CONTENT_TYPE_COLOR = 4;
constexpr uint32_t CC_ITEM_TYPE_ARMOR = 0;
constexpr uint32_t CC_ITEM_TYPE_BACK = 1;
constexpr uint32_t CC_EFFECT_TYPE_MODEL = 6;

// Equipment slot by armour kind; HelmAquatic has none here.
constexpr uint32_t CC_ARMOR_SLOTS[CC_PARTS] = {
    CHAR_EQUIP_SLOT_ARMOR_CHEST, CHAR_EQUIP_SLOT_ARMOR_LEGS,      CHAR_EQUIP_SLOT_ARMOR_HANDS,
    CHAR_EQUIP_SLOT_ARMOR_HEAD,  CHAR_EQUIP_SLOTS,                CHAR_EQUIP_SLOT_ARMOR_FEET,
    CHAR_EQUIP_SLOT_ARMOR_SHOULDERS, CHAR_EQUIP_SLOT_ARMOR_HEAD,
};
// Indexed by a colour channel's mode: 0 is cloth, 1 leather and 2 metal, so the order of the
// entries matters.
constexpr uint32_t CC_MODE_MATERIALS[] = {CHAR_MATERIAL_CLOTH, CHAR_MATERIAL_LEATHER, CHAR_MATERIAL_METAL};

// Both ways take the same arguments. With a hook set, CompositeCreateFromAppearance is not called
// at all, which lets a caller supply its own IComposite.
IComposite* CcCompositeCreate(const CompositeParams& params, uint32_t flags, IModel** model, uint64_t token) {
    if (s_ccCompositeCreate)
        return s_ccCompositeCreate(params, flags, model, token);
    return CompositeCreateFromAppearance(params, flags, model, token);
}

bool CcIsHeadPart(uint32_t kind) {
    return kind == CC_ARMOR_HELM || kind == CC_ARMOR_SHOULDERS || kind == CC_ARMOR_MASQUE;
}

CompositeColor CcColorOf(const Content::IColorDef& color, uint32_t material) {
    float values[5];
    color.GetMaterialColor(values, material);
    return {values[0], values[1], values[2], values[3], values[4]};
}

// The model of the file charged to the asset category; null for no file.
IModel* CcCreateModel(const char16_t* file, unsigned memCategory) {
    if (!file || !*file)
        return nullptr;
    return NModel::ModelCreate(file, 0, 0, nullptr, 0, nullptr, nullptr, memCategory, NModel::MODEL_MEM_ARENA);
}

template <class T>
void CcRelease(T** object) {
    if (*object)
        (*object)->Release();
    *object = nullptr;
}

}  // namespace

// Both an index past the table and the entry holding CHAR_EQUIP_SLOTS end in the error path. The
// returned CHAR_EQUIP_SLOTS means no slot, and a caller must test for it before using the result
// as an index, as FillPart does.
uint32_t CcArmorKindToEquipSlot(uint32_t armorKind) {
    if (armorKind < CC_PARTS && CC_ARMOR_SLOTS[armorKind] < CHAR_EQUIP_SLOTS)
        return CC_ARMOR_SLOTS[armorKind];
    LogMsg(LOG_SEVERITY_ERROR, "No valid case for switch variable 'armorType' (%u)", armorKind);
    return CHAR_EQUIP_SLOTS;
}

uint32_t CcChannelModeToMaterial(unsigned mode) {
    if (mode < std::size(CC_MODE_MATERIALS))
        return CC_MODE_MATERIALS[mode];
    ASSERT_ALWAYS("No valid case for switch variable '\"Invalid material type\"'");
    return CHAR_MATERIAL_DEFAULT;
}

const Content::IColorDef* CcFindColor(uint32_t colorId) {
    const Content::CContext* content = CnContextGet();
    return content ? static_cast<const Content::IColorDef*>(content->FindByDataId(CC_CONTENT_TYPE_COLOR, colorId))
                   : nullptr;
}

// --- Dyes ----------------------------------------------------------------------

const CcPart* CContext::FindPart(uint32_t equipSlot) const {
    // Entries 3 and 7 of the table both name the head slot; if both hold an item, entry 3 answers.
    // Entry 4 holds CHAR_EQUIP_SLOTS, so callers rule that value out first, or it could match.
    for (uint32_t kind = 0; kind < CC_PARTS; ++kind)
        if (m_parts[kind].item && CC_ARMOR_SLOTS[kind] == equipSlot)
            return &m_parts[kind];
    return nullptr;
}

// The dye of the pair, else the armour's own channel colour; null for none.
const Content::IColorDef* CContext::GetEffectiveColor(const CcPart& part, uint32_t equipSlot, uint32_t channel) const {
    // Id 0 means no dye. An id the content cannot resolve also falls through to the armour's
    // colour instead of ending in null. The indices are not checked here; callers do that.
    if (const uint32_t id = m_dyes[equipSlot][channel])
        if (const Content::IColorDef* color = CcFindColor(id))
            return color;
    const Content::IItemArmor* armor = part.item ? part.item->GetItemArmor() : nullptr;
    return armor ? armor->GetColorChannel(channel) : nullptr;
}

uint32_t CContext::GetDye(uint32_t equipSlot, uint32_t channel) {
    if (equipSlot >= CHAR_EQUIP_SLOTS || channel >= CC_DYE_CHANNELS)
        return 0;
    const CcPart* part = FindPart(equipSlot);
    const Content::IColorDef* color = part ? GetEffectiveColor(*part, equipSlot, channel) : nullptr;
    return color ? color->GetDataId() : 0;
}

void CContext::GetDyeRgba(uint8_t rgba[4], uint32_t equipSlot, uint32_t channel) {
    // Alpha tells the caller whether there is a colour: it stays 0 on each early return and
    // becomes 255 at the end.
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    if (equipSlot >= CHAR_EQUIP_SLOTS || channel >= CC_DYE_CHANNELS)
        return;
    const CcPart* part = FindPart(equipSlot);
    const Content::IColorDef* color = part ? GetEffectiveColor(*part, equipSlot, channel) : nullptr;
    if (!color)
        return;
    // The colour as it dyes the neutral grey of a channel mask.
    const uint8_t grey[3] = {128, 128, 128};
    CpsIntTransformColor(rgba, grey, CcColorOf(*color, CHAR_MATERIAL_CLOTH));
    rgba[3] = 255;
}

uint32_t CContext::AppendPartTokens(TFArray<uint64_t>* tokens) {
    ASSERTMSG(tokens, "equipTokens");
    if (!tokens)
        return 0;
    // Adds one entry for each armour kind, in kind order, with 0 for a kind that has no token, so
    // the position tells the kind.
    for (const CcPart& part : m_parts)
        tokens->Add(part.token);
    return 1;
}

uint32_t CContext::GetDyeChannelCount(uint32_t equipSlot) {
    const CcPart* part = equipSlot < CHAR_EQUIP_SLOTS ? FindPart(equipSlot) : nullptr;
    if (!CheckData() || !part || !part->token)
        return 0;
    const uint64_t raceSex = CharGetRaceSexToken(GetRace(), GetSex());
    if (!raceSex || !CpsDataFindFileData(raceSex, part->token, true))
        return 0;
    uint32_t count = 0;
    // Counts the channels in use rather than finding the highest: if only channels 0 and 2 are
    // used, the answer is 2.
    for (unsigned channel = 0; channel < CC_DYE_CHANNELS; ++channel)
        count += CpsIntIsColorChannelUsed(channel, raceSex, part->token) ? 1 : 0;
    return count;
}

// The part's four channel colours in the materials the composite's channels
// take: the dyes of the slot, else the armour's colours, else the colour of
// Uid 101.
void CContext::FillColors(CcPart* part, uint32_t equipSlot, bool useDyes) const {
    const uint64_t raceSex = CharGetRaceSexToken(RaceOf(), SexOf());
    const Content::IItemArmor* armor = part->item->GetItemArmor();
    const Content::CContext* content = CnContextGet();
    const auto* fallback = content ? static_cast<const Content::IColorDef*>(
                                         content->FindByUid(CC_CONTENT_TYPE_COLOR, CC_FALLBACK_COLOR_UID))
                                   : nullptr;
    bool neutral = false;
    for (unsigned channel = 0; channel < CC_DYE_CHANNELS; ++channel) {
        const Content::IColorDef* color =
            useDyes ? GetEffectiveColor(*part, equipSlot, channel) : armor->GetColorChannel(channel);
        if (!color)
            color = fallback;
        neutral = neutral || !color;
        // One colour can give different values for cloth, leather and metal, so the material is
        // looked up for each channel before the colour is converted.
        const uint32_t material = CcChannelModeToMaterial(CpsIntGetColorChannelMode(channel, raceSex, part->token));
        part->colors[channel] = color ? CcColorOf(*color, material) : COMPOSITE_COLOR_NEUTRAL;
    }
    // The content lacks even the fallback colour: the channels stay neutral.
    if (neutral)
        LogMsg(LOG_SEVERITY_ERROR, "CharCreate: armour of slot %u has channels without a colour; they stay neutral",
               equipSlot);
}

void CContext::SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t channel) {
    ASSERTMSG(equipSlot < CHAR_EQUIP_SLOTS, "equipSlot < CHAR_EQUIP_SLOTS");
    if (channel >= CC_DYE_CHANNELS)
        ASSERT_ALWAYS("No valid case for switch variable 'itemColorSlot'");
    if (!CheckData() || equipSlot >= CHAR_EQUIP_SLOTS || channel >= CC_DYE_CHANNELS)
        return;
    const CcPart* found = FindPart(equipSlot);
    ASSERTMSG(found, "itemDef");
    if (!found)
        return;
    CcPart* part = &m_parts[found - m_parts];
    ASSERTMSG(part->item->GetItemArmor(), "itemArmor");
    m_dyes[equipSlot][channel] = colorId;
    // Id 0 takes the dye off: the armour's own colour id is stored instead, or 0 if the channel
    // has none.
    if (!colorId) {
        const Content::IColorDef* own = part->item->GetItemArmor()->GetColorChannel(channel);
        m_dyes[equipSlot][channel] = own ? own->GetDataId() : 0;
    }
    ASSERTMSG(part->token, "compositeToken");
    if (!part->token)
        return;
    FillColors(part, equipSlot, true);
    // A part that is not shown is not on the composite; its dye stays in m_dyes, and FillPart
    // applies it at the next dressing that uses dyes.
    if (m_composite && part->shown)
        m_composite->SetItemColors(part->token, part->colors);
}

// --- The preview -----------------------------------------------------------------

IComposite* CContext::BuildPreview(IModel** model, uint32_t flags, bool forceNew, bool forceRedress) {
    // Cleared first, so every return of null leaves the caller's model null too.
    if (model)
        *model = nullptr;
    if (!CheckData())
        return nullptr;
    CharAppearance appearance;
    CopyAppearance(&appearance);
    CompositeParams params;
    // Without its creation configuration (the expansion's line) there is
    // no race to build.
    if (!CharAppearanceExpand(appearance, &params))
        return nullptr;

    bool created = false;
    if (!forceNew && m_composite && m_composite->GetRaceToken() == params.m_raceSexToken) {
        // Sent before the outfit check, so a changed appearance reaches the composite even when
        // the clothes stay as they are.
        m_composite->SetAppearance(params);
        // Only the flags are compared. A change of level, profession or question items under equal
        // flags has to come with forceRedress to change the clothes.
        const bool sameOutfit = m_lastFlags != CC_PREVIEW_NEVER_BUILT &&
                                (flags & CC_PREVIEW_FLAG_BITS) == (m_lastFlags & CC_PREVIEW_FLAG_BITS);
        if (sameOutfit && !forceRedress)
            return TakePreview(model);
    } else {
        ReleasePreview();
        m_composite = CcCompositeCreate(params, CC_PREVIEW_CREATE_FLAGS, &m_model, CC_PREVIEW_MODEL_TOKEN);
        created = m_composite != nullptr;
        if (!m_composite)
            return nullptr;
    }
    // Undresses with the old m_parts before Dress replaces them: afterwards the old tokens and
    // effect models could no longer be found. Only shown parts were given to the composite, so
    // only they are removed from it.
    for (CcPart& part : m_parts) {
        if (part.token && part.shown)
            m_composite->RemoveItem(part.token);
        ReleaseEffects(&part);
        part.shown = false;
    }
    ReleaseBack();
    if (flags & CC_PREVIEW_OUTFIT)
        Dress(flags);
    else
        DressUndergarments();
    if (created)
        m_composite->Update(true);
    m_lastFlags = flags;
    return TakePreview(model);
}

// Hands out one more reference to the composite and, if asked for, to the model; the caller
// releases both, while the context keeps its own until ReleasePreview. The caller's model is left
// as it was when the context has none.
IComposite* CContext::TakePreview(IModel** model) {
    if (m_model && model) {
        m_model->AddRef();
        *model = m_model;
    }
    if (m_composite)
        m_composite->AddRef();
    return m_composite;
}

void CContext::DressUndergarments() {
    const Content::CContext* content = CnContextGet();
    Content::CMaterial records[CC_DYE_CHANNELS] = {};
    for (Content::CMaterial& record : records)
        record = {128.0f, 128.0f, 0.0f, 128.0f, 128.0f, 0};
    if (content)
        ItemConstGetDefaultColors(*content, GetRace(), GetSex(), records);
    CompositeColor colors[CC_DYE_CHANNELS];
    for (unsigned channel = 0; channel < CC_DYE_CHANNELS; ++channel) {
        const Content::CMaterial& record = records[channel];
        // Record values are centred on 128 and hue is in degrees. Brightness becomes an offset:
        // 128 gives 0 and 192 gives 0.5. Contrast, saturation and lightness become factors, where
        // 128 gives 1, and a hue of 180 gives pi.
        colors[channel] = {(record.m_Brightness - 128.0f) / 128.0f, record.m_Contrast / 128.0f,
                           record.m_Hue * std::numbers::pi_v<float> / 180.0f, record.m_Saturation / 128.0f,
                           record.m_Lightness / 128.0f};
    }
    if (GetSex() == CHAR_SEX_FEMALE)
        m_composite->SetItem(CC_UNDERGARMENT_TOP, colors);
    m_composite->SetItem(CC_UNDERGARMENT_BOTTOM, colors);
}

// Writes the item into the entry of its armour kind, so a later item of the same kind replaces an
// earlier one; Dress relies on this for its order.
void CContext::FillPart(CcPart* parts, const Content::IItemDef* item, bool useDyes) const {
    const Content::IItemArmor* armor = item->GetItemArmor();
    const uint32_t kind = armor ? armor->GetType() : CC_PARTS;
    const uint32_t slot = CcArmorKindToEquipSlot(kind);
    // Also guards parts[kind] and the armor pointer: an item without armour gets kind CC_PARTS,
    // which has no slot, and leaves here.
    if (slot >= CHAR_EQUIP_SLOTS)
        return;
    CcPart* part = &parts[kind];
    part->item = item;
    part->token = armor->GetCompositeToken();
    if (!part->token)
        return;
    const uint64_t raceSex = CharGetRaceSexToken(RaceOf(), SexOf());
    if (!raceSex || !CpsDataFindFileData(raceSex, part->token, false))
        return;
    FillColors(part, slot, useDyes);
}

// Question items are always filled with the dyes. Armour takes its kind's place in parts, a back
// item replaces the one found before, and other types are ignored.
void CContext::TakeQuestionItem(CcPart* parts, const Content::IItemDef* item, const Content::IItemDef** back) const {
    if (!item)
        return;
    if (item->GetItemType() == CC_ITEM_TYPE_ARMOR)
        FillPart(parts, item, true);
    else if (item->GetItemType() == CC_ITEM_TYPE_BACK)
        *back = item;
}

// Builds the outfit in a local array in layers, loadout first and question items over it, then
// hands it to ApplyParts in one go. Level zero takes the level 0 loadout alone, without dyes or
// question items.
void CContext::Dress(uint32_t flags) {
    const bool levelZero = (flags & CC_PREVIEW_LEVEL_ZERO) != 0;
    const uint32_t race = GetRace();
    const uint32_t sex = GetSex();
    const Content::ICharLoadoutDef* loadout =
        ParamGetFlag(PARAM_FLAG_PVPDEMO) && !levelZero
            ? ConstCharCreateConfigFindPvpLoadout(race, m_data->profession, sex)
            : ConstCharCreateConfigFindLoadout(race, m_data->profession, sex, levelZero ? 0 : m_data->level);
    CcPart parts[CC_PARTS];
    const Content::IItemDef* back = nullptr;
    for (uint32_t index = 0; loadout && index < loadout->GetEquipmentCount(); ++index) {
        const Content::ICharLoadoutEquipmentItem* entry = loadout->GetEquipment(index);
        const Content::IItemDef* item = entry ? entry->GetItem() : nullptr;
        // Back items of the loadout are passed over; a back model comes only from the question
        // items.
        if (item && item->GetItemType() == CC_ITEM_TYPE_ARMOR)
            FillPart(parts, item, !levelZero);
    }
    if (!levelZero) {
        // Order decides: a race item replaces a profession item of the same armour kind, and of
        // several back items the last one stays.
        TakeQuestionItem(parts, GetQuestionItem(CC_QUESTION_ITEM_PROFESSION, CHAR_EQUIP_SLOTS), &back);
        for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
            TakeQuestionItem(parts, GetQuestionItem(CC_QUESTION_ITEM_RACE, slot), &back);
    }
    ApplyParts(parts, flags);
    AttachBack(back);
}

void CContext::ApplyParts(CcPart* parts, uint32_t flags) {
    for (uint32_t kind = 0; kind < CC_PARTS; ++kind) {
        CcPart& part = parts[kind];
        const bool hidden = CcIsHeadPart(kind) && !(flags & CC_PREVIEW_SHOW_HEAD);
        // Records whether the composite holds the part, which BuildPreview and SetDye rely on
        // later. Hidden parts are stored as well, so their dyes can still be read and set.
        part.shown = part.item && part.token && !hidden;
        if (part.shown) {
            AttachEffects(&part);
            m_composite->SetItem(part.token, part.colors);
        }
        // The old effect models were already released by ReleaseEffects in BuildPreview. The copy
        // below takes over the new pointers, and with them the duty to release, since the local
        // array never releases them.
        m_parts[kind].effects.Trim(0);
        m_parts[kind] = part;
    }
}

void CContext::AttachEffects(CcPart* part) {
    const Content::IItemArmor* armor = part->item->GetItemArmor();
    for (uint32_t index = 0; m_model && armor && index < armor->GetEffectCount(); ++index) {
        const Content::IItemEffect* effect = armor->GetEffect(index);
        const Content::IEffectDef* def = effect ? effect->GetName() : nullptr;
        const Content::IEffectModel* effectModel =
            def && def->GetEffectType() == CC_EFFECT_TYPE_MODEL ? def->GetEffectModel() : nullptr;
        IModel* child = effectModel ? CcCreateModel(effectModel->GetFileModel().m_str, NModel::MODEL_MEM_CATEGORY_EFFECT) : nullptr;
        if (!child)
            continue;
        if (effectModel->GetSequence()) {
            ModelAnimRequest request;
            ModelAnimRequestInitToken(&request, effectModel->GetSequence());
            child->PlayAnimation(0, &request);
        }
        m_model->LinkModel(effectModel->GetAttach(), child, 0, 0, nullptr);
        part->effects.Add(child);
    }
}

void CContext::AttachBack(const Content::IItemDef* back) {
    const Content::IItemBack* backItem = back ? back->GetItemBack() : nullptr;
    if (!m_model || !backItem)
        return;
    // Overwrites m_backModel without a release, so ReleaseBack must have run first, as it does in
    // BuildPreview.
    m_backModel = CcCreateModel(backItem->GetFileModel().m_str, NModel::MODEL_MEM_CATEGORY_CHARACTER);
    if (m_backModel)
        m_model->LinkModel(Token64FromStr("cholsterback"), m_backModel, 0, 0, nullptr);
}

void CContext::ReleaseEffects(CcPart* part) {
    for (IModel* effect : part->effects) {
        if (m_model)
            m_model->UnlinkModel(effect);
        effect->Release();
    }
    part->effects.Trim(0);
}

void CContext::ReleaseBack() {
    if (m_backModel && m_model)
        m_model->UnlinkModel(m_backModel);
    CcRelease(&m_backModel);
}

// m_model goes last because ReleaseBack and ReleaseEffects unlink their models from it. m_dyes is
// not touched, so dyes outlast the preview. Resetting m_lastFlags makes the next build dress anew.
void CContext::ReleasePreview() {
    CcRelease(&m_composite);
    ReleaseBack();
    for (CcPart& part : m_parts) {
        ReleaseEffects(&part);
        part.token = 0;
        part.item = nullptr;
        part.shown = false;
    }
    CcRelease(&m_model);
    m_lastFlags = CC_PREVIEW_NEVER_BUILT;
}

}  // namespace CharCreate

// Returns the old hook so that a caller can put it back; null brings back the default creation.
// The hook is one global for all contexts and affects only composites made later.
FCcCompositeCreate CcSetCompositeCreate(FCcCompositeCreate create) {
    const FCcCompositeCreate previous = CharCreate::s_ccCompositeCreate;
    CharCreate::s_ccCompositeCreate = create;
    return previous;
}
