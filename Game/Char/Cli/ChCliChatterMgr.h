#pragma once
// A character's chatter manager: what the character says on its own.
// It holds nothing yet. Client context thread only.

namespace CharClient {

class CChatterMgr {
public:
    CChatterMgr() = default;
    ~CChatterMgr() = default;
    CChatterMgr(const CChatterMgr&) = delete;
    CChatterMgr& operator=(const CChatterMgr&) = delete;
};

}  // namespace CharClient
