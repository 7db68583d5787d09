/*
 * Cameras and camera targets enter the camera manager of their sequence on Load and leave it on
 * Unload. The selector passes the token of a cut key to that manager, either as the key is
 * triggered or by looking up the cut in effect. All of them need a non-null sequence for these
 * calls.
 */
#include "Engine/Cinema/Content/CinCameraContent.h"

#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSequence.h"

namespace Cinema {

uint32_t CCamera::Load() {
    GetSequence()->GetCameraManager().RegisterCamera(this);
    return 1;
}

void CCamera::Unload() {
    GetSequence()->GetCameraManager().UnregisterCamera(this);
}

void CCameraSelector::OnSeek(float time) {
    if (const TriggerKeyDataV33* key = GetTriggerAt(TRACK_CAMERA_CUTS, time))
        GetSequence()->GetCameraManager().SelectCamera(key->token1);
}

void CCameraSelector::OnTrigger(unsigned id, const TriggerKeyDataV33& key) {
    if (id == TRACK_CAMERA_CUTS)
        GetSequence()->GetCameraManager().SelectCamera(key.token1);
}

void CCameraSelector::Refresh() {
    CScene* scene = GetScene();
    OnSeek(scene ? scene->GetTime() : GetSequence()->GetTime());
}

uint32_t CCameraTarget::Load() {
    GetSequence()->GetCameraManager().RegisterTarget(this);
    return 1;
}

void CCameraTarget::Unload() {
    GetSequence()->GetCameraManager().UnregisterTarget(this);
}

}  // namespace Cinema
