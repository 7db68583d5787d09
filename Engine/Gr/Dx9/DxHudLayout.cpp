// The HUD page's layout for a back-buffer size: the plot left, its value
// labels on its right edge, the legend and toggle boxes right of them, and
// every line and text quad in pre-transformed vertices.

#include "Core/Basics/Str.h"
#include "Engine/Gr/Dx9/DxHud.h"

#include <cmath>

namespace {

// Turns a page and a back-buffer size into ready-to-draw vertices in screen pixels. The layout
// first sets the plot rectangle, then restarts the curves if the size changed, and rebuilds the
// lines and text quads from empty lists. The steps depend on each other: the legend hangs on the
// plot, the toggle box on the legend, and the titles on all three. Text quads only pick a line out
// of a texture made earlier, so the value labels must exist before the grid is laid out.
void DxHudAddLine(DxHudPage* page, float x0, float y0, float x1, float y1, D3DCOLOR color) {
    page->lines.Add(DxHudLineVertex{x0, y0, 0, 1, color});
    page->lines.Add(DxHudLineVertex{x1, y1, 0, 1, color});
}

void DxHudAddOutline(DxHudPage* page, const DxHudRect& r, D3DCOLOR color) {
    const float left = float(r.left);
    const float top = float(r.top);
    const float right = float(r.right);
    const float bottom = float(r.bottom);
    DxHudAddLine(page, left, top, right, top, color);
    DxHudAddLine(page, right, top, right, bottom, color);
    DxHudAddLine(page, right, bottom, left, bottom, color);
    DxHudAddLine(page, left, bottom, left, top, color);
}

// A 128 x 16 quad at (x, y) showing one line of a text texture, as two
// clockwise triangles.
void DxHudAddQuad(DxHudPage* page, EDxHudText text, uint32_t line, float x, float y, D3DCOLOR color) {
    const DxHudText& texture = page->texts[text];
    // Without a texture the height may be 0 and there is nothing to show; the quad list stays
    // empty and drawing skips it.
    if (!texture.texture)
        return;
    const float v0 = float(line * DX_HUD_LINE_HEIGHT) / float(texture.height);
    const float v1 = float((line + 1) * DX_HUD_LINE_HEIGHT) / float(texture.height);
    const float x1 = x + float(DX_HUD_TEXT_WIDTH);
    const float y1 = y + float(DX_HUD_LINE_HEIGHT);
    const DxHudTextVertex corners[6] = {
        {x, y, 0, 1, color, 0, v0},   {x1, y, 0, 1, color, 1, v0}, {x, y1, 0, 1, color, 0, v1},
        {x1, y, 0, 1, color, 1, v0},  {x1, y1, 0, 1, color, 1, v1}, {x, y1, 0, 1, color, 0, v1},
    };
    page->quads[text].Add(corners, 6);
}

// Every series starts flat at the bottom, one point every two pixels.
void DxHudResetPoints(DxHudPage* page, int32_t right) {
    // Right less the side room is the plot's width. A back buffer 400 wide has right = 320, a span
    // of 128 and 64 points, at x = 4, 6 and so on to 130. A buffer too narrow for the side room
    // gets no points, and samples are then dropped.
    const int32_t span = right - int32_t(DX_HUD_SIDE);
    page->pointCount = span > 0 ? uint32_t(span / 2) : 0;
    page->points.SetCount(page->seriesCount * page->pointCount);
    page->writeAt = 0;
    // Each vertex gets its final x and colour here; storing a sample rewrites just y. The graph
    // rectangle must be set already, since its bottom is the starting height.
    for (uint32_t s = 0; s < page->seriesCount; ++s)
        for (uint32_t i = 0; i < page->pointCount; ++i)
            page->points[s * page->pointCount + i] = {float(4 + 2 * i), float(page->graph.bottom), 0, 1,
                                                      page->colors[s]};
}

void DxHudBuildValueLabels(DxHudPage* page, IDirect3DDevice9* device) {
    char16_t labels[DX_HUD_VALUE_LABELS][DX_HUD_LABEL_CHARS];
    const char16_t* lines[DX_HUD_VALUE_LABELS];
    for (uint32_t k = 0; k < DX_HUD_VALUE_LABELS; ++k) {
        DxHudValueLabel(page->minimum, page->maximum, k, labels[k]);
        lines[k] = labels[k];
    }
    DxHudMakeText(device, lines, DX_HUD_VALUE_LABELS, &page->texts[DX_HUD_TEXT_VALUES]);
    // Set whether or not the texture was made, so a failure is not tried again at every layout.
    // One build is enough because the labels depend on the range alone, not on the size.
    page->valuesBuilt = true;
}

void DxHudLayoutGrid(DxHudPage* page) {
    const DxHudRect& g = page->graph;
    const float height = float(g.bottom - g.top);
    DxHudAddOutline(page, g, DX_HUD_WHITE);
    // Nine inner lines divide the plot into tenths; the outline supplies the top and bottom. With
    // the plot from y 40 to 160 they lie at 52, 64 and so on to 148.
    for (uint32_t k = 1; k < 10; ++k) {
        const float y = float(g.top) + float(k) / 10.0f * height;
        DxHudAddLine(page, float(g.left + 1), y, float(g.right), y, DX_HUD_GRID_GREY);
    }
    for (uint32_t i = 0; i < DX_HUD_VALUE_LABELS; ++i)
        DxHudAddQuad(page, DX_HUD_TEXT_VALUES, DX_HUD_VALUE_LABELS - 1 - i, float(g.right + 1),
                     float(g.top) + float(i) / 10.0f * height - 8.0f, DX_HUD_WHITE);
}

// The box is 120 wide and ends 4 pixels before right, with 16 pixels of height per series. For
// right = 320, top = 40 and two series it is 196 to 316 by 40 to 72. Each name takes its curve's
// colour, which is what links the two.
void DxHudLayoutLegend(DxHudPage* page, int32_t right) {
    const int32_t top = page->graph.top;
    page->legend = {right - 124, top, right - 4, top + int32_t(DX_HUD_LINE_HEIGHT * page->seriesCount)};
    DxHudAddOutline(page, page->legend, DX_HUD_WHITE);
    for (uint32_t i = 0; i < page->seriesCount; ++i)
        DxHudAddQuad(page, DX_HUD_TEXT_LEGEND, i, float(page->legend.left + 2),
                     float(top + int32_t(DX_HUD_LINE_HEIGHT * i)), page->colors[i]);
}

void DxHudLayoutToggle(DxHudPage* page, uint32_t i) {
    const DxHudRect& box = page->toggleBox;
    // Rows are 20 pixels apart and the check box is 16 high, so 2 pixels stay free above and below
    // it.
    const int32_t y = box.top + 2 + int32_t(DX_HUD_TOGGLE_HEIGHT * i);
    const DxHudRect check = {box.left + 2, y, box.left + 2 + int32_t(DX_HUD_CHECK_SIZE),
                             y + int32_t(DX_HUD_CHECK_SIZE)};
    const bool set = (page->toggles >> i & 1) != 0;
    DxHudAddOutline(page, check, DX_HUD_WHITE);
    if (set) {
        // The tick is two strokes, down to a low point a third of the way across and then up to
        // the top right corner. For a box at (198, 94) it runs from (199, 102) to about (203.3,
        // 108) and on to (213, 95).
        const float middle = float(check.top + check.bottom) / 2.0f;
        const float low = float(check.left) + float(DX_HUD_CHECK_SIZE) / 3.0f;
        DxHudAddLine(page, float(check.left + 1), middle, low, float(check.bottom - 2), DX_HUD_WHITE);
        DxHudAddLine(page, low, float(check.bottom - 2), float(check.right - 1), float(check.top + 1),
                     DX_HUD_WHITE);
    }
    DxHudAddQuad(page, DX_HUD_TEXT_TOGGLES, i, float(box.left + 20), float(y),
                 set ? DX_HUD_WHITE : DX_HUD_CLEAR_GREY);
}

void DxHudLayoutToggles(DxHudPage* page) {
    // Emptied first, because the titles take a box without height as the sign that there are no
    // toggles and leave out their heading.
    page->toggleBox = {};
    if (!page->toggleCount || !page->texts[DX_HUD_TEXT_TOGGLES].texture)
        return;
    const DxHudRect& legend = page->legend;
    // The 20 pixels below the legend leave room for the 16-pixel heading that the titles place
    // above this box.
    const int32_t top = legend.bottom + 20;
    page->toggleBox = {legend.left, top, legend.right,
                       top + int32_t(DX_HUD_TOGGLE_HEIGHT * page->toggleCount)};
    DxHudAddOutline(page, page->toggleBox, DX_HUD_WHITE);
    for (uint32_t i = 0; i < page->toggleCount; ++i)
        DxHudLayoutToggle(page, i);
}

void DxHudLayoutTitles(DxHudPage* page) {
    const float line = float(DX_HUD_LINE_HEIGHT);
    DxHudAddQuad(page, DX_HUD_TEXT_TITLES, 0, float(page->graph.left + 1), float(page->graph.top) - line,
                 DX_HUD_WHITE);
    DxHudAddQuad(page, DX_HUD_TEXT_TITLES, 1, float(page->legend.left + 1),
                 float(page->legend.top) - line, DX_HUD_WHITE);
    // Reads the box set by this layout, so the toggles have to be laid out before the titles.
    if (page->toggleBox.bottom > page->toggleBox.top)
        DxHudAddQuad(page, DX_HUD_TEXT_TITLES, 2, float(page->toggleBox.left + 1),
                     float(page->toggleBox.top) - line, DX_HUD_WHITE);
}

}  // namespace

