#pragma once
// A tool-panel canvas that records what its listener draws: one line of
// text per call ("fill l,t,r,b r,g,b,a", "line x,y x,y r,g,b,a",
// "text x,y r,g,b,a <text>"), and the rectangles asked to be painted again.
// Text is 8 pixels a character and 16 high. Tests send it input as a user
// would and paint it.

#include "Services/Panel/PanelForm.h"

#include <cstdio>
#include <string>
#include <vector>

class CTestPanelCanvas final : public NPanelForm::IPanelCanvas {
public:
    CTestPanelCanvas(NPanelForm::PanelSize size, NPanelForm::IPanelCanvasNotify* notify)
        : m_size(size), m_notify(notify) {}

    NPanelForm::PanelSize GetClientSize() override { return m_size; }
    void FillRect(const NPanelForm::PanelRect& rect, NPanelForm::PanelColor color) override {
        Record("fill " + Pair(rect.left, rect.top) + "," + Pair(rect.right, rect.bottom) + " " + Color(color));
    }
    void DrawLine(NPanelForm::PanelPoint from, NPanelForm::PanelPoint to, NPanelForm::PanelColor color) override {
        Record("line " + Pair(from.x, from.y) + " " + Pair(to.x, to.y) + " " + Color(color));
    }
    void DrawText(const char16_t* text, NPanelForm::PanelPoint position, NPanelForm::PanelColor color) override {
        Record("text " + Pair(position.x, position.y) + " " + Color(color) + " " + Narrow(text));
    }
    NPanelForm::PanelSize GetTextSize(const char16_t* text) override {
        return {int32_t(std::char_traits<char16_t>::length(text)) * 8, 16};
    }
    void Invalidate(const NPanelForm::PanelRect& rect) override { m_invalidated.push_back(rect); }

    // A paint of the whole canvas; answers what it drew.
    const std::vector<std::string>& Paint() {
        m_drawn.clear();
        m_notify->OnPaint(this);
        return m_drawn;
    }
    void Press(uint32_t button, int32_t x, int32_t y) { m_notify->OnMouseDown(button, {x, y}); }
    void Move(int32_t x, int32_t y) { m_notify->OnMouseMove({x, y}); }
    void Release(uint32_t button, int32_t x, int32_t y) { m_notify->OnMouseUp(button, {x, y}); }
    void Wheel(int32_t steps, int32_t x, int32_t y) { m_notify->OnMouseWheel(steps, {x, y}); }

    // The drawn lines that start with prefix.
    std::vector<std::string> Drawn(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : m_drawn)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

    NPanelForm::PanelSize m_size;
    std::vector<std::string> m_drawn;
    std::vector<NPanelForm::PanelRect> m_invalidated;

private:
    void Record(std::string line) { m_drawn.push_back(std::move(line)); }
    static std::string Pair(int32_t a, int32_t b) { return std::to_string(a) + "," + std::to_string(b); }
    static std::string Color(NPanelForm::PanelColor c) {
        char text[32];
        std::snprintf(text, sizeof(text), "%u,%u,%u,%u", c.r, c.g, c.b, c.a);
        return text;
    }
    static std::string Narrow(const char16_t* text) {
        std::string narrow;
        for (; *text; ++text)
            narrow.push_back(*text < 0x80 ? char(*text) : '?');
        return narrow;
    }

    NPanelForm::IPanelCanvasNotify* m_notify;
};
