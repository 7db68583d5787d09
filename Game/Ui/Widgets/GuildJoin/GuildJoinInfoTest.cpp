// The join page's info panel: the buttons each standing in a guild shows,
// what each button asks of the portal, and when the panel keeps what it
// shows.

#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinInt.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::GuildJoin;

class GuildJoinInfoTest : public CGuildJoinTestBase {
protected:
    void SetUp() override {
        CGuildJoinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_frame = FrameCreate(m_parent, 0x10, 2, GuildJoinGuildInfoProc, nullptr);
        FrameSetPosAndSize(m_frame, {0, 0}, {600, 500});
        m_info = CtlInstanceFromFrame<IGuildInfo>(m_frame);
    }
    // The shown buttons: a accept, l leave, r represent, s stop.
    std::string Buttons() const {
        std::string shown;
        const char names[] = "alrs";
        for (uint32_t code = INFO_CHILD_ACCEPT; code <= INFO_CHILD_STOP_REPRESENTING; ++code)
            shown += FrameIsShown(FrameGetChild(m_frame, code)) ? std::string(1, names[code]) : "";
        return shown;
    }
    void Click(uint32_t code) const { CtlBtnClick(FrameGetChild(m_frame, code)); }

    uint32_t m_frame = 0;
    IGuildInfo* m_info = nullptr;
};

// Each standing shows its buttons: an invitation accept and leave, a
// member of another guild leave and represent, a member of the represented
// guild leave and stop representing.
TEST_F(GuildJoinInfoTest, TheButtonsFitThePlayersStanding) {
    struct Case {
        const char16_t* role;
        bool represented;
        const char* buttons;
    };
    const Case cases[] = {
        {u"invited", false, "al"},
        {u"applied", false, "al"},
        {u"member", false, "lr"},
        {u"leader", true, "ls"},
        {u"", false, "l"},
    };
    GuildClient::CGldCliTestGuild& guild = AddGuild(1, u"");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buttons));
        SetRole(1, c.role);
        m_guildContext.controlledGuild = c.represented ? &guild : nullptr;
        m_info->SetGuild(&guild);
        m_info->Refresh();
        EXPECT_EQ(Buttons(), c.buttons);
    }
    m_info->SetGuild(nullptr);
    EXPECT_EQ(Buttons(), "");
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_frame, INFO_CHILD_HEADER)));
}

// Accepting and representing send the guild's group, stopping the zero
// id; leaving gives the client user the default role.
TEST_F(GuildJoinInfoTest, TheButtonsAskThePortal) {
    GuildClient::CGldCliTestGuild& guild = AddGuild(4, u"invited");
    m_info->SetGuild(&guild);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_frame, INFO_CHILD_HEADER)));
    Click(INFO_CHILD_ACCEPT);
    Click(INFO_CHILD_REPRESENT);
    Click(INFO_CHILD_STOP_REPRESENTING);
    Click(INFO_CHILD_LEAVE);
    EXPECT_EQ(m_portal.Take(), (std::vector<std::string>{"represent 4", "represent 4", "represent 0", "role 4 u1 none"}));
    m_info->SetGuild(nullptr);
    Click(INFO_CHILD_LEAVE);
    EXPECT_TRUE(m_portal.Take().empty()) << "nothing without a guild";
}

// Without a portal user the buttons keep what they showed; the same guild
// again changes nothing until the next refresh.
TEST_F(GuildJoinInfoTest, ThePanelKeepsItsButtonsWithoutAUserOrANewGuild) {
    GuildClient::CGldCliTestGuild& guild = AddGuild(1, u"invited");
    m_info->SetGuild(&guild);
    ASSERT_EQ(Buttons(), "al");
    SetRole(1, u"member");
    m_info->SetGuild(&guild);
    EXPECT_EQ(Buttons(), "al");
    m_portal.clientUser = nullptr;
    m_info->Refresh();
    EXPECT_EQ(Buttons(), "al");
    m_portal.clientUser = &m_portal.own;
    m_info->Refresh();
    EXPECT_EQ(Buttons(), "lr");
}

// The no-guild panel shows its heading above its text.
TEST_F(GuildJoinInfoTest, TheNoGuildPanelShowsItsTwoTexts) {
    const uint32_t panel = FrameCreate(m_parent, 0x10, 3, GuildJoinNoGuildInfoProc, nullptr);
    FrameSetPosAndSize(panel, {0, 0}, {400, 300});
    Advance();
    const uint32_t heading = FrameGetChild(panel, NO_GUILD_CHILD_HEADING);
    const uint32_t body = FrameGetChild(panel, NO_GUILD_CHILD_BODY);
    EXPECT_EQ(GuildJoinTestCoded(heading), std::to_string(GUILD_JOIN_TEXT_NO_GUILD_HEADING));
    EXPECT_EQ(GuildJoinTestCoded(body), std::to_string(GUILD_JOIN_TEXT_NO_GUILD_BODY));
    EXPECT_GT(FrameGetPosition(heading).y, FrameGetPosition(body).y) << "the heading on top";
}

}  // namespace
