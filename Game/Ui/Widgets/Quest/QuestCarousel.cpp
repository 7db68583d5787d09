/*
 * Shows the quest book as a row of pages that slides from one to the next. The content frame
 * listens to the CQuestDataManager, and a change of page or position only invalidates its layout.
 * The sized message then does the work: QuestCarouselPlace says which pages fall where, each page
 * is matched to an entry frame, and the entry gets its opacity, page and place. An entry is a
 * reusable holder that swaps the page frame inside it when asked for another page.
 */
#include "Game/Ui/Widgets/Quest/QuestInfo.h"
#include "Game/Ui/Widgets/Quest/QuestInt.h"
#include "Game/Ui/Widgets/Quest/QuestPage.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Ui::Quest;

constexpr uint32_t QUEST_CAROUSEL_ENTRY_STYLE = 0x30;
constexpr uint32_t QUEST_ENTRY_PAGE_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t QUEST_CAROUSEL_PLACE_FILL = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;

}  // namespace

namespace Ui::Quest {

// Puts the page at the whole part of the position in the middle, shifted left by the fraction of a
// step. For a width of 1000, pages 300 wide and position 2.25, page 2 stands at 350 less a quarter
// step and page 3 one step to its right.
void QuestCarouselPlace(float position, uint32_t pageCount, float width, float pageWidth,
                        QuestCarouselSlot slots[QUEST_CAROUSEL_ENTRIES]) {
    const float floor = std::floor(position);
    const int32_t u = int32_t(floor);
    const float f = position - floor;
    const float step = pageWidth + QUEST_CAROUSEL_GAP;
    const float xu = (width - pageWidth) / 2 - step * f;
    const int32_t count = int32_t(pageCount);
    const auto slot = [count](int32_t page, float x) {
        // A place before the first page or past the last keeps its x but has no page, so the
        // caller leaves it empty.
        return page >= 0 && page < count ? QuestCarouselSlot{page, x} : QuestCarouselSlot{QUEST_PAGE_NONE, x};
    };
    slots[0] = slot(u, xu);
    slots[1] = slot(u + 1, xu + step);
    // The third slot goes to the side the view is nearer to: position 2.25 adds page 1 on the
    // left, 2.75 adds page 4 on the right. Exactly one half still takes the left.
    slots[2] = f > 0.5f ? slot(u + 2, xu + 2 * step) : slot(u - 1, xu - step);
}

// The current opacity is an input, so while pages slide each result builds on the one from the
// layout before. Two cases follow: the selected page is one of the two around the position, or the
// view is still passing other pages on its way there.
float QuestCarouselOpacity(int32_t page, float current, float position, int32_t selected, int32_t lastPage) {
    const float floor = std::floor(position);
    const int32_t u = int32_t(floor);
    const float f = position - floor;
    const bool pageNear = page == u || page == u + 1;
    // How near the view is to this page, from 0 to 1: at position 2.25 page 2 has 0.75 and page 3
    // has 0.25. It means something only for those two pages.
    const float t = page == u ? 1 - f : f;
    if (selected == u || selected == u + 1) {
        if (!pageNear)
            return 0;
        if (page == selected) {
            // Capped at the dim level, so the brighter result of an earlier layout is not taken as
            // the new starting point. On arrival t is 1 and the opacity is exactly 1.
            const float from = std::min(QUEST_CAROUSEL_DIM, current);
            return from + (1 - from) * t;
        }
        // The page being left may start brighter than the dim level, so it fades from where it is
        // and does not jump. Either way the result reaches 0 when t does.
        return page == lastPage ? std::max(QUEST_CAROUSEL_DIM, current) * t : QUEST_CAROUSEL_DIM * t;
    }
    if (!pageNear)
        return QUEST_CAROUSEL_DIM;
    if (page == lastPage)
        return QUEST_CAROUSEL_DIM + (current - QUEST_CAROUSEL_DIM) * t;
    // A page passed on the way moves towards the dim level as the view nears it.
    return current + (QUEST_CAROUSEL_DIM - current) * t;
}

// --- The carousel ------------------------------------------------------------------

class CQuestContentFrame final : public TCtlInstance<CQuestContentFrame>, public IQuestDataManagerNotify {
public:
    ~CQuestContentFrame() {
        if (m_book)
            m_book->RemoveNotify(this);
    }

