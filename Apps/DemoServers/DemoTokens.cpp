#include "Apps/DemoServers/DemoTokens.h"

#include "Apps/DemoServers/DemoWorld.h"
#include "Services/Crypt/CryptRandom.h"


Guid CDemoTokens::Issue(const std::string& account, const Guid& userId) {
    Entry entry{Guid{}, userId, account, std::chrono::steady_clock::now()};
    while (DemoGuidIsZero(entry.token))
        RandomFill(sizeof(entry.token), &entry.token);
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_entries.size() >= DEMO_TOKENS_KEPT)
        m_entries.pop_front();
    m_entries.push_back(entry);
    return entry.token;
}

bool CDemoTokens::Redeem(const Guid& userId, const Guid& token, std::string* account) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> hold(m_lock);
    while (!m_entries.empty() && now - m_entries.front().made > std::chrono::seconds(DEMO_TOKEN_LIFE_SECONDS))
        m_entries.pop_front();
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (DemoGuidEqual(entry->token, token) && DemoGuidEqual(entry->userId, userId)) {
            *account = entry->account;
            m_entries.erase(entry);
            return true;
        }
    }
    return false;
}
