/*
 * Splits a decoded text into plain pieces and link tokens, writes them into one coded text, and
 * runs the control that shows it. Text given to the control is sent off for decoding; the answer
 * arrives as a message, goes through the builder, and the result is handed to a child text
 * control. The builder appends decoded links to the control's array, and a link's index there is
 * the id written into the shown text. Hover and click reports from the child carry that id back,
 * so the array and the shown text must come from the same build. The array owns its links, which
 * are released before it is filled again and when the control ends.
 */
#include "Game/Ui/Controls/CtlDataLinkText.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Controls/CtlFilteredText.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/ToolTip/TtDataLink.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Ui {

namespace {

constexpr uint32_t CTL_DATA_LINK_TEXT_FRAME_STYLE = 48;
constexpr uint32_t CTL_DATA_LINK_TEXT_SLOT = 0;
constexpr uint32_t CTL_DATA_LINK_TOOL_TIP_STYLE = 0;
constexpr unsigned CTL_DATA_LINK_GROWTH = 64;

// "%str1%" and the empty text.
constexpr uint32_t CTL_DATA_LINK_TEXT_PLAIN = 49787;
constexpr uint32_t CTL_DATA_LINK_TEXT_EMPTY = 49789;

// The link pieces' parameters: the name, the colour, the link id.
constexpr uint32_t CTL_DATA_LINK_PARAM_NAME = TEXT_PARAM_SEGMENT1;
constexpr uint32_t CTL_DATA_LINK_PARAM_COLOR = TEXT_PARAM_LITERAL2;
constexpr uint32_t CTL_DATA_LINK_PARAM_ID = TEXT_PARAM_LITERAL1 + 2;

// In lower case, because the comparison lowers the text's characters but not these.
constexpr char16_t CTL_DATA_LINK_QUOTE[] = u"<quote";
// Without the terminator: 7 units less 1 is 6.
constexpr unsigned CTL_DATA_LINK_QUOTE_CHARS = unsigned(std::size(CTL_DATA_LINK_QUOTE)) - 1;

// The Base64 characters and '-'. Anything else inside the brackets, such as the space in "[Item
// 1]", keeps the whole thing plain text.
bool CtlDataLinkIsLinkChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/' || c == u'-' || c == u'=';
}

char16_t CtlDataLinkLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// A literal-run marker at pos ("<quote>" or "<quote=N>", without regard to
// case): where the marker ends and where its literal run ends (end for
// "<quote>", at most end for "<quote=N>"); false for anything else.
bool CtlDataLinkQuoteMarker(const char16_t* pos, const char16_t* end, const char16_t** markerEnd,
                            const char16_t** runEnd) {
    // At least one character must follow "<quote", so that the reads of *p below stay before end.
    if (unsigned(end - pos) <= CTL_DATA_LINK_QUOTE_CHARS)
        return false;
    for (unsigned i = 0; i < CTL_DATA_LINK_QUOTE_CHARS; ++i) {
        if (CtlDataLinkLower(pos[i]) != CTL_DATA_LINK_QUOTE[i])
            return false;
    }
    const char16_t* p = pos + CTL_DATA_LINK_QUOTE_CHARS;
    if (*p == u'>') {
        *markerEnd = p + 1;
        *runEnd = end;
        return true;
    }
    if (*p != u'=')
        return false;
    // The count is capped at the characters left after every digit, so a long number cannot
    // overflow. In "<quote=4294967296>ab" 20 characters are left: the count goes 4, then 42 capped
    // to 20, and stays there; the second cap then cuts the run to the 2 characters after the
    // marker.
    uint64_t count = 0;
    const char16_t* const digits = ++p;
    for (; p < end && *p >= u'0' && *p <= u'9'; ++p)
        count = std::min<uint64_t>(count * 10 + uint64_t(*p - u'0'), uint64_t(end - pos));
    // Needs a digit and the closing '>'; "<quote=>" and "<quote=2" are no markers and remain
    // visible text. The test against end comes before the read of *p.
    if (p == digits || p == end || *p != u'>')
        return false;
    *markerEnd = p + 1;
    *runEnd = *markerEnd + std::min<uint64_t>(count, uint64_t(end - *markerEnd));
    return true;
}

