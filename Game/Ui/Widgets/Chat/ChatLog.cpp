// A chat log: the lines of the channels one tab shows, in arrival order,
// the newest last. The full log scrolls through up to 200 lines and takes
// name clicks; the passive log (CHAT_LOG_STYLE_PASSIVE) shows the same
// lines without scrolling, each fading out on its own.

#include "Core/Common/Guid.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Ui/Controls/CtlDataLinkText.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"
#include "Game/Ui/Widgets/ContextMenu/CmUser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Ui::Chat {

namespace {

constexpr uint32_t CHAT_LOG_VIEW_STYLE = 0x1000 | 0x100;
constexpr uint32_t CHAT_LOG_LIST_STYLE = 16;
constexpr float CHAT_LOG_PASSIVE_MIN_INDENT = 20;
// Applies per channel before the merge, and CHAT_LOG_MAX_ENTRIES to the merged result.
constexpr uint32_t CHAT_LOG_CHANNEL_LINES_MAX = 100;
constexpr uint32_t CHAT_LOG_BUTTON_LEFT = 0;
constexpr uint32_t CHAT_LOG_BUTTON_RIGHT = 2;

// The text is borrowed from the channel's ChatLine, so a value of this type must not outlive the
// call that built it.
struct ChatLogLine {
    uint32_t type;
    uint64_t time;
    const char16_t* text;
};

// Keeps no copy of the lines outside its entry frames: the channels own the text, a new line adds
// one entry, and a change of tab, filter or display setting empties the list and rebuilds it
// through Refill.
class CLog final : public TFrame<CLog, ILog>, public ChatClient::IContextNotify, public IUserMenuNotify {
public:
    // Pairs with the AddNotify in OnCreate. The context must still be set at this point, since the
    // pointer is used unchecked.
    ~CLog() { CtCliContextGet()->RemoveNotify(this); }

    void OnCreate(const void*) {
        CtCliContextGet()->AddNotify(this);
        const uint32_t self = ThisFrame();
        // The passive log has the frame list as its direct child. The full log has a scrolling
        // view under the same child code and the list as that view's content, so code that wants
        // the entries has to go through List().
        if (IsPassive()) {
            FrameCreate(self, CHAT_LOG_LIST_STYLE, CHAT_LOG_CHILD_LIST, CtlFrameListProc, nullptr);
        }
        else {
            const uint32_t view = FrameCreate(self, CHAT_LOG_VIEW_STYLE, CHAT_LOG_CHILD_LIST, CtlViewBaseProc, nullptr);
            if (view)
                CtlViewSetContent(view, 0, CtlFrameListProc, nullptr);
        }
        Refill();
    }

    // ILog
    void SetTab(ChatClient::ITab* tab) override {
        // The tab is not owned; OnTabDestroyed sets it back to null so that no refill reads a dead
        // tab.
        m_tab = tab;
        Refill();
    }
    float GetTextIndent() override {
        const uint32_t list = GetChildFrame(CHAT_LOG_CHILD_LIST);
        if (!list)
            return 0;
        if (IsPassive())
            return ChatIntLocalRect(list).x0;
        const uint32_t content = CtlViewGetContentFrameId(list);
        if (!content)
            return 0;
        // The content frame sits inside the view, so its own position is not relative to the log.
        // Both left edges are taken to the screen and subtracted; the empty rectangles serve only
        // to carry the corner.
        const FrameRect screen = FrameLocalToScreenRect(content, {0, 0, 0, 0});
        const FrameRect own = FrameLocalToScreenRect(ThisFrame(), {0, 0, 0, 0});
        return screen.x0 - own.x0;
    }
    uint32_t GetEntryCount() const override {
        const uint32_t list = List();
        uint32_t count = 0;
        // Counted by walking the children on each call, so there is no stored number for a
        // destroyed entry to put out of step.
        for (uint32_t child = list ? FrameGetRelated(list, FRAME_REL_FIRST_CHILD, 0) : 0; child;
             child = FrameGetRelated(list, FRAME_REL_NEXT_CHILD, child))
            ++count;
        return count;
    }

