#pragma once
// What the instance dialogs share: the map a player goes back to on
// leaving an instance, map names, and the text and button children they
// build their pages from. Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Content {
class IMapDef;
}

// The map id the player returns to when the mission client knows no last
// public map.
inline constexpr uint32_t DLG_INSTANCE_FALLBACK_MAP_ID = 15;
// The mouse buttons every instance dialog button takes (the three buttons
// and hovering).
inline constexpr uint32_t DLG_INSTANCE_BUTTON_MOUSE = 0x17;
// The text that shows its parameter 7, a literal string.
inline constexpr uint32_t DLG_INSTANCE_TEXT_LITERAL = 49787;

// The last public map's definition (the fallback map while the mission
// client knows none); null, reported with the caller's text, when the
// content lacks it.
const Content::IMapDef* DlgInstanceLastPublicMap(const char* assertText);
// The map's name as a coded text; the empty text for no map.
const char16_t* DlgInstanceMapName(const Content::IMapDef* map);
// A text child (style 0x30) with the coded text and text style; its frame.
uint32_t DlgInstanceTextCreate(uint32_t parent, uint32_t childCode, const char16_t* codedText, int32_t textStyle);
// A dialog button child with the coded label that takes the instance
// dialogs' mouse buttons; its frame.
uint32_t DlgInstanceButtonCreate(uint32_t parent, uint32_t childCode, const char16_t* codedLabel);
// The native size of the parent's child of that code; 0, 0 without one.
Vec2 DlgInstanceChildSize(uint32_t parent, uint32_t childCode);
// The same, fitted to the width.
Vec2 DlgInstanceChildSizeFit(uint32_t parent, uint32_t childCode, float width);
