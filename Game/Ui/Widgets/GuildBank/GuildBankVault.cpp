// The vault page: the inventory panel at the left, and an inset view at the
// right whose content lists the session's bags, one collapsible section a
// bag (its header and its bag widgets), stacked in bag order.

#include "Game/Ui/Widgets/GuildBank/GuildBankVault.h"

#include "Core/Common/Assert.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildBank/GuildBank.h"

#include <algorithm>
#include <utility>

namespace Ui::GuildBank {

// Builds the vault page and ties its widgets to the open bank session. CVault creates the
// inventory panel and the inset view, and hands the inset GuildBankVaultViewProc, so that
// CVaultView becomes the scrolled content. CVaultView attaches its session link first, then runs
// the bags already in the session through OnBagAdded, the same path a later notification takes.
// Sections are child frames whose id is the bag slot index, which is how layout and measuring find
// them again.
GuildClient::IBankSession* GuildBankOpenSession() {
    const GuildClient::IContext* guilds = GldCliContextGet();
    return guilds ? guilds->GetBankSession() : nullptr;
}

// Doesn't go through Release, because holding no session is normal here and IsHeld would assert on
// it.
CGuildBankSessionLink::~CGuildBankSessionLink() {
    if (m_session)
        std::exchange(m_session, nullptr)->RemoveNotify(m_owner);
}

// Subscribes the owner once per hold: a repeated call asserts and returns true before reaching
// AddNotify. With no open session nothing is held, and Attach may be called again.
bool CGuildBankSessionLink::Attach() {
    ASSERTMSG(!m_session, "!m_bankSession");
    if (m_session)
        return true;
    m_session = GuildBankOpenSession();
    if (m_session)
        m_session->AddNotify(m_owner);
    return m_session != nullptr;
}

bool CGuildBankSessionLink::IsHeld(const GuildClient::IBankSession* session) const {
    const bool held = m_session && session == m_session;
    ASSERTMSG(held, "m_bankSession == bankSession");
    return held;
}

// The pointer is cleared before RemoveNotify runs, so Get() already answers null during that call
// and the destructor has nothing left to unsubscribe.
void CGuildBankSessionLink::Release(GuildClient::IBankSession* session) {
    if (IsHeld(session))
        std::exchange(m_session, nullptr)->RemoveNotify(m_owner);
}

namespace {

constexpr uint32_t VAULT_INVENTORY_STYLE = 0;
constexpr uint32_t VAULT_INSET_STYLE = 0;
constexpr uint32_t VAULT_CONTENT_STYLE = 0x30;
constexpr uint32_t VAULT_SCROLL_STYLE = 0x11000;
constexpr uint32_t VAULT_SECTION_STYLE = 0;
constexpr uint32_t VAULT_BAG_STYLE = 0;

class CVault final : public TFrame<CVault, IVault> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
};

void CVault::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, VAULT_INVENTORY_STYLE, VAULT_CHILD_INVENTORY, GuildBankInventoryProc, nullptr);
    const uint32_t inset = FrameCreate(self, VAULT_INSET_STYLE, VAULT_CHILD_INSET, InsetViewProc, nullptr);
    // Without the inset the page keeps just its inventory panel.
    if (!inset)
        return;
    auto* view = CtlInstanceFromFrame<IInsetView>(inset);
    view->SetTitleBarShown(false);
    view->SetContent(VAULT_CONTENT_STYLE, VAULT_SCROLL_STYLE, GuildBankVaultViewProc, nullptr);
}

// Both edges are clamped to the page's width. At width 800 the inventory spans 0 to 261 and the
// inset 276 to 800; at width 200 the inventory takes 0 to 200 and the inset collapses to zero
// width at 200.
void CVault::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t inventory = GetChildFrame(VAULT_CHILD_INVENTORY))
        FrameSetRect(inventory, {0, 0, std::min(VAULT_INVENTORY_RIGHT, sized->width), sized->height});
    if (const uint32_t inset = GetChildFrame(VAULT_CHILD_INSET))
        FrameSetRect(inset, {std::min(VAULT_INSET_LEFT, sized->width), 0, sized->width, sized->height});
}

