// The map-cinematic dialog: lines, their cross-fade, the layout and the
// native size. The client's sound engine plays no voices yet, so every
// line is reported finished as soon as it shows, and the character client
// has no characters by agent yet, so the name stays empty;
// docs/ui-selection-grid.md says what follows when they come.

#include "Game/Ui/Scenes/GameMapCinematic/GmcDialog.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Scenes/GameMapCinematic/GmcPortrait.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t GMC_DIALOG_CHILD_STYLE = 48;
constexpr int32_t GMC_DIALOG_NAME_STYLE = 11;
constexpr int32_t GMC_DIALOG_LINE_STYLE = 4;
constexpr int32_t GMC_DIALOG_LINE_LAYER = 1;
constexpr uint32_t GMC_DIALOG_PLACE_PORTRAIT = 280;  // right, top, taking the height
constexpr uint32_t GMC_DIALOG_PLACE_NAME = 18;       // centred, top
constexpr uint32_t GMC_DIALOG_PLACE_LINE = 5;        // left, bottom
constexpr float GMC_DIALOG_NAME_BOTTOM = -250;

uint32_t GmcDialogCreateText(uint32_t parent, uint32_t code, const char16_t* codedText, int32_t style) {
    CtlTextRecord record{codedText};
    const uint32_t text = FrameCreate(parent, GMC_DIALOG_CHILD_STYLE, code, CtlTextFrameProc, &record);
    if (FrameIsValid(text))
        CtlTextSetStyle(text, style);
    return text;
}

bool GmcDialogIsLine(uint32_t child) {
    const uint32_t code = FrameGetChildCode(child);
    return code == GMC_DIALOG_CHILD_LINE_FIRST || code == GMC_DIALOG_CHILD_LINE_SECOND;
}

// Placed with FrameSetMargins: the width it took.
float GmcDialogPlace(uint32_t child, uint32_t flags, FrameRect* margins) {
    FrameMarginsParams params{};
    FrameSetMargins(child, flags, margins, &params);
    return params.resultWidth;
}

}  // namespace

Vec2 GmcDialogNativeSize(Vec2 portrait, Vec2 name, Vec2 lineSize) {
    const float block = std::max(portrait.x, name.x);
    const float blockHeight = portrait.y + std::max(0.0f, name.y - GMC_DIALOG_NAME_OVERLAP);
    return {lineSize.x - GMC_DIALOG_LINE_GAP + block, std::max(blockHeight, lineSize.y + GMC_DIALOG_LINE_RISE)};
}

namespace Ui {

template <class F>
void CGmcDialog::ForEachLine(F&& f) const {
    const uint32_t self = ThisFrame();
    std::vector<uint32_t> lines;
    for (uint32_t child = FrameGetRelated(self, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(self, FRAME_REL_NEXT_CHILD, child)) {
        if (GmcDialogIsLine(child))
            lines.push_back(child);
    }
    for (const uint32_t line : lines)
        f(line);
}

void CGmcDialog::OnCreate(const GmcDialogCreateParams* params) {
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    ASSERTMSG(params->group, "group");
    const uint32_t self = ThisFrame();
    m_speakerAgentId = params->speakerAgentId;
    GmcPortraitCreateParams portrait{m_speakerAgentId};
    const uint32_t portraitId =
        FrameCreate(self, GMC_DIALOG_CHILD_STYLE, GMC_DIALOG_CHILD_PORTRAIT, GmcPortraitProc, &portrait);
    FrameSetLayer(portraitId, 0);
    if (params->group)
        ShowLine(*params->group);
    if (FrameIsValid(self))
        GmcDialogCreateText(self, GMC_DIALOG_CHILD_NAME, nullptr, GMC_DIALOG_NAME_STYLE);
}

void CGmcDialog::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != GMC_DIALOG_MSG_NEXT_LINE)
        return;
    const auto* line = static_cast<const GmcDialogLine*>(param);
    ASSERTMSG(line, "group");
    if (line)
        ShowLine(*line);
}

