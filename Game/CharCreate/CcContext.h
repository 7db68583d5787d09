#pragma once
// The character being created: its creation record (appearance, level,
// biography answers, name, profession), the armour dye choices, the preset
// that gave its starting look, and a preview composite dressed in its
// starting outfit. One static object on the client context thread; the view
// begins and ends it around its character-creation states, the creation
// scene and its widgets read and change it and finally send the request
// (docs/char-create-context.md).

#include "Core/Collections/Array.h"
#include "Game/Char/CharAppearance.h"

#include <cstdint>

class IComposite;
class IModel;

namespace Content {
class ICharCreateConfigPreset;
class ICompanionDef;
class IItemDef;
class IMadLibAnswer;
class IMadLibQuestion;
}  // namespace Content

enum : uint32_t {
    CC_APPEARANCE_UNSET = 128,       // a preset or export value that means "default"
    CC_NAME_LENGTH = 20,             // name buffer in characters; a name has 1 to 19
    CC_DYE_CHANNELS = 4,             // dye channels of an armour piece
    CC_PARTS = 8,                    // armour kinds the preview dresses
    CC_MAX_ANSWER_IDS = 32,          // most biography answers a request carries
    CC_QUESTION_ITEM_PROFESSION = 0, // GetQuestionItem kinds
    CC_QUESTION_ITEM_RACE = 1,
};

// BuildPreview flags.
enum : uint32_t {
    CC_PREVIEW_SHOW_HEAD = 1u << 0,     // Helm, Shoulders and Masque are shown
    CC_PREVIEW_OUTFIT = 1u << 1,        // dressed in the outfit (else the undergarments)
    CC_PREVIEW_LEVEL_ZERO = 1u << 2,    // level-0 outfit, no biography items, no dyes
    CC_PREVIEW_WEAPONS = 1u << 3,
    CC_PREVIEW_NEVER_BUILT = 0xFFFFFFFFu,
};

// The armour kinds, in part order.
enum : uint32_t {
    CC_ARMOR_COAT = 0,
    CC_ARMOR_LEGGINGS = 1,
    CC_ARMOR_GLOVES = 2,
    CC_ARMOR_HELM = 3,
    CC_ARMOR_HELM_AQUATIC = 4,
    CC_ARMOR_BOOTS = 5,
    CC_ARMOR_SHOULDERS = 6,
    CC_ARMOR_MASQUE = 7,
};

