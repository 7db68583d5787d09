#pragma once
// The conversation window's children that show who speaks, what is said
// and what was answered: the line (a wiping backdrop, the aspect glow of
// the last answer's personality, the text and the speaker's portrait), the
// line portrait, the responder's portrait, the speaker's name, the previous
// response and the close button. The window drives them with control
// messages; the close button tells it with notification 3. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

#include <cstdint>

namespace Ui::Portraits {
class PortraitCacheData;
}

enum : uint32_t {
    CONV_LINE_MSG_KIND = 73,         // param const ConvLineKind*
    CONV_LINE_MSG_TEXT = 74,         // param const ConvLineText*
    CONV_LINE_MSG_FADE = 75,         // param const ConvFadePair*
    CONV_PORTRAIT_MSG_SET = 72,      // line portrait: const ConvPortraitTarget*; responder: const uint32_t* agent
    CONV_SPEAKER_MSG_SET = 72,       // param const char16_t* coded text
    CONV_PREV_RESPONSE_MSG_SET = 72, // param const ConvPrevResponseText*
    CONV_CLOSE_NOTIFY_CLOSE = 3,
};

enum : uint32_t {
    CONV_LINE_CHILD_TEXT = 0,
    CONV_LINE_CHILD_PORTRAIT = 1,
    CONV_SPEAKER_CHILD_TEXT = 0,
    CONV_PREV_RESPONSE_CHILD_ICON = 0,
    CONV_PREV_RESPONSE_CHILD_TEXT = 1,
};

struct ConvLineKind {
    uint32_t kind;  // personality type 0..9
    float highlight;
};

struct ConvLineText {
    const char16_t* text;
    const char16_t* portraitArtName;  // from the server, or null
    uint32_t speakerAgentId;
};

struct ConvPortraitTarget {
    const char16_t* artName;
    uint32_t agentId;
};

struct ConvPrevResponseText {
    const char16_t* text;
    uint32_t icon;
};

inline constexpr Vec2 CONV_LINE_SIZE = {1024, 512};
inline constexpr float CONV_LINE_PORTRAIT_SIZE = 256;
inline constexpr float CONV_RESPONDER_PORTRAIT_SIZE = 64;
inline constexpr Vec2 CONV_SPEAKER_SIZE = {256, 64};
inline constexpr float CONV_CLOSE_SIZE = 32;
// The line's bar: 700 x 16, 100 from the left, 60 below the top.
inline constexpr FrameRect CONV_LINE_BAR = {100, 60, 700, 16};  // x, from the top, width, height

// The art a line kind draws its glow with: kinds 1, 5, 6, kinds 4, 7, 8
// and kinds 0, 2, 3 one aspect art each; a kind above 8 the backdrop.
uint32_t ConvLineAspectArt(uint32_t kind);
// The line's text and portrait opacity for its fades.
float ConvLineOpacity(float fadeIn, float fadeOut);
// The archive file id a portrait art name from the server names: only a
// file-id path of a file the archives hold counts; 0 for any other name
// (a local path is never read).
uint32_t ConvPortraitArtFileId(const char16_t* artName);

void ConvLineProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvPortraitProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvResponderPortraitProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvSpeakerNameProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvPrevResponseProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvCloseButtonProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui::Conversation {

class CConversationLineFrame final : public TCtlInstance<CConversationLineFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t GetKind() const { return m_kind; }
    float GetHighlight() const { return m_highlight; }
    float GetOpacity() const { return m_textOpacity; }

private:
    uint32_t m_kind = CONV_PERSONALITY_NONE;
    float m_highlight = 0;
    float m_fadeIn = 0;
    float m_fadeOut = 0;
    float m_portraitOpacity = 0;
    float m_textOpacity = 0;
};

// Both portraits: the portrait manager's portrait of the agent's character
// or gadget, asked for at the first paint that finds one and kept for the
// widget's life; the line portrait draws the named art instead when it
// has one.
class CConversationPortraitBase {
public:
    CConversationPortraitBase() = default;
    ~CConversationPortraitBase();
    CConversationPortraitBase(const CConversationPortraitBase&) = delete;
    CConversationPortraitBase& operator=(const CConversationPortraitBase&) = delete;

    uint32_t GetAgentId() const { return m_agentId; }
    const Portraits::PortraitCacheData* GetPortrait() const { return m_portrait; }

protected:
    struct Look {
        uint32_t shader;
        uint32_t maskArt;  // 0: none
        uint32_t size;
        uint32_t framing;
    };
    void PaintAgent(uint32_t frameId, const FramePaintMsg& paint, const Look& look);

    uint32_t m_agentId = 0;
    Portraits::PortraitCacheData* m_portrait = nullptr;
};

class CConversationPortraitFrame final : public TCtlInstance<CConversationPortraitFrame>,
                                         public CConversationPortraitBase {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // The art the server named, when the archives hold it; 0 otherwise.
    uint32_t GetArtFileId() const { return m_artFileId; }

private:
    uint32_t m_artFileId = 0;
};

class CConversationResponderPortraitFrame final : public TCtlInstance<CConversationResponderPortraitFrame>,
                                                  public CConversationPortraitBase {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
};

class CConversationSpeakerNameFrame final : public TCtlInstance<CConversationSpeakerNameFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
};

class CConversationPrevResponseFrame final : public TCtlInstance<CConversationPrevResponseFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
};

class CConversationCloseButtonFrame final : public TCtlInstance<CConversationCloseButtonFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    bool IsPressed() const { return m_pressed; }

private:
    bool m_pressed = false;
};

}  // namespace Ui::Conversation
