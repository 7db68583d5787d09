/*
 * Puts a yes-or-no question about a quest and passes the answer on to it. On creation the frame
 * fetches the quest from a replaceable source function, registers as its listener, builds its
 * children and fills in their texts. After that a button click or a notification from the quest
 * decides what happens: the texts are set again, or the frame unregisters and closes. The default
 * source hands out one shared adapter that is bound to the active quest at each successful lookup,
 * so two prompts using it at once would both see the quest bound last.
 */
#include "Game/Ui/Widgets/Dialog/DlgQuestGuestCompletion.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <algorithm>

namespace Ui::QuestGuestCompletion {

namespace {

constexpr uint32_t GUEST_COMPLETION_TEXT_FRAME_STYLE = 0x30;
constexpr uint32_t GUEST_COMPLETION_BUTTON_STYLE = 0x30;

// The controlled player's active quest as the prompt asks it; bound to
// the quest each time the source names it (the dialog manager destroys a
// shown prompt before it asks the source again).
class CActiveQuestGuestCompletion final : public IGuestCompletionQuest {
public:
    void Bind(CharClient::IQuest* quest) { m_quest = quest; }

    CharClient::IQuest* GetQuest() override { return m_quest; }
    bool IsGuestCompletionAvailable() override { return m_quest && m_quest->IsGuestCompletionAvailable(); }
    const char16_t* GetName() override {
        const Content::IQuestDef* def = m_quest ? m_quest->GetQuestDef() : nullptr;
        return def ? Content::ContentTextGet(def->GetTextName()) : u"";
    }
    // Null rather than empty: SetTexts tests the pointer, so an empty text would select the titled
    // message.
    const char16_t* GetSecondTitle() override { return nullptr; }
    const char16_t* GetStoryName() override { return u""; }
    // This sends SetTexts to its step branch, which asks for no name, title or story.
    bool CompletesStory() override { return false; }
    // Yes goes out as 1 and no as 0; with no quest bound the answer is dropped.
    void AnswerGuestCompletion(bool yes) override {
        if (m_quest)
            m_quest->RequestGuestCompletion(yes ? 1 : 0);
    }
    void AddNotify(CharClient::IQuestNotify* notify) override {
        if (m_quest)
            m_quest->AddNotify(notify);
    }
    void RemoveNotify(CharClient::IQuestNotify* notify) override {
        if (m_quest)
            m_quest->RemoveNotify(notify);
    }

private:
    // Not owned. Only Bind changes it, so it keeps the last quest handed out even after the prompt
    // has closed.
    CharClient::IQuest* m_quest = nullptr;
};

CActiveQuestGuestCompletion s_activeQuest;

IGuestCompletionQuest* DlgQuestGuestCompletionActiveQuest() {
    CharClient::CContext* context = CharClientContext();
    CharClient::CPlayer* player = context ? context->GetControlledPlayer() : nullptr;
    // The quest manager is asked for its active quest only once it has been reported; until then
    // the player counts as having none.
    CharClient::IQuest* quest =
        player && player->IsQuestMgrReported() ? player->GetQuestMgr()->GetActiveQuest() : nullptr;
    // A failed lookup returns before Bind, so the adapter's earlier binding stays as it was.
    if (!quest || !quest->IsGuestCompletionAvailable())
        return nullptr;
    s_activeQuest.Bind(quest);
    return &s_activeQuest;
}

// Holds a function at all times, as the setter swaps null for the default; the lookup can
// therefore call it unchecked.
FGuestCompletionQuestSource s_questSource = DlgQuestGuestCompletionActiveQuest;

class CQuestGuestCompletionFrame final : public TCtlInstance<CQuestGuestCompletionFrame>,
                                         public CDialogBase,
                                         public CharClient::IQuestNotify {
public:
    CQuestGuestCompletionFrame() : CDialogBase(DIALOG_ID_GUEST_COMPLETION) {}
    ~CQuestGuestCompletionFrame();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // CharClient::IQuestNotify
    void OnGuestCompletionChanged(CharClient::IQuest* quest, bool previousIsAvailable,
                                  const Content::IQuestDef* previousSuccessorQuestDef) override;
    void OnQuestDestroyed(CharClient::IQuest* quest) override;

private:
    // The source's object and the quest named in a notification are different objects, so the
    // comparison goes through GetQuest. False once m_quest has been dropped.
    bool IsOurs(CharClient::IQuest* quest) const { return m_quest && quest == m_quest->GetQuest(); }
    void SetTexts() const;
    // Leaves the quest's listeners and closes the prompt.
    void Leave();
    Vec2 Size(uint32_t code) const;

    IGuestCompletionQuest* m_quest = nullptr;
};

// Covers a frame destroyed without Leave, which would otherwise stay in the quest's listeners as a
// dangling pointer. After Leave m_quest is null and nothing is removed twice.
CQuestGuestCompletionFrame::~CQuestGuestCompletionFrame() {
    if (m_quest)
        m_quest->RemoveNotify(this);
}

// Without a quest that offers guest completion there is nothing to ask.
void CQuestGuestCompletionFrame::OnCreate(const void*) {
    m_quest = DlgQuestGuestCompletionFindQuest();
    ASSERTMSG(m_quest, "m_quest");
    if (m_quest && !m_quest->IsGuestCompletionAvailable()) {
        ASSERTMSG(false, "m_quest->IsGuestCompletionAvailable()");
        // Dropped because this frame has not registered with it: the destructor must not remove a
        // listener that was never added.
        m_quest = nullptr;
    }
    // The frame closes with no children, so the size handlers have to cope with missing ones.
    if (!m_quest) {
        FrameClose(ThisFrame());
        return;
    }
    m_quest->AddNotify(this);
    const uint32_t self = ThisFrame();
    // Both buttons start without a label; SetTexts supplies them once all three children exist.
    CtlBtnCreate(self, GUEST_COMPLETION_BUTTON_STYLE, GUEST_COMPLETION_CHILD_YES, CtlDialogButtonProc, nullptr);
    CtlBtnCreate(self, GUEST_COMPLETION_BUTTON_STYLE, GUEST_COMPLETION_CHILD_NO, CtlDialogButtonProc, nullptr);
    const CtlTextRecord record{};
    FrameCreate(self, GUEST_COMPLETION_TEXT_FRAME_STYLE, GUEST_COMPLETION_CHILD_TEXT, CtlTextFrameProc,
                const_cast<CtlTextRecord*>(&record));
    SetTexts();
}

// Needs m_quest to be set, which its two callers ensure. Runs at creation and again whenever the
// quest changes but still offers completion.
void CQuestGuestCompletionFrame::SetTexts() const {
    const char16_t* message = nullptr;
    const char16_t* yes = nullptr;
    const char16_t* no = nullptr;
    if (m_quest->CompletesStory()) {
        const char16_t* name = m_quest->GetName();
        const char16_t* story = m_quest->GetStoryName();
        const char16_t* title = m_quest->GetSecondTitle();
        // A second title takes the story name's place in the message only; the no button still
        // shows the story name. With title T, quest Q and story S the message gets T and Q, the
        // yes button Q and the no button S.
        message = title ? TextFormat(GUEST_COMPLETION_TEXT_STORY_TITLED, TEXT_PARAM_SEGMENT1, title,
                                     TEXT_PARAM_SEGMENT1 + 1, name, TEXT_PARAM_END)
                        : TextFormat(GUEST_COMPLETION_TEXT_STORY, TEXT_PARAM_SEGMENT1, story, TEXT_PARAM_SEGMENT1 + 1,
                                     name, TEXT_PARAM_END);
        yes = TextFormat(GUEST_COMPLETION_TEXT_STORY_YES, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_END);
        no = TextFormat(GUEST_COMPLETION_TEXT_STORY_NO, TEXT_PARAM_SEGMENT1, story, TEXT_PARAM_END);
    } else {
        message = TextGetCoded(GUEST_COMPLETION_TEXT_STEP);
        yes = TextGetCoded(GUEST_COMPLETION_TEXT_STEP_YES);
        no = TextGetCoded(GUEST_COMPLETION_TEXT_STEP_NO);
    }
    if (const uint32_t text = GetChildFrame(GUEST_COMPLETION_CHILD_TEXT))
        CtlTextSetCodedText(text, message);
    const std::pair<uint32_t, const char16_t*> labels[] = {{GUEST_COMPLETION_CHILD_YES, yes},
                                                           {GUEST_COMPLETION_CHILD_NO, no}};
    for (const auto& [code, label] : labels) {
        if (const uint32_t button = GetChildFrame(code))
            CtlBtnSetCodedLabel(button, label);
    }
    // The native size is computed from the text and the labels, so an answer given before this
    // change no longer holds.
    FrameInvalidateNativeSize(ThisFrame());
}

// The order matters: closing may destroy this object, so the listener is removed and the pointer
// cleared first. Callers do nothing with the object afterwards.
void CQuestGuestCompletionFrame::Leave() {
    if (m_quest)
        m_quest->RemoveNotify(this);
    m_quest = nullptr;
    FrameClose(ThisFrame());
}

void CQuestGuestCompletionFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->notifyId != CTL_BTN_NOTIFY_CLICKED ||
        (notify->childCode != GUEST_COMPLETION_CHILD_YES && notify->childCode != GUEST_COMPLETION_CHILD_NO))
        return;
    // Asked again at the click, because an answer is allowed only while completion is on offer. If
    // it is not, the click just closes the prompt.
    if (m_quest && m_quest->IsGuestCompletionAvailable())
        m_quest->AnswerGuestCompletion(notify->childCode == GUEST_COMPLETION_CHILD_YES);
    Leave();
}

