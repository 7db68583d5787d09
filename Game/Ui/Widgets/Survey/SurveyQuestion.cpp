// A survey question: its prompt and its answer, a rating frame of five
// buttons for a rating question or a text box for a text question. The
// answers go straight to the survey; the form is told.

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliSurvey.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Survey/SurveyFrames.h"

#include <algorithm>

namespace Ui::Survey {

namespace {

constexpr int32_t SURVEY_QUESTION_LAYER_PROMPT = 0;
// The question's margins and the gap between prompt and answer.
constexpr float SURVEY_QUESTION_TOP = 12;
// The side margin also serves as the margin below the answer.
constexpr float SURVEY_QUESTION_SIDE = 5;
constexpr float SURVEY_QUESTION_GAP = 5;
// The rating frame's margins and gaps.
constexpr float SURVEY_RATING_SIDE = 5;
constexpr float SURVEY_RATING_TOP = 1;
constexpr float SURVEY_RATING_GAP = 5;
// The rating button's inset and least size.
constexpr float SURVEY_BUTTON_INSET = 5;
// The width matters for a number narrower than 15, as the insets add 10; the height of 10 is what
// the two insets already give an empty number.
constexpr Vec2 SURVEY_BUTTON_MIN_SIZE = {25, 10};

// Keeps the survey's id and the question's index, not a pointer, and looks the survey up again for
// every use, so a survey that has gone is found as null. The prompt and the answer child are
// created by the first refresh that needs them and reused by later ones. Answers come in by two
// paths: the rating frame calls OnRatingChanged, the text box sends a child notification.
class CSurveyQuestionFrame final : public TFrame<CSurveyQuestionFrame, ISurveyQuestionFrame>,
                                   public ISurveyRatingFrameNotify {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        SurveyPaintBackground(ThisFrame(), param, SURVEY_COLOR_QUESTION);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

    // ISurveyQuestionFrame
    void SetQuestion(uint32_t surveyId, uint32_t questionIndex) override;
    void Refresh() override;
    // ISurveyRatingFrameNotify
    void OnRatingChanged(uint32_t childCode, uint32_t value) override;

private:
    // The survey while it holds the question; null otherwise.
    CharClient::ISurvey* Survey() const;
    void RefreshRating(const CharClient::ISurvey& survey);
    void RefreshTextBox(const CharClient::ISurvey& survey);
    // The answer child, rating frame or text box.
    uint32_t Answer() const;
    void OnTextChanged();

    // With this id the frame is blank until SetQuestion gives it a survey.
    uint32_t m_surveyId = SURVEY_ID_NONE;
    uint32_t m_questionIndex = 0;
};

void CSurveyQuestionFrame::SetQuestion(uint32_t surveyId, uint32_t questionIndex) {
    m_surveyId = surveyId;
    m_questionIndex = questionIndex;
    Refresh();
}

CharClient::ISurvey* CSurveyQuestionFrame::Survey() const {
    CharClient::ISurvey* survey = SurveyFind(m_surveyId);
    // The index is checked here, so callers need only test for null: in a survey of 2 questions,
    // index 1 gives the survey and index 2 gives null.
    return survey && m_questionIndex < survey->GetQuestionCount() ? survey : nullptr;
}

uint32_t CSurveyQuestionFrame::Answer() const {
    // At most one of the two is expected to exist, as the question's response type decides which
    // is created. The result is 0 before the first successful refresh.
    const uint32_t rating = GetChildFrame(SURVEY_QUESTION_CHILD_RATING);
    return rating ? rating : GetChildFrame(SURVEY_QUESTION_CHILD_TEXT_BOX);
}

void CSurveyQuestionFrame::Refresh() {
    const CharClient::ISurvey* survey = Survey();
    const Content::ISurveyQuestion* question = survey ? survey->GetSurveyDef()->GetQuestion(m_questionIndex) : nullptr;
    // Without a survey or question the children stay as they are; nothing is cleared.
    if (!question)
        return;
    uint32_t prompt = GetChildFrame(SURVEY_QUESTION_CHILD_PROMPT);
    // The prompt is created inside the condition, so its layer is set once, at creation, and a
    // failed creation skips both the layer and the text.
    if (!prompt && (prompt = SurveyTextCreate(ThisFrame(), SURVEY_QUESTION_CHILD_PROMPT, SURVEY_TEXT_STYLE_PROMPT)))
        FrameSetLayer(prompt, SURVEY_QUESTION_LAYER_PROMPT);
    if (prompt)
        CtlTextSetCodedText(prompt, SurveyText(*survey, question->GetText()));
    if (question->GetResponseType() == CharClient::SURVEY_RESPONSE_RATING)
        RefreshRating(*survey);
    else
        RefreshTextBox(*survey);
}

void CSurveyQuestionFrame::RefreshRating(const CharClient::ISurvey& survey) {
    uint32_t rating = GetChildFrame(SURVEY_QUESTION_CHILD_RATING);
    // The rating frame reports back through the pointer given here. This class has two bases, so
    // the interface part can lie at another address than the object itself; the cast picks the
    // right one before the type is lost.
    if (!rating)
        rating = FrameCreate(ThisFrame(), SURVEY_CHILD_STYLE, SURVEY_QUESTION_CHILD_RATING, SurveyRatingProc,
                             static_cast<ISurveyRatingFrameNotify*>(this));
    // SetRating reports back even when the value is only being shown. With a stored 4 it calls
    // OnRatingChanged with 4, which finds the same answer and stops, so the form hears nothing.
    if (rating)
        CtlInstanceFromFrame<ISurveyRatingFrame>(rating)->SetRating(survey.GetAnswer(m_questionIndex));
}

void CSurveyQuestionFrame::RefreshTextBox(const CharClient::ISurvey& survey) {
    uint32_t box = GetChildFrame(SURVEY_QUESTION_CHILD_TEXT_BOX);
    if (!box) {
        box = FrameCreate(ThisFrame(), SURVEY_CONTROL_STYLE, SURVEY_QUESTION_CHILD_TEXT_BOX, CtlEditBoxProc, nullptr);
        // The message takes the limit by address, hence the variable. The limit is set once, when
        // the box is created and before any text goes in.
        uint32_t chars = SURVEY_TEXT_BOX_CHARS;
        if (box)
            FrameSendMsg(box, CTL_EDIT_MSG_SET_MAX_CHARS, &chars, nullptr);
    }
    // A null answer leaves the box's text untouched.
    const char16_t* text = survey.GetTextAnswer(m_questionIndex);
    if (box && text)
        CtlEditSetText(box, text);
}

// The stored answer is written only when it changes, so that showing it
// again stamps no answer.
void CSurveyQuestionFrame::OnRatingChanged(uint32_t, uint32_t value) {
    // Both a press and a refresh end here. If 4 is stored and the player presses 2, the values
    // differ, so 2 is stored and the form is told.
    CharClient::ISurvey* survey = Survey();
    if (!survey || survey->GetAnswer(m_questionIndex) == value)
        return;
    survey->SetAnswer(m_questionIndex, value);
    NotifyTarget(&ISurveyQuestionFrameNotify::OnAnswerChanged);
}

void CSurveyQuestionFrame::OnTextChanged() {
    CharClient::ISurvey* survey = Survey();
    const uint32_t box = GetChildFrame(SURVEY_QUESTION_CHILD_TEXT_BOX);
    if (!survey || !box)
        return;
    // Zeroed so that the test for an empty text below holds even if nothing is written to the
    // buffer.
    char16_t text[CharClient::SURVEY_TEXT_ANSWER_CHARS] = {};
    CtlEditGetText(box, text, CharClient::SURVEY_TEXT_ANSWER_CHARS);
    // An empty box stores nothing and tells no one; the answer stored last stays.
    if (!text[0])
        return;
    survey->SetTextAnswer(m_questionIndex, text);
    // Told after the answer is stored, so a form that looks at the survey in reply finds the new
    // text.
    NotifyTarget(&ISurveyQuestionFrameNotify::OnAnswerChanged);
}

void CSurveyQuestionFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->childCode == SURVEY_QUESTION_CHILD_TEXT_BOX && notify->notifyId == CTL_EDIT_NOTIFY_CHANGED)
        OnTextChanged();
}

void CSurveyQuestionFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The children are measured at the width they get in the layout: of 300, 290 is left for them.
    const float inner = msg->maxWidth - 2 * SURVEY_QUESTION_SIDE;
    const uint32_t prompt = GetChildFrame(SURVEY_QUESTION_CHILD_PROMPT);
    const uint32_t answer = Answer();
    const Vec2 promptSize = prompt ? FrameGetNativeSizeFit(prompt, {inner, 0}) : Vec2{0, 0};
    const Vec2 answerSize = answer ? FrameGetNativeSizeFit(answer, {inner, 0}) : Vec2{0, 0};
    msg->answer[0] = std::max(promptSize.x, answerSize.x) + 2 * SURVEY_QUESTION_SIDE;
    // These are the same steps the layout takes from the top down, so the two must change
    // together. A prompt 20 high and an answer 30 high give 12 + 20 + 5 + 30 + 5 = 72.
    msg->answer[1] = SURVEY_QUESTION_TOP + promptSize.y + SURVEY_QUESTION_GAP + answerSize.y + SURVEY_QUESTION_SIDE;
}

// The prompt over the answer; a text box takes the whole width.
void CSurveyQuestionFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // A frame narrower than its margins gives 0 instead of a negative width.
    const float inner = std::max(0.0f, sized->width - 2 * SURVEY_QUESTION_SIDE);
    float top = SURVEY_QUESTION_TOP;
    if (const uint32_t prompt = GetChildFrame(SURVEY_QUESTION_CHILD_PROMPT)) {
        const Vec2 size = FrameGetNativeSizeFit(prompt, {inner, 0});
        SurveyPlaceFromTop(prompt, sized->height, SURVEY_QUESTION_SIDE, top, {inner, size.y});
        top += size.y;
    }
    // The gap is added even without a prompt, as in the native size. With a prompt 20 high the
    // answer starts at 12 + 20 + 5 = 37.
    top += SURVEY_QUESTION_GAP;
    if (const uint32_t answer = Answer()) {
        Vec2 size = FrameGetNativeSizeFit(answer, {inner, 0});
        // A rating frame keeps its natural size, so its buttons stay together at the left.
        if (answer == GetChildFrame(SURVEY_QUESTION_CHILD_TEXT_BOX))
            size.x = inner;
        SurveyPlaceFromTop(answer, sized->height, SURVEY_QUESTION_SIDE, top, size);
    }
}

