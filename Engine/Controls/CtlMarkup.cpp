// The markup run: snippets of plain text, breaks, spans and their state,
// images and insertions, each handed to the caller's callbacks.

#include "Engine/Controls/CtlMarkupInt.h"

#include "Core/Common/Assert.h"

#include <algorithm>

namespace {

// The single characters of <onoma>, </onoma> and the three insertions.
constexpr char16_t CTL_CHAR_ONOMA_OPEN = 0x14EC;
// Both end up in s_onoma, from which Apply hands them out one at a time as snippets of length 1.
constexpr char16_t CTL_CHAR_ONOMA_CLOSE = 0x1552;
// Indexed by the number CtlMarkupFindInsertion writes, so the order here has to match the order of
// names there.
const char16_t s_insertionChars[] = {0x2026, 0x2014, 0x266A};

// A literal count without limit: Plain leaves this value undiminished, so the run stays literal up
// to the terminating 0.
constexpr uint32_t CTL_LITERAL_ALL = UINT32_MAX;
constexpr uint32_t CTL_HOVER_RAISE = 30;

// What Rebuild needs of an open span tag, copied out of m_params because the next tag overwrites
// those.
struct SCtlOpenTag {
    uint32_t id;
    uint32_t specifiedParams;
    uint32_t color;
    uint32_t hoverColor;
    uint32_t unnamedAsUnsigned;
};

// index must stay below 32, the width of the mask.
bool CtlMarkupSpecified(uint32_t specified, uint32_t index) {
    return (specified & (1u << index)) != 0;
}

// Blue, green and red each raised by 30 and capped at 255; alpha kept.
uint32_t CtlMarkupHoverColor(uint32_t color) {
    uint32_t hover = color & 0xFF000000;
    // Stops before shift 24, so alpha is not raised. With 0xFF10F0E0, blue E0 becomes FE, green F0
    // would pass 255 and becomes FF, red 10 becomes 2E: 0xFF2EFFFE.
    for (unsigned shift = 0; shift < 24; shift += 8)
        hover |= std::min<uint32_t>((color >> shift & 0xFF) + CTL_HOVER_RAISE, 0xFF) << shift;
    return hover;
}

// One walk over one text. Tags change the pen, the literal count or the stack of open spans; plain
// text goes out through Snippet with the state those spans give. An object serves a single Run,
// since pen, stack and result are not reset.
class CCtlMarkupRun {
public:
    CCtlMarkupRun(const CtlTextState& startState, float lineHeight, const FrameRect& bounds,
                  FCtlMarkupImage imageCallback, FCtlMarkupSnippet snippetCallback, void* userWord)
        : m_start(startState), m_state(startState), m_lineHeight(lineHeight), m_bounds(bounds),
          m_image(imageCallback), m_snippet(snippetCallback), m_user(userWord),
          m_literal(startState.markupDisabled ? CTL_LITERAL_ALL : 0) {}

    // Returns the union of what was placed. Each turn consumes at least one character, which is
    // what ends the loop. Rebuilding waits until here, so a span tag only marks the state stale
    // and the piece after it sees the new one.
    FrameRect Run(const char16_t* text) {
        while (*text && !m_stop) {
            if (m_rebuild)
                Rebuild();
            // While a literal count is left, '<' is ordinary text. After a quote tag with value 5,
            // "a<b>c<br>" yields "a<b>c" as one snippet and then a break.
            text = m_literal || *text != u'<' ? Plain(text) : Tag(text);
        }
        return m_out;
    }

private:
    // Up to the next '<' or the end; inside a literal run up to its count.
    const char16_t* Plain(const char16_t* text) {
        const char16_t* end = text;
        if (m_literal) {
            // The terminator is tested first, so a count larger than the remaining text ends with
            // the text.
            while (*end && uint32_t(end - text) < m_literal)
                ++end;
            if (m_literal != CTL_LITERAL_ALL)
                m_literal -= uint32_t(end - text);
        } else {
            while (*end && *end != u'<')
                ++end;
        }
        Snippet(text, uint32_t(end - text));
        return end;
    }

