// The feed list: one entry per history feed, one of them selected; a
// click on an entry selects it and reports it, also when it was selected.

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/Common/Highlights.h"
#include "Game/Ui/Widgets/GuildHistory/GuildHistory.h"
#include "Game/Ui/Widgets/GuildMain/GuildMainInt.h"

#include <algorithm>

namespace Ui::GuildMain {

namespace {

constexpr uint32_t FEEDS_LIST_STYLE = 0x230;
constexpr uint32_t FEEDS_ITEM_STYLE = 0x30;
constexpr uint32_t FEEDS_HIGHLIGHT_STYLE = 0x88;
constexpr uint32_t FEEDS_LABEL_STYLE = 0x4b0;
constexpr int32_t FEEDS_HIGHLIGHT_LAYER = 0;
constexpr int32_t FEEDS_LABEL_LAYER = 1;

// One row of the list. It does not settle the selection itself but hands a click to the helper it
// shares with the other rows. Its highlight serves both hovering and being selected, so
// SetSelected and the hover handler each check the other reason before they change it.
class CFeedsEntry final : public TFrame<CFeedsEntry, IFeedsEntry>, public ICtlTextNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IFeedsEntry
    void SetSelected(bool on) override;
    void Init(CSelectionHelper<IFeedsEntry>* selection, uint32_t feedType) override;
    uint32_t GetFeedType() const override { return m_feedType; }
    bool IsHighlighted() const override { return m_highlighted; }

    // ICtlTextNotify
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    // The text notifications need no answer: the label only shows the feed's name and has its
    // mouse turned off.
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

private:
    void Highlight(bool on);

    // Not owned: it is the helper inside the CFeeds that made this entry. Null until Init.
    CSelectionHelper<IFeedsEntry>* m_selection = nullptr;
    uint32_t m_feedType = GUILD_FEED_NONE;
    // What the highlight shows now, for either reason; it does not tell whether the entry is
    // selected.
    bool m_highlighted = false;
};

// The highlight covers the entry by its style.
void CFeedsEntry::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (const uint32_t highlight = FrameCreate(self, FEEDS_HIGHLIGHT_STYLE, FEEDS_ENTRY_CHILD_HIGHLIGHT,
                                               EntryHighlightProc, nullptr)) {
        FrameSetLayer(highlight, FEEDS_HIGHLIGHT_LAYER);
        // Off here and on the label, so that the mouse reaches the entry beneath them.
        FrameEnableMouse(highlight, 0);
    }
    // The label's style takes this entry as its notify target.
    if (const uint32_t label = FrameCreate(self, FEEDS_LABEL_STYLE, FEEDS_ENTRY_CHILD_LABEL, CtlTextFrameProc,
                                           static_cast<ICtlTextNotify*>(this))) {
        FrameSetLayer(label, FEEDS_LABEL_LAYER);
        FrameEnableMouse(label, 0);
    }
    // The button flag is for the click that selects, the hover flag for the messages that switch
    // the highlight.
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
}

// Must run before the entry is chosen or gets a mouse message: the report reads the feed type, and
// the mouse handlers assert the selection.
void CFeedsEntry::Init(CSelectionHelper<IFeedsEntry>* selection, uint32_t feedType) {
    m_selection = selection;
    m_feedType = feedType;
    if (const uint32_t label = GetChildFrame(FEEDS_ENTRY_CHILD_LABEL))
        CtlTextSetCodedText(label, TextGetCoded(GuildMainFeedTextId(feedType)));
}

void CFeedsEntry::Highlight(bool on) {
    m_highlighted = on;
    if (const uint32_t highlight = GetChildFrame(FEEDS_ENTRY_CHILD_HIGHLIGHT))
        CtlInstanceFromFrame<IEntryHighlight>(highlight)->SetHighlighted(on);
}

// The hover highlight is already shown while the mouse is over the entry.
void CFeedsEntry::SetSelected(bool on) {
    // Deselecting under the mouse is skipped as well: the highlight then stays until the mouse
    // leaves, when the hover handler finds another entry selected and turns it off.
    if (!FrameIsMouseOver(ThisFrame()))
        Highlight(on);
}

void CFeedsEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    ASSERTMSG(m_selection, "m_selection");
    // Also called for the entry already selected, so that a second click is reported again.
    if (m_selection)
        m_selection->Choose(this);
}

// The selected entry keeps its highlight when the mouse leaves.
void CFeedsEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    ASSERTMSG(m_selection, "m_selection");
    // The parameter is non-null as the mouse enters and null as it leaves. The selected entry
    // ignores both, being highlighted already.
    if (m_selection && m_selection->Get() != this)
        Highlight(param != nullptr);
}

