// The chat edit line: the channel button (which opens the target menu), the
// whisper-name field while a whisper is being addressed, and the message
// field. Enter hands the text on: the edit line's own slash commands, the
// client command processor, a whisper or the selected tab's target
// channel. Links that other widgets insert show as tokens and go out as
// their chat codes.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Comm/CommCli.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlTextButton.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatEditText.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"

#include <algorithm>
#include <string>

namespace Ui::Chat {

namespace {

constexpr uint32_t CHAT_EDIT_FIELD_STYLE = 1052720;
constexpr uint32_t CHAT_EDIT_BUTTON_STYLE = 0x30;
constexpr float CHAT_EDIT_FIELD_GAP = 5;
constexpr float CHAT_WHISPER_WIDTH = 80;
constexpr uint32_t CHAT_EDIT_TOOL_TIP = 4;
constexpr uint32_t CHAT_EDIT_KEY_FLAGS = 4;
constexpr uint32_t CHAT_EDIT_KEY_SLASH = 132;
constexpr uint32_t CHAT_EDIT_KEY_CHAT = 153;
constexpr uint32_t CHAT_EDIT_KEY_REPLY = 165;
constexpr uint32_t CHAT_EDIT_KEY_SHIFT = 2;
constexpr uint32_t CHAT_EDIT_NOTIFY_BUTTON_HOVER = 4;
// The edit line writes its own errors to this channel: no reply partner, no target channel, or a
// channel that refuses sending.
constexpr uint32_t CHAT_SYSTEM_CHANNEL = CHAT_CHANNEL_FEEDBACK;

// The no-channel error line of a target kind.
const char16_t* ChatEditNoChannelText(uint32_t kind) {
    switch (kind) {
    case CHAT_CHANNEL_GUILD:
        return TextGetCoded(CHAT_TEXT_NOT_IN_GUILD);
    case CHAT_CHANNEL_PARTY:
        return TextGetCoded(CHAT_TEXT_NOT_IN_PARTY);
    case CHAT_CHANNEL_SQUAD:
        return TextGetCoded(CHAT_TEXT_NOT_IN_SQUAD);
    case CHAT_CHANNEL_TEAM:
        return TextGetCoded(CHAT_TEXT_NOT_IN_TEAM);
    default:
        // A kind with no text of its own is logged and still gets a general line, so the caller
        // has something to show.
        LogMsg(LOG_SEVERITY_ERROR, "GetErrorNoChannel: No case for channel %u", kind);
        return TextFormat(CHAT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, CHAT_TEXT_NOT_A_MEMBER_LITERAL, TEXT_PARAM_END);
    }
}

// The buffer holds one character more than maxChars for the terminator and starts zeroed, so a
// zero field reads as an empty string. The last resize cuts at the first zero: with maxChars 3 and
// "ab" in the field, four characters are reserved and a string of size 2 comes back.
std::u16string ChatEditRead(uint32_t field, uint32_t maxChars) {
    std::u16string text(maxChars + 1, u'\0');
    if (field)
        CtlEditGetText(field, text.data(), maxChars + 1);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

// Child controls report through CHILD_NOTIFY messages, while the chat context and the target menu
// call in through the interfaces. The target itself belongs to the selected tab and is asked for
// when needed. There is no flag for addressing a whisper: it is on exactly while the
// CHAT_EDIT_CHILD_WHISPER child exists.
class CEdit final : public TFrame<CEdit, IEdit>, public ChatClient::IContextNotify, public ITargetMenuNotify {
public:
    // Undoes what OnCreate registered, so neither a hot key nor a context notification reaches a
    // destroyed object, and releases the links still held for tokens.
    ~CEdit() {
        FrameUnregisterKeys(ThisFrame());
        CtCliContextGet()->RemoveNotify(this);
        m_links.Clear();
    }

    void OnCreate(const void*) {
        ChatClient::IContext* context = CtCliContextGet();
        context->AddNotify(this);
        const uint32_t self = ThisFrame();
        CtlBtnCreate(self, CHAT_EDIT_BUTTON_STYLE, CHAT_EDIT_CHILD_CHANNEL, UiTextButtonProc, nullptr);
        const uint32_t field = MakeField(CHAT_EDIT_CHILD_FIELD, CHAT_EDIT_MAX_CHARS);
        FrameSendMsg(field, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(TextGetCoded(CHAT_TEXT_PLACEHOLDER)),
                     nullptr);
        // The fragment is the unsent text that OnFieldNotify saved when an earlier message field
        // was destroyed. Its tokens become spaces because m_links starts empty here, and
        // ChatEditOutgoing asserts on a token without a code.
        const std::u16string fragment = context->TakeFragment();
        if (!fragment.empty())
            CtlEditSetText(field, ChatEditWithoutTokens(fragment.c_str()).c_str());
        ApplyTextSize();
        for (const uint32_t key : {CHAT_EDIT_KEY_SLASH, CHAT_EDIT_KEY_CHAT, CHAT_EDIT_KEY_REPLY})
            FrameRegisterKey(self, key, CHAT_EDIT_KEY_FLAGS);
        RefreshLabel();
    }

    // IEdit
    Vec2 GetEditFieldPos() override {
        const uint32_t field = GetChildFrame(CHAT_EDIT_CHILD_FIELD);
        if (!field)
            return {0, 0};
        const FrameRect rect = ChatIntLocalRect(field);
        return {rect.x0, rect.y1};
    }

    // ITargetMenuNotify
    void OnTargetSelected(uint32_t, uint32_t kind) override {
        if (ChatClient::ITab* tab = CtCliContextGet()->GetSelectedTab()) {
            tab->SetTarget(kind);
            FocusField();
        }
    }
    void OnTargetChannelSelected(uint32_t, ChatClient::IChannel* channel) override {
        if (ChatClient::ITab* tab = CtCliContextGet()->GetSelectedTab()) {
            tab->SetTargetChannel(channel);
            FocusField();
        }
    }
    void OnNewWhisperChosen(uint32_t) override { OpenWhisper(); }

    // ChatClient::IContextNotify
    void OnChatFocus() override { FocusField(); }
    void OnInsertText(const char16_t* text) override { InsertText(text); }
    void OnTextSizeChanged(uint32_t, uint32_t) override { ApplyTextSize(); }
    // Selecting another tab only redraws the label; an open whisper field stays, unlike after a
    // target change.
    void OnTabSelected(ChatClient::ITab*, ChatClient::ITab*) override { RefreshLabel(); }
    void OnTabTargetChanged(ChatClient::ITab* tab, uint32_t, uint32_t) override { OnTargetChange(tab); }
    void OnTabDynamicTargetChanged(ChatClient::ITab* tab, ChatClient::IChannel*) override { OnTargetChange(tab); }

    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* key = static_cast<const FrameKeyMsg*>(param);
        if (!key)
            return;
        // These two keys only move the focus; the reply key also retargets the selected tab.
        if (key->key == CHAT_EDIT_KEY_SLASH || key->key == CHAT_EDIT_KEY_CHAT) {
            FocusField();
        }
        else if (key->key == CHAT_EDIT_KEY_REPLY) {
            FocusField();
            Reply();
        }
    }

    // Both edit fields send the same CTL_EDIT_NOTIFY ids, so the child code has to be looked at
    // before the id.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode == CHAT_EDIT_CHILD_FIELD)
            OnFieldNotify(*msg);
        else if (msg->childCode == CHAT_EDIT_CHILD_WHISPER)
            OnWhisperNotify(*msg);
        else if (msg->childCode == CHAT_EDIT_CHILD_CHANNEL && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
            OpenTargetMenu();
        else if (msg->childCode == CHAT_EDIT_CHILD_CHANNEL && msg->notifyId == CHAT_EDIT_NOTIFY_BUTTON_HOVER)
            CtlDialogCreateToolTipCoded(ThisFrame(), CHAT_EDIT_TOOL_TIP, TextGetCoded(CHAT_TEXT_TARGET_TIP));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        float x = 0;
        if (const uint32_t button = GetChildFrame(CHAT_EDIT_CHILD_CHANNEL)) {
            const float width = FrameGetNativeSize(button).x;
            FrameSetPosAndSize(button, {0, 0}, {width, msg->height});
            x = width + CHAT_EDIT_FIELD_GAP;
        }
        if (const uint32_t whisper = GetChildFrame(CHAT_EDIT_CHILD_WHISPER)) {
            FrameSetPosAndSize(whisper, {x, 0}, {CHAT_WHISPER_WIDTH, msg->height});
            x += CHAT_WHISPER_WIDTH + CHAT_EDIT_FIELD_GAP;
        }
        // The clamp keeps the width from going negative when the line is narrower than the button
        // and whisper field together.
        if (const uint32_t field = GetChildFrame(CHAT_EDIT_CHILD_FIELD))
            FrameSetPosAndSize(field, {x, 0}, {std::max(0.0f, msg->width - x), msg->height});
        // The owner hears of it after the children are placed, because GetEditFieldPos reads the
        // field's current rectangle.
        if (IEditNotify* owner = GetNotifyTarget())
            owner->OnEditLayoutChanged(FrameGetChildCode(ThisFrame()));
        FrameInvalidate(ThisFrame());
    }

    // The whisper field is left out of the sum, so opening it does not make the line ask for more
    // room; it takes its width from the message field. A 60 by 20 button and a 200 by 24 field
    // answer 265 by 24.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 button = FrameGetNativeSize(GetChildFrame(CHAT_EDIT_CHILD_CHANNEL));
        const Vec2 field = FrameGetNativeSize(GetChildFrame(CHAT_EDIT_CHILD_FIELD));
        msg->answer[0] = button.x + CHAT_EDIT_FIELD_GAP + field.x;
        msg->answer[1] = std::max(button.y, field.y);
    }