class CVaultView final : public TFrame<CVaultView, IVaultView>, public GuildClient::IBankSessionNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // GuildClient::IBankSessionNotify
    void OnBagAdded(GuildClient::IBankSession* session, uint32_t bagSlotIndex) override;
    void OnBankSessionClosed(GuildClient::IBankSession* session) override { m_session.Release(session); }

private:
    // Calls visit(section) for each bag's section in bag order.
    template <class FVisit>
    void ForEachSection(FVisit visit) const {
        for (uint32_t bag = 0; bag < GuildConst::BANK_BAG_SLOTS; ++bag) {
            if (const uint32_t section = GetChildFrame(bag))
                visit(section);
        }
    }

    // Destroyed before the notify base it points to, so the view unsubscribes while it can still
    // be called.
    CGuildBankSessionLink m_session{this};
};

void CVaultView::OnCreate(const void*) {
    if (!m_session.Attach())
        return;
    uint32_t enumIndex = 0;
    uint32_t bag = 0;
    // The link is read again on each pass, so the loop stops if the session is released while a
    // section is being built.
    while (m_session.Get() && m_session.Get()->EnumBags(&enumIndex, &bag))
        OnBagAdded(m_session.Get(), bag);
}

// A bag's section replaces any made for the same slot before.
void CVaultView::OnBagAdded(GuildClient::IBankSession* session, uint32_t bagSlotIndex) {
    // A slot index past the limit would make a child that ForEachSection never visits, so it is
    // refused.
    if (!m_session.IsHeld(session) || bagSlotIndex >= GuildConst::BANK_BAG_SLOTS)
        return;
    const uint32_t self = ThisFrame();
    // The old section goes first because the new one takes the same child id.
    if (const uint32_t old = GetChildFrame(bagSlotIndex))
        FrameDestroy(old);
    CtlCollapsibleParam param{VAULT_BAG_STYLE, GuildBankVaultBagProc, nullptr, nullptr, 0, 0, nullptr,
                              GuildBankVaultBagHeaderProc};
    const uint32_t section = FrameCreate(self, VAULT_SECTION_STYLE, bagSlotIndex, CtlCollapsibleProc, &param);
    if (!section)
        return;
    // Stays 0 if the message gives no header, and the binding is then skipped.
    uint32_t header = 0;
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_GET_HEADER_CONTENT, nullptr, &header);
    if (header)
        CtlInstanceFromFrame<IVaultBagHeader>(header)->SetBag(bagSlotIndex);
    if (const uint32_t content = CtlCollapsibleGetContentFrame(section))
        CtlInstanceFromFrame<IVaultBag>(content)->SetBag(bagSlotIndex);
    CtlCollapsibleSetState(section, true, false);
    // A new section changes both the summed height and the placement of those below it, so
    // measuring and layout are both renewed.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CVaultView::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Y grows upwards, so stacking starts at the full height and works down. With height 640 and
    // sections 100 and 150 high, the first spans 540 to 640 and the second 390 to 540.
    float top = sized->height;
    ForEachSection([&](uint32_t section) {
        const float height = FrameGetNativeSizeFit(section, {sized->width, sized->height}).y;
        FrameSetRect(section, {0, top - height, sized->width, top});
        top -= height;
    });
}

// The widest section sets the width and the heights add up: from a zero answer, sections of 300 by
// 80 and 280 by 120 give 300 by 200. Without sections the answer is left as it came.
void CVaultView::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    ForEachSection([&](uint32_t section) {
        const Vec2 size = FrameGetNativeSizeFit(section, {msg->maxWidth, msg->maxHeight});
        msg->answer[0] = std::max(msg->answer[0], size.x);
        msg->answer[1] += size.y;
    });
}

}  // namespace

}  // namespace Ui::GuildBank

void GuildBankVaultProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CVault::FrameProc(hdr, param, out);
}

void GuildBankVaultViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CVaultView::FrameProc(hdr, param, out);
}
