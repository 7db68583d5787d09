#pragma once
// The sound engine's native functions of the script context: the calls that
// cue handlers and music conditions make (docs/audio-script-functions.md).
// Byte code calls them by number, their place in the table below; each takes
// its arguments off the stack first argument first (so byte code pushes the
// last argument first) and gives at most one value. The run's object is the
// script whose handler runs, or none for a music condition: a function that
// needs a script then only takes its arguments and gives its no-script
// value.

#include <cstdint>

namespace Script {
class IContext;
}

namespace Audio {

// The functions' numbers.
enum EScriptFunction : uint32_t {
    SCRIPT_FN_EXECUTE_HANDLER = 0,
    SCRIPT_FN_PLAY_META_SOUND = 1,
    SCRIPT_FN_PLAY_CUE = 2,
    SCRIPT_FN_GET_GLOBAL_PROPERTY = 3,
    SCRIPT_FN_GET_PROPERTY = 4,
    SCRIPT_FN_SET_GLOBAL_PROPERTY = 5,
    SCRIPT_FN_SET_PROPERTY = 6,
    SCRIPT_FN_RANDOM = 7,
    SCRIPT_FN_STOP_ALL_META_SOUNDS = 8,
    SCRIPT_FN_STOP_META_SOUND = 9,
    SCRIPT_FN_POST_ENGINE_CUE = 10,
    SCRIPT_FN_GET_CATEGORY_PLAYING = 11,
    SCRIPT_FN_HAS_META_SOUND = 12,
    SCRIPT_FN_IS_META_SOUND_ACTIVE = 13,
    SCRIPT_FN_PLAY_MUSIC = 14,
    SCRIPT_FN_STOP_MUSIC = 15,
    SCRIPT_FN_GET_LISTENER_DISTANCE = 16,
    SCRIPT_FN_GET_REFERENCE_DISTANCE = 17,
    SCRIPT_FN_PLAY_META_SOUND_EX = 18,
    SCRIPT_FN_DEBUG_OUT = 19,
    SCRIPT_FN_STOP_ALL_MUSIC = 20,
    SCRIPT_FN_CLEAR_CUES = 21,
    SCRIPT_FN_IS_META_SOUND_PLAYING = 22,
    SCRIPT_FN_EXECUTE_HANDLER_ALL = 23,
    SCRIPT_FN_RESERVED_24 = 24,
    SCRIPT_FN_RESERVED_25 = 25,
    SCRIPT_FN_IS_MUSIC_PLAYING = 26,
    SCRIPT_FN_IS_MUSIC_ACTIVE = 27,
    SCRIPT_FN_GET_CURRENT_MUSIC = 28,
    SCRIPT_FN_SET_SNAPSHOT = 29,
    SCRIPT_FN_SET_SCRIPT_VOLUME = 30,
    SCRIPT_FN_SET_SCRIPT_PITCH = 31,
    SCRIPT_FN_SET_SCRIPT_PARAMETER = 32,
    SCRIPT_FN_GET_USER_SCALE = 33,
    SCRIPT_FN_GET_EMITTER_ANGLE = 34,
    SCRIPT_FN_COUNT = 35,
};

// Byte code's decibels and semitones are limited to these before they
// become factors, so that no value gives an infinite volume or pitch; a
// value that is not a number counts as 0.
inline constexpr float SCRIPT_FN_MIN_DECIBELS = -100.0f;
inline constexpr float SCRIPT_FN_MAX_DECIBELS = 40.0f;
inline constexpr float SCRIPT_FN_MAX_SEMITONES = 48.0f;

// Adds the functions to the context in the order of their numbers (the
// engine's start does it once, before any byte code runs).
void AudioScriptFunctionsRegister(Script::IContext* context);

// The function's name ("ExecuteHandler"; "Reserved" for 24 and 25; null
// past the table).
const char* AudioScriptFunctionName(uint32_t number);

}  // namespace Audio