// A quest that still offers guest completion may have a new step to ask
// about; one that no longer offers it closes the prompt unanswered.
void CQuestGuestCompletionFrame::OnGuestCompletionChanged(CharClient::IQuest* quest, bool,
                                                          const Content::IQuestDef*) {
    ASSERTMSG(IsOurs(quest), "quest == m_quest");
    // Past this check m_quest is not null, which the calls below rely on.
    if (!IsOurs(quest))
        return;
    if (m_quest->IsGuestCompletionAvailable())
        SetTexts();
    else
        Leave();
}

void CQuestGuestCompletionFrame::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(IsOurs(quest), "quest == m_quest");
    // Leave removes the listener from within the quest's own notification, so the quest must still
    // accept that call at this point.
    if (IsOurs(quest))
        Leave();
}

Vec2 CQuestGuestCompletionFrame::Size(uint32_t code) const {
    const uint32_t child = GetChildFrame(code);
    return child ? FrameGetNativeSize(child) : Vec2{0, 0};
}

// The text on top at the full width; below it the two buttons side by
// side, the no button on the right, the pair centred.
void CQuestGuestCompletionFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Y grows upwards, so the layout starts at the height and works down. At a height of 100 with
    // a text 40 high, the text spans 60 to 100 and the buttons' top edges lie at 55.
    float top = sized->height;
    if (const uint32_t text = GetChildFrame(GUEST_COMPLETION_CHILD_TEXT)) {
        const Vec2 size = FrameGetNativeSizeFit(text, {sized->width, 0});
        top -= size.y;
        FrameSetPosAndSize(text, {0, top}, {sized->width, size.y});
    }
    top -= GUEST_COMPLETION_GAP;
    const Vec2 yes = Size(GUEST_COMPLETION_CHILD_YES);
    const Vec2 no = Size(GUEST_COMPLETION_CHILD_NO);
    // On a page 500 wide, buttons of 80 and 100 give (500 - 80 - 100 - 5) / 2 = 157.5, and the no
    // button starts at 242.5. If the pair is wider than the page, it starts at 0 and runs over the
    // right edge.
    const float left = std::max(0.0f, (sized->width - yes.x - no.x - GUEST_COMPLETION_GAP) / 2);
    if (const uint32_t button = GetChildFrame(GUEST_COMPLETION_CHILD_YES))
        FrameSetPosAndSize(button, {left, top - yes.y}, yes);
    if (const uint32_t button = GetChildFrame(GUEST_COMPLETION_CHILD_NO))
        FrameSetPosAndSize(button, {left + yes.x + GUEST_COMPLETION_GAP, top - no.y}, no);
}

void CQuestGuestCompletionFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 yes = Size(GUEST_COMPLETION_CHILD_YES);
    const Vec2 no = Size(GUEST_COMPLETION_CHILD_NO);
    // The width is settled before the text is measured, since the text's height depends on it.
    // Buttons of 80 and 100 need 185, so 500 applies; two of 300 need 605.
    const float width = std::max(GUEST_COMPLETION_MIN_WIDTH, yes.x + no.x + GUEST_COMPLETION_GAP);
    const uint32_t textFrame = GetChildFrame(GUEST_COMPLETION_CHILD_TEXT);
    const Vec2 text = textFrame ? FrameGetNativeSizeFit(textFrame, {width, 0}) : Vec2{0, 0};
    msg->answer[0] = std::max(width, text.x);
    msg->answer[1] = text.y + GUEST_COMPLETION_GAP + std::max(yes.y, no.y);
}

}  // namespace

// Takes effect at the next lookup; a prompt already open keeps the quest it fetched at creation.
void DlgQuestGuestCompletionSetSource(FGuestCompletionQuestSource source) {
    s_questSource = source ? source : DlgQuestGuestCompletionActiveQuest;
}

// Nothing is cached: each call runs the source again, and with the default one a successful call
// also binds the shared adapter anew.
IGuestCompletionQuest* DlgQuestGuestCompletionFindQuest() {
    return s_questSource();
}

}  // namespace Ui::QuestGuestCompletion

void QuestGuestCompletionDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuestGuestCompletion::CQuestGuestCompletionFrame::FrameProc(hdr, param, out);
}
