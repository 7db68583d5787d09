// The frame log: the listing of the visible frames, compared after each
// drawn frame and written once it has stood still; the first listing that
// differs from the one written says the screen changed.

#include "Engine/Frame/FrameLog.h"

#include "Engine/Frame/FrameInt.h"

#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct FrameLogClass {
    const char* name;
    uint32_t secretStyles;
};

bool s_enabled;
std::unordered_map<FFrameProc, FrameLogClass> s_classes;
// The listing of the last drawn frames, how many frames in a row drew it
// with nothing left to do, and the one written last.
std::vector<std::u16string> s_listing;
uint32_t s_stillRenders;
std::vector<std::u16string> s_written;
// "screen changed" was logged since the last listing.
bool s_changeSaid;
// The world's view moved in the frame being drawn.
bool s_viewMoving;
FFrameLogLoadingCheck s_loadingCheck;
// Frames in a row that found art still loading.
uint32_t s_loadingRenders;

const char* ClassName(const CFrame* frame) {
    for (uint32_t i = frame->classes.Count(); i-- > 0;) {
        const auto named = s_classes.find(frame->classes[i].proc);
        if (named != s_classes.end())
            return named->second.name;
    }
    return "Frame";
}

bool IsSecret(const CFrame* frame) {
    for (const FrameClassEntry& entry : frame->classes) {
        const auto named = s_classes.find(entry.proc);
        if (named != s_classes.end() && (frame->style & named->second.secretStyles))
            return true;
    }
    return false;
}

void AppendAscii(std::u16string& out, const char* text) {
    for (; *text; ++text)
        out += char16_t(*text);
}

// The text in quotes, with quotes, backslashes and line breaks escaped.
void AppendQuoted(std::u16string& out, const std::u16string& text) {
    out += u'"';
    const size_t shown = std::min<size_t>(text.size(), FRAME_LOG_TEXT_CHARS);
    for (size_t i = 0; i < shown; ++i) {
        switch (const char16_t c = text[i]) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        default: out += c < 0x20 ? u' ' : c; break;
        }
    }
    if (shown < text.size())
        out += u"...";
    out += u'"';
}

// The frame's rectangle in window pixels from the top-left corner: x, y,
// width and height.
void AppendRect(std::u16string& out, const CFrame* frame) {
    const Vec2 screen = FrameGetScreenSize();
    uint32_t width = 0, height = 0;
    EvtGetWindowSize(&width, &height);
    const float sx = width && screen.x > 0 ? float(width) / screen.x : 1;
    const float sy = height && screen.y > 0 ? float(height) / screen.y : 1;
    const FrameRect& r = frame->layout.rect;
    char text[96];
    std::snprintf(text, sizeof(text), " %ld %ld %ld %ld ", std::lround(r.x0 * sx), std::lround((screen.y - r.y1) * sy),
                  std::lround((r.x1 - r.x0) * sx), std::lround((r.y1 - r.y0) * sy));
    AppendAscii(out, text);
}

std::vector<std::u16string> List() {
    std::vector<std::u16string> listing;
    const CFrame* root = FrameTreeRoot();
    for (const CFrame* frame : FrameCacheGetOrder()) {
        if (frame == root || !FrameIsVisible(frame->id))
            continue;
        std::u16string line;
        AppendAscii(line, ClassName(frame));
        AppendRect(line, frame);
        AppendQuoted(line, frame->content.drawnText);
        listing.push_back(std::move(line));
    }
    return listing;
}

// Placements show in the listing's rectangles: a frame queued for layout
// again by its own handlers may move nothing.
bool IsRepainting() {
    return FrameContentIsDirty() || FrameFadeIsRunning();
}

// Art still loading holds the count, but not for ever: a texture that
// never arrives leaves the screen to settle without it.
bool IsLoading() {
    if (!s_loadingCheck || !s_loadingCheck()) {
        s_loadingRenders = 0;
        return false;
    }
    return ++s_loadingRenders <= FRAME_LOG_LOADING_WAIT_RENDERS;
}

void Write(const std::vector<std::u16string>& listing) {
    LogMsg(LOG_SEVERITY_DEBUG, u"Frame log: screen settled");
    for (const std::u16string& line : listing)
        LogMsg(LOG_SEVERITY_DEBUG, u"Frame log: %s", line.c_str());
    LogMsg(LOG_SEVERITY_DEBUG, u"Frame log: %u frames", unsigned(listing.size()));
}

}  // namespace

void FrameLogEnable(bool on) {
    s_enabled = on;
    s_listing.clear();
    s_written.clear();
    s_changeSaid = false;
    s_stillRenders = 0;
    s_viewMoving = false;
}

bool FrameLogIsEnabled() {
    return s_enabled;
}

void FrameLogNameClass(FFrameProc proc, const char* name, uint32_t secretStyles) {
    if (name)
        s_classes[proc] = {name, secretStyles};
    else
        s_classes.erase(proc);
}

void FrameLogViewMoved() {
    s_viewMoving = true;
}

void FrameLogSetLoadingCheck(FFrameLogLoadingCheck check) {
    s_loadingCheck = check;
    s_loadingRenders = 0;
}

void FrameLogTextDrawn(CFrame* frame, const char16_t* text, uint32_t length) {
    if (!s_enabled || IsSecret(frame))
        return;
    std::u16string& drawn = frame->content.drawnText;
    if (!drawn.empty())
        drawn += u" | ";
    drawn.append(text, length);
}

void FrameLogRendered() {
    if (!s_enabled)
        return;
    const bool viewMoved = std::exchange(s_viewMoving, false);
    if (FrameTextIsDecoding() || IsLoading()) {
        s_stillRenders = 0;
        return;
    }
    std::vector<std::u16string> listing = List();
    if (listing != s_listing) {
        if (!s_changeSaid && !s_written.empty() && listing != s_written) {
            LogMsg(LOG_SEVERITY_DEBUG, u"Frame log: screen changed");
            s_changeSaid = true;
        }
        s_listing = std::move(listing);
        s_stillRenders = 1;
        return;
    }
    // A frame that repaints as long as its state lasts (a pulse) holds the
    // listing still over the longer run, a view that keeps moving (the
    // defeated character's orbit) over the longest, which a camera easing
    // into place never lasts.
    const uint32_t needed = viewMoved       ? FRAME_LOG_MOVING_VIEW_SETTLED_RENDERS
                            : IsRepainting() ? FRAME_LOG_REPAINTING_SETTLED_RENDERS
                                             : FRAME_LOG_SETTLED_RENDERS;
    if (s_stillRenders < needed)
        ++s_stillRenders;
    if (s_stillRenders < needed || (s_listing == s_written && !s_changeSaid))
        return;
    s_written = s_listing;
    s_changeSaid = false;
    Write(s_written);
}

void FrameLogReset() {
    FrameLogEnable(false);
    FrameLogSetLoadingCheck(nullptr);
    s_classes.clear();
}
