/*
 * Builds a page of biography questions from nested frames: the step owns a question frame and a
 * description panel, and the question frame owns its answer buttons. A click writes the answer
 * into the creation context, then travels up from button to question to step. The step reads the
 * answer back from the context, marks the matching button, fills the panel and tells the scene.
 * The page index has to be set before a show builds anything, and each later show rebuilds the
 * buttons from the current race and profession. The panels share one fade and one set of emblems
 * at file scope, so a change to either reaches them all.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/ConstChar.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateProfession.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Ui::CharCreate {

namespace {

constexpr uint32_t MADLIB_CHILD_STYLE = 0xB0;
constexpr uint32_t MADLIB_ANSWER_STYLE = 0x80;
constexpr uint32_t MADLIB_CONTENT_TYPE = 82;
constexpr uint32_t MADLIB_MOUSE_BUTTONS = 17;
constexpr int32_t MADLIB_QUESTION_TEXT_STYLE = 10;
constexpr int32_t MADLIB_TITLE_TEXT_STYLE = 9;
constexpr int32_t MADLIB_DESC_TEXT_STYLE = 5;
constexpr uint32_t MADLIB_FORMAT_CENTRED = 0x40;
constexpr uint32_t MADLIB_WHITE = 0xFFFFFFFF;
constexpr uint32_t MADLIB_FADE_MODE = FRAME_FADE_FROM_SOURCE;
constexpr float MADLIB_FADE_SECONDS = 0.25f;
constexpr float MADLIB_TOP_INSET = 150;
constexpr float MADLIB_LEFT_SHARE = 0.3333f;
constexpr float MADLIB_TEXT_MAX_WIDTH = 500;
constexpr float MADLIB_DESC_GAP = 10;
constexpr float MADLIB_FADE_SNAP = 0.1f;
constexpr uint32_t MADLIB_ART_BUTTON = CHAR_CREATE_MADLIB_ART_BUTTON;
constexpr uint32_t MADLIB_ART_PANEL = CHAR_CREATE_MADLIB_ART_PANEL;
constexpr uint32_t MADLIB_ART_SHADER = 1;
constexpr float MADLIB_PANEL_ART_SIZE = CHAR_CREATE_MADLIB_PANEL_ART_SIZE;

// CONSUME_Y takes the panel's height out of the area, so whatever is placed next from the same
// rectangle has only the rest.
constexpr uint32_t MADLIB_PLACE_DESC =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t MADLIB_PLACE_QUESTION = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t MADLIB_PLACE_ROW = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
// A button uses up width only, so the next one lands to its right on the same row.
constexpr uint32_t MADLIB_PLACE_BUTTON =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_X;
// The last button of a row also uses up the row's height, which moves the following button down a
// line.
constexpr uint32_t MADLIB_PLACE_ROW_END = MADLIB_PLACE_BUTTON | FRAME_MARGINS_CONSUME_Y;

// What the five descriptions share.
struct MadlibDescShared {
    // Zero is closed and one is fully open. One state for all panels lets the fade carry on when
    // another page takes over.
    MathSmoothDampState fade{0.25f, 0, 0, 0};
    // Indexed by profession, with a slot for each value below CHAR_CREATE_PROFESSION_UNSET.
    CIGrMaterial* emblems[CHAR_CREATE_PROFESSION_UNSET] = {};
    // Chooses the fade's target, and also which of the panels may move the fade on.
    bool stepShown = false;
};
MadlibDescShared s_madlibDesc;

// Judges the flags against the context's race and profession at the time of the call, so a result
// must not be kept across a change of either.
bool MadlibAdmits(uint32_t showFlags) {
    ICharCreateContext* context = CcContextGet();
    return !CharShowFlagsExcludes(showFlags, context->GetRace(), context->GetProfession());
}

// A frame id of zero means the child does not exist, and the call then does nothing.
void MadlibSetText(uint32_t text, uint32_t textId) {
    if (text)
        CtlTextSetCodedText(text, TextGetCoded(textId));
}

// Clamps first, so an overshooting fade cannot wrap round the byte, and then truncates: 0.5 gives
// 127 and 1.2 gives 255.
uint32_t MadlibByte(float share) {
    return uint32_t(255 * std::clamp(share, 0.0f, 1.0f));
}

}  // namespace

const Content::IMadLibDef* CharCreateFindMadLibDef() {
    const Content::CContext* content = CnContextGet();
    if (!content)
        return nullptr;
    uint32_t cursor = 0;
    // A cursor starting at zero yields the first definition of the type; any further ones are not
    // looked at.
    return static_cast<const Content::IMadLibDef*>(content->GetNext(MADLIB_CONTENT_TYPE, &cursor));
}

float CharCreateMadlibSecondRowOffset(uint32_t answerCount, float buttonWidth) {
    if (answerCount < CHAR_CREATE_MADLIB_ANSWERS_PER_ROW || answerCount >= 2 * CHAR_CREATE_MADLIB_ANSWERS_PER_ROW)
        return 0;
    // Half the width of the empty places in the second row. With 6 answers and 128 wide buttons it
    // is (8 - 6) * 128 / 2 = 128, so two buttons (256) sit centred under four (512).
    return float(2 * CHAR_CREATE_MADLIB_ANSWERS_PER_ROW - answerCount) * buttonWidth / 2;
}

uint32_t CharCreateMadlibIconColor(float highlight, bool hovered) {
    const float dark = 1 - highlight;
    // Under the pointer red drops out, whatever the highlight. An unselected icon gives 191 red
    // and 63 green, 0xFFBF3F00, or 0xFF003F00 when hovered; a fully highlighted one gives
    // 0xFF000000.
    const uint32_t red = hovered ? 0 : MadlibByte(dark * 0.75f);
    const uint32_t green = MadlibByte(dark * 0.25f);
    return 0xFF000000u | red << 16 | green << 8;
}

// --- The step ------------------------------------------------------------------

void CCharCreateMadlib::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The cast hands over the notify interface's own address, which the question frame gets back
    // from GetNotifyTarget. The class has two bases, so a plain pointer to the object need not be
    // the same address.
    FrameCreate(self, MADLIB_CHILD_STYLE, CHAR_CREATE_MADLIB_CHILD_QUESTION, CharCreateMadlibQuestionProc,
                static_cast<IMadlibQuestionNotify*>(this));
    // The panel reports nothing back, so its notify style bit is cleared to match the null target.
    FrameCreate(self, MADLIB_CHILD_STYLE & ~FRAME_STYLE_NOTIFY, CHAR_CREATE_MADLIB_CHILD_DESC,
                CharCreateMadlibDescProc, nullptr);
}

void CCharCreateMadlib::SetQuestionIndex(uint32_t index) {
    ASSERTMSG(index < CHAR_MADLIB_QUESTION_COUNT, "questionIndex < CHAR_MADLIB_QUESTION_COUNT");
    // Keeps an index out of range from being stored where the assertion does not stop the program.
    // CHAR_CREATE_MADLIB_INDEX_UNSET is refused too, so a page once set cannot be unset here.
    if (index >= CHAR_MADLIB_QUESTION_COUNT)
        return;
    // Has to be stored before the rebuild, because Rebuild calls back into OnAnswerPicked, and
    // RefreshDescription gives up while the index is unset.
    m_questionIndex = index;
    if (const uint32_t question = GetChildFrame(CHAR_CREATE_MADLIB_CHILD_QUESTION))
        CtlInstanceFromFrame<IMadlibQuestion>(question)->Rebuild(index);
    RefreshDescription();
}

// Pushes the context's current answer down to both children: the buttons' highlight and the
// panel's texts. It changes nothing in the context, so it can be repeated freely. Without a page,
// a question frame or an answer, both children keep what they show.
void CCharCreateMadlib::RefreshDescription() {
    const uint32_t questionFrame = GetChildFrame(CHAR_CREATE_MADLIB_CHILD_QUESTION);
    if (m_questionIndex == CHAR_CREATE_MADLIB_INDEX_UNSET || !questionFrame)
        return;
    IMadlibQuestion* question = CtlInstanceFromFrame<IMadlibQuestion>(questionFrame);
    const Content::IMadLibAnswer* answer = question->GetAnswer();
    if (!answer)
        return;
    question->SetSelectedAnswer(answer);
    if (const uint32_t desc = GetChildFrame(CHAR_CREATE_MADLIB_CHILD_DESC))
        CtlInstanceFromFrame<IMadlibDesc>(desc)->SetAnswer(m_questionIndex, answer);
}

// Reached from a click and also from the end of Rebuild, which passes a null previous answer. The
// context already holds the new answer by then, so only the caller can supply the old one.
void CCharCreateMadlib::OnAnswerPicked(bool doubleClick, const Content::IMadLibAnswer* previous) {
    RefreshDescription();
    ICharCreateSceneNotify* scene = GetNotifyTarget();
    if (!scene)
        return;
    const uint32_t questionFrame = GetChildFrame(CHAR_CREATE_MADLIB_CHILD_QUESTION);
    const Content::IMadLibAnswer* current =
        questionFrame ? CtlInstanceFromFrame<IMadlibQuestion>(questionFrame)->GetAnswer() : nullptr;
    // Only a real change of answer counts as a change of appearance. Clicking the selected answer
    // again, or a rebuild with its null previous, skips this but still refreshes the pet preview.
    if (previous && previous != current)
        scene->OnAppearanceChanged(CHAR_APPEARANCES);
    scene->RefreshPetPreview();
    // Comes last, so that the scene has heard of the new answer before it is asked to leave the
    // step.
    if (doubleClick)
        scene->Advance(FrameGetChildCode(ThisFrame()));
}

void CCharCreateMadlib::OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) {
    const bool shown = param != nullptr;
    // Recorded before the early return, because hiding must reach the shared state as well; it is
    // what turns the fade towards zero.
    CMadlibDesc::SetStepShown(shown);
    const uint32_t question = GetChildFrame(CHAR_CREATE_MADLIB_CHILD_QUESTION);
    if (!shown || m_questionIndex == CHAR_CREATE_MADLIB_INDEX_UNSET || !question)
        return;
    FrameFade(question, MADLIB_FADE_MODE, 0, 1, MADLIB_FADE_SECONDS);
    // Race or profession may have changed while the step was hidden, so the admitted question and
    // answers are worked out again at each show.
    CtlInstanceFromFrame<IMadlibQuestion>(question)->Rebuild(m_questionIndex);
    FrameInvalidateLayout(ThisFrame());
}

// Both children are cut from one shrinking rectangle, so the order counts: the panel first takes
// its strip at the bottom, then the top and left insets apply to what is left for the question.
void CCharCreateMadlib::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    if (const uint32_t desc = GetChildFrame(CHAR_CREATE_MADLIB_CHILD_DESC))
        FrameSetMargins(desc, MADLIB_PLACE_DESC, &area, nullptr);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &area, MADLIB_TOP_INSET);
    // The share is of the full width: at 1200 wide about 400 stay free on the left, and the
    // question is centred in the remaining 800.
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &area, msg->width * MADLIB_LEFT_SHARE);
    if (const uint32_t question = GetChildFrame(CHAR_CREATE_MADLIB_CHILD_QUESTION))
        FrameSetMargins(question, MADLIB_PLACE_QUESTION, &area, nullptr);
}

// Asks for all the space on offer, since the step lays its children out over the whole of it.
void CCharCreateMadlib::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

// --- The question --------------------------------------------------------------

CMadlibQuestion::CMadlibQuestion() : m_madLibDef(CharCreateFindMadLibDef()) {
    ASSERTMSG(m_madLibDef, "m_madLibDef");
    m_answers.SetGrowSize(64);
}

void CMadlibQuestion::OnCreate(const void*) {
    CharCreateTextCreate(ThisFrame(), CHAR_CREATE_QUESTION_CHILD_TEXT, nullptr, MADLIB_QUESTION_TEXT_STYLE,
                         MADLIB_FORMAT_CENTRED, MADLIB_WHITE);
}

// Looked up in the context at each call and not cached, so a click on a button is visible here at
// once.
const Content::IMadLibAnswer* CMadlibQuestion::GetAnswer() {
    return m_question ? CcContextGet()->GetAnswer(m_question) : nullptr;
}

void CMadlibQuestion::SetSelectedAnswer(const Content::IMadLibAnswer* answer) {
    // Answer buttons have consecutive child codes, and the walk ends at the first code without a
    // frame. A gap in the codes would hide every button after it.
    for (uint32_t code = CHAR_CREATE_QUESTION_CHILD_FIRST_ANSWER; const uint32_t button = GetChildFrame(code);
         ++code)
        CtlInstanceFromFrame<IMadlibBtn>(button)->SetSelected(answer);
}

// Appends to m_answers, which the caller must have emptied. The question's order is kept, and a
// null or excluded answer leaves no gap.
void CMadlibQuestion::CollectAnswers() {
    for (uint32_t index = 0; index < m_question->GetAnswerCount(); ++index) {
        const Content::IMadLibAnswer* answer = m_question->GetAnswer(index);
        if (answer && MadlibAdmits(answer->GetFlags()))
            m_answers.Add(answer);
    }
}

// Picks the page's question, makes sure it has an answer, and replaces all buttons. It ends by
// notifying the step, which refreshes the panel and the scene's pet preview.
void CMadlibQuestion::Rebuild(uint32_t questionIndex) {
    m_answers.SetCount(0);
    const Content::IMadLibQuestion* found = nullptr;
    // Several questions may carry the same page index for different races or professions; the
    // first admitted one wins and ends the loop.
    for (uint32_t index = 0; m_madLibDef && !found && index < m_madLibDef->GetQuestionCount(); ++index) {
        const Content::IMadLibQuestion* candidate = m_madLibDef->GetQuestion(index);
        if (candidate && uint32_t(candidate->GetQuestionIndex()) == questionIndex &&
            MadlibAdmits(candidate->GetFlags()))
            found = candidate;
    }
    if (found) {
        m_question = found;
        CollectAnswers();
    }
    ICharCreateContext* context = CcContextGet();
    // Guards the modulo below against a zero count. An answer already in the context is kept, so
    // coming back to a page does not draw a new one at random.
    if (m_answers.Count()) {
        if (!context->GetAnswer(m_question))
            context->SetAnswer(m_question, m_answers[RandomGetUnsigned() % m_answers.Count()]);
        MadlibSetText(GetChildFrame(CHAR_CREATE_QUESTION_CHILD_TEXT), m_question->GetTextQuestion());
    }
    const uint32_t self = ThisFrame();
    // The old buttons must go first, because the new ones take the same child codes from
    // CHAR_CREATE_QUESTION_CHILD_FIRST_ANSWER upwards.
    for (uint32_t code = CHAR_CREATE_QUESTION_CHILD_FIRST_ANSWER; const uint32_t button = GetChildFrame(code); ++code)
        FrameDestroy(button);
    for (uint32_t k = 0; k < m_answers.Count(); ++k) {
        const uint32_t button = FrameCreate(self, MADLIB_ANSWER_STYLE, CHAR_CREATE_QUESTION_CHILD_FIRST_ANSWER + k,
                                            CharCreateMadlibBtnProc, static_cast<IMadlibBtnNotify*>(this));
        // The index passed is the place among the admitted answers, not in the question's full
        // list; the button later picks its icon by it.
        if (button)
            CtlInstanceFromFrame<IMadlibBtn>(button)->SetAnswer(m_question, m_answers[k], k);
    }
    // New buttons start without a highlight target, so the selection is set here even if there is
    // no step to do it.
    SetSelectedAnswer(GetAnswer());
    if (IMadlibQuestionNotify* step = GetNotifyTarget())
        step->OnAnswerPicked(false, nullptr);
    FrameInvalidateLayout(self);
}

void CMadlibQuestion::OnAnswerClick(bool doubleClick, const Content::IMadLibAnswer* previous) {
    if (IMadlibQuestionNotify* step = GetNotifyTarget())
        step->OnAnswerPicked(doubleClick, previous);
}

// Flows the buttons in rows of four below the text. The rectangle carries the position from one
// call to the next, which is why children are placed strictly in code order.
void CMadlibQuestion::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    if (!m_question)
        return;
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    if (const uint32_t text = GetChildFrame(CHAR_CREATE_QUESTION_CHILD_TEXT))
        FrameSetMargins(text, MADLIB_PLACE_ROW, &area, nullptr);
    const float rowStart = area.x0;
    const float secondRowOffset = CharCreateMadlibSecondRowOffset(m_question->GetAnswerCount(),
                                                                  CHAR_CREATE_MADLIB_BUTTON_SIZE);
    for (uint32_t k = 0; const uint32_t button = GetChildFrame(CHAR_CREATE_QUESTION_CHILD_FIRST_ANSWER + k); ++k) {
        const bool rowEnd = k % CHAR_CREATE_MADLIB_ANSWERS_PER_ROW == CHAR_CREATE_MADLIB_ANSWERS_PER_ROW - 1;
        FrameSetMargins(button, rowEnd ? MADLIB_PLACE_ROW_END : MADLIB_PLACE_BUTTON, &area, nullptr);
        // The row's buttons have used up the width, so the left edge is set back for the next row,
        // with the shift that centres it. The first row starts at rowStart unshifted.
        if (rowEnd)
            area.x0 = rowStart + secondRowOffset;
    }
}

void CMadlibQuestion::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    if (!m_answers.Count())
        return;
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t text = GetChildFrame(CHAR_CREATE_QUESTION_CHILD_TEXT);
    const Vec2 textSize = text ? FrameGetNativeSizeFit(text, {MADLIB_TEXT_MAX_WIDTH, SIZE_LIMIT}) : Vec2{0, 0};
    // Rounds up to whole rows: 4 answers give (4 + 3) / 4 = 1 and 5 give 2, so 256 of height below
    // the text.
    const uint32_t rows =
        (m_answers.Count() + CHAR_CREATE_MADLIB_ANSWERS_PER_ROW - 1) / CHAR_CREATE_MADLIB_ANSWERS_PER_ROW;
    msg->answer[0] = std::max(float(CHAR_CREATE_MADLIB_ANSWERS_PER_ROW) * CHAR_CREATE_MADLIB_BUTTON_SIZE, textSize.x);
    msg->answer[1] = textSize.y + float(rows) * CHAR_CREATE_MADLIB_BUTTON_SIZE;
}

// --- An answer button ------------------------------------------------------------

void CMadlibBtn::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), MADLIB_MOUSE_BUTTONS);
}

void CMadlibBtn::SetAnswer(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer,
                           uint32_t index) {
    m_question = question;
    m_answer = answer;
    m_answerIndex = index;
    FrameInvalidate(ThisFrame());
}

// Sets only the target; the advance message moves the value there over several ticks. A null
// answer matches no button and so clears the highlight.
void CMadlibBtn::SetSelected(const Content::IMadLibAnswer* answer) {
    m_highlight.smoothTime = 0.05f;
    m_highlight.target = answer && answer == m_answer ? 1.0f : 0.0f;
}

void CMadlibBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    if (!m_question || !m_answer)
        return;
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    AuPlayUiSound(CHAR_CREATE_SOUND_SELECT);
    ICharCreateContext* context = CcContextGet();
    // Must be read before SetAnswer overwrites it, as the step compares old and new to see whether
    // the appearance changed.
    const Content::IMadLibAnswer* previous = context->GetAnswer(m_question);
    context->SetAnswer(m_question, m_answer);
    // Bit 0 of the mouse flag marks a double click. Its answer is stored like that of a single
    // click, and the step then also advances.
    if (IMadlibBtnNotify* question = GetNotifyTarget())
        question->OnAnswerClick(mouse && (mouse->flag & 1), previous);
    FrameInvalidate(ThisFrame());
}

void CMadlibBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // The message comes for entering and leaving alike, with a null param on leaving. The flag
    // follows both, since the icon's colour depends on it.
    m_hovered = param != nullptr;
    if (m_hovered && m_answer) {
        CtlTextRecord tip{TextGetCoded(m_answer->GetTextAnswer())};
        CtlDialogCreateToolTip(ThisFrame(), 0, {0, CtlTextFrameProc, &tip});
    }
    FrameInvalidate(ThisFrame());
}

void CMadlibBtn::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    MathSmoothDamp(&m_highlight, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    FrameInvalidate(ThisFrame());
}

void CMadlibBtn::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CHAR_CREATE_MADLIB_BUTTON_SIZE;
    msg->answer[1] = CHAR_CREATE_MADLIB_BUTTON_SIZE;
}

void CMadlibBtn::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    if (!m_question || !m_answer)
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // The button grows with its highlight: at 0 a 128 wide button is drawn 102.4 wide, at 1 in
    // full. Art and icon share this quad and so scale together.
    const FrameRect quad =
        CharCreateRectScaleAboutCenter({paint->x0, paint->y0, paint->x1, paint->y1}, 0.8f + 0.2f * m_highlight.value);
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), MADLIB_ART_BUTTON, MADLIB_ART_SHADER,
                  {CHAR_CREATE_MADLIB_BUTTON_SIZE, CHAR_CREATE_MADLIB_BUTTON_SIZE}, params, quad, 0);
    ICharCreateContext* context = CcContextGet();
    // The sheet depends on question, profession and race together, while m_answerIndex selects the
    // cell within it.
    const uint32_t atlas = CharCreateGetAnswerIconAtlas(uint32_t(m_question->GetQuestionIndex()),
                                                         context->GetProfession(), context->GetRace());
    // Cell and colour are set only after the first draw, because the same params object serves the
    // button art, which needs neither.
    params.SetTextureRectAll(CharCreateAnswerIconUv(m_answerIndex));
    params.SetColor(CharCreateMadlibIconColor(m_highlight.value, m_hovered));
    // The size given is that of the whole atlas, one button size per column in both directions,
    // and not that of the single cell.
    UiArtDrawQuad(ThisFrame(), atlas, Ui::MATERIAL_SHADER_DARKEN,
                       {CHAR_CREATE_MADLIB_BUTTON_SIZE * float(CHAR_CREATE_ICON_ATLAS_COLUMNS),
                        CHAR_CREATE_MADLIB_BUTTON_SIZE * float(CHAR_CREATE_ICON_ATLAS_COLUMNS)},
                       params, quad, 1);
}

// --- The description -------------------------------------------------------------

CMadlibDesc::CMadlibDesc() {
    // Each new panel resets the shared fade, so a freshly built scene starts closed whatever the
    // last one left behind.
    s_madlibDesc.fade = {0.25f, 0, 0, 0};
}

// The five descriptions go with the scene, so none paints after the first
// of them released the shared emblems.
CMadlibDesc::~CMadlibDesc() {
    CharCreateReleaseProfessionEmblems(s_madlibDesc.emblems);
}

float CMadlibDesc::GetSharedFade() {
    return s_madlibDesc.fade.value;
}

void CMadlibDesc::SetStepShown(bool shown) {
    s_madlibDesc.stepShown = shown;
}

void CMadlibDesc::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // Only the first panel created makes the emblems; the others find a filled slot and use the
    // same set.
    if (std::none_of(std::begin(s_madlibDesc.emblems), std::end(s_madlibDesc.emblems),
                     [](const CIGrMaterial* emblem) { return emblem != nullptr; }))
        CharCreateMakeProfessionEmblems(s_madlibDesc.emblems);
    CharCreateTextCreate(self, CHAR_CREATE_DESC_CHILD_TITLE, nullptr, MADLIB_TITLE_TEXT_STYLE, MADLIB_FORMAT_CENTRED,
                         MADLIB_WHITE);
    CharCreateTextCreate(self, CHAR_CREATE_DESC_CHILD_TEXT, nullptr, MADLIB_DESC_TEXT_STYLE, 0, MADLIB_WHITE);
}

void CMadlibDesc::SetAnswer(uint32_t questionIndex, const Content::IMadLibAnswer* answer) {
    ASSERTMSG(answer, "answer");
    if (!answer)
        return;
    // Kept for the advance handler, which lets the panel of page 0 run the closing fade.
    m_questionIndex = questionIndex;
    MadlibSetText(GetChildFrame(CHAR_CREATE_DESC_CHILD_TITLE), answer->GetTextAnswerTitle());
    MadlibSetText(GetChildFrame(CHAR_CREATE_DESC_CHILD_TEXT), answer->GetTextDescription());
}

void CMadlibDesc::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    if (const uint32_t title = GetChildFrame(CHAR_CREATE_DESC_CHILD_TITLE))
        FrameSetMargins(title, MADLIB_PLACE_ROW, &area, nullptr);
    // The title has already used up its own height, so this gap lies between title and text.
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &area, MADLIB_DESC_GAP);
    if (const uint32_t text = GetChildFrame(CHAR_CREATE_DESC_CHILD_TEXT))
        FrameSetMargins(text, MADLIB_PLACE_ROW, &area, nullptr);
}

void CMadlibDesc::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CHAR_CREATE_MADLIB_DESC_WIDTH;
    msg->answer[1] = CHAR_CREATE_MADLIB_DESC_HEIGHT;
}

void CMadlibDesc::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    MathSmoothDampState& fade = s_madlibDesc.fade;
    fade.target = s_madlibDesc.stepShown ? 1.0f : 0.0f;
    if (std::fabs(fade.target - fade.value) <= MADLIB_FADE_SNAP)
        return;
    // The state is shared, so one panel alone should move it, or it would run several times too
    // fast. While a step is shown that is the visible panel; once hidden, the panel of page 0
    // takes over.
    const bool steps = s_madlibDesc.stepShown ? FrameIsVisible(ThisFrame()) : m_questionIndex == 0;
    if (!steps)
        return;
    MathSmoothDamp(&fade, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    if (s_madlibDesc.stepShown && std::fabs(fade.target - fade.value) <= MADLIB_FADE_SNAP) {
        // A smooth damp only creeps towards its target, so the opening is finished by hand, and
        // the velocity is cleared to leave no drift.
        fade.value = fade.target;
        fade.velocity = 0;
    }
    FrameInvalidate(ThisFrame());
}

void CMadlibDesc::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const float fade = s_madlibDesc.fade.value;
    // The panel opens from its middle line: at fade 0 both insets are half the height and meet, at
    // 0.5 a 146 high panel loses 36.5 at top and bottom, and at 1 nothing.
    const float inset = (1 - fade) * paint->height / 2;
    FrameContentParams params;
    params.Init();
    params.SetInsets(0, inset, 0, inset);
    UiArtDrawQuad(ThisFrame(), MADLIB_ART_PANEL, MADLIB_ART_SHADER, {MADLIB_PANEL_ART_SIZE, MADLIB_PANEL_ART_SIZE},
                  params, {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    // The emblem fills a square of half the panel height, 73 by 73, in the bottom left corner. It
    // does not grow with the panel but takes the fade as a byte from 0 to 255.
    CharCreateDrawProfessionEmblem(ThisFrame(), s_madlibDesc.emblems, CcContextGet()->GetProfession(),
                                   {paint->x0, paint->y1 - CHAR_CREATE_MADLIB_DESC_HEIGHT / 2, paint->x0 +
                                    CHAR_CREATE_MADLIB_DESC_HEIGHT / 2, paint->y1},
                                   MadlibByte(fade), 1);
}

}  // namespace Ui::CharCreate

// These plain functions give FrameCreate an entry point for each class and pass every message on
// to the class's own FrameProc.
void CharCreateMadlibProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CCharCreateMadlib::FrameProc(hdr, param, out);
}

void CharCreateMadlibQuestionProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CMadlibQuestion::FrameProc(hdr, param, out);
}

void CharCreateMadlibBtnProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CMadlibBtn::FrameProc(hdr, param, out);
}

void CharCreateMadlibDescProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CMadlibDesc::FrameProc(hdr, param, out);
}
