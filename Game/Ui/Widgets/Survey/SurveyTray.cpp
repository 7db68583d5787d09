// The survey tray: offers the first waiting survey in a form that fades in
// while the character is out of combat, and fades the form out when its
// survey goes.

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSurvey.h"
#include "Game/Ui/Widgets/Survey/SurveyFrames.h"

#include <cmath>

namespace Ui::Survey {

namespace {

// The character's combat flag (message 52).
constexpr uint32_t SURVEY_TRAY_COMBAT_FLAG = CharClient::CHAR_FLAG_5;

// Shows one survey at a time in a child form, driven by notifications from the survey manager and
// the controlled character and by the frame's advance message. A new survey, the end of combat and
// a finished fade-out all lead to TryOfferSurvey, which creates the form and starts the fade-in.
// Removal of the shown survey starts the fade-out, and EndFade destroys the form before it offers
// the next one. The fade state, the damped opacity and the presence of the form child together
// decide what may happen next.
class CSurveyTrayFrame final : public TFrame<CSurveyTrayFrame, ISurveyTrayFrame>,
                               public CharClient::ISurveyMgrNotify,
                               public CharClient::ICharacterNotify {
public:
    CSurveyTrayFrame() = default;
    ~CSurveyTrayFrame();
    CSurveyTrayFrame(const CSurveyTrayFrame&) = delete;
    CSurveyTrayFrame& operator=(const CSurveyTrayFrame&) = delete;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // ISurveyTrayFrame
    uint32_t GetFadeState() const override { return m_fadeState; }

    // CharClient::ISurveyMgrNotify
    void OnSurveyAdded(CharClient::ISurvey*) override { TryOfferSurvey(); }
    void OnSurveyRemoved(CharClient::ISurvey* survey) override;
    void OnSurveyMgrDestroyed(CharClient::ISurveyMgr* mgr) override;
    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;

private:
    // The form is looked up by its child code on each use and no id is stored, so a destroyed form
    // reads as 0.
    uint32_t Form() const { return GetChildFrame(SURVEY_TRAY_CHILD_FORM); }
    // Without a character the tray counts as out of combat, so surveys are still offered.
    bool IsInCombat() const { return m_character && m_character->HasFlag(SURVEY_TRAY_COMBAT_FLAG); }
    void TryOfferSurvey();
    void StartFade(uint32_t state, float smoothTime, float target);
    // The fade reached its target: a faded-out form goes and the next
    // survey is offered.
    void EndFade();

    MathSmoothDampState m_fade = {1.0f, 0, 0, 0};
    uint32_t m_fadeState = SURVEY_TRAY_FADE_IDLE;
    CharClient::ISurveyMgr* m_surveyMgr = nullptr;
    CharClient::CCharacter* m_character = nullptr;
};

// The manager and the character hold this frame as a listener, so it must leave both before it
// dies. The pointers are null when the other side went first.
CSurveyTrayFrame::~CSurveyTrayFrame() {
    if (m_surveyMgr)
        m_surveyMgr->RemoveNotify(this);
    if (m_character)
        m_character->RemoveNotify(this);
}

void CSurveyTrayFrame::OnCreate(const void*) {
    m_surveyMgr = SurveyMgrGet();
    if (m_surveyMgr)
        m_surveyMgr->AddNotify(this);
    CharClient::CContext* characters = CharClientContext();
    m_character = characters ? characters->GetControlledCharacter() : nullptr;
    if (m_character)
        m_character->AddNotify(this);
    // Surveys that were waiting before the tray existed raise no added notification here, so they
    // are picked up by hand.
    TryOfferSurvey();
}

void CSurveyTrayFrame::TryOfferSurvey() {
    // An existing form blocks a new offer even while it fades out; EndFade asks again once that
    // form is gone.
    if (!m_surveyMgr || IsInCombat() || Form())
        return;
    CharClient::ISurvey* survey = m_surveyMgr->GetFirstSurvey();
    if (!survey)
        return;
    // The create parameter travels as an untyped pointer, and this class has several bases, so it
    // is cast to the interface first to give the address the form expects.
    auto* notify = static_cast<ISurveyTrayFrame*>(this);
    const uint32_t form = FrameCreate(ThisFrame(), SURVEY_CHILD_STYLE, SURVEY_TRAY_CHILD_FORM, SurveyFormProc, notify);
    if (!form)
        return;
    StartFade(SURVEY_TRAY_FADE_IN, SURVEY_FADE_IN_SECONDS, 1);
    // The opacity is set at once, or the new form would stand at its default opacity until the
    // next advance message. After a fade-out the value starts at 0.
    FrameSetOpacity(form, m_fade.value);
    CtlInstanceFromFrame<ISurveyFormFrame>(form)->SetSurvey(survey->GetSurveyId());
}

void CSurveyTrayFrame::StartFade(uint32_t state, float smoothTime, float target) {
    m_fadeState = state;
    m_fade.smoothTime = smoothTime;
    m_fade.target = target;
}

void CSurveyTrayFrame::EndFade() {
    m_fade.value = m_fade.target;
    m_fade.velocity = 0;
    const uint32_t state = m_fadeState;
    // The state goes idle before TryOfferSurvey runs, because that call may start a fade-in whose
    // state must not be overwritten.
    m_fadeState = SURVEY_TRAY_FADE_IDLE;
    if (state != SURVEY_TRAY_FADE_OUT)
        return;
    if (const uint32_t form = Form())
        FrameDestroy(form);
    TryOfferSurvey();
}

void CSurveyTrayFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    switch (m_fadeState) {
        case SURVEY_TRAY_FADE_IDLE:
            return;
        case SURVEY_TRAY_FADE_IN:
        case SURVEY_TRAY_FADE_OUT:
            break;
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'm_fadeState'");
            return;
    }
    // Damping only approaches its target, so a distance below SURVEY_FADE_SNAP counts as arrived
    // and EndFade sets the exact value.
    if (std::fabs(m_fade.value - m_fade.target) < SURVEY_FADE_SNAP)
        EndFade();
    else
        MathSmoothDamp(&m_fade, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    // The form is looked up after the step, since EndFade may have destroyed it or put a new one
    // in its place.
    if (const uint32_t form = Form())
        FrameSetOpacity(form, m_fade.value);
}

void CSurveyTrayFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t form = Form();
    const Vec2 size = form ? FrameGetNativeSizeFit(form, {msg->maxWidth, msg->maxHeight})
                           : Vec2{SURVEY_TRAY_EMPTY_WIDTH, SURVEY_TRAY_EMPTY_HEIGHT};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// The form at its natural size, its right and bottom edges on the tray's.
void CSurveyTrayFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t form = Form();
    if (!form)
        return;
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const Vec2 size = FrameGetNativeSizeFit(form, {sized->width, sized->height});
    // A tray 400 wide with a form 300 wide puts the form at x = 100; y = 0 is the bottom edge.
    FrameSetPosAndSize(form, {sized->width - size.x, 0}, size);
}

void CSurveyTrayFrame::OnSurveyRemoved(CharClient::ISurvey* survey) {
    const uint32_t form = Form();
    // Removal of a survey that is still waiting changes nothing on screen. During a fade-out the
    // form's id is already SURVEY_ID_NONE, so a later removal does not restart the fade.
    if (!form || CtlInstanceFromFrame<ISurveyFormFrame>(form)->GetSurveyId() != survey->GetSurveyId())
        return;
    // The form lets go of the survey now, while its frames stay up for the fade.
    CtlInstanceFromFrame<ISurveyFormFrame>(form)->SetSurvey(SURVEY_ID_NONE);
    StartFade(SURVEY_TRAY_FADE_OUT, SURVEY_FADE_OUT_SECONDS, 0);
}

void CSurveyTrayFrame::OnSurveyMgrDestroyed(CharClient::ISurveyMgr* mgr) {
    mgr->RemoveNotify(this);
    // With the pointer cleared TryOfferSurvey returns early and the destructor skips the manager;
    // a fade already under way still runs to its end.
    m_surveyMgr = nullptr;
}

void CSurveyTrayFrame::OnCharacterDestroyed(CharClient::CCharacter* character) {
    if (character != m_character)
        return;
    m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CSurveyTrayFrame::OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) {
    // Entering combat does not hide a form that is already up; the flag only holds back new
    // offers.
    if (character == m_character && !value)
        TryOfferSurvey();
}

}  // namespace

}  // namespace Ui::Survey

uint32_t SurveyTrayCreate(uint32_t sceneFrameId) {
    const uint32_t tray =
        FrameCreate(sceneFrameId, SURVEY_TRAY_STYLE, SURVEY_TRAY_SCENE_CHILD, SurveyTrayProc, nullptr);
    if (tray)
        FrameSetLayer(tray, SURVEY_TRAY_SCENE_LAYER);
    return tray;
}

void SurveyTrayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Survey::CSurveyTrayFrame::FrameProc(hdr, param, out);
}
