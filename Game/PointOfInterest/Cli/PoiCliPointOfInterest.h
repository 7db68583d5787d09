/*
 * Keeps a point of interest and its shrine record as one object: the record is a member by value,
 * so the two live and end together. The virtual getters only read; a holder of the concrete class
 * changes owner and flags through Shrine(), while position and definition stay as constructed.
 */
#pragma once
// A resurrection shrine of the current map as the server announced it:
// its position, its definition and its state record (owning team, flag A
// and flag B).

#include "Game/PointOfInterest/Cli/PoiCliContext.h"

#include <cstdint>

namespace PointOfInterestClient {

class CPointOfInterestResurrectionShrine final : public IPointOfInterestResurrectionShrine {
public:
    CPointOfInterestResurrectionShrine(const Content::ITeamDef* owner, bool flagA, bool flagB)
        : m_owner(owner), m_flagA(flagA), m_flagB(flagB) {}

    // Both flags must be set; with A set and B clear the shrine is not available.
    bool IsAvailable() const override { return m_flagA && m_flagB; }
    const Content::ITeamDef* GetOwnerTeam() const override { return m_owner; }
    uint32_t GetFlagA() const override { return m_flagA; }
    uint32_t GetFlagB() const override { return m_flagB; }

    void SetOwnerTeam(const Content::ITeamDef* owner) { m_owner = owner; }
    void SetFlagA(bool flagA) { m_flagA = flagA; }
    void SetFlagB(bool flagB) { m_flagB = flagB; }

private:
    // Borrowed and never freed here; null is stored and returned as it is.
    const Content::ITeamDef* m_owner;
    uint32_t m_flagA;
    uint32_t m_flagB;
};

class CPointOfInterest final : public IPointOfInterest {
public:
    CPointOfInterest(const Vec3& position, const Content::IPointOfInterestDef* def,
                     const CPointOfInterestResurrectionShrine& shrine)
        : m_position(position), m_def(def), m_shrine(shrine) {}

    void GetPosition(Vec3* position) const override { *position = m_position; }
    const Content::IPointOfInterestDef* GetDef() const override { return m_def; }
    // Never null. It points into this object, so later changes through Shrine() show in it.
    const IPointOfInterestResurrectionShrine* GetResurrectionShrine() const override { return &m_shrine; }

    const Vec3& Position() const { return m_position; }
    CPointOfInterestResurrectionShrine& Shrine() { return m_shrine; }

private:
    Vec3 m_position;
    const Content::IPointOfInterestDef* m_def;
    CPointOfInterestResurrectionShrine m_shrine;
};

}  // namespace PointOfInterestClient
