#pragma once
// The survey tray and form: the tray in the gameplay scene fades a form in
// when the controlled player's survey manager has a waiting survey and the
// character is not fighting; the form shows the survey's heading, a frame
// per question (a rating of 1 to 5 or a free text) and the submit and
// dismiss buttons. Submitting or dismissing goes back to the survey
// manager; the tray then fades the form out and offers the next survey.
// The frames talk to each other through the interfaces below and find the
// survey by its id. Client context thread only. See docs/surveys.md.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class ISurvey;
class ISurveyMgr;
}  // namespace CharClient

enum : uint32_t {
    // The tray in the gameplay scene.
    SURVEY_TRAY_SCENE_CHILD = 23,
    SURVEY_TRAY_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    // The children's styles: the frames of this family and the controls.
    SURVEY_CHILD_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    SURVEY_CONTROL_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    // Child codes: the tray's form; the form's heading, first question,
    // buttons; the heading's text; the question's prompt, rating frame and
    // text box; the rating button's number.
    SURVEY_TRAY_CHILD_FORM = 0,
    SURVEY_FORM_CHILD_HEADING = 1,
    SURVEY_FORM_CHILD_QUESTION_FIRST = 2,
    SURVEY_FORM_CHILD_SUBMIT = 18,
    SURVEY_FORM_CHILD_DISMISS = 19,
    SURVEY_HEADING_CHILD_TEXT = 0,
    SURVEY_QUESTION_CHILD_PROMPT = 0,
    SURVEY_QUESTION_CHILD_RATING = 1,
    SURVEY_QUESTION_CHILD_TEXT_BOX = 2,
    SURVEY_RATING_BUTTON_CHILD_NUMBER = 0,
    // A form has places for this many questions (codes 2 to 16); code 18
    // belongs to the submit button.
    SURVEY_FORM_QUESTIONS_MAX = 15,
    // Ratings 1 to 5; the rating frame's buttons have codes 0 to 4.
    SURVEY_RATING_MAX = 5,
    // A rating button takes these mouse buttons.
    SURVEY_RATING_BUTTON_MOUSE = 0x11,
    // Fade states of the tray.
    SURVEY_TRAY_FADE_IDLE = 0,
    SURVEY_TRAY_FADE_IN = 1,
    SURVEY_TRAY_FADE_OUT = 2,
    // Text styles: the heading, the prompt, the rating button's number.
    SURVEY_TEXT_STYLE_HEADING = 18,
    SURVEY_TEXT_STYLE_PROMPT = 15,
    SURVEY_TEXT_STYLE_NUMBER = 17,
    // The text box's limit, the terminator counted.
    SURVEY_TEXT_BOX_CHARS = 255,
};

// The survey id of a frame that shows none.
inline constexpr uint32_t SURVEY_ID_NONE = 0xFFFFFFFFu;
inline constexpr int32_t SURVEY_TRAY_SCENE_LAYER = 500021;

// Texts: the buttons, a rating button's number (its value as tag 1), and
// the text that shows its literal parameter as it stands.
enum : uint32_t {
    SURVEY_TEXT_SUBMIT = 49369,
    SURVEY_TEXT_DISMISS = 49022,
    SURVEY_TEXT_RATING = 49780,
    SURVEY_TEXT_LITERAL = 49787,
};

// Solid backgrounds (alpha in the top byte).
inline constexpr uint32_t SURVEY_COLOR_FORM = 0xFF002551;
inline constexpr uint32_t SURVEY_COLOR_QUESTION = 0xFF002C60;
inline constexpr uint32_t SURVEY_COLOR_BUTTON = 0xFF33766B;
inline constexpr uint32_t SURVEY_COLOR_BUTTON_HOVERED = 0xFF91DF91;
inline constexpr uint32_t SURVEY_COLOR_BUTTON_SELECTED = 0xFF6CD0BE;

// Fades: smooth times and how near its target a fade ends.
inline constexpr float SURVEY_FADE_IN_SECONDS = 0.5f;
inline constexpr float SURVEY_FADE_OUT_SECONDS = 0.3f;
inline constexpr float SURVEY_FADE_SNAP = 0.01f;

