// The list of collection sections, each a collapsible section with the
// collection's header over its slot grid, and the header: the
// collection's name and its progress.

#include "Game/Ui/Widgets/Collection/Collection.h"

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCollection.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlCollapsible.h"

#include <algorithm>
#include <initializer_list>

namespace Ui::Collection {

namespace {

// Definitions of this content type are cast to ICollectionDef without a check, so the number has
// to stay that of the collection definitions.
constexpr uint32_t LIST_CONTENT_TYPE_COLLECTION = 3;
constexpr uint32_t LIST_SECTION_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t HEADER_TEXT_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr int32_t HEADER_TEXT_LOOK = 3;
constexpr uint32_t HEADER_PLACE_NAME = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t HEADER_PLACE_PROGRESS = FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER;

// ---- The header ------------------------------------------------------------

class CCollectionHeader final : public TFrame<CCollectionHeader, ICollectionHeader>,
                                public CharClient::ICollectionMgrNotify {
public:
    ~CCollectionHeader();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ICollectionHeader
    void SetCollection(const Content::ICollectionDef* collectionDef) override;

    // CharClient::ICollectionMgrNotify
    void OnCollectibleCountChanged(CharClient::ICollectionMgr*, const Content::ICollectionDef* collectionDef,
                                   const Content::ICollectible*, uint8_t, uint8_t) override;

private:
    void RefreshProgress();

    // Looked up once in OnCreate and kept, so that the destructor unregisters from the same
    // manager. When null, the header gets no count changes and shows a progress of 0.
    CharClient::ICollectionMgr* m_manager = nullptr;
    const Content::ICollectionDef* m_collectionDef = nullptr;
};

void CCollectionHeader::OnCreate(const void*) {
    m_manager = CollectionManager();
    if (m_manager)
        m_manager->AddNotify(this);
    // Both texts start from this empty record and stay blank until SetCollection fills them.
    const CtlTextRecord empty{};
    for (const uint32_t child : {COLLECTION_HEADER_CHILD_NAME, COLLECTION_HEADER_CHILD_PROGRESS}) {
        if (const uint32_t text = FrameCreate(ThisFrame(), HEADER_TEXT_STYLE, child, CtlTextFrameProc,
                                              const_cast<CtlTextRecord*>(&empty)))
            CtlTextSetStyle(text, HEADER_TEXT_LOOK);
    }
}

// The manager holds a pointer to this header from OnCreate on; left registered, it would call a
// destroyed object at the next count change.
CCollectionHeader::~CCollectionHeader() {
    if (m_manager)
        m_manager->RemoveNotify(this);
}

void CCollectionHeader::SetCollection(const Content::ICollectionDef* collectionDef) {
    // Stored before RefreshProgress, which reads it. There is no early return for an unchanged
    // definition, so setting it again renews both texts.
    m_collectionDef = collectionDef;
    if (const uint32_t name = GetChildFrame(COLLECTION_HEADER_CHILD_NAME))
        CtlTextSetCodedText(name, m_collectionDef ? Content::ContentTextGet(m_collectionDef->GetTextName()) : u"");
    RefreshProgress();
}

// The progress text counts the collectibles the manager holds for the
// collection.
void CCollectionHeader::RefreshProgress() {
    const uint32_t progress = GetChildFrame(COLLECTION_HEADER_CHILD_PROGRESS);
    if (!progress)
        return;
    // The progress format comes from the definition, so without one the text is blanked instead of
    // showing a zero.
    if (!m_collectionDef) {
        CtlTextSetCodedText(progress, u"");
        return;
    }
    const uint32_t stored = m_manager ? m_manager->GetCollectionSize(m_collectionDef->GetDataId()) : 0;
    CtlTextSetCodedText(progress, TextFormat(m_collectionDef->GetTextProgressFormat(), TEXT_PARAM_NUMERIC1, stored,
                                             TEXT_PARAM_END));
}

void CCollectionHeader::OnCollectibleCountChanged(CharClient::ICollectionMgr*,
                                                  const Content::ICollectionDef* collectionDef,
                                                  const Content::ICollectible*, uint8_t, uint8_t) {
    // The manager reports changes of other collections too, and each section has its own header,
    // so only a match refreshes. The null test keeps a header without a collection from matching a
    // null definition. The two counts passed in concern one collectible, so RefreshProgress asks
    // the manager for the collection's total instead.
    if (collectionDef && collectionDef == m_collectionDef)
        RefreshProgress();
}

void CCollectionHeader::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Both texts are placed in the same full rectangle, the name at its left and the progress at
    // its right, so they share one line.
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t name = GetChildFrame(COLLECTION_HEADER_CHILD_NAME))
        FrameSetMargins(name, HEADER_PLACE_NAME, &rect, nullptr);
    if (const uint32_t progress = GetChildFrame(COLLECTION_HEADER_CHILD_PROGRESS))
        FrameSetMargins(progress, HEADER_PLACE_PROGRESS, &rect, nullptr);
}