    // Returns where the walk resumes, just past '>', or at the terminating 0 if the tag is not
    // closed.
    const char16_t* Tag(const char16_t* tag) {
        const char16_t* text = tag;
        uint32_t value = 0;
        if (!CtlMarkupParseTag(&text, &value)) {
            CtlMarkupLog(tag, "CtlText::Markup() ERROR: Invalid tag name detected. Context: \"");
            // A tag with an unknown name is dropped whole, parameters included; without a '>' the
            // rest of the text goes with it.
            while (*text && *text != u'>')
                ++text;
            return *text ? text + 1 : text;
        }
        text = CtlMarkupParamSeries(tag, text, &m_params);
        ASSERT(u'>' == *text || !*text);
        // Text that ends inside a tag leaves the pointer on the terminating 0, which must not be
        // stepped over or Run would read on past the end.
        if (*text)
            ++text;
        Apply(tag, value);
        return text;
    }

    void Apply(const char16_t* tag, uint32_t value) {
        // Span values carry high bits that match no case below, so they are sorted out first.
        if (value & CTL_TAG_SPAN) {
            Span(tag, value);
            return;
        }
        switch (value) {
            case CTL_TAG_BR:
                Break(m_lineHeight);
                break;
            case CTL_TAG_BRX:
                Break(FrameSnapValue(1.5f * m_lineHeight));
                break;
            case CTL_TAG_P:
                Break(2 * m_lineHeight);
                break;
            case CTL_TAG_PG:
                // A page end counts once the pen has left its starting point; at the very start it
                // is skipped, so it can't produce an empty page.
                m_stop = m_pen.x != 0 || m_pen.y != 0;
                break;
            case CTL_TAG_IMG:
                // Tested before Image so that without a callback the tag's errors are not logged
                // either.
                if (m_image)
                    Image(tag);
                break;
            case CTL_TAG_INS:
                Insertion(tag);
                break;
            case CTL_TAG_ONOMA_OPEN:
                Snippet(&s_onoma[0], 1);
                break;
            case CTL_TAG_ONOMA_CLOSE:
                Snippet(&s_onoma[1], 1);
                break;
            case CTL_TAG_QUOTE:
                // Without a number the rest of the text is literal; a value of 0 leaves markup on.
                m_literal = CtlMarkupSpecified(m_params.specifiedParams, CTL_TAG_PARAM_UNNAMED_UNSIGNED)
                                ? m_params.unnamedAsUnsigned
                                : CTL_LITERAL_ALL;
                break;
        }
    }

    void Span(const char16_t* tag, uint32_t value) {
        // Drops the span and closing bits so both forms compare equal: 0x40000009 and 0xC0000009
        // both give 9.
        const uint32_t id = value & CTL_TAG_ID_MASK;
        m_rebuild = true;
        if (value & CTL_TAG_CLOSING) {
            // Searches from the innermost tag outwards and takes the match out of the middle if
            // need be. With a link opened and then a colour, closing the link leaves the colour
            // open. A closing tag without a match changes nothing.
            for (unsigned i = m_stackCount; i--;) {
                if (m_stack[i].id == id) {
                    std::copy(m_stack + i + 1, m_stack + m_stackCount, m_stack + i);
                    --m_stackCount;
                    return;
                }
            }
            return;
        }
        if (m_stackCount == CTL_MARKUP_NESTING_MAX) {
            CtlMarkupLog(tag, "CtlText::Markup() ERROR: Too many tags are open; this one is ignored. Context: \"");
            return;
        }
        m_stack[m_stackCount++] = {id, m_params.specifiedParams, m_params.color, m_params.hoverColor,
                                   m_params.unnamedAsUnsigned};
    }

