#include "Tests/Peers/AuthTestServer.h"

namespace {

enum : unsigned { AUTH_TEST_NAME_CHARS = 32 };

}  // namespace

bool CAuthTestServer::ReadHello(AuthTestHello* hello) {
    return ExpectMsgId(1) && ReadString(&hello->userName, AUTH_TEST_NAME_CHARS) &&
           ReadString(&hello->computerName, AUTH_TEST_NAME_CHARS) && ExpectMsgId(2) &&
           ReadVarint(&hello->buildId) && ReadBytes(hello->machineId, sizeof(hello->machineId));
}

bool CAuthTestServer::Handshake(AuthTestHello* hello) {
    return AcceptKeyed() && ReadHello(hello) && SendActivate();
}
