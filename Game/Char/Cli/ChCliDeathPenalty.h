#pragma once
// A character's death penalty.
// It holds nothing yet. Client context thread only.

namespace CharClient {

class CDeathPenalty {
public:
    CDeathPenalty() = default;
    ~CDeathPenalty() = default;
    CDeathPenalty(const CDeathPenalty&) = delete;
    CDeathPenalty& operator=(const CDeathPenalty&) = delete;
};

}  // namespace CharClient
