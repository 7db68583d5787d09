// Animation playback requests: tokens resolved against the model's banks and
// the fallback table, missing animations reported, and every request turned
// into a control on its layer (deferred while the model or the bank loads);
// control ids and the model's control table; the zero pose.

#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <new>

namespace NModel {

// Shared by all models: once one report of bad root transforms is logged, none follows for the
// rest of the run.
bool CModel::s_playReported = false;

namespace {

// Substitutes tried after the token itself.
constexpr uint32_t PLAY_FALLBACK_CAPACITY = 128;
// Characters of a token's text in the log lines.
constexpr unsigned PLAY_MISSING_TOKEN_CHARS = 15;
constexpr unsigned PLAY_REPORT_TOKEN_CHARS = 20;
constexpr unsigned PLAY_REPORT_CHARS = 1024;

// count records of T, value-initialised, in the calling thread's scratch
// memory (kept between calls, so requests allocate nothing); Ptr() is null
// when the memory system cannot give them.
template <class T>
class TPlayArray {
public:
    // The items are constructed in place but never destroyed, so T must not depend on its
    // destructor. References held in the items have to be given back by hand, as
    // PlayResolvedAnimations does for its records.
    explicit TPlayArray(uint32_t count) : m_scratch(sizeof(T) * size_t(count)) {
        m_items = static_cast<T*>(m_scratch.Ptr());
        for (uint32_t i = 0; m_items && i < count; ++i)
            new (m_items + i) T();
    }
    TPlayArray(const TPlayArray&) = delete;
    TPlayArray& operator=(const TPlayArray&) = delete;

    T* Ptr() const { return m_items; }
    T& operator[](uint32_t index) const { return m_items[index]; }

private:
    CAnimScratch m_scratch;
    T* m_items = nullptr;
};

// The pointer is put into requests that outlive the call that asked for it, so it refers to a
// static object and not to a local one.
const Transform* PlayIdentityTransform() {
    static const Transform identity = [] {
        Transform transform;
        MathTransformIdentity(&transform);
        return transform;
    }();
    return &identity;
}

}  // namespace

// ---- Requests ----

void CModel::PlayAnimation(uint32_t layerId, const ModelAnimRequest* request) {
    // The cast picks the overload, as a bare nullptr would fit both the id and the control form.
    PlayAnimation(layerId, request, static_cast<IAnimationControl**>(nullptr));
}

void CModel::PlayAnimation(uint32_t layerId, const ModelAnimRequest* request, unsigned* outControlId) {
    PlayAnimations(layerId, 1, request, outControlId);
}

void CModel::PlayAnimation(uint32_t layerId, const ModelAnimRequest* request, IAnimationControl** outControl) {
    PlayAnimations(layerId, 1, request, outControl);
}

void CModel::PlayAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests) {
    PlayAnimations(layerId, count, requests, static_cast<IAnimationControl**>(nullptr));
}

// Plays through the control form and then reads the ids off the controls. A request that made no
// control gets id 0, which NewControlId never hands out.
void CModel::PlayAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                            unsigned* outControlIds) {
    TPlayArray<IAnimationControl*> controls(count);
    if (!controls.Ptr())
        return;
    PlayAnimations(layerId, count, requests, controls.Ptr());
    for (uint32_t i = 0; outControlIds && i < count; ++i)
        outControlIds[i] = controls[i] ? controls[i]->GetId() : 0;
}

