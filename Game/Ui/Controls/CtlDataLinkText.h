#pragma once
// The data-link text: a text control for chat lines, mail and guild texts
// that carry data links ("[" + link string + "]", DlApi.h). It decodes the
// coded text it is given, shows every token that decodes as a coloured,
// clickable name, every other one as it stands, opens the link's tool tip
// while the cursor rests on it and tells its parent of a click. Plain text
// and link names enter the shown text as literal parameters, so markup in
// them is never read. With CTL_DATA_LINK_STYLE_FILTERED the text passes the
// chat word filter. Create it with FrameCreate(parent, style, code,
// CtlTextDataLinkProc, null) and drive it through ICtlTextDataLink
// (CtlInstanceFromFrame). Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/TextWords.h"

#include <cstdint>

class IDataLink;

namespace Ui {

enum : uint32_t {
    CTL_DATA_LINK_STYLE_FILTERED = 0x100,  // the text is the filtered text
};

enum : uint32_t {
    CTL_DATA_LINK_CHILD_TEXT = 0,
};

// Control messages; every other one of 72 and above goes on to the text.
enum : uint32_t {
    CTL_DATA_LINK_MSG_SET_TEXT = 90,  // param const char16_t*, a coded text
};

// Notifications to the parent; the text's other notifications from 3 up,
// but its hovering, are passed on as they come.
enum : uint32_t {
    CTL_DATA_LINK_NOTIFY_CLICK = 3,  // data CtlDataLinkClickMsg*
};

struct CtlDataLinkClickMsg {
    IDataLink* link;
    const CtlTextMouseMsg* click;
};

// The coded pieces a link is shown with.
enum : uint32_t {
    CTL_DATA_LINK_TEXT_LINK_COLORED = 177933,      // the link's own colour
    CTL_DATA_LINK_TEXT_LINK_DEFAULT = 177932,      // the text's link colours
    CTL_DATA_LINK_TEXT_LINK_SURROUNDING = 177934,  // the surrounding text's colour
};

class ICtlTextDataLink {
public:
    // Copies the coded text and shows it once it is decoded.
    virtual void SetText(const char16_t* codedText) = 0;
    virtual void SetTextStyle(int32_t style) = 0;

protected:
    ~ICtlTextDataLink() = default;
};

// The decoded links of a shown text, by link id; the owner releases them.
using CtlDataLinks = TFArray<IDataLink*>;

// The coded text shown for a decoded text: its plain pieces as literal
// text, every token that decodes as its link (appended to links; its id is
// its index there), every other token as it stands. The markers of literal
// runs ("<quote=N>", "<quote>") are dropped. A link's name that is no valid
// coded text shows the token as it stands. textColor is the colour of the
// text around the links. out receives the coded text.
void CtlDataLinkTextBuild(const char16_t* decoded, uint32_t textColor, CtlDataLinks* links, TextBuffer* out);

// Releases every link and empties the array.
void CtlDataLinkRelease(CtlDataLinks* links);

}  // namespace Ui

void CtlTextDataLinkProc(const FrameMsgHdr* hdr, void* param, void* out);