    void OnCreate(const QuestBookRecord* record) {
        m_book = QuestTakeBook(record);
        ASSERTMSG(m_book, "m_questDataManager");
        if (!m_book)
            return;
        m_book->AddNotify(this);
        // The record is a local, so an entry has to take the book from it during its creation, as
        // CStoryEntryFrame::OnCreate does.
        QuestBookRecord child{m_book};
        for (uint32_t code = 0; code < QUEST_CAROUSEL_ENTRIES; ++code) {
            const uint32_t entry =
                FrameCreate(ThisFrame(), QUEST_CAROUSEL_ENTRY_STYLE, code, QuestStoryEntryProc, &child);
            if (!entry)
                continue;
            FrameEnableMouse(entry, 0);
            // Hidden until a layout gives the entry a slot.
            FrameShow(entry, false);
        }
        // Loads the current page and its neighbours ahead of the first layout, where AssignEntries
        // can then find them. On page 4 of 5, entry 0 gets page 4, entry 1 gets page 3 and entry 2
        // stays empty.
        const int32_t page = m_book->GetPageIndex();
        const int32_t count = int32_t(m_book->GetPageCount());
        if (page != QUEST_PAGE_NONE)
            QuestPageShow(GetChildFrame(0), page);
        if (page > 0)
            QuestPageShow(GetChildFrame(1), page - 1);
        if (page + 1 < count)
            QuestPageShow(GetChildFrame(2), page + 1);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        if (!m_book)
            return;
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const Vec2 page = PageSize(sized->height);
        QuestCarouselSlot slots[QUEST_CAROUSEL_ENTRIES];
        QuestCarouselPlace(m_book->GetPosition(), m_book->GetPageCount(), sized->width, page.x, slots);
        uint32_t entries[QUEST_CAROUSEL_ENTRIES];
        AssignEntries(slots, entries);
        bool used[QUEST_CAROUSEL_ENTRIES] = {};
        for (uint32_t index = 0; index < QUEST_CAROUSEL_ENTRIES; ++index) {
            if (slots[index].page == QUEST_PAGE_NONE || entries[index] == QUEST_CAROUSEL_NO_ENTRY)
                continue;
            used[entries[index]] = true;
            ShowSlot(GetChildFrame(entries[index]), slots[index], page);
        }
        // Entries without a slot are hidden, not destroyed, so they keep their page for a later
        // layout.
        for (uint32_t code = 0; code < QUEST_CAROUSEL_ENTRIES; ++code) {
            if (!used[code])
                FrameShow(GetChildFrame(code), false);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 page = PageSize(msg->maxHeight);
        msg->answer[0] = 3 * page.x + 2 * QUEST_CAROUSEL_GAP;
        msg->answer[1] = page.y;
    }

    void OnPageChanged(int32_t pageIndex) override {
        // SetPage broadcasts the page it left, not the new one, which makes this the page that
        // QuestCarouselOpacity fades out.
        m_lastPage = pageIndex;
        FrameInvalidateLayout(ThisFrame());
    }
    void OnPositionChanged(float) override { FrameInvalidateLayout(ThisFrame()); }

private:
    // The height given, and the widest entry within it.
    Vec2 PageSize(float height) const {
        const float h = std::max(height, 0.0f);
        float w = 0;
        // One width serves all the pages, because QuestCarouselPlace works with a single step.
        for (uint32_t code = 0; code < QUEST_CAROUSEL_ENTRIES; ++code)
            w = std::max(w, QuestMeasure(GetChildFrame(code), QUEST_CAROUSEL_PAGE_WIDTH, h).x);
        return {w, h};
    }

    // Each slot keeps the entry that shows its page; the others take the
    // entries no slot keeps.
    void AssignEntries(const QuestCarouselSlot slots[QUEST_CAROUSEL_ENTRIES],
                       uint32_t entries[QUEST_CAROUSEL_ENTRIES]) const {
        // The first pass must end before the second begins, or a slot could take an entry that a
        // later slot would have kept. If the entries show 2, 3 and 1 and the slots want 3, 4 and
        // 2, entries 1 and 0 are kept and only entry 2 has to build a page.
        bool taken[QUEST_CAROUSEL_ENTRIES] = {};
        for (uint32_t index = 0; index < QUEST_CAROUSEL_ENTRIES; ++index) {
            entries[index] = QUEST_CAROUSEL_NO_ENTRY;
            for (uint32_t code = 0; code < QUEST_CAROUSEL_ENTRIES && slots[index].page != QUEST_PAGE_NONE; ++code) {
                int32_t shown = QUEST_PAGE_NONE;
                if (!taken[code] && QuestPageGet(GetChildFrame(code), &shown) && shown == slots[index].page) {
                    entries[index] = code;
                    taken[code] = true;
                    break;
                }
            }
        }
        for (uint32_t index = 0; index < QUEST_CAROUSEL_ENTRIES; ++index) {
            if (slots[index].page == QUEST_PAGE_NONE || entries[index] != QUEST_CAROUSEL_NO_ENTRY)
                continue;
            for (uint32_t code = 0; code < QUEST_CAROUSEL_ENTRIES; ++code) {
                if (!taken[code]) {
                    entries[index] = code;
                    taken[code] = true;
                    break;
                }
            }
            // There are as many entries as slots and each slot takes at most one, so a free entry
            // is left for every slot that reaches this pass.
            ASSERTMSG(entries[index] != QUEST_CAROUSEL_NO_ENTRY, "unusedCode != CHILD_INVALID");
        }
    }

    void ShowSlot(uint32_t entry, const QuestCarouselSlot& slot, Vec2 page) const {
        if (!entry)
            return;
        FrameSetOpacity(entry, QuestCarouselOpacity(slot.page, FrameGetOpacity(entry), m_book->GetPosition(),
                                                    m_book->GetPageIndex(), m_lastPage));
        QuestPageShow(entry, slot.page);
        FrameShow(entry, true);
        FrameSetPosAndSize(entry, {slot.x, 0}, page);
    }

    CQuestDataManager* m_book = nullptr;
    int32_t m_lastPage = QUEST_PAGE_NONE;
};

// --- A story entry -----------------------------------------------------------------

class CStoryEntryFrame final : public TCtlInstance<CStoryEntryFrame> {
public:
    void OnCreate(const QuestBookRecord* record) { m_book = QuestTakeBook(record); }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        if (const uint32_t page = GetChildFrame(QUEST_ENTRY_CHILD_PAGE))
            FrameSetMargins(page, QUEST_CAROUSEL_PLACE_FILL, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Takes all the room offered, so the page inside has no say in the entry's size.
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = msg->maxHeight;
    }

