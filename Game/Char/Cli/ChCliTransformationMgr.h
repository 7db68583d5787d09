#pragma once
// A character's transformation manager: the forms the character takes.
// It holds nothing yet. Client context thread only.

namespace CharClient {

class CTransformationMgr {
public:
    CTransformationMgr() = default;
    ~CTransformationMgr() = default;
    CTransformationMgr(const CTransformationMgr&) = delete;
    CTransformationMgr& operator=(const CTransformationMgr&) = delete;
};

}  // namespace CharClient
