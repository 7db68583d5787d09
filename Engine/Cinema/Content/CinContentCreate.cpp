/*
 * Turns the type byte of a track group into a new content object of the matching class. Sequence
 * and group go unchanged to the constructor, and nothing is initialized or loaded here: the caller
 * does that through Initialize. A new content type needs its own case here, or its groups end in
 * the assertion.
 */
#include "Engine/Cinema/Content/CinContentCreate.h"

#include "Core/Common/Assert.h"
#include "Engine/Cinema/Content/CinAudio.h"
#include "Engine/Cinema/Content/CinCameraContent.h"
#include "Engine/Cinema/Content/CinColorFilter.h"
#include "Engine/Cinema/Content/CinFraming.h"
#include "Engine/Cinema/Content/CinImage.h"
#include "Engine/Cinema/Content/CinLight.h"
#include "Engine/Cinema/Content/CinModel.h"
#include "Engine/Cinema/Content/CinScreenEffects.h"
#include "Engine/Cinema/Content/CinScript.h"
#include "Engine/Cinema/Content/CinText.h"
#include "Engine/Cinema/Content/CinUIMarker.h"
#include "Engine/Cinema/Content/CinVolume.h"

namespace Cinema {

// The group must not be null, since its type is read at once. The caller owns the result and can
// delete it through CContent, whose destructor is virtual.
CContent* CinContentCreate(CSequence* sequence, const TrackGroupDataV33* group) {
    switch (group->type) {
    case CONTENT_AMBIENT_LIGHT: return new CAmbientLight(sequence, group);
    case CONTENT_AUDIO: return new CAudio(sequence, group);
    case CONTENT_CAMERA: return new CCamera(sequence, group);
    case CONTENT_CAMERA_SELECTOR: return new CCameraSelector(sequence, group);
    case CONTENT_CAMERA_TARGET: return new CCameraTarget(sequence, group);
    case CONTENT_COLOR_FILTER: return new CColorFilter(sequence, group);
    case CONTENT_DIRECTIONAL_LIGHT: return new CDirectionalLight(sequence, group);
    case CONTENT_FRAMING: return new CFraming(sequence, group);
    case CONTENT_IMAGE: return new CImage(sequence, group);
    case CONTENT_MODEL: return new CModel(sequence, group);
    case CONTENT_SCREEN_EFFECTS: return new CScreenEffects(sequence, group);
    case CONTENT_SCRIPT: return new CScript(sequence, group);
    case CONTENT_TEXT: return new CText(sequence, group);
    case CONTENT_UI_MARKER: return new CUIMarker(sequence, group);
    case CONTENT_VOLUME: return new CVolume(sequence, group);
    default: break;
    }
    // Reached from the default case alone. When execution goes on after the assertion the result
    // is null, so callers must check it before use.
    ASSERTMSG(false, "Unknown cinema content group!");
    return nullptr;
}

}  // namespace Cinema
