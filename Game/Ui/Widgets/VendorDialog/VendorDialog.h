#pragma once
// The vendor window, dialog 51: the content of a dialog frame with one tab
// per service of the open vendor (one per vendor tab of the buy service)
// and the page of the shown tab (buy, sell or buy back). It follows the
// vendor client's open vendor: choosing a tab asks the server for that
// tab's content, and the page is built when the content has arrived. Each
// tab keeps its page's scroll position and selection while another is
// shown. Closing the window closes the vendor; the vendor closing closes
// the window. An inventory item dropped on the window is sold while the
// sell service is current. Client context thread only.

#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/VendorDialog/VendorDialogPage.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    VENDOR_DIALOG_CHILD_PAGE = 0,
    VENDOR_DIALOG_TEXT_TITLE = 46672,
};
// The window content's native and least sizes.
inline constexpr float VENDOR_DIALOG_WIDTH = 500;
inline constexpr float VENDOR_DIALOG_MIN_HEIGHT = 450;
inline constexpr float VENDOR_DIALOG_NATIVE_HEIGHT = 600;

namespace Ui::VendorDialog {

// One tab: a row of the service table completed with the vendor tab's
// index and the page state kept while the tab is not shown.
struct VndTabData {
    uint32_t serviceType;
    uint32_t tabIndex;
    FFrameProc pageProc;
    uint32_t iconActive;
    uint32_t iconHovered;
    uint32_t iconInactive;
    uint32_t textId;
    int32_t scrollPosition;
    int32_t selection;
};

class IVendorDialog {
public:
    virtual uint32_t GetTabCount() const = 0;
    virtual const VndTabData* GetTab(uint32_t tab) const = 0;
    // The tab whose page is shown (0 before the first page).
    virtual uint32_t GetShownTab() const = 0;

protected:
    ~IVendorDialog() = default;
};

class CVendorDialogFrame final : public TFrame<CVendorDialogFrame, IVendorDialog>,
                                 public VendorClient::IVendorContextNotify,
                                 public VendorClient::IVendorInstanceNotify,
                                 public CDialogBase {
public:
    CVendorDialogFrame();
    ~CVendorDialogFrame();

    // IVendorDialog
    uint32_t GetTabCount() const override { return uint32_t(m_tabData.size()); }
    const VndTabData* GetTab(uint32_t tab) const override;
    uint32_t GetShownTab() const override { return m_shownTab; }

    void OnCreate(const void* param);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    // The dialog frame's tab clicks and size queries.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // VendorClient::IVendorContextNotify
    void OnVendorOpened(VendorClient::IVendorInstance* instance) override;
    void OnVendorClosed(VendorClient::IVendorInstance* instance) override;
    // VendorClient::IVendorInstanceNotify
    void OnVendorContentsChanged(VendorClient::IVendorInstance* instance) override;
    void OnVendorInstanceDetach(VendorClient::IVendorInstance* instance) override;

private:
    uint32_t Dialog() const { return FrameGetParent(ThisFrame()); }
    void SetUpDialog();
    void AddTabs();
    void AddTab(const VndTabData& row, uint32_t tabIndex, const char16_t* codedLabel);
    void ChooseTab(uint32_t tab);
    void ShowTab(uint32_t tab);
    // The vendor went: the window closes and its page lets go of it.
    void CloseForVendor();
    // The item of an inventory drag that the active vendor buys, or null.
    ItemClient::CItem* SellableDrag(uint32_t kind, const void* data) const;

    CVendorLink m_registeredInstance{this};
    uint32_t m_shownTab = 0;
    std::vector<VndTabData> m_tabData;
};

}  // namespace Ui::VendorDialog

void VendorDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
