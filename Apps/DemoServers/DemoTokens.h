#pragma once
// The game tokens the demo portal hands out and the authentication server
// takes: each is random, bound to the account and portal user it was made
// for, used up by its first login and void after DEMO_ONE_USE_LIFE_SECONDS.

#include "Apps/DemoServers/DemoOneUse.h"
#include "Core/Common/Guid.h"

#include <string>

class CDemoTokens {
public:
    Guid Issue(const std::string& account, const Guid& userId);
    // True, with the token's account, when token was made for userId and is
    // still good; it is used up then.
    bool Redeem(const Guid& userId, const Guid& token, std::string* account);

private:
    struct Entry {
        Guid token;
        Guid userId;
        std::string account;
    };

    TDemoOneUse<Entry> m_entries;
};
