/*
 * Keeps a one-row grid of slots in step with the game connection's character list and holds one
 * selection as a position among the listed records. Grid element n stands for listed record n, so
 * look-ups go by that shared position. The records are fetched afresh for each operation, while
 * grid elements are made once and then refilled. Clicks, SelectNamed and Populate end in Select,
 * which sets the marks and the index and then tells the scene.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectList.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectInt.h"

#include <algorithm>

namespace Ui {

namespace {

// The grid fills the list.
constexpr uint32_t CHAR_SELECT_LIST_PLACE_GRID = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;

// Stops at the terminator or after GC_CHAR_NAME_CHARS, so a name that fills its whole buffer is
// not read past the end.
uint32_t CharSelectNameLength(const char16_t* name) {
    uint32_t length = 0;
    while (length < GC_CHAR_NAME_CHARS && name[length])
        ++length;
    return length;
}

}  // namespace

void CCharSelectList::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const uint32_t grid = FrameCreate(self, CHAR_SELECT_LIST_GRID_STYLE, CHAR_SELECT_LIST_CHILD_GRID,
                                      CtlSelectionGridProc, static_cast<ICtlSelectionGridNotify*>(this));
    if (grid) {
        ICtlSelectionGrid* control = CtlInstanceFromFrame<ICtlSelectionGrid>(grid);
        control->SetElementSize({CHAR_SELECT_ITEM_SIZE, CHAR_SELECT_ITEM_SIZE});
        // One row of at most seven columns: five slots give five columns, eight give seven and the
        // eighth is reached by paging.
        control->SetGridSize(std::min<uint32_t>(UiCharacterSlotCount(), CHAR_SELECT_LIST_MAX_COLUMNS), 1);
    }
    FrameRegisterMsg(self, CHAR_SELECT_LIST_MSG_CHANGED);
}

void CCharSelectList::OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
    if (hdr.msgId != CHAR_SELECT_LIST_MSG_CHANGED)
        return;
    // The old index means nothing in the new list. Were it kept, Select would take a new character
    // at the same position for the old one and return without telling the scene.
    m_selectedIndex = CHAR_SELECT_LIST_NO_SELECTION;
    if (ICharSelectListNotify* scene = GetNotifyTarget())
        scene->OnCharacterSelected(nullptr);
    Populate();
}

void CCharSelectList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, sized->width, sized->height};
    if (const uint32_t grid = GridFrame())
        FrameSetMargins(grid, CHAR_SELECT_LIST_PLACE_GRID, &area, nullptr);
}

void CCharSelectList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

// Records that are not listed are skipped and the rest close up: with Ada unlisted, Bo is at 0 and
// Cy at 1. Entries go by these positions, not by the connection's own indices.
std::vector<GcCharacter> CCharSelectList::ListedCharacters() {
    std::vector<GcCharacter> listed;
    GcCharacter record;
    for (uint32_t index = 0; GcGetCharacter(index, &record); ++index) {
        if (CharSelectIsListed(record))
            listed.push_back(record);
    }
    return listed;
}

CCharSelectItem* CCharSelectList::GetEntry(uint32_t index) const {
    const uint32_t grid = GridFrame();
    const uint32_t element = grid ? FrameGetChild(grid, CTL_SELECTION_GRID_CHILD_ELEMENT + index) : 0;
    return element ? static_cast<CCharSelectItem*>(CtlInstanceFromFrame<ICharSelectItem>(element)) : nullptr;
}

// AddElement takes no index, so a new element is found again only if it lands at this one. Ask in
// rising order from 0, as Populate does.
CCharSelectItem* CCharSelectList::TakeEntry(uint32_t index) {
    if (CCharSelectItem* entry = GetEntry(index))
        return entry;
    const uint32_t grid = GridFrame();
    if (!grid)
        return nullptr;
    const uint32_t element = CtlInstanceFromFrame<ICtlSelectionGrid>(grid)->AddElement(CHAR_SELECT_ITEM_STYLE,
                                                                                       CharSelectItemProc);
    if (!element)
        return nullptr;
    FrameSetNotifyTarget(element, static_cast<ICharSelectItemNotify*>(this));
    return GetEntry(index);
}

uint32_t CCharSelectList::GetCharacterCount() {
    return uint32_t(ListedCharacters().size());
}

bool CCharSelectList::GetSelectedName(TFArray<char16_t>* name) {
    ASSERTMSG(name, "charName");
    if (!name || m_selectedIndex == CHAR_SELECT_LIST_NO_SELECTION)
        return false;
    const CCharSelectItem* entry = GetEntry(uint32_t(m_selectedIndex));
    if (!entry)
        return false;
    // The name with its terminator.
    name->Add(entry->GetName(), CharSelectNameLength(entry->GetName()));
    name->Push(u'\0');
    return true;
}

bool CCharSelectList::SelectByName(const char16_t* name) {
    ASSERTMSG(name, "name");
    const std::vector<GcCharacter> listed = ListedCharacters();
    bool matched = false;
    for (uint32_t index = 0; index < listed.size(); ++index) {
        CCharSelectItem* entry = GetEntry(index);
        ASSERTMSG(entry, "frameId");
        if (!entry)
            continue;
        char16_t recordName[GC_CHAR_NAME_CHARS];
        CharSelectRecordName(listed[index], recordName);
        // A null name matches nothing, and the loop runs on after a match so that the other marks
        // are cleared.
        const bool match = name && StrCmpI(recordName, name) == 0;
        entry->SetSelected(match);
        matched = matched || match;
    }
    return matched;
}

bool CCharSelectList::SelectNamed(const char16_t* name) {
    const std::vector<GcCharacter> listed = ListedCharacters();
    for (uint32_t index = 0; name && index < listed.size(); ++index) {
        char16_t recordName[GC_CHAR_NAME_CHARS];
        CharSelectRecordName(listed[index], recordName);
        if (StrCmpI(recordName, name) != 0)
            continue;
        if (const CCharSelectItem* entry = GetEntry(index)) {
            Select(entry);
            return true;
        }
    }
    return false;
}

void CCharSelectList::Populate() {
    const std::vector<GcCharacter> listed = ListedCharacters();
    CCharSelectItem* toSelect = nullptr;
    for (uint32_t index = 0; index < listed.size(); ++index) {
        CCharSelectItem* entry = TakeEntry(index);
        if (!entry)
            continue;
        entry->SetCharacter(listed[index]);
        // The selected character stays selected; otherwise the first.
        const bool keep = m_selectedIndex == int32_t(index) ||
                          (m_selectedIndex == CHAR_SELECT_LIST_NO_SELECTION && index == 0);
        if (keep)
            toSelect = entry;
    }
    // No entry was chosen, for example because the list is empty or the selected index is past its
    // end. On a first fill without characters element 0 is not made yet, so nothing is selected
    // and the scene hears nothing.
    if (!toSelect)
        toSelect = GetEntry(0);
    for (uint32_t index = uint32_t(listed.size()); index < UiCharacterSlotCount(); ++index) {
        if (CCharSelectItem* entry = TakeEntry(index))
            entry->SetEmpty();
    }
    if (toSelect)
        Select(toSelect);
}

// Finds the entry's position by comparing pointers; an empty slot's entry matches no listed record
// and so clears the selection.
void CCharSelectList::Select(const CCharSelectItem* entry) {
    const std::vector<GcCharacter> listed = ListedCharacters();
    int32_t match = CHAR_SELECT_LIST_NO_SELECTION;
    for (uint32_t index = 0; index < listed.size() && match == CHAR_SELECT_LIST_NO_SELECTION; ++index) {
        if (GetEntry(index) == entry)
            match = int32_t(index);
    }
    // Only a real selection is skipped as unchanged; choosing an empty slot reports null each
    // time.
    if (match != CHAR_SELECT_LIST_NO_SELECTION && match == m_selectedIndex)
        return;
    for (uint32_t index = 0; index < listed.size(); ++index) {
        if (CCharSelectItem* element = GetEntry(index))
            element->SetSelected(int32_t(index) == match);
    }
    // Stored before the call, so the scene can already read the new index from within it. The
    // record passed lies in the local vector and is valid only during the call.
    m_selectedIndex = match;
    if (ICharSelectListNotify* scene = GetNotifyTarget())
        scene->OnCharacterSelected(match == CHAR_SELECT_LIST_NO_SELECTION ? nullptr : &listed[uint32_t(match)]);
}

void CCharSelectList::OnItemClick(CCharSelectItem* entry, bool doubleClick) {
    // This comes first so that the flag below describes the entry just clicked: a double click on
    // an empty slot while Bo is selected tells the scene null, then false.
    Select(entry);
    if (doubleClick) {
        if (ICharSelectListNotify* scene = GetNotifyTarget())
            scene->OnCharacterActivated(m_selectedIndex != CHAR_SELECT_LIST_NO_SELECTION);
        return;
    }
    AuPlayUiSound(CHAR_SELECT_SOUND_CLICK);
}

void CCharSelectList::OnSelectionGridPage(uint32_t) {
    AuPlayUiSound(CHAR_SELECT_SOUND_PAGE);
}

}  // namespace Ui

void CharSelectListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCharSelectList::FrameProc(hdr, param, out);
}

uint32_t CharSelectListCreate(uint32_t parent, Ui::ICharSelectListNotify* notify) {
    return FrameCreate(parent, Ui::CHAR_SELECT_LIST_STYLE, Ui::CHAR_SELECT_LIST_CHILD_CODE, CharSelectListProc,
                       notify);
}
