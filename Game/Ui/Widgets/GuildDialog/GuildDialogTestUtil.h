#pragma once
// The guild window's tests: the window fixture of the game's skins with a
// controlled player, the error tests' decoder (a coded text shows its
// structure, "195573(s1=[49804(l1='Ember')])"), a guild context of test
// guilds and a portal context whose users are the guild's members. A
// guild's name is the literal text the real guild gives; joining and
// leaving go through the player's guild record as the server's would.

#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDialogTestUtil.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A member the portal knows by id, with its display name.
class CGuildDialogTestUser final : public PortalClient::CTestUser {
public:
    CGuildDialogTestUser(uint8_t id, std::u16string name) : name(std::move(name)) { m_id.data1 = id; }
    const char16_t* GetName() override { return name.c_str(); }
    const char16_t* GetDisplayName() override { return name.c_str(); }
    std::u16string name;
};

class CGuildDialogTestPortal final : public PortalClient::CTestContext {
public:
    PortalClient::IUser* FindUser(const Guid& id) override {
        for (CGuildDialogTestUser* user : users) {
            if (std::memcmp(&user->GetId(), &id, sizeof(Guid)) == 0)
                return user;
        }
        return nullptr;
    }
    std::vector<CGuildDialogTestUser*> users;
};

// A guild with its portal group, named by a literal coded text.
class CGuildDialogTestGuild final : public GuildClient::CGldCliTestGuild {
public:
    CGuildDialogTestGuild(uint8_t id, const char16_t* plainName, const char16_t* guildTag) :
        CGldCliTestGuild(id, plainName, guildTag) {
        m_group.m_id = groupId;
        group = &m_group;
    }
    const char16_t* GetNameText() const override {
        return TextFormat(GuildClient::GUILD_TEXT_LITERAL, TEXT_PARAM_LITERAL1, name.c_str(), TEXT_PARAM_END);
    }

private:
    PortalClient::CTestGroup m_group;
};

class CGuildDialogTestBase : public CInvWindowTestBase {
protected:
    void SetUp() override {
        CInvWindowTestBase::SetUp();
        if (IsSkipped())
            return;
        TextSetDecoder(&m_render);
        m_guilds.Add(&m_guild);
        m_guilds.Add(&m_otherGuild);
        GldCliContextSet(&m_guilds);
        PlCliContextSet(&m_portal);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            Advance();
            GldCliContextSet(nullptr);
            PlCliContextSet(nullptr);
        }
        CInvWindowTestBase::TearDown();
    }

    // The player represents the guild (null: none), as the server's guild
    // record says so.
    void Represent(GuildClient::IGuild* guild) {
        m_guilds.controlledGuild = guild;
        if (guild)
            m_guilds.characterGuilds[&m_player] = guild;
        else
            m_guilds.characterGuilds.erase(&m_player);
        CharClient::PlayerGuid record{};
        if (guild)
            std::memcpy(record.bytes, &guild->GetGroupId(), sizeof(record.bytes));
        m_player.SetGuildGuid(record);
    }
    static std::string Decoded(uint32_t textFrame) {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(textFrame, &text);
        const std::u16string shown = text.Count() ? std::u16string(text.Ptr()) : std::u16string();
        return std::string(shown.begin(), shown.end());
    }
    static Vec2 Centre(uint32_t frameId) {
        const FrameRect r = FrameGetRect(frameId);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }

    CErrorTestDecoder m_render;
    GuildClient::CGldCliTestContext m_guilds;
    CGuildDialogTestGuild m_guild{1, u"Ember", u"EMBR"};
    CGuildDialogTestGuild m_otherGuild{2, u"Tide", u"TIDE"};
    CGuildDialogTestPortal m_portal;
};
