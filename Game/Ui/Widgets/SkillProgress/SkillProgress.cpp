// The root and its bars. The character's events map onto the bars by
// meaning: OnSkillStart starts a bar, OnSkillAnimHit is an execute,
// OnSkillEnd the order's finish with its result, OnSkillBegin the order
// ending without finishing (its abort), OnSkillOrderEvent the charge value
// (the order's result byte), OnSkillStep the step the animation reached.

#include "Game/Ui/Widgets/SkillProgress/SkillProgress.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Ui/Widgets/SkillProgress/SkpSegment.h"

#include <cmath>
#include <cstring>

namespace {

// One charge stage in decoded form: how long it lasts, and the charge value at which it counts as
// complete.
struct SkpChargeStage {
    float seconds;
    uint8_t threshold;
};

// A missing sequence and one without stage data both count as 0 stages, so callers that loop below
// this count never read a stage from a null pointer.
uint32_t SkpChargeStageCount(const CharCommon::PackAnimSequenceData* sequence) {
    return sequence && sequence->chargeStages.Data() ? sequence->chargeStages.Count() : 0;
}

// The 3-byte stage record: a 16-bit duration in milliseconds, the
// threshold byte.
SkpChargeStage SkpReadChargeStage(const CharCommon::PackAnimSequenceData* sequence, uint32_t index) {
    // The fields are copied out byte by byte because a record of 3 bytes puts every second one at
    // an odd address, where a direct 16-bit read would be misaligned. The index is not checked
    // here; it has to be below SkpChargeStageCount.
    const auto* bytes = reinterpret_cast<const uint8_t*>(sequence->chargeStages.Data() + index);
    uint16_t durationMs = 0;
    uint8_t threshold = 0;
    std::memcpy(&durationMs, bytes, sizeof(durationMs));
    std::memcpy(&threshold, bytes + sizeof(durationMs), sizeof(threshold));
    return {Ui::SkillProgress::SkillTimingSeconds(durationMs), threshold};
}

}  // namespace

// The order of the tests matters: the gathering slot wins whatever its timing is, and a chargeable
// loop wins over the executes. Past those two, a skill without a first execute gets no bar, since
// both remaining kinds are measured from that execute.
uint32_t SkillProgressChooseBar(uint32_t skillbarSlot, const Ui::SkillProgress::SkillTiming& timing,
                                uint32_t chargeStageCount) {
    if (skillbarSlot == CHAR_SKILLBAR_SLOT_GATHERING)
        return SKILL_PROGRESS_BAR_GATHER;
    if (timing.loopTimeMax > timing.loopTimeMin && chargeStageCount)
        return SKILL_PROGRESS_BAR_CHARGE;
    if (!timing.HasExecute1())
        return SKILL_PROGRESS_BAR_NONE;
    // Times are compared as whole milliseconds, not as float seconds. With executes at 0.5 s and
    // 2.5 s the window is 2500 - 500 = 2000; an unset second execute gives a window of 0 instead
    // of a number computed from the unset marker.
    const int64_t e1 = Ui::SkillProgress::SkillTimingWholeMs(timing.GetExecute1());
    const int64_t window = timing.GetExecute2() == Ui::SkillProgress::SKILL_TIMING_UNSET
                               ? 0
                               : Ui::SkillProgress::SkillTimingWholeMs(timing.GetExecute2()) - e1;
    if (window >= Ui::SkillProgress::SkillTimingWholeMs(SKILL_PROGRESS_CHANNEL_MIN_WINDOW) &&
        Ui::SkillProgress::SkillTimingWholeMs(timing.loopTimeMax) <= Ui::SkillProgress::SkillTimingWholeMs(SKILL_PROGRESS_CHANNEL_MAX_LOOP))
        return SKILL_PROGRESS_BAR_CHANNEL;
    return e1 >= Ui::SkillProgress::SkillTimingWholeMs(SKILL_PROGRESS_WARMUP_MIN) ? uint32_t{SKILL_PROGRESS_BAR_WARMUP}
                                                       : uint32_t{SKILL_PROGRESS_BAR_NONE};
}

