/*
 * Guards one DemoWorld with one mutex and hands out copies of its parts, so what a caller received
 * stays the same when another thread changes the world later. The changing methods look the
 * account up in the served world first, then pass a small change function to Store, which applies
 * it to the description's file and after that to the world in memory. Two getter calls take the
 * lock twice, so values that have to match each other come from one GetWorld copy.
 */
#include "Apps/DemoServers/DemoWorldStore.h"

#include <utility>

CDemoWorldStore::CDemoWorldStore(DemoWorld world, std::string path) : m_world(std::move(world)), m_path(std::move(path)) {}

// Find answers with a pointer into m_world, which can be relied on only while the lock is held, so
// the account is copied out before returning. On a miss *account keeps what it had.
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

unsigned CDemoWorldStore::GetGameHoldMs() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.gameHoldMs;
}

bool CDemoWorldStore::GetWithholdFinalize() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.withholdFinalize;
}

unsigned CDemoWorldStore::GetTimeOfDayMinutes() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.timeOfDayMinutes;
}

DemoWorldHurt CDemoWorldStore::GetHurt() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.hurt;
}

std::vector<DemoWorldCreature> CDemoWorldStore::GetCreatures() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.creatures;
}

bool CDemoWorldStore::GetCreatureRanged() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.creatureRanged;
}

std::vector<DemoWorldItem> CDemoWorldStore::GetItems() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.items;
}

DemoWorldVendor CDemoWorldStore::GetVendor() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.vendor;
}

unsigned CDemoWorldStore::GetCoins() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.coins;
}

bool CDemoWorldStore::GetCreatureLoot() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.creatureLoot;
}

uint32_t CDemoWorldStore::GetQuestId() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.questId;
}

DemoWorldEvent CDemoWorldStore::GetEvent() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.event;
}

DemoWorldInstance CDemoWorldStore::GetInstance() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.instance;
}

DemoWorldMapLines CDemoWorldStore::GetWorldMap() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.worldMap;
}

DemoWorldStory CDemoWorldStore::GetStory() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.story;
}

DemoWorldRewards CDemoWorldStore::GetRewards() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.rewards;
}

DemoWorldAccountSide CDemoWorldStore::GetAccountSide() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.accountSide;
}

size_t CDemoWorldStore::GetAccountCount() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world.accounts.size();
}

bool CDemoWorldStore::FindScripted(DemoAccount* account) const {
    const std::lock_guard<std::mutex> hold(m_lock);
    const DemoAccount* found = DemoWorldScripted(m_world);
    if (found)
        *account = *found;
    return found != nullptr;
}

DemoWorld CDemoWorldStore::GetWorld() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_world;
}

// Takes no lock itself: its callers already hold m_lock, and one thread must not lock a std::mutex
// twice. change runs on the freshly read file and again on m_world, so it must not use up what it
// captures on the first run.
template <class FChange>
bool CDemoWorldStore::Store(FChange change, std::string* reason) {
    if (!m_path.empty()) {
        // The file as it stands now: a change another tool made already
        // simply stays.
        DemoWorld stored;
        if (!DemoWorldLoad(m_path, &stored, reason))
            return false;
        // A change that returns false found nothing to do in the file, so the save is skipped and
        // the file keeps its bytes. A failed load or save returns before m_world is touched.
        if (change(&stored) && !DemoWorldSave(m_path, stored, reason))
            return false;
    }
    // The result is dropped here, since the callers have already found the account in m_world
    // under the same lock.
    change(&m_world);
    return true;
}

EDemoDelete CDemoWorldStore::DeleteCharacter(const std::string& account, const std::u16string& character,
                                             std::string* reason) {
    const std::lock_guard<std::mutex> hold(m_lock);
    const DemoAccount* served = m_world.Find(account);
    // The served world alone decides whether the character exists. One that the file has already
    // lost is still taken out of memory and answered as DELETED.
    if (!served || !served->FindCharacter(character))
        return EDemoDelete::NO_SUCH_CHARACTER;
    const bool stored =
        Store([&](DemoWorld* world) { return DemoWorldDeleteCharacter(world, account, character); }, reason);
    return stored ? EDemoDelete::DELETED : EDemoDelete::NOT_STORED;
}

int CDemoWorldStore::AddCharacter(const std::string& account, const DemoCharacter& character,
                                  const FDemoCreateCheck& check, int notStored, std::string* reason) {
    const std::lock_guard<std::mutex> hold(m_lock);
    const DemoAccount* served = m_world.Find(account);
    if (!served)
        return -1;
    // check runs with m_lock held, so it must not call back into this store, and it must hold a
    // callable, since an empty std::function throws. A nonzero answer goes back unchanged before
    // the file is read.
    if (const int refusal = check(m_world, *served))
        return refusal;
    const bool stored =
        Store([&](DemoWorld* world) { return DemoWorldAddCharacter(world, account, character); }, reason);
    // notStored is the caller's own code for a failed write; it can be told apart only if it
    // differs from 0, -1 and the refusals of check.
    return stored ? 0 : notStored;
}

bool CDemoWorldStore::AcceptTerms(const std::string& account, unsigned version, std::string* reason) {
    const std::lock_guard<std::mutex> hold(m_lock);
    // Without this test an unknown account would reach Store and cost a read of the file. reason
    // is written without a null test, so it must point at a string.
    if (!m_world.Find(account)) {
        *reason = "no such account";
        return false;
    }
    return Store([&](DemoWorld* world) { return DemoWorldAcceptTerms(world, account, version); }, reason);
}

bool CDemoWorldStore::KeepConfig(const std::string& account, const std::vector<uint8_t>& config, std::string* reason) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (!m_world.Find(account)) {
        *reason = "no such account";
        return false;
    }
    return Store([&](DemoWorld* world) { return DemoWorldKeepConfig(world, account, config); }, reason);
}
