/*
 * Stands in for the chat client so that widgets can be driven and checked without one.
 * CTestContext owns the channels and tabs and is the hub: widgets register with it as listeners,
 * their calls either change its state and are told to the listeners through Each, or are written
 * as strings with Record. A test reads those strings with Take. The channel and tab bodies that
 * need the context come after its definition, as they reach into its members. CChatTestBase puts
 * the context in place before a widget is created and removes it after the frames are gone.
 */
#pragma once
// The chat window's tests: a chat context of test channels and tabs that
// keeps its listeners and writes down what the widgets ask of it ("send 8
// hello", "whisper Ann hi", "text 4 ..."), on the dialog fixture (frames,
// a parent that hears notifications, texts decoded at once).

#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Chat/Chat.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ChatTest {

// Cuts each UTF-16 unit down to one char without any encoding, so it fits plain ASCII test texts:
// u"hi" becomes "hi".
inline std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

class CTestContext;

// AddLine and AddLineCounted do nothing here. A test puts lines on a channel with
// CTestContext::Line, which also tells the listeners.
class CTestChannel final : public ChatClient::IChannel {
public:
    CTestChannel(CTestContext* context, uint32_t id, uint32_t type, bool canSend)
        : m_context(context), m_id(id), m_type(type), m_canSend(canSend) {}
    void GetColor(uint32_t* color) const override { *color = ConstChatChannelGetColor(m_type); }
    uint32_t GetId() const override { return m_id; }
    // Index 0 is the oldest kept line, since Line appends at the back and drops from the front. An
    // index past the end gives null.
    const ChatClient::ChatLine* GetLine(uint32_t index) const override {
        return index < m_lines.size() ? &m_lines[index] : nullptr;
    }
    uint32_t GetLineCount() const override { return uint32_t(m_lines.size()); }
    const char16_t* GetName() const override { return m_name.c_str(); }
    uint32_t GetType() const override { return m_type; }
    bool CanSend() const override { return m_canSend; }
    bool HasAlert() const override { return false; }
    bool Send(const char16_t* text) override;
    void AddLine(const char16_t*, uint32_t) override {}
    void AddLineCounted(const char16_t*, uint32_t, uint32_t) override {}

    // Borrowed: the context owns this channel and outlives it.
    CTestContext* m_context;
    uint32_t m_id;
    uint32_t m_type;
    bool m_canSend;
    std::u16string m_name;
    std::deque<ChatClient::ChatLine> m_lines;
};

class CTestTab final : public ChatClient::ITab {
public:
    CTestTab(CTestContext* context, uint32_t id) : m_context(context), m_id(id) {}
    uint32_t GetId() const override { return m_id; }
    const char16_t* GetName() const override;
    const char16_t* GetNameRaw() const override { return m_name.c_str(); }
    bool IsSelected() const override;
    bool HasAlert() const override { return m_alert; }
    ChatClient::IChannel* GetChannel(uint32_t n) const override;
    void SetTarget(uint32_t channel) override;
    void SetTargetChannel(ChatClient::IChannel* channel) override;
    ChatClient::IChannel* GetTargetChannel() const override;
    uint32_t GetTarget() const override { return m_target; }
    ChatClient::IChannel* GetTargetDynamic() const override { return m_dynamic; }
    void GetFilter(uint32_t* filter) const override { *filter = m_filter; }
    // One bit per channel kind, so with only bit 3 set kind 3 passes and kind 2 does not. The
    // bound keeps the shift within the 32 bits of the filter, and larger kinds count as not
    // filtered in.
    bool IsFiltered(uint32_t channel) const override { return channel < 32 && (m_filter >> channel) & 1; }
    void AddFilter(uint32_t channel) override;
    void RemoveFilter(uint32_t channel) override;
    void Destroy() override;
    void Select() override;
    void SetName(const char16_t* name) override;

