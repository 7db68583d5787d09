#pragma once
// A character's chatter manager: what the character says on its own.
// It keeps the value the server hands it until the lines themselves come.
// Client context thread only.

#include <cstdint>

namespace CharClient {

class CChatterMgr {
public:
    CChatterMgr() = default;
    ~CChatterMgr() = default;
    CChatterMgr(const CChatterMgr&) = delete;
    CChatterMgr& operator=(const CChatterMgr&) = delete;

    void SetServerValue(uint8_t value) { m_serverValue = value; }
    uint8_t GetServerValue() const { return m_serverValue; }

private:
    uint8_t m_serverValue = 0;
};

}  // namespace CharClient
