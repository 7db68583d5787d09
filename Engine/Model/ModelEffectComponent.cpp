// The effect component's own work: the models it listens to, lightning
// action points and streaks bound to bones of other models (kept until the
// renderer model exists), the effect time, stops, lifetimes and debug draws.

#include "Engine/Model/ModelEffects.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/Lightning/GrLightning.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"

namespace NModel {

namespace {

// Sizes the text buffer below and is also the count passed to Token64ToStr, so the array and the
// count handed over with it change together.
enum : unsigned { EFFECT_TOKEN_CHARS = 32 };
// Passed as the submodel argument of ApplyConstantOverride when the stored constants are replayed.
constexpr uint32_t kEffectAllSubmodels = uint32_t(-1);

// The first index of a record whose key matches, or -1.
template <class T, class F>
int32_t ModelEffectComponentFind(const TFArray<T>& list, F matches) {
    // Goes from the front, so with duplicate keys the lowest index wins.
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (matches(list[i]))
            return int32_t(i);
    return -1;
}

// Holds a token's text for the length of one log call. Used as a temporary inside the ModelLog
// arguments, it lives until that full expression ends, so the pointer to text stays valid while
// the message is formatted.
struct SModelEffectTokenText {
    explicit SModelEffectTokenText(Token64 token) { Token64ToStr(token, text, EFFECT_TOKEN_CHARS); }
    char16_t text[EFFECT_TOKEN_CHARS];
};

// Returns the point to its unbound state: a null target together with the default bone. Both
// fields change together because targetBone is an index into the target's skeleton and means
// nothing for another model.
void ModelEffectComponentResetPoint(ModelLightningActionPoint* point) {
    point->target = nullptr;
    point->targetBone = point->defaultBone;
}

// Binds one action point of system to bone of target, or resets it when the
// target lacks the bone.
void ModelEffectComponentBindPoint(CEffectComponent* effects, uint32_t system, IModel* target, Token64 source,
                                   Token64 destination) {
    // The system index is part of the key because two lightning systems may have action points
    // with the same token.
    const int32_t index = ModelEffectComponentFind(effects->m_lightningActionPoints,
                                                   [&](const ModelLightningActionPoint& point) {
                                                       return point.system == system && point.token == source;
                                                   });
    if (index < 0) {
        // An unknown source is logged and skipped, so the other points of the same request are
        // still bound.
        ModelLog(effects->m_model, LOG_SEVERITY_ERROR, "LightningSetActionPoints: source action point '%S' not found",
                 SModelEffectTokenText(source).text);
        return;
    }
    ModelLightningActionPoint& point = effects->m_lightningActionPoints[uint32_t(index)];
    const int32_t bone = target->GetBoneIndex(destination);
    if (bone < 0) {
        // The formatted name is allocated for the caller, hence the MemFree once the message is
        // written.
        char16_t* name = FileRefFormatName(target->GetName());
        ModelLog(effects->m_model, LOG_SEVERITY_ERROR,
                 "LightningSetActionPoints: destination action point '%S' not found on model '%S'",
                 SModelEffectTokenText(destination).text, name);
        MemFree(name);
        // A point bound by an earlier request loses that binding here as well; it does not keep
        // the old target when the new bone is missing.
        ModelEffectComponentResetPoint(&point);
        return;
    }
    point.target = target;
    point.targetBone = bone;
}

// The waiting record whose key is token, appended (its array growing by
// growSize) when there is none.
template <class T, class A>
T* ModelEffectComponentPending(TFArray<T*>* list, Token64 T::*key, Token64 token, A T::*array, unsigned growSize) {
    // The list holds at most one record per key because records are added here after this search
    // fails. The member pointers let action point sets and streak targets share the code.
    for (T* pending : *list)
        if (pending->*key == token)
            return pending;
    T* pending = new T;
    pending->*key = token;
    (pending->*array).SetGrowSize(growSize);
    list->Add(pending);
    return pending;
}

// Merges a request into the waiting set of its lightning. Entries are keyed by source point, so
// binding Hips to one target and later to another leaves one entry with the second target and
// bone, while entries for other sources stay.
void ModelEffectComponentStoreActionPoints(CEffectComponent* effects, Token64 lightning, IModel* target,
                                           uint32_t count, const Token64* sourcePoints,
                                           const Token64* destinationBones) {
    ModelPendingActionPoints* set = ModelEffectComponentPending(
        &effects->m_pendingActionPoints, &ModelPendingActionPoints::lightning, lightning,
        &ModelPendingActionPoints::entries, 10);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t entry = ModelEffectComponentFind(
            set->entries, [&](const ModelPendingActionPoint& e) { return e.source == sourcePoints[i]; });
        if (entry < 0)
            entry = int32_t(set->entries.Add(ModelPendingActionPoint{}));
        // Overwrites the whole entry, whether it was just added or found, so target and bone come
        // from the same request.
        set->entries[uint32_t(entry)] = ModelPendingActionPoint{target, sourcePoints[i], destinationBones[i]};
    }
}

// Keeps one waiting request per streak, and a later one replaces both target and bones. This
// differs from a streak that already exists, where SetStreakTarget refuses a second target.
void ModelEffectComponentStoreStreakTarget(CEffectComponent* effects, Token64 streak, IModel* target, uint32_t count,
                                           const Token64* anchorBones) {
    ModelPendingStreakTarget* pending =
        ModelEffectComponentPending(&effects->m_pendingStreakTargets, &ModelPendingStreakTarget::streak, streak,
                                    &ModelPendingStreakTarget::anchorBones, 32);
    pending->target = target;
    // The bones are stored in the record's own array because the request is applied in a later
    // call, when the caller's array may be gone.
    pending->anchorBones.Set(anchorBones, count);
}

// The indices of the streak's anchors in m_streakAnchors, in order.
TFArray<uint32_t> ModelEffectComponentAnchorsOf(const CEffectComponent& effects, uint32_t streak) {
    // The indices come out in ascending order, which SetStreakTarget relies on when it deletes
    // surplus anchors from the end.
    TFArray<uint32_t> anchors;
    for (uint32_t a = 0; a < effects.m_streakAnchors.Count(); ++a)
        if (effects.m_streakAnchors[a].streak == streak)
            anchors.Add(a);
    return anchors;
}

// Releases the streak and removes it with its anchors; the last streak takes
// its place.
void ModelEffectComponentRemoveStreak(CEffectComponent* effects, uint32_t streak) {
    // Gives up the reference the component holds for this record; other holders keep the streak
    // alive.
    static_cast<CIGrDynaset*>(effects->m_streaks[streak].streak)->DecRef();
    TFArray<ModelStreakAnchorEntry>& anchors = effects->m_streakAnchors;
    // Runs backwards because Delete shifts the later entries down, which would make a forward loop
    // skip one. Delete also keeps the order of the remaining anchors, which decides the bone each
    // of them gets.
    for (uint32_t a = anchors.Count(); a-- > 0;)
        if (anchors[a].streak == streak)
            anchors.Delete(a);
    // Anchors refer to streaks by index, so those of the last streak must be renumbered before it
    // moves. With three streaks and streak 0 removed, anchors marked 2 become 0. When the last
    // streak itself is removed, its anchors are already gone and nothing is renumbered.
    const uint32_t last = effects->m_streaks.Count() - 1;
    for (ModelStreakAnchorEntry& anchor : anchors)
        if (anchor.streak == last)
            anchor.streak = streak;
    effects->m_streaks.DeleteUnordered(streak);
}

// Removes every list entry for which drop answers true (freeing it when the
// entries are pointers), last to first.
template <class T, class F>
void ModelEffectComponentDropPending(TFArray<T*>* list, F drop) {
    // DeleteUnordered fills the hole with the last entry. Going from last to first, that entry has
    // already been tested, so none is missed.
    for (uint32_t i = list->Count(); i-- > 0;) {
        if (!drop((*list)[i]))
            continue;
        delete (*list)[i];
        list->DeleteUnordered(i);
    }
}

template <class T>
void ModelEffectComponentFreePending(TFArray<T*>* list) {
    for (T* entry : *list)
        delete entry;
    list->Free();
}

}  // namespace

