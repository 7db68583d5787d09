#pragma once
// The art files of the game data that the UI root loads itself, by base id
// (archive file-id paths): the seven system cursors (32 x 32) and the
// message box's images (256 x 64, three 64 x 64 cells from the left). The
// content set writes its art under these ids.

#include <cstdint>

enum : uint32_t {
    UI_ART_CURSOR_FIRST = 0x7000,  // cursor n at UI_ART_CURSOR_FIRST + n
    UI_ART_CURSORS = 7,
    UI_ART_MESSAGE_BOX_IMAGES = 0x7010,
};
