/*
 * Lets the player name the new character next to a story told from the biography answers. A change
 * in the name edit travels through a wrapper frame to the step, which refreshes the rules panel,
 * switches the scene's Next button and stores an acceptable name in the creation context. The
 * rules' state is read the other way, from the step through the wrapper down to the edit, so the
 * edit alone holds it. The story is rebuilt from the context each time the step is shown, so race
 * and profession must be set by then. Children are looked up by code when needed, and a missing
 * one is passed over.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateName.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateProfession.h"

#include <algorithm>
#include <cmath>

namespace Ui::CharCreate {

namespace {

constexpr uint32_t NAME_STEP_CHILD_STYLE = 0xB0;
constexpr int32_t NAME_STEP_HEADING_TEXT_STYLE = 9;
constexpr int32_t NAME_STEP_LABEL_TEXT_STYLE = 12;
constexpr int32_t NAME_STEP_STORY_TEXT_STYLE = 12;
constexpr uint32_t NAME_STEP_HEADING_COLOR = 0xFFF0F0F0;
constexpr uint32_t NAME_STEP_BLACK = 0xFF000000;
constexpr uint32_t NAME_STEP_FADE_MODE = FRAME_FADE_FROM_SOURCE;
constexpr float NAME_STEP_FADE_SECONDS = 0.25f;
// The distance from its target at which the opening panel jumps to it, so that the damping ends
// instead of creeping on.
constexpr float NAME_STEP_PANEL_SNAP = 0.01f;
// The part of the step's width left free on the left of story and edit line: at 1024 wide they
// start at about 341.
constexpr float NAME_STEP_LEFT_SHARE = 0.3333f;
// The game pad's button that submits, as on the other screens.
constexpr uint32_t NAME_STEP_GAMEPAD_SUBMIT = 12;

// The art: the step's background panel, the story's backdrop and the edit
// line's field.
constexpr uint32_t NAME_STEP_ART_PANEL = CHAR_CREATE_NAME_ART_PANEL;
constexpr uint32_t NAME_STEP_ART_STORY = CHAR_CREATE_NAME_ART_STORY;
constexpr uint32_t NAME_STEP_ART_SHADER = 1;
// Serves three ends that must agree: the width of the painted panel, the insets of its opening and
// the left edge of the rules and heading.
constexpr float NAME_STEP_PANEL_WIDTH = 420;
constexpr float NAME_STEP_PANEL_TOP_MARGIN = 96;
// Indents the edit but not its label, which is placed before this width is taken off.
constexpr float NAME_STEP_EDIT_ART_WIDTH = 24;
constexpr float NAME_STEP_STORY_ART_SCALE = 1.5f;
constexpr float NAME_STEP_STORY_ART_DROP = 128;
// What the story's backdrop shows at least above the story.
constexpr float NAME_STEP_STORY_ART_MARGIN = 16;
constexpr float NAME_STEP_ART_SIZE = CHAR_CREATE_NAME_ART_SIZE;
// The fixed rectangle of the background panel (from the bottom left).
constexpr FrameRect NAME_STEP_PANEL_RECT = {0, 0, NAME_STEP_PANEL_WIDTH, 768};

// The placements with CONSUME_Y take the child's height off the area, so the next child lands
// beyond it. The order of the placing calls is therefore the order on screen.
constexpr uint32_t NAME_STEP_PLACE_ROW = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t NAME_STEP_PLACE_FILL_ROW =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
// Stacks from the bottom up: the child placed first is the lowest.
constexpr uint32_t NAME_STEP_PLACE_BOTTOM =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t NAME_STEP_PLACE_STORY =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y;
// Takes no height off the area, as the edit line is the last child placed in it.
constexpr uint32_t NAME_STEP_PLACE_EDIT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;

// Places one child and lets the flags shrink the area for the next one. A missing child leaves the
// area as it was, so the others close up without a gap.
void NameStepPlace(uint32_t child, uint32_t flags, FrameRect* area, FrameMarginsParams* params = nullptr) {
    if (child)
        FrameSetMargins(child, flags, area, params);
}

// A missing child counts as 0 by 0, which lets callers add and compare sizes without a check of
// their own.
Vec2 NameStepNativeSize(uint32_t child) {
    return child ? FrameGetNativeSize(child) : Vec2{0, 0};
}

}  // namespace

// Scales the story's rectangle by 1.5 about its centre and lowers it by 128; y grows upwards. A
// story of {0, 0, 400, 200} has its centre moved to (200, -28) and gives {-100, -178, 500, 216}.
FrameRect CharCreateStoryBackdropRect(const FrameRect& story) {
    const float halfWidth = (story.x1 - story.x0) * NAME_STEP_STORY_ART_SCALE / 2;
    const float halfHeight = (story.y1 - story.y0) * NAME_STEP_STORY_ART_SCALE / 2;
    const float cx = (story.x0 + story.x1) / 2;
    const float cy = (story.y0 + story.y1) / 2 - NAME_STEP_STORY_ART_DROP;
    // The drop can pull the top edge below the story's own top, so the margin sets a least height.
    // In the example the scaled top is 122 and 200 + 16 wins; from a story height of 576 on, the
    // scaled top is the higher one.
    return {cx - halfWidth, cy - halfHeight, cx + halfWidth,
            std::max(cy + halfHeight, story.y1 + NAME_STEP_STORY_ART_MARGIN)};
}

// Starts with the opening text and appends a sentence and a separator for each question that the
// race and profession admit and that has an answer. Without a biography set the opening alone is
// returned.
const char16_t* CharCreateBuildStory(const Content::IMadLibDef* madLibDef) {
    const char16_t* story = TextGetCoded(CHAR_CREATE_TEXT_STORY_OPENING);
    ICharCreateContext* context = CcContextGet();
    for (uint32_t index = 0; madLibDef && index < madLibDef->GetQuestionCount(); ++index) {
        const Content::IMadLibQuestion* question = madLibDef->GetQuestion(index);
        // The flags are tested against the context's current race and profession, so a change of
        // either can alter which questions count.
        if (!question || CharShowFlagsExcludes(question->GetFlags(), context->GetRace(), context->GetProfession()))
            continue;
        // The player's own answer comes first; a random one stands in for a question not answered
        // yet, so the story has no hole there.
        const Content::IMadLibAnswer* answer = context->GetAnswer(question);
        if (!answer)
            answer = context->PickRandomAnswer(question);
        // A question may have no answer this character can take. It is left out together with its
        // separator.
        if (!answer)
            continue;
        // The answer's sentence takes the answer's short text as its first segment. TEXT_PARAM_END
        // closes the argument list and must stay last.
        story = TextConcat(story, answer->GetTextMadLib(), TEXT_PARAM_SEGMENT1, TextGetCoded(answer->GetTextAnswer()),
                           TEXT_PARAM_END);
        story = TextConcatId(story, CHAR_CREATE_TEXT_STORY_SEPARATOR);
    }
    return story;
}

// --- The step ------------------------------------------------------------------

void CCharCreateName::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The rules are made before the edit, so a name change reported while the edit is being set up
    // already finds them to refresh.
    const uint32_t rules = FrameCreate(self, NAME_STEP_CHILD_STYLE, CHAR_CREATE_NAME_CHILD_RULES, NameRulesProc,
                                       static_cast<INameRulesNotify*>(this));
    CharCreateTextCreate(self, CHAR_CREATE_NAME_CHILD_HEADING, TextGetCoded(CHAR_CREATE_TEXT_NAME_HEADING),
                         NAME_STEP_HEADING_TEXT_STYLE, 0, NAME_STEP_HEADING_COLOR);
    FrameCreate(self, NAME_STEP_CHILD_STYLE, CHAR_CREATE_NAME_CHILD_EDIT, CharCreateNameEditProc,
                static_cast<ICharCreateNameEditNotify*>(this));
    // The story has no notify target, hence the null parameter and the notify style taken out.
    FrameCreate(self, NAME_STEP_CHILD_STYLE & ~FRAME_STYLE_NOTIFY, CHAR_CREATE_NAME_CHILD_STORY, CharCreateStoryProc,
                nullptr);
    if (rules)
        CtlInstanceFromFrame<INameRules>(rules)->SetNameMode(CHAR_CREATE_NAME_RULES_MODE);
    FrameRegisterGamepadButton(self, NAME_STEP_GAMEPAD_SUBMIT, 0);
}

ICharCreateNameEdit* CCharCreateName::GetEdit() const {
    const uint32_t edit = GetChildFrame(CHAR_CREATE_NAME_CHILD_EDIT);
    return edit ? CtlInstanceFromFrame<ICharCreateNameEdit>(edit) : nullptr;
}

// A null param means the step is being hidden, any other that it is being shown.
void CCharCreateName::OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) {
    ICharCreateSceneNotify* scene = GetNotifyTarget();
    const uint32_t self = ThisFrame();
    const uint32_t childCode = FrameGetChildCode(self);
    const uint32_t edit = GetChildFrame(CHAR_CREATE_NAME_CHILD_EDIT);
    if (!param) {
        if (edit)
            FrameClearFocusWithin(edit);
        // Next was possibly disabled for a bad name. It is enabled again on leaving, so that this
        // step's verdict does not stay behind on the button.
        if (scene)
            scene->EnableNext(childCode, true);
        return;
    }
    ICharCreateNameEdit* editLine = GetEdit();
    // A missing edit line counts as an invalid name and keeps Next disabled.
    if (scene)
        scene->EnableNext(childCode, editLine && editLine->IsNameValid());
    if (edit)
        FrameSetFocus(edit);
    // Restarts the opening from closed at each showing. The velocity is cleared too, or speed left
    // from an interrupted opening would carry over.
    m_panel.value = 0;
    m_panel.velocity = 0;
    m_panel.target = 1;
    for (uint32_t code : {CHAR_CREATE_NAME_CHILD_RULES, CHAR_CREATE_NAME_CHILD_HEADING}) {
        if (const uint32_t child = GetChildFrame(code))
            FrameFade(child, NAME_STEP_FADE_MODE, 0, 1, NAME_STEP_FADE_SECONDS);
    }
    // The answers may have changed since the last showing, so the story is built anew here and not
    // at creation.
    if (const uint32_t story = GetChildFrame(CHAR_CREATE_NAME_CHILD_STORY))
        CtlInstanceFromFrame<IStoryFrame>(story)->Refresh();
}

void CCharCreateName::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    // Moves the panel towards its target by the elapsed time. Within 0.01 it is set exactly on the
    // target and stopped, and later calls skip the damping.
    if (std::fabs(m_panel.target - m_panel.value) > NAME_STEP_PANEL_SNAP) {
        MathSmoothDamp(&m_panel, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
        if (std::fabs(m_panel.target - m_panel.value) <= NAME_STEP_PANEL_SNAP) {
            m_panel.value = m_panel.target;
            m_panel.velocity = 0;
        }
    }
    FrameInvalidate(ThisFrame());
}

void CCharCreateName::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
    // Half the width still closed goes to each side: 210 and 210 at value 0, 105 each at 0.5, none
    // at 1. The panel thus opens from its middle.
    const float inset = (1 - m_panel.value) * NAME_STEP_PANEL_WIDTH / 2;
    FrameContentParams params;
    params.Init();
    params.SetInsets(inset, 0, inset, 0);
    UiArtDrawQuad(ThisFrame(), NAME_STEP_ART_PANEL, NAME_STEP_ART_SHADER, {NAME_STEP_ART_SIZE, NAME_STEP_ART_SIZE},
                  params, NAME_STEP_PANEL_RECT, 0);
}

// Lays out two groups, each from a fresh copy of the frame: rules and heading to the right of the
// panel's width, then story and edit line in the right two thirds.
void CCharCreateName::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    const FrameRect frame = {0, 0, msg->width, msg->height};
    FrameRect area = frame;
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &area, NAME_STEP_PANEL_WIDTH);
    FrameMarginsParams fixedWidth = {1, CHAR_CREATE_NAME_RULES_WIDTH, 0, 0, 0, 0, 0};
    NameStepPlace(GetChildFrame(CHAR_CREATE_NAME_CHILD_RULES), NAME_STEP_PLACE_BOTTOM, &area, &fixedWidth);
    // Leaves half a text line between the rules and the heading, which is placed next and so
    // stands above them.
    FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &area, FrameGetTextLineHeight(NAME_STEP_LABEL_TEXT_STYLE) / 2);
    NameStepPlace(GetChildFrame(CHAR_CREATE_NAME_CHILD_HEADING), NAME_STEP_PLACE_BOTTOM, &area, &fixedWidth);

    area = frame;
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &area, msg->width * NAME_STEP_LEFT_SHARE);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &area, NAME_STEP_PANEL_TOP_MARGIN);
    // The story goes first and uses up its height, so the edit line sits directly below it and
    // moves down as the story grows.
    NameStepPlace(GetChildFrame(CHAR_CREATE_NAME_CHILD_STORY), NAME_STEP_PLACE_STORY, &area);
    NameStepPlace(GetChildFrame(CHAR_CREATE_NAME_CHILD_EDIT), NAME_STEP_PLACE_EDIT, &area);
}

void CCharCreateName::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The step asks for all the room it is offered.
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

// The game pad submits like the submit key: only an acceptable name.
void CCharCreateName::OnMsg(TCtlMsg<FRAME_MSG_GAMEPAD_BUTTON>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePairMsg*>(param);
    if (msg && msg->first == NAME_STEP_GAMEPAD_SUBMIT)
        OnNameSubmitted();
}

// Runs on each change of the name: first the rules are redrawn from the edit's new state, then
// Next and the context follow.
void CCharCreateName::OnNameChanged() {
    if (const uint32_t rules = GetChildFrame(CHAR_CREATE_NAME_CHILD_RULES))
        CtlInstanceFromFrame<INameRules>(rules)->Refresh();
    ICharCreateNameEdit* edit = GetEdit();
    if (!edit)
        return;
    char16_t name[CHAR_CREATE_NAME_CHARS];
    edit->GetName(name);
    const bool valid = edit->IsNameValid();
    ICharCreateSceneNotify* scene = GetNotifyTarget();
    const uint32_t self = ThisFrame();
    // A change can arrive while the step is hidden, for instance during set-up. Next then belongs
    // to another step and is left alone.
    if (scene && FrameIsShown(self))
        scene->EnableNext(FrameGetChildCode(self), valid);
    // An unacceptable name is not stored, so the context keeps the last acceptable one while the
    // player types on.
    if (valid)
        CcContextGet()->SetName(name);
}

// Reached from the edit's submit and from the game pad. The validity is checked again here, as
// neither path has done so in this code.
void CCharCreateName::OnNameSubmitted() {
    ICharCreateNameEdit* edit = GetEdit();
    ICharCreateSceneNotify* scene = GetNotifyTarget();
    if (edit && scene && edit->IsNameValid())
        scene->Advance(FrameGetChildCode(ThisFrame()));
}

// Passes the mode reported by the edit to the rules panel, replacing the one set at creation.
void CCharCreateName::OnNameRulesChecked(uint32_t nameMode) {
    if (const uint32_t rules = GetChildFrame(CHAR_CREATE_NAME_CHILD_RULES))
        CtlInstanceFromFrame<INameRules>(rules)->SetNameMode(nameMode);
}

uint32_t CCharCreateName::GetCreatorType() {
    return NAME_CREATOR_TYPE_CHARACTER;
}

// Answers from the edit's state at the time of the call; without an edit no rule counts as failed.
uint32_t CCharCreateName::GetFailedRuleFlags() {
    ICharCreateNameEdit* edit = GetEdit();
    return edit ? edit->GetRuleFlags() : 0;
}

uint32_t CCharCreateName::GetVacantCount() {
    ICharCreateNameEdit* edit = GetEdit();
    return edit ? edit->GetRuleDetail() : 0;
}

// --- The edit wrapper --------------------------------------------------------------

void CCharCreateNameEdit::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    CharCreateTextCreate(self, CHAR_CREATE_NAME_EDIT_CHILD_LABEL, TextGetCoded(CHAR_CREATE_TEXT_NAME_LABEL),
                         NAME_STEP_LABEL_TEXT_STYLE, 0, NAME_STEP_BLACK);
    FrameCreate(self, NAME_STEP_CHILD_STYLE, CHAR_CREATE_NAME_EDIT_CHILD_EDIT, NameEditProc,
                static_cast<INameEditNotify*>(this));
    // Starts with the name from the parameters. A null parameter becomes an empty text, so SetText
    // gets a real string.
    if (INameEdit* edit = GetNameEdit()) {
        const char16_t* defaultName = ParamGetString(PARAM_STRING_DEFAULTCHARNAME);
        edit->SetText(defaultName ? defaultName : u"");
    }
}

INameEdit* CCharCreateNameEdit::GetNameEdit() const {
    const uint32_t edit = GetChildFrame(CHAR_CREATE_NAME_EDIT_CHILD_EDIT);
    return edit ? CtlInstanceFromFrame<INameEdit>(edit) : nullptr;
}

// Hands the focus given to the wrapper on to the real edit, and takes it away again when param is
// null. The step can so focus the wrapper without knowing what is inside.
void CCharCreateNameEdit::OnMsg(TCtlMsg<FRAME_MSG_FOCUS>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t edit = GetChildFrame(CHAR_CREATE_NAME_EDIT_CHILD_EDIT);
    if (!edit)
        return;
    if (param)
        CtlInstanceFromFrame<INameEdit>(edit)->Focus();
    else
        FrameClearFocusWithin(edit);
}

void CCharCreateNameEdit::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    // The label uses up its row before the indent is applied, so it stays at the left edge and the
    // edit fills the rest of the row below.
    NameStepPlace(GetChildFrame(CHAR_CREATE_NAME_EDIT_CHILD_LABEL), NAME_STEP_PLACE_ROW, &area);
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &area, NAME_STEP_EDIT_ART_WIDTH);
    NameStepPlace(GetChildFrame(CHAR_CREATE_NAME_EDIT_CHILD_EDIT), NAME_STEP_PLACE_FILL_ROW, &area);
}

void CCharCreateNameEdit::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 label = NameStepNativeSize(GetChildFrame(CHAR_CREATE_NAME_EDIT_CHILD_LABEL));
    const Vec2 edit = NameStepNativeSize(GetChildFrame(CHAR_CREATE_NAME_EDIT_CHILD_EDIT));
    // As wide as the widest of label, edit and the set minimum, and as high as both rows together.
    msg->answer[0] = std::max({CHAR_CREATE_NAME_EDIT_MIN_WIDTH, label.x, edit.x});
    msg->answer[1] = label.y + edit.y;
}

// The caller's array must hold CHAR_CREATE_NAME_CHARS characters, terminator included. Without an
// edit the zeroed buffer yields an empty name.
void CCharCreateNameEdit::GetName(char16_t* name) {
    char16_t buffer[CHAR_CREATE_NAME_CHARS] = {};
    if (INameEdit* edit = GetNameEdit())
        edit->GetText(buffer, CHAR_CREATE_NAME_CHARS);
    // Guarantees a terminator even when the text fills the whole buffer.
    buffer[CHAR_CREATE_NAME_CHARS - 1] = 0;
    StrCopy(name, buffer, CHAR_CREATE_NAME_CHARS);
}

uint32_t CCharCreateNameEdit::GetRuleFlags() {
    INameEdit* edit = GetNameEdit();
    return edit ? edit->GetFailedRuleFlags() : 0;
}

uint32_t CCharCreateNameEdit::GetRuleDetail() {
    INameEdit* edit = GetNameEdit();
    return edit ? edit->GetVacantCount() : 0;
}

// False without an edit, although the failed flags are 0 then. Zero flags alone are thus no proof
// of an acceptable name.
bool CCharCreateNameEdit::IsNameValid() {
    INameEdit* edit = GetNameEdit();
    return edit && edit->IsValid() != 0;
}

uint32_t CCharCreateNameEdit::GetCreatorType(uint32_t, INameEdit*) {
    return NAME_CREATOR_TYPE_CHARACTER;
}

void CCharCreateNameEdit::OnNameChanged(uint32_t, INameEdit*) {
    if (ICharCreateNameEditNotify* step = GetNotifyTarget())
        step->OnNameChanged();
}

void CCharCreateNameEdit::OnNameSubmitted(uint32_t, INameEdit*) {
    if (ICharCreateNameEditNotify* step = GetNotifyTarget())
        step->OnNameSubmitted();
}

void CCharCreateNameEdit::OnNameStateChanged(uint32_t, INameEdit*) {}

// The edit's mode reaches the rules panel through the step, since the two are not connected
// directly.
void CCharCreateNameEdit::OnNameModeChanged(uint32_t, INameEdit*, uint32_t nameMode) {
    if (ICharCreateNameEditNotify* step = GetNotifyTarget())
        step->OnNameRulesChecked(nameMode);
}

// --- The story -----------------------------------------------------------------------

CStoryFrame::CStoryFrame() : m_madLibDef(CharCreateFindMadLibDef()) {
    // The set is looked up once, when the frame is made, so the content must be loaded before
    // that.
    ASSERTMSG(m_madLibDef, "m_madLibDef");
}

void CStoryFrame::OnCreate(const void*) {
    // The text starts empty and is filled by the first Refresh, when the step is shown.
    CharCreateTextCreate(ThisFrame(), CHAR_CREATE_STORY_CHILD_TEXT, nullptr, NAME_STEP_STORY_TEXT_STYLE, 0,
                         NAME_STEP_BLACK);
}

void CStoryFrame::Refresh() {
    const uint32_t text = GetChildFrame(CHAR_CREATE_STORY_CHILD_TEXT);
    if (!text)
        return;
    CtlTextSetCodedText(text, CharCreateBuildStory(m_madLibDef));
    // New text can change the height. Both the text and this frame must be measured again, or the
    // edit line below would keep its place for the old story.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateNativeSize(text);
    FrameInvalidate(ThisFrame());
}

void CStoryFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    // The backdrop is computed from the painted rectangle and reaches beyond it, on both sides and
    // below.
    UiArtDrawQuad(ThisFrame(), NAME_STEP_ART_STORY, NAME_STEP_ART_SHADER, {NAME_STEP_ART_SIZE, NAME_STEP_ART_SIZE},
                  params, CharCreateStoryBackdropRect({paint->x0, paint->y0, paint->x1, paint->y1}), 0);
}

void CStoryFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    NameStepPlace(GetChildFrame(CHAR_CREATE_STORY_CHILD_TEXT), FRAME_MARGINS_PLACE_CENTER, &area);
}

void CStoryFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t text = GetChildFrame(CHAR_CREATE_STORY_CHILD_TEXT);
    // The width is capped so that the story wraps, while the height is left to grow up to
    // SIZE_LIMIT. The step's layout relies on this height.
    const Vec2 size = text ? FrameGetNativeSizeFit(text, {CHAR_CREATE_STORY_MAX_WIDTH, SIZE_LIMIT}) : Vec2{0, 0};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace Ui::CharCreate

// The plain functions below are what FrameCreate takes; each passes its messages on to the class
// that handles them.
void CharCreateNameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CCharCreateName::FrameProc(hdr, param, out);
}

void CharCreateNameEditProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CCharCreateNameEdit::FrameProc(hdr, param, out);
}

void CharCreateStoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CStoryFrame::FrameProc(hdr, param, out);
}
