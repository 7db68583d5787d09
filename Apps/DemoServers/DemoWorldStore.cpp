#include "Apps/DemoServers/DemoWorldStore.h"

#include <utility>

CDemoWorldStore::CDemoWorldStore(DemoWorld world, std::string path) : m_world(std::move(world)), m_path(std::move(path)) {}

bool CDemoWorldStore::FindAccount(const std::string& name, DemoAccount* account) const {
    const std::lock_guard<std::mutex> hold(m_lock);
    const DemoAccount* found = m_world.Find(name);
    if (!found)
        return false;
    *account = *found;
    return true;
}

std::vector<uint8_t> CDemoWorldStore::GetContentKey() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.contentKey;
}

size_t CDemoWorldStore::GetAccountCount() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.accounts.size();
}

EDemoDelete CDemoWorldStore::DeleteCharacter(const std::string& account, const std::u16string& character,
                                             std::string* reason) {
    const std::lock_guard<std::mutex> hold(m_lock);
    const DemoAccount* served = m_world.Find(account);
    if (!served || !served->FindCharacter(character))
        return EDemoDelete::NO_SUCH_CHARACTER;
    if (!m_path.empty()) {
        // The file as it stands now: a character another tool took off
        // already is simply gone.
        DemoWorld stored;
        if (!DemoWorldLoad(m_path, &stored, reason))
            return EDemoDelete::NOT_STORED;
        if (DemoWorldDeleteCharacter(&stored, account, character) && !DemoWorldSave(m_path, stored, reason))
            return EDemoDelete::NOT_STORED;
    }
    DemoWorldDeleteCharacter(&m_world, account, character);
    return EDemoDelete::DELETED;
}
