/*
 * Runs a dialog over a list of controls whose whole interaction state lives in their flags: focus,
 * hover, pressed and default mark. Input events become flag changes, and a press followed by a
 * release on the same control becomes a click and a command. StepFocus is the central step that
 * settles which control has the focus and which one carries the default mark. Changes only set
 * m_dirty; Update then redraws once for however many came before it. A free function at the end
 * places a dialog's rectangle over an anchor.
 */
#include "Engine/Dialog/Dialog.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

#include <algorithm>

namespace {

constexpr unsigned s_dlgHoverMs = 500;
constexpr int s_dlgFontHeights[3] = {-15, -18, -22};

// Whether a control can take the focus or input now.
bool DlgIsLive(const CCtl* control) {
    return control && !(control->GetFlags() & (CTL_HIDDEN | CTL_DISABLED));
}

}  // namespace

CDlg::CDlg(const char* title, WindowSize size, bool closeBox, bool layered, const int* fontHeights)
    : CWindow(title, size, closeBox, layered) {
    m_controls.SetGrowSize(64);
    m_surface.window = this;
    const int* heights = fontHeights ? fontHeights : s_dlgFontHeights;
    for (unsigned row = 0; row < 3; ++row) {
        // Nine fonts in three rows by height; the index is row * 3 plus the variant, so the last
        // variant of the middle height is font 5.
        m_surface.fonts[row * 3] = AddFont(heights[row], false, false);
        m_surface.fonts[row * 3 + 1] = AddFont(heights[row], true, false);
        m_surface.fonts[row * 3 + 2] = AddFont(heights[row], false, true);
    }
}

CDlg::~CDlg() {
    // The dialog owns the controls given to AddControls, so callers must hand over heap objects
    // and not delete them.
    for (unsigned i = m_controls.Count(); i--;)
        delete m_controls[i];
    m_controls.Free();
}

void CDlg::Update() {
    if (!m_dirty)
        return;
    // Cleared before the redraw, so that a change made while painting stays marked for the next
    // Update.
    m_dirty = false;
    Redraw();
}

void CDlg::OnPaint(uint8_t* pixels, unsigned pitch) {
    m_surface.bits = pixels;
    m_surface.pitch = pitch;
    m_surface.height = GetHeight();
    // Later controls paint over earlier ones; ControlAt searches from the end to match.
    for (CCtl* control : m_controls) {
        if (!(control->GetFlags() & CTL_HIDDEN))
            control->Paint(m_surface);
    }
    // The pixels belong to this paint only; the surface must not keep pointing at them.
    m_surface.bits = nullptr;
    m_surface.pitch = 0;
}

void CDlg::AddControls(CCtl* const* controls) {
    // The list ends with a null entry; a null list adds nothing.
    for (; controls && *controls; ++controls)
        m_controls.Add(*controls);
    StepFocus(FOCUS_STAY);
}

void CDlg::SetControlData(unsigned id, const void* bytes, unsigned size) {
    CCtl* control = FindId(id);
    ASSERT(control);
    if (!control)
        return;
    control->SetData(bytes, size);
    m_dirty = true;
}

void CDlg::SetControlText(unsigned id, const char* text) {
    SetControlData(id, text, text ? StrBytes(text) : 0);
}

void CDlg::ShowControl(unsigned id, bool shown) {
    SetControlFlag(id, CTL_HIDDEN, !shown);
}

void CDlg::EnableControl(unsigned id, bool enabled) {
    SetControlFlag(id, CTL_DISABLED, !enabled);
}

void CDlg::SetControlFlag(unsigned id, unsigned flag, bool set) {
    CCtl* control = FindId(id);
    ASSERT(control);
    if (!control)
        return;
    control->SetFlags(set ? control->GetFlags() | flag : control->GetFlags() & ~flag);
    m_dirty = true;
    // A hidden or disabled control cannot keep the focus, so it moves on to the next stop, or
    // round to the first.
    if (set && (control->GetFlags() & CTL_FOCUS))
        StepFocus(FOCUS_FORWARD);
}

void CDlg::SetFocusControl(unsigned id) {
    CCtl* control = FindId(id);
    ASSERT(control);
    Focus(control);
}

void CDlg::Focus(CCtl* control) {
    if (!DlgIsLive(control))
        return;
    // The old focus must go first: StepFocus keeps the first focused control in the list, which
    // would otherwise be the old one if it stands earlier.
    for (CCtl* each : m_controls)
        each->SetFlags(each->GetFlags() & ~CTL_FOCUS);
    control->SetFlags(control->GetFlags() | CTL_FOCUS);
    // Nothing moves here; the call brings the default mark in line with the new focus.
    StepFocus(FOCUS_STAY);
}

void CDlg::CopyControlStates(CDlg& from) {
    ASSERT(from.m_controls.Count() == m_controls.Count());
    if (from.m_controls.Count() != m_controls.Count())
        return;
    CCtl* focused = nullptr;
    for (unsigned i = 0; i < m_controls.Count(); ++i) {
        // Controls are paired by position, so both dialogs must list them in the same order.
        m_controls[i]->CopyState(*from.m_controls[i]);
        if (from.m_controls[i]->GetFlags() & CTL_FOCUS)
            focused = m_controls[i];
    }
    if (focused)
        Focus(focused);
    m_dirty = true;
}