void CModel::PlayAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                            IAnimationControl** outControls) {
    // Scratch space is needed only when the caller wants no controls back; the steps below always
    // need an array to write to.
    TPlayArray<IAnimationControl*> ownControls(outControls ? 0 : count);
    IAnimationControl** controls = outControls ? outControls : ownControls.Ptr();
    TPlayArray<ModelAnimRequest> checked(count);
    if (!controls || !checked.Ptr())
        return;
    // Cleared first, because the later steps write only the controls they make. Of two requests
    // whose second is missing, the caller gets a control and a null.
    for (uint32_t i = 0; i < count; ++i)
        controls[i] = nullptr;
    // From here on only the checked copies are used; the caller's requests are never changed.
    CheckRootTransforms(count, requests, checked.Ptr());
    // Set for deferred requests too, so that PlayZeroPose does not start the zero pose over
    // something already asked for.
    m_flags |= MODEL_FLAG_ANIMATION_REQUESTED;
    // Without a skeleton the tokens cannot be resolved yet. Every request gets a deferred control
    // at once, entered under its id, so the caller can already find it and call it.
    if (!m_skeleton) {
        QueueDeferredAnimations(layerId, count, checked.Ptr(), controls);
        AddControls(count, controls);
        return;
    }
    PlayResolvedAnimations(layerId, count, checked.Ptr(), controls);
    if (!IsLinked())
        AddToAnimatedList();
    m_flags |= MODEL_FLAG_EFFECT_DEFAULTS_DIRTY;
}

// Copies the requests and replaces invalid root transforms. The copies are shallow: mask tokens
// and valid root transforms still point to the caller's memory.
void CModel::CheckRootTransforms(uint32_t count, const ModelAnimRequest* requests, ModelAnimRequest* out) {
    char report[PLAY_REPORT_CHARS];
    unsigned reportLength = 0;
    report[0] = 0;
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = requests[i];
        if (!out[i].rootTransform || MathTransformIsValid(*out[i].rootTransform))
            continue;
        // The caller's transform stays as it is; the control gets identity.
        out[i].rootTransform = PlayIdentityTransform();
        // The replacement above happens on every call; only the reporting stops after the first.
        if (s_playReported)
            continue;
        char token[PLAY_REPORT_TOKEN_CHARS + 1];
        Token64ToStr(out[i].token, token, sizeof(token));
        reportLength += StrPrintf(report + reportLength, PLAY_REPORT_CHARS - reportLength, "rootTransform(%s), \n",
                                  token);
    }
    if (!reportLength)
        return;
    LogMsg(LOG_SEVERITY_REPORT, "'0x%llx' %s: \n%s", static_cast<unsigned long long>(uintptr_t(this)),
           "Play Animations", report);
    // Set after the loop and not within it, so the first report names every bad request of its
    // batch.
    s_playReported = true;
}

// Works in parallel arrays where index i belongs to request i throughout. Resolution comes first,
// then each request is prepared, then the layer gets the whole batch at once. If scratch memory
// fails, the controls stay null.
void CModel::PlayResolvedAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                                    IAnimationControl** controls) {
    TPlayArray<Token64> tokens(count);
    TPlayArray<Token64> resolved(count);
    TPlayArray<float> durations(count);
    TPlayArray<ModelAnimBankDirectory*> banks(count);
    TPlayArray<ModelAnimSource> records(count);
    if (!tokens.Ptr() || !resolved.Ptr() || !durations.Ptr() || !banks.Ptr() || !records.Ptr())
        return;
    for (uint32_t i = 0; i < count; ++i)
        tokens[i] = requests[i].token;
    ResolveAnimations(count, tokens.Ptr(), resolved.Ptr(), durations.Ptr(), banks.Ptr());
    for (uint32_t i = 0; i < count; ++i)
        PrepareRequest(layerId, requests[i], resolved[i], durations[i], banks[i], &records[i], &controls[i]);
    GetOrCreateLayer(layerId)->PlayAnimations(this, m_animClock, count, requests, records.Ptr(), controls,
                                              GetMirrorSpec());
    // Gives back the references taken while preparing. This has to follow the layer's call, since
    // the controls take their own hold on an external file there.
    for (uint32_t i = 0; i < count; ++i)
        ModelFileReleaseExternalAnims(1, &records[i].parts);
    // A control made from a fallback would carry the fallback's token: Jump played through End
    // must still answer Jump. Pending controls had theirs set in PrepareRequest.
    for (uint32_t i = 0; i < count; ++i) {
        if (controls[i] && !controls[i]->IsPending())
            controls[i]->SetToken(requests[i].token);
    }
    AddControls(count, controls);
}

