// The layer's playing: control creation with its cross-fade of the older
// controls, and the per-frame update that releases finished controls,
// advances the rest and collects the timed properties they crossed.

#include "Engine/Model/AnimLayer.h"

#include "Engine/Model/AnimControlDeferred.h"

#include "Engine/Model/AnimControls.h"
#include "Engine/Model/AnimTrackData.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Common/Assert.h"
#include "Kits/Anim/Anim.h"

#include <algorithm>

namespace NModel {

namespace {

// Sizes the track group array in CreateControl and bounds the part scan in PlayInstance.
constexpr uint32_t ANIM_LAYER_PART_COUNT = 3;

// The properties one update collects, with their weights and owners.
struct AnimLayerPropertyList {
    // The three arrays run in parallel: index i names the same property in each. For a float
    // property the weight is the sum of its contributions, for other types it is the highest
    // single weight.
    TModelLocalArray<float, 32> weights;
    TModelLocalArray<ModelAnimProperty, 32> properties;
    TModelLocalArray<IAnimationControl*, 32> owners;

    // An unordered delete moves the last entry into the gap. Doing it in all three arrays keeps
    // them aligned, and a loop that removes while walking has to run backwards to visit each entry
    // once.
    void Remove(uint32_t index) {
        weights.DeleteUnordered(index);
        properties.DeleteUnordered(index);
        owners.DeleteUnordered(index);
    }
};

// The index is not checked here; callers loop up to the property count.
ModelAnimProperty AnimLayerPropertyAt(const ModelAnimationData* data, uint32_t index) {
    const ModelAnimPropertyData* record = data->properties.Data() + index;
    return {record->id, record->type, record->time, record->val, record->strVal.Get()};
}

int32_t AnimLayerFindProperty(const TModelLocalArray<ModelAnimProperty, 32>& properties, Token64 id) {
    for (uint32_t i = 0; i < properties.Count(); ++i) {
        if (properties[i].id == id)
            return int32_t(i);
    }
    // Zero is a valid index, so callers test for a negative result.
    return -1;
}

// Whether a clock running from before to after crossed time; a clock that
// went back wrapped round the loop.
bool AnimLayerClockCrossed(float before, float after, float time) {
    // The interval is half open, so a property on the border of two updates is reported once: with
    // time 0.5, an update from 0.2 to 0.5 leaves it out and the next from 0.5 to 0.8 takes it. A
    // clock that stands still crosses nothing.
    if (after >= before)
        return before <= time && time < after;
    // After a wrap from 0.9 to 0.1, times 0.95 and 0.05 count as crossed and 0.5 does not.
    return time >= before || time < after;
}

// A control that is not a CAnimationControlInternal counts as not holding. Holding keeps a
// complete control from being released and leaves it open to replacement by newer controls.
bool AnimLayerHolds(const IAnimationControl* control) {
    const auto* internal = dynamic_cast<const CAnimationControlInternal*>(control);
    return internal && (internal->GetStateFlags() & ANIM_STATE_HOLD);
}

ModelAnimControlState AnimLayerControlState(Granny::Control* kitControl) {
    const auto* sub = static_cast<const ModelAnimSubControlData*>(
        Granny::GetControlUserDataArray(kitControl)[ANIM_USER_DATA_SUB_CONTROL]);
    // Weight and clockAfter stay zero here. Update fills them in after the controls have advanced,
    // which is why this state has to be taken before Advance.
    ModelAnimControlState state{};
    state.grannyControl = kitControl;
    state.control = CAnimationControlBase::FromKitControl(kitControl);
    state.animationData = CAnimationControlBase::KitControlAnimation(kitControl);
    state.clockBefore = Granny::GetControlClampedLocalClock(kitControl);
    // Without sub-control data the kit control stands for the whole animation: no offset, and its
    // own duration as the total.
    state.timeOffset = sub ? sub->TimeOffset() : 0.0f;
    state.totalDuration = sub ? sub->TotalDuration() : Granny::GetControlLocalDuration(kitControl);
    return state;
}

// Adds a crossed property of a control state at its weight.
void AnimLayerMergeProperty(const ModelAnimProperty& property, float weight, IAnimationControl* owner,
                            AnimLayerPropertyList* list) {
    const int32_t found = AnimLayerFindProperty(list->properties, property.id);
    if (found < 0) {
        ModelAnimProperty added = property;
        // Floats are stored already multiplied by their weight, and CollectProperties divides by
        // the weight sum. For example, 10 at weight 0.25 and 20 at weight 0.75 add up to 2.5 + 15
        // = 17.5 over a weight of 1.
        if (added.type == MODEL_ANIM_PROP_FLOAT)
            ModelAnimPropertySetFloat(&added, ModelAnimPropertyFloat(property) * weight);
        list->weights.Add(weight);
        list->properties.Add(added);
        list->owners.Add(owner);
        return;
    }
    const uint32_t index = uint32_t(found);
    ModelAnimProperty& listed = list->properties[index];
    ASSERTMSG(listed.type == property.type, "pCurr->type == prop.type");
    // Values of different types cannot be combined, so the first one listed stays.
    if (listed.type != property.type)
        return;
    if (listed.type == MODEL_ANIM_PROP_FLOAT) {
        ModelAnimPropertySetFloat(&listed, ModelAnimPropertyFloat(listed) + weight * ModelAnimPropertyFloat(property));
        // The owner stays that of the first contribution, unlike the case below, where it moves
        // with the value.
        list->weights[index] += weight;
    } else if (weight > list->weights[index]) {
        // Other types cannot be averaged, so the control with the highest weight supplies the
        // value. On equal weights the earlier entry stays.
        listed = property;
        list->weights[index] = weight;
        list->owners[index] = owner;
    }
}

}  // namespace

void ModelAnimLayer::PlayAnimations(IAnimationDataSource* source, float modelTime, uint32_t count,
                                    const ModelAnimRequest* requests, ModelAnimSource* records,
                                    IAnimationControl** outControls, const Granny::MirrorSpec* mirror) {
    ASSERTMSG(m_grannyModel, "m_grannyModel");
    if (!m_grannyModel)
        return;
    TModelLocalArray<IAnimationControl*, 8> made;
    for (uint32_t i = 0; i < count; ++i) {
        // A slot that already holds a control is left as it is, and no control is made for that
        // request. The caller must therefore clear the slots it wants filled.
        if (outControls && outControls[i])
            continue;
        IAnimationControl* control =
            CreateControl(source, modelTime, requests[i], records[i], nullptr, mirror, NextSequence());
        if (outControls)
            outControls[i] = control;
        made.Add(control);
    }
    // The new controls are handed over after the loop, so ReplaceControls, which walks m_controls
    // during CreateControl, does not see them. Requests played in one call therefore do not fade
    // each other out.
    AddControls(made.Ptr(), made.Count());
}

// Falls back to group 0 both without an animation and when no group matches the model's name, so
// the result can be passed on as an index without a test for failure.
int32_t ModelAnimLayer::FindPartTrackGroup(const ModelAnimationData* data,
                                           const ModelAnimRequest& request) const {
    const Granny::Animation* animation = ModelUtilGetGrannyAnim(data);
    if (!animation)
        return 0;
    const Granny::Model* model = Granny::GetSourceModel(m_grannyModel);
    int32_t group = 0;
    if (Granny::FindTrackGroupForModel(animation, model->Name.Get(), &group))
        return group;
    const char* name = animation->Name.Get();
    // The fallback is logged only for an animation with a name, and not for requests that ask for
    // quiet.
    if (name && *name && !(request.flags & MODEL_ANIM_FLAG_QUIET))
        ModelLog(m_model, LOG_SEVERITY_ERROR,
                 "Could not find track group anim \"%s\" Defaulting to track group 0", name);
    return 0;
}

Granny::ModelInstance* ModelAnimLayer::PlayInstance(const ModelAnimSource& record) {
    const ModelAnimationData* first = nullptr;
    // The first clip present decides for the whole record whether it plays as additive; later
    // parts are not looked at.
    for (uint32_t part = 0; part < ANIM_LAYER_PART_COUNT && !first; ++part)
        first = record.parts.animations[part];
    if (!first || !first->isAdditive)
        return m_grannyModel;
    // The additive instance is made when the first additive clip arrives. UpdateAdditiveBones
    // frees it once no control is bound to it, so it may be made again later.
    if (!m_additiveModel)
        m_additiveModel = Granny::InstantiateModel(Granny::GetSourceModel(m_grannyModel));
    // Tells the next Sample to gather the additive bones again, since this clip may animate
    // others.
    m_layerFlags |= LAYER_FLAG_ADDITIVE_DIRTY;
    return m_additiveModel;
}

namespace {

// A plain record names its clip first; a compound one any of its parts.
bool AnimLayerRecordHasClip(const ModelAnimSource& record) {
    const uint32_t partCount = record.compound ? MODEL_ANIM_SOURCE_PARTS : 1;
    for (uint32_t part = 0; part < partCount; ++part) {
        if (record.parts.animations[part])
            return true;
    }
    return false;
}

}  // namespace

IAnimationControl* ModelAnimLayer::CreateControl(IAnimationDataSource* source, float modelTime,
                                                 const ModelAnimRequest& request, ModelAnimSource& record,
                                                 const IAnimationControl* deferral,
                                                 const Granny::MirrorSpec* mirror, uint32_t sequence) {
    // These checks come before PlayInstance, which can create the additive instance and set its
    // dirty flag, so a record that cannot play leaves the layer unchanged.
    if (!record.controlId || !AnimLayerRecordHasClip(record))
        return nullptr;
    ASSERTMSG(m_grannyModel, "m_grannyModel");
    if (!m_grannyModel)
        return nullptr;
    // A plain record uses part 0 alone. Missing parts of a compound record keep track group 0.
    const uint32_t partCount = record.compound ? ANIM_LAYER_PART_COUNT : 1;
    int32_t trackGroups[ANIM_LAYER_PART_COUNT] = {};
    for (uint32_t part = 0; part < partCount; ++part) {
        if (record.parts.animations[part])
            trackGroups[part] = FindPartTrackGroup(record.parts.animations[part], request);
    }
    Granny::ModelInstance* instance = PlayInstance(record);
    IAnimationControl* control;
    if (record.compound)
        control = new CAnimationCompoundControl(source, record.controlId, request, modelTime,
                                                record.parts.animations, record.parts.files, trackGroups,
                                                record.model, instance, mirror, m_skeleton, sequence);
    else
        control = new CAnimationControl(source, record.controlId, request, modelTime,
                                        record.parts.animations[0], record.parts.files[0], trackGroups[0],
                                        record.model, instance, mirror, m_skeleton, sequence);
    // The new control is not in m_controls at this point, so it cannot stop itself.
    if (request.replace)
        ReplaceControls(modelTime, request, deferral, sequence);
    return control;
}

void ModelAnimLayer::ReplaceControls(float modelTime, const ModelAnimRequest& request,
                                     const IAnimationControl* deferral, uint32_t sequence) {
    for (IAnimationControl* older : m_controls) {
        // Four kinds of control are left alone: those that refuse replacement, those that are
        // complete and do not hold, those with a higher sequence number, and the ones that answer
        // to the given deferral. The sequence test keeps a control created with an earlier number
        // from stopping one that was requested after it.
        if ((older->GetRequestFlags() & MODEL_ANIM_FLAG_NO_REPLACE) ||
            (older->IsComplete() && !AnimLayerHolds(older)) || older->GetSequence() > sequence ||
            older->IsDeferral(deferral))
            continue;
        // The older control's clock when the new one starts.
        const float start = older->GetClock() + (modelTime + request.startDelay - older->GetTime()) * older->GetRate();
        // The older control fades out over the time the new one eases in, but not past its own
        // completion. With a start of 2.0, an ease of 0.5 and completion at 2.2, the ease shrinks
        // to 0.2; with completion at 1.8 it becomes 0.
        float ease = request.easeIn;
        if (older->IsCompletionSet() && older->GetCompletionTime() < start + ease)
            ease = std::max(0.0f, older->GetCompletionTime() - start);
        older->StopAt(start, ease);
    }
}

bool ModelAnimLayer::Update(float dt, ModelAnimAdvanceResult* result, IAnimationDataSource* source) {
    // Resolving comes first, so that controls it binds are advanced and collected in this same
    // update.
    ResolveDeferred(source);
    const bool released = ReleaseControls(result);
    // The result may already hold states from earlier calls. This update touches only the entries
    // from firstState on.
    const uint32_t firstState = result->controlStates.Count();
    ForEachBoundKitControl([&](Granny::Control* kitControl) {
        result->controlStates.Add(AnimLayerControlState(kitControl));
    });
    for (IAnimationControl* control : m_controls)
        control->Advance(dt);
    // The second pass pairs each kit control with its state from before the advance. It searches
    // by pointer because the removal below changes the order of the states.
    ForEachBoundKitControl([&](Granny::Control* kitControl) {
        uint32_t index = firstState;
        while (index < result->controlStates.Count() && result->controlStates[index].grannyControl != kitControl)
            ++index;
        ASSERTMSG(index < result->controlStates.Count(), "controlState->grannyControl == grannyControl");
        if (index >= result->controlStates.Count())
            return;
        ModelAnimControlState& state = result->controlStates[index];
        const float weight = Granny::GetControlEffectiveWeight(kitControl);
        if (weight > 0.0f) {
            state.weight = weight;
            state.clockAfter = Granny::GetControlClampedLocalClock(kitControl);
        } else {
            // A control without weight is dropped, so CollectProperties takes no properties from
            // it.
            result->controlStates.DeleteUnordered(index);
        }
    });
    CollectProperties(firstState, result);
    return released;
}

void ModelAnimLayer::ResolveDeferred(IAnimationDataSource* source) {
    m_resolving = 1;
    // Walking backwards means that the entry an unordered delete moves into slot i has already
    // been visited.
    for (uint32_t i = m_deferred.Count(); i-- > 0;) {
        // The deferred list only ever holds the deferred controls this layer made.
        if (static_cast<CAnimationDeferredControlBase*>(m_deferred[i])->Resolve(this, source))
            m_deferred.DeleteUnordered(i);
    }
    // The flag is set for exactly the span of the Resolve calls, which receive this layer and can
    // call back into it.
    m_resolving = 0;
}

bool ModelAnimLayer::ReleaseControls(ModelAnimAdvanceResult* result) {
    bool released = false;
    for (uint32_t i = m_controls.Count(); i-- > 0;) {
        IAnimationControl* control = m_controls[i];
        // Release and deletion fall in different updates. A control that finishes is released in
        // the branch below and deleted by a later pass that finds it released, so it outlives the
        // call that ended it.
        if (control->IsReleased()) {
            // The deferred list must lose the pointer before the delete, or the next
            // ResolveDeferred would call into freed memory. A control is listed there once, so the
            // search stops at the first match.
            for (uint32_t d = 0; d < m_deferred.Count(); ++d) {
                if (m_deferred[d] == control) {
                    m_deferred.DeleteUnordered(d);
                    break;
                }
            }
            delete control;
            m_controls.DeleteUnordered(i);
        } else if (!control->IsPending() && control->IsComplete() && !AnimLayerHolds(control)) {
            // The additive bones were gathered with this control in place and have to be gathered
            // again without it.
            if (control->IsAdditive())
                m_layerFlags |= LAYER_FLAG_ADDITIVE_DIRTY;
            control->Release();
            released = true;
            ReportEndedProperties(control, result);
        }
    }
    return released;
}

void ModelAnimLayer::ReportEndedProperties(const IAnimationControl* control, ModelAnimAdvanceResult* result) {
    const ModelAnimationData* data = control->GetBoundAnimationData();
    if (!data)
        return;
    for (uint32_t i = 0; i < data->properties.Count(); ++i) {
        const ModelAnimProperty property = AnimLayerPropertyAt(data, i);
        const uint32_t* owner = m_propertyOwners.Find(property.id);
        // If another control has set the property since, it is still in use and does not end here.
        // A property with no recorded owner is reported as ended.
        if (owner && *owner != control->GetId())
            continue;
        result->endedProperties.Add(property);
        m_propertyOwners.Remove(property.id);
    }
}

void ModelAnimLayer::CollectProperties(uint32_t firstState, ModelAnimAdvanceResult* result) {
    AnimLayerPropertyList list;
    for (uint32_t s = firstState; s < result->controlStates.Count(); ++s) {
        const ModelAnimControlState& state = result->controlStates[s];
        if (!state.animationData)
            continue;
        for (uint32_t i = 0; i < state.animationData->properties.Count(); ++i) {
            const ModelAnimProperty property = AnimLayerPropertyAt(state.animationData, i);
            if (AnimLayerClockCrossed(state.clockBefore, state.clockAfter, property.time))
                AnimLayerMergeProperty(property, state.weight, state.control, &list);
        }
    }
    // First turns each float sum into an average, then merges it with what the result already
    // holds. The walk runs backwards because Remove fills the gap from the end.
    for (uint32_t i = list.properties.Count(); i-- > 0;) {
        ModelAnimProperty& property = list.properties[i];
        if (property.type == MODEL_ANIM_PROP_FLOAT)
            ModelAnimPropertySetFloat(&property, ModelAnimPropertyFloat(property) / list.weights[i]);
        const int32_t earlier = AnimLayerFindProperty(result->properties, property.id);
        if (earlier < 0) {
            // From here on the slot holds the layer's weight in place of the summed control
            // weight. The last loop copies it into the result.
            list.weights[i] = m_weight;
            continue;
        }
        ModelAnimProperty& held = result->properties[uint32_t(earlier)];
        float& heldWeight = result->propertyWeights[uint32_t(earlier)];
        if (held.type == MODEL_ANIM_PROP_FLOAT && heldWeight < 1.0f) {
            // The weights of a property add up to at most 1. If 0.75 is taken and this layer
            // weighs 0.5, it contributes with the remaining 0.25; at 1 the held value no longer
            // changes.
            const float extra = std::min(m_weight, 1.0f - heldWeight);
            ModelAnimPropertySetFloat(&held, ModelAnimPropertyFloat(held) + extra * ModelAnimPropertyFloat(property));
            heldWeight += extra;
        }
        // The result already has an entry for this id, so the property leaves the list whether it
        // was merged or not. Otherwise the loop below would add it twice and change its owner.
        list.Remove(i);
    }
    for (uint32_t i = 0; i < list.properties.Count(); ++i) {
        // ReportEndedProperties compares this id with that of the finished control. Id 0 marks a
        // property without an owner, and CreateControl makes no control with that id.
        m_propertyOwners.Set(list.properties[i].id, list.owners[i] ? list.owners[i]->GetId() : 0);
        result->propertyWeights.Add(list.weights[i]);
        result->properties.Add(list.properties[i]);
    }
}

}  // namespace NModel