class ICharCreateContext {
public:
    // True while a creation record exists.
    virtual bool HasData() const = 0;
    // The chosen answer of the question, null when none or when the race or
    // profession excludes the question.
    virtual const Content::IMadLibAnswer* GetAnswer(const Content::IMadLibQuestion* question) = 0;
    // The same for the biography question of that name (case ignored); the
    // question (null when none) goes to the out argument when given.
    virtual const Content::IMadLibAnswer* GetAnswerByQuestionName(const char16_t* name,
                                                                  const Content::IMadLibQuestion** question) = 0;
    virtual uint8_t GetAppearance(uint32_t index) = 0;
    virtual void CopyAppearance(::CharAppearance* appearance) = 0;
    // Red, green, blue, 255 of the colour in effect; four zeros without armour.
    virtual void GetDyeRgba(uint8_t rgba[4], uint32_t equipSlot, uint32_t channel) = 0;
    // The colour id in effect (the dye, else the armour's channel colour); 0
    // without armour.
    virtual uint32_t GetDye(uint32_t equipSlot, uint32_t channel) = 0;
    // Appends the parts' composite tokens in part order, zeros included.
    virtual uint32_t AppendPartTokens(TFArray<uint64_t>* tokens) = 0;
    // Channels the composite data gives the armour in the slot (0 to 4).
    virtual uint32_t GetDyeChannelCount(uint32_t equipSlot) = 0;
    virtual uint32_t GetLevel() = 0;
    // The chosen answer ids, sorted ascending.
    virtual const TFArray<uint8_t>& GetAnswers() = 0;
    // Bit (id % 32) of word (id / 32) for each answered question id.
    virtual const TFArray<uint32_t>& GetAnsweredQuestions() = 0;
    // A ranger's companion for race, level and the ranger question's answer;
    // null for other professions.
    virtual const Content::ICompanionDef* GetRangerCompanion() = 0;
    // kind CC_QUESTION_ITEM_PROFESSION (slot CHAR_EQUIP_SLOTS) or
    // CC_QUESTION_ITEM_RACE (an equipment slot).
    virtual const Content::IItemDef* GetQuestionItem(uint32_t kind, uint32_t equipSlot) = 0;
    virtual const char16_t* GetName() = 0;
    virtual uint32_t GetProfession() = 0;
    virtual uint32_t GetRace() = 0;
    virtual uint32_t GetSex() = 0;
    // Releases the record and the preview (the same as End).
    virtual void Reset() = 0;
    // Checks the record and sends the creation request; false when a check
    // fails or the mission client refuses it (nothing sent).
    virtual bool Create() = 0;
    // A new record with random race, sex, profession, level and preset.
    virtual void Begin() = 0;
    virtual void End() = 0;
    // The preview composite and its model, a reference taken on each for
    // the caller; the composite is reused while race and sex stay, the
    // outfit re-dressed when the low four flags change or on forceRedress.
    virtual IComposite* BuildPreview(IModel** model, uint32_t flags, bool forceNew, bool forceRedress) = 0;
    virtual void CopyAppearanceToClipboard() = 0;
    virtual void SetAppearance(uint32_t index, uint8_t value) = 0;
    virtual void SetLevel(uint32_t level) = 0;
    virtual void SetAnswers(const TFArray<uint8_t>& answerIds) = 0;
    virtual void SetAnsweredQuestions(const TFArray<uint32_t>& answered) = 0;
    // colorId 0 stores the armour's own channel colour; updates the preview.
    virtual void SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t channel) = 0;
    virtual void SetAnswer(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer) = 0;
    // Sets and answers a random allowed answer; null when none is allowed.
    virtual const Content::IMadLibAnswer* PickRandomAnswer(const Content::IMadLibQuestion* question) = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual void SetProfession(uint32_t profession) = 0;
    virtual void SetRace(uint32_t race) = 0;
    virtual void SetSex(uint32_t sex) = 0;

    // Beside the slots: the preset chosen last (null when none), the
    // appearance text of the record (the export's), and reading such a text
    // into the appearance and dyes (race and sex stay; false, nothing
    // changed, when the text is not one).
    virtual const Content::ICharCreateConfigPreset* GetPreset() = 0;
    virtual void FormatAppearanceText(char16_t* text, uint32_t textChars) = 0;
    virtual bool ImportAppearanceText(const char16_t* text) = 0;

protected:
    ~ICharCreateContext() = default;
};

ICharCreateContext* CcContextGet();

// The race selection offers races 1 to 3.
bool CcIsRaceSelectable(uint32_t race);
bool CcIsProfessionSelectable(uint32_t profession);
// Shown (false) only on its own page when its flags admit race and profession.
bool CcIsQuestionHidden(uint32_t questionFlags, uint32_t race, uint32_t profession, uint32_t page,
                        uint32_t questionIndex);

// The longest appearance text: both markers, 45 values of up to three
// digits and 59 x 4 colour ids of up to ten, each with its separator, the
// blank and the terminator.
inline constexpr uint32_t CC_APPEARANCE_TEXT_CHARS = 14 + 45 * 4 + 1 + 14 + 59 * 4 * 11 + 1;

// Where the preview's composites come from (tests hand in recording ones);
// null restores CompositeCreateFromAppearance. The previous one is answered.
using FCcCompositeCreate = IComposite* (*)(const CompositeParams& params, uint32_t flags, IModel** model,
                                           uint64_t modelToken);
FCcCompositeCreate CcSetCompositeCreate(FCcCompositeCreate create);
