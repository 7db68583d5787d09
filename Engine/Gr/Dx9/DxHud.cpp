// The performance HUD's pages: made on a graph's first sample, fed with its
// samples, switched with Tab, toggled with Alt and a character, drawn over
// the back buffer at present and read-back, gone with the graph's id or the
// device.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/DxDrawBatch.h"
#include "Engine/Gr/Dx9/DxHud.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxStateInt.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrPerfGraph.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps performance-graph pages in an array indexed by graph id and draws the current one with
// fixed-function calls. A static initializer hooks the code into command and id-release dispatch,
// so samples arrive as commands and a page leaves with its graph's id. A sample becomes a screen y
// at once and goes into a ring of vertices that the first layout sizes; until then samples are
// dropped. Drawing picks a page, lays it out again when the back-buffer size or the toggles
// changed, then submits the stored vertices. The context holds the HUD, which owns its pages and
// their textures.
void* DxHudAlloc(size_t bytes) {
    return MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(bytes), DX_HUD_MEM_CATEGORY);
}

// Range, colours and names are taken from the graph once, here; a page does not follow later
// changes to them. The value labels and the point array wait for the first layout.
DxHudPage* DxHudCreatePage(IDirect3DDevice9* device, int32_t graphId, const GrPerfGraphInfo& info) {
    auto* page = new DxHudPage;
    page->graphId = graphId;
    page->minimum = info.range.minimum;
    page->maximum = info.range.maximum;
    page->seriesCount = info.seriesCount;
    page->colors.Set(info.seriesColors, info.seriesCount);
    page->toggleCount = info.toggleCount;
    page->toggles = info.toggles;
    DxHudMakeText(device, info.seriesNames, info.seriesCount, &page->texts[DX_HUD_TEXT_LEGEND]);
    if (info.toggleCount)
        DxHudMakeText(device, info.toggleNames, info.toggleCount, &page->texts[DX_HUD_TEXT_TOGGLES]);
    const char16_t* const titles[] = {info.title, u"Legend", u"Toggles"};
    DxHudMakeText(device, titles, 3, &page->texts[DX_HUD_TEXT_TITLES]);
    return page;
}

// The textures go first: deleting the page frees its memory but does not call DxHudReleaseText.
void DxHudDestroyPage(DxHudPage* page) {
    for (DxHudText& text : page->texts)
        DxHudReleaseText(&text);
    delete page;
}

DxHudPage* DxHudPageAt(const DxHud* hud, uint32_t index) {
    return index < hud->pages.Count() ? hud->pages[index] : nullptr;
}

// Where a value plots: the range maps to the graph's height, the maximum
// at the top; values outside the range (and a range without height) clamp.
float DxHudPlotY(const DxHudPage& page, float value) {
    // With a range of 0 to 100 and a graph from y 40 to 160, the value 25 gives t = 0.25 and y =
    // 40 + 120 x 0.75 = 130.
    float t = (value - page.minimum) / (page.maximum - page.minimum);
    // The negated test also catches NaN, which 0 / 0 yields for a range without height; a plain t
    // < 0 would let it through.
    if (!(t >= 0.0f))
        t = 0.0f;
    t = std::min(t, 1.0f);
    return float(page.graph.top) + float(page.graph.bottom - page.graph.top) * (1.0f - t);
}

// Stores one value per series in the same column, so values must hold seriesCount floats. The
// layout fixed each x and only y changes here: the plot sweeps left to right over its oldest
// column. With 64 points the 65th sample lands in column 0 again.
void DxHudStoreSample(DxHudPage* page, const float* values) {
    if (!page->pointCount || page->writeAt >= page->pointCount)
        return;
    for (uint32_t i = 0; i < page->seriesCount; ++i)
        page->points[i * page->pointCount + page->writeAt].y = DxHudPlotY(*page, values[i]);
    if (++page->writeAt == page->pointCount)
        page->writeAt = 0;
}

// Fixed-function drawing of pre-transformed vertices: no shaders, alpha
// blending, the texture's alpha times the vertex colour, no culling.
void DxHudSetFixedBlendMode(DxContext* context) {
    DxShaderBindVertexShader(context, nullptr);
    DxShaderSetFixedBlendMode(context);
    DxMirrorSetRenderState(context, D3DRS_CULLMODE, D3DCULL_NONE);
}

