#pragma once
// The row of character slots on the character select screen: one entry
// per listed character of the game connection's list, then empty entries
// up to the account's character slots, in a selection grid. It keeps the
// selection and tells the scene which character is selected and when the
// player double-clicks an entry (to play, or to create on an empty slot).
// The scene creates it with CharSelectListCreate (child code 8, style 0x90,
// its ICharSelectListNotify as create parameter). Client context thread
// only (docs/char-select-list.md).

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectItem.h"

#include <cstdint>
#include <vector>

namespace Ui {

enum : uint32_t {
    CHAR_SELECT_LIST_CHILD_CODE = 8,
    CHAR_SELECT_LIST_STYLE = 0x90,
    CHAR_SELECT_LIST_CHILD_GRID = 0,
    CHAR_SELECT_LIST_GRID_STYLE = 0xB0,
    // The broadcast that the account's character list changed.
    CHAR_SELECT_LIST_MSG_CHANGED = 0x10000007,
    CHAR_SELECT_LIST_MAX_COLUMNS = 7,
};

inline constexpr float CHAR_SELECT_ITEM_SIZE = 105;
inline constexpr int32_t CHAR_SELECT_LIST_NO_SELECTION = -1;

// The list's sound cues: a click on an entry, a page of the grid.
enum : uint32_t {
    CHAR_SELECT_SOUND_CLICK = 25,
    CHAR_SELECT_SOUND_PAGE = 24,
};

class ICharSelectListNotify {
public:
    // record: the selected character, null when nothing is selected.
    virtual void OnCharacterSelected(const GcCharacter* record) = 0;
    // A double click: the scene plays a selected character, else creates.
    virtual void OnCharacterActivated(bool hasSelection) = 0;

protected:
    ~ICharSelectListNotify() = default;
};

class ICharSelectList {
public:
    using Notify = ICharSelectListNotify;

    // The number of listed characters.
    virtual uint32_t GetCharacterCount() = 0;
    // Appends the selected character's name with its terminator; false,
    // leaving the text as it was, without a selection or without its entry.
    virtual bool GetSelectedName(TFArray<char16_t>* name) = 0;
    // Marks the entry of the character of that name (ignoring case) as
    // selected and the others not; whether one matched. The selection the
    // scene knows does not change.
    virtual bool SelectByName(const char16_t* name) = 0;
    // Selects the character of that name (ignoring case) as a click does,
    // telling the scene; whether one matched (none: the selection stays).
    virtual bool SelectNamed(const char16_t* name) = 0;
    // Fills the grid from the game connection's character list.
    virtual void Populate() = 0;

protected:
    ~ICharSelectList() = default;
};

class CCharSelectList final : public TFrame<CCharSelectList, ICharSelectList>,
                              public ICharSelectItemNotify,
                              public ICtlSelectionGridNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t GetCharacterCount() override;
    bool GetSelectedName(TFArray<char16_t>* name) override;
    bool SelectByName(const char16_t* name) override;
    bool SelectNamed(const char16_t* name) override;
    void Populate() override;

    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    // Grid element n, null past the elements.
    CCharSelectItem* GetEntry(uint32_t index) const;

    // ICharSelectItemNotify
    void OnItemClick(CCharSelectItem* entry, bool doubleClick) override;
    // ICtlSelectionGridNotify
    void OnSelectionGridPage(uint32_t childCode) override;

private:
    // The records of the listed characters, in the list's order.
    static std::vector<GcCharacter> ListedCharacters();
    uint32_t GridFrame() const { return GetChildFrame(CHAR_SELECT_LIST_CHILD_GRID); }
    // Grid element n, added when the grid has none yet.
    CCharSelectItem* TakeEntry(uint32_t index);
    void Select(const CCharSelectItem* entry);

    int32_t m_selectedIndex = CHAR_SELECT_LIST_NO_SELECTION;
};

}  // namespace Ui

void CharSelectListProc(const FrameMsgHdr* hdr, void* param, void* out);
// The list as child CHAR_SELECT_LIST_CHILD_CODE of parent.
uint32_t CharSelectListCreate(uint32_t parent, Ui::ICharSelectListNotify* notify);