// Counts the leading stages whose threshold the value has reached and stops at the first one it
// has not, so thresholds have to ascend. With thresholds 50, 100 and 255, a value of 49 gives 0,
// 50 gives 1, 120 gives 2 and 255 gives 3. That last answer equals the stage count and means every
// stage is complete, so it is no valid index.
uint32_t SkillProgressChargeStageIndex(const CharCommon::PackAnimSequenceData* sequence, uint8_t chargeValue) {
    const uint32_t count = SkpChargeStageCount(sequence);
    uint32_t index = 0;
    while (index < count && SkpReadChargeStage(sequence, index).threshold <= chargeValue)
        ++index;
    return index;
}

void SkillProgressPlaceRoot(uint32_t root, const FrameRect& sceneRect) {
    if (!root)
        return;
    const Vec2 size = FrameGetNativeSize(root);
    const float width = sceneRect.x1 - sceneRect.x0, height = sceneRect.y1 - sceneRect.y0;
    // Centres the root across the scene and puts its middle, not its top, at the given share of
    // the height. Only the scene's extent enters, not its origin: a root 200 wide in a scene 1000
    // wide gets x = 400.
    FrameSetPosAndSize(root, {(width - size.x) / 2, height * SKILL_PROGRESS_SCENE_HEIGHT - size.y / 2}, size);
}

namespace Ui::SkillProgress {

namespace {

using Def = CharClient::ICharacterNotify::Def;

// The segment styles of a cast and of a channelled part.
constexpr uint32_t SKP_STYLE_CAST = 5;
// The charge stages use the styles from 1 to 4, see StageStyle.
constexpr uint32_t SKP_STYLE_CHANNEL = 0;

// An unchecked downcast: a def of another class would pass through here, which is why the root
// looks at the type before it goes on. Null stays null.
const Content::ISkillDef* SkpSkillOf(Def def) {
    return static_cast<const Content::ISkillDef*>(def);
}

// Accepts 0, so callers can pass the result of a child lookup directly, even for a segment that
// was never made.
void SkpSendSegment(uint32_t segment, uint32_t msgId) {
    if (segment)
        FrameSendMsg(segment, msgId, nullptr, nullptr);
}

// Makes a segment and hands it its style and range before any start message, so it never runs
// without them. Callers pass the range as a temporary, so the pointer is good only during the
// call. The range holds the segment's start, its end and the end of the whole bar, in seconds.
uint32_t SkpCreateSegment(uint32_t bar, uint32_t childCode, int32_t layer, uint32_t style,
                          const SkillProgressSegmentRange& range, bool started) {
    const uint32_t segment = FrameCreate(bar, SKILL_PROGRESS_FRAME_STYLE, childCode, SkillProgressSegmentProc, nullptr);
    if (!segment)
        return 0;
    FrameSetLayer(segment, layer);
    FrameSendMsg(segment, SEGMENT_MSG_SET_STYLE, &style, nullptr);
    FrameSendMsg(segment, SEGMENT_MSG_SET_RANGE, const_cast<SkillProgressSegmentRange*>(&range), nullptr);
    if (started)
        SkpSendSegment(segment, SEGMENT_MSG_START);
    return segment;
}

// What the four bars share: the character they listen to, the one skill
// use they follow and its timing, the fades, the size. C adds Start (the
// segments), OnEnded (what an order's end does to them) and, with more
// than one segment, LayOut.
template <class C, class I>
class TSkpBar : public TFrame<C, I>, public CharClient::ICharacterNotify {
public:
    // The character holds a plain pointer to this listener, so a bar that is destroyed while still
    // subscribed has to take itself off the list.
    ~TSkpBar() { Unsubscribe(); }

