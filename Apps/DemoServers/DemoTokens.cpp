/*
 * Issue stores a random token with its account and user, and Redeem takes out the entry matching
 * both ids.
 */
#include "Apps/DemoServers/DemoTokens.h"

#include "Apps/DemoServers/DemoWorld.h"
#include "Services/Crypt/CryptRandom.h"

Guid CDemoTokens::Issue(const std::string& account, const Guid& userId) {
    Entry entry{Guid{}, userId, account};
    // The token starts as zero, so the loop draws at least once and redraws a zero.
    while (DemoGuidIsZero(entry.token))
        CryptRandomFill(sizeof(entry.token), &entry.token);
    m_entries.Add(entry);
    return entry.token;
}

bool CDemoTokens::Redeem(const Guid& userId, const Guid& token, std::string* account) {
    Entry taken;
    const auto match = [&](const Entry& entry) {
        return DemoGuidEqual(entry.token, token) && DemoGuidEqual(entry.userId, userId);
    };
    if (!m_entries.Take(match, &taken))
        return false;
    *account = taken.account;
    return true;
}
