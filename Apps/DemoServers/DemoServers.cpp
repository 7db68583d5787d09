#include "Apps/DemoServers/DemoServers.h"

#include "Apps/DemoServers/DemoAuth.h"
#include "Apps/DemoServers/DemoListener.h"
#include "Apps/DemoServers/DemoPortal.h"

struct CDemoServers::Running {
    Running(const DemoWorld& description, const std::string& path, CDemoLog* log)
        : world(description, path),
          context{&world, &tokens, log},
          tls([this](const std::string& user, DemoTlsUser* entry) { return DemoPortalLookUp(world, user, entry); }),
          portal(DEMO_PORTAL_SERVICE, log,
                 [this](unsigned connection, FDemoSend send) {
                     return std::make_unique<CDemoPortalConnection>(connection, context, &tls, std::move(send));
                 }),
          auth(DEMO_AUTH_SERVICE, log, [this](unsigned connection, FDemoSend send) {
              return std::make_unique<CDemoAuthConnection>(connection, context, std::move(send));
          }) {}

    CDemoWorldStore world;
    CDemoTokens tokens;
    const DemoServiceContext context;
    CDemoTlsConfig tls;
    // Stopped before what they serve goes.
    CDemoListener portal;
    CDemoListener auth;
};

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
    Stop();
    m_log.SetEcho(options.logToStderr);
    if (!options.logFile.empty() && !m_log.OpenFile(options.logFile, error))
        return false;
    DemoAuthPrepareTables();
    auto running = std::make_unique<Running>(world, worldFile, &m_log);
    if (!running->tls.Ready()) {
        *error = "portal: GnuTLS gave no SRP server credentials";
        return false;
    }
    if (!running->portal.Start(options.portalPort, error) || !running->auth.Start(options.authPort, error))
        return false;
    m_log.Write("servers", DEMO_LOG_NOTE, "Start",
                std::to_string(world.accounts.size()) + " accounts, portal 127.0.0.1:" +
                    std::to_string(running->portal.GetPort()) + ", auth 127.0.0.1:" +
                    std::to_string(running->auth.GetPort()));
    m_running = std::move(running);
    return true;
}

void CDemoServers::Stop() {
    if (!m_running)
        return;
    m_running->portal.Stop();
    m_running->auth.Stop();
    m_running.reset();
    m_log.Write("servers", DEMO_LOG_NOTE, "Stop", "every connection closed");
}

uint16_t CDemoServers::GetPortalPort() const {
    return m_running ? m_running->portal.GetPort() : 0;
}

uint16_t CDemoServers::GetAuthPort() const {
    return m_running ? m_running->auth.GetPort() : 0;
}

namespace {

std::u16string DemoServersAddress(uint16_t port) {
    const std::string text = "127.0.0.1:" + std::to_string(port);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string CDemoServers::GetPortalAddressText() const {
    return DemoServersAddress(GetPortalPort());
}

std::u16string CDemoServers::GetAuthAddressText() const {
    return DemoServersAddress(GetAuthPort());
}
