#pragma once
// The scene's moving platform registry: which section each prop id was
// given, which platform answers to a prop id and which to a section id.
// Section ids may arrive before or after the prop's collider exists; the
// id-to-section knowledge outlives the colliders.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace MapCollide {

class IMovingPlatform;

inline constexpr int32_t COLLIDE_NO_SECTION = -1;

class CPlatformRegistry {
public:
    // Remembers the prop's section; a platform registered under the prop
    // takes it (leaving its old section) and answers to it.
    void SetObjectSection(uint64_t propId, int32_t sectionId);
    int32_t GetObjectSection(uint64_t propId) const;
    // The entry at or after the cursor (the cursor moves past it): true,
    // or false with prop id 0 and section -1 when none is left.
    bool NextObjectSection(uint32_t* cursor, uint64_t* propId, int32_t* sectionId) const;

    // A platform without a section takes the one known for its prop id.
    void Register(IMovingPlatform* platform);
    // Asserts that the platform has a section, then registers it.
    void RegisterWithSection(IMovingPlatform* platform);
    // Drops every entry that answers with the platform.
    void Unregister(IMovingPlatform* platform);

    IMovingPlatform* FindBySection(int32_t sectionId) const;
    IMovingPlatform* FindByObjectId(uint64_t propId) const;

private:
    void WriteSection(uint64_t propId, int32_t sectionId);
    void DropSectionOf(IMovingPlatform* platform);

    // In order of first arrival; the index map finds an entry.
    std::vector<std::pair<uint64_t, int32_t>> m_idsToSections;
    std::unordered_map<uint64_t, uint32_t> m_sectionIndex;
    std::unordered_map<uint64_t, IMovingPlatform*> m_idsToPlatforms;
    std::unordered_map<int32_t, IMovingPlatform*> m_sectionsToPlatforms;
};

}  // namespace MapCollide
