/*
 * Builds the dressed, animated composite of a character from the summary in its record.
 * CharSelectCreateModel runs the chain: decode the summary, expand the appearance, probe the
 * composite data, create the composite, dress it, then place and animate its model; a failure up
 * to the creation returns null. Dressing handles the worn armour first and the default parts last,
 * because the defaults depend on which slots are still empty. The composite's reference passes to
 * the caller, while the model references taken along the way are released here.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectModel.h"

#include "Core/Common/Assert.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/CompositeData.h"
#include "Game/Char/CompositeInt.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/ConstItem.h"
#include "Game/Item/Cli/ItCliContext.h"

#include <cstring>
#include <iterator>
#include <numbers>

namespace {

// The channel's material by the composite's channel mode 0..2.
constexpr uint32_t CHAR_SELECT_CHANNEL_MATERIALS[] = {CHAR_MATERIAL_CLOTH, CHAR_MATERIAL_LEATHER, CHAR_MATERIAL_METAL};

uint32_t CharSelectChannelMaterial(unsigned channel, uint64_t raceSex, uint64_t part) {
    const unsigned mode = CpsIntGetColorChannelMode(channel, raceSex, part);
    if (mode < std::size(CHAR_SELECT_CHANNEL_MATERIALS))
        return CHAR_SELECT_CHANNEL_MATERIALS[mode];
    ASSERT_ALWAYS("Invalid material type");
    return CHAR_MATERIAL_DEFAULT;
}

// The five values arrive in the order CompositeColor takes them: brightness, contrast, hue,
// saturation, lightness.
CompositeColor CharSelectColorOf(const Content::IColorDef& color, uint32_t material) {
    float values[5];
    color.GetMaterialColor(values, material);
    return {values[0], values[1], values[2], values[3], values[4]};
}

// Brightness, contrast, hue, lightness, saturation: the neutral colour.
constexpr Content::CMaterial CHAR_SELECT_NEUTRAL_RECORD = {128.0f, 128.0f, 0.0f, 128.0f, 128.0f, 0};

// A colour record as the content stores it, as the composite takes it
// (the conversion of Content::IColorDef::GetMaterialColor).
CompositeColor CharSelectColorOfRecord(const Content::CMaterial& record) {
    // The neutral record becomes 0, 1, 0, 1, 1. A brightness of 192 becomes 0.5 and a hue of 90
    // degrees becomes pi / 2. Saturation and lightness are picked by name because the record
    // stores them the other way round.
    return {(record.m_Brightness - 128.0f) / 128.0f, record.m_Contrast / 128.0f,
            record.m_Hue * std::numbers::pi_v<float> / 180.0f, record.m_Saturation / 128.0f, record.m_Lightness / 128.0f};
}

void CharSelectDressPart(const CharSelectSummaryEquipment& entry, const Content::IItemArmor& armor,
                         IComposite* composite) {
    const uint64_t part = armor.GetCompositeToken();
    CompositeColor colors[CHAR_SELECT_DYE_CHANNELS];
    // The material is found per channel, so one part can mix cloth, leather and metal colours. All
    // the channels are filled before SetItem, which takes them together with the part.
    for (unsigned channel = 0; channel < CHAR_SELECT_DYE_CHANNELS; ++channel) {
        const uint32_t material = CharSelectChannelMaterial(channel, composite->GetRaceToken(), part);
        colors[channel] = CharSelectDyeColor(entry.m_dyes[channel], armor.GetColorChannel(channel), material);
    }
    composite->SetItem(part, colors);
}

// The armour's effects that are models, each linked to the composite's
// model at its attach bone and playing its sequence.
void CharSelectLinkEffectModels(const Content::IItemArmor& armor, IComposite* composite) {
    // The reference obtained here is released after the loop. Inside the loop an unusable effect
    // must therefore continue, not return, or the model would leak.
    IModel* model = composite->GetModel();
    if (!model)
        return;
    for (uint32_t index = 0; index < armor.GetEffectCount(); ++index) {
        const Content::IItemEffect* effect = armor.GetEffect(index);
        const Content::IEffectDef* def = effect ? effect->GetName() : nullptr;
        if (!def || def->GetEffectType() != CHAR_SELECT_EFFECT_KIND_MODEL)
            continue;
        const Content::IEffectModel* effectModel = def->GetEffectModel();
        ASSERTMSG(effectModel, "effectModel");
        const char16_t* file = effectModel ? effectModel->GetFileModel().m_str : nullptr;
        // An effect without a usable file name is skipped, and the remaining effects are still
        // linked.
        if (!file || !*file)
            continue;
        IModel* child = NModel::ModelCreate(file, 0, 0, nullptr, 0, nullptr, nullptr,
                                            NModel::MODEL_MEM_CATEGORY_EFFECT, NModel::MODEL_MEM_ARENA);
        if (!child)
            continue;
        // An effect without a sequence is linked all the same, just with no animation started.
        if (effectModel->GetSequence()) {
            ModelAnimRequest request;
            ModelAnimRequestInitToken(&request, effectModel->GetSequence());
            child->PlayAnimation(0, &request);
        }
        model->LinkModel(effect->GetAttachBone(), child, effectModel->GetAttach(), 0, nullptr);
        // Gives up the creation reference only once the child is linked; releasing it earlier
        // could destroy the child before LinkModel uses it.
        child->Release();
    }
    model->Release();
}

// The default parts where the summary left a slot bare.
void CharSelectDressDefaults(const CharSelectSummary& summary, IComposite* composite) {
    // A zero token marks an empty slot. The tokens are read after the armour has been set, so a
    // worn chest or leg part suppresses its default.
    uint64_t tokens[COMPOSITE_TYPE_COUNT];
    composite->GetComponentTokens(tokens);
    const uint32_t race = CharSelectSummaryRace(summary);
    const uint32_t sex = CharSelectSummarySex(summary);
    const bool chest = sex == CHAR_SELECT_SEX_FEMALE && !tokens[CHAR_SELECT_DEFAULT_CHEST_SLOT];
    const bool legs = !tokens[CHAR_SELECT_DEFAULT_LEGS_SLOT];
    CompositeColor colors[CHAR_SELECT_DYE_CHANNELS];
    // The colours are worked out only if a part is needed, and one set serves both parts. Without
    // content they can't be had, and the slots stay bare.
    if (!(chest || legs) || !CharSelectDefaultColors(race, sex, colors))
        return;
    if (chest)
        composite->SetItem(CharSelectDefaultChestPart(), colors);
    if (legs)
        composite->SetItem(CharSelectDefaultLegsPart(), colors);
}

void CharSelectPlayIdle(IModel* model, bool fullSize) {
    ModelAnimRequest request;
    ModelAnimRequestInit(&request);
    // Set after the initialisation, which would otherwise overwrite it. The play time is changed
    // only for a portrait; the full-size doll keeps the initial one.
    request.token = CharSelectIdleAnimation();
    if (!fullSize)
        request.playTime = CHAR_SELECT_PORTRAIT_IDLE_SECONDS;
    model->PlayAnimations(0, 1, &request);
}

}  // namespace

// The name is converted on the first call and the token reused afterwards, as in the two functions
// below.
Token64 CharSelectIdleAnimation() {
    static const Token64 s_token = Token64FromStr("selectidle");
    return s_token;
}

Token64 CharSelectDefaultChestPart() {
    static const Token64 s_token = Token64FromStr("defaultchest");
    return s_token;
}

Token64 CharSelectDefaultLegsPart() {
    static const Token64 s_token = Token64FromStr("defaultlegs");
    return s_token;
}

CompositeColor CharSelectDyeColor(uint32_t dyeId, const Content::IColorDef* armorColor, uint32_t material) {
    ItemClient::CContext* items = ItCliContextGet();
    // A dye id of 0 means no dye and skips the lookup, as does a missing item context.
    const Content::IColorDef* dye = items && dyeId ? items->GetArmorColorDef(items->GetArmorColorIndex(dyeId))
                                                   : nullptr;
    // The lookup goes through an index, so the colour found is checked against the id asked for.
    // On a mismatch the armour's own colour is used rather than some other dye.
    if (dye && dye->GetDataId() == dyeId)
        return CharSelectColorOf(*dye, material);
    if (armorColor)
        return CharSelectColorOf(*armorColor, material);
    return COMPOSITE_COLOR_NEUTRAL;
}

bool CharSelectDefaultColors(uint32_t race, uint32_t sex, CompositeColor colors[CHAR_SELECT_DYE_CHANNELS]) {
    const Content::CContext* content = CnContextGet();
    if (!content)
        return false;
    // A channel the rules name no colour for stays neutral.
    Content::CMaterial records[CHAR_SELECT_DYE_CHANNELS];
    for (Content::CMaterial& record : records)
        record = CHAR_SELECT_NEUTRAL_RECORD;
    // The records are neutral beforehand because this call need not fill all of them.
    ItemConstGetDefaultColors(*content, race, sex, records);
    for (unsigned channel = 0; channel < CHAR_SELECT_DYE_CHANNELS; ++channel)
        colors[channel] = CharSelectColorOfRecord(records[channel]);
    return true;
}

void CharSelectApplyEquipment(const CharSelectSummary& summary, IComposite* composite) {
    ASSERTMSG(composite, "composite");
    if (!composite)
        return;
    const Content::CContext* content = CnContextGet();
    // Without content no slot is dressed, but the defaults are still tried below.
    for (uint32_t slot = 0; slot < CHAR_SELECT_EQUIPMENT_SLOTS && content; ++slot) {
        const CharSelectSummaryEquipment entry = CharSelectSummaryGetEquipment(summary, slot);
        // The id comes from the server: one the content lacks is skipped.
        const Content::IItemDef* item = entry.m_itemId ? content->GetItem(entry.m_itemId) : nullptr;
        const Content::IItemArmor* armor = item ? item->GetItemArmor() : nullptr;
        if (!armor)
            continue;
        // Armour without a composite part changes no component slot, yet its effect models are
        // still linked. If it is leg armour, the default legs still appear.
        if (armor->GetCompositeToken())
            CharSelectDressPart(entry, *armor, composite);
        CharSelectLinkEffectModels(*armor, composite);
    }
    // Has to follow the loop: run earlier, it would find the slots empty and add defaults under
    // armour yet to be set.
    CharSelectDressDefaults(summary, composite);
}

IComposite* CharSelectCreateModel(CIGrScene* scene, const GcCharacter& record, bool fullSize) {
    CharSelectSummary summary;
    if (!CharSelectDecodeSummary(record, &summary))
        return nullptr;
    CharAppearance appearance;
    // The summary's appearance bytes are copied into the type that CharAppearanceExpand takes.
    std::memcpy(appearance.m_bytes, CharSelectSummaryAppearance(summary), CHAR_APPEARANCES);
    CompositeParams params;
    if (!CharAppearanceExpand(appearance, &params))
        return nullptr;
    // Composite data without the race and sex (missing or unreadable; they
    // say so in the log) make no character: an entry without a model.
    char16_t skeleton[COMPOSITE_FILE_CHARS];
    // Used only as a test that the race and sex are known; the file name itself is not needed
    // here.
    if (!CpsDataGetSkeletonFile(params.m_raceSexToken, skeleton, COMPOSITE_FILE_CHARS))
        return nullptr;
    IModel* model = nullptr;
    IComposite* composite = CompositeCreateFromAppearance(params, CHAR_SELECT_MODEL_COMPOSITE_FLAGS, &model, 0);
    if (!composite)
        return nullptr;
    CharSelectApplyEquipment(summary, composite);
    // The composite may come without a model. It is then still returned dressed, but nothing is
    // placed in a scene or animated.
    if (model) {
        if (scene)
            model->SetScene(scene);
        CharSelectPlayIdle(model, fullSize);
        // Drops the reference handed out at creation; the caller reaches the model through the
        // composite.
        model->Release();
    }
    return composite;
}

IComposite* CharSelectMakeModel(const GcCharacter& character, uint32_t flags) {
    // Only the full-size bit of the flags is looked at. With no scene passed, placing the model is
    // left to the caller.
    return CharSelectCreateModel(nullptr, character, (flags & CHAR_SELECT_MODEL_FULL_SIZE) != 0);
}

// True says only that the size matched, not that the summary decoded, so it doesn't promise that
// CharSelectCreateModel will succeed for the same character.
bool CharSelectGetRecord(const GcCharacter& character, CharSelectSummary* out) {
    if (character.dataBytes != uint32_t(CHAR_SELECT_SUMMARY_BYTES))
        return false;
    // A summary that fails a later check still carries its guild id.
    CharSelectDecodeSummary(character, out);
    return true;
}
