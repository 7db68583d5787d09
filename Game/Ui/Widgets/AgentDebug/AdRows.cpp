/*
 * Implements the rows of the debug panel: health bars, text lines and the selection display, each
 * a frame that receives its subject by message and tolerates null. Free functions turn plain
 * numbers into bar segments, bracket quads and strings, and the frame classes feed them live
 * values and draw or show the result. Two templates hold the shared behaviour of bars and text
 * rows and call into the concrete class for its data. Rows that register as listeners must
 * unregister before they go. Text rows refresh on the advance message, the score on a timer, and
 * the selection brackets repaint when a selection change concerns their agent.
 */
#include "Game/Ui/Widgets/AgentDebug/AdRows.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentDebug/AdCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The four parts of a health bar: the filled part, the stretch just lost, the stretch just gained,
// and the remainder.
constexpr uint32_t AGENT_DEBUG_HEALTH_COLOR = 0xC0C03030;
constexpr uint32_t AGENT_DEBUG_FALL_COLOR = 0xC0C0C030;
constexpr uint32_t AGENT_DEBUG_RISE_COLOR = 0xC030C0C0;
constexpr uint32_t AGENT_DEBUG_EMPTY_COLOR = 0xC0101010;
constexpr uint32_t AGENT_DEBUG_HOVER_AUTO_COLOR = 0xF0E05050;
constexpr uint32_t AGENT_DEBUG_HOVER_COLOR = 0xF0E0E020;
constexpr uint32_t AGENT_DEBUG_SELECTED_COLOR = 0xF0E0E0E0;
constexpr float AGENT_DEBUG_BRACKET_LENGTH = 6, AGENT_DEBUG_BRACKET_THICKNESS = 3;
constexpr uint32_t AGENT_DEBUG_ROW_LAYER = 0;

// Widens character by character without decoding, so it fits ASCII text only, which the formats
// used here produce.
std::u16string AgentDebugWiden(const char* text) { return std::u16string(text, text + std::strlen(text)); }

template <class... Args>
std::u16string AgentDebugPrint(const char* format, Args... args) {
    // Longer output is cut to 127 characters and a terminator. The arguments go through a C
    // variadic call, so their types must match the format; callers cast float to double and pass
    // int32_t for %d.
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), format, args...);
    return AgentDebugWiden(buffer);
}

void AgentDebugAddSegment(std::vector<AgentDebugBarSegment>* segments, float from, float to, uint32_t color,
                          float minWidth) {
    // Bounds are fractions of the bar's width. Empty and reversed spans are dropped even with a
    // minWidth of 0, so callers need not test for them.
    if (to > from && to - from >= minWidth)
        segments->push_back({from, to, color});
}

// The four corners of rect, each a horizontal and a vertical quad.
void AgentDebugAddCorners(std::vector<AgentDebugQuad>* quads, const FrameRect& r, uint32_t color) {
    const float l = AGENT_DEBUG_BRACKET_LENGTH, t = AGENT_DEBUG_BRACKET_THICKNESS;
    for (const float x : {r.x0, r.x1}) {
        for (const float y : {r.y0, r.y1}) {
            // The signs point from the corner into the rectangle. For x0 = 10 and x1 = 50 the
            // horizontal quads span 10 to 16 and 44 to 50. At the far edges the step is negative,
            // hence the min and max that put each quad's bounds back in order.
            const float sx = x == r.x0 ? 1.0f : -1.0f, sy = y == r.y0 ? 1.0f : -1.0f;
            quads->push_back({{std::min(x, x + sx * l), std::min(y, y + sy * t), std::max(x, x + sx * l),
                               std::max(y, y + sy * t)},
                              color});
            quads->push_back({{std::min(x, x + sx * t), std::min(y, y + sy * l), std::max(x, x + sx * t),
                               std::max(y, y + sy * l)},
                              color});
        }
    }
}

