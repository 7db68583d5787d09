#pragma once
// The select screen's character models: a character of the player's list
// built as a composite from its checked summary, dressed and dyed in the
// armour it wears, with the effect models of that armour linked on, and
// playing its idle. The list's portraits ask for theirs in their own
// portrait scene; the scene asks for its large doll model. Client context
// thread only (docs/char-select-list.md).

#include "Game/Char/Composite.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectInt.h"
#include "Services/Token/Token.h"

#include <cstdint>

class CIGrScene;

// The composite flags of a select-screen model ("kind 3").
inline constexpr uint32_t CHAR_SELECT_MODEL_COMPOSITE_FLAGS = COMPOSITE_FLAG_MODEL_BIT0 | COMPOSITE_FLAG_MODEL_BIT1;
// The model flag of CharSelectMakeModel: the full-size doll.
inline constexpr uint32_t CHAR_SELECT_MODEL_FULL_SIZE = 1;
// The play time of a portrait's idle (seconds); the doll loops it (-1).
inline constexpr float CHAR_SELECT_PORTRAIT_IDLE_SECONDS = 0.1f;
// The effect kind of an armour effect that is a model.
inline constexpr uint32_t CHAR_SELECT_EFFECT_KIND_MODEL = 6;
// The composite part slots that get a default part when nothing is worn
// there: the chest of a female character, the legs of any.
inline constexpr uint32_t CHAR_SELECT_DEFAULT_CHEST_SLOT = 9;
inline constexpr uint32_t CHAR_SELECT_DEFAULT_LEGS_SLOT = 12;
inline constexpr uint32_t CHAR_SELECT_SEX_FEMALE = 1;

// The content's tokens: the idle the model plays (a model whose banks lack
// it keeps its bind pose) and the default parts.
Token64 CharSelectIdleAnimation();
Token64 CharSelectDefaultChestPart();
Token64 CharSelectDefaultLegsPart();

// The colour a dye id gives a part's colour channel of the material
// (CHAR_MATERIAL_*): the item context's armour colour of that id, else the
// armour's own colour of the channel (may be null), else neutral.
CompositeColor CharSelectDyeColor(uint32_t dyeId, const Content::IColorDef* armorColor, uint32_t material);

// The four colours a bare part of a new character of the race and sex
// wears (the item constants' default dyes); false without content.
bool CharSelectDefaultColors(uint32_t race, uint32_t sex, CompositeColor colors[CHAR_SELECT_DYE_CHANNELS]);

// Dresses and dyes the composite in the summary's six equipment entries:
// each armour's part with its four dyes, each armour effect that is a
// model linked to the composite's model at its attach bone; then the
// default parts where nothing is worn. Entries without an item, with an
// item the content lacks or without an armour part are skipped.
void CharSelectApplyEquipment(const CharSelectSummary& summary, IComposite* composite);

// The dressed, animated composite of the record (one reference for the
// caller), its model put into scene when one is given; null when the
// summary does not decode, its appearance does not expand or the composite
// data lack its race and sex. fullSize
// loops the idle (the scene's doll); without it the idle plays
// CHAR_SELECT_PORTRAIT_IDLE_SECONDS (a list portrait).
IComposite* CharSelectCreateModel(CIGrScene* scene, const GcCharacter& record, bool fullSize);

// The scene's doll of a character: CharSelectCreateModel without a scene,
// full size with CHAR_SELECT_MODEL_FULL_SIZE. Its model (IComposite::
// GetModel) reports loading through IModelNotify.
IComposite* CharSelectMakeModel(const GcCharacter& character, uint32_t flags);

// The select screen's record of a character of the account: its summary,
// which carries the 16-byte id of its guild (CharSelectSummaryGuildId).
// False, leaving *out as it was, when the summary is not a summary's size.
bool CharSelectGetRecord(const GcCharacter& character, CharSelectSummary* out);