// ---- Listening ----

void CEffectComponent::Watch(IModel* model) {
    // Registers at most once per model, so one entry in m_watchedModels stands for one notifier
    // registration, and a single removal or UnregisterNotifier undoes it.
    for (IModel* watched : m_watchedModels)
        if (watched == model)
            return;
    m_watchedModels.Add(model);
    model->RegisterNotifier(this);
}

// Clears each place where the component stores a pointer to the dying model. The model is used for
// pointer comparison alone, and the component does not unregister from it.
void CEffectComponent::OnModelDestroyed(IModel* model) {
    for (uint32_t i = m_pendingActionPoints.Count(); i-- > 0;) {
        TFArray<ModelPendingActionPoint>& entries = m_pendingActionPoints[i]->entries;
        for (uint32_t e = entries.Count(); e-- > 0;)
            if (entries[e].target == model)
                entries.DeleteUnordered(e);
    }
    // Sets left without entries go too; a set that still waits for another target stays.
    ModelEffectComponentDropPending(&m_pendingActionPoints,
                                    [](const ModelPendingActionPoints* set) { return !set->entries.Count(); });
    for (ModelLightningActionPoint& point : m_lightningActionPoints)
        if (point.target == model)
            ModelEffectComponentResetPoint(&point);
    ModelEffectComponentDropPending(&m_pendingStreakTargets,
                                    [&](const ModelPendingStreakTarget* pending) { return pending->target == model; });
    // Backwards again, since removing a streak moves the last one, already checked, into its slot.
    for (uint32_t i = m_streaks.Count(); i-- > 0;)
        if (m_streaks[i].target == model)
            ModelEffectComponentRemoveStreak(this, i);
    const int32_t index = ModelEffectComponentFind(m_watchedModels, [&](const IModel* watched) { return watched == model; });
    ASSERTMSG(index >= 0, "index != (unsigned)-1");
    if (index >= 0)
        m_watchedModels.DeleteUnordered(uint32_t(index));
}

