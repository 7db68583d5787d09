#pragma once
// A character's profession, and the one every monster gets at its creation.
// They hold nothing yet. Client context thread only.

namespace CharClient {

class CProfession {
public:
    CProfession() = default;
    virtual ~CProfession() = default;
    CProfession(const CProfession&) = delete;
    CProfession& operator=(const CProfession&) = delete;
};

class CProfessionMonster final : public CProfession {};

}  // namespace CharClient
