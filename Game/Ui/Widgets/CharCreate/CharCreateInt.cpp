/*
 * Gives creation steps their common helpers, mostly free functions over constant tables indexed by
 * race or profession. Look tokens are race name, sex letter and state suffix joined as text and
 * turned into Token64; the projection writes such a look to the stage, runs its position event and
 * reads back where the figure stands. Emblem and button materials pass through one replaceable
 * maker function, the only mutable state kept here. Selection spots turn raw mouse messages into
 * calls on their owner. Table lookups check their index first, so a bad value gives a fallback.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McTexture.h"

#include <cstdio>
#include <iterator>

namespace {

// Indexed by race, so the order must follow the race numbers. The names become part of the look
// tokens, so changing one changes the tokens sent to the stage.
constexpr const char* CHAR_CREATE_RACE_TOKEN_NAMES[CHAR_RACES] = {"Tiblet", "Krevv", "Human", "Jotvar", "Fernling"};

// Entry 0 also serves professions out of range, see CharCreateGetProfessionHue.
constexpr float CHAR_CREATE_PROFESSION_HUES[CHAR_PROFESSIONS] = {
    -2.85599f, -2.85599f, 0.66f, -2.85599f, 1.12f, 0.2f, -0.72f, -2.85599f, 1.41f, -2.85599f,
};
constexpr float CHAR_CREATE_RACE_HUES[CHAR_RACES] = {-1.1424f, 0, 0.724558f, -2.85599f, 1.7136f};

// The stand-in names: shown text controls, centred.
constexpr uint32_t CHAR_CREATE_STAND_IN_STYLE = 0x30;
constexpr uint32_t CHAR_CREATE_STAND_IN_FORMAT = 0x42;

// The shader of the adjusted pictures: one plain texture.
constexpr uint32_t CHAR_CREATE_MATERIAL_SHADER = 1;

// The professions with an answer atlas of their own on the first page.
constexpr bool CHAR_CREATE_PROFESSION_HAS_ATLAS[CHAR_PROFESSIONS] = {
    false, true, true, true, false /* a ranger's pet depends on the race */, true, true, true, true, false,
};
constexpr uint32_t CHAR_CREATE_RACE_PAGES = 3;  // pages 2 to 4

// Answers 0 for no atlas and logs nothing; CharCreateGetAnswerIconAtlas adds the log line. The id
// ranges lie close together: ranger atlases take 1843050 to 1843054, directly below the common one
// at 1843055, so a sixth race would run into it.
uint32_t CharCreateAtlasLookup(uint32_t page, uint32_t profession, uint32_t race) {
    if (page == 0) {
        if (profession == CHAR_PROFESSION_RANGER)
            return race < CHAR_RACES ? CHAR_CREATE_ART_ATLAS_RANGER_FIRST + race : 0;
        return profession < CHAR_PROFESSIONS && CHAR_CREATE_PROFESSION_HAS_ATLAS[profession]
                   ? CHAR_CREATE_ART_ATLAS_PROFESSION_FIRST + profession
                   : 0;
    }
    // The second page ignores profession and race, so even values out of range get the common
    // atlas.
    if (page == 1)
        return CHAR_CREATE_ART_ATLAS_COMMON;
    // Pages 0 and 1 have returned by now, so page - 2 cannot wrap. Race 2 on page 2 gives 1843060
    // + 2 * 3 + 0 = 1843066, and race 4 on page 4 gives the last id, 1843074.
    if (page < CHAR_MADLIB_QUESTION_COUNT && race < CHAR_RACES)
        return CHAR_CREATE_ART_ATLAS_RACE_FIRST + race * CHAR_CREATE_RACE_PAGES + page - 2;
    return 0;
}

