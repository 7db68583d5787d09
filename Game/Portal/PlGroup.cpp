/*
 * Sorts role texts into none, pending and real, moves text and ids in and out of raw buffers, and
 * folds event-list watch keys into masks. The role tests build on one null-tolerant comparison,
 * and a role is real exactly when it is neither of the other two.
 */
#include "Game/Portal/PlGroup.h"

#include <cstring>

namespace PortalCommon {

namespace {

bool PortalRoleEquals(const char16_t* role, const char16_t* name) {
    return role && std::u16string_view(role) == name;
}

}  // namespace

bool PortalConstIsNone(const char16_t* role) {
    return !role || !*role || PortalRoleEquals(role, PORTAL_ROLE_NONE);
}

bool PortalConstIsInvited(const char16_t* role) {
    return PortalRoleEquals(role, PORTAL_ROLE_INVITED);
}

bool PortalConstIsPending(const char16_t* role) {
    return PortalConstIsInvited(role) || PortalRoleEquals(role, PORTAL_ROLE_APPLIED);
}

bool PortalConstIsReal(const char16_t* role) {
    return !PortalConstIsNone(role) && !PortalConstIsPending(role);
}

void PortalAppendReason(char16_t* reasons, uint32_t chars, const char16_t* word) {
    if (!reasons || !chars)
        return;
    uint32_t at = 0;
    // A buffer holding no NUL stops the scan at chars - 1, so the final write stays in bounds.
    // With chars 8 and "abcde" present, "xyz" adds "xy"; the rest is dropped.
    while (at + 1 < chars && reasons[at])
        ++at;
    for (; *word && at + 1 < chars; ++word)
        reasons[at++] = *word;
    reasons[at] = 0;
}

std::u16string PortalRecordText(const char16_t* text, uint32_t maxChars) {
    std::u16string out;
    if (!text)
        return out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (uint32_t i = 0; i + 1 < maxChars; ++i) {
        char16_t c;
        std::memcpy(&c, bytes + i * sizeof(c), sizeof(c));
        if (!c)
            break;
        out += c;
    }
    return out;
}

Guid PortalRecordGuid(const uint8_t bytes[16]) {
    Guid id;
    std::memcpy(&id, bytes, sizeof(id));
    return id;
}

std::vector<PortalEventListSpec> PortalEventListSpecs(const std::vector<PortalEventListWatch>& watches) {
    std::vector<PortalEventListSpec> specs;
    for (const PortalEventListWatch& watch : watches) {
        const uint32_t a = uint32_t(watch.key >> 32);
        const uint32_t bit = 1u << (uint32_t(watch.key) % 32);
        // Sorted keys keep equal lists adjacent, so comparing with the last spec suffices. Ids 1
        // and 33 share bit 1.
        if (specs.empty() || specs.back().a != a)
            specs.push_back({a, 0});
        specs.back().mask |= bit;
    }
    return specs;
}

}  // namespace PortalCommon
