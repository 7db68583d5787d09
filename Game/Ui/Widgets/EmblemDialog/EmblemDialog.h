#pragma once
// The guild emblem editor, dialog 10: two image grids (backgrounds and
// foregrounds), the colour picker with its three colour slots and the
// preview with its four flag buttons and model choice. The editor holds the
// emblem being edited; Apply and OK send it to the player's guild. Open it
// through the dialog manager (UiDialogMgr()->OpenEmblem()); the manager asks
// EmblemDialogCanOpen first. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Content {
class IColorDef;
}  // namespace Content

enum : uint32_t {
    EMBLEM_COLOR_SLOTS = 3,
    // The editor's children.
    EMBLEM_DIALOG_CHILD_BACKGROUND_GRID = 0,
    EMBLEM_DIALOG_CHILD_APPLY = 1,
    EMBLEM_DIALOG_CHILD_CLOSE = 2,
    EMBLEM_DIALOG_CHILD_OK = 3,
    EMBLEM_DIALOG_CHILD_COLOR_PICKER = 4,
    EMBLEM_DIALOG_CHILD_FOREGROUND_GRID = 5,
    EMBLEM_DIALOG_CHILD_PREVIEW = 6,
    // The grid frame's style bit of the background grid.
    EMBLEM_GRID_STYLE_BACKGROUND = 0x100,
    // The image grid's children.
    EMBLEM_GRID_CHILD_HEADING = 0,
    EMBLEM_GRID_CHILD_SELECTION = 1,
    // The colour picker's children; the slot swatches are 2, 3 and 4.
    EMBLEM_PICKER_CHILD_HEADING = 0,
    EMBLEM_PICKER_CHILD_VIEW = 1,
    EMBLEM_PICKER_CHILD_SLOT0 = 2,
    // The colour grid's swatch i is this + i.
    EMBLEM_COLOR_GRID_CHILD_SWATCH = 256,
    // The preview's children: the flag buttons 0 to 3 (bits 1, 2, 4, 8).
    EMBLEM_PREVIEW_CHILD_FLAG0 = 0,
    EMBLEM_PREVIEW_CHILD_MODELS = 4,
    EMBLEM_PREVIEW_CHILD_IMAGE = 5,
    EMBLEM_PREVIEW_CHILD_HEADING = 6,
    EMBLEM_PREVIEW_CHILD_LABEL_LEFT = 7,
    EMBLEM_PREVIEW_CHILD_LABEL_RIGHT = 8,
    EMBLEM_PREVIEW_FLAG_BUTTONS = 4,
    EMBLEM_PREVIEW_MODELS = 6,
};

// The emblem as the editor holds it: positions in the two image lists,
// the three dye colours and the four flag bits.
struct EmblemDialogEmblem {
    uint32_t background;
    uint32_t foreground;
    const Content::IColorDef* colors[EMBLEM_COLOR_SLOTS];
    uint32_t flags;
};

namespace Ui::EmblemDialog {

// What the image grids ask of the editor and tell it.
class IEmblemGridNotify {
public:
    // Copies min(count, 3) of the current colours into colors.
    virtual void GetColors(const Content::IColorDef** colors, uint32_t count) = 0;
    virtual void OnImageSelected(bool background, uint32_t index) = 0;

protected:
    ~IEmblemGridNotify() = default;
};

class IEmblemColorPickerNotify {
public:
    virtual void OnColorSelected(const Content::IColorDef* color, uint32_t slot) = 0;
    virtual void GetColors(const Content::IColorDef** colors, uint32_t count) = 0;

protected:
    ~IEmblemColorPickerNotify() = default;
};

class IEmblemPreviewNotify {
public:
    virtual void OnFlagToggled(uint32_t bit) = 0;

protected:
    ~IEmblemPreviewNotify() = default;
};

class IEmblemGrid {
public:
    using Notify = IEmblemGridNotify;
    // Renders every button's picture anew with the editor's colours.
    virtual void Populate() = 0;

protected:
    ~IEmblemGrid() = default;
};

class IEmblemColorPicker {
public:
    using Notify = IEmblemColorPickerNotify;
    // Shows the editor's colours and marks the active slot's in the grid.
    virtual void Populate() = 0;

protected:
    ~IEmblemColorPicker() = default;
};

class IEmblemPreview {
public:
    using Notify = IEmblemPreviewNotify;
    virtual void SetEmblem(const EmblemDialogEmblem& emblem) = 0;

protected:
    ~IEmblemPreview() = default;
};

// The editor's own interface: the emblem being edited.
class IEmblemDialogFrame {
public:
    virtual const EmblemDialogEmblem& GetEmblem() const = 0;

protected:
    ~IEmblemDialogFrame() = default;
};

}  // namespace Ui::EmblemDialog

// Whether the editor may open: a controlled player whose guild the guild
// client knows. False with a Warning line otherwise.
bool EmblemDialogCanOpen();

// The dialog page's frame procedure (the dialog manager's table, dialog 10).
void EmblemDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
// The parts, for tests and for the editor.
void EmblemGridProc(const FrameMsgHdr* hdr, void* param, void* out);
void EmblemButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
void EmblemColorPickerProc(const FrameMsgHdr* hdr, void* param, void* out);
void EmblemColorPickerGridProc(const FrameMsgHdr* hdr, void* param, void* out);
void EmblemPreviewProc(const FrameMsgHdr* hdr, void* param, void* out);
void EmblemPreviewImgProc(const FrameMsgHdr* hdr, void* param, void* out);

// ---- The arithmetic, shared by the widgets and their tests ----

// Colour swatches per row of a grid w wide: ceil(w / 32) - 1; 0 for a grid
// 64 wide or narrower (nothing is placed then).
uint32_t EmblemColorGridColumns(float width);
// Swatch i's rectangle in a grid w wide whose top edge is top.
FrameRect EmblemColorGridSwatchRect(uint32_t index, uint32_t columns, float width, float top);
// The turn angle after a drag by dx, wrapped into (-2 pi, 2 pi).
float EmblemPreviewTurnBy(float angle, float dx);
