// The guild creation popup: the new guild's name and tag in two name edit
// lines that check the game's rules as the player types, a create button
// that sends the request to the guild context and waits for its result,
// and a cancel button. Success closes the popup; a failure lets the player
// change the texts and try again.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinInt.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

namespace Ui::GuildJoin {

namespace {

// The popup listens to two sources, its two edit lines and the guild context, and both lead to
// UpdateCreateButton, which alone decides after creation whether the create button can be pressed.
// A click copies the texts into a request and marks the popup pending; the matching result either
// closes it or ends the pending state. m_pending and m_requestId are the only state kept here, as
// the texts stay in the edit lines. The popup is registered with the context from constructor to
// destructor.
constexpr uint32_t CREATE_CANCEL_STYLE = 0x130;
constexpr uint32_t CREATE_BUTTON_STYLE = 0x230;
constexpr uint32_t CREATE_EDIT_STYLE = 0xB0;
constexpr uint32_t CREATE_HEADING_STYLE = 0x30;
// The result's first 16-bit word is its code.
constexpr uint16_t CREATE_RESULT_SUCCESS = 0;

constexpr uint32_t CREATE_PLACE_ROW = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t CREATE_PLACE_IN_ROW =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X;

class CGuildCreate final : public TFrame<CGuildCreate, IGuildCreate>,
                           public INameEditNotify,
                           public GuildClient::IContextNotify {
public:
    CGuildCreate();
    ~CGuildCreate();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        GuildJoinApplyLayout(*this, *static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        GuildJoinMeasureLayout(*this, static_cast<FrameNativeSizeMsg*>(param));
    }

    // IGuildCreate
    bool IsPending() const override { return m_pending; }
    uint32_t GetPendingRequest() const override { return m_requestId; }

    // INameEditNotify
    uint32_t GetCreatorType(uint32_t childCode, INameEdit*) override {
        // Any child code other than the name's gets the tag rules, so a further edit line would
        // need its own case here.
        return childCode == CREATE_CHILD_NAME ? NAME_CREATOR_TYPE_GUILD : NAME_CREATOR_TYPE_GUILD_TAG;
    }
    void OnNameChanged(uint32_t, INameEdit*) override { UpdateCreateButton(); }
    void OnNameSubmitted(uint32_t, INameEdit*) override {}
    void OnNameStateChanged(uint32_t childCode, INameEdit*) override;
    void OnNameModeChanged(uint32_t, INameEdit*, uint32_t) override {}

    // GuildClient::IContextNotify
    void OnRequestResult(uint32_t requestId, uint64_t result) override;

    void Layout(SizingLayout* layout) const;

private:
    INameEdit* Line(uint32_t childCode) const;
    void CreateLine(uint32_t childCode, uint32_t promptText);
    void UpdateCreateButton() const;
    void SendCreate();
    void Close() const;

    // True from sending a request until its failure arrives; on success the popup closes with it
    // still set. m_requestId has a meaning only while this is true.
    bool m_pending = false;
    uint32_t m_requestId = 0;
};

// Without a guild context the popup still opens, but SendCreate then returns without sending.
CGuildCreate::CGuildCreate() {
    if (GuildClient::IContext* guilds = GldCliContextGet())
        guilds->AddNotify(this);
}

// Undoes the constructor's registration, so that the context does not go on calling an object that
// is gone.
CGuildCreate::~CGuildCreate() {
    if (GuildClient::IContext* guilds = GldCliContextGet())
        guilds->RemoveNotify(this);
}

void CGuildCreate::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    GuildJoinCreateText(self, CREATE_HEADING_STYLE, CREATE_CHILD_HEADING, TextGetCoded(GUILD_JOIN_TEXT_CREATE_HEADING),
                        CREATE_HEADING_TEXT_STYLE);
    CreateLine(CREATE_CHILD_NAME, GUILD_JOIN_TEXT_NAME_PROMPT);
    CreateLine(CREATE_CHILD_TAG, GUILD_JOIN_TEXT_TAG_PROMPT);
    // The button starts disabled because no text has been checked yet; the first OnNameChanged
    // that finds both lines valid enables it.
    if (const uint32_t create = CtlBtnCreate(self, CREATE_BUTTON_STYLE, CREATE_CHILD_CREATE, CtlDialogButtonProc,
                                             TextGetCoded(GUILD_JOIN_TEXT_CREATE)))
        FrameEnable(create, false);
    CtlBtnCreate(self, CREATE_CANCEL_STYLE, CREATE_CHILD_CANCEL, CtlDialogButtonProc,
                 TextGetCoded(GUILD_JOIN_TEXT_CANCEL));
}

void CGuildCreate::CreateLine(uint32_t childCode, uint32_t promptText) {
    // The cast selects the INameEditNotify base. The class has several bases, so that part's
    // address can differ from this, and a receiver that gets an untyped pointer must be given the
    // right one.
    FrameCreate(ThisFrame(), CREATE_EDIT_STYLE, childCode, NameEditProc, static_cast<INameEditNotify*>(this));
    INameEdit* line = Line(childCode);
    ASSERTMSG(line, "nameEdit");
    if (line)
        line->SetHintText(TextGetCoded(promptText));
}

// Gives null when the child does not exist, so each caller tests the result before using it.
INameEdit* CGuildCreate::Line(uint32_t childCode) const {
    const uint32_t frameId = GetChildFrame(childCode);
    return frameId ? CtlInstanceFromFrame<INameEdit>(frameId) : nullptr;
}

// The keyboard moves on from the name to the tag and back.
void CGuildCreate::OnNameStateChanged(uint32_t childCode, INameEdit*) {
    INameEdit* other = Line(childCode == CREATE_CHILD_NAME ? CREATE_CHILD_TAG : CREATE_CHILD_NAME);
    if (other)
        other->Focus();
}

void CGuildCreate::UpdateCreateButton() const {
    const uint32_t create = GetChildFrame(CREATE_CHILD_CREATE);
    // The edit lines are made before the button, so a change reported during creation can find no
    // button yet.
    if (!create)
        return;
    INameEdit* name = Line(CREATE_CHILD_NAME);
    INameEdit* tag = Line(CREATE_CHILD_TAG);
    // Both lines must exist and be valid, and no request may be waiting. A valid name with an
    // invalid tag leaves the button disabled, and so do two valid texts while m_pending is set.
    FrameEnable(create, !m_pending && name && tag && name->IsValid() && tag->IsValid());
}

void CGuildCreate::SendCreate() {
    INameEdit* nameLine = Line(CREATE_CHILD_NAME);
    INameEdit* tagLine = Line(CREATE_CHILD_TAG);
    GuildClient::IContext* guilds = GldCliContextGet();
    // Checked again here and not left to the disabled button, so a second click cannot replace
    // m_requestId while the first request is still open.
    if (m_pending || !nameLine || !tagLine || !guilds)
        return;
    // One element more than the longest text leaves room for the terminator, and GetText is given
    // that full size. The zero fill keeps both buffers terminated even if nothing is written.
    char16_t name[CREATE_NAME_CHARS + 1] = {};
    char16_t tag[CREATE_TAG_CHARS + 1] = {};
    nameLine->GetText(name, CREATE_NAME_CHARS + 1);
    tagLine->GetText(tag, CREATE_TAG_CHARS + 1);
    m_requestId = guilds->CreateGuild(name, tag);
    // Set before UpdateCreateButton, which reads it; the other way round the button would stay
    // enabled during the wait.
    m_pending = true;
    UpdateCreateButton();
}

// Only this popup's request counts; success closes the popup, anything
// else lets the player try again with the texts he typed.
void CGuildCreate::OnRequestResult(uint32_t requestId, uint64_t result) {
    // The context's listeners can hear of requests made elsewhere, so the id has to match as well
    // as the pending state.
    if (!m_pending || requestId != m_requestId)
        return;
    // The cast keeps the low 16 bits only: 0x50000 counts as success, 0x50005 as a failure with
    // code 5.
    if (uint16_t(result) == CREATE_RESULT_SUCCESS) {
        Close();
        // Nothing of the popup may be touched after Close, which destroys its frame, so the method
        // ends here.
        return;
    }
    // Cleared first so that UpdateCreateButton can enable the button again; the texts were not
    // changed, so the player can resend them at once.
    m_pending = false;
    UpdateCreateButton();
}

// Destroys the parent frame where there is one, so the surrounding dialog goes together with the
// popup; a popup without a parent destroys only itself.
void CGuildCreate::Close() const {
    const uint32_t dialog = FrameGetParent(ThisFrame());
    FrameDestroy(dialog ? dialog : ThisFrame());
}

// Handles the two buttons only; text changes arrive through INameEditNotify.
void CGuildCreate::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg)
        return;
    if (msg->childCode == CREATE_CHILD_CANCEL)
        Close();
    else if (msg->childCode == CREATE_CHILD_CREATE && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
        SendCreate();
}