IAgent* AgentDebugControlledAgent() {
    CharClient::CContext* characters = CharClientContext();
    // Null without a character context as well as without a controlled agent.
    return characters ? characters->GetControlledAgent() : nullptr;
}

}  // namespace

// Splits the bar at the real and the smoothed health. With 30 of 100 and a smoothed 50 it gives
// health to 0.3, fall to 0.5 and empty to 1. With 70 and a smoothed 50 it gives health to 0.5,
// rise to 0.7 and empty to 1.
std::vector<AgentDebugBarSegment> AgentDebugHealthSegments(float current, float maximum, float smoothed,
                                                           float minWidth) {
    std::vector<AgentDebugBarSegment> segments;
    // Written as a negation so that a NaN maximum lands here too, along with zero and negative
    // ones. It keeps the divisions below from a zero divisor and answers one segment in the
    // backdrop colour.
    if (!(maximum > 0)) {
        segments.push_back({0, 1, AGENT_DEBUG_BACKDROP_COLOR});
        return segments;
    }
    // Clamped, so health above the maximum fills the bar and does not run past it.
    const float f = std::clamp(current / maximum, 0.0f, 1.0f);
    const float s = std::clamp(smoothed / maximum, 0.0f, 1.0f);
    if (s > f) {
        AgentDebugAddSegment(&segments, 0, f, AGENT_DEBUG_HEALTH_COLOR, minWidth);
        AgentDebugAddSegment(&segments, f, s, AGENT_DEBUG_FALL_COLOR, minWidth);
    } else {
        AgentDebugAddSegment(&segments, 0, s, AGENT_DEBUG_HEALTH_COLOR, minWidth);
        AgentDebugAddSegment(&segments, s, f, AGENT_DEBUG_RISE_COLOR, minWidth);
    }
    // Begins where the longer of the two values ends; at full health the span is empty and gets
    // dropped.
    AgentDebugAddSegment(&segments, std::max(f, s), 1, AGENT_DEBUG_EMPTY_COLOR, minWidth);
    return segments;
}

std::u16string AgentDebugAttitudeText(const char16_t* name, uint32_t attitude) {
    static const char16_t* const s_attitudes[] = {u" Attitude: Friendly", u" Attitude: Hostile",
                                                  u" Attitude: Indifferent", u" Attitude: Neutral"};
    // Values past the table read as Neutral: an attitude of 7 uses index 3. A null name leaves
    // just the attitude part.
    return std::u16string(name ? name : u"") + s_attitudes[std::min<uint32_t>(attitude, 3)];
}

// Example: 12.34 gives "Distance: 12.3". Expanded with a hate of 5, a second line "Hate: 5"
// follows, ended by a line break that makes the row taller.
std::u16string AgentDebugAiText(float distance, bool expanded, int32_t hate) {
    std::u16string text = AgentDebugPrint("Distance: %.1f", double(distance));
    if (expanded)
        text += u"\n" + (hate == AGENT_DEBUG_NO_HATE ? u"Hate: None" : AgentDebugPrint("Hate: %d", hate)) + u"\n";
    return text;
}

std::u16string AgentDebugScoreText(float score) { return AgentDebugPrint("A.S. Score: %0.3f", double(score)); }

// Auto selection alone draws nothing; it only changes the colour of the hover brackets.
std::vector<AgentDebugQuad> AgentDebugBrackets(const FrameRect& rect, bool hovered, bool autoSelected,
                                               bool selected) {
    std::vector<AgentDebugQuad> quads;
    if (hovered)
        AgentDebugAddCorners(&quads, rect, autoSelected ? AGENT_DEBUG_HOVER_AUTO_COLOR : AGENT_DEBUG_HOVER_COLOR);
    if (selected) {
        // When both sets show, the selected one moves inward by the thickness of 3 so the hover
        // brackets stay visible. A rectangle from 0 to 40 then has its selected corners at 3 and
        // 37.
        const float inset = hovered ? AGENT_DEBUG_BRACKET_THICKNESS : 0;
        AgentDebugAddCorners(&quads, {rect.x0 + inset, rect.y0 + inset, rect.x1 - inset, rect.y1 - inset},
                             AGENT_DEBUG_SELECTED_COLOR);
    }
    return quads;
}

