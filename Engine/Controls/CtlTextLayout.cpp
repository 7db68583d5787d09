// The text control's three markup runs: painting the text outside links,
// measuring the natural size, and making the link buttons and images.

#include "Engine/Controls/CtlTextInt.h"

#include "Core/Basics/Str.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameText.h"

namespace CtlText {
namespace {

// What the callbacks of one run share: copies of the control's settings,
// so that a run whose children's creation destroyed the control touches
// nothing of it.
class CCtlTextRun {
public:
    CCtlTextRun(const CCtlText& control, uint32_t frameId)
        : m_control(&control), m_frameId(frameId), m_state(control.BaseState()), m_style(control.Style()),
          m_styleFlags(control.StyleLayoutFlags()), m_lineHeight(control.LineHeight()),
          m_material(control.Material()), m_materialByteCount(control.MaterialByteCount()) {}

    // Runs the markup over text in {0, 0, size}; the union of what it
    // placed.
    FrameRect Run(const char16_t* text, Vec2 size, FCtlMarkupImage image, FCtlMarkupSnippet snippet) {
        FrameRect out{};
        CtlTextMarkup(m_state, m_lineHeight, {0, 0, size.x, size.y}, &out, text, image, snippet, this);
        return out;
    }

    static CCtlTextRun& Of(void* user) { return *static_cast<CCtlTextRun*>(user); }

    // Lays the snippet out where the pen stands: adds its lines to the
    // content, or only measures them (appending their records to lines).
    void Lay(const CtlTextState& state, const FrameRect& bounds, Vec2* pen, FrameRect* rect, uint32_t* count,
             const char16_t* text, bool paint, TFArray<FrameTextLine>* lines = nullptr) const {
        uint32_t chars = 0;
        FrameTextParams params = {FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_PEN,
                                  rect, &chars, lines, nullptr, 0, pen, 0};
        if (lines)
            params.flags |= FRAME_TEXT_PARAM_LINE_DATA;
        const uint32_t flags = state.textLayoutFlags | m_styleFlags;
        if (paint) {
            if (m_material) {
                params.flags |= FRAME_TEXT_PARAM_MATERIAL;
                params.materialData = m_material;
                params.materialByteCount = m_materialByteCount;
            }
            FrameSetText(m_frameId, text, *count, bounds, flags, m_style, 0, state.textColor, &params,
                         CTL_TEXT_CONTENT_LAYER);
        } else {
            FrameMeasureText(m_frameId, text, *count, bounds, flags, m_style, 0, &params);
        }
        *count = chars;
    }

    // The control while its frame lives; null after.
    const CCtlText* Control() const { return FrameIsValid(m_frameId) ? m_control : nullptr; }
    uint32_t FrameId() const { return m_frameId; }
    uint32_t Style() const { return m_style; }

private:
    const CCtlText* m_control;
    uint32_t m_frameId;
    CtlTextState m_state;
    uint32_t m_style;
    uint32_t m_styleFlags;
    float m_lineHeight;
    const void* m_material;
    uint32_t m_materialByteCount;
};

void CtlTextMeasureSnippet(const CtlTextState& state, const FrameRect& bounds, Vec2* pen, FrameRect* rect,
                           uint32_t* count, const char16_t* text, void* user) {
    CCtlTextRun::Of(user).Lay(state, bounds, pen, rect, count, text, false);
}

// Link text is drawn by its buttons.
void CtlTextPaintSnippet(const CtlTextState& state, const FrameRect& bounds, Vec2* pen, FrameRect* rect,
                         uint32_t* count, const char16_t* text, void* user) {
    CCtlTextRun::Of(user).Lay(state, bounds, pen, rect, count, text, !state.inLink);
}

void CtlTextNoImage(const CtlTextState&, uint32_t, Vec2, Vec2, Vec2, Vec2, Vec2, void*) {}

// Inside a link, one button for each line the link text covers.
void CtlTextChildSnippet(const CtlTextState& state, const FrameRect& bounds, Vec2* pen, FrameRect* rect,
                         uint32_t* count, const char16_t* text, void* user) {
    const CCtlTextRun& run = CCtlTextRun::Of(user);
    if (!state.inLink) {
        run.Lay(state, bounds, pen, rect, count, text, false);
        return;
    }
    TFArray<FrameTextLine> lines;
    run.Lay(state, bounds, pen, rect, count, text, false, &lines);
    for (const FrameTextLine& line : lines) {
        if (line.drawn && run.Control())
            CtlTextMakeLinkButton(run.FrameId(), state, line, run.Style());
    }
}

void CtlTextChildImage(const CtlTextState& state, uint32_t imageIndex, Vec2 position, Vec2 size, Vec2 artSize,
                       Vec2 viewPos, Vec2 viewSize, void* user) {
    const CCtlTextRun& run = CCtlTextRun::Of(user);
    if (const CCtlText* control = run.Control())
        CtlTextMakeImage(run.FrameId(), state, {imageIndex, position, size, artSize, viewPos, viewSize}, *control);
}

}  // namespace

void CtlTextPaint(const CCtlText& control, uint32_t frameId, const FramePaintMsg& msg) {
    CCtlTextRun(control, frameId)
        .Run(control.DisplayText(), {msg.width, msg.height}, CtlTextNoImage, CtlTextPaintSnippet);
}

// The run reads a copy of the text: a child's creation may end the control.
void CtlTextMakeChildren(const CCtlText& control, uint32_t frameId, const FrameSizedMsg& msg) {
    const char16_t* display = control.DisplayText();
    TFArray<char16_t> text;
    text.Set(display, StrLen(display) + 1);
    CCtlTextRun(control, frameId).Run(text.Ptr(), {msg.width, msg.height}, CtlTextChildImage, CtlTextChildSnippet);
}

Vec2 CtlTextMeasure(const CCtlText& control, uint32_t frameId, Vec2 max) {
    const FrameRect out =
        CCtlTextRun(control, frameId).Run(control.DisplayText(), max, CtlTextNoImage, CtlTextMeasureSnippet);
    return {out.x1 - out.x0, out.y1 - out.y0};
}

}  // namespace CtlText
