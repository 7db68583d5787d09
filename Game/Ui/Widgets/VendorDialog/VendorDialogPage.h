#pragma once
// What the vendor window's pages (buy, sell, buy back) share: the link to
// the vendor instance a page or the window listens to, the page's three
// children (the vendor item list in a dialog frame, the item detail of the
// selection and one action button) and their layout, the selection and
// scroll position the window hands back when it returns to a tab, and the
// list's notifications. TVendorPage<C> is the frame class of a page; C
// gives its look (VendorPageLook), when its button is enabled and what a
// press does. Client context thread only.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/VendorDialog/VndInt.h"
#include "Game/Vendor/Cli/VendCliContext.h"

#include <cstdint>


namespace Ui::VendorDialog {

// The window's messages to its page and the page's notifications to it.
enum : uint32_t {
    // param const VendorPageRestore*: the tab's saved state, applied when
    // the list is next built.
    VENDOR_PAGE_MSG_RESTORE = 73,
    // The page reports its scroll position and selection (notifications
    // VENDOR_PAGE_NOTIFY_SCROLL and VENDOR_PAGE_NOTIFY_SELECTION).
    VENDOR_PAGE_MSG_REPORT = 74,
    VENDOR_PAGE_NOTIFY_SCROLL = 4,     // data const int32_t*
    VENDOR_PAGE_NOTIFY_SELECTION = 5,  // data const int32_t*
};

struct VendorPageRestore {
    int32_t scrollPosition;  // below 0: none
    int32_t selection;       // -1: none
};

// The UI sounds of the pages.
enum : uint32_t {
    VENDOR_SOUND_SOLD = 81,
    VENDOR_SOUND_BOUGHT = 77,
    VENDOR_SOUND_REFUSED = 158,
};

// The codes, layers and looks of a page's children.
struct VendorPageLook {
    uint32_t listCode;
    uint32_t detailCode;
    uint32_t buttonCode;
    uint32_t listLayer;
    uint32_t detailLayer;
    uint32_t buttonLayer;
    uint32_t listDialogStyle;
    uint32_t listPageStyle;
    uint32_t listPlacement;  // FrameSetMargins flags of the list
    uint32_t buttonText;
    // Whether the selection the window hands back is applied (the buy
    // back list changes under the player, so it is not).
    bool restoresSelection;
};

// The vendor instance a frame listens to: joined, left, and followed to
// whatever vendor is active when the frame is enabled again.
class CVendorLink {
public:
    explicit CVendorLink(VendorClient::IVendorInstanceNotify* notify) : m_notify(notify) {}
    ~CVendorLink() { Leave(); }
    CVendorLink(const CVendorLink&) = delete;
    CVendorLink& operator=(const CVendorLink&) = delete;

    VendorClient::IVendorInstance* Get() const { return m_instance; }
    bool Is(const VendorClient::IVendorInstance* instance) const { return instance && instance == m_instance; }
    // Leaves the old instance; null leaves only.
    void Join(VendorClient::IVendorInstance* instance);
    void Leave();
    // FRAME_MSG_ENABLE: disabled, or enabled while another vendor is
    // active, leaves; enabled joins the active vendor.
    void Follow(bool enabled);

private:
    VendorClient::IVendorInstanceNotify* m_notify;
    VendorClient::IVendorInstance* m_instance = nullptr;
};

// The active vendor of the thread's vendor client, or null.
VendorClient::IVendorInstance* VendorActiveInstance();

// The controlled character's inventory, core stats and account manager
// (a missing one asserts "inventory", "coreStats" or "accountMgr" and
// holds nothing); all null without a controlled character.
VndIntWallet VendorControlledWallet();
// What the player has of the currency for a purchase: coins, account
// balance (at most 0xFFFFFFFF) or karma; every other currency counts as
// 0xFFFFFFFF, left for the server to judge.
uint32_t VendorPurchaseFunds(const VndIntWallet& wallet, uint32_t costType);
// Whether the player can pay the price in coins, account currency or karma
// (item currency and the others cannot pay).
bool VendorCanPayPlain(const VndIntWallet& wallet, uint32_t costType, uint32_t price);

// The page's children and the state it keeps between list builds; the
// frame class below drives it.
class CVendorPageCore {
public:
    explicit CVendorPageCore(const VendorPageLook& look) : m_look(look) {}