    // 72 goes to the page shown, and is not answered without one.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        if (hdr.msgId == QUEST_PAGE_MSG_GET) {
            ASSERTMSG(out, "index");
            int32_t page = QUEST_PAGE_NONE;
            // Without a page the out value is left untouched.
            if (out && QuestPageGet(GetChildFrame(QUEST_ENTRY_CHILD_PAGE), &page))
                *static_cast<int32_t*>(out) = page;
        } else if (hdr.msgId == QUEST_PAGE_MSG_SHOW && param) {
            ShowPage(*static_cast<const int32_t*>(param));
        }
    }

private:
    void ShowPage(int32_t page) {
        const uint32_t shown = GetChildFrame(QUEST_ENTRY_CHILD_PAGE);
        int32_t current = QUEST_PAGE_NONE;
        // ShowSlot asks for its page on every layout, so a page already shown must be kept and not
        // rebuilt.
        if (shown && QuestPageGet(shown, &current) && current == page)
            return;
        // The old page goes first because the new one takes the same child code.
        if (shown)
            FrameDestroy(shown);
        if (!m_book)
            return;
        QuestBookRecord record{m_book};
        const FFrameProc proc =
            QuestPageKind(page) == QUEST_PAGE_KIND_PERSONAL_STORY ? QuestPersonalStoryProc : QuestInfoFrameProc;
        const uint32_t child = FrameCreate(ThisFrame(), QUEST_ENTRY_PAGE_STYLE, QUEST_ENTRY_CHILD_PAGE, proc, &record);
        // The new frame does not know its page from the record, which carries only the book, so it
        // is told here.
        QuestPageShow(child, page);
    }

    CQuestDataManager* m_book = nullptr;
};

}  // namespace Ui::Quest

void QuestContentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestContentFrame::FrameProc(hdr, param, out);
}
void QuestStoryEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CStoryEntryFrame::FrameProc(hdr, param, out);
}
