/*
 * Hands out one function-local static object, so callers share it and must not delete it.
 */
#include "Game/Seams/CharClient.h"

CharClient::IServices* CharClientServicesGet() {
    static CSeamCharClient s_charClient;
    return &s_charClient;
}