    // While the focus is inside, the target's colour behind the fields.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
        const uint32_t focus = FrameGetFocus();
        const uint32_t self = ThisFrame();
        const uint32_t whisper = GetChildFrame(CHAT_EDIT_CHILD_WHISPER);
        // An open whisper field overrides the tab's target, as in RefreshLabel, so colour and
        // label agree. Kind 0 means there is no target and nothing is drawn.
        const uint32_t kind = whisper ? uint32_t(CHAT_CHANNEL_WHISPER) : CtCliContextGet()->GetSelectedTarget();
        if (kind == 0 || !focus || !FrameIsAncestor(self, focus))
            return;
        const uint32_t color = ChatIntDesaturate(ConstChatChannelGetColor(kind), 0.8f, 128);
        // The whisper entry is 0 while that field is closed, hence the test inside the loop.
        for (const uint32_t field : {whisper, GetChildFrame(CHAT_EDIT_CHILD_FIELD)}) {
            if (field)
                UiCommonDrawSolid(self, ChatIntLocalRect(field), 0, color);
        }
    }

private:
    uint32_t MakeField(uint32_t code, uint32_t maxChars) {
        const uint32_t field = FrameCreate(ThisFrame(), CHAT_EDIT_FIELD_STYLE, code, CtlEditBoxProc, nullptr);
        // One more than the character limit, the same count ChatEditRead uses for its buffer.
        const uint32_t elements = maxChars + 1;
        if (field)
            FrameSendMsg(field, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&elements), nullptr);
        return field;
    }
    // The frame made by MakeField is a box around the real edit control, so the focus has to go to
    // that inner child. A zero field leaves the focus where it is.
    void Focus(uint32_t field) {
        if (field)
            FrameSetFocus(FrameGetChild(field, CTL_EDIT_BOX_CHILD_EDIT));
    }
    void FocusField() { Focus(GetChildFrame(CHAT_EDIT_CHILD_FIELD)); }
    // Clears the focus only if it lies within this edit line; another widget's focus is left
    // alone.
    void DropFocus() {
        const uint32_t focus = FrameGetFocus();
        if (focus && FrameIsAncestor(ThisFrame(), focus))
            FrameSetFocus(0);
    }
    // Covers whichever of the two fields exists. A whisper field is created later than OnCreate,
    // so OpenWhisper calls this again to give it the current style.
    void ApplyTextSize() {
        const int32_t style = ChatIntTextStyle(CtCliContextGet()->GetTextSize());
        for (const uint32_t code : {CHAT_EDIT_CHILD_FIELD, CHAT_EDIT_CHILD_WHISPER}) {
            if (const uint32_t field = GetChildFrame(code))
                CtlEditSetTextStyle(field, style);
        }
        FrameInvalidateLayout(ThisFrame());
    }

    void OnFieldNotify(const FrameNotifyMsg& msg) {
        ChatClient::IContext* context = CtCliContextGet();
        switch (msg.notifyId) {
        case FRAME_NOTIFY_DESTROY:
            // Last chance to read the text: it is kept in the context, which outlives this frame,
            // for TakeFragment in a later OnCreate.
            context->SetFragment(ChatEditRead(msg.childId, CHAT_EDIT_MAX_CHARS).c_str());
            break;
        case CTL_EDIT_NOTIFY_CHANGED:
            DetectSlash();
            break;
        case CTL_EDIT_NOTIFY_FOCUS_GAINED:
            // OnCreate sets the placeholder, and the first focus removes it for the rest of this
            // field's life.
            FrameSendMsg(msg.childId, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(u""), nullptr);
            FocusUpdate(true);
            break;
        case CTL_EDIT_NOTIFY_FOCUS_LOST:
            FocusUpdate(false);
            break;
        case CTL_EDIT_NOTIFY_DOWN:
        case CTL_EDIT_NOTIFY_UP: {
            // Down walks towards newer entries and up towards older ones. A null answer leaves the
            // field's text as it is.
            const char16_t* text = msg.notifyId == CTL_EDIT_NOTIFY_DOWN ? context->HistoryNewer() : context->HistoryOlder();
            if (text)
                CtlEditSetText(msg.childId, text);
            break;
        }
        case CTL_EDIT_NOTIFY_ENTER:
            Submit();
            break;
        case CTL_EDIT_NOTIFY_ESCAPE:
            // The focus is dropped before the whisper field is destroyed, and the text goes first
            // so that nothing typed is left behind.
            CtlEditSetText(msg.childId, u"");
            DropFocus();
            CloseWhisper();
            break;
        case CTL_EDIT_NOTIFY_NEXT_FIELD:
            // With a whisper open the key moves between name and message; otherwise it switches
            // tabs, backwards if the notification carries a nonzero param or shift is held.
            if (const uint32_t whisper = GetChildFrame(CHAT_EDIT_CHILD_WHISPER))
                Focus(whisper);
            else
                CycleTab(msg.param != 0 || FrameIsKeyDown(CHAT_EDIT_KEY_SHIFT));
            break;
        case CTL_EDIT_NOTIFY_TOKEN_REMOVED:
            // Keeps m_links in step with the field: once a token is gone from the text, its code
            // is dropped and its link released.
            ASSERTMSG(m_links.Contains(char16_t(msg.param)), "m_data.Contains(token)");
            m_links.Remove(char16_t(msg.param));
            break;
        default:
            break;
        }
    }

    void OnWhisperNotify(const FrameNotifyMsg& msg) {
        switch (msg.notifyId) {
        case FRAME_NOTIFY_DESTROY:
            // The frame can still be found as a child while it reports its destruction. The flag
            // makes RefreshLabel count it as gone, so the label returns to the tab's target.
            m_whisperClosing = true;
            RefreshLabel();
            m_whisperClosing = false;
            break;
        case CTL_EDIT_NOTIFY_CHANGED:
            FilterName(msg.childId);
            break;
        case CTL_EDIT_NOTIFY_FOCUS_GAINED:
            FocusUpdate(true);
            break;
        case CTL_EDIT_NOTIFY_FOCUS_LOST: {
            FocusUpdate(false);
            // Spaces around the name are cut when the user leaves the field, and the text is
            // written back only if that changed it.
            const std::u16string name = ChatEditTrim(ChatEditRead(msg.childId, CHAT_WHISPER_NAME_MAX_CHARS));
            if (name != ChatEditRead(msg.childId, CHAT_WHISPER_NAME_MAX_CHARS))
                CtlEditSetText(msg.childId, name.c_str());
            break;
        }
        // Enter on an empty name gives up the whisper; with a name typed it does nothing here.
        case CTL_EDIT_NOTIFY_ENTER:
            if (ChatEditRead(msg.childId, CHAT_WHISPER_NAME_MAX_CHARS).empty())
                CloseWhisper();
            break;
        case CTL_EDIT_NOTIFY_ESCAPE:
            CloseWhisper();
            FocusField();
            break;
        case CTL_EDIT_NOTIFY_NEXT_FIELD:
            FocusField();
            break;
        default:
            break;
        }
    }

    // The reveal follows where the focus is now and not which event arrived, so a lost
    // notification keeps the chat revealed if the focus is already in the other field. The repaint
    // is needed because the colour behind the fields depends on the focus.
    void FocusUpdate(bool gained) {
        const uint32_t focus = FrameGetFocus();
        const bool inside = focus && FrameIsAncestor(ThisFrame(), focus);
        UiAnimController()->SetChatReveal(inside);
        if (gained)
            CtCliContextGet()->MarkActivated();
        FrameInvalidate(ThisFrame());
    }

    // Typing "/p " switches the target at once and leaves what follows.
    void DetectSlash() {
        const uint32_t field = GetChildFrame(CHAT_EDIT_CHILD_FIELD);
        const std::u16string text = ChatEditRead(field, CHAT_EDIT_MAX_CHARS);
        const size_t space = text.find(u' ');
        if (space == std::u16string::npos)
            return;
        if (RunSlash(text.substr(0, space).c_str()))
            CtlEditSetText(field, text.substr(space + 1).c_str());
    }

    // The edit line's own commands, the command processor's channel picks;
    // false when the text is none of them.
    bool RunSlash(const char16_t* text) {
        CommChannelPick pick;
        if (!CommCliGetChannelPick(text, &pick))
            return false;
        switch (pick.kind) {
        case COMM_CHANNEL_PICK_CHANNEL:
            if (ChatClient::ITab* tab = CtCliContextGet()->GetSelectedTab()) {
                tab->SetTarget(pick.channel);
                FocusField();
                return true;
            }
            // Without a selected tab there is nothing to retarget, so the text counts as not
            // handled and Submit goes on to the command processor.
            return false;
        case COMM_CHANNEL_PICK_REPLY:
            Reply();
            FocusField();
            return true;
        case COMM_CHANNEL_PICK_WHISPER:
            OpenWhisper();
            return true;
        default:
            return false;
        }
    }

    void Submit() {
        // Comes before the empty check, so Enter on an empty line simply leaves the chat. A
        // channel pick in RunSlash takes the focus back afterwards.
        DropFocus();
        const uint32_t field = GetChildFrame(CHAT_EDIT_CHILD_FIELD);
        const std::u16string text = ChatEditRead(field, CHAT_EDIT_MAX_CHARS);
        if (text.empty())
            return;
        // Built before the field is cleared, because a token-removed notification erases the code
        // that this conversion looks up.
        const std::u16string outgoing = ChatEditOutgoing(text, m_links);
        ChatClient::IContext* context = CtCliContextGet();
        context->HistoryAdd(text.c_str());
        CtlEditSetText(field, u"");
        // The first taker ends the chain: channel picks, then client commands, then an open
        // whisper, then the tab's target channel.
        if (RunSlash(outgoing.c_str()))
            return;
        if (CommCliProcess(outgoing.c_str()))
            return;
        if (const uint32_t whisper = GetChildFrame(CHAT_EDIT_CHILD_WHISPER)) {
            // The name must be read before the field is destroyed. Destroying it also brings the
            // label back to the tab's target through OnWhisperNotify.
            const std::u16string name = ChatEditRead(whisper, CHAT_WHISPER_NAME_MAX_CHARS);
            FrameDestroy(whisper);
            context->SendWhisper(name.c_str(), outgoing.c_str());
            return;
        }
        ChatClient::IChannel* channel = context->GetSelectedTargetChannel();
        // Three outcomes: the channel sends, the channel exists but refuses, or there is no
        // channel and the target kind decides which error line appears.
        if (channel && channel->CanSend())
            channel->Send(outgoing.c_str());
        else if (channel)
            context->AddText(CHAT_SYSTEM_CHANNEL, TextGetCoded(CHAT_TEXT_CANNOT_SEND));
        else
            context->AddText(CHAT_SYSTEM_CHANNEL, ChatEditNoChannelText(context->GetSelectedTarget()));
    }

    // Sends nothing; it only points the selected tab at the reply channel. The error line appears
    // when that channel is missing, while a missing tab alone is passed over silently.
    void Reply() {
        ChatClient::IContext* context = CtCliContextGet();
        ChatClient::IChannel* channel = context->GetReplyChannel();
        ChatClient::ITab* tab = context->GetSelectedTab();
        if (channel && tab)
            tab->SetTargetChannel(channel);
        else if (!channel)
            context->AddText(CHAT_SYSTEM_CHANNEL, TextGetCoded(CHAT_TEXT_NO_REPLY));
    }

    // A whisper field that is already open is kept with its name and only gets the focus.
    void OpenWhisper() {
        if (!GetChildFrame(CHAT_EDIT_CHILD_WHISPER)) {
            Focus(MakeField(CHAT_EDIT_CHILD_WHISPER, CHAT_WHISPER_NAME_MAX_CHARS));
            // Besides the style, this invalidates the layout, which the new field needs to get its
            // place in the line.
            ApplyTextSize();
            CtCliContextGet()->MarkActivated();
            RefreshLabel();
        }
        Focus(GetChildFrame(CHAT_EDIT_CHILD_WHISPER));
    }
    // The label is not touched here, since the field's destroy notification refreshes it. The new
    // layout gives the width back to the message field.
    void CloseWhisper() {
        if (const uint32_t whisper = GetChildFrame(CHAT_EDIT_CHILD_WHISPER))
            FrameDestroy(whisper);
        FrameInvalidateLayout(ThisFrame());
    }

    // Only name characters stay; a character that is none (a comma after
    // the name) moves on to the message.
    void FilterName(uint32_t whisper) {
        const std::u16string text = ChatEditRead(whisper, CHAT_WHISPER_NAME_MAX_CHARS);
        if (text.empty())
            return;
        bool lastAllowed = true;
        const std::u16string kept = ChatIntFilterName(text.c_str(), &lastAllowed);
        // Written back only when something was dropped, so a valid name is not set again on each
        // keystroke.
        if (kept != text)
            CtlEditSetText(whisper, kept.c_str());
        if (!lastAllowed)
            FocusField();
    }

    void CycleTab(bool backwards) {
        const ChatClient::IContext* context = CtCliContextGet();
        const uint32_t count = context->GetTabCount();
        const ChatClient::ITab* selected = context->GetSelectedTab();
        if (count < 2 || !selected)
            return;
        for (uint32_t i = 0; i < count; ++i) {
            if (context->GetTab(i) != selected)
                continue;
            // Wraps at both ends. With three tabs, backwards from 0 gives (0 + 3 - 1) % 3 = 2 and
            // forwards from 2 gives 0. Adding count first matters because i is unsigned and 0 - 1
            // would wrap to a huge value.
            const uint32_t next = backwards ? (i + count - 1) % count : (i + 1) % count;
            if (ChatClient::ITab* tab = context->GetTab(next))
                tab->Select();
            return;
        }
    }

    // Other tabs can change target in the background without disturbing this line. For the
    // selected tab, the newly picked target replaces a whisper still being addressed.
    void OnTargetChange(ChatClient::ITab* tab) {
        if (tab != CtCliContextGet()->GetSelectedTab())
            return;
        CloseWhisper();
        RefreshLabel();
    }

    // Text that decodes as a data link becomes one token character in the field, shown under the
    // link's name; anything else is inserted as it came, brackets included.
    void InsertText(const char16_t* text) {
        if (!text || !text[0])
            return;
        const uint32_t field = GetChildFrame(CHAT_EDIT_CHILD_FIELD);
        FocusField();
        const std::u16string code = ChatEditLinkCode(text);
        IDataLink* link = DataLinkDecode(code.c_str());
        if (!link) {
            FrameSendMsg(field, CTL_EDIT_MSG_INSERT_TEXT, const_cast<char16_t*>(text), nullptr);
            return;
        }
        const char16_t token = CtlEditInsertToken(field, link->GetName());
        // No token means nothing was inserted, so the decoded link has to be released here.
        // Otherwise m_links takes it over and releases it later.
        if (!token) {
            link->Release();
            return;
        }
        m_links.Set(token, code, link);
    }

    void OpenTargetMenu() {
        // Replaces a menu that is still open, so there is at most one under this child code.
        if (const uint32_t old = GetChildFrame(CHAT_EDIT_CHILD_TARGET_MENU))
            FrameDestroy(old);
        // The cast passes the ITargetMenuNotify part of this object; with several base classes its
        // address need not equal this.
        const uint32_t menu = FrameCreate(ThisFrame(), CHAT_MENU_STYLE | FRAME_STYLE_NOTIFY, CHAT_EDIT_CHILD_TARGET_MENU,
                                          ChatTargetMenuProc, static_cast<ITargetMenuNotify*>(this));
        if (!menu)
            return;
        FrameSetLayer(menu, CHAT_MENU_LAYER);
        const FrameRect button = ChatIntLocalRect(GetChildFrame(CHAT_EDIT_CHILD_CHANNEL));
        // Offset from the button's y1 by the menu's own height: with y1 at 24 and a menu 200 high,
        // y is 224.
        ContextMenuPlace(menu, {button.x0, button.y1 + FrameGetNativeSize(menu).y});
    }

    // The channel the text goes to, in its kind's colour.
    void RefreshLabel() {
        const ChatClient::IContext* context = CtCliContextGet();
        const bool inNewWhisper = GetChildFrame(CHAT_EDIT_CHILD_WHISPER) && !m_whisperClosing;
        const uint32_t kind = inNewWhisper ? uint32_t(CHAT_CHANNEL_WHISPER) : context->GetSelectedTarget();
        const ChatClient::IChannel* channel = inNewWhisper ? nullptr : context->GetSelectedTargetChannel();
        // A dynamic kind is labelled with its channel's name, so a channel is expected. If it is
        // missing, the label falls back to the name of the kind.
        ASSERTMSG(inNewWhisper || !ConstChatChannelIsDynamic(kind) || channel,
                  "isInNewWhisper || !ConstChatChannelIsDynamic(channelType) || channel");
        const char16_t* label =
            ConstChatChannelIsDynamic(kind) && channel ? channel->GetName() : ChatIntChannelName(kind);
        // The text button draws its label as plain text: no colour markup.
        const char16_t* coded = TextFormat(CHAT_TEXT_CHANNEL_BUTTON, TEXT_PARAM_SEGMENT1, label, TEXT_PARAM_END);
        if (const uint32_t button = GetChildFrame(CHAT_EDIT_CHILD_CHANNEL))
            CtlBtnSetCodedLabel(button, coded);
        // The button's width can change with its label, and the fields are placed after it, so a
        // repaint alone is not enough.
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidate(ThisFrame());
    }

    // Code and link behind each token character in the message field.
    CChatEditLinks m_links;
    // True only during the RefreshLabel call made while the whisper field is being destroyed.
    bool m_whisperClosing = false;
};

}  // namespace

}  // namespace Ui::Chat

void ChatEditProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CEdit::FrameProc(hdr, param, out);
}