    CTestContext* m_context;
    uint32_t m_id;
    std::u16string m_name = u"Tab";
    uint32_t m_filter = CHAT_TAB_FILTER_FIXED | (1u << CHAT_CHANNEL_SAY);
    uint32_t m_target = CHAT_CHANNEL_SAY;
    // Set only while the target is a dynamic channel. SetTarget clears it, and GetTargetChannel
    // prefers it over m_target.
    ChatClient::IChannel* m_dynamic = nullptr;
    bool m_alert = false;
};

class CTestContext final : public ChatClient::IContext {
public:
    CTestContext() {
        // The order fixes the ids: feedback 1, say 2, map 3 and guild 4. The tab added afterwards
        // gets id 1 and becomes the selected one.
        for (const uint32_t kind : {CHAT_CHANNEL_FEEDBACK, CHAT_CHANNEL_SAY, CHAT_CHANNEL_MAP, CHAT_CHANNEL_GUILD})
            AddChannel(kind, ConstChatChannelCanClientSend(kind));
        AddTab();
    }

    void AddLine(uint32_t, uint32_t, const char16_t*, const char16_t*, const uint8_t*) override {}
    uint32_t GetFilterLevel() const override { return m_filterLevel; }
    // Only written down: GetFilterLevel goes on returning m_filterLevel, which a test sets
    // directly. SetTextSize likewise leaves GetTextSize at 1.
    void SetFilterLevel(uint32_t level) override { Record("filter " + std::to_string(level)); }
    void AddNotify(ChatClient::IContextNotify* notify) override {
        // A listener that registers twice is kept once, so it hears each event once and a single
        // RemoveNotify is enough.
        if (std::find(m_listeners.begin(), m_listeners.end(), notify) == m_listeners.end())
            m_listeners.push_back(notify);
    }
    void RemoveNotify(ChatClient::IContextNotify* notify) override { std::erase(m_listeners, notify); }