namespace Ui::AgentDebug {

// --- Health bars ---

// A bar's subject's health; not known without a subject.
struct AgentDebugHealth {
    bool known = false;
    float current = 0, maximum = 0;
};

// A bar of the subject's health with a smoothed value that follows it.
// The bar listens to its subject (C is the subject's listener) and C reads
// the health from it.
template <class C, class Subject>
class THealthBarFrame : public TAgentDebugFrame<C> {
public:
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // The sender must pass exactly a Subject pointer, since the cast from void* cannot check
        // it.
        if (hdr.msgId == AGENT_DEBUG_ROW_MSG_SET_SUBJECT)
            SetSubject(static_cast<Subject*>(param));
        else
            AgentStatusAssertUnknownMsg(hdr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = AGENT_DEBUG_HEALTH_BAR_SIZE.x;
        msg->answer[1] = AGENT_DEBUG_HEALTH_BAR_SIZE.y;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
        // Without a known health there is nothing to follow, and the bar is not repainted from
        // here.
        if (!advance || !Self()->Read().known)
            return;
        // The target is renewed before the damping step, so this frame already moves toward the
        // present health.
        if (Self()->Follows())
            m_smoothed.target = Self()->Read().current;
        MathSmoothDamp(&m_smoothed, advance->elapsed);
        FrameInvalidate(this->ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (!paint)
            return;
        const AgentDebugHealth health = Self()->Read();
        const float width = paint->x1 - paint->x0;
        // One unit of the bar's width as a fraction: at a width of 120, segments shorter than
        // 1/120 are dropped. A width of 0 or less gives 0 and avoids the division.
        const float minWidth = C::DROPS_THIN_SEGMENTS && width > 0 ? 1 / width : 0;
        // An unknown health is passed as a maximum of 0, which yields the single backdrop segment.
        for (const AgentDebugBarSegment& segment : AgentDebugHealthSegments(
                 health.current, health.known ? health.maximum : 0, m_smoothed.value, minWidth))
            UiCommonDrawSolid(this->ThisFrame(),
                              {paint->x0 + width * segment.from, paint->y0, paint->x0 + width * segment.to, paint->y1},
                              AGENT_DEBUG_ROW_LAYER, segment.color);
    }

protected:
    // Listens to the new subject; the smoothed value starts at its health,
    // so a new bar shows no fall.
    void SetSubject(Subject* subject) {
        // Returning here keeps the bar from registering twice with the same subject.
        if (subject == m_subject)
            return;
        // Unregisters from the old subject while its pointer is still held, then registers with
        // the new one, so the bar listens to one subject at a time.
        if (m_subject)
            m_subject->RemoveNotify(Self());
        m_subject = subject;
        if (m_subject)
            m_subject->AddNotify(Self());
        const AgentDebugHealth health = Self()->Read();
        m_smoothed = {AGENT_DEBUG_HEALTH_SMOOTH_SECONDS, health.current, health.current, 0};
        FrameInvalidate(this->ThisFrame());
    }

    // Not owned. It is set exactly while the bar is registered with it, and the concrete classes
    // clear it when told that the subject ends.
    Subject* m_subject = nullptr;

private:
    // Reaches Read, Follows and the listener base of the concrete class without virtual calls.
    C* Self() { return static_cast<C*>(this); }

    MathSmoothDampState m_smoothed = {AGENT_DEBUG_HEALTH_SMOOTH_SECONDS, 0, 0, 0};
};

// Listens to the character's health only to stay told of its end.
class CCharHealthFrame final : public THealthBarFrame<CCharHealthFrame, CharClient::CHealth>,
                               public CharClient::IHealthNotify {
public:
    static constexpr bool DROPS_THIN_SEGMENTS = true;
    // Done in this destructor and not the template's, because SetSubject uses the concrete object
    // through Self, which is gone once the base destructor runs.
    ~CCharHealthFrame() { SetSubject(nullptr); }
    // Just forgets the pointer, without unregistering from a health that is being destroyed. Read
    // then answers not known.
    void OnHealthDestroyed(CharClient::CCharacter*) override { m_subject = nullptr; }
    AgentDebugHealth Read() const {
        if (!m_subject)
            return {};
        return {true, m_subject->GetHealth(), m_subject->GetHealthMax()};
    }
    // Needs no test of its own, as the advance handler asks only once the health is known.
    bool Follows() const { return true; }
};

// Tells its floater of its gadget's health changes.
class CGadgetHealthFrame final : public THealthBarFrame<CGadgetHealthFrame, GadgetClient::IHealth>,
                                 public GadgetClient::IHealthNotify {
public:
    static constexpr bool DROPS_THIN_SEGMENTS = false;
    ~CGadgetHealthFrame() { SetSubject(nullptr); }
    // The three changes are treated alike. The bar picks up new values by reading them on each
    // advance, so these calls serve the floater, not the drawing.
    void OnHealthChanged(GadgetClient::IHealth* health, float) override { Changed(health); }
    void OnMaxHealthChanged(GadgetClient::IHealth* health, float) override { Changed(health); }
    void OnHealthRateChanged(GadgetClient::IHealth* health, float) override { Changed(health); }
    // Goes through SetSubject, so the bar also unregisters, resets its smoothed value and repaints
    // as empty.
    void OnHealthOwnerDestroyed(GadgetClient::IGadget*) override { SetSubject(nullptr); }
    AgentDebugHealth Read() const {
        if (!m_subject)
            return {};
        return {true, m_subject->GetValue(), m_subject->GetMax()};
    }
    bool Follows() const { return m_subject != nullptr; }

private:
    void Changed(GadgetClient::IHealth* health) {
        ASSERTMSG(health == m_subject, "health == m_subject");
        // The floater answers this by working out its row visibility again, which may hide or show
        // this very bar.
        NotifyParent(AGENT_DEBUG_NOTIFY_HEALTH_CHANGED, 0, nullptr);
    }
};

// --- Text rows ---

// A row of one text (child 1) beside an optional "+"/"-" button (child
// 0), refreshed every frame while it has its subject, a visual agent.
template <class C>
class TTextRowFrame : public TAgentDebugFrame<C> {
public:
    void OnCreate(const void*) {
        // HAS_BUTTON is a constant of the concrete class. The row starts collapsed, so the first
        // label is "+".
        if (C::HAS_BUTTON)
            AgentDebugCreateButton(this->ThisFrame(), AGENT_DEBUG_ROW_CHILD_BUTTON, m_expanded);
        AgentDebugCreateText(this->ThisFrame(), AGENT_DEBUG_ROW_CHILD_TEXT);
        FrameInvalidateLayout(this->ThisFrame());
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == AGENT_DEBUG_ROW_MSG_SET_SUBJECT) {
            m_visual.Set(static_cast<IAvAgent*>(param));
            // Refreshed at once, with null as well: the advance handler skips a row without a
            // visual, so the old text would otherwise stay.
            Refresh();
        } else {
            AgentStatusAssertUnknownMsg(hdr);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        if (m_visual.Get())
            Refresh();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        // A row without a button ignores child notifications altogether.
        if (!C::HAS_BUTTON || !notify || notify->childCode != AGENT_DEBUG_ROW_CHILD_BUTTON ||
            notify->notifyId != CTL_TEXT_BTN_NOTIFY_ACTIVATED)
            return;
        m_expanded = !m_expanded;
        AgentDebugLabelButton(this->GetChildFrame(AGENT_DEBUG_ROW_CHILD_BUTTON), m_expanded);
        // The text may depend on the expanded flag; a change in it also brings a new measurement.
        Refresh();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 text = FrameGetNativeSize(this->GetChildFrame(AGENT_DEBUG_ROW_CHILD_TEXT));
        const float button = C::HAS_BUTTON ? AGENT_DEBUG_BUTTON_SIZE : 0;
        // The text sits beside the button, so widths add and the taller one sets the height. A
        // button of 16 with a text of 90x12 gives 106 by 16.
        msg->answer[0] = button + text.x;
        msg->answer[1] = std::max(button, text.y);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
        const Vec2 size = FrameGetSize(this->ThisFrame());
        const float button = C::HAS_BUTTON ? AGENT_DEBUG_BUTTON_SIZE : 0;
        // Button and text both line up with the edge at size.y. In a row 30 high, a text 12 high
        // is placed at y 18.
        if (const uint32_t child = this->GetChildFrame(AGENT_DEBUG_ROW_CHILD_BUTTON))
            FrameSetPosAndSize(child, {0, size.y - button}, {button, button});
        // The text keeps its native size and is not stretched to the row.
        if (const uint32_t child = this->GetChildFrame(AGENT_DEBUG_ROW_CHILD_TEXT)) {
            const Vec2 text = FrameGetNativeSize(child);
            FrameSetPosAndSize(child, {button, size.y - text.y}, text);
        }
    }

protected:
    IAvAgent* Visual() const { return m_visual.Get(); }
    bool Expanded() const { return m_expanded; }

private:
    void Refresh() {
        // Asks the concrete class for the whole text each time.
        const std::u16string text = static_cast<C*>(this)->Text();
        // Called on each advance, so an equal text returns before the child is touched and the
        // floater's size is disturbed.
        if (text == m_shown)
            return;
        m_shown = text;
        AgentDebugSetText(this->GetChildFrame(AGENT_DEBUG_ROW_CHILD_TEXT), m_shown.c_str());
        FrameInvalidateNativeSize(this->ThisFrame());
    }

