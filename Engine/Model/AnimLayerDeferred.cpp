// The layer's deferred controls; neutral until the deferred controls
// replace them.

#include "Engine/Model/AnimLayer.h"

namespace NModel {

void ModelAnimLayer::CreateDeferredControls(float, uint32_t, const ModelAnimRequest*, const uint32_t*,
                                            IAnimationControl**, const Granny::MirrorSpec*) {}

void ModelAnimLayer::CreateSmartDeferredControl(float, Token64, float, CModelFile*, const ModelAnimRequest&,
                                                uint32_t, IAnimationControl**, const Granny::MirrorSpec*) {}

}  // namespace NModel