// The lines on view fade out from wherever they are; the new one fades in
// over them.
void CGmcDialog::ShowLine(const GmcDialogLine& line) {
    ForEachLine([](uint32_t old) {
        const float opacity = FrameGetOpacity(old);
        FrameFade(old, FRAME_FADE_DESTROY, opacity, 0, opacity);
    });
    const uint32_t self = ThisFrame();
    const uint32_t code = m_nextLineCode;
    m_nextLineCode = code == GMC_DIALOG_CHILD_LINE_FIRST ? GMC_DIALOG_CHILD_LINE_SECOND : GMC_DIALOG_CHILD_LINE_FIRST;
    const uint32_t text = GmcDialogCreateText(self, code, line.codedText, GMC_DIALOG_LINE_STYLE);
    if (FrameIsValid(text)) {
        FrameFade(text, FRAME_FADE_FROM_SOURCE, 0, 1, GMC_DIALOG_LINE_FADE_IN);
        FrameSetLayer(text, GMC_DIALOG_LINE_LAYER);
    }
    NotifyParent(GMC_DIALOG_NOTIFY_LINE_FINISHED, 0, nullptr);
}

// y grows upward: the portrait in the top-right corner, the name under it
// overlapping its lower edge, the lines at the bottom-left beside them.
void CGmcDialog::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float width = sized->width, height = sized->height;
    FrameRect margins{0, 0, width, height};
    float portraitWidth = 0, nameWidth = 0;
    if (const uint32_t portrait = GetChildFrame(GMC_DIALOG_CHILD_PORTRAIT))
        portraitWidth = GmcDialogPlace(portrait, GMC_DIALOG_PLACE_PORTRAIT, &margins);
    if (const uint32_t name = GetChildFrame(GMC_DIALOG_CHILD_NAME)) {
        FrameRect column = margins;
        column.x0 += width - portraitWidth;
        column.y1 += GMC_DIALOG_NAME_OVERLAP;
        column.y0 = GMC_DIALOG_NAME_BOTTOM;
        nameWidth = GmcDialogPlace(name, GMC_DIALOG_PLACE_NAME, &column);
    }
    const FrameRect lines{0, GMC_DIALOG_LINE_RISE, width - std::max(portraitWidth, nameWidth) + GMC_DIALOG_LINE_GAP,
                          height};
    ForEachLine([&lines](uint32_t line) {
        FrameRect area = lines;
        GmcDialogPlace(line, GMC_DIALOG_PLACE_LINE, &area);
    });
}

void CGmcDialog::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 offer = {msg->maxWidth, msg->maxHeight};
    const Vec2 portrait = FrameGetNativeSizeFit(GetChildFrame(GMC_DIALOG_CHILD_PORTRAIT), offer);
    const Vec2 name =
        FrameGetNativeSizeFit(GetChildFrame(GMC_DIALOG_CHILD_NAME), {offer.x, offer.y + GMC_DIALOG_NAME_OVERLAP});
    const float block = std::max(portrait.x, name.x);
    // An offer of 0 or less would be no limit at all.
    const float lineWidth = std::max(1.0f, std::min(GMC_DIALOG_LINE_MAX_WIDTH, offer.x + GMC_DIALOG_LINE_GAP - block));
    ForEachLine([this, lineWidth, &offer](uint32_t line) {
        const Vec2 size = FrameGetNativeSizeFit(line, {lineWidth, offer.y});
        m_lineSize = {std::max(m_lineSize.x, size.x), std::max(m_lineSize.y, size.y)};
    });
    const Vec2 answer = GmcDialogNativeSize(portrait, name, m_lineSize);
    msg->answer[0] = answer.x;
    msg->answer[1] = answer.y;
}

}  // namespace Ui

void GmcDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CGmcDialog::FrameProc(hdr, param, out);
}