    // The starting state with every open tag applied, oldest first.
    void Rebuild() {
        m_rebuild = false;
        m_state = m_start;
        for (unsigned i = 0; i < m_stackCount; ++i) {
            const SCtlOpenTag& open = m_stack[i];
            const bool number = CtlMarkupSpecified(open.specifiedParams, CTL_TAG_PARAM_UNNAMED_UNSIGNED);
            if (open.id == CTL_TAG_C) {
                // A colour tag without a number means opaque white, not the starting colour.
                m_state.textColor = number ? open.unnamedAsUnsigned : 0xFFFFFFFF;
                continue;
            }
            m_state.inLink = 1;
            m_state.linkId = number ? open.unnamedAsUnsigned : 0xFFFFFFFF;
            // A link without its own colour keeps that of the enclosing link or the starting
            // state.
            if (CtlMarkupSpecified(open.specifiedParams, CTL_TAG_PARAM_COLOR)) {
                m_state.linkColor = open.color;
                m_state.linkHoverColor = CtlMarkupHoverColor(open.color);
            }
            // Has to follow the colour step, which derives a hover colour that an explicit one
            // replaces.
            if (CtlMarkupSpecified(open.specifiedParams, CTL_TAG_PARAM_HOVER_COLOR))
                m_state.linkHoverColor = open.hoverColor;
        }
    }

    void Break(float height) {
        m_pen = {0, m_pen.y - height};
    }

    void Image(const char16_t* tag) {
        const uint32_t specified = m_params.specifiedParams;
        if (!CtlMarkupSpecified(specified, CTL_TAG_PARAM_UNNAMED_UNSIGNED)) {
            CtlMarkupLog(tag,
                         "CtlText::MarkupTagImage() ERROR: The image index of an image tag must be specified. "
                         "Example: \"img=3\". Context: \"");
            return;
        }
        if (!CtlMarkupSpecified(specified, CTL_TAG_PARAM_SIZE)) {
            CtlMarkupLog(tag,
                         "CtlText::MarkupTagImage() ERROR: The placement size of an image tag must be specified. "
                         "Example: \"size=(32,32)\". Context: \"");
            return;
        }
        const bool art = CtlMarkupSpecified(specified, CTL_TAG_PARAM_ART_SIZE);
        const bool view = CtlMarkupSpecified(specified, CTL_TAG_PARAM_VIEW_SIZE);
        // Only a warning: the image is still placed.
        if (view && !art) {
            CtlMarkupLog(tag,
                         "CtlText::MarkupTagImage() WARNING: It does not make sense to specify a view size without "
                         "also specifying the artwork size. Context: \"");
        }
        const Vec2 size = m_params.size;
        // Artwork and view size each fall back to the placement size, the view position to zero.
        const Vec2 artSize = art ? m_params.artSize : size;
        const Vec2 viewSize = view ? m_params.viewSize : size;
        const Vec2 viewPos = CtlMarkupSpecified(specified, CTL_TAG_PARAM_VIEW_POS) ? m_params.viewPos : Vec2{};
        for (const Vec2& v : {size, artSize, viewSize}) {
            // Written as a negated test so that NaN is refused as well.
            if (!(v.x > 0 && v.y > 0)) {
                CtlMarkupLog(tag,
                             "CtlText::MarkupTagImage() ERROR: All size parameters must have dimensions greater "
                             "than zero. Context: \"");
                return;
            }
        }
        Place(size, artSize, viewPos, viewSize);
    }

    // Expects Image to have checked the index and sizes. In bounds 200 by 100 with the pen at (0,
    // -16), a centred 32 by 32 image gets x = 100 - 16 = 84 and y = 100 - 16 - 32 = 52, and leaves
    // the pen at -48, so following text starts below it.
    void Place(Vec2 size, Vec2 artSize, Vec2 viewPos, Vec2 viewSize) {
        // Ends a line already begun, so the image does not land beside or over its text.
        if (m_pen.x != 0)
            Break(m_lineHeight);
        const uint32_t halign =
            CtlMarkupSpecified(m_params.specifiedParams, CTL_TAG_PARAM_HALIGN) ? m_params.halign : CTL_ALIGN_LEFT;
        float x = 0;
        if (halign == CTL_ALIGN_CENTER)
            x = (m_bounds.x0 + m_bounds.x1) / 2 - size.x / 2;
        else if (halign == CTL_ALIGN_RIGHT)
            x = m_bounds.x1 - size.x;
        const Vec2 position{x, m_bounds.y1 + m_pen.y - size.y};
        m_image(m_state, m_params.unnamedAsUnsigned, position, size, artSize, viewPos, viewSize, m_user);
        Merge({position.x, position.y, position.x + size.x, position.y + size.y});
        m_pen.y -= size.y;
    }

