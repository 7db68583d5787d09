#pragma once
// The child codes of a floater owner's range. Codes are handed out from
// the range, never derived from ids: a pool takes codes given back again
// first (the most recently given first), then the never-used ones; a table
// keeps one code per agent id on top of it, so an agent of any id gets a
// code of the range and no code ever leaves it. A full range refuses the
// new floater with one Error line. The children of an owner are its
// floaters under the floater manager's frame, one an agent, at the codes
// of its table. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Ui::AgentStatus {

class CFloaterCodePool {
public:
    // An empty range when term is not above first.
    void Init(uint32_t first, uint32_t term);
    // False when every code of the range is in use.
    bool Take(uint32_t* code);
    // Codes outside the range, and codes not in use, are ignored.
    void GiveBack(uint32_t code);
    bool Owns(uint32_t code) const { return code >= m_first && code < m_term; }
    uint32_t First() const { return m_first; }
    uint32_t Term() const { return m_term; }

private:
    uint32_t m_first = 0;
    uint32_t m_term = 0;
    uint32_t m_next = 0;
    std::vector<uint32_t> m_free;
    std::vector<bool> m_inUse;  // by code - first
};

class CFloaterCodeTable {
public:
    // Forgets every agent.
    void Init(uint32_t first, uint32_t term);
    // The agent's code: the one it holds, else a new one of the range.
    // False, with one Error line naming the owner, when the range is full.
    bool Acquire(uint32_t agentId, uint32_t* code, const char* owner);
    // The code the agent holds, if any.
    bool Find(uint32_t agentId, uint32_t* code) const;
    // The agent whose code it is, if any.
    bool FindAgent(uint32_t code, uint32_t* agentId) const;
    // The agent's code goes back to the range (nothing when it holds none).
    void Release(uint32_t agentId);
    bool Owns(uint32_t code) const { return m_pool.Owns(code); }
    uint32_t Count() const { return static_cast<uint32_t>(m_codeOfAgent.size()); }

private:
    CFloaterCodePool m_pool;
    std::unordered_map<uint32_t, uint32_t> m_codeOfAgent;
    std::unordered_map<uint32_t, uint32_t> m_agentOfCode;
};

// The floaters an owner keeps under the floater manager's frame.
class CFloaterChildren {
public:
    // Once, with the manager's frame: a second start, or one without a
    // frame, asserts and is refused (false).
    bool Start(uint32_t floaterManagerFrameId, uint32_t firstCode, uint32_t termCode);
    // The manager's frame; 0 before the start.
    uint32_t ManagerFrame() const { return m_floaterManagerFrameId; }
    // Whether the frame is the manager's child at a code of the range.
    bool Owns(uint32_t childFrameId) const;
    // The agent's floater; 0 for none.
    uint32_t Find(uint32_t agentId) const;
    // The code the agent holds, if any.
    bool FindCode(uint32_t agentId, uint32_t* code) const { return m_codes.Find(agentId, code); }
    // The agent whose floater the frame is, if any.
    bool FindAgent(uint32_t childFrameId, uint32_t* agentId) const;
    // The agent's floater: the one it has, else a new one of the proc at
    // the agent's code; 0 before the start, when the range is full (one
    // Error line naming the owner) or when the frame cannot be made.
    uint32_t Make(uint32_t agentId, FFrameProc proc, const char* owner);
    // Destroys the agent's floater, if any, and gives its code back.
    void Remove(uint32_t agentId);

private:
    uint32_t m_floaterManagerFrameId = 0;
    CFloaterCodeTable m_codes;
};

}  // namespace Ui::AgentStatus
