#pragma once
// The cinema's native functions of the script context: the calls that
// cut-scene scripts make (docs/cinema-script.md). Byte code calls them by
// number, their place in the table below, which compiled scripts rely on.
// Each takes its arguments off the stack first argument first (byte code
// pushes the last argument first) and gives at most one value. The run's
// object is the Cinema::CSequence the script runs for. A content token
// names a content of that sequence; a function meant for another content
// type, or a token that names none, takes its arguments and does nothing
// (a result-giving one gives 0).

#include <cstdint>

namespace Audio {
class IScript;
}

namespace Script {
class IContext;
}

namespace Cinema {

class CContent;

// The functions' numbers.
enum ECinScriptFunction : uint32_t {
    CIN_SCRIPT_FN_SEEK_SEQUENCE = 0,
    CIN_SCRIPT_FN_PLAY_SEQUENCE = 1,
    CIN_SCRIPT_FN_GET_ZERO = 2,
    CIN_SCRIPT_FN_IS_SEQUENCE_PLAYING = 3,
    CIN_SCRIPT_FN_SET_MODEL_FILE = 4,
    CIN_SCRIPT_FN_SET_MODEL_APPEARANCE = 5,
    CIN_SCRIPT_FN_RESOLVE_TOKEN = 6,
    CIN_SCRIPT_FN_GET_GAME_VALUE = 7,
    CIN_SCRIPT_FN_SET_CONTENT_POSITION = 8,
    CIN_SCRIPT_FN_SET_CONTENT_ROTATION = 9,
    CIN_SCRIPT_FN_SET_CONTENT_SCALE = 10,
    CIN_SCRIPT_FN_GET_VARIABLE = 11,
    CIN_SCRIPT_FN_SET_VARIABLE = 12,
    CIN_SCRIPT_FN_GET_CONTENT_SCREEN_X = 13,
    CIN_SCRIPT_FN_GET_CONTENT_SCREEN_Y = 14,
    CIN_SCRIPT_FN_RELOAD_MODEL = 15,
    CIN_SCRIPT_FN_FADE_SEQUENCE = 16,
    CIN_SCRIPT_FN_FADE_CONTENT = 17,
    CIN_SCRIPT_FN_FADE_CONTENT_INTENSITY = 18,
    CIN_SCRIPT_FN_RUN_SCRIPT = 19,
    CIN_SCRIPT_FN_SET_TEXT = 20,
    CIN_SCRIPT_FN_CLEAR_SCENE_TEXT = 21,
    CIN_SCRIPT_FN_STOP_VOICE = 22,
    CIN_SCRIPT_FN_SET_ACTOR_PARAMS = 23,
    CIN_SCRIPT_FN_REFRESH_ATTACHMENT = 24,
    CIN_SCRIPT_FN_SET_MODEL_PITCH = 25,
    CIN_SCRIPT_FN_FADE_CONTENTS_BEFORE = 26,
    CIN_SCRIPT_FN_FADE_CONTENTS_AFTER = 27,
    CIN_SCRIPT_FN_COUNT = 28,
};

// Adds the functions to the context in the order of their numbers (the
// cinema context's Init does it once, before any byte code runs).
void CinRegisterScriptFunctions(Script::IContext* context);

// The function's name ("SeekSequence"; null past the table).
const char* CinScriptFunctionName(uint32_t number);

// A float argument used as an integer: truncated toward zero; one that is
// not a number, or lies beyond 32 bits, gives 0.
int32_t CinScriptWhole(float value);

// --- what the functions ask of image, model and text content -----------------
// Each is called only with a content of its type (the function checks the
// group's type first).

void CinImageSetScriptPosition(CContent* image, float x, float y);
void CinImageSetScriptRotation(CContent* image, float degrees);
void CinImageSetScriptScale(CContent* image, float x, float y);
// The stored pixel position of the image's centre; false when none is
// stored.
bool CinImageGetScreenPosition(const CContent* image, float* x, float* y);

void CinModelSetScriptFile(CContent* model, uint64_t fileToken);
void CinModelSetScriptAppearance(CContent* model, uint64_t fileToken);
// The position as the model stores it (a portrait model's already turned
// into its own space by the caller).
void CinModelSetScriptPosition(CContent* model, float x, float y, float z);
void CinModelSetScriptYaw(CContent* model, float degrees);
void CinModelSetScriptPitch(CContent* model, float degrees);
void CinModelSetScriptScale(CContent* model, float scale);
void CinModelSetActorParams(CContent* model, int32_t hint, uint64_t token1, uint64_t token2);
void CinModelRefreshAttachment(CContent* model);
// The stored pixel position of the model's origin; false when none is
// stored.
bool CinModelGetScreenPosition(const CContent* model, float* x, float* y);

}  // namespace Cinema
