#pragma once
// The performance HUD: a developer overlay that the driver layer draws
// itself after the frame, before present and before a read-back. Each
// performance graph (Engine/Gr/GrPerfGraph.h) that has received samples gets
// a page: its series as coloured line strips over a grid, value labels, a
// title, a legend and a box of numbered toggles. One page shows at a time;
// Tab switches pages and Alt with a digit or letter flips a toggle (the game
// window's procedure calls in). Text is rendered once into textures through
// the window layer's fonts; drawing uses pre-transformed vertices and the
// fixed-function pipeline. Driver thread only.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Kits/D3d9/D3d9.h"

#include <cstdint>

enum : uint32_t {
    DX_HUD_FVF_LINE = D3DFVF_XYZRHW | D3DFVF_DIFFUSE,                 // 0x44
    DX_HUD_FVF_TEXT = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,  // 0x144
    DX_HUD_TEXT_WIDTH = 128,  // text textures and quads
    DX_HUD_LINE_HEIGHT = 16,
    DX_HUD_VALUE_LABELS = 10,
    DX_HUD_LABEL_CHARS = 16,  // a value label, terminator included
    DX_HUD_SIDE = 192,        // the room right of the plot for the labels and boxes
    DX_HUD_BOX_WIDTH = 120,   // legend and toggle boxes
    DX_HUD_TOGGLE_HEIGHT = 20,
    DX_HUD_CHECK_SIZE = 16,
    DX_HUD_MEM_CATEGORY = 33,  // "Gr"
};

enum : D3DCOLOR {
    DX_HUD_WHITE = 0xFFFFFFFF,
    DX_HUD_GRID_GREY = 0xFF7F7F7F,
    DX_HUD_CLEAR_GREY = 0xFFC0C0C0,  // the name of a toggle that is off
};

// Lines: 20 bytes, DX_HUD_FVF_LINE.
struct DxHudLineVertex {
    float x;
    float y;
    float z;
    float rhw;
    D3DCOLOR color;
};
// Text quads: 28 bytes, DX_HUD_FVF_TEXT.
struct DxHudTextVertex {
    float x;
    float y;
    float z;
    float rhw;
    D3DCOLOR color;
    float u;
    float v;
};

// A page's text textures, in the order their quads are drawn.
enum EDxHudText : uint32_t {
    DX_HUD_TEXT_VALUES,   // ten value labels, the lowest first
    DX_HUD_TEXT_TITLES,   // the graph's title, "Legend", "Toggles"
    DX_HUD_TEXT_LEGEND,   // one line per series name
    DX_HUD_TEXT_TOGGLES,  // one line per toggle name; none without toggles
    DX_HUD_TEXTS,
};

// Lines of wide text in a 128-wide texture, 16 pixels a line: white, the
// alpha taken from the rendered glyphs. Null texture when it could not be
// made.
struct DxHudText {
    IDirect3DTexture9* texture = nullptr;
    uint32_t height = 0;  // lines x 16, rounded up to a power of two
};

struct DxHudRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct DxHudPage {
    int32_t graphId = -1;
    float minimum = 0;
    float maximum = 0;
    uint32_t seriesCount = 0;
    TFArray<D3DCOLOR> colors;
    // seriesCount runs of pointCount points each; empty before the first
    // layout.
    TFArray<DxHudLineVertex> points;
    uint32_t pointCount = 0;
    uint32_t writeAt = 0;  // shared by every series
    uint32_t toggleCount = 0;
    uint32_t toggles = 0;
    bool changed = false;  // toggles flipped since the last layout
    DxHudText texts[DX_HUD_TEXTS];
    bool valuesBuilt = false;  // the value-label texture was attempted

    // The layout: for a back-buffer width x 8 / 10 and height.
    int32_t layoutRight = -1;
    int32_t layoutHeight = -1;
    DxHudRect graph{};
    DxHudRect legend{};
    DxHudRect toggleBox{};  // empty without a toggle box
    TFArray<DxHudLineVertex> lines;  // pairs: outline, grid, boxes, ticks
    TFArray<DxHudTextVertex> quads[DX_HUD_TEXTS];  // six vertices a line shown

    static void* operator new(size_t bytes);
    static void operator delete(void* page);
};

struct DxHud {
    uint32_t current = 0;  // page index, 0 for none
    IDirect3DDevice9* device = nullptr;
    TFArray<DxHudPage*> pages;  // by graph id; entry 0 stays empty
    bool enabled = true;

    static void* operator new(size_t bytes);
    static void operator delete(void* hud);
};

// GR_CMD_SET_PERF_HUD: on makes the HUD when there is none, else enables
// it; off disables it and keeps its pages. Asserts "context->device";
// GR_RESULT_DEVICE_LOST on a lost device.
uint32_t DxHudSetCommand(DxContext* context, const GrCmd& cmd);
// GR_CMD_PERF_GRAPH: with a HUD, the sample goes to the graph's page, made
// on the graph's first sample. Always GR_RESULT_OK.
uint32_t DxHudSampleCommand(DxContext* context, const GrCmd& cmd);

// Adds one value per series of graph id to its page.
void DxHudAddSample(DxHud* hud, int32_t graphId, const float* values);
// Draws the current page over the back buffer (nothing when disabled or
// without pages); a back buffer that cannot be read skips the frame.
void DxHudDraw(DxHud* hud, IDirect3DDevice9* device);
// Present and read-back: the fixed blend mode, the HUD, and the vertex
// declaration forgotten. Nothing without a HUD.
void DxDevDrawHud(DxContext* context);
// Tab (forwards) and Shift+Tab (backwards): the next page that exists; 0
// when there is none.
void DxHudNextPage(DxHud* hud, bool backwards);
// Alt with a character: "0" to "9" flip toggle 0 to 9, "a" to "z" toggle
// (code - 87) modulo 32; only while enabled and a page shows. The new
// toggles go back to the graph.
void DxHudKey(DxHud* hud, uint32_t character);
// The graph's id was released: its page goes; when it was shown, the next
// page shows.
void DxHudRemoveGraph(DxHud* hud, int32_t graphId);
// With the device: every page and its textures, then the HUD.
void DxHudDestroy(DxContext* context);

// Value label k (0 to 9) of a range: minimum + (k + 1) / 10 of the span,
// in whole numbers when the span is a multiple of ten.
void DxHudValueLabel(float minimum, float maximum, uint32_t k, char16_t (&label)[DX_HUD_LABEL_CHARS]);
// A page's layout for a back buffer of width x height.
void DxHudLayout(DxHudPage* page, IDirect3DDevice9* device, uint32_t width, uint32_t height);
// Makes a text texture of count lines; text.texture stays null on failure.
void DxHudMakeText(IDirect3DDevice9* device, const char16_t* const* lines, uint32_t count,
                   DxHudText* text);
void DxHudReleaseText(DxHudText* text);
