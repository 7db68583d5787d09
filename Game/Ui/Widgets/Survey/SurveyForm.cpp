// The survey form and its heading: the survey's title, a question frame
// per question (the first SURVEY_FORM_QUESTIONS_MAX), and the submit and
// dismiss buttons stacked from the top.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliSurvey.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/Survey/SurveyFrames.h"

#include <algorithm>

namespace Ui::Survey {

namespace {

// Builds a survey's form from child frames and keeps it in step with the client's survey data.
// SetSurvey finds the survey, rebuilds the children and invalidates the native size. Size messages
// then run Stack, once to measure and once to place. An answer changed in a question frame comes
// back through the notify interface and re-evaluates the submit button, while button clicks arrive
// as child notifications and go to the survey manager. The form holds just the survey's id and
// looks the survey up for each use. The heading is a separate frame that the form creates and
// hands its text.
constexpr uint32_t SURVEY_FORM_BUTTON_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;
constexpr int32_t SURVEY_FORM_LAYER_HEADING = 1;
constexpr int32_t SURVEY_FORM_LAYER_DISMISS = 18;
constexpr int32_t SURVEY_FORM_LAYER_SUBMIT = 19;
// The form's margins and gaps.
constexpr float SURVEY_FORM_SIDE = 3;
constexpr float SURVEY_FORM_TOP = 1;
constexpr float SURVEY_FORM_BOTTOM = 8;
constexpr float SURVEY_FORM_GAP_HEADING = 2;
constexpr float SURVEY_FORM_GAP_QUESTION = 5;
constexpr float SURVEY_FORM_GAP_BUTTONS = 10;
// The heading's margins.
constexpr float SURVEY_HEADING_SIDE = 5;
constexpr float SURVEY_HEADING_TOP = 5;

// The two interfaces serve different callers: ISurveyFormFrame is how the form is driven and what
// the heading gets as create parameter, ISurveyQuestionFrameNotify is what the question frames get
// to report answers.
class CSurveyFormFrame final : public TFrame<CSurveyFormFrame, ISurveyFormFrame>,
                               public ISurveyQuestionFrameNotify {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        SurveyPaintBackground(ThisFrame(), param, SURVEY_COLOR_FORM);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

    // ISurveyFormFrame
    uint32_t GetSurveyId() const override { return m_surveyId; }
    void SetSurvey(uint32_t surveyId) override;
    // ISurveyQuestionFrameNotify
    void OnAnswerChanged(uint32_t) override { EnableSubmit(); }

private:
    void Build(const CharClient::ISurvey& survey, const Content::ISurveyDef& surveyDef);
    void CreateButton(uint32_t childCode, uint32_t textId, int32_t layer);
    void EnableSubmit() const;
    // Stacks the children within the offered width; with a height, places
    // them in a form of that height. Answers the natural size.
    Vec2 Stack(float offeredWidth, const float* height) const;

    // Kept as an id, not a pointer, so a survey that can no longer be found shows up as a null
    // lookup in EnableSubmit and in the click handler.
    uint32_t m_surveyId = SURVEY_ID_NONE;
};

// SURVEY_ID_NONE clears the id but leaves the built children standing. An id that finds no survey,
// or a survey without a definition, changes nothing, so the form goes on showing the previous
// survey.
void CSurveyFormFrame::SetSurvey(uint32_t surveyId) {
    if (surveyId == SURVEY_ID_NONE) {
        m_surveyId = SURVEY_ID_NONE;
        return;
    }
    const CharClient::ISurvey* survey = SurveyFind(surveyId);
    if (!survey)
        return;
    const Content::ISurveyDef* surveyDef = survey->GetSurveyDef();
    ASSERTMSG(surveyDef, "surveyDef");
    if (!surveyDef)
        return;
    // The id has to be set before Build, because Build ends in EnableSubmit, which looks the
    // survey up by this member. The old children go first since the new ones reuse their child
    // codes.
    m_surveyId = surveyId;
    FrameDestroyChildren(ThisFrame());
    Build(*survey, *surveyDef);
    FrameInvalidateNativeSize(ThisFrame());
}

void CSurveyFormFrame::Build(const CharClient::ISurvey& survey, const Content::ISurveyDef& surveyDef) {
    const uint32_t self = ThisFrame();
    if (const uint32_t heading = FrameCreate(self, SURVEY_CHILD_STYLE, SURVEY_FORM_CHILD_HEADING, SurveyHeadingProc,
                                             static_cast<ISurveyFormFrame*>(this))) {
        FrameSetLayer(heading, SURVEY_FORM_LAYER_HEADING);
        CtlInstanceFromFrame<ISurveyHeadingFrame>(heading)->SetText(SurveyText(survey, surveyDef.GetTextName()));
    }
    const uint32_t count = survey.GetQuestionCount();
    if (count > SURVEY_FORM_QUESTIONS_MAX)
        LogMsg(LOG_SEVERITY_ERROR, "Survey %u has %u questions; the form shows the first %u", survey.GetSurveyId(),
               count, uint32_t(SURVEY_FORM_QUESTIONS_MAX));
    // The create parameter travels as a void pointer, so the conversion to the interface has to
    // happen here: with two base classes, the address of this base can differ from that of the
    // whole object.
    auto* notify = static_cast<ISurveyQuestionFrameNotify*>(this);
    for (uint32_t i = 0; i < std::min<uint32_t>(count, SURVEY_FORM_QUESTIONS_MAX); ++i) {
        const uint32_t code = SURVEY_FORM_CHILD_QUESTION_FIRST + i;
        const uint32_t question = FrameCreate(self, SURVEY_CHILD_STYLE, code, SurveyQuestionProc, notify);
        if (!question)
            continue;
        // The child code carries the question's index, and it doubles as the layer. If one
        // question frame can't be created, the others keep their codes and Stack just passes over
        // the gap.
        FrameSetLayer(question, int32_t(code));
        CtlInstanceFromFrame<ISurveyQuestionFrame>(question)->SetQuestion(survey.GetSurveyId(), i);
    }
    CreateButton(SURVEY_FORM_CHILD_SUBMIT, SURVEY_TEXT_SUBMIT, SURVEY_FORM_LAYER_SUBMIT);
    CreateButton(SURVEY_FORM_CHILD_DISMISS, SURVEY_TEXT_DISMISS, SURVEY_FORM_LAYER_DISMISS);
    // Must follow the creation of the submit button, which is found by its child code. It also
    // sets the right state for a survey that is already complete when the form is built.
    EnableSubmit();
}

void CSurveyFormFrame::CreateButton(uint32_t childCode, uint32_t textId, int32_t layer) {
    const uint32_t button =
        CtlBtnCreate(ThisFrame(), SURVEY_CONTROL_STYLE, childCode, CtlDialogButtonProc, TextGetCoded(textId));
    if (!button)
        return;
    FrameEnableMouse(button, SURVEY_FORM_BUTTON_MOUSE);
    FrameSetLayer(button, layer);
}

// Completeness is asked of the survey as a whole, which is why OnAnswerChanged ignores its
// argument. Without a survey the button is disabled.
void CSurveyFormFrame::EnableSubmit() const {
    const CharClient::ISurvey* survey = SurveyFind(m_surveyId);
    if (const uint32_t submit = GetChildFrame(SURVEY_FORM_CHILD_SUBMIT))
        FrameEnable(submit, survey && survey->IsComplete());
}

// Handles clicks of the form's own buttons, told apart by child code. The manager call stays the
// last step, so neither the survey nor the form is used after it.
void CSurveyFormFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    CharClient::ISurveyMgr* mgr = SurveyMgrGet();
    CharClient::ISurvey* survey = SurveyFind(m_surveyId);
    if (!mgr || !survey)
        return;
    if (notify->childCode == SURVEY_FORM_CHILD_SUBMIT)
        mgr->SubmitSurvey(survey);
    else if (notify->childCode == SURVEY_FORM_CHILD_DISMISS)
        mgr->RemoveSurvey(survey);
}

// Measuring and placing share this one pass so that their gaps can't drift apart. For example, a
// heading 30 high, two questions of 40 and buttons of 20 give 1 + 30 + 2 + 45 + 45 + 10 + 20 + 8 =
// 161. The last question's own gap adds to the button gap, making 15 above the buttons.
Vec2 CSurveyFormFrame::Stack(float offeredWidth, const float* height) const {
    const float inner = std::min(offeredWidth, SURVEY_FORM_MAX_WIDTH) - 2 * SURVEY_FORM_SIDE;
    float top = SURVEY_FORM_TOP;
    float widest = 0;
    const auto stack = [&](uint32_t child, float gapAfter) {
        const Vec2 size = FrameGetNativeSizeFit(child, {inner, 0});
        widest = std::max(widest, size.x);
        if (height)
            SurveyPlaceFromTop(child, *height, SURVEY_FORM_SIDE, top, {inner, size.y});
        top += size.y + gapAfter;
    };
    if (const uint32_t heading = GetChildFrame(SURVEY_FORM_CHILD_HEADING))
        stack(heading, 0);
    top += SURVEY_FORM_GAP_HEADING;
    for (uint32_t i = 0; i < SURVEY_FORM_QUESTIONS_MAX; ++i) {
        if (const uint32_t question = GetChildFrame(SURVEY_FORM_CHILD_QUESTION_FIRST + i))
            stack(question, SURVEY_FORM_GAP_QUESTION);
    }
    top += SURVEY_FORM_GAP_BUTTONS;
    const uint32_t submit = GetChildFrame(SURVEY_FORM_CHILD_SUBMIT);
    const uint32_t dismiss = GetChildFrame(SURVEY_FORM_CHILD_DISMISS);
    const Vec2 submitSize = submit ? FrameGetNativeSize(submit) : Vec2{0, 0};
    const Vec2 dismissSize = dismiss ? FrameGetNativeSize(dismiss) : Vec2{0, 0};
    // The buttons share one row, so their widths add up here, while the row's height below is the
    // taller of the two.
    widest = std::max(widest, submitSize.x + dismissSize.x);
    // The buttons are pinned to the bottom margin, unlike the children above, which are placed
    // from the top. In a form taller than its natural height the spare room therefore falls
    // between questions and buttons. Submit ends at the right margin: with an inner width of 200
    // and a button 60 wide it starts at 3 + 200 - 60 = 143.
    if (height && submit)
        FrameSetPosAndSize(submit, {SURVEY_FORM_SIDE + inner - submitSize.x, SURVEY_FORM_BOTTOM}, submitSize);
    if (height && dismiss)
        FrameSetPosAndSize(dismiss, {SURVEY_FORM_SIDE, SURVEY_FORM_BOTTOM}, dismissSize);
    top += std::max(submitSize.y, dismissSize.y) + SURVEY_FORM_BOTTOM;
    return {widest + 2 * SURVEY_FORM_SIDE, top};
}

void CSurveyFormFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // A null height makes this a pure measurement that moves no child.
    const Vec2 size = Stack(msg->maxWidth, nullptr);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CSurveyFormFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    Stack(sized->width, &sized->height);
}