    bool SendWhisper(const char16_t* userName, const char16_t* text) override {
        Record("whisper " + Narrow(userName) + " " + Narrow(text));
        return true;
    }
    void AddText(uint32_t channel, const char16_t*) override { Record("text " + std::to_string(channel)); }
    void OpenWhisper(const Guid& userId, const char16_t* userName) override {
        Record("open whisper " + Narrow(userName) + " " + std::to_string(userId.data1));
    }
    uint32_t HistoryAdd(const char16_t* text) override {
        // Only a repeat of the newest entry is refused, with the result 1. Adding "hi", "hi",
        // "yo", "hi" stores "hi", "yo", "hi".
        if (!m_history.empty() && m_history.back() == text)
            return 1;
        m_history.push_back(text);
        return 0;
    }
    // Returns the newest entry on every call and does not step further back. An empty history
    // gives null.
    const char16_t* HistoryOlder() override { return m_history.empty() ? nullptr : m_history.back().c_str(); }
    ChatClient::IChannel* GetChannel(uint32_t index) const override {
        return index < m_channels.size() ? m_channels[index].get() : nullptr;
    }
    ChatClient::IChannel* FindChannel(uint32_t id) const override {
        for (const auto& channel : m_channels) {
            if (channel->GetId() == id)
                return channel.get();
        }
        return nullptr;
    }
    uint32_t GetChannelCount() const override { return uint32_t(m_channels.size()); }
    ChatClient::IChannel* GetReplyChannel() const override { return m_reply; }
    ChatClient::IChannel* GetSelectedTargetChannel() const override {
        return m_selected ? m_selected->GetTargetChannel() : nullptr;
    }
    uint32_t GetSelectedTarget() const override { return m_selected ? m_selected->m_target : CHAT_CHANNEL_SAY; }
    ChatClient::ITab* GetTab(uint32_t index) const override { return index < m_tabs.size() ? m_tabs[index].get() : nullptr; }
    ChatClient::ITab* FindTab(uint32_t id) const override {
        for (const auto& tab : m_tabs) {
            if (tab->m_id == id)
                return tab.get();
        }
        return nullptr;
    }
    uint32_t GetTabCount() const override { return uint32_t(m_tabs.size()); }
    ChatClient::ITab* GetSelectedTab() const override { return m_selected; }
    ChatClient::ITab* CreateTab() override {
        // The tab is in the list before the listeners hear of it, so a listener that asks for the
        // tab count already gets the new one.
        CTestTab* tab = AddTab();
        Each([&](ChatClient::IContextNotify* n) { n->OnTabCreated(tab); });
        return tab;
    }
    bool IsChannelInTab(const ChatClient::ITab* tab, const ChatClient::IChannel* channel) const override {
        return tab && channel && static_cast<const CTestTab*>(tab)->IsFiltered(channel->GetType());
    }
    // Handing over the fragment also clears it, so a second call gets an empty string until
    // SetFragment is called again.
    std::u16string TakeFragment() override { return std::exchange(m_fragment, {}); }
    void SetFragment(const char16_t* text) override { m_fragment = text; }
    void InsertText(const char16_t* text) override {
        Each([&](ChatClient::IContextNotify* n) { n->OnInsertText(text); });
    }
    // m_activated starts out true, so a test that wants to see the hint must clear it as well as
    // set m_hint.
    const char16_t* GetEditHint() const override { return m_activated ? u"" : m_hint.c_str(); }
    void ToggleOpen() override {
        m_open = !m_open;
        Each([&](ChatClient::IContextNotify* n) { n->OnChatOpenChanged(m_open); });
    }
    bool IsOpen() const override { return m_open; }
    bool WasActivated() const override { return m_activated; }
    void MarkActivated() override {
        m_activated = true;
        Each([&](ChatClient::IContextNotify* n) { n->OnChatActivated(); });
    }
    void SetTextSize(uint32_t size) override { Record("size " + std::to_string(size)); }
    uint32_t GetTextSize() const override { return 1; }
    void SetShowTimestamps(bool on) override {
        const bool old = std::exchange(m_timestamps, on);
        // Listeners are told even when the value stays the same. They get both values and can
        // compare them.
        Each([&](ChatClient::IContextNotify* n) { n->OnShowTimestampsChanged(old, on); });
    }
    bool GetShowTimestamps() const override { return m_timestamps; }
    void SetShowChannelTags(bool on) override {
        m_channelTags = on;
        Record(std::string("tags ") + (on ? "on" : "off"));
    }
    bool GetShowChannelTags() const override { return m_channelTags; }