    const VendorPageLook& Look() const { return m_look; }
    int32_t GetSelection() const { return m_selection; }
    void SetAfterAction(int32_t selection) { m_afterAction = selection; }

    void CreateChildren(uint32_t frameId) const;
    void Layout(uint32_t frameId, const FrameSizedMsg& sized) const;
    void MeasureNative(uint32_t frameId, FrameNativeSizeMsg* msg) const;
    void EnableChildren(uint32_t frameId, bool enabled) const;
    void Restore(const VendorPageRestore& restore);
    void Report(uint32_t frameId) const;
    // The list's notifications; true when the selection changed.
    bool OnListNotify(uint32_t frameId, const FrameNotifyMsg& msg);
    void RebuildList(uint32_t frameId) const;
    void ClearDetail(uint32_t frameId) const;
    void SetButtonEnabled(uint32_t frameId, bool enabled) const;

private:
    uint32_t List(uint32_t frameId) const;
    void OnListRebuilt(uint32_t frameId);
    void SendToList(uint32_t frameId, uint32_t msgId, int32_t value) const;
    void ShowInDetail(uint32_t frameId, const int32_t* index) const;

    const VendorPageLook& m_look;
    int32_t m_selection = -1;
    int32_t m_afterAction = -1;
    int32_t m_restoreScroll = -1;
    int32_t m_restoreSelection = -1;
};

// The frame class of a page. C: static constexpr VendorPageLook LOOK;
// bool ButtonEnabled() const; void Act() (the button was pressed with a
// selection); it may override the instance events.
template <class C>
class TVendorPage : public TCtlInstance<C>, public VendorClient::IVendorInstanceNotify {
public:
    void OnCreate(const void*) {
        m_link.Join(VendorActiveInstance());
        ASSERTMSG(m_link.Get(), "m_registeredInstance != NULL");
        m_core.CreateChildren(this->ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
        const bool enabled = FrameIsEnabled(this->ThisFrame());
        m_link.Follow(enabled);
        m_core.EnableChildren(this->ThisFrame(), enabled);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg)
            return;
        const VendorPageLook& look = m_core.Look();
        if (msg->childCode == look.listCode && m_core.OnListNotify(this->ThisFrame(), *msg))
            RefreshButton();
        else if (msg->childCode == look.buttonCode && msg->notifyId == CTL_BTN_NOTIFY_CLICKED && m_core.GetSelection() != -1)
            static_cast<C*>(this)->Act();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        m_core.Layout(this->ThisFrame(), *static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        m_core.MeasureNative(this->ThisFrame(), static_cast<FrameNativeSizeMsg*>(param));
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == VENDOR_PAGE_MSG_RESTORE && param)
            m_core.Restore(*static_cast<const VendorPageRestore*>(param));
        else if (hdr.msgId == VENDOR_PAGE_MSG_REPORT)
            m_core.Report(this->ThisFrame());
    }

    // VendorClient::IVendorInstanceNotify
    void OnVendorContentsChanged(VendorClient::IVendorInstance* instance) override {
        if (FromRegistered(instance))
            m_core.RebuildList(this->ThisFrame());
    }
    void OnVendorInstanceDetach(VendorClient::IVendorInstance* instance) override {
        if (FromRegistered(instance))
            m_link.Leave();
    }

protected:
    TVendorPage() = default;
    ~TVendorPage() = default;

    VendorClient::IVendorInstance* Instance() const { return m_link.Get(); }
    CVendorPageCore& Core() { return m_core; }
    int32_t Selection() const { return m_core.GetSelection(); }
    bool FromRegistered(const VendorClient::IVendorInstance* instance) const {
        const bool registered = m_link.Is(instance);
        ASSERTMSG(registered, "instance == m_registeredInstance");
        return registered;
    }
    void RefreshButton() const {
        m_core.SetButtonEnabled(this->ThisFrame(), static_cast<const C*>(this)->ButtonEnabled());
    }

private:
    CVendorLink m_link{this};
    CVendorPageCore m_core{C::LOOK};
};

}  // namespace Ui::VendorDialog
