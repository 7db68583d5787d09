// The guild bank window: a dialog frame with the vault and the log tabs
// over the bank session it was opened with. The session's end closes the
// window; closing the window ends the session.

#include "Game/Ui/Widgets/GuildBank/GuildBank.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliBankSession.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <utility>

namespace Ui::GuildBank {

namespace {

// Dresses a parent dialog frame as the guild bank window and fills it with one tab page at a time.
// The frame receives the bank session as its create parameter, registers for the session's
// notices, and sets up the dialog once its own creation is complete. A tab choice arrives as a
// control message, and SelectTab then swaps the child page. The session pointer decides which side
// ends the other: while it is set, destroying the window closes the session, and when the session
// reports its own end the pointer is cleared before the dialog is closed.
constexpr float GUILD_BANK_MARGINS[4] = {GUILD_BANK_MARGIN, GUILD_BANK_MARGIN, GUILD_BANK_MARGIN, GUILD_BANK_MARGIN};
constexpr uint32_t GUILD_BANK_BACKGROUND = 15;
constexpr uint32_t GUILD_BANK_CORNER_ICON = 6;
constexpr uint32_t GUILD_BANK_TAB_ICON_SHADER = 1;
constexpr uint32_t GUILD_BANK_PAGE_STYLE = 8;
// The content type of world definitions; a world's data id is its shard.
constexpr uint32_t GUILD_BANK_CONTENT_TYPE_WORLD = 38;
constexpr uint32_t GUILD_BANK_TEXT_LITERAL = 49804;

struct GuildBankTab {
    uint32_t tabId;
    FFrameProc pageProc;
    uint32_t activeIcon;
    uint32_t inactiveIcon;
    uint32_t labelText;
};
// A row's position must equal its tabId, because SelectTab uses the id as the index and asserts
// the match. Reorder or insert rows only together with the ids.
constexpr GuildBankTab GUILD_BANK_TAB_TABLE[GUILD_BANK_TABS] = {
    {GUILD_BANK_TAB_VAULT, GuildBankVaultProc, GUILD_BANK_ART_VAULT_ACTIVE, GUILD_BANK_ART_VAULT_INACTIVE,
     GUILD_BANK_TEXT_VAULT},
    {GUILD_BANK_TAB_LOG, GuildBankLogProc, GUILD_BANK_ART_LOG_ACTIVE, GUILD_BANK_ART_LOG_INACTIVE,
     GUILD_BANK_TEXT_LOG},
};

// The window's title: the represented guild and the current world, when
// both are known.
const char16_t* GuildBankTitle() {
    GuildClient::IContext* guilds = GldCliContextGet();
    GuildClient::IGuild* guild = guilds ? guilds->GetControlledGuild() : nullptr;
    const Content::CContext* content = CnContextGet();
    const auto* world = content ? static_cast<const Content::IWorldDef*>(
                                      content->FindByDataId(GUILD_BANK_CONTENT_TYPE_WORLD, GcGetShardId()))
                                : nullptr;
    // A missing guild context, controlled guild, content context or world definition all end here
    // with the plain title.
    if (!guild || !world)
        return TextGetCoded(GUILD_BANK_TEXT_TITLE);
    // The guild's name is raw text, so it is wrapped as a literal first and then passed on as a
    // segment. The world's name comes from a text id and needs no wrapping.
    const char16_t* name = TextFormat(GUILD_BANK_TEXT_LITERAL, TEXT_PARAM_LITERAL1, guild->GetName(), TEXT_PARAM_END);
    return TextFormat(GUILD_BANK_TEXT_TITLE_GUILD, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_SEGMENT1 + 1,
                      TextGetCoded(world->GetTextName()), TEXT_PARAM_END);
}

class CGuildBankDialog final : public TFrame<CGuildBankDialog, IGuildBankDialog>,
                               public GuildClient::IBankSessionNotify,
                               public CDialogBase {
public:
    CGuildBankDialog() : CDialogBase(DIALOG_ID_GUILD_BANK) {}
    ~CGuildBankDialog();

    void OnCreate(const void* param);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*);

    // IGuildBankDialog
    uint32_t GetActiveTab() const override { return m_activeTab; }

    // GuildClient::IBankSessionNotify
    void OnBankSessionClosed(GuildClient::IBankSession* session) override;

private:
    // Margins, title and tabs belong to the parent frame, so the CtlDialog calls are addressed to
    // it and not to this frame.
    uint32_t Dialog() const { return FrameGetParent(ThisFrame()); }
    void AddTabs() const;
    void SelectTab(uint32_t tab);

