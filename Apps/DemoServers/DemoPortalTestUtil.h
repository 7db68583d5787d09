#pragma once
// The demo portal's requests as it reads them, and its notices read by the
// client's own portal context: each record the client's conversion posts
// goes to the context's record handling, its pieces joined.

#include "Apps/DemoServers/DemoSocial.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/RapidXml/XParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A request as the portal reads it; a failure when it does not read.
inline DemoSocialRequest DemoSocialRead(const std::string& path, const std::string& to, const std::string& body) {
    DemoSocialRequest request;
    std::string reason;
    EXPECT_TRUE(
        DemoSocialReadRequest(path, to, reinterpret_cast<const uint8_t*>(body.data()), body.size(), &request, &reason))
        << reason;
    return request;
}

namespace PortalClient {

class CDemoPortalPoster final : public IGcPortalPost {
public:
    explicit CDemoPortalPoster(CContext* context) : m_context(context) {}
    void Post(uint32_t code, uint32_t count, const uint32_t bytes[], const void* const data[]) override {
        std::vector<uint8_t> record;
        for (uint32_t i = 0; i < count; ++i) {
            const auto* at = static_cast<const uint8_t*>(data[i]);
            record.insert(record.end(), at, at + bytes[i]);
        }
        m_context->HandleRecord(code, record.data(), uint32_t(record.size()));
    }

private:
    CContext* m_context;
};

// The notices as the glue takes them off the portal's connection: user,
// channel and group information.
inline void DemoPortalFeed(CContext* context, const std::vector<DemoSocialNotice>& notices) {
    for (const DemoSocialNotice& notice : notices) {
        std::string text = notice.body;
        RapidXml::CXParser parser(4096, 4096);
        const RapidXml::IXElem* root = parser.Parse(text.data());
        ASSERT_TRUE(root) << notice.body;
        CMsgPackBuffer buffer;
        CDemoPortalPoster poster(context);
        const std::string path = notice.protocol + "/" + notice.command;
        if (path == "Presence/UserInfo")
            GcPortalPostUserInfo(root, &buffer, &poster);
        else if (path == "Channel/ChannelInfo")
            GcPortalPostChannelInfo(root, &buffer, &poster);
        else if (path == "Group/GroupInfo")
            GcPortalPostGroupInfo(root, &buffer, &poster);
        else
            ADD_FAILURE() << "not a record the glue reads: " << path;
    }
}

}  // namespace PortalClient