// The picture of the file, copied to the CPU, adjusted, and made a material.
CIGrMaterial* CharCreateMakeMaterialFromFile(const char16_t* file, const CharCreateColorAdjust& adjust) {
    if (!file || !Ui::UiTextureCacheArtExists(file))
        return nullptr;
    // Three textures follow one another: the source read from the file, a CPU copy whose colours
    // can be changed, and a device copy for the material. Each is released as soon as the next
    // step is done with it, on the failing paths too.
    CIGrTexture* source =
        GrTextureCreateFromFile(file, GR_TEXTURE_BLIT_SOURCE, Ui::TEXTURE_CACHE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    if (!source)
        return nullptr;
    // The read is completed before the texture is tested for missing and cloned.
    GrTextureCompleteRead(source);
    CIGrTexture* copy = GrTextureIsMissing(source)
                            ? nullptr
                            : GrTextureClone(source, GR_TEXTURE_CPU_ONLY, Ui::TEXTURE_CACHE_MEM_CATEGORY);
    // Released before copy is tested, so the source is let go whether or not the clone was made.
    GrTextureRelease(source);
    if (!copy)
        return nullptr;
    GrTextureAdjustColors(copy, adjust.brightness, adjust.contrast, adjust.hue, adjust.saturation, adjust.value);
    CIGrTexture* device = GrTextureClone(copy, 0, Ui::TEXTURE_CACHE_MEM_CATEGORY);
    GrTextureRelease(copy);
    if (!device)
        return nullptr;
    const Ui::MaterialShaderInfo shader = UiMaterialCache()->GetShaderInfo(CHAR_CREATE_MATERIAL_SHADER);
    CIGrMaterial* material =
        shader.data ? GrMaterialCreateFromData(shader.bytes, shader.data, 1, &device,
                                               Ui::MATERIAL_CACHE_MATERIAL_FLAGS, GR_SORT_DEFAULT)
                    : nullptr;
    // Drops this function's own reference whether or not a material was made; without shader data
    // the result is null.
    GrTextureRelease(device);
    return material;
}

// Never null, because CharCreateSetMaterialMaker puts the file maker back when given null.
FCharCreateMakeMaterial s_charCreateMakeMaterial = CharCreateMakeMaterialFromFile;

// A race's default look: its token name and the suffix; the clear token
// for a race out of range.
Token64 CharCreateRaceLook(uint32_t race, const char* suffix) {
    if (race >= CHAR_RACES)
        return Token64FromStr("LookNone");
    // The longest text built from the table is a name of eight letters with a short suffix, well
    // within the buffer.
    char text[CHAR_CREATE_LOOK_TEXT_CHARS];
    std::snprintf(text, sizeof text, "%s%s", CHAR_CREATE_RACE_TOKEN_NAMES[race], suffix);
    return Token64FromStr(text);
}

}  // namespace

const char* CharCreateRaceTokenName(uint32_t race) {
    return race < CHAR_RACES ? CHAR_CREATE_RACE_TOKEN_NAMES[race] : "";
}

// Selected wins over hovered, so race 4, female, with both flags set gives "FernlingFS". Only
// CHAR_SEX_FEMALE gives "F"; another sex in range gives "M".
Token64 CharCreateGetStageToken(uint32_t race, uint32_t sex, bool selected, bool hovered) {
    ASSERTMSG(race < CHAR_RACES, "race < CHAR_RACES");
    ASSERTMSG(sex < CHAR_SEXES, "sex < CHAR_SEXES");
    // Tested again after the asserts because execution can continue past them, and the race
    // indexes the name table below.
    if (race >= CHAR_RACES || sex >= CHAR_SEXES)
        return TOKEN64_INVALID;
    const char* suffix = selected ? "S" : hovered ? "H" : "";
    char text[CHAR_CREATE_LOOK_TEXT_CHARS];
    std::snprintf(text, sizeof text, "%s%s%s", CHAR_CREATE_RACE_TOKEN_NAMES[race], sex == CHAR_SEX_FEMALE ? "F" : "M",
                  suffix);
    return Token64FromStr(text);
}

Token64 CharCreateStageVarSelected() {
    return Token64FromStr("RaceGenderS");
}

Token64 CharCreateStageVarHovered() {
    return Token64FromStr("RaceGenderH");
}

Token64 CharCreateStageVarTrack() {
    return Token64FromStr("StageTrack");
}

Token64 CharCreateStageEventPosition() {
    return Token64FromStr("StagePos");
}

Token64 CharCreateStageVarPositionX() {
    return Token64FromStr("StagePosX");
}