    // ChatClient::IContextNotify
    void OnChannelLine(ChatClient::IChannel* channel, const ChatClient::ChatLine& line) override {
        // A log without a tab ignores new lines. Lines arriving live ask AddEntry to hold the
        // scroll position, unlike those of a refill.
        if (m_tab && CtCliContextGet()->IsChannelInTab(m_tab, channel))
            AddEntry({line.displayType, line.time, line.text.c_str()}, true);
    }
    void OnTabFilterChanged(ChatClient::ITab* tab, uint32_t, uint32_t) override {
        if (tab == m_tab)
            Refill();
    }
    void OnTabDestroyed(ChatClient::ITab* tab) override {
        if (tab == m_tab)
            SetTab(nullptr);
    }
    // Entries are given their line once, in AddEntry, so the three display settings take effect by
    // building the entries anew.
    void OnShowChannelTagsChanged(bool, bool) override { Refill(); }
    void OnTextSizeChanged(uint32_t, uint32_t) override { Refill(); }
    void OnShowTimestampsChanged(bool, bool) override { Refill(); }

    // IUserMenuNotify: the log has no command of its own.
    void OnUserMenuOwnerCommand() override {}

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode != CHAT_LOG_CHILD_LIST || msg->notifyId != CTL_FRAME_LIST_NOTIFY_ITEM || !msg->data)
            return;
        // The notification is nested: the list's message carries the entry's own message as its
        // data, and that one carries the click. The inner childId is the entry's frame, used later
        // to place the user menu.
        const auto* item = static_cast<const FrameNotifyMsg*>(msg->data);
        if (item->notifyId == CTL_DATA_LINK_NOTIFY_CLICK && item->data)
            OnLinkClick(*static_cast<const CtlDataLinkClickMsg*>(item->data), item->childId);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const uint32_t list = GetChildFrame(CHAT_LOG_CHILD_LIST);
        if (!list)
            return;
        if (!IsPassive()) {
            FrameSetPosAndSize(list, {0, 0}, {msg->width, msg->height});
            return;
        }
        float indent = 0;
        if (ILogNotify* owner = GetNotifyTarget())
            indent = owner->GetTextIndent(FrameGetChildCode(ThisFrame()));
        // The minimum also covers a log without an owner, whose indent is 0. At a width of 400 an
        // indent of 5 becomes 20 and leaves 380 for the list.
        indent = std::max(indent, CHAT_LOG_PASSIVE_MIN_INDENT);
        const float width = std::max(0.0f, msg->width - indent);
        // The list takes its natural height for that width but no more than the log's, and is
        // placed at y 0, so a few lines gather at the bottom edge.
        const float height = std::min(msg->height, FrameGetNativeSizeFit(list, {width, 0}).y);
        FrameSetPosAndSize(list, {indent, 0}, {width, height});
    }

