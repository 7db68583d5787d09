/*
 * Gives each agent's floater a child code from a fixed range and manages the frame at that code.
 * The pool tracks which codes are in use, the table pairs codes with agent ids in two maps that
 * must change together, and the children class turns an agent into a code and the code into a
 * frame. Frames are looked up by code each time rather than stored, so the code must be held for
 * as long as its frame exists.
 */
#include "Game/Ui/Widgets/AgentStatus/AsFloaterCodes.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace Ui::AgentStatus {

void CFloaterCodePool::Init(uint32_t first, uint32_t term) {
    m_first = first;
    // Keeps the unsigned size below from wrapping: first 7 with term 3 ends as 7..7, a size of 0,
    // and the first take fails.
    m_term = std::max(first, term);
    m_next = first;
    m_free.clear();
    m_inUse.assign(m_term - m_first, false);
}

bool CFloaterCodePool::Take(uint32_t* code) {
    if (!m_free.empty()) {
        *code = m_free.back();
        m_free.pop_back();
    } else if (m_next < m_term) {
        *code = m_next++;
    } else {
        return false;
    }
    m_inUse[*code - m_first] = true;
    return true;
}

void CFloaterCodePool::GiveBack(uint32_t code) {
    // The range test must come first, since it guards the index: code 5 in a range from 10 would
    // wrap to a huge offset. The in-use test stops a code from entering the free list twice and
    // then going to two agents.
    if (!Owns(code) || !m_inUse[code - m_first])
        return;
    m_inUse[code - m_first] = false;
    m_free.push_back(code);
}

void CFloaterCodeTable::Init(uint32_t first, uint32_t term) {
    m_pool.Init(first, term);
    m_codeOfAgent.clear();
    m_agentOfCode.clear();
}

bool CFloaterCodeTable::Acquire(uint32_t agentId, uint32_t* code, const char* owner) {
    if (Find(agentId, code))
        return true;
    uint32_t taken = 0;
    if (!m_pool.Take(&taken)) {
        LogMsg(LOG_SEVERITY_ERROR, "%s: every child code of %u..%u is in use; agent %u gets no floater",
               owner ? owner : "floaters", m_pool.First(), m_pool.Term(), agentId);
        return false;
    }
    m_codeOfAgent.emplace(agentId, taken);
    m_agentOfCode.emplace(taken, agentId);
    *code = taken;
    return true;
}

bool CFloaterCodeTable::Find(uint32_t agentId, uint32_t* code) const {
    const auto found = m_codeOfAgent.find(agentId);
    if (found == m_codeOfAgent.end())
        return false;
    *code = found->second;
    return true;
}

bool CFloaterCodeTable::FindAgent(uint32_t code, uint32_t* agentId) const {
    const auto found = m_agentOfCode.find(code);
    if (found == m_agentOfCode.end())
        return false;
    *agentId = found->second;
    return true;
}

void CFloaterCodeTable::Release(uint32_t agentId) {
    const auto found = m_codeOfAgent.find(agentId);
    if (found == m_codeOfAgent.end())
        return;
    m_pool.GiveBack(found->second);
    // Both uses of the found entry's code come before that entry is erased, because erasing it
    // invalidates the iterator.
    m_agentOfCode.erase(found->second);
    m_codeOfAgent.erase(found);
}

bool CFloaterChildren::Start(uint32_t floaterManagerFrameId, uint32_t firstCode, uint32_t termCode) {
    ASSERTMSG(!m_floaterManagerFrameId, "!m_floaterManagerFrameId");
    ASSERTMSG(floaterManagerFrameId, "floaterManagerFrameId");
    if (m_floaterManagerFrameId || !floaterManagerFrameId)
        return false;
    m_floaterManagerFrameId = floaterManagerFrameId;
    m_codes.Init(firstCode, termCode);
    return true;
}

bool CFloaterChildren::Owns(uint32_t childFrameId) const {
    return childFrameId && m_floaterManagerFrameId && FrameGetParent(childFrameId) == m_floaterManagerFrameId &&
           m_codes.Owns(FrameGetChildCode(childFrameId));
}

uint32_t CFloaterChildren::Find(uint32_t agentId) const {
    uint32_t code = 0;
    if (!m_floaterManagerFrameId || !m_codes.Find(agentId, &code))
        return 0;
    return FrameGetChild(m_floaterManagerFrameId, code);
}

bool CFloaterChildren::FindAgent(uint32_t childFrameId, uint32_t* agentId) const {
    return Owns(childFrameId) && m_codes.FindAgent(FrameGetChildCode(childFrameId), agentId);
}

uint32_t CFloaterChildren::Make(uint32_t agentId, FFrameProc proc, const char* owner) {
    uint32_t code = 0;
    if (!m_floaterManagerFrameId || !m_codes.Acquire(agentId, &code, owner))
        return 0;
    // An agent that already holds a code may still have its frame, which is returned as it is,
    // with proc unused; if the frame is gone, a new one is made at the same code.
    uint32_t frame = FrameGetChild(m_floaterManagerFrameId, code);
    if (!frame)
        frame = FrameCreate(m_floaterManagerFrameId, 0, code, proc, nullptr);
    // Without this the agent would keep a code with no floater behind it, and repeated failures
    // for different agents would use up the range.
    if (!frame)
        m_codes.Release(agentId);
    return frame;
}

void CFloaterChildren::Remove(uint32_t agentId) {
    // The frame is found through the agent's code, so this has to precede the release; otherwise
    // the frame would stay behind at a code the next agent can receive.
    if (const uint32_t frame = Find(agentId))
        FrameDestroy(frame);
    m_codes.Release(agentId);
}

}  // namespace Ui::AgentStatus