void CCollectionHeader::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // As the texts share a line, the taller one decides: 18 for the name and 14 for the progress
    // make a header 18 high. A missing text counts as 0.
    float height = 0;
    for (const uint32_t child : {COLLECTION_HEADER_CHILD_NAME, COLLECTION_HEADER_CHILD_PROGRESS}) {
        if (const uint32_t text = GetChildFrame(child))
            height = std::max(height, FrameGetNativeSize(text).y);
    }
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = height;
}

// ---- The list ----------------------------------------------------------------

class CCollectionList final : public TFrame<CCollectionList, ICollectionList> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ICollectionList
    FrameRect GetEntryRect(const Content::ICollectionDef* collectionDef,
                           const Content::ICollectible* collectible) override;

private:
    void AddSection(const Content::ICollectionDef& collectionDef);
    // The section of a listed collection; 0 for another.
    uint32_t Section(const Content::ICollectionDef* collectionDef) const;

    // The sections' child codes (the collections' data ids) in order.
    TFArray<uint32_t> m_sections;
};

// The sections are built once, in definition order.
void CCollectionList::OnCreate(const void*) {
    const Content::CContext* content = CnContextGet();
    // The list reads the flag from its own frame style, which the page copies down when it creates
    // the list.
    const bool locker = FrameTestStyles(ThisFrame(), COLLECTION_PAGE_STYLE_LOCKER) != 0;
    uint32_t cursor = 0;
    // GetNext moves the cursor on and returns null after the last definition. Without a content
    // context the loop ends at once and the list stays empty.
    while (const Content::IContentDef* def = content ? content->GetNext(LIST_CONTENT_TYPE_COLLECTION, &cursor) : nullptr) {
        const auto* collectionDef = static_cast<const Content::ICollectionDef*>(def);
        // The data id serves as the section's child code, so a definition whose id already has a
        // section is passed over; two sections under one code could not be told apart.
        if (CollectionIsListed(*collectionDef, locker) && !GetChildFrame(collectionDef->GetDataId()))
            AddSection(*collectionDef);
    }
}

void CCollectionList::AddSection(const Content::ICollectionDef& collectionDef) {
    // The collapsible creates the header and the grid itself from these two procedures, which is
    // why both are fetched from the section below and not created here.
    CtlCollapsibleParam param = {};
    param.contentProc = CollectionGridProc;
    param.headerContentProc = CollectionHeaderProc;
    const uint32_t section =
        FrameCreate(ThisFrame(), LIST_SECTION_STYLE, collectionDef.GetDataId(), CtlCollapsibleProc, &param);
    if (!section)
        return;
    // Added only once the frame exists. The order of adding is the order in which the sections are
    // stacked.
    m_sections.Add(collectionDef.GetDataId());
    // Starts at 0 so that a section that gives no header content is recognised after the message.
    uint32_t header = 0;
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_GET_HEADER_CONTENT, nullptr, &header);
    if (header)
        CtlInstanceFromFrame<ICollectionHeader>(header)->SetCollection(&collectionDef);
    if (const uint32_t grid = CtlCollapsibleGetContentFrame(section))
        CtlInstanceFromFrame<ICollection>(grid)->SetCollection(&collectionDef);
    // Sections start open, after header and grid have received their collection.
    CtlCollapsibleSetState(section, true, false);
}

