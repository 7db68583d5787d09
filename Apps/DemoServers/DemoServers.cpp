/*
 * Runs the portal, authentication and game listeners over one shared set of state. StartServing
 * builds a Running, opens the game server first and the other two after it, and hands the Running
 * to m_running only when all three listen. Each listener makes its connections through a factory
 * that passes them the shared context. The getters read m_running and give zero or null while
 * nothing runs.
 */
#include "Apps/DemoServers/DemoServers.h"

#include "Apps/DemoServers/DemoAuth.h"
#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoGuild.h"
#include "Apps/DemoServers/DemoListener.h"
#include "Apps/DemoServers/DemoPortal.h"
#include "Services/Crypt/CryptRandom.h"

// The context and the factories hold pointers into this object, so it must stay at one address; it
// lives on the heap, and moving the unique_ptr does not move it. Members are built in the order
// declared and destroyed in reverse, so the listeners must stay below the state their connections
// use.
struct CDemoServers::Running {
    Running(const DemoWorld& description, const std::string& path, CDemoLog* log)
        : world(description, path),
          guilds(DemoGuildOfWorld(description, std::chrono::system_clock::now())),
          context{&world, &tokens, log, &joins, &guilds},
          tls([this](const std::string& user, DemoTlsUser* entry) { return DemoPortalLookUp(world, user, entry); }),
          portal(DEMO_PORTAL_SERVICE, log,
                 [this](unsigned connection, FDemoSend send) {
                     return std::make_unique<CDemoPortalConnection>(connection, context, &tls, std::move(send));
                 }),
          auth(DEMO_AUTH_SERVICE, log,
               [this](unsigned connection, FDemoSend send) {
                   return std::make_unique<CDemoAuthConnection>(connection, context, std::move(send));
               }),
          game(DEMO_GAME_SERVICE, log, [this](unsigned connection, FDemoSend send) {
              return std::make_unique<CDemoGameConnection>(connection, context, std::move(send));
          }) {}

    CDemoWorldStore world;
    CDemoTokens tokens;
    CDemoJoins joins;
    CDemoGuilds guilds;
    const DemoServiceContext context;
    CDemoTlsConfig tls;
    // Stopped before what they serve goes.
    CDemoListener portal;
    CDemoListener auth;
    CDemoListener game;
};

namespace {

// A host of 127.1.0.0 to 127.254.255.254 (loopback, clear of 127.0.0.0/16,
// where the tests' own game hosts listen, and of broadcast addresses).
uint32_t DemoServersRandomGameHost() {
    uint32_t random = 0;
    CryptRandomFill(sizeof(random), &random);
    // The low byte picks the second octet, 1 to 254, and the higher bits the last two, 1 to
    // 0xFFFE. For example, random 0x00012345 is 74565, which leaves 143, so second is 144; 0x123
    // is 291, so low is 292, and the host is 127.144.1.36.
    const uint32_t second = 1 + random % 254;
    const uint32_t low = 1 + (random >> 8) % 0xFFFE;
    return (DEMO_LISTENER_LOOPBACK & 0xFF000000u) | second << 16 | low;
}

}  // namespace

CDemoServers::CDemoServers() = default;

CDemoServers::~CDemoServers() {
    Stop();
}

bool CDemoServers::Start(const std::string& worldFile, const DemoServersOptions& options, std::string* error) {
    DemoWorld world;
    return DemoWorldLoad(worldFile, &world, error) && StartServing(world, worldFile, options, error);
}

bool CDemoServers::StartWorld(const DemoWorld& world, const DemoServersOptions& options, std::string* error) {
    return StartServing(world, std::string(), options, error);
}

bool CDemoServers::StartServing(const DemoWorld& world, const std::string& worldFile, const DemoServersOptions& options,
                                std::string* error) {
    // A running set is ended before the new one is tried, so its ports are free again; a failure
    // below therefore leaves nothing running.
    Stop();
    m_log.SetEcho(options.logToStderr);
    if (!options.logFile.empty() && !m_log.OpenFile(options.logFile, error))
        return false;
    // The tables are prepared before a listener opens, since a connection may need them as soon as
    // it is accepted.
    DemoAuthPrepareTables();
    DemoGamePrepareTables();
    // Held locally until everything listens: an early return destroys it along with whatever had
    // already started.
    auto running = std::make_unique<Running>(world, worldFile, &m_log);
    if (!running->tls.Ready()) {
        *error = "portal: GnuTLS gave no SRP server credentials";
        return false;
    }
    // The game server listens first: the authentication server's answers
    // name it.
    if (!StartGame(running.get(), options, error))
        return false;
    if (!running->portal.Start(options.portalPort, error) || !running->auth.Start(options.authPort, error))
        return false;
    m_log.Write("servers", DEMO_LOG_NOTE, "Start",
                std::to_string(world.accounts.size()) + " accounts, portal 127.0.0.1:" +
                    std::to_string(running->portal.GetPort()) + ", auth 127.0.0.1:" +
                    std::to_string(running->auth.GetPort()) + ", game " +
                    DemoListenerHostText(running->game.GetHost()) + ":" + std::to_string(running->game.GetPort()));
    // Published last, so the getters never show a half-started set.
    m_running = std::move(running);
    return true;
}

bool CDemoServers::StartGame(Running* running, const DemoServersOptions& options, std::string* error) {
    // A host given in the options is tried once, since another would not be the one asked for;
    // random hosts get a new draw for each try, up to the limit.
    for (unsigned tries = options.gameHost ? 1u : unsigned(DEMO_SERVERS_GAME_HOST_TRIES); tries--;) {
        const uint32_t host = options.gameHost ? options.gameHost : DemoServersRandomGameHost();
        if (running->game.Start(options.gamePort, error, host)) {
            // The port is the one the listener reports, and the host is the one that succeeded, so
            // the joins name the address really served.
            running->joins.SetGameServer(host, running->game.GetPort());
            return true;
        }
    }
    return false;
}

void CDemoServers::Stop() {
    // Makes a repeated Stop, or the destructor's after an explicit one, do nothing and log
    // nothing.
    if (!m_running)
        return;
    m_running->portal.Stop();
    m_running->auth.Stop();
    m_running->game.Stop();
    m_running.reset();
    // The log belongs to this object and not to Running, so it can still be written after the
    // reset and carries on over a restart.
    m_log.Write("servers", DEMO_LOG_NOTE, "Stop", "every connection closed");
}

uint16_t CDemoServers::GetPortalPort() const {
    return m_running ? m_running->portal.GetPort() : 0;
}

uint16_t CDemoServers::GetAuthPort() const {
    return m_running ? m_running->auth.GetPort() : 0;
}

uint16_t CDemoServers::GetGamePort() const {
    return m_running ? m_running->game.GetPort() : 0;
}

// The pointer goes into Running, so it dangles after Stop or a new start; fetch it again then.
CDemoJoins* CDemoServers::GetJoins() {
    return m_running ? &m_running->joins : nullptr;
}

uint32_t CDemoServers::GetGameHost() const {
    return m_running ? m_running->game.GetHost() : 0;
}

std::string CDemoServers::GetGameAddressText() const {
    return DemoListenerHostText(GetGameHost()) + ":" + std::to_string(GetGamePort());
}

namespace {

std::u16string DemoServersAddress(uint16_t port) {
    const std::string text = "127.0.0.1:" + std::to_string(port);
    // Widening char by char is enough because the text is ASCII only.
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string CDemoServers::GetPortalAddressText() const {
    return DemoServersAddress(GetPortalPort());
}

std::u16string CDemoServers::GetAuthAddressText() const {
    return DemoServersAddress(GetAuthPort());
}
