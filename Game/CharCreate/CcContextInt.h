#pragma once
// The character creation context's object: the creation record, the dye
// choices and the preview. Its operations are spread over CcContext.cpp
// (record, biography, request), CcPreview.cpp (dyes, preview) and
// CcAppearanceText.cpp (presets and the appearance text).

#include "Game/CharCreate/CcContext.h"

#include "Game/Char/ConstChar.h"

namespace Content {
class ICharCreateConfigDef;
class IColorDef;
class IItemArmor;
}  // namespace Content

namespace CharCreate {

inline constexpr uint64_t CC_PREVIEW_MODEL_TOKEN = 0x0000034D02D2B923ull;
inline constexpr uint64_t CC_UNDERGARMENT_TOP = 0x000D32096F2291D5ull;
inline constexpr uint64_t CC_UNDERGARMENT_BOTTOM = 0x003132096F2291D5ull;
inline constexpr uint32_t CC_PREVIEW_CREATE_FLAGS = 7;
inline constexpr uint32_t CC_PREVIEW_FLAG_BITS = 0xF;
inline constexpr uint32_t CC_FALLBACK_COLOR_UID = 101;
inline constexpr uint32_t CC_PROFESSION_UNSET = CHAR_PROFESSIONS;

// The record of the character being created.
struct CcData {
    uint8_t appearance[CHAR_APPEARANCES];
    uint32_t level;
    TFArray<uint8_t> answerIds;   // sorted set
    TFArray<uint32_t> answered;   // bit set by question id
    char16_t name[CC_NAME_LENGTH];
    uint32_t profession;
};

// One armour kind of the preview.
struct CcPart {
    uint64_t token = 0;
    CompositeColor colors[CC_DYE_CHANNELS] = {};
    const Content::IItemDef* item = nullptr;
    TFArray<IModel*> effects{MEM_ARENA_DEFAULT};
    bool shown = false;
};

using CcDyes = uint32_t[CHAR_EQUIP_SLOTS][CC_DYE_CHANNELS];

// The equipment slot of an armour kind; CHAR_EQUIP_SLOTS (after one error
// line) for a kind without one.
uint32_t CcArmorKindToEquipSlot(uint32_t armorKind);
// The material a composite channel mode takes; CHAR_MATERIAL_DEFAULT after
// an error line for a mode without one.
uint32_t CcChannelModeToMaterial(unsigned mode);
const Content::IColorDef* CcFindColor(uint32_t colorId);

// The appearance text: reads the appearance and dye values (a missing
// marker or a text that ends early: an error line and the unread values
// left at 128 and 0; false). The two markers are looked for in order.
bool CcAppearanceTextRead(const char16_t* text, uint8_t appearance[CHAR_APPEARANCES], CcDyes* dyes);
void CcAppearanceTextWrite(const uint8_t appearance[CHAR_APPEARANCES], const CcDyes& dyes, char16_t* text,
                           uint32_t textChars);
// Whether the configuration lets the player change appearance byte index.
bool CcAppearanceIsChangeable(const Content::ICharCreateConfigDef* config, uint32_t index);
// Clamps every value an option of the configuration sets to the option's
// range (sliders: 0 to the increments; colour pickers: the palette's
// entries); a value of 128 (default) stays. One error line per value.
void CcAppearanceClamp(const Content::ICharCreateConfigDef* config, uint8_t appearance[CHAR_APPEARANCES]);

class CContext final : public ICharCreateContext {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    bool HasData() const override { return m_data != nullptr; }
    const Content::IMadLibAnswer* GetAnswer(const Content::IMadLibQuestion* question) override;
    const Content::IMadLibAnswer* GetAnswerByQuestionName(const char16_t* name,
                                                          const Content::IMadLibQuestion** question) override;
    uint8_t GetAppearance(uint32_t index) override;
    void CopyAppearance(CharAppearance* appearance) override;
    void GetDyeRgba(uint8_t rgba[4], uint32_t equipSlot, uint32_t channel) override;
    uint32_t GetDye(uint32_t equipSlot, uint32_t channel) override;
    uint32_t AppendPartTokens(TFArray<uint64_t>* tokens) override;
    uint32_t GetDyeChannelCount(uint32_t equipSlot) override;
    uint32_t GetLevel() override;
    const TFArray<uint8_t>& GetAnswers() override;
    const TFArray<uint32_t>& GetAnsweredQuestions() override;
    const Content::ICompanionDef* GetRangerCompanion() override;
    const Content::IItemDef* GetQuestionItem(uint32_t kind, uint32_t equipSlot) override;
    const char16_t* GetName() override;
    uint32_t GetProfession() override;
    uint32_t GetRace() override;
    uint32_t GetSex() override;
    void Reset() override { End(); }
    bool Create() override;
    void Begin() override;
    void End() override;
    IComposite* BuildPreview(IModel** model, uint32_t flags, bool forceNew, bool forceRedress) override;
    void CopyAppearanceToClipboard() override;
    void SetAppearance(uint32_t index, uint8_t value) override;
    void SetLevel(uint32_t level) override;
    void SetAnswers(const TFArray<uint8_t>& answerIds) override;
    void SetAnsweredQuestions(const TFArray<uint32_t>& answered) override;
    void SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t channel) override;
    void SetAnswer(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer) override;
    const Content::IMadLibAnswer* PickRandomAnswer(const Content::IMadLibQuestion* question) override;
    void SetName(const char16_t* name) override;
    void SetProfession(uint32_t profession) override;
    void SetRace(uint32_t race) override;
    void SetSex(uint32_t sex) override;
    const Content::ICharCreateConfigPreset* GetPreset() override { return m_preset; }
    void FormatAppearanceText(char16_t* text, uint32_t textChars) override;
    bool ImportAppearanceText(const char16_t* text) override;

private:
    bool CheckData() const;
    uint32_t RaceOf() const { return m_data->appearance[CHAR_APPEARANCE_RACE]; }
    uint32_t SexOf() const { return m_data->appearance[CHAR_APPEARANCE_SEX]; }
    bool IsAllowed(uint32_t flags) const;
    uint32_t GetAnswerIndex(const char16_t* questionName);
    void ChoosePreset();
    void ApplyPreset();
    void ApplyText(const char16_t* text);
    void SetTextGender(uint32_t sex);

    // Preview (CcPreview.cpp).
    const CcPart* FindPart(uint32_t equipSlot) const;
    const Content::IColorDef* GetEffectiveColor(const CcPart& part, uint32_t equipSlot, uint32_t channel) const;
    void FillColors(CcPart* part, uint32_t equipSlot, bool useDyes) const;
    void FillPart(CcPart* parts, const Content::IItemDef* item, bool useDyes) const;
    void TakeQuestionItem(CcPart* parts, const Content::IItemDef* item, const Content::IItemDef** back) const;
    void Dress(uint32_t flags);
    void DressUndergarments();
    void ApplyParts(CcPart* parts, uint32_t flags);
    void AttachEffects(CcPart* part);
    void AttachBack(const Content::IItemDef* back);
    void ReleaseEffects(CcPart* part);
    void ReleaseBack();
    void ReleasePreview();
    IComposite* TakePreview(IModel** model);

    CcPart m_parts[CC_PARTS];
    IModel* m_backModel = nullptr;
    IComposite* m_composite = nullptr;
    CcData* m_data = nullptr;
    CcDyes m_dyes = {};
    uint32_t m_lastFlags = CC_PREVIEW_NEVER_BUILT;
    IModel* m_model = nullptr;
    const Content::ICharCreateConfigPreset* m_preset = nullptr;
};

}  // namespace CharCreate