// Builds one text. It owns neither the array nor the buffer; links it adds are left for the
// array's owner to release.
class CCtlDataLinkBuilder {
public:
    CCtlDataLinkBuilder(uint32_t textColor, CtlDataLinks* links, TextBuffer* out)
        : m_textColor(textColor), m_links(links), m_out(out) {}

    // Splits the text at its literal-run markers and scans each segment.
    void Build(const char16_t* text) {
        // The empty text goes in first, so the result is a coded text even when nothing follows:
        // an empty input gives just this piece.
        TextBufferSetIdNoParams(m_out, CTL_DATA_LINK_TEXT_EMPTY);
        const char16_t* const end = text + StrLen(text);
        const char16_t* pos = text;
        const char16_t* segment = text;
        while (pos < end) {
            const char16_t* markerEnd = nullptr;
            const char16_t* runEnd = nullptr;
            if (*pos != u'<' || !CtlDataLinkQuoteMarker(pos, end, &markerEnd, &runEnd)) {
                ++pos;
                continue;
            }
            // The text before the marker and the run are scanned apart, so a token cannot reach
            // across a marker: "[Ski<quote=4>ll3]" becomes the plain pieces "[Ski" and "ll3]".
            Scan(segment, pos);
            Scan(markerEnd, runEnd);
            // Going on behind the run leaves a marker inside it as plain text. The run's end lies
            // past pos even for a count of 0, so the loop moves forward.
            pos = segment = runEnd;
        }
        Scan(segment, end);
    }

private:
    // Plain text up to each link token, and the token.
    void Scan(const char16_t* begin, const char16_t* end) {
        const char16_t* plain = begin;
        for (const char16_t* pos = begin; pos < end; ++pos) {
            if (*pos != u'[')
                continue;
            const char16_t* close = pos + 1;
            while (close < end && CtlDataLinkIsLinkChar(*close))
                ++close;
            // Empty, unclosed or holding a foreign character: the '[' stays in the pending plain
            // text and the search resumes one character later. That way "[[Skill3]" still finds
            // the token at its second bracket.
            if (close == pos + 1 || close == end || *close != u']')
                continue;
            AddPlain(plain, pos);
            AddToken(std::u16string(pos + 1, close));
            // Rests on the ']', which the loop's own step then passes.
            pos = close;
            plain = close + 1;
        }
        AddPlain(plain, end);
    }

    // Characters below the first that a literal may hold are left out.
    void AddPlain(const char16_t* begin, const char16_t* end) {
        std::u16string piece;
        for (const char16_t* pos = begin; pos < end; ++pos) {
            if (*pos >= STRING_CHAR_FIRST)
                piece += *pos;
        }
        // Nothing is written between adjacent tokens, or when every character was left out.
        if (!piece.empty())
            TextBufferAppendId(m_out, CTL_DATA_LINK_TEXT_PLAIN, TEXT_PARAM_LITERAL1, piece.c_str(), TEXT_PARAM_END);
    }

    // A link whose name is no valid coded text shows as it stands, like a
    // token that does not decode.
    void AddToken(const std::u16string& token) {
        // The decoded link belongs to this method until it is added to the array, so the refusal
        // below must release it.
        IDataLink* link = DataLinkDecode(token.c_str());
        const char16_t* name = link ? link->GetName() : nullptr;
        // The name goes in as a coded segment, not as a literal, so it is validated first. A token
        // without a link also ends here, its name being null.
        if (!name || !TextValidateCoded(name)) {
            if (link)
                link->Release();
            TextBufferAppendCoded(m_out, DataLinkLiteral(token.c_str()));
            return;
        }
        // The array holds the link from here on, which also keeps the name's storage alive for the
        // append below.
        const uint32_t id = m_links->Add(link);
        const bool own = UsesLinkColor(*link);
        const uint32_t color = own ? link->GetColor() : m_textColor;
        // The top byte of the link's colour decides: 0xFFFF8000 gives the coloured piece with
        // "#FF8000", while 0x00ABCDEF gives the default piece, though "#ABCDEF" is still passed
        // along.
        const uint32_t textId = !own            ? CTL_DATA_LINK_TEXT_LINK_SURROUNDING
                                : color >> 24   ? CTL_DATA_LINK_TEXT_LINK_COLORED
                                                : CTL_DATA_LINK_TEXT_LINK_DEFAULT;
        // '#', six hex digits and the terminator.
        char16_t colorText[8];
        StrPrintf(colorText, unsigned(std::size(colorText)), u"#%02X%02X%02X", (color >> 16) & 0xFF,
                  (color >> 8) & 0xFF, color & 0xFF);
        // A 32-bit id has at most ten digits, plus the terminator.
        char16_t idText[12];
        StrPrintf(idText, unsigned(std::size(idText)), u"%u", id);
        TextBufferAppendId(m_out, textId, CTL_DATA_LINK_PARAM_NAME, name, CTL_DATA_LINK_PARAM_COLOR, colorText,
                           CTL_DATA_LINK_PARAM_ID, idText, TEXT_PARAM_END);
    }

