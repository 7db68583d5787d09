/*
 * Turns numbered byte code calls into operations on the running script, the engine's context, the
 * music stack, the sound device and the log. A native pops its arguments before it tests for a
 * script, so the stack ends up balanced whether or not there is one, and a native with a result
 * then pushes a default in place of the real answer. Numbers pass through limiting helpers first,
 * because byte code can supply NaN, infinities or huge values. The table near the end ties natives
 * to call numbers by position, and registration walks it in that order, so inserting or moving a
 * row renumbers the calls behind it.
 */
#include "Engine/Audio/AuScriptFunctions.h"

#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuUtil.h"
#include "Engine/Audio/Audio.h"

#include "Services/Script/Script.h"

#include <algorithm>
#include <cmath>

namespace Audio {
namespace {

using Script::IContext;

// The run's object arrives as an untyped pointer, so whoever executes byte code with these natives
// must pass a CScript or null. Null stays null through the cast, and callers test for it.
CScript* AuScriptOf(void* user) {
    return static_cast<CScript*>(user);
}

// The whole part of a number; fallback for one that is not a number or lies
// outside the range (a float beyond int32_t has no defined conversion).
int32_t AuScriptWhole(float value, int32_t lo, int32_t hi, int32_t fallback) {
    // Written as a negated range test so that NaN, which fails both comparisons, takes the
    // fallback. The bounds are one wider than the range because truncation brings fractions back
    // in: with hi 255, 255.9 passes and gives 255, while 256 falls back. For the full int32_t
    // range the upper sum rounds to 2^31, so a value that passes still fits the conversion.
    if (!(value > float(lo) - 1.0f && value < float(hi) + 1.0f))
        return fallback;
    // Conversion truncates toward zero, which can land one outside a range that excludes zero:
    // with lo 1, a value of 0.5 becomes 0 and the clamp lifts it to 1.
    return std::clamp(int32_t(value), lo, hi);
}

// Byte code's levels, limited before they become factors.
float AuScriptLimit(float value, float lo, float hi) {
    // NaN has to be caught before the clamp, whose comparisons would be false for it and hand NaN
    // straight back. Infinities need no such case, since they end on the nearer bound.
    return std::isnan(value) ? 0.0f : std::clamp(value, lo, hi);
}

// The upper limit of 40 dB is a volume factor of 100, the lower one of -100 dB a factor of
// 0.00001.
float AuScriptDecibels(float decibels) {
    return AuScriptLimit(decibels, SCRIPT_FN_MIN_DECIBELS, SCRIPT_FN_MAX_DECIBELS);
}

// 48 semitones are four octaves, so the pitch ratio stays between 1/16 and 16.
float AuScriptSemitones(float semitones) {
    return AuScriptLimit(semitones, -SCRIPT_FN_MAX_SEMITONES, SCRIPT_FN_MAX_SEMITONES);
}

// Stands in as the limit function where AuScriptFade must pass a value on unchanged.
float AuScriptPlainValue(float value) {
    return value;
}

// Flags travel on the stack as the numbers 1 and 0, which byte code can test or calculate with.
void AuScriptGiveFlag(IContext* context, bool flag) {
    context->PushNumber(flag ? 1.0f : 0.0f);
}

// --- properties ---------------------------------------------------------------
// The engine's context and a script read and write their properties through
// the same four operations.

// The token when it is not 0, else the float (0 without a source or entry).
template <class TSource>
void AuScriptGiveProperty(IContext* context, TSource* source) {
    // The name comes off the stack even when source is null; otherwise it would stay behind as a
    // stray argument for the next call.
    const Token64 name = context->PopToken();
    Token64 token = 0;
    float value = 0.0f;
    // A stored token of 0 counts as no token, so the lookup goes on to the float of the same name.
    if (source && source->GetPropertyToken(name, &token) && token) {
        context->PushToken(token);
        return;
    }
    if (source)
        source->GetPropertyFloat(name, &value);
    context->PushNumber(value);
}

// The type of the value under the name picks the setter, so one call number serves both numbers
// and tokens. The branches pop the value before testing target, which keeps the stack balanced
// without a script.
template <class TTarget>
void AuScriptSetProperty(IContext* context, TTarget* target) {
    const Token64 name = context->PopToken();
    switch (context->PeekType()) {
    case Script::VALUE_TYPE_NUMBER: {
        const float value = context->PopNumber();
        if (target)
            target->SetPropertyFloat(name, value);
        break;
    }
    case Script::VALUE_TYPE_TOKEN: {
        const Token64 value = context->PopToken();
        if (target)
            target->SetPropertyToken(name, value);
        break;
    }
    // Neither setter takes an object, but it must still be popped or it would remain on the stack
    // after the call.
    case Script::VALUE_TYPE_OBJECT:
        context->PopObject();
        break;
    default:  // an empty stack: the run fails with its underflow
        break;
    }
}

// --- the functions, by number ---------------------------------------------------

void AuScriptExecuteHandler(IContext* context, void* user) {
    // The handler runs nested inside this call and on the same stack. Its name must be gone by
    // then, and what the handler leaves is there for the calling byte code afterwards.
    const Token64 handler = context->PopToken();
    if (CScript* script = AuScriptOf(user))
        script->RunHandler(handler);
}

// Volume and pitch factors of 1 and no delay: the plain form of AuScriptPlayMetaSoundEx. The
// search goes beyond the script's own data, so a sub-script's meta sound can start too.
void AuScriptPlayMetaSound(IContext* context, void* user) {
    const Token64 name = context->PopToken();
    if (CScript* script = AuScriptOf(user))
        script->StartMetaSoundAnywhere(name, 1.0f, 1.0f, 0.0f);
}

// The cue is on top and the delay below it, so byte code pushes the delay first. Even with delay 0
// the cue runs in the next pass, not inside this call, unlike ExecuteHandler.
void AuScriptPlayCue(IContext* context, void* user) {
    const Token64 cue = context->PopToken();
    const float delay = context->PopNumber();
    if (CScript* script = AuScriptOf(user))
        script->PlayCue(cue, delay);
}

// Works on the engine's context and ignores the run's object, so a music condition gets the same
// answer as a handler.
void AuScriptGetGlobalProperty(IContext* context, void*) {
    AuScriptGiveProperty(context, AudioContext());
}

void AuScriptGetProperty(IContext* context, void* user) {
    AuScriptGiveProperty(context, AuScriptOf(user));
}

void AuScriptSetGlobalProperty(IContext* context, void*) {
    AuScriptSetProperty(context, AudioContext());
}

void AuScriptSetPropertyFn(IContext* context, void* user) {
    AuScriptSetProperty(context, AuScriptOf(user));
}

// An unknown distribution gives 0; lo above hi gives a value between them.
void AuScriptRandom(IContext* context, void*) {
    const float lo = context->PopNumber();
    const float hi = context->PopNumber();
    // Fallback and lower bound are both -1, so NaN, 256 and -1 alike end up negative and give 0.
    // The cast to uint8_t below is thereby reached with 0 to 255 alone and cannot wrap 256 round
    // to 0.
    const int32_t distribution = AuScriptWhole(context->PopNumber(), -1, 0xFF, -1);
    const float value = distribution < 0 ? 0.0f : AudioRandomBetween(lo, hi, uint8_t(distribution));
    context->PushNumber(value);
}

// Name 0 stands for all names in StopMetaSoundsNamed.
void AuScriptStopAllMetaSounds(IContext*, void* user) {
    if (CScript* script = AuScriptOf(user))
        script->StopMetaSoundsNamed(0);
}

// A popped name of 0 has the effect of StopAllMetaSounds.
void AuScriptStopMetaSound(IContext* context, void* user) {
    const Token64 name = context->PopToken();
    if (CScript* script = AuScriptOf(user))
        script->StopMetaSoundsNamed(name);
}

// Any kind may be posted; the context's queue ignores those it does not know.
void AuScriptPostEngineCue(IContext* context, void*) {
    // A kind that is NaN or does not fit an int32_t is posted as 0.
    const int32_t kind = AuScriptWhole(context->PopNumber(), INT32_MIN, INT32_MAX, 0);
    const Token64 token = context->PopToken();
    const float delay = context->PopNumber();
    AudioPostEngineCue(kind, token, delay);
}

void AuScriptGetCategoryPlaying(IContext* context, void*) {
    const ICategory* category = CategoryFind(context->PopToken());
    // An unknown category gives 0 without asking the device, since there is no sound group to ask
    // about.
    const int32_t playing = category ? AudioDevice()->GetSoundGroupPlaying(category->GetSoundGroup()) : 0;
    context->PushNumber(float(playing));
}

// A question about the script's meta sounds of a name: 0 without a script.
void AuScriptAskMetaSound(IContext* context, void* user, bool (CScript::*ask)(Token64) const) {
    // The three queries differ just in the member function passed as ask. The name is popped
    // first, and the && keeps ask from being called on a null script.
    const Token64 name = context->PopToken();
    const CScript* script = AuScriptOf(user);
    AuScriptGiveFlag(context, script && (script->*ask)(name));
}

// Looks at the script's own data: a meta sound found in a sub-script gives 0 here although
// PlayMetaSound could start it.
void AuScriptHasMetaSound(IContext* context, void* user) {
    AuScriptAskMetaSound(context, user, &CScript::HasMetaSoundData);
}

void AuScriptIsMetaSoundActive(IContext* context, void* user) {
    AuScriptAskMetaSound(context, user, &CScript::IsMetaSoundActive);
}

void AuScriptPlayMusic(IContext* context, void* user) {
    const Token64 playlist = context->PopToken();
    // Fractions are truncated, so 3.9 counts as 3. A priority outside the range is not moved to
    // the nearest end but becomes PRIORITY_NORMAL, as does NaN.
    const int32_t priority = AuScriptWhole(context->PopNumber(), PRIORITY_LOWEST, PRIORITY_HIGHEST, PRIORITY_NORMAL);
    CScript* script = AuScriptOf(user);
    if (!script)
        return;
    // Tested before the tracker is touched, so a refused call leaves its name, priority and place
    // on the stack as they were.
    if (script->PeekEmitter()) {
        LogPrint(AUDIO_LOG_WARNING, u"CScript::PlayMusic()  Can't play music if an emitter is attached");
        return;
    }
    CMusicTracker* tracker = script->GetMusicTracker();
    // A tracker already on the stack comes off before its name and priority change and is then
    // inserted afresh. Without the removal a repeated call would insert the same tracker twice.
    if (tracker->IsOnStack())
        MusicRemoveTracker(tracker);
    tracker->SetName(playlist);
    tracker->SetPriority(priority);
    MusicInsertTracker(tracker);
}

void AuScriptStopMusic(IContext*, void* user) {
    CScript* script = AuScriptOf(user);
    CMusicTracker* tracker = script ? script->GetMusicTracker() : nullptr;
    // A tracker that is not on the stack is left alone, so stopping twice or before playing does
    // nothing.
    if (tracker && tracker->IsOnStack())
        CMusicStack::Get().Stop(tracker);
}

// The distance from a point of the listener to the script's emitter, in
// device units.
void AuScriptGiveEmitterDistance(IContext* context, void* user, const Vec3& from) {
    // The no-script and no-emitter cases share one path and give 0. With an emitter at (3, 4, 12)
    // and from at (0, 0, 12) the length is 5, which is then scaled by the settings' distance
    // factor.
    const CScript* script = AuScriptOf(user);
    const IEmitter* emitter = script ? script->PeekEmitter() : nullptr;
    float distance = 0.0f;
    if (emitter) {
        Vec3 position{};
        emitter->GetPosition(&position);
        distance = MathLength(position - from) * SettingsGetDistanceFactor();
    }
    context->PushNumber(distance);
}

// Measures from the listener's position; forward is fetched because the call delivers both.
void AuScriptGetListenerDistance(IContext* context, void* user) {
    Vec3 listener{}, forward{};
    AudioGetListener(&listener, &forward);
    AuScriptGiveEmitterDistance(context, user, listener);
}

// Measures from the reference point, which is set separately from the listener and can lie
// elsewhere.
void AuScriptGetReferenceDistance(IContext* context, void* user) {
    AuScriptGiveEmitterDistance(context, user, AudioGetListenerReference());
}

void AuScriptPlayMetaSoundEx(IContext* context, void* user) {
    const Token64 name = context->PopToken();
    // Limit first, convert second: -6.02 dB gives about 0.5, and 1e30 is held at 40 dB and gives
    // 100. The delay further down is handed on without a limit.
    const float volume = AudioDecibelsToFactor(AuScriptDecibels(context->PopNumber()));
    const float pitch = AudioSemitonesToRatio(AuScriptSemitones(context->PopNumber()));
    const float delay = context->PopNumber();
    if (CScript* script = AuScriptOf(user))
        script->StartMetaSoundAnywhere(name, volume, pitch, delay);
}

// A value of another type is taken and nothing is written.
void AuScriptDebugOut(IContext* context, void*) {
    // The log level is on top with the value to print below it. A level that is NaN or too large
    // prints as information.
    const int kind = AuScriptWhole(context->PopNumber(), INT32_MIN, INT32_MAX, AUDIO_LOG_INFO);
    switch (context->PeekType()) {
    case Script::VALUE_TYPE_TOKEN: {
        // The text object is a named local so that the string it provides outlives the print call.
        const CLogTokenText text(context->PopToken());
        LogPrint(kind, u"DebugOut: %s", text.Str());
        break;
    }
    case Script::VALUE_TYPE_NUMBER:
        LogPrint(kind, u"DebugOut: %f", double(context->PopNumber()));
        break;
    case Script::VALUE_TYPE_OBJECT:
        context->PopObject();
        break;
    default:
        break;
    }
}

void AuScriptStopAllMusic(IContext*, void*) {
    // Without loaded settings the music stack is not touched.
    if (SettingsGet())
        CMusicStack::Get().StopAll();
}

// Drops waiting play cues; delayed meta sound starts are kept apart from them and stay.
void AuScriptClearCues(IContext*, void* user) {
    if (CScript* script = AuScriptOf(user))
        script->ClearPlayCues();
}

void AuScriptIsMetaSoundPlaying(IContext* context, void* user) {
    AuScriptAskMetaSound(context, user, &CScript::IsMetaSoundPlaying);
}

// A handler the script has itself is run there and not in its sub-scripts as well; one it lacks is
// looked for in them.
void AuScriptExecuteHandlerAll(IContext* context, void* user) {
    const Token64 handler = context->PopToken();
    if (CScript* script = AuScriptOf(user))
        script->RunHandlerInAll(handler);
}

// Fills slots 24 and 25 so that the functions after them keep their numbers.
void AuScriptReserved(IContext*, void*) {}

void AuScriptIsMusicPlaying(IContext* context, void*) {
    AuScriptGiveFlag(context, CMusicStack::Get().IsMusicPlaying());
}

// Answers for the whole music stack, not for the calling script's tracker, and so needs no script.
void AuScriptIsMusicActive(IContext* context, void*) {
    AuScriptGiveFlag(context, CMusicStack::Get().IsMusicActive());
}

void AuScriptGetCurrentMusic(IContext* context, void*) {
    context->PushToken(CMusicStack::Get().GetCurrentMusicName());
}

// Replaces the snapshot the script has set before; token 0 releases it and sets none.
void AuScriptSetSnapshot(IContext* context, void* user) {
    const Token64 snapshot = context->PopToken();
    if (CScript* script = AuScriptOf(user))
        script->SetOwnSnapshot(snapshot);
}

// Volume, pitch and parameter: a value and a fade time in seconds.
void AuScriptFade(IContext* context, void* user, void (CScript::*set)(float, float), float (*limit)(float)) {
    // The limit is applied before the setter sees the value, so a fade cannot head for an infinite
    // target. The value is on top and the fade time below it; a time of 0 takes effect at once.
    const float value = limit(context->PopNumber());
    const float seconds = context->PopNumber();
    if (CScript* script = AuScriptOf(user))
        (script->*set)(value, seconds);
}

// Hands over limited decibels, not a factor: the conversion happens in the setter, unlike in
// AuScriptPlayMetaSoundEx.
void AuScriptSetScriptVolume(IContext* context, void* user) {
    AuScriptFade(context, user, &CScript::SetScriptVolume, AuScriptDecibels);
}

void AuScriptSetScriptPitch(IContext* context, void* user) {
    AuScriptFade(context, user, &CScript::SetScriptPitch, AuScriptSemitones);
}

void AuScriptSetScriptParameter(IContext* context, void* user) {
    AuScriptFade(context, user, &CScript::SetScriptParameter, AuScriptPlainValue);
}

void AuScriptGetUserScale(IContext* context, void* user) {
    CScript* script = AuScriptOf(user);
    // 1 is the neutral scale, so byte code that multiplies by it is unaffected when there is no
    // script.
    context->PushNumber(script ? script->GetUserScale() : 1.0f);
}

// The two missing cases differ: 1 without a script, 0 with a script that has no emitter. Otherwise
// the result is in degrees from the listener's forward direction: 0 ahead, 90 to the side, 180
// behind.
void AuScriptGetEmitterAngle(IContext* context, void* user) {
    const CScript* script = AuScriptOf(user);
    if (!script) {
        context->PushNumber(1.0f);
        return;
    }
    const IEmitter* emitter = script->PeekEmitter();
    if (!emitter) {
        context->PushNumber(0.0f);
        return;
    }
    Vec3 listener{}, forward{}, position{};
    AudioGetListener(&listener, &forward);
    emitter->GetPosition(&position);
    context->PushNumber(AudioListenerAngle(listener, forward, position));
}

// A row of the table. The name serves AudioScriptFunctionName; byte code reaches the function by
// the row's position.
struct SScriptFunction {
    const char* name;
    Script::FFunction function;
};

// Rows must stand in the order of EScriptFunction. The fixed size rejects a surplus row at compile
// time, but a forgotten one would compile and leave a null entry at the end, with the rows after
// the gap one number too low.
constexpr SScriptFunction s_functions[SCRIPT_FN_COUNT] = {
    {"ExecuteHandler", AuScriptExecuteHandler},
    {"PlayMetaSound", AuScriptPlayMetaSound},
    {"PlayCue", AuScriptPlayCue},
    {"GetGlobalProperty", AuScriptGetGlobalProperty},
    {"GetProperty", AuScriptGetProperty},
    {"SetGlobalProperty", AuScriptSetGlobalProperty},
    {"SetProperty", AuScriptSetPropertyFn},
    {"Random", AuScriptRandom},
    {"StopAllMetaSounds", AuScriptStopAllMetaSounds},
    {"StopMetaSound", AuScriptStopMetaSound},
    {"PostEngineCue", AuScriptPostEngineCue},
    {"GetCategoryPlaying", AuScriptGetCategoryPlaying},
    {"HasMetaSound", AuScriptHasMetaSound},
    {"IsMetaSoundActive", AuScriptIsMetaSoundActive},
    {"PlayMusic", AuScriptPlayMusic},
    {"StopMusic", AuScriptStopMusic},
    {"GetListenerDistance", AuScriptGetListenerDistance},
    {"GetReferenceDistance", AuScriptGetReferenceDistance},
    {"PlayMetaSoundEx", AuScriptPlayMetaSoundEx},
    {"DebugOut", AuScriptDebugOut},
    {"StopAllMusic", AuScriptStopAllMusic},
    {"ClearCues", AuScriptClearCues},
    {"IsMetaSoundPlaying", AuScriptIsMetaSoundPlaying},
    {"ExecuteHandlerAll", AuScriptExecuteHandlerAll},
    {"Reserved", AuScriptReserved},
    {"Reserved", AuScriptReserved},
    {"IsMusicPlaying", AuScriptIsMusicPlaying},
    {"IsMusicActive", AuScriptIsMusicActive},
    {"GetCurrentMusic", AuScriptGetCurrentMusic},
    {"SetSnapshot", AuScriptSetSnapshot},
    {"SetScriptVolume", AuScriptSetScriptVolume},
    {"SetScriptPitch", AuScriptSetScriptPitch},
    {"SetScriptParameter", AuScriptSetScriptParameter},
    {"GetUserScale", AuScriptGetUserScale},
    {"GetEmitterAngle", AuScriptGetEmitterAngle},
};

}  // namespace

// Numbers follow the order of adding, so this must come before other functions are added to the
// same context; those then start at 35.
void AudioScriptFunctionsRegister(Script::IContext* context) {
    for (const SScriptFunction& entry : s_functions)
        context->AddFunction(entry.function);
}

const char* AudioScriptFunctionName(uint32_t number) {
    // The number is unsigned, so one comparison covers the whole invalid range.
    return number < SCRIPT_FN_COUNT ? s_functions[number].name : nullptr;
}

}  // namespace Audio
