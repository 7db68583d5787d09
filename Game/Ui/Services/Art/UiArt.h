#pragma once
// Shared UI art: quads of art files of the game data by their base ids
// (archive file-id paths) through the UI material cache, and the highlight
// frame around a hovered or selected list entry. Drawing runs while the
// frame paints. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Services/File3/File.h"

#include <cstdint>

class CIGrMaterial;

// The highlight art: 16 x 16 nine-patches.
enum : uint32_t {
    UI_ART_HIGHLIGHT_HOVERED = 154989,
    UI_ART_HIGHLIGHT_SELECTED = 154990,
    UI_ART_HIGHLIGHT_SELECTED_HOVERED = 154991,
};
inline constexpr float UI_ART_HIGHLIGHT_SIZE = 16;
// How far the highlight reaches outside the entry on every side.
inline constexpr float UI_ART_HIGHLIGHT_OUTSET = 2;

// The file name of an art file of the game data by its base id (its
// archive file-id path), as the material cache, the texture loader and the
// image frames take it; it lives as long as the object.
class CUiArtName {
public:
    explicit CUiArtName(uint32_t fileId) { MakeArchiveFileIdPath(fileId, m_path); }
    const char16_t* Get() const { return m_path; }

private:
    char16_t m_path[ARCHIVE_FILE_ID_PATH_CHARS];
};

// The material of the art file with the material shader, one reference for
// the caller; null when the cache cannot make it.
CIGrMaterial* UiArtMaterial(uint32_t fileId, uint32_t shader);

// One quad of the art file: the caller's params (texture rectangles,
// insets, rotation, colour) with the file's material at artSize over rect
// on the layer. Nothing when the material cannot be made.
void UiArtDrawQuad(uint32_t frameId, uint32_t fileId, uint32_t shader, Vec2 artSize, FrameContentParams params,
                   const FrameRect& rect, uint32_t layer);
// The same with the material of an art file named by its path.
void UiArtDrawNamedQuad(uint32_t frameId, const char16_t* filename, uint32_t shader, Vec2 artSize,
                        FrameContentParams params, const FrameRect& rect, uint32_t layer);
// The same with the two-file material of the art files and a shader that
// takes two textures.
void UiArtDrawQuad2(uint32_t frameId, uint32_t fileId0, uint32_t fileId1, uint32_t shader, Vec2 artSize,
                    FrameContentParams params, const FrameRect& rect, uint32_t layer);

// The same with the two-file material of the named art files.
void UiArtDrawNamedQuad2(uint32_t frameId, const char16_t* filename0, const char16_t* filename1, uint32_t shader,
                         Vec2 artSize, FrameContentParams params, const FrameRect& rect, uint32_t layer);

// The same with the three-file material of the named art files.
void UiArtDrawNamedQuad3(uint32_t frameId, const char16_t* const filenames[3], uint32_t shader, Vec2 artSize,
                         FrameContentParams params, const FrameRect& rect, uint32_t layer);

// The art file tiled along the bottom and top edges of rect (a horizontal
// strip of artSize, from the frame's start phase) in the colour.
void UiArtDrawTiledTopAndBottom(uint32_t frameId, uint32_t fileId, uint32_t shader, Vec2 artSize,
                                const FrameRect& rect, uint32_t layer, uint32_t color);

// The dark translucent backdrop of the game's pop-up windows and lists,
// ARGB, drawn under their content.
inline constexpr uint32_t UI_ART_BACKDROP_COLOR = 0xE0101010;
// The backdrop over the paint rectangle on layer 0.
void UiArtDrawBackdrop(uint32_t frameId, const FramePaintMsg& paint);

// The highlight art of the state: 0 when neither flag is set.
uint32_t UiArtHighlightFile(bool selected, bool hovered);
// The highlight frame of the state around rect (grown by the outset) on the
// layer, a nine-patch whose corners keep a third of the art; nothing when
// neither flag is set or the grown rectangle is smaller than a corner.
void UiArtDrawHighlight(uint32_t frameId, const FrameRect& rect, uint32_t layer, bool selected, bool hovered);