// Finds the new focus in one pass while stripping the old marks. Take stops A, B and C: forward
// from A chooses B; forward from C finds nothing after it and falls back to the first stop, A;
// backward from A has no previous stop and falls back to the last, C. The same fallback serves
// when nothing has the focus yet.
void CDlg::StepFocus(FocusMode mode) {
    CCtl* firstDefault = nullptr;
    CCtl* firstStop = nullptr;
    CCtl* lastStop = nullptr;
    CCtl* previousStop = nullptr;
    CCtl* focused = nullptr;
    CCtl* chosen = nullptr;
    bool chooseNextStop = false;
    for (CCtl* control : m_controls) {
        const unsigned flags = control->GetFlags();
        if ((flags & CTL_DEFAULT) && !firstDefault && DlgIsLive(control))
            firstDefault = control;
        const bool stop = (flags & CTL_TABSTOP) && DlgIsLive(control);
        // Tested before the focus check below, or going forward would choose the focused control
        // itself.
        if (stop && chooseNextStop) {
            chosen = control;
            chooseNextStop = false;
        }
        if ((flags & CTL_FOCUS) && !focused) {
            focused = control;
            if (mode == FOCUS_STAY)
                chosen = DlgIsLive(control) ? control : nullptr;
            else if (mode == FOCUS_BACKWARD)
                chosen = previousStop;
            else
                chooseNextStop = true;
        }
        if (stop) {
            firstStop = firstStop ? firstStop : control;
            lastStop = control;
            previousStop = control;
        }
        control->SetFlags(flags & ~(CTL_FOCUS | CTL_DEFAULT_MARK));
    }
    if (!chosen)
        chosen = mode == FOCUS_BACKWARD ? lastStop : firstStop;
    m_dirty = true;
    if (!chosen)
        return;
    chosen->SetFlags(chosen->GetFlags() | CTL_FOCUS);
    // The mark shows what Enter will press: the focused control if it can be pushed, otherwise the
    // first live default.
    CCtl* marked = (chosen->GetFlags() & CTL_PUSHABLE) ? chosen : firstDefault;
    if (marked)
        marked->SetFlags(marked->GetFlags() | CTL_DEFAULT_MARK);
}

void CDlg::OnEvent(const InputEvent& event) {
    if ((event.kind == INPUT_EVENT_KEY_DOWN || event.kind == INPUT_EVENT_CHAR) && OfferFocused(event))
        return;
    switch (event.kind) {
        case INPUT_EVENT_DEVICE_CHANGE:
            if (event.a == 1)
                OnDeviceArrival();
            break;
        case INPUT_EVENT_KEY_DOWN: OnKeyDown(event.a); break;
        case INPUT_EVENT_KEY_UP:
            if (event.a == KEY_ENTER || event.a == KEY_SPACE)
                Release(FindPressedKeyControl());
            break;
        case INPUT_EVENT_MOUSE_DOWN: OnMouseDown(event); break;
        case INPUT_EVENT_MOUSE_MOVE: OnMouseMove(int32_t(event.a), int32_t(event.b)); break;
        // The click counts only when the button comes up over the pressed control; released
        // elsewhere, it just clears the press.
        case INPUT_EVENT_MOUSE_UP: Release(ControlAt(int32_t(event.a), int32_t(event.b))); break;
        case INPUT_EVENT_TIMER: OnHoverTimer(); break;
        default: break;
    }
}

void CDlg::OnKeyDown(uint32_t key) {
    switch (key) {
        case KEY_ENTER: {
            // A pending hover must not take the focus away after the user has turned to the
            // keyboard.
            StopTimer();
            CCtl* control = FindFlags(CTL_FOCUS | CTL_PUSHABLE);
            Press(control ? control : FindFlags(CTL_DEFAULT_MARK | CTL_PUSHABLE));
            break;
        }
        case KEY_SPACE: {
            StopTimer();
            CCtl* focused = FindFlags(CTL_FOCUS);
            // Unlike Enter, Space never falls back to the default control, but it does work on
            // toggles.
            if (focused && (focused->GetFlags() & (CTL_PUSHABLE | CTL_TOGGLE)))
                Press(focused);
            break;
        }
        case KEY_TAB:
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_UP:
        case KEY_DOWN: {
            StopTimer();
            // The focus stays put while a control is held down.
            if (AnyPressed())
                break;
            const bool backward = (key == KEY_TAB && InputIsShiftDown(KEY_SHIFT)) || key == KEY_LEFT ||
                                  key == KEY_UP;
            StepFocus(backward ? FOCUS_BACKWARD : FOCUS_FORWARD);
            break;
        }
        default: break;
    }
}

// The focused control sees keys and characters first.
bool CDlg::OfferFocused(const InputEvent& event) {
    CCtl* focused = FindFlags(CTL_FOCUS);
    if (!DlgIsLive(focused) || AnyPressed() || !focused->OnInput(event))
        return false;
    StopTimer();
    m_dirty = true;
    return true;
}

