#pragma once
// The map-cinematic dialog: the speaker's portrait and name and the
// current spoken line. Each new line cross-fades in over the one before;
// the parent hears notification 3 when a line has finished. The map
// cinematic scene creates it in a dialog frame with
// FrameCreate(parent, style, code, GmcDialogProc, &params) and passes the
// next line with message 72. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    GMC_DIALOG_CHILD_PORTRAIT = 0,
    GMC_DIALOG_CHILD_NAME = 1,
    GMC_DIALOG_CHILD_LINE_FIRST = 2,  // lines take 2 and 3 in turn
    GMC_DIALOG_CHILD_LINE_SECOND = 3,
};

enum : uint32_t {
    GMC_DIALOG_MSG_NEXT_LINE = 72,  // param const GmcDialogLine*
};

enum : uint32_t {
    GMC_DIALOG_NOTIFY_LINE_FINISHED = 3,
};

// Seconds a new line takes to fade in.
inline constexpr float GMC_DIALOG_LINE_FADE_IN = 1;
// Lines are offered at most this width.
inline constexpr float GMC_DIALOG_LINE_MAX_WIDTH = 300;
// The name overlaps the portrait's lower edge by this much.
inline constexpr float GMC_DIALOG_NAME_OVERLAP = 32;
// The lines' gap to the portrait block, and their rise above the bottom.
inline constexpr float GMC_DIALOG_LINE_GAP = 18;
inline constexpr float GMC_DIALOG_LINE_RISE = 40;

void GmcDialogProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

// One narration line of a cinematic group: its coded text and its voice
// (0 for none).
struct GmcDialogLine {
    const char16_t* codedText;
    uint32_t voiceId;
};

struct GmcDialogCreateParams {
    const GmcDialogLine* group;
    uint32_t speakerAgentId;
};

class CGmcDialog final : public TCtlInstance<CGmcDialog> {
public:
    void OnCreate(const GmcDialogCreateParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // The widest and tallest line sizes seen; they only grow.
    Vec2 GetLineSize() const { return m_lineSize; }
    uint32_t GetNextLineCode() const { return m_nextLineCode; }
    uint32_t GetSpeakerAgentId() const { return m_speakerAgentId; }

private:
    void ShowLine(const GmcDialogLine& line);
    // The line children (codes 2 and 3; an old one may still be fading).
    template <class F>
    void ForEachLine(F&& f) const;

    Vec2 m_lineSize{0, 0};
    uint32_t m_nextLineCode = GMC_DIALOG_CHILD_LINE_FIRST;
    uint32_t m_speakerAgentId = 0;
};

}  // namespace Ui

// The dialog's native size for an offer: the portrait block (portrait and
// name, the name overlapping the portrait by 32) beside the widest line, as
// tall as the block or the tallest line and its rise.
Vec2 GmcDialogNativeSize(Vec2 portrait, Vec2 name, Vec2 lineSize);