    TAvAgentRef m_visual;
    bool m_expanded = false;
    // The text last given to the child; it starts empty, so an empty first text sets nothing.
    std::u16string m_shown;
};

class CGadgetAttitudeFrame final : public TTextRowFrame<CGadgetAttitudeFrame> {
public:
    static constexpr bool HAS_BUTTON = false;
    // Goes from the visual to its agent to the gadget, and answers an empty text if the visual or
    // the gadget is missing.
    std::u16string Text() const {
        GadgetClient::IGadget* gadget = Visual() ? GdCliGadgetOf(Visual()->GetAgent()) : nullptr;
        // Lends the gadget space for its name. It stays alive until the attitude text has been
        // copied into the returned string.
        char16_t name[GadgetClient::GADGET_TEXT_UNITS];
        return gadget ? AgentDebugAttitudeText(gadget->GetDisplayName(name), gadget->GetAttitude()) : std::u16string();
    }
};

// The character's animation: the character view exposes no animation
// state of its own yet, so a character shows as not animating until the
// animation player's layers are read through it.
class CCharAnimationStatusFrame final : public TTextRowFrame<CCharAnimationStatusFrame> {
public:
    static constexpr bool HAS_BUTTON = true;
    std::u16string Text() const { return Visual() ? u"(Not animating)" : u""; }
};

class CCharAiStatusFrame final : public TTextRowFrame<CCharAiStatusFrame> {
public:
    static constexpr bool HAS_BUTTON = true;
    std::u16string Text() const {
        IAvAgent* visual = Visual();
        IAgent* controlled = AgentDebugControlledAgent();
        if (!visual)
            return {};
        // Stays 0 without a controlled agent, so the row then reads "Distance: 0.0".
        float distance = 0;
        if (controlled) {
            const Vec3 a = visual->GetAgent()->GetPosition(), b = controlled->GetPosition();
            // Straight-line distance in three dimensions, height included: offsets of 3, 4 and 0
            // give 5.0.
            distance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
        }
        // The client learns no hate values yet.
        return AgentDebugAiText(distance, Expanded(), AGENT_DEBUG_NO_HATE);
    }
};

// --- Selection ---

class CSelectionScoreFrame final : public TAgentDebugFrame<CSelectionScoreFrame> {
public:
    // Shows the agent's auto selection score in one text child and polls it by timer.
    void OnCreate(const void*) {
        AgentDebugCreateText(ThisFrame(), 0);
        // Needs the text child made just above; without an agent yet it sets the empty text.
        Refresh();
        FrameSetTimer(ThisFrame(), AGENT_DEBUG_SCORE_TIMER, AGENT_DEBUG_SCORE_SECONDS);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == AGENT_DEBUG_ROW_MSG_SET_SUBJECT) {
            m_agent.Set(static_cast<IAgent*>(param));
            Refresh();
        } else {
            AgentStatusAssertUnknownMsg(hdr);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        // Ignores timers other than its own.
        if (!timer || timer->timerId != AGENT_DEBUG_SCORE_TIMER)
            return;
        Refresh();
        // Set again after each firing, which keeps the score polled for as long as the frame
        // lives.
        FrameSetTimer(ThisFrame(), AGENT_DEBUG_SCORE_TIMER, AGENT_DEBUG_SCORE_SECONDS);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
        // The text fills the whole frame, whose own size is measured from that content.
        if (const uint32_t text = GetChildFrame(0))
            FrameSetPosAndSize(text, {0, 0}, FrameGetSize(ThisFrame()));
    }

private:
    void Refresh() {
        const uint32_t text = GetChildFrame(0);
        // Fetched on each refresh and not kept, so a context that appears later is picked up at
        // the next timer.
        IAgentSelection* selection = AgentSelectionContextGet();
        IAgent* agent = m_agent.Get();
        if (!text)
            return;
        if (agent && selection) {
            const std::u16string score = AgentDebugScoreText(selection->GetAutoSelectionScore(agent));
            // The finished score string goes in as a literal parameter of the coded text; it is
            // held in a local so its characters outlive the call.
            CtlTextSetCodedText(text, TextFormat(AGENT_DEBUG_TEXT_LITERAL, TEXT_PARAM_LITERAL1, score.c_str(),
                                                 TEXT_PARAM_END));
        } else {
            CtlTextSetCodedText(text, TextFormat(AGENT_DEBUG_TEXT_EMPTY, TEXT_PARAM_END));
        }
        FrameInvalidateNativeSize(ThisFrame());
    }