void CDlg::OnMouseDown(const InputEvent& event) {
    StopTimer();
    CCtl* control = ControlAt(int32_t(event.a), int32_t(event.b));
    // The focus moves before the control sees the click, so its input handler already runs with
    // the focus.
    if (control && (control->GetFlags() & CTL_CLICK_FOCUS) && !(control->GetFlags() & CTL_FOCUS))
        Focus(control);
    if (control && control->OnInput(event)) {
        m_dirty = true;
        return;
    }
    Press(control);
}

void CDlg::OnMouseMove(int32_t x, int32_t y) {
    CCtl* hit = ControlAt(x, y);
    if (hit && !(hit->GetFlags() & CTL_HOVERABLE))
        hit = nullptr;
    CCtl* hovered = FindFlags(CTL_HOVER);
    // Moving about inside one control does not restart the timer; the wait counts from entering
    // it.
    if (hit == hovered)
        return;
    if (hovered)
        hovered->SetFlags(hovered->GetFlags() & ~CTL_HOVER);
    if (hit) {
        hit->SetFlags(hit->GetFlags() | CTL_HOVER);
        StartTimer(s_dlgHoverMs);
    } else {
        StopTimer();
    }
    m_dirty = true;
}

void CDlg::OnHoverTimer() {
    CCtl* hovered = FindFlags(CTL_HOVER);
    CCtl* focused = FindFlags(CTL_FOCUS);
    if (!hovered || hovered == focused)
        return;
    if (focused)
        focused->SetFlags(focused->GetFlags() & ~CTL_FOCUS);
    hovered->SetFlags(hovered->GetFlags() | CTL_FOCUS);
    m_dirty = true;
}

// Only marks the control; the click follows in Release. Null is accepted, so callers can pass a
// failed search straight on.
void CDlg::Press(CCtl* control) {
    if (!DlgIsLive(control))
        return;
    control->SetFlags(control->GetFlags() | CTL_PRESSED);
    m_dirty = true;
}

void CDlg::Release(CCtl* control) {
    if (control && (control->GetFlags() & CTL_PRESSED)) {
        control->OnClick();
        // OnClick has already run, so the command handler sees its effect. A control with id 0
        // sends no command. The handler must leave the dialog alive, as the loop below still uses
        // its controls.
        if (control->GetId())
            OnCommand(control->GetId());
    }
    for (CCtl* each : m_controls)
        each->SetFlags(each->GetFlags() & ~CTL_PRESSED);
    m_dirty = true;
}

CCtl* CDlg::ControlAt(int32_t x, int32_t y) {
    for (unsigned i = m_controls.Count(); i--;) {
        if (!(m_controls[i]->GetFlags() & CTL_HIDDEN) && m_controls[i]->Contains(x, y))
            return DlgIsLive(m_controls[i]) ? m_controls[i] : nullptr;
    }
    return nullptr;
}

CCtl* CDlg::FindFlags(unsigned flags) {
    for (CCtl* control : m_controls) {
        // All the given flags must be set, so CTL_FOCUS | CTL_PUSHABLE finds only a control with
        // both.
        if ((control->GetFlags() & flags) == flags)
            return control;
    }
    return nullptr;
}

CCtl* CDlg::FindId(unsigned id) {
    for (CCtl* control : m_controls) {
        if (control->GetId() == id)
            return control;
    }
    return nullptr;
}

// The pressed control that Enter or Space releases.
CCtl* CDlg::FindPressedKeyControl() {
    for (CCtl* control : m_controls) {
        const unsigned flags = control->GetFlags();
        // Either of the last two flags is enough here, which FindFlags cannot express.
        if ((flags & CTL_PRESSED) && (flags & (CTL_PUSHABLE | CTL_TOGGLE)))
            return control;
    }
    return nullptr;
}

bool CDlg::AnyPressed() {
    return FindFlags(CTL_PRESSED) != nullptr;
}

WinRect DlgPlaceRect(const WinRect& anchor, WindowSize size, WindowSize bounds) {
    const int32_t width = int32_t(size.width);
    const int32_t height = int32_t(size.height);
    WinRect rect;
    // An anchor from 100 to 300 and a width of 80 give 100 + 100 - 40 = 160, so the rectangle runs
    // from 160 to 240.
    rect.left = anchor.left + (anchor.right - anchor.left) / 2 - width / 2;
    rect.top = anchor.top + (anchor.bottom - anchor.top) / 2 - height / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    // Slides the span back inside 0 to limit, far edge first: with a limit of 800, 760 to 840
    // becomes 720 to 800. A span longer than the limit, such as -100 to 900, first becomes -200 to
    // 800 and is then cut to 0 to 800, so the size is reduced only when it cannot fit.
    auto fit = [](int32_t& start, int32_t& end, int32_t limit) {
        if (end > limit) {
            start -= end - limit;
            end = limit;
        }
        if (start < 0) {
            end = std::min(end - start, limit);
            start = 0;
        }
    };
    fit(rect.left, rect.right, int32_t(bounds.width));
    fit(rect.top, rect.bottom, int32_t(bounds.height));
    return rect;
}