Token64 CharCreateStageVarPositionY() {
    return Token64FromStr("StagePosY");
}

Token64 CharCreateStageClearToken() {
    // CHAR_RACES is passed on purpose: it is the first race out of range, which CharCreateRaceLook
    // answers with the clear token.
    return CharCreateRaceLook(CHAR_RACES, "");
}

Token64 CharCreateRaceDefaultLook(uint32_t race) {
    return CharCreateRaceLook(race, "S");
}

Token64 CharCreateRaceDefaultHoverLook(uint32_t race) {
    return CharCreateRaceLook(race, "H");
}

// out receives the unmoved rectangle first, so the early returns leave it usable. The caller can
// ignore the result unless it must know whether a figure was found.
bool CharCreateProjectStageRect(FrameRect* out, const FrameRect& rect, Cinema::IScene* stage, Token64 look) {
    *out = rect;
    if (!stage)
        return false;
    // Set before the event runs, so the script can already read which figure to track.
    stage->SetVariableToken(CharCreateStageVarTrack(), look);
    if (!stage->RunScript(CharCreateStageEventPosition(), look))
        return false;
    float x = 0.0f;
    float y = 0.0f;
    stage->GetVariableFloat(CharCreateStageVarPositionX(), &x);
    stage->GetVariableFloat(CharCreateStageVarPositionY(), &y);
    // Both start at 0, so variables the stage leaves unwritten count as no position. Only the
    // exact pair is refused: a figure at (0, 5) is accepted.
    if (x == 0 && y == 0)
        return false;
    *out = CharCreateCentreRectOn(rect, x, y);
    return true;
}

// The first corner acts as an offset from the point. A rectangle {-10, 20, 30, 60} put on (100,
// 200) has half sizes of 20 and becomes {70, 200, 110, 240}; one whose first corner is (0, 0) is
// centred exactly on the point.
FrameRect CharCreateCentreRectOn(const FrameRect& rect, float x, float y) {
    const float halfWidth = (rect.x1 - rect.x0) * 0.5f;
    const float halfHeight = (rect.y1 - rect.y0) * 0.5f;
    return {x - halfWidth + rect.x0, y - halfHeight + rect.y0, x + halfWidth + rect.x0, y + halfHeight + rect.y0};
}

float CharCreateGetProfessionHue(uint32_t profession) {
    return CHAR_CREATE_PROFESSION_HUES[profession < CHAR_PROFESSIONS ? profession : 0];
}

float CharCreateGetRaceHue(uint32_t race) {
    return race < CHAR_RACES ? CHAR_CREATE_RACE_HUES[race] : 0.0f;
}

uint32_t CharCreateGetAnswerIconAtlas(uint32_t question, uint32_t profession, uint32_t race) {
    const uint32_t atlas = CharCreateAtlasLookup(question, profession, race);
    if (!atlas)
        LogMsg(LOG_SEVERITY_ERROR, "CharCreate: no answer icon atlas for page %u, profession %u, race %u", question,
               profession, race);
    return atlas;
}

// The atlas is square, four cells each way, so one constant gives both columns and rows.
FrameRect CharCreateAnswerIconUv(uint32_t answerIndex) {
    constexpr float side = CHAR_CREATE_ICON_ATLAS_COLUMNS;
    return UiAtlasCellUv(answerIndex, {side, side}, {1, 1});
}

CIGrMaterial* CharCreateMakeAdjustedMaterial(const char16_t* file, const CharCreateColorAdjust& adjust) {
    return s_charCreateMakeMaterial(file, adjust);
}

// The maker is shared by the whole process, so a caller that replaces it should put the returned
// one back afterwards.
FCharCreateMakeMaterial CharCreateSetMaterialMaker(FCharCreateMakeMaterial make) {
    const FCharCreateMakeMaterial previous = s_charCreateMakeMaterial;
    s_charCreateMakeMaterial = make ? make : CharCreateMakeMaterialFromFile;
    return previous;
}

void CharCreateReleaseMaterial(CIGrMaterial** material) {
    if (*material)
        GrMaterialRelease(*material);
    *material = nullptr;
}

