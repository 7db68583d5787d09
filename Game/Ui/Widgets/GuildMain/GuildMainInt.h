#pragma once
// The main page's children: the header, the message-of-the-day box, the
// feed list and its entries, the history panel, and the widgets the page
// hosts until their own are in this client (the history list and the
// message-of-the-day editor). Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/GuildMain/GuildMain.h"

#include <cstdint>

namespace Ui::GuildMain {

enum : uint32_t {
    // The header's children.
    HEADER_CHILD_CREST = 0,
    HEADER_CHILD_TAG = 1,
    HEADER_CHILD_NAME = 2,
    HEADER_CHILD_INFLUENCE = 3,
    HEADER_CHILD_EDIT_EMBLEM = 4,
    HEADER_TEXT_STYLE = 7,
    HEADER_INFLUENCE_DISPLAY_STYLE = 11,
    // The emblem button's label.
    HEADER_TEXT_EDIT_EMBLEM = 297460,
    // The message-of-the-day box's children.
    MOTD_CHILD_CAPTION = 0,
    MOTD_CHILD_BODY = 1,
    MOTD_CHILD_AUTHOR = 2,
    MOTD_CHILD_EDITOR = 3,
    MOTD_TEXT_CAPTION = 46580,
    MOTD_ART_BACKGROUND = 156389,
    MOTD_ART_BACKGROUND_HOVER = 156390,
    // The mouse buttons the box takes while the player may set the message.
    MOTD_MOUSE_BUTTONS = 0x17,
    // The feed list's frame list, an entry's children.
    FEEDS_CHILD_LIST = 0,
    FEEDS_ENTRY_CHILD_HIGHLIGHT = 0,
    FEEDS_ENTRY_CHILD_LABEL = 1,
    // The history panel's history list.
    PANEL_CHILD_LIST = 0,
};

// The caption strip's height, the box's insets and its largest size (the
// background image's part).
inline constexpr float MOTD_CAPTION_HEIGHT = 34;
inline constexpr float MOTD_INSET = 5;
inline constexpr float MOTD_MAX_WIDTH = 200;
inline constexpr float MOTD_MAX_HEIGHT = 182;
// An entry's label inset on every side.
inline constexpr float FEEDS_ENTRY_INSET = 5;
// The layout's spaces and the left column's width.
inline constexpr float GUILD_MAIN_SPACE = 4;
inline constexpr float GUILD_MAIN_COLUMN_GAP = 15;
inline constexpr float GUILD_MAIN_LEFT_WIDTH = 250;
inline constexpr float HEADER_CREST_GAP = 8;

// Places the children by the layout build(&layout) makes, over the whole
// rectangle of the sized frame.
template <class FBuild>
void GuildMainApplyLayout(const void* sizedParam, FBuild build) {
    const auto* sized = static_cast<const FrameSizedMsg*>(sizedParam);
    SizingLayout layout;
    build(&layout);
    FrameRect rect = {0, 0, sized->width, sized->height};
    SizingApply(layout, &rect);
    SizingClear(&layout);
}

// The selected entry of one list of selectable entries; a new choice is
// reported to the list that owns the helper.
template <class TEntry>
class CSelectionHelper {
public:
    class IOwner {
    public:
        virtual void OnEntryChosen(TEntry* entry) = 0;

    protected:
        ~IOwner() = default;
    };

    explicit CSelectionHelper(IOwner* owner) : m_owner(owner) {}

    TEntry* Get() const { return m_selected; }
    void Clear() { m_selected = nullptr; }
    // The held entry is switched off, this one on and reported, also when
    // it was the selection already.
    void Choose(TEntry* entry) {
        if (m_selected)
            m_selected->SetSelected(false);
        m_selected = entry;
        if (!entry)
            return;
        entry->SetSelected(true);
        m_owner->OnEntryChosen(entry);
    }

private:
    IOwner* m_owner;
    TEntry* m_selected = nullptr;
};

class IFeedsEntry : public ISelectable {
public:
    // The list's selection helper and the entry's feed type; once, before
    // any mouse event.
    virtual void Init(CSelectionHelper<IFeedsEntry>* selection, uint32_t feedType) = 0;
    virtual uint32_t GetFeedType() const = 0;
    virtual bool IsHighlighted() const = 0;

protected:
    ~IFeedsEntry() = default;
};

}  // namespace Ui::GuildMain

// The history list (its own widget is not in this client yet): it keeps
// the history type it shows.
namespace Ui::GuildHistory {

class IList {
public:
    virtual void SetHistoryType(uint32_t historyType) = 0;
    virtual uint32_t GetHistoryType() const = 0;

protected:
    ~IList() = default;
};

}  // namespace Ui::GuildHistory

void GuildMainMotdProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildMainFeedsProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildMainFeedsEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildMainPanelProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildHistoryListProc(const FrameMsgHdr* hdr, void* param, void* out);
// The message-of-the-day editor popup's page (an empty page here).
void DlgGuildMotdProc(const FrameMsgHdr* hdr, void* param, void* out);