// The lines draw untextured: sampler 0 is empty before them and after the
// text, so no texture of the frame tints them and none of the HUD's stays
// bound.
void DxHudDrawPage(const DxHudPage& page, IDirect3DDevice9* device) {
    device->SetTexture(0, nullptr);
    device->SetFVF(DX_HUD_FVF_LINE);
    if (page.lines.Count())
        device->DrawPrimitiveUP(D3DPT_LINELIST, page.lines.Count() / 2, page.lines.Ptr(),
                                sizeof(DxHudLineVertex));
    // A strip of n points has n - 1 segments, so fewer than two points draw nothing. Series i
    // starts at i x pointCount: with 64 points, series 1 begins at point 64.
    for (uint32_t i = 0; page.pointCount >= 2 && i < page.seriesCount; ++i)
        device->DrawPrimitiveUP(D3DPT_LINESTRIP, page.pointCount - 1, &page.points[i * page.pointCount],
                                sizeof(DxHudLineVertex));
    device->SetFVF(DX_HUD_FVF_TEXT);
    for (uint32_t text = 0; text < DX_HUD_TEXTS; ++text) {
        const TFArray<DxHudTextVertex>& quads = page.quads[text];
        // A text whose texture could not be made is left out; the rest of the page still shows.
        if (!page.texts[text].texture || !quads.Count())
            continue;
        device->SetTexture(0, page.texts[text].texture);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, quads.Count() / 3, quads.Ptr(), sizeof(DxHudTextVertex));
    }
    device->SetTexture(0, nullptr);
}

// The back buffer's size; false when it cannot be read.
bool DxHudBackBufferSize(IDirect3DDevice9* device, uint32_t* width, uint32_t* height) {
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || !backBuffer)
        return false;
    D3DSURFACE_DESC desc{};
    const HRESULT result = backBuffer->GetDesc(&desc);
    // GetBackBuffer added a reference, and one kept here would make a later device Reset fail. It
    // is dropped before the result is judged, so both outcomes release it.
    backBuffer->Release();
    *width = desc.Width;
    *height = desc.Height;
    return SUCCEEDED(result);
}

// The hook receives an id but no context, hence the global one. Without a context or a HUD there
// is no page to remove.
void DxHudReleaseGraphId(int32_t id) {
    if (s_dxContext && s_dxContext->hud)
        DxHudRemoveGraph(s_dxContext->hud, id);
}

// The comma expression runs the three registrations during static initialization; the bool merely
// gives them a place to run.
const bool s_dxHudInstalled = (DxDevSetCommand(GR_CMD_SET_PERF_HUD, DxHudSetCommand),
                               DxDevSetCommand(GR_CMD_PERF_GRAPH, DxHudSampleCommand),
                               DxDevSetReleaseId(DDI_ID_PERF_GRAPH, DxHudReleaseGraphId), true);

}  // namespace

void* DxHudPage::operator new(size_t bytes) {
    return DxHudAlloc(bytes);
}
void DxHudPage::operator delete(void* page) {
    MemFree(page);
}
void* DxHud::operator new(size_t bytes) {
    return DxHudAlloc(bytes);
}
void DxHud::operator delete(void* hud) {
    MemFree(hud);
}

uint32_t DxHudSetCommand(DxContext* context, const GrCmd& cmd) {
    if (!context)
        return GR_RESULT_NO_DEVICE;
    if (const uint32_t result = DxStateNeedDevice(context))
        return result;
    // The reference is to the header at the start of a larger record, so the caller must pass a
    // whole GrCmdValue.
    const bool on = reinterpret_cast<const GrCmdValue*>(&cmd)->value != 0;
    if (context->hud)
        context->hud->enabled = on;
    else if (on) {
        context->hud = new DxHud;
        context->hud->device = context->device;
        // Takes up entry 0, because current uses 0 to mean that no page is chosen.
        context->hud->pages.Add(nullptr);
    }
    return GR_RESULT_OK;
}

uint32_t DxHudSampleCommand(DxContext* context, const GrCmd& cmd) {
    const auto& sample = *reinterpret_cast<const GrCmdPerfGraph*>(&cmd);
    if (context && context->hud)
        DxHudAddSample(context->hud, sample.graphId, sample.samples);
    return GR_RESULT_OK;
}

