// The layer's deferred controls: they join the control list and the list
// of controls the layer resolves every update.

#include "Engine/Model/AnimLayer.h"

#include "Engine/Model/AnimControlDeferred.h"

namespace NModel {

namespace {

// The same pointer goes into both lists, but m_controls is the one that owns it: ReleaseControls
// deletes through m_controls and first takes the pointer out of m_deferred. ResolveDeferred casts
// each m_deferred entry to the deferred base class without a check, so no other kind of control
// may be added here.
void AnimLayerAddDeferred(TFArray<IAnimationControl*>* controls, TFArray<IAnimationControl*>* deferred,
                          IAnimationControl* control, IAnimationControl** outControl) {
    controls->Add(control);
    deferred->Add(control);
    if (outControl)
        *outControl = control;
}

}  // namespace

void ModelAnimLayer::CreateDeferredControls(float modelTime, uint32_t count, const ModelAnimRequest* requests,
                                            const uint32_t* ids, IAnimationControl** outControls,
                                            const Granny::MirrorSpec* mirror) {
    for (uint32_t i = 0; i < count; ++i) {
        // ids and requests are parallel arrays of at least count entries. Each control takes its
        // own sequence number, which ReplaceControls later compares to tell older requests from
        // newer ones.
        IAnimationControl* control =
            new CAnimationDeferredControl(ids[i], modelTime, requests[i], mirror, NextSequence());
        AnimLayerAddDeferred(&m_controls, &m_deferred, control, outControls ? &outControls[i] : nullptr);
    }
}

void ModelAnimLayer::CreateSmartDeferredControl(float modelTime, Token64 animationKey, float duration,
                                                CModelFile* modelFile, const ModelAnimRequest& request,
                                                uint32_t id, IAnimationControl** outControl,
                                                const Granny::MirrorSpec* mirror) {
    IAnimationControl* control = new CAnimationSmartDeferredControl(id, modelTime, duration, modelFile,
                                                                    animationKey, request, mirror, NextSequence());
    // outControl may be null; the layer keeps the control either way.
    AnimLayerAddDeferred(&m_controls, &m_deferred, control, outControl);
}

}  // namespace NModel
