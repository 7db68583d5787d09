// The main page's header: the guild's crest, its name, its tag line and
// its influence, and the button that opens the emblem editor.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/GuildDialog/GuildCrest.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"
#include "Game/Ui/Widgets/GuildMain/GuildMainInt.h"

namespace Ui::GuildMain {

namespace {

constexpr uint32_t HEADER_CREST_STYLE = 0xb0;
constexpr uint32_t HEADER_TEXT_CHILD_STYLE = 0x30;
constexpr uint32_t HEADER_INFLUENCE_STYLE = 0xb0;
constexpr uint32_t HEADER_BUTTON_STYLE = 0x30;
// CONSUME_X takes the crest's width off the row, so whatever follows lands to its right. The text
// column uses the same flags.
constexpr uint32_t HEADER_PLACE_CREST = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t HEADER_PLACE_COLUMN = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X;
// CONSUME_Y stacks the column: each child takes its height off what is left and the next one goes
// below it.
constexpr uint32_t HEADER_PLACE_IN_COLUMN = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t HEADER_PLACE_SPACE = FRAME_MARGINS_PLACE_LEFT;

// Shows one guild at a time and follows it through the guild's notifications. OnCreate makes the
// children without guild data, SetGuild registers with the guild and fills them, and each change
// callback then refreshes just the part it concerns. Children are looked up by code on every use,
// so one that could not be created is skipped. Sizing and measuring share BuildLayout, which keeps
// the size the header asks for in step with how it places its children.
class CGuildMainHeader final : public TFrame<CGuildMainHeader, IGuildMainHeader>, public GuildClient::IGuildNotify {
public:
    ~CGuildMainHeader();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

    // IGuildMainHeader
    void SetGuild(GuildClient::IGuild* guild) override;

    // GuildClient::IGuildNotify
    void OnEmblemChanged(GuildClient::IGuild* guild) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;
    void OnInfluenceChanged(GuildClient::IGuild* guild, int64_t previous) override;
    void OnTagChanged(GuildClient::IGuild* guild) override;

private:
    void RefreshTexts();
    void RefreshEmblem();
    void RefreshInfluence();
    void BuildLayout(SizingLayout* layout) const;

    // Not owned. Non-null exactly while this header is registered with that guild, so any change
    // to it must go with AddNotify or RemoveNotify.
    GuildClient::IGuild* m_guild = nullptr;
};

// The guild can outlive the header, and a registration left behind would have it call a destroyed
// object. After OnGuildDestroyed the pointer is null and nothing is left to remove.
CGuildMainHeader::~CGuildMainHeader() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

void CGuildMainHeader::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, HEADER_CREST_STYLE, HEADER_CHILD_CREST, GuildCrestProc, nullptr);
    const CtlTextRecord empty{};
    // Both texts start empty because no guild is known yet; RefreshTexts fills them once SetGuild
    // has run.
    for (const uint32_t code : {HEADER_CHILD_TAG, HEADER_CHILD_NAME}) {
        if (const uint32_t text =
                FrameCreate(self, HEADER_TEXT_CHILD_STYLE, code, CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty)))
            CtlTextSetStyle(text, HEADER_TEXT_STYLE);
    }
    const uint32_t displayStyle = HEADER_INFLUENCE_DISPLAY_STYLE;
    if (const uint32_t influence = FrameCreate(self, HEADER_INFLUENCE_STYLE, HEADER_CHILD_INFLUENCE,
                                               GuildInfluenceDisplayProc, const_cast<uint32_t*>(&displayStyle)))
        FrameEnableMouse(influence, FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER);
    CtlBtnCreate(self, HEADER_BUTTON_STYLE, HEADER_CHILD_EDIT_EMBLEM, CtlDialogButtonProc,
                 TextGetCoded(HEADER_TEXT_EDIT_EMBLEM));
}

void CGuildMainHeader::SetGuild(GuildClient::IGuild* guild) {
    // Setting the same guild again must not register a second time, since the destructor removes
    // the registration just once.
    if (guild == m_guild)
        return;
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = guild;
    // Null only detaches the header; the refreshes below read m_guild and need a guild.
    if (!m_guild)
        return;
    m_guild->AddNotify(this);
    RefreshTexts();
    RefreshEmblem();
    RefreshInfluence();
}