    TAgentRef m_agent;
};

// Draws corner brackets around the agent's place on the screen and listens for selection changes.
// The brackets are worked out at paint time, so the callbacks need only ask for a repaint.
class CSelectionStatusFrame final : public TAgentDebugFrame<CSelectionStatusFrame>, public IAgentSelectionNotify {
public:
    ~CSelectionStatusFrame() {
        // Unregisters from the very context it registered with, which is why that pointer is kept.
        if (m_selection)
            m_selection->RemoveNotify(this);
    }
    void OnCreate(const void*) {
        // Looked up once. If there is no context at creation, the pointer stays null and this
        // frame paints nothing.
        m_selection = AgentSelectionContextGet();
        if (m_selection)
            m_selection->AddNotify(this);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == AGENT_DEBUG_ROW_MSG_SET_SUBJECT) {
            m_agent.Set(static_cast<IAgent*>(param));
            FrameInvalidate(ThisFrame());
        } else {
            AgentStatusAssertUnknownMsg(hdr);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
        IAgent* agent = m_agent.Get();
        FrameRect rect;
        // The order matters: the projection needs an agent, and rect holds no values until
        // ScreenRect succeeds.
        if (!agent || !m_selection || !ScreenRect(agent, &rect))
            return;
        const bool hovered = m_selection->GetHoverSelection() == agent;
        for (const AgentDebugQuad& quad : AgentDebugBrackets(rect, hovered, m_selection->GetAutoSelection() == agent,
                                                             m_selection->GetSelection() == agent))
            UiCommonDrawSolid(ThisFrame(), quad.rect, AGENT_DEBUG_ROW_LAYER, quad.color);
    }