// A single text child with margins at the sides and on top, painted in the form's colour so that
// it blends in. The text child is made once in OnCreate, and SetText just replaces its content.
class CSurveyHeadingFrame final : public TFrame<CSurveyHeadingFrame, ISurveyHeadingFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        SurveyPaintBackground(ThisFrame(), param, SURVEY_COLOR_FORM);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    void SetText(const char16_t* codedText) override;

private:
    uint32_t Text() const { return GetChildFrame(SURVEY_HEADING_CHILD_TEXT); }
};

void CSurveyHeadingFrame::OnCreate(const void*) {
    SurveyTextCreate(ThisFrame(), SURVEY_HEADING_CHILD_TEXT, SURVEY_TEXT_STYLE_HEADING);
}

void CSurveyHeadingFrame::SetText(const char16_t* codedText) {
    if (const uint32_t text = Text())
        CtlTextSetCodedText(text, codedText);
}

// The side margins come off before the text is fitted and go back on after. Offered 200, the text
// gets 190; if it then measures 120 x 18, the heading answers 130 x 23.
void CSurveyHeadingFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t text = Text();
    const Vec2 size = text ? FrameGetNativeSizeFit(text, {msg->maxWidth - 2 * SURVEY_HEADING_SIDE, 0}) : Vec2{0, 0};
    msg->answer[0] = size.x + 2 * SURVEY_HEADING_SIDE;
    msg->answer[1] = size.y + SURVEY_HEADING_TOP;
}

// The text sits at y 0 and is shortened by the top margin, which leaves the margin above it. The
// clamps keep a heading smaller than its margins from giving a negative size: a width of 8 would
// come to -2 and becomes 0.
void CSurveyHeadingFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t text = Text())
        FrameSetPosAndSize(text, {SURVEY_HEADING_SIDE, 0},
                           {std::max(0.0f, sized->width - 2 * SURVEY_HEADING_SIDE),
                            std::max(0.0f, sized->height - SURVEY_HEADING_TOP)});
}

}  // namespace

}  // namespace Ui::Survey

void SurveyFormProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Survey::CSurveyFormFrame::FrameProc(hdr, param, out);
}

void SurveyHeadingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Survey::CSurveyHeadingFrame::FrameProc(hdr, param, out);
}