// A row of buttons of which at most one is selected. The buttons don't know of each other: a press
// comes here, and SetRating sets the state of the whole row and passes the value on to the
// question.
class CSurveyRatingFrame final : public TFrame<CSurveyRatingFrame, ISurveyRatingFrame>,
                                 public ISurveyRatingButtonFrameNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // ISurveyRatingFrame
    uint32_t GetRating() const override { return m_rating; }
    void SetRating(uint32_t value) override;
    // ISurveyRatingButtonFrameNotify
    void OnRatingButtonPressed(uint32_t, uint32_t value) override { SetRating(value); }

private:
    ISurveyRatingButtonFrame* Button(uint32_t code) const {
        const uint32_t button = GetChildFrame(code);
        return button ? CtlInstanceFromFrame<ISurveyRatingButtonFrame>(button) : nullptr;
    }

    // Holds the last value given to SetRating, whether it came from a press or from the stored
    // answer.
    uint32_t m_rating = 0;
};

void CSurveyRatingFrame::OnCreate(const void*) {
    auto* notify = static_cast<ISurveyRatingButtonFrameNotify*>(this);
    for (uint32_t code = 0; code < SURVEY_RATING_MAX; ++code) {
        // The value is one more than the child code: code 0 shows 1 and code 4 shows 5. The button
        // is used without a null test because its creation has just succeeded.
        if (FrameCreate(ThisFrame(), SURVEY_CHILD_STYLE, code, SurveyRatingButtonProc, notify))
            Button(code)->SetValue(code + 1);
    }
}

// A value that no button has, such as 0, deselects the whole row. The value is stored before the
// question is told, so GetRating already agrees during the call. The question is told even if the
// value is the same; it is the question that drops repeats.
void CSurveyRatingFrame::SetRating(uint32_t value) {
    m_rating = value;
    for (uint32_t code = 0; code < SURVEY_RATING_MAX; ++code) {
        if (ISurveyRatingButtonFrame* button = Button(code))
            button->SetSelected(button->GetValue() == value);
    }
    NotifyTarget(&ISurveyRatingFrameNotify::OnRatingChanged, value);
}

void CSurveyRatingFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The loop adds a gap after every button, one more than there are between them, so one is
    // taken off here. Five buttons 25 wide give 5 + 5 * 30 = 155, which is two sides of 5, 125 of
    // buttons and four gaps.
    float width = 2 * SURVEY_RATING_SIDE - SURVEY_RATING_GAP;
    float tallest = 0;
    for (uint32_t code = 0; code < SURVEY_RATING_MAX; ++code) {
        const uint32_t button = GetChildFrame(code);
        const Vec2 size = button ? FrameGetNativeSize(button) : Vec2{0, 0};
        width += size.x + SURVEY_RATING_GAP;
        tallest = std::max(tallest, size.y);
    }
    msg->answer[0] = width;
    msg->answer[1] = tallest + 2 * SURVEY_RATING_TOP;
}

