// What the survey frames share: the survey manager and a survey by id,
// the texts built with a survey's own text, the solid backgrounds.

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Survey/SurveyFrames.h"

namespace {

// Gives the survey frames their common ground: the walk from the client context through the
// controlled player to the survey manager, the joining of a content text with the survey's own
// words, and small helpers that paint, create and place frames. The lookups give null as soon as
// one link is missing, so a caller checks a single result. No state is kept here between calls.
constexpr uint32_t SURVEY_SOLID_SHADER = 1;

}  // namespace

CharClient::ISurveyMgr* SurveyMgrGet() {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    return player ? player->GetSurveyMgr() : nullptr;
}

CharClient::ISurvey* SurveyFind(uint32_t surveyId) {
    // SURVEY_ID_NONE is ruled out before the manager is looked up, so a frame that shows no survey
    // can pass its id as it is.
    CharClient::ISurveyMgr* mgr = surveyId == SURVEY_ID_NONE ? nullptr : SurveyMgrGet();
    return mgr ? mgr->FindSurvey(surveyId) : nullptr;
}

// The survey's own text comes from the server: a text that is no valid
// literal is left out.
const char16_t* SurveyText(const CharClient::ISurvey& survey, uint32_t textId) {
    const char16_t* own = survey.GetContextText();
    if (!own)
        return Content::ContentTextGet(textId);
    if (!TextValidateLiteral(own)) {
        LogMsg(LOG_SEVERITY_ERROR, "Survey %u: its text is no valid literal; it is left out", survey.GetSurveyId());
        return Content::ContentTextGet(textId);
    }
    const char16_t* coded = TextFormat(SURVEY_TEXT_LITERAL, TEXT_PARAM_LITERAL1, own, TEXT_PARAM_END);
    // The own text goes in as a coded segment, not as bare characters: text 51 with the own text
    // Harbour decodes to 51(s1=[49787(l1='Harbour')]).
    return TextFormat(textId, TEXT_PARAM_SEGMENT1, coded, TEXT_PARAM_END);
}

void SurveyPaintBackground(uint32_t frameId, const void* paintParam, uint32_t color) {
    const auto* paint = static_cast<const FramePaintMsg*>(paintParam);
    CIGrMaterial* material = paint ? UiMaterialCache()->GetSolidMaterial(color, SURVEY_SOLID_SHADER) : nullptr;
    if (!material)
        return;
    FrameSetContentQuad(frameId, {paint->x0, paint->y0, paint->x1, paint->y1}, material, {1, 1}, {0, 0}, 0);
    // The reference from the cache is given back once the quad is set; the early return above has
    // none to give back.
    GrMaterialRelease(material);
}

uint32_t SurveyTextCreate(uint32_t parent, uint32_t childCode, int32_t textStyle) {
    CtlTextRecord record{};
    const uint32_t text = FrameCreate(parent, SURVEY_CONTROL_STYLE, childCode, CtlTextFrameProc, &record);
    if (text)
        CtlTextSetStyle(text, textStyle);
    return text;
}

void SurveyPlaceFromTop(uint32_t child, float parentHeight, float x, float top, Vec2 size) {
    // Positions count upwards from the parent's bottom edge: a parent height of 100, a top of 10
    // and a size.y of 20 give y = 70.
    FrameSetPosAndSize(child, {x, parentHeight - top - size.y}, size);
}
