// Feeds arbitrary bytes to the demo portal's social request reader and,
// when a request reads, to the social side of an account whose friend is
// the scripted player, with its later records taken. The first byte picks
// the request's path; the bytes up to the first line feed after it are the
// address header, the rest the body.
#include "Apps/DemoServers/DemoSocial.h"

#include <cstdint>
#include <string>

namespace {

const char* const kDemoSocialFuzzPaths[] = {
    "Presence/GetUserInfo", "Presence/SetStatus", "Presence/SetContactRelation", "Presence/SetContactData",
    "Presence/Whisper",     "Channel/Join",       "Channel/JoinExisting",        "Channel/Invite",
    "Channel/SetRole",      "Channel/Talk",       "Group/SetWatch",              "Auth/Unknown",
};

DemoWorld DemoSocialFuzzWorld() {
    DemoWorld world;
    std::string error;
    DemoWorldParse("[account demo]\nuser-id = 70D93BE1-6575-93A0-FB5E-0FFAF302CC5D\nsalt = 00\nverifier = 02\n"
                   "friend = brannoc\ncharacter = Alda\n"
                   "[account brannoc]\nuser-id = 3C5A9E10-7B21-4D4E-9A0C-2F6B81D4E5A7\nscripted = yes\n"
                   "character = Brannoc\n",
                   &world, &error);
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const DemoWorld s_world = DemoSocialFuzzWorld();
    if (!size || size > (1u << 16) || s_world.accounts.empty())
        return 0;
    const std::string path = kDemoSocialFuzzPaths[data[0] % (sizeof(kDemoSocialFuzzPaths) / sizeof(*kDemoSocialFuzzPaths))];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t end = rest.find('\n');
    const std::string to = rest.substr(0, end);
    const std::string body = end == std::string::npos ? std::string() : rest.substr(end + 1);
    DemoSocialRequest request;
    std::string reason;
    if (!DemoSocialReadRequest(path, to, reinterpret_cast<const uint8_t*>(body.data()), body.size(), &request,
                               &reason))
        return 0;
    CDemoSocial social(s_world, s_world.accounts[0]);
    const auto now = std::chrono::steady_clock::now();
    // Twice: a second request meets what the first one made.
    social.Serve(request, now);
    social.Serve(request, now);
    social.TakeDue(now + std::chrono::seconds(2));
    return 0;
}
