/*
 * Keeps 2D text entries under numeric ids and draws them by id. Creation only stores the string,
 * font and parameters; glyph geometry is built by the first draw and reused by later ones.
 * Destruction looks the entry up by id and returns its storage to the spare list it came from.
 */
#include "Engine/Gr/GrRender2dInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/GrMaterial.h"

namespace {

// The layout scratch list, kept for its capacity.
GrFontPages s_scratch;

}  // namespace

uint32_t CGrRender2d::CreateText(CIGrFont* font, const char16_t* text, uint32_t flags, uint32_t colour,
                                 const GrRender2dTextParams& params) {
    auto* entry = new (m_textSpare.Alloc(sizeof(GrRender2dText), __FILE__)) GrRender2dText;
    entry->SetKey(GrRender2dNextId());
    GrFontAddRef(font);
    entry->font = font;
    entry->text = StrDup(text);
    entry->flags = flags;
    entry->colour = colour;
    entry->params = params;
    m_texts.Add(entry);
    return entry->GetKey();
}

void CGrRender2d::DestroyText(uint32_t textId) {
    if (GrRender2dText* entry = m_texts.Find(THashKeyVal<uint32_t>(textId)))
        FreeText(entry);
}

void CGrRender2d::FreeText(GrRender2dText* entry) {
    // The entry leaves the table while its key is still intact. The destructor is called by hand
    // because the entry was built in place in spare-list memory.
    m_texts.Remove(entry);
    GrFontRelease(entry->font);
    MemFree(entry->text);
    entry->~GrRender2dText();
    m_textSpare.Free(entry);
}

void CGrRender2d::LayOut(GrRender2dText* entry) {
    // Laid out at the origin, so one layout serves every position; DrawText adds x and y through
    // the translation.
    const GrFontPlacement placement = {entry->params.height, {0.0f, 0.0f, 0.0f}, entry->params.clip};
    GrFontBuildGeometry(entry->font, entry->text, entry->params.length, placement, entry->colour, entry->flags,
                        &s_scratch);
    // The swap hands over the geometry without copying vertices.
    entry->chunks.swap(s_scratch);
    s_scratch.clear();
    entry->laidOut = true;
}

void CGrRender2d::DrawText(uint32_t textId, float x, float y) {
    ApplyPending();
    GrRender2dState& state = Current();
    ASSERTMSG(state.material != nullptr, "stateCurrent.material != NULL");
    GrRender2dText* entry = m_texts.Find(THashKeyVal<uint32_t>(textId));
    ASSERTMSG(entry != nullptr, "entry != NULL");
    if (!state.material || !entry)
        return;
    // What is already queued goes out first, so the text lands on top of it.
    DrawQueued(state);
    if (!entry->laidOut)
        LayOut(entry);
    Transform translation;
    MathTransformTranslation(&translation, {x, y, 0.0f});
    for (const GrFontPageGeometry& chunk : entry->chunks) {
        CIGrMaterial* material = GrRender2dRetexture(state.material, 1, &chunk.texture);
        GrRender2dDrawMesh(material, GR_RENDER2D_EMPTY_KEY, state.constants, translation, GR_RENDER2D_TEXT_FVF,
                           chunk.vertices.Count(), chunk.vertices.Ptr(), chunk.indices);
        // Releases the material obtained for this chunk's texture, once per chunk.
        GrMaterialRelease(material);
    }
}
