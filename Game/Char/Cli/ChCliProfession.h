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
// The professions the server creates, one message each.
class CProfessionEngineer final : public CProfession {};
class CProfessionElemental final : public CProfession {};
class CProfessionVizudovo final : public CProfession {};
class CProfessionVemmaro final : public CProfession {};
class CProfessionNecro final : public CProfession {};
class CProfessionRanger final : public CProfession {};
class CProfessionThief final : public CProfession {};
class CProfessionWarrior final : public CProfession {};

}  // namespace CharClient