private:
    bool IsPassive() const { return FrameTestStyles(ThisFrame(), CHAT_LOG_STYLE_PASSIVE) != 0; }
    // The frame list that holds the entries.
    uint32_t List() const {
        const uint32_t list = GetChildFrame(CHAT_LOG_CHILD_LIST);
        if (!list || IsPassive())
            return list;
        return CtlViewGetContentFrameId(list);
    }

    // The oldest entry goes first when the log is full; while the player has
    // scrolled up, the lines on screen stay put.
    void AddEntry(const ChatLogLine& line, bool keepScroll) {
        const uint32_t list = List();
        if (!list)
            return;
        bool dropped = false;
        // Room is made before the new entry is added, so the list does not grow past the limit.
        if (GetEntryCount() >= CHAT_LOG_MAX_ENTRIES) {
            uint32_t first = 0;
            CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &first, nullptr);
            ASSERTMSG(first, "firstFrameId");
            if (first) {
                FrameDestroy(first);
                dropped = true;
            }
        }
        const uint32_t style = IsPassive() ? CHAT_LOG_STYLE_PASSIVE : 0;
        const uint32_t entry = CtlFrameListAddItem(list, style, m_nextCode++, ChatLogEntryProc, nullptr);
        if (!entry)
            return;
        // The text has to be set before KeepScroll runs, because that measures the entry's height.
        CtlInstanceFromFrame<ILogEntry>(entry)->SetLine(line.type, line.time, line.text);
        if (dropped && keepScroll && !IsPassive())
            KeepScroll(entry);
    }
    void KeepScroll(uint32_t entry) {
        const uint32_t view = GetChildFrame(CHAT_LOG_CHILD_LIST);
        const CtlViewScrollInfo info = CtlViewGetScrollInfo(view);
        // With no scroll information, or with the view already at its end (position + page reaches
        // max), there is no place to hold and the position is left alone.
        if (!info.present || info.position + info.page >= info.max)
            return;
        const uint32_t height = uint32_t(std::lround(FrameGetNativeSize(entry).y));
        CtlViewScrollVerticalTo(view, info.position > height ? info.position - height : 0, true);
    }

    void Refill() {
        const uint32_t list = List();
        if (!list)
            return;
        // Has to leave the list without entries, as the next line asserts; otherwise the rebuilt
        // lines would follow the old ones.
        CtlSendMsg72(list);
        ASSERTMSG(GetEntryCount() == 0, "m_count == 0");
        if (!m_tab)
            return;
        std::vector<ChatLogLine> lines;
        // The first null channel ends the walk, so the tab's channels must be numbered without
        // gaps from 0.
        for (uint32_t i = 0; ChatClient::IChannel* channel = m_tab->GetChannel(i); ++i) {
            const uint32_t count = std::min(channel->GetLineCount(), CHAT_LOG_CHANNEL_LINES_MAX);
            for (uint32_t j = 0; j < count; ++j) {
                if (const ChatClient::ChatLine* line = channel->GetLine(j))
                    lines.push_back({line->displayType, line->time, line->text.c_str()});
            }
        }
        // Merges the channels by time. Being stable, the sort keeps lines of equal time in the
        // order collected: by channel, then by line index.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const ChatLogLine& a, const ChatLogLine& b) { return a.time < b.time; });
        // Skips the oldest lines beyond the limit: three channels with 100 lines each give 300, so
        // adding starts at index 100 and AddEntry has nothing to drop.
        const size_t first = lines.size() > CHAT_LOG_MAX_ENTRIES ? lines.size() - CHAT_LOG_MAX_ENTRIES : 0;
        for (size_t i = first; i < lines.size(); ++i)
            AddEntry(lines[i], false);
        if (!IsPassive()) {
            const uint32_t view = GetChildFrame(CHAT_LOG_CHILD_LIST);
            // A refill ends at the newest line, wherever the player had scrolled before.
            CtlViewScrollVerticalTo(view, CtlViewGetScrollInfo(view).max, true);
        }
    }

    // A left click on a player's name starts a whisper to that player; a
    // right click opens the user menu below the clicked line.
    void OnLinkClick(const CtlDataLinkClickMsg& click, uint32_t entry) {
        // Links to anything but a user, and messages without click data, are ignored.
        if (!click.link || click.link->GetType() != DATA_LINK_TYPE_USER || !click.click)
            return;
        const uint8_t* userId = click.link->GetUserId();
        const char16_t* userName = click.link->GetUserName();
        if (!userId || !userName || !userName[0])
            return;
        Guid id;
        // Copies sizeof(Guid) bytes, since a byte pointer promises no alignment for reading a Guid
        // in place.
        std::memcpy(&id, userId, sizeof(id));
        if (click.click->button == CHAT_LOG_BUTTON_LEFT)
            CtCliContextGet()->OpenWhisper(id, userName);
        else if (click.click->button == CHAT_LOG_BUTTON_RIGHT)
            UserMenuOpen(ThisFrame(), CHAT_LOG_CHILD_USER_MENU, EntryCorner(entry), id, userName, this);
    }
    // The entry's bottom-left corner in the log; the log's own without one.
    Vec2 EntryCorner(uint32_t entry) const {
        if (!FrameIsValid(entry))
            return {0, 0};
        // Goes through screen coordinates because the entry is nested below the list, and in the
        // full log below the view as well.
        return FrameScreenToLocal(ThisFrame(), FrameLocalToScreen(entry, {0, 0}));
    }

    // Not reset by Refill, so new entries do not take over the codes of earlier ones.
    uint32_t m_nextCode = 1;
    ChatClient::ITab* m_tab = nullptr;
};

}  // namespace

}  // namespace Ui::Chat

// CLog is local to this source, so this global function is what other code passes to FrameCreate
// to make a log.
void ChatLogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CLog::FrameProc(hdr, param, out);
}