void DxHudAddSample(DxHud* hud, int32_t graphId, const float* values) {
    if (graphId < 0 || !values)
        return;
    const uint32_t index = uint32_t(graphId);
    // Fills the gap up to the id with empty entries: a first sample for id 5 grows the array from
    // 1 entry to 6.
    while (hud->pages.Count() <= index)
        hud->pages.Add(nullptr);
    DxHudPage* page = hud->pages[index];
    if (!page) {
        GrPerfGraphInfo info{};
        GrPerfGraphGet(graphId, &info);
        // A graph without series gets no page. Its entry stays null, so the next sample asks
        // again.
        if (!info.seriesCount)
            return;
        page = DxHudCreatePage(hud->device, graphId, info);
        hud->pages[index] = page;
        GrIdMarkDriverData(DDI_ID_PERF_GRAPH, graphId);
    }
    DxHudStoreSample(page, values);
}

void DxHudDraw(DxHud* hud, IDirect3DDevice9* device) {
    if (!hud->enabled)
        return;
    // Current is 0 until a page is first chosen, so the first draw after a sample moves to an
    // existing page by itself.
    if (!DxHudPageAt(hud, hud->current))
        DxHudNextPage(hud, false);
    DxHudPage* page = DxHudPageAt(hud, hud->current);
    uint32_t width = 0;
    uint32_t height = 0;
    if (!page || !DxHudBackBufferSize(device, &width, &height))
        return;
    // The right edge must be computed as in DxHudLayout, or the page would be laid out on every
    // draw. Both stored sizes start at -1, which forces the first layout.
    if (int32_t(width * 8 / 10) != page->layoutRight || int32_t(height) != page->layoutHeight ||
        page->changed)
        DxHudLayout(page, device, width, height);
    // BeginScene fails while another scene is open, so the frame's own scene has to be ended
    // before the HUD can show.
    if (FAILED(device->BeginScene()))
        return;
    DxHudDrawPage(*page, device);
    device->EndScene();
}

void DxDevDrawHud(DxContext* context) {
    if (!context->hud)
        return;
    DxHudSetFixedBlendMode(context);
    DxHudDraw(context->hud, context->device);
    // SetFVF went straight to the device and replaced the vertex declaration there, so the one
    // remembered by the driver layer no longer holds.
    DxInvalidateVertexDecl(context);
}

void DxHudNextPage(DxHud* hud, bool backwards) {
    const uint32_t count = hud->pages.Count();
    const uint32_t start = hud->current < count ? hud->current : 0;
    uint32_t index = start;
    // Steps over empty entries, wrapping at either end, until it meets a page or returns to the
    // start. With pages at 1 and 3 of four entries, forwards from 3 passes 0 and stops at 1.
    do {
        if (backwards)
            index = index ? index - 1 : count - 1;
        else
            index = count ? (index + 1) % count : 0;
    } while (count && !hud->pages[index] && index != start);
    // Back where it started without a page: nothing shows.
    hud->current = DxHudPageAt(hud, index) ? index : 0;
}

void DxHudKey(DxHud* hud, uint32_t character) {
    DxHudPage* page = DxHudPageAt(hud, hud->current);
    if (!hud->enabled || !hud->current || !page)
        return;
    // "7" gives bit 7 and "a" (97) gives 10; "w" (119) gives 32, which wraps to bit 0.
    uint32_t bit = 0;
    if (character >= '0' && character <= '9')
        bit = character - '0';
    else if (character >= 'a' && character <= 'z')
        bit = (character - 87) % 32;
    else
        return;
    page->toggles ^= 1u << bit;
    // Ticks and name colours are baked into the vertices, so the next draw has to lay the page out
    // again. The curves survive that, as the size is the same.
    page->changed = true;
    GrPerfGraphSetToggles(page->graphId, page->toggles);
}

void DxHudRemoveGraph(DxHud* hud, int32_t graphId) {
    DxHudPage* page = graphId >= 0 ? DxHudPageAt(hud, uint32_t(graphId)) : nullptr;
    if (!page)
        return;
    DxHudDestroyPage(page);
    // The entry is emptied before the next page is sought, or the search could come back to the
    // deleted page.
    hud->pages[uint32_t(graphId)] = nullptr;
    if (hud->current == uint32_t(graphId))
        DxHudNextPage(hud, false);
}

void DxHudDestroy(DxContext* context) {
    DxHud* hud = context->hud;
    if (!hud)
        return;
    for (DxHudPage* page : hud->pages)
        if (page)
            DxHudDestroyPage(page);
    hud->pages.Free();
    delete hud;
    // Cleared so that later samples, draws and id releases find no HUD, and a second call does
    // nothing.
    context->hud = nullptr;
}
