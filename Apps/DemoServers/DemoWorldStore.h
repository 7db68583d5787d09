#pragma once
// The world the demo servers serve while they run, shared by their
// connections' threads: the accounts are read through copies, and a
// character's deletion takes it off the account here and in the world
// description's file, which is read again, changed and written back through
// a temporary file and a rename (accounts added beside the running servers
// stay). A world without a file changes in memory alone.

#include "Apps/DemoServers/DemoWorld.h"

#include <mutex>
#include <string>

enum class EDemoDelete {
    DELETED,
    NO_SUCH_CHARACTER,  // the account has none of that name
    NOT_STORED,         // the file could not be read or written; nothing changed
};

class CDemoWorldStore {
public:
    // path: the description's file, empty for none.
    CDemoWorldStore(DemoWorld world, std::string path);

    // A copy of the account of that name; false when there is none.
    bool FindAccount(const std::string& name, DemoAccount* account) const;
    std::vector<uint8_t> GetContentKey() const;
    size_t GetAccountCount() const;

    // On NOT_STORED the reason names the file.
    EDemoDelete DeleteCharacter(const std::string& account, const std::u16string& character, std::string* reason);

private:
    mutable std::mutex m_lock;
    DemoWorld m_world;
    const std::string m_path;
};