    void OnCreate(const void*) { FrameEnableMouse(this->ThisFrame(), 0); }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        if (!timer)
            return;
        // The fade-out begins at the current opacity, so a bar that ends while still fading in
        // does not jump to full first. The frame is destroyed when the fade is done. Other timers
        // belong to the concrete bar.
        if (timer->timerId == SKILL_PROGRESS_TIMER_FADE_OUT)
            FrameFade(this->ThisFrame(), FRAME_FADE_DESTROY, FrameGetOpacity(this->ThisFrame()), 0,
                      SKILL_PROGRESS_FADE_OUT);
        else
            Self()->OnBarTimer(timer->timerId);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // Before the first start there are no segments to place. The test is on m_skillDef and not
        // on tracking, so a bar that has ended but is still fading can be laid out too.
        if (sized && m_skillDef)
            Self()->LayOut(sized->width, sized->height);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = SKILL_PROGRESS_BAR_NATIVE_SIZE.x;
        msg->answer[1] = SKILL_PROGRESS_BAR_NATIVE_SIZE.y;
    }

    // ISkillProgressBar.
    CharClient::CCharacter* GetCharacter() const override { return m_character; }
    const Content::ISkillDef* GetSkill() const override { return m_skillDef; }
    bool IsTracking() const override { return m_skillIsTracked; }
    const SkillTiming& GetTiming() const override { return m_timing; }

    // CharClient::ICharacterNotify.
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(character == m_character, "character == m_character");
        // Unsubscribe works through m_character, so the pointer may be cleared only afterwards.
        Unsubscribe();
        m_character = nullptr;
    }
    // This is the only caller of Start: a bar that has been told its character still has no
    // segments until a start event reaches it. The first start wins. m_skillDef stays set after
    // the skill has ended, so a later skill does not take over a bar that is fading out.
    void OnSkillStart(CharClient::CCharacter* character, IAgent*, Def skill, uint32_t,
                      const CharCommon::ISkillAnimationData* animationData) override {
        ASSERTMSG(character == m_character, "character == m_character");
        if (m_skillDef || !skill)
            return;
        ASSERTMSG(!m_skillIsTracked, "!m_skillIsTracked");
        m_skillDef = SkpSkillOf(skill);
        // The timing has to be ready before Start, which cuts the segments from it.
        m_timing.Compute(m_skillDef, animationData);
        Self()->Start();
        FrameFade(this->ThisFrame(), FRAME_FADE_FROM_SOURCE, 0, 1, Self()->FadeInTime());
        m_skillIsTracked = true;
        // Sized messages from before the start were dropped, so the new segments are laid out here
        // once with the size the frame already has. This must follow Start, which makes the
        // segments and sets the values LayOut divides by.
        const Vec2 size = FrameGetSize(this->ThisFrame());
        Self()->LayOut(size.x, size.y);
    }
    void OnSkillEnd(CharClient::CCharacter* character, IAgent*, Def skill, uint32_t,
                    const CharCommon::ISkillAnimationData*) override {
        if (Follows(character, skill))
            Self()->OnFinished();
    }
    // Ends the bar through OnEnded where OnSkillEnd uses OnFinished; the channel and charge bars
    // treat the two differently.
    void OnSkillBegin(CharClient::CCharacter* character, IAgent*, Def skill) override {
        if (Follows(character, skill))
            Self()->OnEnded();
    }

protected:
    // Whether the event is of the skill use the bar follows now.
    bool Follows(CharClient::CCharacter* character, Def skill) const {
        ASSERTMSG(character == m_character, "character == m_character");
        // Once tracking has stopped every event fails this test, so a finish that arrives after an
        // execute or a release does not end the bar a second time.
        return m_skillIsTracked && skill == m_skillDef;
    }
    // The bar stays visible for the delay, then the timer starts the fade that destroys it.
    void StopTracking() {
        m_skillIsTracked = false;
        FrameSetTimer(this->ThisFrame(), SKILL_PROGRESS_TIMER_FADE_OUT, SKILL_PROGRESS_FADE_OUT_DELAY);
    }
    // Null is allowed and leaves the bar without a character; the gather bar is cleared that way.
    void Subscribe(CharClient::CCharacter* character) {
        m_character = character;
        if (m_character)
            m_character->AddNotify(this);
    }
    // May be called repeatedly, as it checks the listener list first. It leaves m_character set,
    // so callers that let go of the character clear it themselves.
    void Unsubscribe() {
        if (m_character && m_character->HasNotify(this))
            m_character->RemoveNotify(this);
    }
    uint32_t Segment(uint32_t childCode) const { return this->GetChildFrame(childCode); }
    // The warm-up's and the gather bar's one segment: it fills the bar and
    // runs from 0 to the end.
    void StartSingleSegment(float end) const {
        SkpCreateSegment(this->ThisFrame(), SKILL_PROGRESS_SEGMENT_MAIN, 0, SKP_STYLE_CAST, {0, end, end}, true);
    }
    void LayOut(float width, float height) const {
        if (const uint32_t segment = Segment(SKILL_PROGRESS_SEGMENT_MAIN))
            FrameSetRect(segment, {0, 0, width, height});
    }
    float FadeInTime() const { return SKILL_PROGRESS_FADE_IN; }
    // Default for bars that set no timer of their own.
    void OnBarTimer(uint32_t) {}
    // By default a finished order only starts the fade-out and sends the segments nothing. The
    // channel and charge bars keep this; the warm-up and gather bars replace it with an interrupt.
    void OnFinished() { StopTracking(); }