void CFeedsEntry::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t label = GetChildFrame(FEEDS_ENTRY_CHILD_LABEL))
        FrameSetRect(label, {FEEDS_ENTRY_INSET, FEEDS_ENTRY_INSET, std::max(FEEDS_ENTRY_INSET, sized->width - FEEDS_ENTRY_INSET),
                             std::max(FEEDS_ENTRY_INSET, sized->height - FEEDS_ENTRY_INSET)});
}

void CFeedsEntry::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t label = GetChildFrame(FEEDS_ENTRY_CHILD_LABEL);
    // Both sides together. It is taken off the offer before the label is measured and added to the
    // result: with 8 in all and an offer of 100, the label may use 92, and one 60 wide makes the
    // entry 68. Without a label the insets alone are answered.
    const float inset = 2 * FEEDS_ENTRY_INSET;
    const Vec2 size = label ? FrameGetNativeSizeFit(label, {std::max(0.0f, msg->maxWidth - inset),
                                                            std::max(0.0f, msg->maxHeight - inset)})
                            : Vec2{0, 0};
    msg->answer[0] = size.x + inset;
    msg->answer[1] = size.y + inset;
}

// Fills the list and stands between the selection and the page: a click goes from the entry to the
// helper, from there to OnEntryChosen and on to the notify target.
class CFeeds final : public TFrame<CFeeds, IFeeds>, public CSelectionHelper<IFeedsEntry>::IOwner {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*);

    // IFeeds
    void Populate() override;
    uint32_t GetSelectedFeed() const override;

    // CSelectionHelper<IFeedsEntry>::IOwner
    void OnEntryChosen(IFeedsEntry* entry) override;

private:
    // Refers to entries that belong to the list's frames, so it must be cleared before they are
    // destroyed.
    CSelectionHelper<IFeedsEntry> m_selection{this};
};

void CFeeds::OnCreate(const void*) {
    FrameCreate(ThisFrame(), FEEDS_LIST_STYLE, FEEDS_CHILD_LIST, CtlFrameListProc, nullptr);
}

void CFeeds::Populate() {
    if (IFeedsEntry* selected = m_selection.Get())
        selected->SetSelected(false);
    // Before the list is cleared, or the helper would keep a pointer to an entry that is gone. If
    // the list is missing, the selection stays empty and nothing is reported.
    m_selection.Clear();
    const uint32_t list = GetChildFrame(FEEDS_CHILD_LIST);
    if (!list)
        return;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    for (uint32_t type = 0; type < GUILD_FEED_TYPES; ++type) {
        // The feed type doubles as the item's child code.
        const uint32_t item = CtlFrameListAddItem(list, FEEDS_ITEM_STYLE, type, GuildMainFeedsEntryProc, nullptr);
        if (!item)
            continue;
        IFeedsEntry* entry = CtlInstanceFromFrame<IFeedsEntry>(item);
        entry->Init(&m_selection, type);
        // Holds for the first entry made in this fill: normally feed 0, or feed 1 if the item for
        // 0 could not be made. Init has to come first, since choosing reports the entry's feed
        // type at once and it would still be GUILD_FEED_NONE.
        if (!m_selection.Get())
            m_selection.Choose(entry);
    }
}

uint32_t CFeeds::GetSelectedFeed() const {
    const IFeedsEntry* selected = m_selection.Get();
    return selected ? selected->GetFeedType() : GUILD_FEED_NONE;
}

// Without a notify target the choice still stands, and GetSelectedFeed gives it.
void CFeeds::OnEntryChosen(IFeedsEntry* entry) {
    if (IFeedsNotify* notify = GetNotifyTarget())
        notify->OnFeedSelected(entry->GetFeedType());
}

void CFeeds::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t list = GetChildFrame(FEEDS_CHILD_LIST))
        FrameSetRect(list, {0, 0, sized->width, sized->height});
}

void CFeeds::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

}  // namespace

}  // namespace Ui::GuildMain

// Types 0 to 3 go unchanged to the history's filter names, so the list and the history call a feed
// the same. GUILD_FEED_NONE, which is 4, and anything above give 0.
uint32_t Ui::GuildMain::GuildMainFeedTextId(uint32_t feedType) {
    return feedType < GUILD_FEED_TYPES ? GuildHistory::GuildHistoryFilterTextId(feedType) : 0;
}

// The page gives this to its inset as the content procedure and then reaches the frame through
// IFeeds.
void GuildMainFeedsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildMain::CFeeds::FrameProc(hdr, param, out);
}

void GuildMainFeedsEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildMain::CFeedsEntry::FrameProc(hdr, param, out);
}
