#pragma once
// Test support: SDL's input-method events as the window receives them.

#include <SDL.h>

#include <cstdint>

// Editing text with its cursor and highlighted length (-1: none).
inline SDL_Event Win32TestSdlEditing(const char* text, int32_t start, int32_t length = -1) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, text, sizeof(event.edit.text));
    event.edit.start = start;
    event.edit.length = length;
    return event;
}

// Committed or typed text.
inline SDL_Event Win32TestSdlText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}
