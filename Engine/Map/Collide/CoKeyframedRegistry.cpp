/*
 * Keeps a lasting list of the section each prop id was given, and two lookup maps that lead from a
 * prop id and from a section id to the platform registered now. A section given to a prop goes
 * into the list first and then to its platform, if there is one; a platform registered later reads
 * it back from the list. Unregistering clears just the lookup maps, so a remade platform finds its
 * prop's section again. Platforms are held as plain pointers, so each must be unregistered before
 * it dies.
 */
#include "Engine/Map/Collide/CoKeyframedRegistry.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CoBase.h"

namespace MapCollide {

void CPlatformRegistry::WriteSection(uint64_t propId, int32_t sectionId) {
    const auto found = m_sectionIndex.find(propId);
    if (found != m_sectionIndex.end()) {
        // An update keeps the entry's place. Entries are never erased, so a stored index or a
        // walker's cursor stays right.
        m_idsToSections[found->second].second = sectionId;
        return;
    }
    m_sectionIndex.emplace(propId, uint32_t(m_idsToSections.size()));
    m_idsToSections.emplace_back(propId, sectionId);
}

void CPlatformRegistry::DropSectionOf(IMovingPlatform* platform) {
    for (auto entry = m_sectionsToPlatforms.begin(); entry != m_sectionsToPlatforms.end();) {
        // Compared by pointer, so a section that another platform has since taken over is left
        // alone.
        if (entry->second == platform)
            entry = m_sectionsToPlatforms.erase(entry);
        else
            ++entry;
    }
}

void CPlatformRegistry::SetObjectSection(uint64_t propId, int32_t sectionId) {
    WriteSection(propId, sectionId);
    IMovingPlatform* platform = FindByObjectId(propId);
    if (!platform)
        return;
    // The old section no longer names this platform.
    DropSectionOf(platform);
    platform->SetPlatformSectionId(sectionId);
    if (sectionId != COLLIDE_NO_SECTION)
        m_sectionsToPlatforms[sectionId] = platform;
}

int32_t CPlatformRegistry::GetObjectSection(uint64_t propId) const {
    const auto found = m_sectionIndex.find(propId);
    return found == m_sectionIndex.end() ? COLLIDE_NO_SECTION : m_idsToSections[found->second].second;
}

bool CPlatformRegistry::NextObjectSection(uint32_t* cursor, uint64_t* propId, int32_t* sectionId) const {
    if (*cursor >= m_idsToSections.size()) {
        *propId = 0;
        *sectionId = COLLIDE_NO_SECTION;
        return false;
    }
    *propId = m_idsToSections[*cursor].first;
    *sectionId = m_idsToSections[*cursor].second;
    ++*cursor;
    return true;
}

void CPlatformRegistry::Register(IMovingPlatform* platform) {
    const uint64_t propId = platform->GetPlatformPropId();
    int32_t sectionId = platform->GetPlatformSectionId();
    if (sectionId == COLLIDE_NO_SECTION) {
        // An unknown prop id gives COLLIDE_NO_SECTION again, which leaves the platform reachable
        // by its prop id alone.
        sectionId = GetObjectSection(propId);
        platform->SetPlatformSectionId(sectionId);
    }
    if (sectionId != COLLIDE_NO_SECTION) {
        // The last platform to take a section answers for it, even if another one held it before.
        m_sectionsToPlatforms[sectionId] = platform;
        WriteSection(propId, sectionId);
    }
    m_idsToPlatforms[propId] = platform;
}

void CPlatformRegistry::RegisterWithSection(IMovingPlatform* platform) {
    ASSERTMSG(platform->GetPlatformSectionId() != COLLIDE_NO_SECTION,
              "collider->GetPlatformSectionId() != POINT_INVALID_SECTION");
    Register(platform);
}

void CPlatformRegistry::Unregister(IMovingPlatform* platform) {
    DropSectionOf(platform);
    const auto found = m_idsToPlatforms.find(platform->GetPlatformPropId());
    // A newer platform may have registered under the same prop id; its entry must stay when the
    // older one goes.
    if (found != m_idsToPlatforms.end() && found->second == platform)
        m_idsToPlatforms.erase(found);
}

IMovingPlatform* CPlatformRegistry::FindBySection(int32_t sectionId) const {
    const auto found = m_sectionsToPlatforms.find(sectionId);
    return found == m_sectionsToPlatforms.end() ? nullptr : found->second;
}

IMovingPlatform* CPlatformRegistry::FindByObjectId(uint64_t propId) const {
    const auto found = m_idsToPlatforms.find(propId);
    return found == m_idsToPlatforms.end() ? nullptr : found->second;
}

}  // namespace MapCollide