    // A channel of the kind; its id is its index + 1.
    CTestChannel* AddChannel(uint32_t kind, bool canSend, std::u16string name = u"") {
        m_channels.push_back(std::make_unique<CTestChannel>(this, uint32_t(m_channels.size() + 1), kind, canSend));
        m_channels.back()->m_name = name;
        return m_channels.back().get();
    }
    // Finds the first channel of the kind, or null. With several whisper channels the later ones
    // are reached by id through FindChannel.
    CTestChannel* Channel(uint32_t kind) const {
        for (const auto& channel : m_channels) {
            if (channel->GetType() == kind)
                return channel.get();
        }
        return nullptr;
    }
    // Adds the tab without telling the listeners, which suits setup before widgets exist.
    // CreateTab is the way that notifies. The first tab added becomes the selected one, and ids
    // count up from 1.
    CTestTab* AddTab() {
        m_tabs.push_back(std::make_unique<CTestTab>(this, m_nextTabId++));
        if (!m_selected)
            m_selected = m_tabs.back().get();
        return m_tabs.back().get();
    }
    // The index is not checked and must be below GetTabCount(). GetTab returns null instead.
    CTestTab* Tab(uint32_t index) const { return m_tabs[index].get(); }
    // A line arrives on the channel, as old as given.
    void Line(CTestChannel* channel, const char16_t* coded, double ageSeconds = 0) {
        // File time counts in steps of 100 ns, 10,000,000 to the second, so an age of 1.5 s moves
        // the stamp back by 15,000,000.
        const uint64_t age = uint64_t(ageSeconds * 10000000.0);
        channel->m_lines.push_back({CHAT_DISPLAY_SAY, 0, TimeGetFileTime() - age, coded});
        // One line comes in per call, so dropping one from the front is enough to hold the limit.
        if (channel->m_lines.size() > CHAT_CHANNEL_LINES)
            channel->m_lines.pop_front();
        // Listeners get a copy, so it stays valid for the whole round even if one of them causes
        // another line to arrive and an old one to be dropped.
        const ChatClient::ChatLine line = channel->m_lines.back();
        Each([&](ChatClient::IContextNotify* n) { n->OnChannelLine(channel, line); });
    }
    // Walks a copy of the listener list, because a call may create or destroy widgets and so
    // change m_listeners. Before each call the listener is looked up in the real list, which skips
    // one that was removed earlier in the round. One added during the round is not called until
    // the next.
    template <class F>
    void Each(F&& call) {
        for (ChatClient::IContextNotify* notify : std::vector(m_listeners)) {
            if (std::find(m_listeners.begin(), m_listeners.end(), notify) != m_listeners.end())
                call(notify);
        }
    }
    void Record(std::string what) { m_requests.push_back(std::move(what)); }
    // Empties the record as it returns it, so each check sees only what was asked since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(m_requests, {}); }

    // Held through unique_ptr so that the plain pointers given to tabs, widgets and tests stay
    // valid when the vector grows. The same goes for m_tabs.
    std::vector<std::unique_ptr<CTestChannel>> m_channels;
    std::vector<std::unique_ptr<CTestTab>> m_tabs;
    CTestTab* m_selected = nullptr;
    ChatClient::IChannel* m_reply = nullptr;
    std::vector<ChatClient::IContextNotify*> m_listeners;
    std::vector<std::string> m_requests;
    std::vector<std::u16string> m_history;
    std::u16string m_fragment;
    std::u16string m_hint = u"";
    uint32_t m_nextTabId = 1;
    uint32_t m_filterLevel = 0;
    bool m_open = true;
    bool m_activated = true;
    bool m_timestamps = false;
    bool m_channelTags = false;
};

