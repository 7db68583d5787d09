/*
 * Builds the contacts page inside a dialog frame and connects its children to the list. OnCreate
 * makes the four children; once the page is in the dialog, SetUpDialog gives the frame its look
 * and tabs. From then on tab selections arrive as control messages and typed text through
 * OnFilterText, and both end at the list, which does the filtering. Layout runs from the top edge
 * down, with y growing upwards, and gives the list what remains.
 */
#include "Game/Ui/Widgets/Contacts/CntContacts.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Contacts/CntList.h"
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"

#include <algorithm>

namespace Ui::Contacts {

namespace {

constexpr uint32_t CONTACTS_STATUS_STYLE = 0x190;
constexpr uint32_t CONTACTS_NAME_STYLE = 0x80;
constexpr uint32_t CONTACTS_OMNI_STYLE = 0x90;
constexpr uint32_t CONTACTS_LIST_STYLE = 0xB0;

constexpr uint32_t CONTACTS_BACKGROUND = 11;
constexpr uint32_t CONTACTS_BACKGROUND_MASK = 1;
constexpr uint32_t CONTACTS_BACKGROUND_MASK2 = 2;
constexpr uint32_t CONTACTS_CORNER_ICON = 2;
constexpr float CONTACTS_MARGINS[4] = {25, 17, 0, 20};
constexpr uint32_t CONTACTS_TAB_ICON_SHADER = 1;

}  // namespace

// The result points into the argument and lives only as long as it does. Only the first colon
// counts: "a:b:c" gives "b:c", and ":" gives an empty name. The argument must not be null.
const char16_t* ContactsOwnName(const char16_t* portalName) {
    for (const char16_t* c = portalName; *c; ++c) {
        if (*c == u':')
            return c + 1;
    }
    return portalName;
}

void CContacts::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, CONTACTS_STATUS_STYLE, CONTACTS_CHILD_STATUS, StatusSelectProc, nullptr);
    // The page has several bases, and the parameter loses its type on the way. The cast picks the
    // base the text control will call, which may lie at another address than the page itself; the
    // add box below needs the same care.
    const uint32_t name = FrameCreate(self, CONTACTS_NAME_STYLE, CONTACTS_CHILD_NAME, CtlTextFrameProc,
                                      static_cast<ICtlTextNotify*>(this));
    // Without an own user the name stays empty. It is set once, here, so a later change of the
    // name does not reach an open window.
    PortalClient::IUser* clientUser = PlCliContextGet()->GetClientUser();
    CtlTextSetRawText(name, clientUser ? ContactsOwnName(clientUser->GetName()) : u"");
    FrameCreate(self, CONTACTS_OMNI_STYLE, CONTACTS_CHILD_OMNI, ContactsOmniProc, static_cast<IOmniNotify*>(this));
    FrameCreate(self, CONTACTS_LIST_STYLE, CONTACTS_CHILD_LIST, ContactsListProc, nullptr);
}

// The dialog frame's look, title and tabs, once the page is in it.
void CContacts::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    SetUpDialog();
}

void CContacts::SetUpDialog() {
    const uint32_t dialog = Dialog();
    CtlDialogSetBackground(dialog, CONTACTS_BACKGROUND);
    CtlDialogSetBackgroundMask(dialog, CONTACTS_BACKGROUND_MASK);
    CtlDialogSetBackgroundMask2(dialog, CONTACTS_BACKGROUND_MASK2);
    CtlDialogSetCornerIcon(dialog, CONTACTS_CORNER_ICON);
    CtlDialogSetMargins(dialog, CONTACTS_MARGINS);
    CtlDialogSetTitle(dialog, TextGetCoded(CONTACTS_TEXT_TITLE), CTL_DIALOG_KEY_NONE);
    // The tab's number is also the list filter it selects. Tab 1 uses art 0x7307 (active) and
    // 0x7308 (inactive) and text 97113.
    for (uint32_t tab = 0; tab < IList::FILTERS; ++tab) {
        CIGrMaterial* active = UiArtMaterial(CONTACTS_TAB_ART_FIRST + 2 * tab, CONTACTS_TAB_ICON_SHADER);
        CIGrMaterial* inactive = UiArtMaterial(CONTACTS_TAB_ART_FIRST + 2 * tab + 1, CONTACTS_TAB_ICON_SHADER);
        // A tab missing either icon is left out; the others keep their numbers, so they still
        // select the right filters.
        if (active && inactive)
            CtlDialogAddTab(dialog, {tab, active, nullptr, active, inactive, TextGetCoded(CONTACTS_TEXT_TAB_FIRST + tab)});
        // The page gives back its references whether or not the tab was added, also when only one
        // of the two icons came.
        for (CIGrMaterial* icon : {active, inactive}) {
            if (icon)
                GrMaterialRelease(icon);
        }
    }
}

