/*
 * Runs portal client command lines through the command processor and compares what reaches the
 * recording host, down to the exact spacing of the report. The fixture makes the account staff,
 * and each test sets the objects the host will enumerate.
 */
#include "Game/Comm/CommCli.h"

#include "Game/Comm/CommCliTestUtil.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class CommPortalReportTest : public CTestPropContext {
protected:
    // The base fixture is set up first. Staff is then switched on because the processor sends a
    // dot command such as "/.lod" to the server when the account isn't staff.
    void SetUp() override {
        CTestPropContext::SetUp();
        m_host.staff = true;
    }
    CCommTestHost m_host;
};

// Kind 1 is left unset to show that an empty kind still prints its heading with 0 and its blank
// line. The capitals in "REFS" check that case doesn't matter.
TEST_F(CommPortalReportTest, RefsCountsEachKindByItsReasons) {
    m_host.removables[0] = {{true, u""}, {false, u"watched"}, {false, u"watched"}};
    m_host.removables[2] = {{false, u"member"}};
    EXPECT_EQ(CommCliProcess(u"/.portalclient REFS"), 1u);
    EXPECT_EQ(m_host.Take(), Lines{"line 4/4 49787(l1='Portal Client Status:\n  Users (3):\n    Removable: 1\n"
                                   "    watched: 2\n\n  Channels (0):\n\n  Groups (1):\n    member: 1\n\n')"});
}

// The shortened word "/.portalcli" is accepted too. The debug call is recorded before the line,
// since the line shows its answer.
TEST_F(CommPortalReportTest, EnumHandsTheRestToTheDebugCommand) {
    CommCliProcess(u"/.portalcli Enum users 5");
    EXPECT_EQ(m_host.Take(), (Lines{"debug users 5", "line 4/4 49787(l1='answer')"}));
}

TEST_F(CommPortalReportTest, AnythingElseShowsTheUsage) {
    // A missing argument and an unknown one must end in the same usage text.
    for (const char16_t* line : {u"/.portalclient", u"/.portalclient what"}) {
        CommCliProcess(line);
        EXPECT_EQ(m_host.Take(), Lines{"line 4/4 49787(l1='Usage:\n     \\.portalClient enum channels\\groups\\users "
                                       "num\n     \\.portalClient refs')"});
    }
}

}  // namespace