    // NPC links take the surrounding colour, user links but the local
    // account's too.
    static bool UsesLinkColor(const IDataLink& link) {
        // A user link without a user counts as somebody else's and takes the surrounding colour.
        switch (link.GetType()) {
        case DATA_LINK_TYPE_NPC: return false;
        case DATA_LINK_TYPE_USER: {
            PortalClient::IUser* user = link.GetUser();
            return user && user->IsClient();
        }
        default: return true;
        }
    }

    uint32_t m_textColor;
    CtlDataLinks* m_links;
    TextBuffer* m_out;
};

// The point of interest's name in a text tool tip.
void CtlDataLinkOpenPointToolTip(uint32_t parentId, uint32_t childCode, const Content::IPointOfInterestDef* point) {
    if (!point)
        return;
    CtlTextRecord record = {TextGetCoded(point->GetTextName())};
    CtlDialogCreateToolTip(parentId, childCode, {CTL_DATA_LINK_TOOL_TIP_STYLE, CtlTextFrameProc, &record});
}

class CCtlTextDataLink final : public TFrame<CCtlTextDataLink, ICtlTextDataLink> {
public:
    ~CCtlTextDataLink() { CtlDataLinkRelease(&m_links); }

    // The style is read once, here: it picks the child's procedure, plain or filtered, for the
    // control's whole life.
    void OnCreate(const void*) {
        m_links.SetGrowSize(CTL_DATA_LINK_GROWTH);
        const bool filtered = FrameTestStyles(ThisFrame(), CTL_DATA_LINK_STYLE_FILTERED);
        FrameCreate(ThisFrame(), CTL_DATA_LINK_TEXT_FRAME_STYLE, CTL_DATA_LINK_CHILD_TEXT,
                    filtered ? CtlFilteredTextProc : CtlTextFrameProc, nullptr);
    }

    // The old links go at once, though the new text is shown when its decoding is answered. Until
    // then, an id reported by the child finds no link. The coded text is kept for a later change
    // of language; null counts as empty.
    void SetText(const char16_t* codedText) override {
        CtlDataLinkRelease(&m_links);
        m_raw.assign(codedText ? codedText : u"");
        FrameTextRequestDecode(ThisFrame(), m_raw.c_str(), CTL_DATA_LINK_TEXT_SLOT);
    }

    // Built text has its colours written into it, so NPC links and other users' links take a new
    // style's colour at the next build.
    void SetTextStyle(int32_t style) override {
        if (const uint32_t text = GetChildFrame(CTL_DATA_LINK_CHILD_TEXT))
            CtlTextSetStyle(text, style);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
        const auto* ready = static_cast<const FrameTextReadyMsg*>(param);
        const uint32_t text = GetChildFrame(CTL_DATA_LINK_CHILD_TEXT);
        if (ready->slot != CTL_DATA_LINK_TEXT_SLOT || !text)
            return;
        // Needed besides the release in SetText: a language change asks for decoding while the
        // previous build's links are still held, and new ids must start at 0.
        CtlDataLinkRelease(&m_links);
        TextBuffer shown;
        CtlDataLinkTextBuild(ready->text, TextColor(text), &m_links, &shown);
        ASSERTMSG(shown.Count(), "codedProcessedText");
        if (shown.Count())
            CtlTextSetCodedText(text, shown.Ptr());
    }

    // Another language: the text is decoded and built again.
    void OnMsg(TCtlMsg<FRAME_MSG_LANGUAGE>, const FrameMsgHdr&, void*, void*) {
        if (!m_raw.empty())
            FrameTextRequestDecode(ThisFrame(), m_raw.c_str(), CTL_DATA_LINK_TEXT_SLOT);
    }