    // The callbacks receive the former agent and read the new one from the context. That context
    // is not null here, since they come from the one registered with.
    void OnSelectionChanged(IAgent* previous) override { Concerns(previous, m_selection->GetSelection()); }
    void OnAutoSelectionChanged(IAgent* previous) override { Concerns(previous, m_selection->GetAutoSelection()); }
    void OnHoverSelectionChanged(IAgent* previous) override { Concerns(previous, m_selection->GetHoverSelection()); }
    void OnLockedSelectionChanged(IAgent* previous) override {
        Concerns(previous, m_selection->GetLockedSelection());
    }

private:
    void Concerns(const IAgent* previous, const IAgent* current) {
        const IAgent* agent = m_agent.Get();
        // Repaints if this agent lost or gained the state. Without the null test, a row with no
        // agent would match a null previous or current.
        if (agent && (agent == previous || agent == current))
            FrameInvalidate(ThisFrame());
    }
    // The agent's feet to its head on the screen, as wide as its radius
    // makes it, in this frame's coordinates.
    bool ScreenRect(IAgent* agent, FrameRect* rect) const {
        const Vec3 feet = agent->GetPosition();
        Vec2 low, high;
        float depth = 0, headDepth = 0;
        AgentStatus::IFloaterWorld* world = AgentStatus::FloaterWorld();
        // Feet and head must both project, and the feet must lie at a positive depth; otherwise
        // rect is left unwritten. The head is at feet.z minus the height, as up is toward smaller
        // z.
        if (!world->Project(feet, &low, &depth) ||
            !world->Project({feet.x, feet.y, feet.z - agent->GetHeight()}, &high, &headDepth) || depth <= 0)
            return false;
        const Vec2 screen = FrameGetScreenSize();
        // The projected point is first mapped into the full screen rectangle, then into this
        // frame's coordinates, where the quads are drawn.
        const Vec2 bottom = FrameScreenToLocal(ThisFrame(), AgentStatusFloaterToRect(low, {0, 0, screen.x, screen.y}));
        const Vec2 top = FrameScreenToLocal(ThisFrame(), AgentStatusFloaterToRect(high, {0, 0, screen.x, screen.y}));
        // The absolute value makes this work whichever way the y axis runs.
        const float height = std::fabs(top.y - bottom.y);
        // Scales the radius by the same ratio as the height: an agent 80 high with radius 20,
        // projected 200 high, gets a half width of 50. An agent without height would divide by
        // zero, so a quarter of the projected height is used.
        const float halfWidth = agent->GetHeight() > 0 ? height * agent->GetRadius() / agent->GetHeight() : height / 4;
        *rect = {bottom.x - halfWidth, std::min(bottom.y, top.y), bottom.x + halfWidth, std::max(bottom.y, top.y)};
        return true;
    }

    // Not owned; set in OnCreate and left unchanged until the destructor.
    IAgentSelection* m_selection = nullptr;
    TAgentRef m_agent;
};

}  // namespace Ui::AgentDebug

// This and the procedures below are the entry points the floater's row table names; each passes
// its messages on to the frame class of that row.
void AgentDebugCharHealthProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentDebug::CCharHealthFrame::FrameProc(hdr, param, out);
}
void AgentDebugGadgetHealthProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentDebug::CGadgetHealthFrame::FrameProc(hdr, param, out);
}
void AgentDebugGadgetAttitudeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentDebug::CGadgetAttitudeFrame::FrameProc(hdr, param, out);
}
void AgentDebugCharAnimationProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentDebug::CCharAnimationStatusFrame::FrameProc(hdr, param, out);
}
void AgentDebugCharAiProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentDebug::CCharAiStatusFrame::FrameProc(hdr, param, out);
}
void AgentDebugSelectionScoreProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentDebug::CSelectionScoreFrame::FrameProc(hdr, param, out);
}
void AgentDebugSelectionStatusProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentDebug::CSelectionStatusFrame::FrameProc(hdr, param, out);
}
