// The image and model contents' side of the script functions
// (CinScriptFunctions.h): the callers have checked the content's type.
#include "Engine/Cinema/CinScriptFunctions.h"

#include "Engine/Cinema/Content/CinImage.h"
#include "Engine/Cinema/Content/CinModel.h"

namespace Cinema {

namespace {

// Passes script calls on to image and model content: the content pointer is downcast and one call
// made on the object, with no type or null check on the way. Values go through unchanged except an
// image's rotation, which is converted to radians, and the actor hint, which becomes unsigned. The
// screen position getters report success as a bool.
CImage* CinImageOf(CContent* content) {
    return static_cast<CImage*>(content);
}

CModel* CinModelOf(CContent* content) {
    return static_cast<CModel*>(content);
}

}  // namespace

void CinImageSetScriptPosition(CContent* image, float x, float y) {
    CinImageOf(image)->SetScriptPosition(x, y);
}
void CinImageSetScriptRotation(CContent* image, float degrees) {
    // Scripts give degrees while the image takes radians, so 90 arrives as about 1.5708. The
    // model's yaw and pitch below stay in degrees.
    CinImageOf(image)->SetScriptRotation(degrees * CIN_DEGREES_TO_RADIANS);
}
void CinImageSetScriptScale(CContent* image, float x, float y) {
    CinImageOf(image)->SetScriptScale(x, y);
}
bool CinImageGetScreenPosition(const CContent* image, float* x, float* y) {
    return static_cast<const CImage*>(image)->GetScreenPosition(x, y);
}

void CinModelSetScriptFile(CContent* model, uint64_t file) {
    CinModelOf(model)->SetModelFileToken(file);
}
void CinModelSetScriptAppearance(CContent* model, uint64_t file) {
    CinModelOf(model)->SetAppearanceToken(file);
}
void CinModelSetScriptPosition(CContent* model, float x, float y, float z) {
    CinModelOf(model)->SetScriptPosition(Vec3{x, y, z});
}
void CinModelSetScriptYaw(CContent* model, float degrees) {
    CinModelOf(model)->SetScriptYaw(degrees);
}
void CinModelSetScriptPitch(CContent* model, float degrees) {
    CinModelOf(model)->SetScriptPitch(degrees);
}
void CinModelSetScriptScale(CContent* model, float scale) {
    CinModelOf(model)->SetScriptScale(scale);
}
void CinModelSetActorParams(CContent* model, int32_t hint, uint64_t token1, uint64_t token2) {
    // A negative hint wraps modulo 2^32: -1 is handed on as 4294967295.
    CinModelOf(model)->SetActorParameters(uint32_t(hint), token1, token2);
}
void CinModelRefreshAttachment(CContent* model) {
    CinModelOf(model)->RequestAttachmentRefresh();
}
bool CinModelGetScreenPosition(const CContent* model, float* x, float* y) {
    Vec2 position;
    // On failure *x and *y are left untouched, so a caller that needs a neutral value must set it
    // beforehand.
    if (!static_cast<const CModel*>(model)->GetScreenPosition(&position))
        return false;
    *x = position.x;
    *y = position.y;
    return true;
}

}  // namespace Cinema