    // Hovering and mouse notices of the text end here, even without data. Hovering opens a tool
    // tip, a click goes up as the control's own notification, and the rest is passed on unchanged.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode != CTL_DATA_LINK_CHILD_TEXT || msg->notifyId < FRAME_NOTIFY_EX)
            return;
        if (msg->notifyId == CTL_TEXT_NOTIFY_HOVER) {
            if (msg->data)
                OnHover(*static_cast<const CtlTextHoverMsg*>(msg->data));
            return;
        }
        if (msg->notifyId == CTL_TEXT_NOTIFY_MOUSE) {
            if (msg->data)
                OnClick(static_cast<const CtlTextMouseMsg*>(msg->data));
            return;
        }
        NotifyParent(msg->notifyId, msg->param, msg->data);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        if (hdr.msgId < FRAME_MSG_EX)
            return;
        if (hdr.msgId == CTL_DATA_LINK_MSG_SET_TEXT) {
            SetText(static_cast<const char16_t*>(param));
            return;
        }
        // Remembered for the next build and also sent on to the child below. A null param stores
        // 0, whose zero top byte means that no colour was given.
        if (hdr.msgId == CTL_TEXT_MSG_SET_TEXT_COLOR)
            m_textColor = param ? *static_cast<const uint32_t*>(param) : 0;
        if (const uint32_t text = GetChildFrame(CTL_DATA_LINK_CHILD_TEXT))
            FrameSendMsg(text, hdr.msgId, param, out);
    }

private:
    // The colour given to the text, else its style's.
    uint32_t TextColor(uint32_t text) const {
        // A given colour counts when its top byte is not 0: 0xFF405060 is used, 0 falls back to
        // the style. A missing control or a negative style means the default style.
        if (m_textColor >> 24)
            return m_textColor;
        const ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
        const int32_t style = control ? control->GetStyle() : -1;
        return FrameGetTextStyleColor(style < 0 ? FRAME_TEXT_STYLE_DEFAULT : uint32_t(style));
    }

    // Ids come back from the shown text, which can outlast its links, so one past the array's end
    // gives null.
    IDataLink* Link(uint32_t linkId) const { return linkId < m_links.Count() ? m_links[linkId] : nullptr; }

    void OnHover(const CtlTextHoverMsg& hover) const {
        IDataLink* link = Link(hover.linkId);
        // Leaving a link needs no work here.
        if (!hover.entered || !link)
            return;
        switch (link->GetType()) {
        case DATA_LINK_TYPE_ITEM: ToolTip::TtDataLinkOpenItem(hover.childId, hover.second, link->GetItem()); break;
        case DATA_LINK_TYPE_POINT_OF_INTEREST:
            CtlDataLinkOpenPointToolTip(hover.childId, hover.second, link->GetPointOfInterest());
            break;
        case DATA_LINK_TYPE_SKILL: ToolTip::TtDataLinkOpenSkill(hover.childId, hover.second, link->GetSkill()); break;
        case DATA_LINK_TYPE_TRAIT: ToolTip::TtDataLinkOpenTrait(hover.childId, hover.second, link->GetTrait()); break;
        default: break;
        }
    }

    void OnClick(const CtlTextMouseMsg* click) const {
        IDataLink* link = Link(click->linkId);
        if (!link)
            return;
        // The message lives on this stack frame, so the parent must read it during the
        // notification. The link stays the control's and can be released with the next text.
        CtlDataLinkClickMsg msg = {link, click};
        NotifyParent(CTL_DATA_LINK_NOTIFY_CLICK, 0, &msg);
    }

    std::u16string m_raw;
    CtlDataLinks m_links;
    uint32_t m_textColor = 0;
};

}  // namespace

void CtlDataLinkTextBuild(const char16_t* decoded, uint32_t textColor, CtlDataLinks* links, TextBuffer* out) {
    CCtlDataLinkBuilder(textColor, links, out).Build(decoded ? decoded : u"");
}

// Emptying the array after the releases lets this be called again without releasing a link twice.
void CtlDataLinkRelease(CtlDataLinks* links) {
    for (IDataLink* link : *links)
        link->Release();
    links->SetCount(0);
}

}  // namespace Ui

void CtlTextDataLinkProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCtlTextDataLink::FrameProc(hdr, param, out);
}
