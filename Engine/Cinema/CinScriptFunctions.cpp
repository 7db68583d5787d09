/*
 * Implements the calls that cut-scene scripts make on their sequence, its scene and its contents.
 * A call pops its arguments, looks up its target and hands the values on; calls that give a result
 * push one value on every path. Arguments are popped even when the target is missing, because
 * anything left on the stack would be read by the next call as its own. Small helpers do the
 * popping, lookup and number checks, and a table at the end ties each function to its number and
 * name. Registration walks that table in order, so its order is part of the script format.
 */
#include "Engine/Cinema/CinScriptFunctions.h"

#include "Core/Common/Assert.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/Content/CinContent.h"
#include "Engine/Cinema/Content/CinText.h"

#include "Services/Script/Script.h"

#include <cmath>

namespace Cinema {

// The range test is written as a negated "inside" so that a value that is not a number, which
// fails both comparisons, also gives 0. Fractions are cut off: 2.7 gives 2 and -2.7 gives -2.
int32_t CinScriptWhole(float value) {
    // A float beyond int32_t has no defined conversion.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return int32_t(value);
}

namespace {

using Script::IContext;

// A model's static property: it has a camera of its own (a portrait).
constexpr uint8_t CIN_MODEL_PORTRAIT = 44;

// The cast is right only because the run's object is handed over as a CSequence pointer. It can be
// null, so callers test the result.
CSequence* CinScriptSequenceOf(void* user) {
    return static_cast<CSequence*>(user);
}

// The calling sequence of a function that cannot go on without one.
CSequence* CinScriptNeedSequence(void* user) {
    // The assertion reports a missing sequence but null is still returned, so callers must check
    // as well.
    CSequence* sequence = CinScriptSequenceOf(user);
    ASSERTMSG(sequence, "sequence");
    return sequence;
}

// Anything but zero is true, negative numbers and a value that is not a number included.
bool CinScriptFlag(float value) {
    return value != 0.0f;
}

void CinScriptGiveNumber(IContext* context, float value) {
    context->PushNumber(value);
}

// The content of the sequence with that name, of the type (any type for
// CONTENT_TYPES), or null.
CContent* CinScriptFindContent(const CSequence* sequence, Token64 name, uint8_t type) {
    // A null sequence is accepted here, which lets callers pass on whatever they have without a
    // test of their own.
    CContent* content = sequence ? sequence->FindContent(name) : nullptr;
    if (!content || (type != CONTENT_TYPES && content->GetType() != type))
        return nullptr;
    return content;
}

// Pops the content token; the content it names, or null.
CContent* CinScriptPopContent(IContext* context, const CSequence* sequence, uint8_t type) {
    // The token is popped before the lookup can fail, so the stack stays in step even without a
    // sequence.
    return CinScriptFindContent(sequence, context->PopToken(), type);
}

// A seek or fade is left alone when its numbers are not finite: the clock
// or the fade would never reach them.
bool CinScriptFinite(float a, float b = 0.0f) {
    // The second number defaults to a finite one, so a seek can pass its time alone.
    return std::isfinite(a) && std::isfinite(b);
}

// --- the functions, by number ---------------------------------------------------

void CinScriptSeekSequence(IContext* context, void* user) {
    // Popped outside the condition below: with no sequence, the argument must still leave the
    // stack.
    const float time = context->PopNumber();
    if (CSequence* sequence = CinScriptSequenceOf(user); sequence && CinScriptFinite(time))
        sequence->Seek(time);
}

void CinScriptPlaySequence(IContext* context, void* user) {
    const Token64 name = context->PopToken();
    // A negative placement wraps when it is made unsigned below: -1 becomes 4294967295.
    const int32_t placement = CinScriptWhole(context->PopNumber());
    const bool makeCurrent = CinScriptFlag(context->PopNumber());
    if (CSequence* sequence = CinScriptSequenceOf(user))
        sequence->GetScene()->StartSequence(name, uint32_t(placement), makeCurrent);
}

// Takes no arguments and needs no sequence, so it works in any run.
void CinScriptGetZero(IContext* context, void*) {
    CinScriptGiveNumber(context, 0.0f);
}

void CinScriptIsSequencePlaying(IContext* context, void* user) {
    const Token64 name = context->PopToken();
    const CSequence* sequence = CinScriptSequenceOf(user);
    const CSequence* named = sequence ? sequence->GetScene()->FindSequence(name) : nullptr;
    // An unknown name and a stopped sequence give the same 0, so a script cannot tell them apart.
    CinScriptGiveNumber(context, named && named->IsPlaying() ? 1.0f : 0.0f);
}

// Model content: a file-name resource token for one of its files.
void CinScriptSetModelFileToken(IContext* context, void* user, void (*set)(CContent*, uint64_t)) {
    // Shared by the two file setters, which differ only in the function passed in. Both tokens are
    // popped before the model is tested; the content token comes first.
    CContent* model = CinScriptPopContent(context, CinScriptSequenceOf(user), CONTENT_MODEL);
    const Token64 file = context->PopToken();
    if (model)
        set(model, file);
}

void CinScriptSetModelFile(IContext* context, void* user) {
    CinScriptSetModelFileToken(context, user, CinModelSetScriptFile);
}

void CinScriptSetModelAppearance(IContext* context, void* user) {
    CinScriptSetModelFileToken(context, user, CinModelSetScriptAppearance);
}

void CinScriptResolveToken(IContext* context, void* user) {
    const Token64 token = context->PopToken();
    // Starts at 0 so that a result is pushed even with no sequence to ask.
    Token64 answer = 0;
    if (const CSequence* sequence = CinScriptSequenceOf(user))
        sequence->GetScene()->Notify()->ResolveToken(token, &answer);
    context->PushToken(answer);
}

void CinScriptGetGameValue(IContext* context, void* user) {
    const Token64 token = context->PopToken();
    // The answer given when there is no sequence; the push below happens either way.
    float answer = 0.0f;
    if (const CSequence* sequence = CinScriptSequenceOf(user))
        sequence->GetScene()->Notify()->GetGameValue(token, &answer);
    CinScriptGiveNumber(context, answer);
}

void CinScriptSetContentPosition(IContext* context, void* user) {
    CContent* content = CinScriptPopContent(context, CinScriptSequenceOf(user), CONTENT_TYPES);
    // Each pop is a statement of its own because C++ does not fix the order in which function
    // arguments are evaluated, and pops inside one call could swap the coordinates.
    const float x = context->PopNumber();
    const float y = context->PopNumber();
    const float z = context->PopNumber();
    if (!content)
        return;
    // An image uses x and y, with z popped but dropped. A portrait model has its axes turned, so a
    // script's (1, 2, 3) is stored as (1, 3, -2); the portrait test must therefore come before the
    // plain model branch. Other content types are left alone.
    if (content->GetType() == CONTENT_IMAGE)
        CinImageSetScriptPosition(content, x, y);
    else if (content->GetType() == CONTENT_MODEL && content->GetStaticInt(CIN_MODEL_PORTRAIT))
        CinModelSetScriptPosition(content, x, z, -y);
    else if (content->GetType() == CONTENT_MODEL)
        CinModelSetScriptPosition(content, x, y, z);
}

void CinScriptSetContentRotation(IContext* context, void* user) {
    CContent* content = CinScriptPopContent(context, CinScriptSequenceOf(user), CONTENT_TYPES);
    const float degrees = context->PopNumber();
    if (!content)
        return;
    // The same angle turns an image in its plane but becomes the yaw of a model; pitch has a
    // function of its own.
    if (content->GetType() == CONTENT_IMAGE)
        CinImageSetScriptRotation(content, degrees);
    else if (content->GetType() == CONTENT_MODEL)
        CinModelSetScriptYaw(content, degrees);
}

void CinScriptSetContentScale(IContext* context, void* user) {
    CContent* content = CinScriptPopContent(context, CinScriptSequenceOf(user), CONTENT_TYPES);
    const float x = context->PopNumber();
    const float y = context->PopNumber();
    if (!content)
        return;
    // A model takes a single scale, so it gets the mean of the two: 2 and 4 give 3.
    if (content->GetType() == CONTENT_IMAGE)
        CinImageSetScriptScale(content, x, y);
    else if (content->GetType() == CONTENT_MODEL)
        CinModelSetScriptScale(content, (x + y) / 2.0f);
}

// The token value once it is not 0 (it hides the float), else the float.
void CinScriptGetVariable(IContext* context, void* user) {
    const Token64 name = context->PopToken();
    // Without a sequence the script still expects one value, so a 0 is pushed before returning.
    CSequence* sequence = CinScriptNeedSequence(user);
    if (!sequence) {
        CinScriptGiveNumber(context, 0.0f);
        return;
    }
    // The result's type follows what is stored. A variable whose token is 0 reads as its float, so
    // storing a zero token shows the float again.
    const CinSceneVariable& variable = sequence->GetScene()->Variable(name);
    if (variable.tokenValue)
        context->PushToken(variable.tokenValue);
    else
        CinScriptGiveNumber(context, variable.floatValue);
}

void CinScriptSetVariable(IContext* context, void* user) {
    const Token64 name = context->PopToken();
    // The type must be read before the pop, since it decides which pop is right. Exactly one value
    // is taken either way, and that happens before the sequence is checked.
    const bool isToken = context->PeekType() == Script::VALUE_TYPE_TOKEN;
    const Token64 token = isToken ? context->PopToken() : 0;
    const float number = isToken ? 0.0f : context->PopNumber();
    CSequence* sequence = CinScriptNeedSequence(user);
    if (!sequence)
        return;
    // The value goes to the scene, not the sequence, so other sequences of the same scene can read
    // it.
    if (isToken)
        sequence->GetScene()->SetVariableToken(name, token);
    else
        sequence->GetScene()->SetVariableFloat(name, number);
}

// The stored pixel position of an image or of a model's origin, (0, 0)
// when none is stored.
void CinScriptScreenPosition(IContext* context, void* user, bool wantX) {
    // Looks up both coordinates and pushes the one asked for. A missing content, a type without a
    // position and an unstored position all give 0, which a script cannot tell from a real 0.
    const Token64 name = context->PopToken();
    const CContent* content = CinScriptFindContent(CinScriptNeedSequence(user), name, CONTENT_TYPES);
    float x = 0.0f, y = 0.0f;
    bool stored = false;
    if (content && content->GetType() == CONTENT_IMAGE)
        stored = CinImageGetScreenPosition(content, &x, &y);
    else if (content && content->GetType() == CONTENT_MODEL)
        stored = CinModelGetScreenPosition(content, &x, &y);
    CinScriptGiveNumber(context, !stored ? 0.0f : wantX ? x : y);
}

void CinScriptGetContentScreenX(IContext* context, void* user) {
    CinScriptScreenPosition(context, user, true);
}

void CinScriptGetContentScreenY(IContext* context, void* user) {
    CinScriptScreenPosition(context, user, false);
}

// A model content's operation that takes nothing but the content token.
void CinScriptModelOperation(IContext* context, CSequence* sequence, void (*operation)(CContent*)) {
    // The pop sits in the condition and so always happens; the operation runs only for a content
    // that is a model.
    if (CContent* model = CinScriptPopContent(context, sequence, CONTENT_MODEL))
        operation(model);
}

void CinScriptReloadModelContent(CContent* model) {
    // Unloading has to come first, so that the load starts from nothing instead of from the files
    // already held.
    model->Unload();
    model->Load();
}

// Calls the shared operation with the asserting lookup: a reload without a sequence is reported,
// then ignored.
void CinScriptReloadModel(IContext* context, void* user) {
    CinScriptModelOperation(context, CinScriptNeedSequence(user), CinScriptReloadModelContent);
}

// The leading token some scripts give is taken and not used.
void CinScriptFadeSequence(IContext* context, void* user) {
    // Looking at the type first keeps both script forms working: a number on top is already the
    // target and must not be taken here.
    if (context->PeekType() == Script::VALUE_TYPE_TOKEN)
        context->PopToken();
    const float target = context->PopNumber();
    const float seconds = context->PopNumber();
    const bool stop = CinScriptFlag(context->PopNumber());
    CSequence* sequence = CinScriptNeedSequence(user);
    // If either number is not finite the whole call is dropped, the stop flag included, so the
    // sequence keeps playing.
    if (sequence && CinScriptFinite(target, seconds))
        sequence->FadeTo(target, seconds, stop);
}

// The content's opacity or intensity fade toward target over seconds.
struct SCinScriptFade {
    float target;
    float seconds;
};

// The target is on top of the stack and the duration beneath it, so the order of these two
// statements must stay.
SCinScriptFade CinScriptPopFade(IContext* context) {
    const float target = context->PopNumber();
    const float seconds = context->PopNumber();
    return {target, seconds};
}

// Opacity and intensity fades take the same arguments, so the member function to call is passed
// in. The content token is popped before the fade's numbers, and any content type is accepted.
void CinScriptFadeContentBy(IContext* context, void* user, void (CContent::*fade)(float, float)) {
    CContent* content = CinScriptPopContent(context, CinScriptNeedSequence(user), CONTENT_TYPES);
    const SCinScriptFade values = CinScriptPopFade(context);
    if (content && CinScriptFinite(values.target, values.seconds))
        (content->*fade)(values.target, values.seconds);
}

void CinScriptFadeContent(IContext* context, void* user) {
    CinScriptFadeContentBy(context, user, &CContent::FadeOpacityTo);
}

void CinScriptFadeContentIntensity(IContext* context, void* user) {
    CinScriptFadeContentBy(context, user, &CContent::FadeIntensityTo);
}

void CinScriptRunScript(IContext* context, void* user) {
    const Token64 sequenceName = context->PopToken();
    const Token64 script = context->PopToken();
    CSequence* sequence = CinScriptNeedSequence(user);
    if (!sequence)
        return;
    CScene* scene = sequence->GetScene();
    // The name is looked up in the caller's own scene. If nothing is found, the script runs on the
    // calling sequence, so an unknown name still has an effect.
    CSequence* named = scene->FindSequence(sequenceName);
    scene->RunScriptOn(script, named ? named : sequence);
}

void CinScriptSetText(IContext* context, void* user) {
    CContent* text = CinScriptPopContent(context, CinScriptNeedSequence(user), CONTENT_TEXT);
    CinTextParams parameters;
    // Six values follow the content token, and they are popped into the structure even when there
    // is no text to give them to. The three whole numbers pass through CinScriptWhole, so one that
    // is not a number becomes 0 before it is made unsigned.
    parameters.textToken = context->PopToken();
    parameters.fontToken = context->PopToken();
    parameters.alignment = uint32_t(CinScriptWhole(context->PopNumber()));
    parameters.verticalMode = uint32_t(CinScriptWhole(context->PopNumber()));
    parameters.verticalAlignment = uint32_t(CinScriptWhole(context->PopNumber()));
    parameters.widthFraction = context->PopNumber();
    // The cast holds because the lookup accepted only content of the text type.
    if (text)
        static_cast<CText*>(text)->SetText(parameters);
}

void CinScriptClearSceneText(IContext* context, void* user) {
    // Unlike the text calls around it, this one takes a resource token and acts on the scene, so
    // no content is looked up.
    const Token64 resource = context->PopToken();
    if (CSequence* sequence = CinScriptNeedSequence(user))
        sequence->GetScene()->ClearSceneText(resource);
}

void CinScriptStopVoice(IContext* context, void* user) {
    // The type test in the lookup is again what makes the cast to text valid.
    if (CContent* text = CinScriptPopContent(context, CinScriptNeedSequence(user), CONTENT_TEXT))
        static_cast<CText*>(text)->StopVoice();
}

void CinScriptSetActorParams(IContext* context, void* user) {
    CContent* model = CinScriptPopContent(context, CinScriptSequenceOf(user), CONTENT_MODEL);
    // The hint and both tokens are taken whether or not the model was found, in the order the
    // script gives them.
    const int32_t hint = CinScriptWhole(context->PopNumber());
    const Token64 token1 = context->PopToken();
    const Token64 token2 = context->PopToken();
    if (model)
        CinModelSetActorParams(model, hint, token1, token2);
}

void CinScriptRefreshAttachment(IContext* context, void* user) {
    // Uses the lookup that does not assert, so a run without a sequence passes quietly.
    CinScriptModelOperation(context, CinScriptSequenceOf(user), CinModelRefreshAttachment);
}

void CinScriptSetModelPitch(IContext* context, void* user) {
    CContent* model = CinScriptPopContent(context, CinScriptSequenceOf(user), CONTENT_MODEL);
    // Taken before the model is tested, to keep the stack in step.
    const float degrees = context->PopNumber();
    if (model)
        CinModelSetScriptPitch(model, degrees);
}

// The opacity of every content of the sequence before (or after) the named
// one in group order.
void CinScriptFadeContentsBeside(IContext* context, void* user, bool before) {
    // Name, target and seconds are popped before any early return below.
    const Token64 name = context->PopToken();
    const SCinScriptFade values = CinScriptPopFade(context);
    CSequence* sequence = CinScriptNeedSequence(user);
    if (!sequence || !CinScriptFinite(values.target, values.seconds))
        return;
    const CContent* named = sequence->FindContent(name);
    // Without this return an unknown name would never be met, and the "before" form would fade
    // every content of the sequence.
    if (!named)
        return;
    // Turns true once the walk reaches the named content.
    bool seen = false;
    for (uint32_t i = 0; i < sequence->GetContentCount(); ++i) {
        CContent* content = sequence->GetContent(i);
        if (content == named) {
            seen = true;
            continue;
        }
        // The two flags differ exactly on the wanted side. With contents A, B, C and B named,
        // "before" is true at A (false against true) and no longer at C, while "after" picks C
        // alone. The named content was skipped above, and empty slots are passed over.
        if (content && seen != before)
            content->FadeOpacityTo(values.target, values.seconds);
    }
}

void CinScriptFadeContentsBefore(IContext* context, void* user) {
    CinScriptFadeContentsBeside(context, user, true);
}

void CinScriptFadeContentsAfter(IContext* context, void* user) {
    CinScriptFadeContentsBeside(context, user, false);
}

// The function is used for registration, the name only for looking up by number.
struct SCinScriptFunction {
    const char* name;
    Script::FFunction function;
};

// A row's place is its number, so it must match ECinScriptFunction: row 16 is FadeSequence, as is
// CIN_SCRIPT_FN_FADE_SEQUENCE. Swapping rows would make scripts call the wrong function without
// any error. The array size rejects a row too many, but a row too few would compile and leave a
// null entry at the end.
constexpr SCinScriptFunction s_functions[CIN_SCRIPT_FN_COUNT] = {
    {"SeekSequence", CinScriptSeekSequence},
    {"PlaySequence", CinScriptPlaySequence},
    {"GetZero", CinScriptGetZero},
    {"IsSequencePlaying", CinScriptIsSequencePlaying},
    {"SetModelFile", CinScriptSetModelFile},
    {"SetModelAppearance", CinScriptSetModelAppearance},
    {"ResolveToken", CinScriptResolveToken},
    {"GetGameValue", CinScriptGetGameValue},
    {"SetContentPosition", CinScriptSetContentPosition},
    {"SetContentRotation", CinScriptSetContentRotation},
    {"SetContentScale", CinScriptSetContentScale},
    {"GetVariable", CinScriptGetVariable},
    {"SetVariable", CinScriptSetVariable},
    {"GetContentScreenX", CinScriptGetContentScreenX},
    {"GetContentScreenY", CinScriptGetContentScreenY},
    {"ReloadModel", CinScriptReloadModel},
    {"FadeSequence", CinScriptFadeSequence},
    {"FadeContent", CinScriptFadeContent},
    {"FadeContentIntensity", CinScriptFadeContentIntensity},
    {"RunScript", CinScriptRunScript},
    {"SetText", CinScriptSetText},
    {"ClearSceneText", CinScriptClearSceneText},
    {"StopVoice", CinScriptStopVoice},
    {"SetActorParams", CinScriptSetActorParams},
    {"RefreshAttachment", CinScriptRefreshAttachment},
    {"SetModelPitch", CinScriptSetModelPitch},
    {"FadeContentsBefore", CinScriptFadeContentsBefore},
    {"FadeContentsAfter", CinScriptFadeContentsAfter},
};

}  // namespace

// No number is passed along: a function gets its number from its turn in this loop, so nothing
// else may be added to the context before it.
void CinRegisterScriptFunctions(Script::IContext* context) {
    for (const SCinScriptFunction& entry : s_functions)
        context->AddFunction(entry.function);
}

// The number is unsigned, so one comparison covers the range: 27 gives the last name, 28 and above
// give null.
const char* CinScriptFunctionName(uint32_t number) {
    return number < CIN_SCRIPT_FN_COUNT ? s_functions[number].name : nullptr;
}

}  // namespace Cinema
