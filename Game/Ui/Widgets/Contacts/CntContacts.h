#pragma once
// The contacts window, dialog 6: the page of a dialog frame with four tabs
// (the list's filters). At the top the player's presence status selector
// and own portal name, below them the add box, then the contacts list,
// which follows the selected tab and the typed text. Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Contacts/CntOmni.h"

#include <cstdint>

namespace Ui {

class IContacts {
public:
    // Selects the looking-for-group tab.
    virtual void ShowLfgTab() = 0;

protected:
    ~IContacts() = default;
};

}  // namespace Ui

namespace Ui::Contacts {

enum : uint32_t {
    CONTACTS_CHILD_STATUS = 0,
    CONTACTS_CHILD_NAME = 1,
    CONTACTS_CHILD_OMNI = 2,
    CONTACTS_CHILD_LIST = 3,
};

inline constexpr Vec2 CONTACTS_NATIVE_SIZE = {325, 537};
// The page's least size while the dialog is sized.
inline constexpr Vec2 CONTACTS_MIN_SIZE = {325, 337};
// Between the bands, and left free at the right of the add box and list.
inline constexpr float CONTACTS_GAP = 5;
inline constexpr float CONTACTS_RIGHT_ROOM = 15;

// The title and the tab texts (tab n at CONTACTS_TEXT_TAB_FIRST + n).
enum : uint32_t {
    CONTACTS_TEXT_TITLE = 97110,
    CONTACTS_TEXT_TAB_FIRST = 97112,
};
// The tab icons: tab n's active art at CONTACTS_TAB_ART_FIRST + 2n, its
// inactive art after it, 32 x 32.
inline constexpr uint32_t CONTACTS_TAB_ART_FIRST = 0x7305;

// The portal name without the product prefix: everything after the first
// ':' (the whole name without one).
const char16_t* ContactsOwnName(const char16_t* portalName);

class CContacts final : public TFrame<CContacts, IContacts>,
                        public ICtlTextNotify,
                        public IOmniNotify,
                        public CDialogBase {
public:
    CContacts() : CDialogBase(DIALOG_ID_CONTACTS) {}

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    // The dialog frame's tab and sizing messages.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // IContacts
    void ShowLfgTab() override;
    // ICtlTextNotify: the own name has no links.
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}
    // IOmniNotify
    void OnFilterText(uint32_t childCode, const char16_t* text) override;

private:
    uint32_t Dialog() const { return FrameGetParent(ThisFrame()); }
    // The list's interface; null without a list.
    class IList* List() const;
    void SetUpDialog();
};

}  // namespace Ui::Contacts

void ContactsProc(const FrameMsgHdr* hdr, void* param, void* out);
