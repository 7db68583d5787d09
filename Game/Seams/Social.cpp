/*
 * Hands out one shared static client set, built on the first call.
 */
#include "Game/Seams/Social.h"

Social::IClients* SocialClientsGet() {
    static CSeamSocial s_social;
    return &s_social;
}