// The heading over a row of the name and the tag, over a row of the two
// buttons.
void CGuildCreate::Layout(SizingLayout* layout) const {
    // Every Begin needs its own End: the first two SizingEnd calls close the rows, the last one
    // closes the column around them.
    SizingInit(layout, ThisFrame());
    SizingBeginColumn(layout, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, {});
    SizingAddFrame(layout, CREATE_CHILD_HEADING, CREATE_PLACE_ROW, {});
    SizingAddSpace(layout, CREATE_GAP, FRAME_MARGINS_PLACE_TOP);
    SizingBeginRow(layout, CREATE_PLACE_ROW, {});
    SizingAddFrame(layout, CREATE_CHILD_NAME, CREATE_PLACE_IN_ROW, {});
    SizingAddSpace(layout, CREATE_NAME_TAG_GAP, FRAME_MARGINS_PLACE_LEFT);
    // The tag is the only frame here that passes a width of its own.
    SizingAddFrame(layout, CREATE_CHILD_TAG, CREATE_PLACE_IN_ROW, {CREATE_TAG_WIDTH, 0});
    SizingEnd(layout);
    SizingAddSpace(layout, CREATE_GAP, FRAME_MARGINS_PLACE_TOP);
    SizingBeginRow(layout, CREATE_PLACE_ROW, {});
    // Cancel is added before create and so comes first in the row.
    SizingAddFrame(layout, CREATE_CHILD_CANCEL, CREATE_PLACE_IN_ROW, {});
    SizingAddFrame(layout, CREATE_CHILD_CREATE, CREATE_PLACE_IN_ROW, {});
    SizingEnd(layout);
    SizingEnd(layout);
}

}  // namespace

}  // namespace Ui::GuildJoin

void GuildJoinCreateProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildJoin::CGuildCreate::FrameProc(hdr, param, out);
}
