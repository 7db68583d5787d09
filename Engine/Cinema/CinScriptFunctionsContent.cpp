// The image, model and text contents' side of the script functions
// (CinScriptFunctions.h). Until those content types take the calls, a
// script's requests to them change nothing and their screen positions are
// never stored.
#include "Engine/Cinema/CinScriptFunctions.h"

namespace Cinema {

void CinImageSetScriptPosition(CContent*, float, float) {}
void CinImageSetScriptRotation(CContent*, float) {}
void CinImageSetScriptScale(CContent*, float, float) {}
bool CinImageGetScreenPosition(const CContent*, float*, float*) {
    return false;
}

void CinModelSetScriptFile(CContent*, uint64_t) {}
void CinModelSetScriptAppearance(CContent*, uint64_t) {}
void CinModelSetScriptPosition(CContent*, float, float, float) {}
void CinModelSetScriptYaw(CContent*, float) {}
void CinModelSetScriptPitch(CContent*, float) {}
void CinModelSetScriptScale(CContent*, float) {}
void CinModelSetActorParams(CContent*, int32_t, uint64_t, uint64_t) {}
void CinModelRefreshAttachment(CContent*) {}
bool CinModelGetScreenPosition(const CContent*, float*, float*) {
    return false;
}

void CinTextSetText(CContent*, const SCinScriptText&) {}
void CinTextStopVoice(CContent*) {}
Audio::IScript* CinTextGetVoice(const CContent*) {
    return nullptr;
}

}  // namespace Cinema