    CharClient::CCharacter* m_character = nullptr;
    const Content::ISkillDef* m_skillDef = nullptr;
    bool m_skillIsTracked = false;
    SkillTiming m_timing;

private:
    // Hooks are resolved at compile time: a concrete bar replaces one by declaring the same name,
    // which hides the version here. There is no override check, so calls to a hook have to go
    // through Self() to reach the replacement.
    C* Self() { return static_cast<C*>(this); }
};

// A bar told its character once by control message.
template <class C>
class TSkpOrderBar : public TSkpBar<C, ISkillProgressBar> {
public:
    // The only control message is the one that sets the character; any other is reported by the
    // assert and dropped.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != SKILL_PROGRESS_MSG_SET_CHARACTER) {
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            return;
        }
        auto* character = static_cast<CharClient::CCharacter*>(param);
        ASSERTMSG(!this->m_character, "!m_character");
        ASSERTMSG(character, "character");
        // Repeats both asserted conditions, so that where an assert lets the code run on, the bar
        // neither subscribes to a second character nor to null.
        if (!this->m_character && character)
            this->Subscribe(character);
    }
};

// The segment fills from nothing to the first execute; an execute finishes
// it, the order's finish or end interrupts it.
class CSkillProgressWarmupFrame final : public TSkpOrderBar<CSkillProgressWarmupFrame> {
public:
    void Start() const { StartSingleSegment(m_timing.HasExecute1() ? m_timing.GetExecute1() : 0); }
    void OnFinished() { Interrupt(); }
    void OnEnded() { Interrupt(); }
    // Only the first execute, index 0, completes the bar. Tracking stops right after it, so the
    // order's own finish, which comes later, does not turn the completed segment into an
    // interrupted one.
    void OnSkillAnimHit(CharClient::CCharacter* character, Def skill, uint32_t index, bool) override {
        if (!Follows(character, skill) || index != 0)
            return;
        SkpSendSegment(Segment(SKILL_PROGRESS_SEGMENT_MAIN), SEGMENT_MSG_FINISH);
        StopTracking();
    }

private:
    void Interrupt() {
        SkpSendSegment(Segment(SKILL_PROGRESS_SEGMENT_MAIN), SEGMENT_MSG_INTERRUPT);
        StopTracking();
    }
};

