// The target menu of the edit line's channel button: every sendable static
// channel kind, then one entry per open whisper conversation.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"

namespace Ui::Chat {

namespace {

// Builds a menu whose entry codes carry the choice, then turns the clicked code back into one of
// three calls on the owner. OnCreate gives a static kind its own number as code, and an open
// whisper the channel id with FLAG_INSTANCE set. A click reaches Choose through
// OnMenuEntryClicked, and Choose reads that flag to tell the two apart. The frame then destroys
// itself, so one menu serves one choice.
class CTargetMenu final : public TFrame<CTargetMenu, ITargetMenu>, public IMenuEntryNotify, public CChatListMenuLook {
public:
    using CChatListMenuLook::OnMsg;
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        for (uint32_t kind = 0; kind < CHAT_CHANNELS; ++kind) {
            // Map and custom are left out even when the client may send to them. The whisper kind
            // stays in, but as the entry that starts a new whisper.
            if (!ConstChatChannelCanClientSend(kind) || kind == CHAT_CHANNEL_MAP || kind == CHAT_CHANNEL_CUSTOM)
                continue;
            const char16_t* text =
                kind == CHAT_CHANNEL_WHISPER ? TextGetCoded(CHAT_TEXT_NEW_WHISPER) : ChatIntChannelName(kind);
            ChatIntAddEntry(self, this, kind, text);
        }
        const ChatClient::IContext* context = CtCliContextGet();
        for (uint32_t i = 0; i < context->GetChannelCount(); ++i) {
            const ChatClient::IChannel* channel = context->GetChannel(i);
            if (!channel || !channel->CanSend() || !ConstChatChannelIsDynamic(channel->GetType()))
                continue;
            ASSERTMSG(channel->GetType() == CHAT_CHANNEL_WHISPER, "No valid case for switch variable 'EChatChannel'");
            // Choose masks FLAG_INSTANCE off again, so an id that already had the bit could not be
            // recovered. The same conditions are tested once more below, which skips such a
            // channel even if execution goes on after the assertion.
            ASSERTMSG(!(channel->GetId() & FLAG_INSTANCE), "!(id & FLAG_INSTANCE)");
            if (channel->GetType() != CHAT_CHANNEL_WHISPER || (channel->GetId() & FLAG_INSTANCE))
                continue;
            ChatIntAddEntry(self, this, channel->GetId() | FLAG_INSTANCE,
                            TextFormat(CHAT_TEXT_WHISPER_WITH, TEXT_PARAM_SEGMENT1, channel->GetName(), TEXT_PARAM_END));
        }
        FrameEnableMouse(self, CHAT_MOUSE_BUTTONS);
    }

    void OnMenuEntryClicked(uint32_t code) override { Choose(code); }

    void Choose(uint32_t code) override {
        ITargetMenuNotify* owner = GetNotifyTarget();
        // The flagged codes are split off first because the last branch takes whatever is left as
        // a static kind. For example, id 5 was stored as 5 | FLAG_INSTANCE and is looked up as 5
        // here.
        if (owner && (code & FLAG_INSTANCE)) {
            // The channel is looked up at the click, not kept from OnCreate. If it is no longer
            // found, the owner hears nothing and the menu just closes.
            if (ChatClient::IChannel* channel = CtCliContextGet()->FindChannel(code & ~FLAG_INSTANCE))
                owner->OnTargetChannelSelected(FrameGetChildCode(ThisFrame()), channel);
        }
        else if (owner && code == CHAT_CHANNEL_WHISPER) {
            owner->OnNewWhisperChosen(FrameGetChildCode(ThisFrame()));
        }
        else if (owner) {
            owner->OnTargetSelected(FrameGetChildCode(ThisFrame()), code);
        }
        // This comes last because the calls above still need ThisFrame() for the child code. It
        // also runs without an owner.
        FrameDestroy(ThisFrame());
    }
};

}  // namespace

}  // namespace Ui::Chat

void ChatTargetMenuProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CTargetMenu::FrameProc(hdr, param, out);
}
