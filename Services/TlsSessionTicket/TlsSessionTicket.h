#pragma once
// The session-ticket extension of the TLS client: it offers a ticket stored
// from an earlier sign-in so that the server resumes that session, or asks
// for one with an empty entry, and hands each new ticket with its master
// secret to the owner.

#include "Services/Tls/Tls.h"

#include <cstdint>

enum : unsigned {
    TLS_SESSIONTICKET_EXTENSION = 35,
    TLS_SESSIONTICKET_MAX       = 0xFFFF,
};

// The owner's sink for new tickets.
class ITlsSessionTicketClientNotify {
public:
    virtual void OnSessionTicket(const uint8_t* ticket, unsigned ticketBytes,
                                 const uint8_t* masterSecret, unsigned masterSecretBytes) = 0;

protected:
    ~ITlsSessionTicketClientNotify() = default;
};

// Registers the extension on socket (which destroys it with itself). A
// stored ticket needs its 48-byte master secret; without one (0 bytes) the
// client asks for a ticket.
void TlsStClientSetup(ITlsSocket* socket, ITlsSessionTicketClientNotify* notify,
                      const void* ticket, unsigned ticketBytes, const void* masterSecret,
                      unsigned masterSecretBytes);