void DxHudValueLabel(float minimum, float maximum, uint32_t k, char16_t (&label)[DX_HUD_LABEL_CHARS]) {
    const float span = maximum - minimum;
    // The small tolerance absorbs float error just above a multiple of ten. A span of 100 gives
    // labels such as 10 and 20; from 0 to 25 the remainder is 5, so label 0 reads 2.50.
    const char16_t* format = std::fmod(span, 10.0f) < 0.01f ? u"%0.0f" : u"%0.2f";
    StrPrintf(label, DX_HUD_LABEL_CHARS, format, double(minimum + float(k + 1) / 10.0f * span));
}

void DxHudLayout(DxHudPage* page, IDirect3DDevice9* device, uint32_t width, uint32_t height) {
    const int32_t right = int32_t(width * 8 / 10);
    const int32_t graphHeight = int32_t(height * 60 / 100);
    // Centres the plot vertically: a height of 200 gives a plot 120 high from y 40 to 160.
    const int32_t top = (int32_t(height) - graphHeight) / 2;
    // Compared before the stored size is updated below. Only a new size restarts the curves; a
    // flipped toggle keeps them.
    const bool resized = right != page->layoutRight || int32_t(height) != page->layoutHeight;
    page->graph = {4, top, right - int32_t(DX_HUD_SIDE) + 4, top + graphHeight};
    if (resized)
        DxHudResetPoints(page, right);
    if (!page->valuesBuilt)
        DxHudBuildValueLabels(page, device);
    // Emptied before the rebuild, or each layout would add its vertices to those of the last one.
    page->lines.SetCount(0);
    for (TFArray<DxHudTextVertex>& quads : page->quads)
        quads.SetCount(0);
    DxHudLayoutGrid(page);
    DxHudLayoutLegend(page, right);
    DxHudLayoutToggles(page);
    DxHudLayoutTitles(page);
    // DxHudDraw compares against these two and the flag to decide whether the page must be laid
    // out again.
    page->layoutRight = right;
    page->layoutHeight = int32_t(height);
    page->changed = false;
}