// Fills each entry with a reference the caller owns, or null when no material could be made. Old
// entries are overwritten without being released, so release them first with
// CharCreateReleaseMaterial.
void CharCreateMakeRaceEmblems(const char16_t* file, CIGrMaterial* emblems[CHAR_RACES]) {
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        CharCreateColorAdjust adjust;
        adjust.hue = CharCreateGetRaceHue(race);
        emblems[race] = CharCreateMakeAdjustedMaterial(file, adjust);
    }
}

namespace Ui::CharCreate {

void CSelectionFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // Bit 0 of the flag marks a double click; a message without mouse data counts as a single one.
    NotifyTarget(&ISelectionFrameNotify::OnSelectionClick, mouse && (mouse->flag & 1) != 0);
    AuPlayUiSound(CHAR_CREATE_SOUND_SELECT);
}

void CSelectionFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Here param is itself the entered flag and not a pointer to a message, so it must not be
    // dereferenced.
    NotifyTarget(&ISelectionFrameNotify::OnSelectionHover, reinterpret_cast<uintptr_t>(param) != 0);
}

void CSelectionFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    // The owner takes the message by reference, so a move without data is dropped.
    if (param)
        NotifyTarget(&ISelectionFrameNotify::OnSelectionMove, *static_cast<const FrameMouseMsg*>(param));
}

}  // namespace Ui::CharCreate

void CharCreateSelectionFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CSelectionFrame::FrameProc(hdr, param, out);
}

uint32_t CharCreateSelectionFrameCreate(uint32_t parent, uint32_t childCode,
                                        Ui::CharCreate::ISelectionFrameNotify* notify) {
    const uint32_t spot = FrameCreate(parent, CHAR_CREATE_STEP_STYLE, childCode, CharCreateSelectionFrameProc, notify);
    // Starts hidden, so the caller must show it once it has a place.
    if (spot)
        FrameShow(spot, false);
    return spot;
}

uint32_t CharCreateTextCreate(uint32_t parent, uint32_t frameStyle, uint32_t childCode, int32_t textStyle) {
    const uint32_t text = FrameCreate(parent, frameStyle, childCode, CtlTextFrameProc, nullptr);
    if (text)
        CtlTextSetStyle(text, textStyle);
    return text;
}

Cinema::IScene* CharCreateStepStage(Ui::ICharCreateSceneNotify* scene, uint32_t stepFrame) {
    // A step's child code is also its key in the scene, so the frame must be created with the code
    // the scene expects.
    return scene ? scene->GetStage(FrameGetChildCode(stepFrame)) : nullptr;
}

void CharCreateStepNativeSize(void* nativeSizeParam) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(nativeSizeParam);
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

// The name frame is found again by child code, so the step keeps no pointer to it. Hiding never
// creates one, and calling again with a new rectangle only moves it.
void CharCreatePlaceStandInName(uint32_t stepFrame, uint32_t index, uint32_t textId, const FrameRect* spotRect) {
    const uint32_t childCode = CHAR_CREATE_STAND_IN_CHILD_FIRST + index;
    uint32_t name = FrameGetChild(stepFrame, childCode);
    if (!spotRect) {
        if (name)
            FrameShow(name, false);
        return;
    }
    if (!name) {
        name = CharCreateTextCreate(stepFrame, CHAR_CREATE_STAND_IN_STYLE, childCode, CHAR_CREATE_STAND_IN_TEXT_STYLE);
        if (!name)
            return;
        // The cast holds because CharCreateTextCreate has just made this frame with
        // CtlTextFrameProc.
        CtlInstanceFromFrame<ICtlText>(name)->SetTextFlags(CHAR_CREATE_STAND_IN_FORMAT);
        // The text is set only on creation; later calls for the same index do not read textId.
        if (textId)
            CtlTextSetCodedText(name, TextGetCoded(textId));
    }
    // The name gets a strip one and a half lines high, as wide as the spot and touching its y0
    // edge.
    const float height = 1.5f * FrameGetTextLineHeight(CHAR_CREATE_STAND_IN_TEXT_STYLE);
    FrameSetRect(name, {spotRect->x0, spotRect->y0 - height, spotRect->x1, spotRect->y0});
    FrameShow(name, true);
}