    void Insertion(const char16_t* tag) {
        if (!CtlMarkupSpecified(m_params.specifiedParams, CTL_TAG_PARAM_UNNAMED)) {
            CtlMarkupLog(tag,
                         "CtlText::MarkupTagInsertion() ERROR: The name of what text to insert must be specified. "
                         "Example: \"<ins=ellipsis>\". Context: \"");
            return;
        }
        uint32_t insertion = 0;
        if (!CtlMarkupFindInsertion(m_params.unnamedAsString.Ptr(), &insertion)) {
            CtlMarkupLog(tag,
                         "CtlText::MarkupTagInsertion() ERROR: The name of what text to insert was not recognized. "
                         "Example: \"<ins=ellipsis>\". Context: \"");
            return;
        }
        // This snippet points into a static table, not into the marked-up text, so a callback
        // can't take its address for a text position.
        Snippet(&s_insertionChars[insertion], 1);
    }

    // Hands count characters to the snippet callback; one that takes fewer
    // (out of room) ends the run.
    void Snippet(const char16_t* text, uint32_t count) {
        if (!count || !m_snippet)
            return;
        // Starts empty, so a callback that writes no rectangle adds nothing to the result.
        FrameRect rect{};
        uint32_t consumed = count;
        m_snippet(m_state, m_bounds, &m_pen, &rect, &consumed, text, m_user);
        ASSERTMSG(consumed <= count, "outputSnippetCharCount <= idealSnippetCharCount");
        // Keeps the index below within the snippet; a count of 0 is excluded there too, as it
        // would wrap around.
        consumed = std::min(consumed, count);
        // The line feed is carried out here, not by the callback: at line height 16 the pen
        // returns to x = 0 and drops 18, and the rectangle grows downwards by as much.
        if (consumed && text[consumed - 1] == u'\n') {
            const float drop = m_lineHeight + 2;
            m_pen = {0, m_pen.y - drop};
            rect.y0 -= drop;
        }
        Merge(rect);
        m_stop = m_stop || consumed < count;
    }

    void Merge(const FrameRect& rect) {
        // An empty rectangle has no extent but does have coordinates, which would stretch the
        // union.
        if (!(rect.x1 > rect.x0 && rect.y1 > rect.y0))
            return;
        // The first real rectangle is taken as it is; a union with the initial zeros would pull in
        // the origin.
        if (!(m_out.x1 > m_out.x0 && m_out.y1 > m_out.y0)) {
            m_out = rect;
            return;
        }
        m_out = {std::min(m_out.x0, rect.x0), std::min(m_out.y0, rect.y0), std::max(m_out.x1, rect.x1),
                 std::max(m_out.y1, rect.y1)};
    }

    static constexpr char16_t s_onoma[] = {CTL_CHAR_ONOMA_OPEN, CTL_CHAR_ONOMA_CLOSE};

    // A reference, so the caller's state must outlive the run; Rebuild reads it again after each
    // span tag.
    const CtlTextState& m_start;
    CtlTextState m_state;
    float m_lineHeight;
    FrameRect m_bounds;
    FCtlMarkupImage m_image;
    FCtlMarkupSnippet m_snippet;
    void* m_user;
    // Literal characters still to come; 0 means that tags are recognized.
    uint32_t m_literal;
    Vec2 m_pen{};
    FrameRect m_out{};
    bool m_rebuild = false;
    bool m_stop = false;
    TagParams m_params;
    SCtlOpenTag m_stack[CTL_MARKUP_NESTING_MAX] = {};
    // Entries from this index on are stale or unused.
    unsigned m_stackCount = 0;
};

}  // namespace

void CtlTextMarkup(const CtlTextState& startState, float lineHeight, const FrameRect& bounds, FrameRect* outRect,
                   const char16_t* text, FCtlMarkupImage imageCallback, FCtlMarkupSnippet snippetCallback,
                   void* userWord) {
    ASSERT(text);
    // Cleared before the null check, so the caller gets an empty rectangle even when there is no
    // text.
    if (outRect)
        *outRect = {};
    if (!text)
        return;
    CCtlMarkupRun run(startState, lineHeight, bounds, imageCallback, snippetCallback, userWord);
    const FrameRect out = run.Run(text);
    if (outRect)
        *outRect = out;
}