// Ends in one of three ways: nothing to play, with record and control left empty; a deferred
// control while the bank's file loads; or a filled record from which the layer makes the control.
void CModel::PrepareRequest(uint32_t layerId, const ModelAnimRequest& request, Token64 resolved, float duration,
                            ModelAnimBankDirectory* bank, ModelAnimSource* record, IAnimationControl** outControl) {
    if (!request.token)
        return;  // asserted by the resolution
    if (!bank) {
        ReportMissingAnimation(request);
        return;
    }
    // The resolved token is tested, so a request that merely falls back to the zero pose is
    // dropped as well. This is no missing animation, hence no report.
    if (resolved == ZERO_POSE_TOKEN && (m_flags & MODEL_FLAG_IGNORE_ZERO_POSE))
        return;
    CModelFile* file = bank->bankModelFile;
    ASSERT(file);
    if (!file)
        return;
    // A bank can know its sequences before its file is read, so a token may resolve while the clip
    // itself is not there yet.
    if (!file->IsReady()) {
        QueueBankDeferredAnimation(layerId, request, resolved, duration, bank, outControl);
        if (*outControl)
            (*outControl)->SetToken(request.token);
        return;
    }
    // The resolved token finds the clip, the requested one is passed along. The record must be
    // filled first, as the next call works on its parts.
    FillAnimationSource(file, resolved, request.token, record, request.flags & MODEL_ANIM_FLAG_QUIET);
    ModelFileResolveExternalAnims(file, 1, &record->parts, request.flags & MODEL_ANIM_FLAG_LOAD_NOW);
}

// The two flags are independent: a quiet request writes no log line but still tells the listeners
// if it asks for that.
void CModel::ReportMissingAnimation(const ModelAnimRequest& request) {
    if (!(request.flags & MODEL_ANIM_FLAG_QUIET))
        LogMissingAnimation(request.token);
    if (!(request.flags & MODEL_ANIM_FLAG_NOTIFY_MISSING))
        return;
    // Downward: a listener that unregisters itself moves the last one into
    // its place, which has been called already.
    for (uint32_t i = m_listeners.Count(); i-- > 0;) {
        // The count is read again because a call may remove several listeners. If the call at 2 of
        // three removes two, index 1 is past the end and is skipped.
        if (i < m_listeners.Count())
            m_listeners[i]->OnAnimationMissing(request.token);
    }
}

void CModel::LogMissingAnimation(Token64 token) {
    char16_t text[PLAY_MISSING_TOKEN_CHARS + 1];
    Token64ToStr(token, text, PLAY_MISSING_TOKEN_CHARS + 1);
    LogMsg(LOG_SEVERITY_ERROR, "Missing anim or fallbacks: %S", text);
}

// ---- Resolution ----

void CModel::ResolveAnimations(uint32_t count, const Token64* animations, Token64* outResolved, float* outDurations,
                               ModelAnimBankDirectory** outBanks) {
    for (uint32_t index = 0; index < count; ++index) {
        ASSERT(animations[index] != 0 && "Zero animation token passed to IModel::PlayAnimations");
        // The outputs are reset before the zero test, so a zero token yields a null bank and never
        // a stale one.
        outResolved[index] = 0;
        outDurations[index] = 0.0f;
        outBanks[index] = nullptr;
        if (!animations[index])
            continue;
        // Slot 0 holds the token itself and the fallbacks follow from slot 1, which makes room for
        // 129 in all.
        uint64_t candidates[1 + PLAY_FALLBACK_CAPACITY];
        candidates[0] = animations[index];
        const uint32_t candidateCount =
            1 + ModelAnimFallbackGet(animations[index], candidates + 1, PLAY_FALLBACK_CAPACITY);
        // Candidates are the outer order and banks the inner one: the token in the last bank beats
        // a fallback in the first. With fallbacks Hop, Skip and End for Jump, and only End
        // present, the fourth candidate wins.
        for (uint32_t c = 0; c < candidateCount && !outBanks[index]; ++c) {
            outBanks[index] = FindAnimationBank(candidates[c], &outDurations[index]);
            if (outBanks[index])
                outResolved[index] = candidates[c];
        }
    }
}

