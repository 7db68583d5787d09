#pragma once
// The biography steps of character creation (child codes 4 to 8, question
// pages 0 to 4): each shows the question of its page that the character's
// race and profession admit, one illustrated button per admitted answer and
// a panel describing the chosen answer. Answers live in the creation
// context; an unanswered page gets a random admitted answer when it is
// first shown. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include <cstdint>

class IMaterial;

namespace Content {
class IMadLibAnswer;
class IMadLibDef;
class IMadLibQuestion;
}  // namespace Content

namespace Ui {

class ICharCreateMadlib : public ICharCreateScene {
public:
    using Notify = ICharCreateSceneNotify;
    // The page 0..4 this step shows; rebuilds the question.
    virtual void SetQuestionIndex(uint32_t index) = 0;

protected:
    ~ICharCreateMadlib() = default;
};

}  // namespace Ui

namespace Ui::CharCreate {

enum : uint32_t {
    CHAR_CREATE_MADLIB_CHILD_QUESTION = 0,
    CHAR_CREATE_MADLIB_CHILD_DESC = 1,
    CHAR_CREATE_QUESTION_CHILD_TEXT = 0,
    CHAR_CREATE_QUESTION_CHILD_FIRST_ANSWER = 1,
    CHAR_CREATE_DESC_CHILD_TITLE = 0,
    CHAR_CREATE_DESC_CHILD_TEXT = 1,
    CHAR_CREATE_MADLIB_PAGES = 5,
    CHAR_CREATE_MADLIB_ANSWERS_PER_ROW = 4,
    CHAR_CREATE_MADLIB_INDEX_UNSET = 0xFFFFFFFFu,
};

inline constexpr float CHAR_CREATE_MADLIB_BUTTON_SIZE = 128;
// The art by archive file id: an answer's button (of the button size) and
// the question's panel (square, of the panel art size).
inline constexpr uint32_t CHAR_CREATE_MADLIB_ART_BUTTON = 1843012;
inline constexpr uint32_t CHAR_CREATE_MADLIB_ART_PANEL = 1843013;
inline constexpr float CHAR_CREATE_MADLIB_PANEL_ART_SIZE = 256;
inline constexpr float CHAR_CREATE_MADLIB_DESC_WIDTH = 460;
inline constexpr float CHAR_CREATE_MADLIB_DESC_HEIGHT = 146;

// The biography definition of the content (the one of its type); null
// without content.
const Content::IMadLibDef* CharCreateFindMadLibDef();

// The left shift of the second answer row that centres n - 4 buttons
// under four (n counts all of the question's answers); 0 outside 4..7.
float CharCreateMadlibSecondRowOffset(uint32_t answerCount, float buttonWidth);
// The ARGB colour word of an answer icon: the material darkens it by red
// and green, less the more the button is highlighted, red not at all under
// the pointer.
uint32_t CharCreateMadlibIconColor(float highlight, bool hovered);

class IMadlibQuestionNotify {
public:
    virtual void OnAnswerPicked(bool doubleClick, const Content::IMadLibAnswer* previous) = 0;

protected:
    ~IMadlibQuestionNotify() = default;
};

class IMadlibQuestion {
public:
    using Notify = IMadlibQuestionNotify;
    // The context's answer of the current question; null without a question.
    virtual const Content::IMadLibAnswer* GetAnswer() = 0;
    virtual void SetSelectedAnswer(const Content::IMadLibAnswer* answer) = 0;
    virtual void Rebuild(uint32_t questionIndex) = 0;

protected:
    ~IMadlibQuestion() = default;
};

class IMadlibBtnNotify {
public:
    virtual void OnAnswerClick(bool doubleClick, const Content::IMadLibAnswer* previous) = 0;

protected:
    ~IMadlibBtnNotify() = default;
};

class IMadlibBtn {
public:
    using Notify = IMadlibBtnNotify;
    virtual void SetAnswer(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer,
                           uint32_t index) = 0;
    virtual void SetSelected(const Content::IMadLibAnswer* answer) = 0;

protected:
    ~IMadlibBtn() = default;
};

class IMadlibDescNotify {
protected:
    ~IMadlibDescNotify() = default;
};

class IMadlibDesc {
public:
    using Notify = IMadlibDescNotify;
    virtual void SetAnswer(uint32_t questionIndex, const Content::IMadLibAnswer* answer) = 0;

protected:
    ~IMadlibDesc() = default;
};

class CCharCreateMadlib final : public TFrame<CCharCreateMadlib, ICharCreateMadlib>, public IMadlibQuestionNotify {
public:
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetQuestionIndex(uint32_t index) override;
    void OnAnswerPicked(bool doubleClick, const Content::IMadLibAnswer* previous) override;

private:
    void RefreshDescription();

    uint32_t m_questionIndex = CHAR_CREATE_MADLIB_INDEX_UNSET;
};

class CMadlibQuestion final : public TFrame<CMadlibQuestion, IMadlibQuestion>, public IMadlibBtnNotify {
public:
    CMadlibQuestion();
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    const Content::IMadLibAnswer* GetAnswer() override;
    void SetSelectedAnswer(const Content::IMadLibAnswer* answer) override;
    void Rebuild(uint32_t questionIndex) override;
    void OnAnswerClick(bool doubleClick, const Content::IMadLibAnswer* previous) override;

    const Content::IMadLibQuestion* GetQuestion() const { return m_question; }
    uint32_t GetShownAnswerCount() const { return m_answers.Count(); }

private:
    void CollectAnswers();

    TFArray<const Content::IMadLibAnswer*> m_answers;
    const Content::IMadLibDef* m_madLibDef = nullptr;
    const Content::IMadLibQuestion* m_question = nullptr;
};

class CMadlibBtn final : public TFrame<CMadlibBtn, IMadlibBtn> {
public:
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetAnswer(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer,
                   uint32_t index) override;
    void SetSelected(const Content::IMadLibAnswer* answer) override;

    const Content::IMadLibAnswer* GetShownAnswer() const { return m_answer; }
    float GetHighlightTarget() const { return m_highlight.target; }

private:
    const Content::IMadLibAnswer* m_answer = nullptr;
    uint32_t m_answerIndex = 0;
    const Content::IMadLibQuestion* m_question = nullptr;
    MathSmoothDampState m_highlight{1.0f, 0, 0, 0};
    bool m_hovered = false;
};

class CMadlibDesc final : public TFrame<CMadlibDesc, IMadlibDesc> {
public:
    CMadlibDesc();
    ~CMadlibDesc();
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetAnswer(uint32_t questionIndex, const Content::IMadLibAnswer* answer) override;

    // The fade all five descriptions share, and whether a step is shown.
    static float GetSharedFade();
    static void SetStepShown(bool shown);

private:
    uint32_t m_questionIndex = CHAR_CREATE_MADLIB_INDEX_UNSET;
};

}  // namespace Ui::CharCreate

void CharCreateMadlibProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateMadlibQuestionProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateMadlibBtnProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateMadlibDescProc(const FrameMsgHdr* hdr, void* param, void* out);