// A cast segment up to the first execute, then the channelled segment up
// to the last one.
class CSkillProgressChannelFrame final : public TSkpOrderBar<CSkillProgressChannelFrame> {
public:
    // With a first execute at 0 there is nothing to cast: the cast segment is left out and the
    // channelled one starts at once. Otherwise the channelled segment is made now but waits for
    // the execute event to start it.
    void Start() {
        m_execute1 = m_timing.HasExecute1() ? m_timing.GetExecute1() : 0;
        m_execute2 = m_timing.HasExecute1() ? m_timing.GetExecute2() : 0;
        m_executeReached = m_execute1 == 0;
        if (!m_executeReached)
            SkpCreateSegment(ThisFrame(), SKILL_PROGRESS_SEGMENT_CAST, 0, SKP_STYLE_CAST, {0, m_execute1, m_execute2},
                             true);
        SkpCreateSegment(ThisFrame(), SKILL_PROGRESS_SEGMENT_MAIN, 1, SKP_STYLE_CHANNEL,
                         {m_execute1, m_execute2, m_execute2}, m_executeReached);
    }
    void LayOut(float width, float height) const {
        // Splits the width in proportion to time. With executes at 1 s and 4 s and a width of 200,
        // c is 50: the cast takes 0 to 50 and the channel 50 to 200. A last execute of 0 would
        // divide by zero, so c is 0 and the channel gets the whole width.
        const float c = m_execute2 > 0 ? m_execute1 / m_execute2 * width : 0;
        if (const uint32_t cast = Segment(SKILL_PROGRESS_SEGMENT_CAST))
            FrameSetRect(cast, {0, 0, c, height});
        if (const uint32_t channel = Segment(SKILL_PROGRESS_SEGMENT_MAIN))
            FrameSetRect(channel, {c, 0, width, height});
    }
    // Tells both segments, since the order can end during the cast or during the channel; a cast
    // segment that was never made is skipped.
    void OnEnded() {
        SkpSendSegment(Segment(SKILL_PROGRESS_SEGMENT_MAIN), SEGMENT_MSG_INTERRUPT);
        SkpSendSegment(Segment(SKILL_PROGRESS_SEGMENT_CAST), SEGMENT_MSG_INTERRUPT);
        StopTracking();
    }
    // The timer set at the first execute marks the end of the channel, so the segment finishes by
    // the clock and not by a later execute event.
    void OnBarTimer(uint32_t timerId) {
        if (timerId == SKILL_PROGRESS_TIMER_CHANNEL_END)
            SkpSendSegment(Segment(SKILL_PROGRESS_SEGMENT_MAIN), SEGMENT_MSG_FINISH);
    }
    // The moment the cast turns into the channel. Later executes have another index, and
    // m_executeReached keeps a repeated first one from restarting the channel and its timer.
    void OnSkillAnimHit(CharClient::CCharacter* character, Def skill, uint32_t index, bool) override {
        if (!Follows(character, skill) || index != 0 || m_executeReached)
            return;
        SkpSendSegment(Segment(SKILL_PROGRESS_SEGMENT_CAST), SEGMENT_MSG_FINISH);
        SkpSendSegment(Segment(SKILL_PROGRESS_SEGMENT_MAIN), SEGMENT_MSG_START);
        // Counted from now, the first execute: with executes at 1 s and 4 s the channel ends 3 s
        // later.
        FrameSetTimer(ThisFrame(), SKILL_PROGRESS_TIMER_CHANNEL_END, m_execute2 - m_execute1);
        m_executeReached = true;
    }

private:
    bool m_executeReached = false;
    float m_execute1 = 0, m_execute2 = 0;
};

