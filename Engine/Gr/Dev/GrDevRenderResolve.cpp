// Cameras with a culling camera, until occlusion culling resolves them:
// the scene's models, as for a camera without one.

#include "Engine/Gr/Dev/GrDevRenderInt.h"

void GrDevResolveCamera(CIGrCamera* camera, uint32_t flags) {
    GrDevRenderSceneModels(camera, flags);
}