// Sizes in UI units.
inline constexpr float SURVEY_FORM_MAX_WIDTH = 300;
inline constexpr float SURVEY_TRAY_EMPTY_WIDTH = 200;
inline constexpr float SURVEY_TRAY_EMPTY_HEIGHT = 100;

namespace Ui {

class ISurveyRatingButtonFrameNotify {
public:
    // button: the button's child code.
    virtual void OnRatingButtonPressed(uint32_t button, uint32_t value) = 0;

protected:
    ~ISurveyRatingButtonFrameNotify() = default;
};

class ISurveyRatingFrameNotify {
public:
    virtual void OnRatingChanged(uint32_t childCode, uint32_t value) = 0;

protected:
    ~ISurveyRatingFrameNotify() = default;
};

class ISurveyQuestionFrameNotify {
public:
    virtual void OnAnswerChanged(uint32_t childCode) = 0;

protected:
    ~ISurveyQuestionFrameNotify() = default;
};

class ISurveyTrayFrame {
public:
    // SURVEY_TRAY_FADE_*.
    virtual uint32_t GetFadeState() const = 0;

protected:
    ~ISurveyTrayFrame() = default;
};

class ISurveyFormFrame {
public:
    virtual uint32_t GetSurveyId() const = 0;
    // Builds the form for the survey; SURVEY_ID_NONE only clears the id.
    virtual void SetSurvey(uint32_t surveyId) = 0;

protected:
    ~ISurveyFormFrame() = default;
};

class ISurveyHeadingFrame {
public:
    virtual void SetText(const char16_t* codedText) = 0;

protected:
    ~ISurveyHeadingFrame() = default;
};

class ISurveyQuestionFrame {
public:
    using Notify = ISurveyQuestionFrameNotify;

    // Stores both, then refreshes.
    virtual void SetQuestion(uint32_t surveyId, uint32_t questionIndex) = 0;
    virtual void Refresh() = 0;

protected:
    ~ISurveyQuestionFrame() = default;
};

class ISurveyRatingFrame {
public:
    using Notify = ISurveyRatingFrameNotify;

    // 0 when none.
    virtual uint32_t GetRating() const = 0;
    // Selects exactly the buttons of the value and tells the question.
    virtual void SetRating(uint32_t value) = 0;

protected:
    ~ISurveyRatingFrame() = default;
};

class ISurveyRatingButtonFrame {
public:
    using Notify = ISurveyRatingButtonFrameNotify;

    virtual uint32_t GetValue() const = 0;
    virtual bool IsSelected() const = 0;
    virtual void SetValue(uint32_t value) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~ISurveyRatingButtonFrame() = default;
};

}  // namespace Ui

// The controlled player's survey manager; null without one.
CharClient::ISurveyMgr* SurveyMgrGet();
// The survey of the id in the controlled player's survey manager, or null.
CharClient::ISurvey* SurveyFind(uint32_t surveyId);
// The content text, or, when the survey has its own text, the text built
// from the text id with that text as parameter 13.
const char16_t* SurveyText(const CharClient::ISurvey& survey, uint32_t textId);
// One quad of the colour over the painted rectangle, on layer 0.
void SurveyPaintBackground(uint32_t frameId, const void* paintParam, uint32_t color);
// A text child (style 48) in the text style.
uint32_t SurveyTextCreate(uint32_t parent, uint32_t childCode, int32_t textStyle);
// Places a child at its size with its top edge `top` below the parent's.
void SurveyPlaceFromTop(uint32_t child, float parentHeight, float x, float top, Vec2 size);

// Creates the tray as the scene's child on its layer.
uint32_t SurveyTrayCreate(uint32_t sceneFrameId);
void SurveyTrayProc(const FrameMsgHdr* hdr, void* param, void* out);
void SurveyFormProc(const FrameMsgHdr* hdr, void* param, void* out);
void SurveyHeadingProc(const FrameMsgHdr* hdr, void* param, void* out);
void SurveyQuestionProc(const FrameMsgHdr* hdr, void* param, void* out);
void SurveyRatingProc(const FrameMsgHdr* hdr, void* param, void* out);
void SurveyRatingButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