// One segment per charge stage; the charge value moves the running stage
// on, the loop's end step releases the charge.
class CSkillProgressChargeFrame final : public TSkpOrderBar<CSkillProgressChargeFrame> {
public:
    float FadeInTime() const { return SKILL_PROGRESS_CHARGE_FADE_IN; }
    void Start() {
        const CharCommon::PackAnimSequenceData* sequence = m_timing.m_skillAnimation;
        m_stageCount = SkpChargeStageCount(sequence);
        // Without stages m_chargeStageIndex stays -1, which makes the order event handler return
        // early and CurrentStage answer 0.
        if (!m_stageCount) {
            LogMsg(LOG_SEVERITY_ERROR, "Skill progress: charge skill %u has no charge stages",
                   m_skillDef->GetDataId());
            return;
        }
        // The durations are summed in a pass of their own because each segment needs the total
        // when it is made.
        float total = 0;
        for (uint32_t i = 0; i < m_stageCount; ++i)
            total += SkpReadChargeStage(sequence, i).seconds;
        m_total = total;
        float start = 0;
        for (uint32_t i = 0; i < m_stageCount; ++i) {
            // Stages lie end to end: durations of 1, 0.5 and 0.5 s give the ranges {0, 1, 2}, {1,
            // 1.5, 2} and {1.5, 2, 2}. None is started in the loop; only the first is, below.
            const float end = start + SkpReadChargeStage(sequence, i).seconds;
            SkpCreateSegment(ThisFrame(), SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + i, int32_t(i), StageStyle(i),
                             {start, end, total}, false);
            start = end;
        }
        m_chargeStageIndex = 0;
        SkpSendSegment(Segment(SKILL_PROGRESS_SEGMENT_CHARGE_FIRST), SEGMENT_MSG_START);
    }
    void LayOut(float width, float height) const {
        float x = 0;
        for (uint32_t i = 0; i < m_stageCount; ++i) {
            // Each stage gets the width its duration earns: stages of 1, 0.5 and 0.5 s on a width
            // of 200 take 100, 50 and 50. If all durations are 0 the stages share the width
            // equally. The durations are read from the animation data again on every layout, so
            // that data has to outlive the bar.
            const float share = m_total > 0 ? SkpReadChargeStage(m_timing.m_skillAnimation, i).seconds / m_total
                                            : 1.0f / float(m_stageCount);
            const float w = share * width;
            if (const uint32_t segment = Segment(SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + i))
                FrameSetRect(segment, {x, 0, x + w, height});
            x += w;
        }
    }
    void OnEnded() { Release(); }
    // Moves the running stage to the one the charge value has reached. The event names its skill
    // by uid and not by def, so Follows cannot be used here.
    void OnSkillOrderEvent(CharClient::CCharacter* character, uint32_t, uint32_t skillUid,
                           uint32_t chargeValue) override {
        ASSERTMSG(character == m_character, "character == m_character");
        if (!m_skillIsTracked || skillUid != m_skillDef->GetUid() || m_chargeStageIndex < 0)
            return;
        // Only the low byte of the value counts, since the thresholds are bytes too.
        const uint32_t reached = SkillProgressChargeStageIndex(m_timing.m_skillAnimation, uint8_t(chargeValue));
        // Finished segments are not reopened, so a value that falls below the current stage is
        // logged and ignored.
        if (int32_t(reached) < m_chargeStageIndex) {
            LogMsg(LOG_SEVERITY_ERROR, "Skill progress: charge value %u goes back to stage %u from %d; ignored",
                   chargeValue, reached, m_chargeStageIndex);
            return;
        }
        // Walks through every stage in between, so a value that jumps from stage 0 to stage 2
        // still finishes 0, starts and finishes 1, then starts 2. If all stages are complete the
        // index ends at the stage count; CurrentStage is then 0 and the last start message goes
        // nowhere.
        while (m_chargeStageIndex != int32_t(reached)) {
            SkpSendSegment(CurrentStage(), SEGMENT_MSG_FINISH);
            ++m_chargeStageIndex;
            SkpSendSegment(CurrentStage(), SEGMENT_MSG_START);
        }
    }
    void OnSkillStep(CharClient::CCharacter* character, IAgent*, Def skill, uint32_t, uint32_t stepIndex,
                     const CharCommon::ISkillAnimationData*) override {
        // The step that ends the loop is where the charge is let go, which can come before the
        // order itself finishes. The step index is compared only if the timing has a loop.
        if (Follows(character, skill) && m_timing.HasLoop() && stepIndex == m_timing.m_loopTermStepIndex)
            Release();
    }

    // Stages 0, 1 and 2 get the styles 1, 2 and 3; every later stage shares style 4.
    static uint32_t StageStyle(uint32_t stage) { return stage < 3 ? stage + 1 : 4; }

private:
    // Answers 0 both before the first stage (-1) and past the last one, so callers can send
    // without checking the range.
    uint32_t CurrentStage() const {
        return m_chargeStageIndex >= 0 && uint32_t(m_chargeStageIndex) < m_stageCount
                   ? Segment(SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + uint32_t(m_chargeStageIndex))
                   : 0;
    }
    // Interrupts only the stage that is running, leaving earlier ones finished and later ones
    // unstarted. If the last stage was already complete there is nothing to interrupt and the bar
    // just fades.
    void Release() {
        SkpSendSegment(CurrentStage(), SEGMENT_MSG_INTERRUPT);
        StopTracking();
    }