// Needs m_guild to be set, as do the other two refreshes: SetGuild calls them after its null
// check, the callbacks after matching the guild. Name and tag are always written together, even
// when just the tag changed.
void CGuildMainHeader::RefreshTexts() {
    if (const uint32_t name = GetChildFrame(HEADER_CHILD_NAME))
        CtlTextSetCodedText(name, m_guild->GetNameText());
    if (const uint32_t tag = GetChildFrame(HEADER_CHILD_TAG))
        CtlTextSetCodedText(tag, TextFormat(GUILD_MAIN_TEXT_TAG, TEXT_PARAM_LITERAL1, m_guild->GetTag(), TEXT_PARAM_END));
    // The new strings can have other widths, so the layout is asked for again. The crest and
    // influence refreshes do not do this.
    FrameInvalidateLayout(ThisFrame());
}

void CGuildMainHeader::RefreshEmblem() {
    if (const uint32_t crest = GetChildFrame(HEADER_CHILD_CREST))
        CtlInstanceFromFrame<GuildDialog::IGuildCrest>(crest)->SetGuildId(m_guild->GetGroupId());
}

void CGuildMainHeader::RefreshInfluence() {
    if (const uint32_t influence = GetChildFrame(HEADER_CHILD_INFLUENCE))
        CtlInstanceFromFrame<GuildDialog::IGuildInfluenceDisplay>(influence)->SetInfluence(
            m_guild->GetAvailableInfluence());
}

void CGuildMainHeader::OnTagChanged(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    // The test repeats the assertion, so a notification for another guild is still ignored if
    // execution goes on past the assert.
    if (guild == m_guild)
        RefreshTexts();
}

void CGuildMainHeader::OnEmblemChanged(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild == m_guild)
        RefreshEmblem();
}

void CGuildMainHeader::OnInfluenceChanged(GuildClient::IGuild* guild, int64_t) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild == m_guild)
        RefreshInfluence();
}

void CGuildMainHeader::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild != m_guild)
        return;
    // Unregister first, while the pointer is still set; clearing it then keeps the destructor from
    // touching a guild that is gone.
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

// The emblem editor finds the player's guild itself.
void CGuildMainHeader::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->childCode != HEADER_CHILD_EDIT_EMBLEM || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    if (CDialogMgr* dialogs = UiDialogMgr())
        dialogs->OpenEmblem();
}

// One row: the crest, a space, and a column of the name over the tag line,
// the influence and the emblem button.
void CGuildMainHeader::BuildLayout(SizingLayout* layout) const {
    SizingInit(layout, ThisFrame());
    SizingBeginRow(layout, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, {0, 0});
    SizingAddFrame(layout, HEADER_CHILD_CREST, HEADER_PLACE_CREST, {0, 0});
    SizingAddSpace(layout, HEADER_CREST_GAP, HEADER_PLACE_SPACE);
    SizingBeginColumn(layout, HEADER_PLACE_COLUMN, {0, 0});
    // The order here is the order on screen, not that of the child codes: the name has code 2 and
    // the tag code 1, yet the name comes first.
    for (const uint32_t code : {HEADER_CHILD_NAME, HEADER_CHILD_TAG, HEADER_CHILD_INFLUENCE, HEADER_CHILD_EDIT_EMBLEM})
        SizingAddFrame(layout, code, HEADER_PLACE_IN_COLUMN, {0, 0});
    // The first SizingEnd closes the column, the second the row. With a crest 64 wide the column
    // begins at 64 + 8 = 72.
    SizingEnd(layout);
    SizingEnd(layout);
}

void CGuildMainHeader::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    GuildMainApplyLayout(param, [this](SizingLayout* layout) { BuildLayout(layout); });
}

void CGuildMainHeader::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    SizingLayout layout;
    BuildLayout(&layout);
    const Vec2 size = SizingMeasure(layout, {msg->maxWidth, msg->maxHeight});
    // The layout is cleared only after it has been measured; GuildMainApplyLayout does the same
    // after applying it.
    SizingClear(&layout);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace

}  // namespace Ui::GuildMain

// The class sits in an unnamed namespace, so this function is how other files reach it: they pass
// it to FrameCreate and the messages go on to the handlers above.
void GuildMainHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildMain::CGuildMainHeader::FrameProc(hdr, param, out);
}
