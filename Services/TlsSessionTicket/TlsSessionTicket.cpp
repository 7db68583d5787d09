#include "Services/TlsSessionTicket/TlsSessionTicket.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Guid.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"

namespace {

class CTlsStClientExtension final : public ITlsExtensionNotify {
public:
    CTlsStClientExtension(ITlsSocket* socket, ITlsSessionTicketClientNotify* notify,
                          const void* ticket, unsigned ticketBytes, const void* masterSecret,
                          unsigned masterSecretBytes)
        : m_socket(socket), m_notify(notify) {
        m_ticket.Add(static_cast<const uint8_t*>(ticket), ticketBytes);
        m_masterSecret.Add(static_cast<const uint8_t*>(masterSecret), masterSecretBytes);
    }
    ~CTlsStClientExtension() override {
        MemSecureZero(m_masterSecret.Ptr(), m_masterSecret.Count());
        MemSecureZero(m_newMasterSecret.Ptr(), m_newMasterSecret.Count());
    }
    CTlsStClientExtension(const CTlsStClientExtension&) = delete;
    CTlsStClientExtension& operator=(const CTlsStClientExtension&) = delete;

    void OnExtensionEvent(unsigned extensionType, ITlsExtensionEvent* event) override {
        ASSERTMSG(extensionType == TLS_SESSIONTICKET_EXTENSION,
                  "extension == TLS_SESSIONTICKET_EXTENSION");
        m_socket->NextExtension();
    }

    bool OnHandshakeMessage(unsigned handshakeType, ITlsReader* reader) override {
        if (handshakeType != TLS_HANDSHAKE_NEW_SESSION_TICKET)
            return true;
        reader->ReadU32();  // lifetime hint
        ITlsReader* ticket = reader->ReadVector(TLS_SESSIONTICKET_MAX);
        if (reader->HasError())
            return false;
        m_newTicket.SetCount(0);
        m_newTicket.Add(ticket->Current(), ticket->Remaining());
        DeliverNewPair();
        return true;
    }

    void OnBuildClientHello() override {
        SetNewMasterSecret(nullptr, 0);
        m_newTicket.SetCount(0);
        if (m_ticket.Count()) {
            Guid halves[2];
            static_assert(sizeof(halves) == TLS_SESSION_ID_LENGTH);
            for (Guid& half : halves)
                GuidCreate(&half);
            m_socket->SetSession(halves, sizeof(halves), m_masterSecret.Ptr(),
                                 m_masterSecret.Count());
        }
        m_socket->AddExtension(TLS_SESSIONTICKET_EXTENSION, m_ticket.Ptr(), m_ticket.Count());
    }

    void OnMasterSecret(unsigned cipherSuite, unsigned compression, const uint8_t* masterSecret,
                        unsigned bytes) override {
        SetNewMasterSecret(masterSecret, bytes);
        DeliverNewPair();
        m_socket->NextExtension();
    }

    void Destroy() override { delete this; }

private:
    void SetNewMasterSecret(const uint8_t* masterSecret, unsigned bytes) {
        MemSecureZero(m_newMasterSecret.Ptr(), m_newMasterSecret.Count());
        m_newMasterSecret.SetCount(0);
        m_newMasterSecret.Add(masterSecret, bytes);
    }

    // A new ticket and its master secret replace the stored pair and go to
    // the owner.
    void DeliverNewPair() {
        if (!m_newTicket.Count() || !m_newMasterSecret.Count())
            return;
        m_ticket.Swap(m_newTicket);
        m_newTicket.SetCount(0);
        MemSecureZero(m_masterSecret.Ptr(), m_masterSecret.Count());
        m_masterSecret.Swap(m_newMasterSecret);
        m_newMasterSecret.SetCount(0);
        m_notify->OnSessionTicket(m_ticket.Ptr(), m_ticket.Count(), m_masterSecret.Ptr(),
                                  m_masterSecret.Count());
    }

    ITlsSocket* m_socket;
    ITlsSessionTicketClientNotify* m_notify;
    TFArray<uint8_t> m_ticket;
    TFArray<uint8_t> m_masterSecret;
    TFArray<uint8_t> m_newTicket;
    TFArray<uint8_t> m_newMasterSecret;
};

}  // namespace

void TlsStClientSetup(ITlsSocket* socket, ITlsSessionTicketClientNotify* notify,
                      const void* ticket, unsigned ticketBytes, const void* masterSecret,
                      unsigned masterSecretBytes) {
    socket->AddExtensionNotify(TLS_SESSIONTICKET_EXTENSION,
                               new CTlsStClientExtension(socket, notify, ticket, ticketBytes,
                                                         masterSecret, masterSecretBytes));
}