// The buttons left to right at their natural sizes.
void CSurveyRatingFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // With buttons 25 wide the left edges are 5, 35, 65, 95 and 125; the last button ends at 150,
    // which leaves the right margin of 5.
    float left = SURVEY_RATING_SIDE;
    for (uint32_t code = 0; code < SURVEY_RATING_MAX; ++code) {
        const uint32_t button = GetChildFrame(code);
        if (!button)
            continue;
        const Vec2 size = FrameGetNativeSize(button);
        SurveyPlaceFromTop(button, sized->height, left, SURVEY_RATING_TOP, size);
        left += size.x + SURVEY_RATING_GAP;
    }
}

// One number of the row. It reports a press with its value and leaves deselecting the others to
// the rating frame; its colour follows from the two flags at paint time, so a change of either
// must invalidate the frame.
class CSurveyRatingButtonFrame final : public TFrame<CSurveyRatingButtonFrame, ISurveyRatingButtonFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // ISurveyRatingButtonFrame
    uint32_t GetValue() const override { return m_value; }
    bool IsSelected() const override { return m_selected; }
    void SetValue(uint32_t value) override;
    void SetSelected(bool selected) override;

private:
    uint32_t Number() const { return GetChildFrame(SURVEY_RATING_BUTTON_CHILD_NUMBER); }

    bool m_hovered = false;
    bool m_selected = false;
    uint32_t m_value = 0;
};

void CSurveyRatingButtonFrame::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), SURVEY_RATING_BUTTON_MOUSE);
    // The number has no text yet; SetValue fills it in, so it must be called after creation.
    SurveyTextCreate(ThisFrame(), SURVEY_RATING_BUTTON_CHILD_NUMBER, SURVEY_TEXT_STYLE_NUMBER);
}

void CSurveyRatingButtonFrame::SetValue(uint32_t value) {
    m_value = value;
    if (const uint32_t number = Number())
        CtlTextSetCodedText(number, TextFormat(SURVEY_TEXT_RATING, TEXT_PARAM_NUMERIC1, value, TEXT_PARAM_END));
}

void CSurveyRatingButtonFrame::SetSelected(bool selected) {
    m_selected = selected;
    FrameInvalidate(ThisFrame());
}

// The selected colour wins over the hovered one.
void CSurveyRatingButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t color = m_selected  ? SURVEY_COLOR_BUTTON_SELECTED
                           : m_hovered ? SURVEY_COLOR_BUTTON_HOVERED
                                       : SURVEY_COLOR_BUTTON;
    SurveyPaintBackground(ThisFrame(), param, color);
}

void CSurveyRatingButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // Only button 0 selects, though the frame takes others too; a message without data is ignored.
    if (!mouse || mouse->button != 0)
        return;
    // Selects at once, before the rating frame is told; its SetRating then sets this button again
    // along with the others.
    SetSelected(true);
    NotifyTarget(&ISurveyRatingButtonFrameNotify::OnRatingButtonPressed, m_value);
}

void CSurveyRatingButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // The parameter is used only as a flag: non-null while the mouse is over the button, null when
    // it is not.
    m_hovered = param != nullptr;
    FrameInvalidate(ThisFrame());
}

void CSurveyRatingButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t number = Number();
    const Vec2 size = number ? FrameGetNativeSize(number) : Vec2{0, 0};
    // A number 8 wide and 12 high gives 18 by 22 with the insets, and the least width raises that
    // to 25 by 22.
    msg->answer[0] = std::max(size.x + 2 * SURVEY_BUTTON_INSET, SURVEY_BUTTON_MIN_SIZE.x);
    msg->answer[1] = std::max(size.y + 2 * SURVEY_BUTTON_INSET, SURVEY_BUTTON_MIN_SIZE.y);
}

void CSurveyRatingButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The inset is the same on all four sides, so the position needs no conversion from the top
    // edge. A button of 25 by 22 leaves 15 by 12 for the number.
    if (const uint32_t number = Number())
        FrameSetPosAndSize(number, {SURVEY_BUTTON_INSET, SURVEY_BUTTON_INSET},
                           {std::max(0.0f, sized->width - 2 * SURVEY_BUTTON_INSET),
                            std::max(0.0f, sized->height - 2 * SURVEY_BUTTON_INSET)});
}

}  // namespace

}  // namespace Ui::Survey

// The frame classes are local to this file; these procs are what other code passes to FrameCreate
// to make them.
void SurveyQuestionProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Survey::CSurveyQuestionFrame::FrameProc(hdr, param, out);
}

void SurveyRatingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Survey::CSurveyRatingFrame::FrameProc(hdr, param, out);
}

void SurveyRatingButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Survey::CSurveyRatingButtonFrame::FrameProc(hdr, param, out);
}