    // -1 until Start has made stages, then the running stage; equal to m_stageCount once all are
    // complete.
    int32_t m_chargeStageIndex = -1;
    uint32_t m_stageCount = 0;
    float m_total = 0;
};

// The gathering slot's bar: one segment up to the first execute (or over
// the whole animation of a skill without one); the order's finish or end
// lets the character go.
class CSkillProgressGatherFrame final : public TSkpBar<CSkillProgressGatherFrame, ISkillProgressGatherFrame> {
public:
    // Unlike the order bars, this one may be given another character or null later. Setting the
    // same one again returns early, so it is not subscribed twice.
    void SetCharacter(CharClient::CCharacter* character) override {
        if (character == m_character)
            return;
        Unsubscribe();
        Subscribe(character);
    }
    void Start() const {
        // Without an execute the bar runs over intro, longest loop and outro: 0.5, 2 and 0.5 s
        // make a bar of 3 s.
        StartSingleSegment(m_timing.HasExecute1() ? m_timing.GetExecute1()
                                                  : m_timing.introTime + m_timing.loopTimeMax + m_timing.outroTime);
    }
    void OnFinished() { LetGo(); }
    void OnEnded() { LetGo(); }

private:
    // Unsubscribes while m_character is still set and clears it afterwards. From here on the
    // getters answer null and sized messages are ignored, while the frame itself stays until its
    // fade-out is over.
    void LetGo() {
        SkpSendSegment(Segment(SKILL_PROGRESS_SEGMENT_MAIN), SEGMENT_MSG_INTERRUPT);
        Unsubscribe();
        m_character = nullptr;
        m_skillDef = nullptr;
        StopTracking();
    }
};

// The protected destructor keeps the root from being deleted through this interface; its frame
// owns it.
class ISkillProgressRoot {
public:
    virtual CharClient::CCharacter* GetCharacter() const = 0;

protected:
    ~ISkillProgressRoot() = default;
};

// Makes a bar for each started ability that earns one. Bars listen to the character and end on
// their own, so the root keeps no list of them and several can be on screen at once, a new one
// over those still fading.
class CSkillProgressRootFrame final : public TFrame<CSkillProgressRootFrame, ISkillProgressRoot>,
                                      public CharClient::ICharacterNotify {
public:
    ~CSkillProgressRootFrame() { Unsubscribe(); }

    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), 0); }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != SKILL_PROGRESS_MSG_SET_CHARACTER) {
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            return;
        }
        // May come any number of times, and null clears the character, unlike the message of the
        // same id sent to a bar.
        SetCharacter(static_cast<CharClient::CCharacter*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
        // Bars do not follow the root's size on their own, so each child is centred again.
        for (uint32_t bar = FrameGetRelated(ThisFrame(), FRAME_REL_FIRST_CHILD, 0); bar;
             bar = FrameGetRelated(ThisFrame(), FRAME_REL_NEXT_CHILD, bar))
            Place(bar);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = SKILL_PROGRESS_ROOT_NATIVE_SIZE.x;
        msg->answer[1] = SKILL_PROGRESS_ROOT_NATIVE_SIZE.y;
    }

    CharClient::CCharacter* GetCharacter() const override { return m_character; }

    // CharClient::ICharacterNotify.
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(character == m_character, "character == m_character");
        // The bars go first, since they are subscribed to the same character.
        FrameDestroyChildren(ThisFrame());
        Unsubscribe();
        m_character = nullptr;
    }
    void OnSkillStart(CharClient::CCharacter* character, IAgent*, Def skill, uint32_t skillbarSlot,
                      const CharCommon::ISkillAnimationData* animationData) override {
        ASSERTMSG(character == m_character, "character == m_character");
        const Content::ISkillDef* skillDef = SkpSkillOf(skill);
        // Only abilities have a bar here. The type is checked before the timing is computed from
        // the def.
        if (!skillDef || skillDef->GetType() != Content::SKILL_TYPE_ABILITY) {
            LogMsg(LOG_SEVERITY_ERROR, "Skill progress: skill %u started is no ability",
                   skillDef ? skillDef->GetDataId() : 0u);
            return;
        }
        // This timing only serves the choice of bar; the bar computes its own when it handles the
        // start event.
        SkillTiming timing;
        timing.Compute(skillDef, animationData);
        switch (SkillProgressChooseBar(skillbarSlot, timing, SkpChargeStageCount(timing.m_skillAnimation))) {
        case SKILL_PROGRESS_BAR_GATHER:
            // The gather bar takes its character through its interface, as it has no handler for
            // the control message the other bars are told by.
            if (const uint32_t bar = CreateBar(SkillProgressGatherProc))
                CtlInstanceFromFrame<ISkillProgressGatherFrame>(bar)->SetCharacter(m_character);
            break;
        case SKILL_PROGRESS_BAR_CHARGE: TellCharacter(CreateBar(SkillProgressChargeProc)); break;
        case SKILL_PROGRESS_BAR_CHANNEL: TellCharacter(CreateBar(SkillProgressChannelProc)); break;
        case SKILL_PROGRESS_BAR_WARMUP: TellCharacter(CreateBar(SkillProgressWarmupProc)); break;
        default: break;
        }
    }

