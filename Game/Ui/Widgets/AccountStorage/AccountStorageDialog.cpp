// The account storage window: a dialog frame with the bank and the
// collections tabs, reopening on the tab it showed last.

#include "Game/Ui/Widgets/AccountStorage/AccountStorage.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Collection/Collection.h"

namespace Ui::AccountStorageDialog {

namespace {

constexpr uint32_t STORAGE_BACKGROUND = 8;
constexpr uint32_t STORAGE_CORNER_ICON = 0;
constexpr uint32_t STORAGE_TAB_ICON_SHADER = 1;
constexpr uint32_t STORAGE_TABS_GROWTH = 64;
constexpr uint32_t STORAGE_PAGE_PLACEMENT = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
constexpr uint32_t STORAGE_NO_TAB = UINT32_MAX;

// One row of the tab table. Icons are archive file ids of the UI material
// cache.
struct AccountStorageTab {
    FFrameProc pageProc;
    uint32_t iconActive;     // selected and hovered
    uint32_t iconInactive;   // not selected
    uint32_t iconHighlight;  // the tab's highlight
    uint32_t textId;
    float margins[4];        // the dialog's content margins while shown
};

const AccountStorageTab s_storageTabs[ACCOUNT_STORAGE_TABS] = {
    {BankPageProc, 156671, 156670, 156669, ACCOUNT_STORAGE_TEXT_BANK, {0, 0, 0, 0}},
    {CollectionPageProc, 156910, 156909, 156909, ACCOUNT_STORAGE_TEXT_COLLECTIONS, {0, 0, 0, 0}},
};

// A tab's id in the dialog frame is its place in m_tabs, which holds the
// table index of each tab shown.
class CAccountStorageDialogFrame final : public TFrame<CAccountStorageDialogFrame, IAccountStorageDialogFrame>,
                                         public IPrefNotify,
                                         public CDialogBase {
public:
    CAccountStorageDialogFrame() : CDialogBase(DIALOG_ID_ACCOUNT_STORAGE) { m_tabs.SetGrowSize(STORAGE_TABS_GROWTH); }
    ~CAccountStorageDialogFrame();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*);

    // IPrefNotify
    void OnPrefValueChanged(uint32_t pref, int32_t value) override;

private:
    uint32_t Dialog() const { return FrameGetParent(ThisFrame()); }
    void AddTab(uint32_t index);
    // The remembered tab, when it is another shown tab.
    void FollowPreference(int32_t value);
    void SelectTab(uint32_t tab);

    uint32_t m_currentTab = STORAGE_NO_TAB;
    TFArray<uint32_t> m_tabs;
};

void CAccountStorageDialogFrame::OnCreate(const void*) {
    if (IPrefContext* prefs = PrefContextGet())
        prefs->Subscribe(this);
}

CAccountStorageDialogFrame::~CAccountStorageDialogFrame() {
    if (IPrefContext* prefs = PrefContextGet())
        prefs->Unsubscribe(this);
    if (m_currentTab != STORAGE_NO_TAB)
        PrefSetValue(PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB, int32_t(m_currentTab));
    m_tabs.Free();
}

// The tabs, the look and the title once the page is in its dialog frame.
// Adding the first tab selects it; the remembered tab comes after.
void CAccountStorageDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    const uint32_t dialog = Dialog();
    ASSERTMSG(dialog, "dialogFrameId");
    if (!dialog)
        return;
    for (uint32_t index = 0; index < ACCOUNT_STORAGE_TABS; ++index)
        AddTab(index);
    if (!FrameIsValid(dialog))
        return;
    CtlDialogSetCornerIcon(dialog, STORAGE_CORNER_ICON);
    CtlDialogSetBackground(dialog, STORAGE_BACKGROUND);
    CtlDialogSetTitle(dialog, TextGetCoded(ACCOUNT_STORAGE_TEXT_TITLE), CTL_DIALOG_KEY_NONE);
    FollowPreference(PrefGetValue(PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB));
}

// A tab without its art is left out: the tab group refuses it.
void CAccountStorageDialogFrame::AddTab(uint32_t index) {
    const AccountStorageTab& row = s_storageTabs[index];
    CIGrMaterial* active = UiArtMaterial(row.iconActive, STORAGE_TAB_ICON_SHADER);
    CIGrMaterial* inactive = UiArtMaterial(row.iconInactive, STORAGE_TAB_ICON_SHADER);
    CIGrMaterial* highlight = UiArtMaterial(row.iconHighlight, STORAGE_TAB_ICON_SHADER);
    if (active && inactive) {
        const uint32_t tabId = m_tabs.Add(index);
        CtlDialogAddTab(Dialog(), {tabId, active, highlight, active, inactive, TextGetCoded(row.textId)});
    }
    for (CIGrMaterial* icon : {active, inactive, highlight}) {
        if (icon)
            GrMaterialRelease(icon);
    }
}

void CAccountStorageDialogFrame::FollowPreference(int32_t value) {
    const uint32_t tab = uint32_t(value);
    if (value >= 0 && tab != m_currentTab && tab < m_tabs.Count())
        CtlDialogSelectTab(Dialog(), tab);
}

void CAccountStorageDialogFrame::OnPrefValueChanged(uint32_t pref, int32_t value) {
    if (pref == PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB)
        FollowPreference(value);
}

// The page is always made anew; a tab that is not shown changes nothing.
void CAccountStorageDialogFrame::SelectTab(uint32_t tab) {
    ASSERTMSG(tab < m_tabs.Count(), "tab < m_tabs.Count()");
    if (tab >= m_tabs.Count())
        return;
    if (const uint32_t page = GetChildFrame(ACCOUNT_STORAGE_CHILD_PAGE))
        FrameDestroy(page);
    m_currentTab = tab;
    const AccountStorageTab& row = s_storageTabs[m_tabs[tab]];
    const uint32_t self = ThisFrame();
    FrameCreate(self, ACCOUNT_STORAGE_PAGE_STYLE, ACCOUNT_STORAGE_CHILD_PAGE, row.pageProc, nullptr);
    if (!FrameIsValid(self))
        return;
    FrameInvalidateLayout(self);
    if (const uint32_t dialog = Dialog())
        CtlDialogSetMargins(dialog, row.margins);
}

void CAccountStorageDialogFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED && param)
        SelectTab(*static_cast<const uint32_t*>(param));
}

void CAccountStorageDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t page = GetChildFrame(ACCOUNT_STORAGE_CHILD_PAGE))
        FrameSetMargins(page, STORAGE_PAGE_PLACEMENT, &rect, nullptr);
}

void CAccountStorageDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float margins[4] = {};
    if (const uint32_t dialog = Dialog())
        CtlDialogGetMargins(dialog, margins);
    msg->answer[0] = ACCOUNT_STORAGE_WIDTH - margins[0] - margins[2];
    msg->answer[1] = ACCOUNT_STORAGE_HEIGHT - margins[1] - margins[3];
}

}  // namespace

}  // namespace Ui::AccountStorageDialog

void AccountStorageDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AccountStorageDialog::CAccountStorageDialogFrame::FrameProc(hdr, param, out);
}