    uint32_t m_activeTab = GUILD_BANK_TAB_NONE;
    // Non-null means that this window is still registered with the session and has to close it on
    // destruction.
    GuildClient::IBankSession* m_bankSession = nullptr;
};

// The player closed the window: the session ends with it.
CGuildBankDialog::~CGuildBankDialog() {
    if (m_bankSession) {
        m_bankSession->CloseSession();
        std::exchange(m_bankSession, nullptr)->RemoveNotify(this);
    }
}

// The create parameter is the session itself. Its const is cast away because the window registers
// with it and later closes it. With a null session the window has nothing to watch or to end.
void CGuildBankDialog::OnCreate(const void* param) {
    m_bankSession = static_cast<GuildClient::IBankSession*>(const_cast<void*>(param));
    ASSERTMSG(m_bankSession, "m_bankSession");
    if (m_bankSession)
        m_bankSession->AddNotify(this);
}

// The dialog frame's look, title and tabs, once the page is in it; the
// dialog frame selects the first tab added by itself.
void CGuildBankDialog::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    const uint32_t dialog = Dialog();
    CtlDialogSetMargins(dialog, GUILD_BANK_MARGINS);
    CtlDialogSetBackground(dialog, GUILD_BANK_BACKGROUND);
    CtlDialogSetBackgroundMask(dialog, 0);
    CtlDialogSetBackgroundMask2(dialog, 0);
    CtlDialogSetCornerIcon(dialog, GUILD_BANK_CORNER_ICON);
    CtlDialogSetTitle(dialog, GuildBankTitle(), CTL_DIALOG_KEY_NONE);
    AddTabs();
}

void CGuildBankDialog::AddTabs() const {
    for (const GuildBankTab& tab : GUILD_BANK_TAB_TABLE) {
        CIGrMaterial* active = UiArtMaterial(tab.activeIcon, GUILD_BANK_TAB_ICON_SHADER);
        CIGrMaterial* inactive = UiArtMaterial(tab.inactiveIcon, GUILD_BANK_TAB_ICON_SHADER);
        // A tab needs both icons; if either is missing, the tab is left out and the loop goes on
        // to the next one.
        if (active && inactive)
            CtlDialogAddTab(Dialog(), {tab.tabId, active, nullptr, active, inactive, TextGetCoded(tab.labelText)});
        // The references obtained above are released whether or not the tab was added, so a lone
        // icon whose partner is missing is given back too.
        for (CIGrMaterial* icon : {active, inactive}) {
            if (icon)
                GrMaterialRelease(icon);
        }
    }
}

void CGuildBankDialog::SelectTab(uint32_t tab) {
    ASSERTMSG(tab < GUILD_BANK_TABS, "tab < GUILD_BANK_TABS");
    if (tab >= GUILD_BANK_TABS)
        return;
    // Both tabs' pages use the same child code, so the old page has to go before the new one is
    // created. Choosing the tab already shown rebuilds its page.
    if (const uint32_t page = GetChildFrame(GUILD_BANK_CHILD_PAGE))
        FrameDestroy(page);
    m_activeTab = tab;
    const GuildBankTab& tabInfo = GUILD_BANK_TAB_TABLE[m_activeTab];
    ASSERTMSG(tabInfo.tabId == m_activeTab, "tabInfo.tabId == m_activeTab");
    FrameCreate(ThisFrame(), GUILD_BANK_PAGE_STYLE, GUILD_BANK_CHILD_PAGE, tabInfo.pageProc, nullptr);
}

void CGuildBankDialog::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED && param)
        SelectTab(*static_cast<const uint32_t*>(param));
}

// The server ended the session: the window closes without asking it again.
void CGuildBankDialog::OnBankSessionClosed(GuildClient::IBankSession* session) {
    ASSERTMSG(m_bankSession == session, "m_bankSession == bankSession");
    if (!m_bankSession || m_bankSession != session)
        return;
    // Clearing the pointer before the dialog closes makes the destructor skip CloseSession for a
    // session that has already ended.
    std::exchange(m_bankSession, nullptr)->RemoveNotify(this);
    FrameClose(Dialog());
}

void CGuildBankDialog::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float margins[4] = {};
    CtlDialogGetMargins(Dialog(), margins);
    // The answer is the fixed window size less the dialog's margins: entries 0 and 2 come off the
    // width, 1 and 3 off the height. Margins of 10 all round would take 20 from each.
    msg->answer[0] = GUILD_BANK_WIDTH - margins[0] - margins[2];
    msg->answer[1] = GUILD_BANK_HEIGHT - margins[1] - margins[3];
}

}  // namespace

}  // namespace Ui::GuildBank

void GuildBankDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CGuildBankDialog::FrameProc(hdr, param, out);
}