// Ends the component's listening: the watched models drop their pointer to it, then the waiting
// requests are freed. Bound points and streaks are left as they are.
void ModelEffectComponentDetach(CEffectComponent* effects) {
    for (IModel* watched : effects->m_watchedModels)
        watched->UnregisterNotifier(effects);
    effects->m_watchedModels.Free();
    ModelEffectComponentFreePending(&effects->m_pendingActionPoints);
    ModelEffectComponentFreePending(&effects->m_pendingStreakTargets);
}

// ---- Lightning and streaks bound to other models ----

bool CEffectComponent::LightningSetActionPoints(Token64 lightning, IModel* target, uint32_t count,
                                                const Token64* sourcePoints, const Token64* destinationBones) {
    // Checked before Watch, so a refused request leaves no registration behind.
    if (!target || target == m_model || !count)
        return false;
    // From here on the target stays watched even if the lightning turns out to be unknown.
    Watch(target);
    // The lightning records are looked up once the renderer model exists; until then the request
    // is stored, and true means accepted, not bound.
    if (!m_model->m_model) {
        ModelEffectComponentStoreActionPoints(this, lightning, target, count, sourcePoints, destinationBones);
        return true;
    }
    const int32_t system =
        ModelEffectComponentFind(m_lightning, [&](const ModelLightningRecord& record) { return record.token == lightning; });
    if (system < 0) {
        ModelLog(m_model, LOG_SEVERITY_ERROR, "LightningSetActionPoints: lightning '%S' not found.",
                 SModelEffectTokenText(lightning).text);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        ModelEffectComponentBindPoint(this, uint32_t(system), target, sourcePoints[i], destinationBones[i]);
    // True says that the lightning was found. Single points may still have failed, which the log
    // reports.
    return true;
}

bool CEffectComponent::SetStreakTarget(Token64 streakToken, IModel* target, uint32_t count,
                                       const Token64* anchorBones) {
    if (!target || target == m_model)
        return false;
    Watch(target);
    if (!m_model->m_model) {
        ModelEffectComponentStoreStreakTarget(this, streakToken, target, count, anchorBones);
        return true;
    }
    const int32_t found =
        ModelEffectComponentFind(m_streaks, [&](const ModelStreakRecord& record) { return record.token == streakToken; });
    // A streak takes one target for its lifetime, so a second request is refused even for the same
    // target.
    if (found < 0 || m_streaks[uint32_t(found)].target)
        return false;
    // All bones are resolved before anything is changed, so one unknown bone leaves the streak
    // untouched.
    TFArray<int32_t> bones;
    for (uint32_t i = 0; i < count; ++i) {
        bones.Add(target->GetBoneIndex(anchorBones[i]));
        if (bones[i] < 0)
            return false;
    }
    ModelStreakRecord& streak = m_streaks[uint32_t(found)];
    TFArray<uint32_t> anchors = ModelEffectComponentAnchorsOf(*this, uint32_t(found));
    // Extra bones are ignored and extra anchors are dropped. Three anchors and two bones give n =
    // 2; fewer than two pairs are refused.
    const uint32_t n = count < anchors.Count() ? count : anchors.Count();
    if (n < 2)
        return false;
    streak.target = target;
    streak.flags = 0;
    // The renderer streak and m_streakAnchors must lose the same number of anchors to stay in
    // step.
    if (anchors.Count() > n)
        streak.streak->RemoveAnchors(anchors.Count() - n);
    // Deletes the highest index first, so the indices still held in anchors, all lower, remain
    // valid for the loop below.
    for (uint32_t a = anchors.Count(); a-- > n;)
        m_streakAnchors.Delete(anchors[a]);
    for (uint32_t i = 0; i < n; ++i) {
        m_streakAnchors[anchors[i]].bone.token = anchorBones[i];
        m_streakAnchors[anchors[i]].targetBone = bones[i];
    }
    return true;
}

// Replays what was set before the renderer model existed. Requests go through the same public
// methods, which now take their direct path; their results are ignored, so a request that fails
// here is dropped.
void ModelApplyDeferred(CEffectComponent* effects) {
    CModel* model = effects->m_model;
    ASSERTMSG(model->m_model, "m_model->m_model");
    if (!model->m_model)
        return;
    CTelemetryZone zone("ModelApplyDeferred");
    ModelApplyMaterialOverrides(model);
    for (const ModelConstantOverride& constant : effects->m_constants)
        model->ApplyConstantOverride(constant.id, constant.value, kEffectAllSubmodels);
    ModelApplyTint(model);
    TFArray<ModelPendingActionPoints*> sets;
    // Moves the waiting sets into a local list, so the component's list is already empty while
    // they are replayed and the sets can be freed afterwards.
    sets.Swap(effects->m_pendingActionPoints);
    for (const ModelPendingActionPoints* set : sets)
        for (const ModelPendingActionPoint& entry : set->entries)
            effects->LightningSetActionPoints(set->lightning, entry.target, 1, &entry.source, &entry.destination);
    ModelEffectComponentFreePending(&sets);
    TFArray<ModelPendingStreakTarget*> targets;
    targets.Swap(effects->m_pendingStreakTargets);
    for (const ModelPendingStreakTarget* pending : targets)
        effects->SetStreakTarget(pending->streak, pending->target, pending->anchorBones.Count(),
                                 pending->anchorBones.Ptr());
    ModelEffectComponentFreePending(&targets);
}

// ---- Lifetimes ----

float CEffectComponent::GetEffectsLifetime() const {
    // Starting from 0 makes 0 the answer for no effects and keeps a negative lifetime from being
    // returned.
    float longest = 0;
    const auto keep = [&](float lifetime) { longest = lifetime > longest ? lifetime : longest; };
    for (const ModelCloudRecord& record : m_clouds)
        keep(GrCloudGetTimeRemaining(record.cloud));
    for (const ModelStreakRecord& record : m_streaks)
        keep(record.streak->GetMaxLife());
    for (const ModelLightningRecord& record : m_lightning)
        keep(record.system->GetMaxLife());
    return longest;
}

// ---- The model's operations ----

void CModel::AddEffectTime(float seconds) { ModelEnsureEffectComponent(this)->m_pendingTime += seconds; }

void CModel::ClearEffectStop() { m_flags &= ~MODEL_FLAG_EFFECTS_STOPPED; }

// Marks the effects as stopped and returns the longest time they still need. Without an effect
// component there is nothing to stop, so the flag stays unset as well.
float CModel::StopEffects() {
    if (!m_effectc)
        return 0;
    m_flags |= MODEL_FLAG_EFFECTS_STOPPED;
    return m_effectc->GetEffectsLifetime();
}

float CModel::GetEffectsLifetime() const { return m_effectc ? m_effectc->GetEffectsLifetime() : 0; }

// Creates the effect component if needed, even when the request is then refused. The bool result
// becomes 1 or 0.
int CModel::LightningSetActionPoints(Token64 lightning, IModel* target, uint32_t count, const Token64* sourcePoints,
                                     const Token64* destinationBones) {
    return ModelEnsureEffectComponent(this)->LightningSetActionPoints(lightning, target, count, sourcePoints,
                                                                      destinationBones);
}

int CModel::SetStreakTarget(Token64 streak, IModel* target, uint32_t count, const Token64* anchorBones) {
    return ModelEnsureEffectComponent(this)->SetStreakTarget(streak, target, count, anchorBones);
}

// ---- Debug drawing ----

void CModel::DrawLightningDebug(IGrDebugModel* drawer) {
    if (!m_effectc)
        return;
    for (const ModelLightningRecord& record : m_effectc->m_lightning)
        record.system->DebugDraw(drawer);
}

void CModel::DrawCloudDebug(IGrDebugModel* drawer, CIGrScene* scene) {
    if (!m_effectc)
        return;
    for (const ModelCloudRecord& record : m_effectc->m_clouds)
        GrCloudDebugDraw(record.cloud, drawer);
    // Drawn once per call for the scene, after the clouds, even if the component has no clouds.
    GrCloudDebugDrawObstacles(drawer, scene);
}

void CModel::DrawStreakDebug(IGrDebugModel* drawer) {
    if (!m_effectc)
        return;
    for (const ModelStreakRecord& record : m_effectc->m_streaks)
        record.streak->DebugDraw(drawer);
}

// Cloth records live in their own component, so this tests m_clothc rather than m_effectc.
void CModel::DrawClothDebug(IGrDebugModel* drawer) {
    if (!m_clothc)
        return;
    for (const ModelClothRecord& record : m_clothc->cloths)
        GrClothDebugDraw(record.cloth, drawer);
}

}  // namespace NModel
