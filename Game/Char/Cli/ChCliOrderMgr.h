#pragma once
// A character's order manager: the orders (skills, emotes, knock-backs and
// the like) the character runs. It holds whether its character is the
// controlled one and nothing more yet. Client context thread only.

namespace CharClient {

class COrderMgr {
public:
    COrderMgr() = default;
    ~COrderMgr() = default;
    COrderMgr(const COrderMgr&) = delete;
    COrderMgr& operator=(const COrderMgr&) = delete;

    bool IsControlled() const { return m_controlled; }
    void SetControlled(bool controlled) { m_controlled = controlled; }

private:
    bool m_controlled = false;
};

}  // namespace CharClient
