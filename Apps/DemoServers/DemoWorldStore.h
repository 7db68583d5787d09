#pragma once
// The world the demo servers serve while they run, shared by their
// connections' threads: the accounts are read through copies, and a
// character's deletion takes it off the account, and an accepted agreement
// is recorded on it, here and in the world
// description's file, which is read again, changed and written back through
// a temporary file and a rename (accounts added beside the running servers
// stay). A world without a file changes in memory alone.

#include "Apps/DemoServers/DemoWorld.h"

#include <functional>
#include <mutex>
#include <string>

enum class EDemoDelete {
    DELETED,
    NO_SUCH_CHARACTER,  // the account has none of that name
    NOT_STORED,         // the file could not be read or written; nothing changed
};

// What a creation's check answers of the world as it stands under the
// store's lock: DEMO_CREATE_OK (0) lets the character be added.
using FDemoCreateCheck = std::function<int(const DemoWorld& world, const DemoAccount& account)>;

class CDemoWorldStore {
public:
    // path: the description's file, empty for none.
    CDemoWorldStore(DemoWorld world, std::string path);

    // A copy of the account of that name; false when there is none.
    bool FindAccount(const std::string& name, DemoAccount* account) const;
    std::vector<uint8_t> GetContentKey() const;
    unsigned GetGameHoldMs() const;
    bool GetWithholdFinalize() const;
    unsigned GetTimeOfDayMinutes() const;
    DemoWorldHurt GetHurt() const;
    std::vector<DemoWorldCreature> GetCreatures() const;
    bool GetCreatureRanged() const;
    std::vector<DemoWorldItem> GetItems() const;
    DemoWorldVendor GetVendor() const;
    unsigned GetCoins() const;
    bool GetCreatureLoot() const;
    uint32_t GetQuestId() const;
    DemoWorldEvent GetEvent() const;
    DemoWorldInstance GetInstance() const;
    DemoWorldMapLines GetWorldMap() const;
    DemoWorldStory GetStory() const;
    DemoWorldRewards GetRewards() const;
    DemoWorldAccountSide GetAccountSide() const;
    size_t GetAccountCount() const;
    // A copy of the world's scripted player (DemoWorldScripted); false
    // when there is none.
    bool FindScripted(DemoAccount* account) const;
    // A copy of the world as it is now.
    DemoWorld GetWorld() const;

    // On NOT_STORED the reason names the file.
    EDemoDelete DeleteCharacter(const std::string& account, const std::u16string& character, std::string* reason);
    // The agreement version the account accepted, here and in the file;
    // false with the reason when there is no such account or the file
    // could not be changed (nothing changed then).
    // Adds the character to the account, here and in the file, once check
    // passes on the world served; answers 0, the check's refusal, -1
    // without such an account, or notStored with the reason when the file
    // could not be read or written (nothing changed then).
    int AddCharacter(const std::string& account, const DemoCharacter& character, const FDemoCreateCheck& check,
                     int notStored, std::string* reason);
    bool AcceptTerms(const std::string& account, unsigned version, std::string* reason);
    // The account's configuration data, here and in the file; false with
    // the reason as AcceptTerms.
    bool KeepConfig(const std::string& account, const std::vector<uint8_t>& config, std::string* reason);

private:
    // Applies change to the file as it stands now (when the world has one)
    // and then to the world served; false when the file could not be read
    // or written.
    template <class FChange>
    bool Store(FChange change, std::string* reason);

    mutable std::mutex m_lock;
    DemoWorld m_world;
    const std::string m_path;
};