inline bool CTestChannel::Send(const char16_t* text) {
    // The number written is the channel's kind, not its id.
    m_context->Record("send " + std::to_string(m_type) + " " + Narrow(text));
    return true;
}
inline const char16_t* CTestTab::GetName() const {
    return TextFormat(49787, TEXT_PARAM_LITERAL1, m_name.c_str(), TEXT_PARAM_END);
}
inline bool CTestTab::IsSelected() const {
    return m_context->m_selected == this;
}
inline ChatClient::IChannel* CTestTab::GetChannel(uint32_t n) const {
    for (uint32_t i = 0; i < m_context->GetChannelCount(); ++i) {
        ChatClient::IChannel* channel = m_context->GetChannel(i);
        // The count goes down only on channels that pass the filter, because && stops before n--.
        // If the first and third channel pass, n = 1 drops to 0 at the first, skips the second and
        // returns the third.
        if (IsFiltered(channel->GetType()) && n-- == 0)
            return channel;
    }
    return nullptr;
}
inline void CTestTab::SetTarget(uint32_t channel) {
    const uint32_t old = std::exchange(m_target, channel);
    // Cleared before the listeners are told, so GetTargetChannel already answers with the static
    // channel during the notification.
    m_dynamic = nullptr;
    m_context->Each([&](ChatClient::IContextNotify* n) { n->OnTabTargetChanged(this, old, channel); });
}
inline void CTestTab::SetTargetChannel(ChatClient::IChannel* channel) {
    // A static channel is reduced to its kind and reported by OnTabTargetChanged. A dynamic one is
    // kept as a pointer and reported by OnTabDynamicTargetChanged. The channel must not be null.
    if (!ConstChatChannelIsDynamic(channel->GetType())) {
        SetTarget(channel->GetType());
        return;
    }
    m_target = channel->GetType();
    m_dynamic = channel;
    m_context->Each([&](ChatClient::IContextNotify* n) { n->OnTabDynamicTargetChanged(this, channel); });
}
inline ChatClient::IChannel* CTestTab::GetTargetChannel() const {
    return m_dynamic ? m_dynamic : m_context->Channel(m_target);
}
inline void CTestTab::AddFilter(uint32_t channel) {
    const uint32_t old = std::exchange(m_filter, m_filter | (1u << channel));
    m_context->Each([&](ChatClient::IContextNotify* n) { n->OnTabFilterChanged(this, old, m_filter); });
}
inline void CTestTab::RemoveFilter(uint32_t channel) {
    // The fixed bits are put back after the removal, so a fixed kind cannot be filtered out.
    // Listeners are told even then, with equal old and new filters.
    const uint32_t old = std::exchange(m_filter, (m_filter & ~(1u << channel)) | CHAT_TAB_FILTER_FIXED);
    m_context->Each([&](ChatClient::IContextNotify* n) { n->OnTabFilterChanged(this, old, m_filter); });
}
inline void CTestTab::Destroy() {
    // The last tab refuses and nothing is recorded. Otherwise the request is only written down:
    // the tab stays in the list and no OnTabDestroyed is sent.
    if (m_context->m_tabs.size() < 2)
        return;
    m_context->Record("close " + std::to_string(m_id));
}
inline void CTestTab::Select() {
    // The selection has already moved when the listeners are told, so IsSelected gives the new
    // state inside OnTabSelected. Selecting the selected tab again reports it as both old and new.
    ChatClient::ITab* old = std::exchange(m_context->m_selected, this);
    m_context->Each([&](ChatClient::IContextNotify* n) { n->OnTabSelected(old, this); });
}
inline void CTestTab::SetName(const char16_t* name) {
    m_name = name;
    m_context->Each([&](ChatClient::IContextNotify* n) { n->OnTabRenamed(this); });
}

// The fixture: the test context is the thread's chat context.
class CChatTestBase : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CCtlDialogTestBase::SetUp();
        UiMaterialCache()->Startup();
        // Must come before a test creates a widget, as the chat widgets fetch the context while
        // they are being created.
        CtCliContextSet(&m_chat);
    }
    void TearDown() override {
        // The frames go while the context is still set, because the widgets' destructors call
        // RemoveNotify on it.
        FrameDestroyChildren(m_parent);
        CtCliContextSet(nullptr);
        CCtlDialogTestBase::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
    }
    uint32_t Make(FFrameProc proc, uint32_t style = 0, void* param = nullptr, Vec2 pos = {50, 50},
                  Vec2 size = {420, 260}) {
        // The widget always gets child code 1 under the fixture's parent, and that is the code by
        // which its notifications are known there.
        const uint32_t id = FrameCreate(m_parent, style, 1, proc, param);
        FrameSetPosAndSize(id, pos, size);
        Advance();
        return id;
    }
    // The edit box's text.
    static std::string Text(uint32_t box) {
        char16_t text[256] = {};
        CtlEditGetText(box, text, 256);
        return Narrow(text);
    }
    // The player typed: the text is set and the box tells its parent.
    static void Type(uint32_t box, const char16_t* text) {
        // The text is set before the notification, so a parent that reads the box in its handler
        // finds the new text.
        CtlEditSetText(box, text);
        FrameNotify(box, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    static void Enter(uint32_t box) { FrameNotify(box, CTL_EDIT_NOTIFY_ENTER, 0, nullptr); }

    // A member of the fixture, so it lives on past TearDown, where the widgets that still point to
    // it are destroyed.
    CTestContext m_chat;
    CCtlDialogTestDevice m_device;
};

}  // namespace ChatTest
