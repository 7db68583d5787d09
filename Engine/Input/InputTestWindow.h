#pragma once
// Test support: a game window that hands out the messages a test gives it
// and locks the cursor around a fixed centre.

#include "Engine/Input/Input.h"

#include <deque>

class CInputTestWindow final : public IWinGameWindow {
public:
    CInputTestWindow() { InputSetWindow(this); }
    ~CInputTestWindow() {
        InputSetWindow(nullptr);
        InputReset();
    }

    void Give(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
        m_messages.push_back({nullptr, message, wParam, lParam, 0});
    }

    bool TakeMessage(WinMsg* msg) override {
        if (m_messages.empty())
            return false;
        *msg = m_messages.front();
        m_messages.pop_front();
        return true;
    }
    bool LockCursor(int32_t* centreX, int32_t* centreY) override {
        ++m_locks;
        if (!m_canLock)
            return false;
        *centreX = 400;
        *centreY = 300;
        return true;
    }
    void UnlockCursor() override { ++m_unlocks; }
    void Destroy() override { ++m_destroys; }

    bool m_canLock = true;
    int m_locks = 0;
    int m_unlocks = 0;
    int m_destroys = 0;

private:
    std::deque<WinMsg> m_messages;
};

// The client point of a mouse message.
constexpr int64_t InputTestPoint(int32_t x, int32_t y) {
    return int64_t(uint16_t(int16_t(x))) | int64_t(uint16_t(int16_t(y))) << 16;
}
