/*
 * Counts holders per watch bit and keeps their tags beside the count. Add and Remove compare the
 * flags before and after, so they answer true only when some bit gains its first holder or loses
 * its last. TWatchedObject queues the object on that answer.
 */
#include "Game/Portal/PlWatch.h"

#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace PortalCommon {

bool CPortalWatch::Add(uint32_t flags, const char* tag) {
    // A single bit at or above MAX_BIT refuses the whole call: 0x401 leaves bit 0 untouched too.
    if (!flags || flags >> MAX_BIT) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal watch: flags 0x%x are not watch bits", flags);
        return false;
    }
    const uint32_t before = GetFlags();
    for (uint32_t bit = 0; bit < MAX_BIT; ++bit) {
        if (flags >> bit & 1) {
            ++m_bits[bit].refs;
            // The pointer is stored, not the text, so the text must live as long as the hold.
            m_bits[bit].tags.push_back(tag);
        }
    }
    return GetFlags() != before;
}

bool CPortalWatch::Remove(uint32_t flags, const char* tag) {
    if (!flags || flags >> MAX_BIT) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal watch: flags 0x%x are not watch bits", flags);
        return false;
    }
    const uint32_t before = GetFlags();
    for (uint32_t bit = 0; bit < MAX_BIT; ++bit) {
        if (!(flags >> bit & 1))
            continue;
        std::vector<const char*>& tags = m_bits[bit].tags;
        // Compares addresses, not characters.
        auto held = std::find(tags.begin(), tags.end(), tag);
        if (held == tags.end()) {
            LogMsg(LOG_SEVERITY_ERROR, "Portal watch: bit %u is not held by %s", bit, tag ? tag : "");
            continue;
        }
        *held = tags.back();
        // The last tag has filled the gap, so order is not kept.
        tags.pop_back();
        --m_bits[bit].refs;
    }
    return GetFlags() != before;
}

uint32_t CPortalWatch::GetFlags() const {
    uint32_t flags = 0;
    for (uint32_t bit = 0; bit < MAX_BIT; ++bit) {
        if (m_bits[bit].refs)
            flags |= 1u << bit;
    }
    return flags;
}

bool CPortalWatch::LogLeaks() const {
    bool leaked = false;
    for (uint32_t bit = 0; bit < MAX_BIT; ++bit) {
        if (!m_bits[bit].refs)
            continue;
        leaked = true;
        LogMsg(LOG_SEVERITY_ERROR, "Leaked watch bit %u", bit);
        for (const char* tag : m_bits[bit].tags)
            LogMsg(LOG_SEVERITY_ERROR, " * %s", tag ? tag : "");
    }
    return leaked;
}

}  // namespace PortalCommon