// The list's order is the precedence: the first bank that knows the token wins and supplies the
// duration, even if later banks hold it too.
ModelAnimBankDirectory* CModel::FindAnimationBank(Token64 token, float* outDuration) const {
    for (ModelAnimBankDirectory* bank = m_animationBanks; bank; bank = bank->next) {
        if (bank->Find(token, outDuration))
            return bank;
    }
    return nullptr;
}

// ---- Deferred requests ----

void CModel::QueueDeferredAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                                     IAnimationControl** outControls) {
    ModelAnimLayer* layer = GetOrCreateLayer(layerId);
    TPlayArray<uint32_t> ids(count);
    if (!ids.Ptr())
        return;
    // The ids are drawn before the controls exist, since a deferred control has to answer to its
    // id from the start.
    for (uint32_t i = 0; i < count; ++i)
        ids[i] = NewControlId();
    layer->CreateDeferredControls(m_animClock, count, requests, ids.Ptr(), outControls, GetMirrorSpec());
}

void CModel::QueueBankDeferredAnimation(uint32_t layerId, const ModelAnimRequest& request, Token64 resolved,
                                        float duration, ModelAnimBankDirectory* bank,
                                        IAnimationControl** outControl) {
    ModelAnimLayer* layer = GetOrCreateLayer(layerId);
    const uint32_t id = NewControlId();
    layer->CreateSmartDeferredControl(m_animClock, resolved, duration, bank->bankModelFile, request, id, outControl,
                                      GetMirrorSpec());
}

// ---- Control ids and the control table ----

uint32_t CModel::NewControlId() {
    ModelAnimLayerSet* set = EnsureLayerSet();
    uint32_t id = set->nextControlId;
    // Zero stands for no control and ids in use are skipped. After 0xFFFFFFFF the next id wraps to
    // 0, so the search goes on from 1 to the first free one.
    while (!id || set->controls.Find(id))
        ++id;
    // Moves on before the control is entered in the table; otherwise the requests of one batch
    // would all draw the same id.
    set->nextControlId = id + 1;
    return id;
}

void CModel::AddControls(uint32_t count, IAnimationControl* const* controls) {
    ModelAnimLayerSet* set = EnsureLayerSet();
    for (uint32_t i = 0; i < count; ++i) {
        IAnimationControl* control = controls[i];
        // A control already in the table keeps its entry.
        if (!control || set->controls.Find(control->GetId()) == control)
            continue;
        // The table finds controls by this key, so it must be set before the control is added.
        control->SetKey(control->GetId());
        set->controls.Add(control);
    }
}

// ---- The zero pose ----

void CModel::PlayZeroPose() {
    // Yields to any earlier request, including one still deferred. The request made below sets the
    // flag too, so a second call does nothing.
    if (m_flags & (MODEL_FLAG_IGNORE_ZERO_POSE | MODEL_FLAG_ANIMATION_REQUESTED))
        return;
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, ZERO_POSE_TOKEN);
    request.easeOut = -1.0f;
    // A model without a zero pose is no error, so the miss is kept out of the log and recorded in
    // a flag instead.
    request.flags |= MODEL_ANIM_FLAG_QUIET;
    IAnimationControl* control = nullptr;
    PlayAnimation(0, &request, &control);
    if (!control)
        m_flags |= MODEL_FLAG_ZERO_POSE_MISSING;
}

}  // namespace NModel
