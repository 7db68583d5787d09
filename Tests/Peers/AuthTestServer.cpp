/*
 * Reads the client's handshake in wire order, each step running only if the one before it
 * succeeded.
 */
#include "Tests/Peers/AuthTestServer.h"

namespace {

enum : unsigned { AUTH_TEST_NAME_CHARS = 32 };
constexpr uint16_t AUTH_TEST_KEEP_ALIVE = 0;

}  // namespace

bool CAuthTestServer::ReadHello(AuthTestHello* hello) {
    return ExpectMsgId(1) && ReadString(&hello->userName, AUTH_TEST_NAME_CHARS) &&
           ReadString(&hello->computerName, AUTH_TEST_NAME_CHARS) && ExpectMsgId(2) &&
           ReadVarint(&hello->buildId) && ReadBytes(hello->machineId, sizeof(hello->machineId));
}

bool CAuthTestServer::Handshake(AuthTestHello* hello) {
    return AcceptKeyed() && ReadHello(hello) && SendActivate();
}

bool CAuthTestServer::ExpectMsgId(uint16_t expected) {
    for (;;) {
        uint16_t id = 0;
        if (!ReadWord(&id))
            return false;
        // An expected id of 0 is compared at once, not skipped.
        if (id != AUTH_TEST_KEEP_ALIVE || expected == AUTH_TEST_KEEP_ALIVE)
            return id == expected;
        // The clock must be consumed too, or its bytes would be read as the next id.
        uint32_t clock = 0;
        if (!ReadVarint(&clock))
            return false;
    }
}