uint32_t CCollectionList::Section(const Content::ICollectionDef* collectionDef) const {
    const bool locker = FrameTestStyles(ThisFrame(), COLLECTION_PAGE_STYLE_LOCKER) != 0;
    // The same test as in OnCreate: asking the storage window's list for a competitive collection
    // gives 0, and GetEntryRect then answers with an empty rectangle. The result is also 0 for a
    // listed collection whose section could not be created.
    return collectionDef && CollectionIsListed(*collectionDef, locker) ? GetChildFrame(collectionDef->GetDataId()) : 0;
}

FrameRect CCollectionList::GetEntryRect(const Content::ICollectionDef* collectionDef,
                                        const Content::ICollectible* collectible) {
    const uint32_t section = Section(collectionDef);
    if (!section)
        return {};
    // Opened before anything is measured, for a whole section as well as for a slot. If the
    // opening makes the list lay itself out later, the rectangle returned now can be out of date;
    // OnListChanged then lets the page ask again.
    CtlCollapsibleSetState(section, true, true);
    const uint32_t self = ThisFrame();
    if (!collectible)
        return FrameScreenToLocalRect(self, FrameGetRect(section));
    const uint32_t grid = CtlCollapsibleGetContentFrame(section);
    const FrameRect slot = grid ? CtlInstanceFromFrame<ICollection>(grid)->GetSlotRect(collectible) : FrameRect{};
    // Covers a missing grid as well as a collectible that isn't in the collection, so the
    // conversion below is never given a grid of 0.
    if (slot.x1 <= slot.x0 || slot.y1 <= slot.y0)
        return {};
    // GetSlotRect answers in the grid's coordinates, and the grid sits inside the section, so the
    // rectangle goes through screen coordinates to reach the list's own.
    return FrameScreenToLocalRect(self, FrameLocalToScreenRect(grid, slot));
}

// The sections stacked from the top, each its natural height for the
// list's width; then the page hears of it.
void CCollectionList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The y axis points up, so stacking starts at the list's height and works down. In a list 500
    // high, sections of 120 and 80 take 380 to 500 and 300 to 380.
    float top = sized->height;
    for (const uint32_t code : m_sections) {
        const uint32_t section = GetChildFrame(code);
        if (!section)
            continue;
        // Measured at the list's width because a grid's height depends on how many slots fit in a
        // row. The native size handler measures the same way, so the sum it answers matches the
        // stack made here.
        const float height = FrameGetNativeSizeFit(section, {sized->width, 0}).y;
        FrameSetRect(section, {0, top - height, sized->width, top});
        top -= height;
    }
    // Sent after the last section has its place, because the page reads these rectangles when it
    // carries out a jump. The page sets itself as target only after the list has been created, so
    // a layout before that finds null and goes unreported.
    if (ICollectionListNotify* notify = GetNotifyTarget())
        notify->OnListChanged();
}

void CCollectionList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The widest section gives the width and the heights add up: sections of 120 and 80 ask for
    // 200.
    float width = 0, height = 0;
    for (const uint32_t code : m_sections) {
        if (const uint32_t section = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSizeFit(section, {msg->maxWidth, 0});
            width = std::max(width, size.x);
            height += size.y;
        }
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

}  // namespace

}  // namespace Ui::Collection

void CollectionListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Collection::CCollectionList::FrameProc(hdr, param, out);
}

void CollectionHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Collection::CCollectionHeader::FrameProc(hdr, param, out);
}