IList* CContacts::List() const {
    const uint32_t list = GetChildFrame(CONTACTS_CHILD_LIST);
    return list ? CtlInstanceFromFrame<IList>(list) : nullptr;
}

void CContacts::ShowLfgTab() {
    // Goes through the dialog instead of setting the filter directly, so that the highlighted tab
    // and the list agree. The filter follows with the dialog's tab message.
    CtlDialogSelectTab(Dialog(), LIST_FILTER_LOOKING_FOR_GROUP);
}

// An empty text is passed on too, which is how clearing the box clears the filter.
void CContacts::OnFilterText(uint32_t, const char16_t* text) {
    if (IList* list = List())
        list->SetFilterText(text);
}

void CContacts::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED && param) {
        const uint32_t tab = *static_cast<const uint32_t*>(param);
        ASSERTMSG(tab < IList::FILTERS, "tab < IList::FILTERS");
        // Checked again after the assertion, so that a bad tab number leaves the current filter
        // alone even where execution goes on.
        IList* list = tab < IList::FILTERS ? List() : nullptr;
        if (list)
            list->SetFilter(tab);
    }
    else if (hdr.msgId == CTL_DIALOG_PAGE_MSG_SIZING && param) {
        // The size is changed in place and each side is raised separately: 100 x 900 becomes 325 x
        // 900.
        Vec2* size = static_cast<Vec2*>(param);
        size->x = std::max(size->x, CONTACTS_MIN_SIZE.x);
        size->y = std::max(size->y, CONTACTS_MIN_SIZE.y);
    }
}

// The selector and the name in a band at the top, the add box below, the
// list in the rest; the add box and the list leave room at the right.
void CContacts::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    const float width = msg->width;
    const float top = msg->height;
    const uint32_t status = GetChildFrame(CONTACTS_CHILD_STATUS);
    const uint32_t name = GetChildFrame(CONTACTS_CHILD_NAME);
    const Vec2 statusSize = FrameGetNativeSize(status);
    const Vec2 nameSize = FrameGetNativeSize(name);
    FrameSetPosAndSize(status, {0, top - statusSize.y}, statusSize);
    FrameSetPosAndSize(name, {statusSize.x, top - nameSize.y}, nameSize);
    const float band = std::max(statusSize.y, nameSize.y);
    const float inner = std::max(0.0f, width - CONTACTS_RIGHT_ROOM);
    const uint32_t omni = GetChildFrame(CONTACTS_CHILD_OMNI);
    const float omniHeight = FrameGetNativeSize(omni).y;
    // With a page height of 537, a band of 30 and an add box of 25, the box starts at 537 - 30 - 5
    // - 25 = 477 and the list below is 472 high.
    const float omniY = top - band - CONTACTS_GAP - omniHeight;
    FrameSetPosAndSize(omni, {0, omniY}, {inner, omniHeight});
    // On a page too low for everything the list shrinks to nothing instead of getting a negative
    // height.
    if (const uint32_t list = GetChildFrame(CONTACTS_CHILD_LIST))
        FrameSetPosAndSize(list, {0, 0}, {inner, std::max(0.0f, omniY - CONTACTS_GAP)});
}

void CContacts::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CONTACTS_NATIVE_SIZE.x;
    msg->answer[1] = CONTACTS_NATIVE_SIZE.y;
}

}  // namespace Ui::Contacts

void ContactsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CContacts::FrameProc(hdr, param, out);
}
