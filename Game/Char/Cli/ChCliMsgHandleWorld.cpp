// The world and presentation messages: each hands its values to the one
// client context that presents them; the camera, cinematic and preload
// requests are skipped while the view suppresses presentation.

#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliMsgWorld.h"
#include "Game/Cinematic/Cli/CinCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Preload/PreloadContext.h"
#include "Game/View/ViewContext.h"
#include "Game/WorldMapModel/WmmContext.h"
#include "Game/WorldView/WvContext.h"

#include <variant>

namespace CharClient {

namespace {

// With no world view in existence the definition is dropped, not kept for a view made later. Null
// is a valid argument: it is how the clear message takes the current definition away.
void WorldMsgSetCameraDef(const Content::ICameraDef* cameraDef) {
    if (WorldViewExists())
        WorldView()->SetCameraDef(cameraDef);
}

// Hints and the world map's agents are handed on even in a headless view, so both contexts must
// exist whenever such a message can arrive.
void WorldMsgApply(const ChMsgShowHint& msg) {
    HintContextGet()->ShowHint(msg.value);
}
void WorldMsgApply(const ChMsgWorldMapShowAgent& msg) {
    WmmContextGet()->ShowAgent(msg.agentId, msg.durationMs);
}
// A cinematic that content lacks is reported and not handed on: the
// cinematic context takes only cinematics it can find.
bool WorldMsgKnowsCinematic(const ChMsgCinematicPreload& msg) {
    // Without a content context no cinematic counts as known, so the message is reported and
    // dropped like one with an unknown id.
    const Content::CContext* content = CnContextGet();
    // The flag decides which of two separate sets the id is looked up in. An id present only among
    // the limited cinematics is unknown when the flag is clear, and the other way round.
    const bool limited = (msg.flags & CinematicClient::CINEMATIC_FLAG_LIMITED) != 0;
    const bool known = content && (limited ? content->GetLimitedCinematic(msg.cinematicId) != nullptr
                                           : content->GetCinematic(msg.cinematicId) != nullptr);
    if (!known)
        ChCliMsgTargetReport(msg.ID, limited ? "limitedCinematicDef" : "cinematicDef");
    return known;
}

void WorldMsgApply(const ChMsgCinematicPreload& msg) {
    // The view is asked first, so a headless client neither searches content nor logs an error for
    // a cinematic it would not prepare.
    if (!ViewContextIsHeadless() && WorldMsgKnowsCinematic(msg))
        CinCliContextGet()->Preload(msg.cinematicId, msg.flags);
}
void WorldMsgApply(const ChMsgPreloadComposite& msg) {
    if (ViewContextIsHeadless())
        return;
    if (msg.on)
        PreloadContextGet()->PreloadCompositeAdd(msg.tokens[0], msg.tokens[1], msg.tokens[2]);
    else
        PreloadContextGet()->PreloadCompositeRemove(msg.tokens[0], msg.tokens[1], msg.tokens[2]);
}
// A species without a model file preloads nothing.
void WorldMsgApply(const ChMsgPreloadSpecies& msg) {
    if (ViewContextIsHeadless())
        return;
    const Content::ISpeciesDef* speciesDef = nullptr;
    const auto find = [](const Content::CContext* content, uint32_t id) { return content->GetSpecies(id); };
    // A failed search has already been reported under the name given here, so the handler just
    // returns; past this line speciesDef is set.
    if (!ChCliMsgFindDef(msg.ID, msg.speciesId, EMsgDefZero::MISSING, "speciesDef", find, &speciesDef))
        return;
    const char16_t* path = speciesDef->GetFileModel().GetStr();
    if (!path)
        return;
    // Only the add needs the category; the removal goes by path alone, so both must derive the
    // path from the species in the same way.
    if (msg.on)
        PreloadContextGet()->PreloadModelAdd(path, CH_MSG_SPECIES_MODEL_CATEGORY);
    else
        PreloadContextGet()->PreloadModelRemove(path);
}
void WorldMsgApply(const ChMsgCameraDefClear&) {
    if (!ViewContextIsHeadless())
        WorldMsgSetCameraDef(nullptr);
}
void WorldMsgApply(const ChMsgCameraDef& msg) {
    if (ViewContextIsHeadless())
        return;
    const Content::ICameraDef* cameraDef = nullptr;
    const auto find = [](const Content::CContext* content, uint32_t uid) {
        return static_cast<const Content::ICameraDef*>(content->FindByUid(CH_MSG_CAMERA_CONTENT_TYPE, uid));
    };
    if (ChCliMsgFindDef(msg.ID, msg.value, EMsgDefZero::MISSING, "contentDef", find, &cameraDef))
        WorldMsgSetCameraDef(cameraDef);
}

}  // namespace

void MsgHandleWorld(const ChMsgWorldFamily& msg) {
    // The cast gives std::visit the plain variant beneath the family type. Overload resolution
    // then picks the WorldMsgApply for the message held, so a new alternative without a matching
    // overload does not compile.
    std::visit([](const auto& message) { WorldMsgApply(message); }, static_cast<const ChMsgWorldVariant&>(msg));
}

}  // namespace CharClient
