// The line portrait and the responder portrait.

#include "Game/Ui/Widgets/Conversation/ConvLine.h"

#include "Engine/Frame/FrameContent.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Portraits/PortraitDraw.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Services/File3/File.h"

namespace {

// Draws the two portrait frames of a conversation: the line's, which shows an art file or an
// agent, and the responder's, which shows an agent only. A set message stores what to show and
// invalidates the frame; an agent is looked up only when the paint message arrives. Both frames
// share a base class that holds the agent id and the portrait handle, resolves the id to a
// character or a gadget, and draws it with the look the caller passes in.
constexpr uint32_t CONV_PORTRAIT_LAYER = 0;
constexpr uint32_t CONV_PORTRAIT_ART_SHADER = 1;
// The UI shaders of the two portraits: the masked one takes the mask too.
constexpr uint32_t CONV_LINE_PORTRAIT_SHADER = 24;
constexpr uint32_t CONV_RESPONDER_PORTRAIT_SHADER = 1;

}  // namespace

// Gives the file id of an art name, or 0 for no art. A null or empty name, a name that yields no
// id, one with a stream other than 0 and a file the archive lacks all give 0, which makes the line
// portrait's paint fall back to the agent.
uint32_t ConvPortraitArtFileId(const char16_t* artName) {
    if (!artName || !artName[0])
        return 0;
    uint8_t stream = 0;
    const uint32_t fileId = ExtractArchiveFileId(artName, &stream);
    if (!fileId || stream)
        return 0;
    return FileArchiveHasFile(nullptr, fileId, 0) ? fileId : 0;
}

namespace Ui::Conversation {

// The handle taken during a paint is owned by the frame and given back here; a frame that never
// painted an agent has none.
CConversationPortraitBase::~CConversationPortraitBase() {
    if (m_portrait)
        UiPortraitManager()->ReleasePortrait(&m_portrait);
}

void CConversationPortraitBase::PaintAgent(uint32_t frameId, const FramePaintMsg& paint, const Look& look) {
    // Agent id 0 stands for nobody. An id that resolves to nothing also paints nothing, and the
    // lookup is done again on the next paint.
    if (!m_agentId)
        return;
    CharClient::CCharacter* character = CharClientContext()->GetCharacter(m_agentId);
    // Gadgets are asked only when no character has the id, so from here on exactly one of the two
    // pointers is set.
    GadgetClient::IGadget* gadget = character ? nullptr : GdCliContextGet()->GetGadget(m_agentId);
    if (!character && !gadget)
        return;
    if (!m_portrait) {
        Ui::IPortraitManager* portraits = UiPortraitManager();
        m_portrait = character ? portraits->GetCharacterPortrait(character, look.size, look.size, look.framing, 0)
                               : portraits->GetGadgetPortrait(gadget, look.size, look.size, look.framing, 0);
    }
    FrameContentParams params;
    params.Init();
    const float size = float(look.size);
    UiPortraitDrawQuad(frameId, m_portrait, look.shader, look.maskArt, {size, size}, params,
                       {paint.x0, paint.y0, paint.x1, paint.y1}, CONV_PORTRAIT_LAYER);
}

void CConversationPortraitFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CONV_PORTRAIT_MSG_SET)
        return;
    const auto* target = static_cast<const ConvPortraitTarget*>(param);
    // A null target clears both the agent and the art, which leaves the frame empty at the next
    // paint.
    m_agentId = target ? target->agentId : 0;
    m_artFileId = target ? ConvPortraitArtFileId(target->artName) : 0;
    FrameInvalidate(ThisFrame());
}

void CConversationPortraitFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // Art wins over the agent: with both set, the agent is not even looked up.
    if (m_artFileId) {
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), m_artFileId, CONV_PORTRAIT_ART_SHADER,
                      {CONV_LINE_PORTRAIT_SIZE, CONV_LINE_PORTRAIT_SIZE}, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, CONV_PORTRAIT_LAYER);
        return;
    }
    PaintAgent(ThisFrame(), *paint, {CONV_LINE_PORTRAIT_SHADER, CONV_ART_PORTRAIT_MASK, uint32_t(CONV_LINE_PORTRAIT_SIZE), PORTRAIT_FRAMING_1});
}

void CConversationPortraitFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->answer[1] = CONV_LINE_PORTRAIT_SIZE;
}

void CConversationResponderPortraitFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CONV_PORTRAIT_MSG_SET)
        return;
    // The same message id carries a bare agent id here, not the ConvPortraitTarget the line
    // portrait expects, so a sender must match the parameter to the kind of frame.
    m_agentId = param ? *static_cast<const uint32_t*>(param) : 0;
    FrameInvalidate(ThisFrame());
}

void CConversationResponderPortraitFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    PaintAgent(ThisFrame(), *static_cast<const FramePaintMsg*>(param),
               {CONV_RESPONDER_PORTRAIT_SHADER, 0, uint32_t(CONV_RESPONDER_PORTRAIT_SIZE), PORTRAIT_FRAMING_0});
}

void CConversationResponderPortraitFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                                void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->answer[1] = CONV_RESPONDER_PORTRAIT_SIZE;
}

}  // namespace Ui::Conversation

void ConvPortraitProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationPortraitFrame::FrameProc(hdr, param, out);
}
void ConvResponderPortraitProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationResponderPortraitFrame::FrameProc(hdr, param, out);
}