private:
    void SetCharacter(CharClient::CCharacter* character) {
        // Setting the same character again must not destroy the bars that are running.
        if (character == m_character)
            return;
        FrameDestroyChildren(ThisFrame());
        Unsubscribe();
        m_character = character;
        if (m_character)
            m_character->AddNotify(this);
    }
    void Unsubscribe() {
        if (m_character && m_character->HasNotify(this))
            m_character->RemoveNotify(this);
    }
    // A new bar above the earlier ones, centred.
    uint32_t CreateBar(FFrameProc proc) {
        // Child codes count up and are not reused, so a new bar cannot collide with one that is
        // still fading out.
        const uint32_t bar = FrameCreate(ThisFrame(), SKILL_PROGRESS_FRAME_STYLE, m_nextChildCode++, proc, nullptr);
        if (!bar)
            return 0;
        FrameSetLayer(bar, int32_t(m_nextLayer++));
        // Placed before the caller hands over the character, so the bar already has its size when
        // it lays out its segments.
        Place(bar);
        return bar;
    }
    void TellCharacter(uint32_t bar) const {
        if (bar)
            FrameSendMsg(bar, SKILL_PROGRESS_MSG_SET_CHARACTER, m_character, nullptr);
    }
    void Place(uint32_t bar) const {
        const Vec2 size = FrameGetSize(ThisFrame());
        const Vec2 native = FrameGetNativeSize(bar);
        // Keeps the bar at its native size: a bar 200 wide in a root 300 wide gets x = 50. A bar
        // larger than the root gets a negative offset and sticks out equally on both sides.
        FrameSetPosAndSize(bar, {(size.x - native.x) / 2, (size.y - native.y) / 2}, native);
    }

    CharClient::CCharacter* m_character = nullptr;
    // Neither counter is reset, not even when the character changes.
    uint32_t m_nextChildCode = 0;
    uint32_t m_nextLayer = 0;
};

}  // namespace

}  // namespace Ui::SkillProgress

// The procs bind a frame to its class; the root passes those of the bars to FrameCreate to choose
// which kind it makes.
void SkillProgressRootProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillProgress::CSkillProgressRootFrame::FrameProc(hdr, param, out);
}
void SkillProgressChannelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillProgress::CSkillProgressChannelFrame::FrameProc(hdr, param, out);
}
void SkillProgressChargeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillProgress::CSkillProgressChargeFrame::FrameProc(hdr, param, out);
}
void SkillProgressWarmupProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillProgress::CSkillProgressWarmupFrame::FrameProc(hdr, param, out);
}
void SkillProgressGatherProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillProgress::CSkillProgressGatherFrame::FrameProc(hdr, param, out);
}
