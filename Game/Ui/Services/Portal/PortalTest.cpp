// Portal user texts: the display part of a portal name, the formatted name
// with and without its extra word, and the text of the map a user is on.

#include "Game/Ui/Services/Portal/Portal.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <iterator>

namespace {

// A user with a fixed name whose map id is chosen by the test; PortalGetLocationText reads nothing
// but that id.
class CPortalTestUser final : public PortalClient::CTestUser {
public:
    explicit CPortalTestUser(uint32_t mapId) : m_mapId(mapId) {}
    bool IsClient() override { return false; }
    const char16_t* GetName() override { return u"Kx2:Alda.1234"; }
    uint32_t GetStatus() override { return PortalClient::PORTAL_STATUS_DEFAULT; }
    uint32_t GetM() override { return m_mapId; }

private:
    uint32_t m_mapId;
};

// Expects success, so it suits only names with a display part. The buffer holds 16 characters, so
// chars must not be above 16.
std::u16string PortalTestDisplayName(const char16_t* name, size_t chars) {
    char16_t dst[16];
    EXPECT_TRUE(PortalGetDisplayName(name, dst, chars));
    return dst;
}

class PortalTextTest : public CTestPropContext {};

}  // namespace

TEST(PortalDisplayName, TakesThePartAfterTheFirstColonBeforeTheLastFullStop) {
    struct Case {
        const char16_t* name;
        size_t chars;
        const char16_t* shown;
    };
    // The third case has two colons and two full stops, which shows that the first colon and the
    // last full stop are the ones that cut. The fourth leaves room for 2 characters and the ending
    // zero.
    const Case cases[] = {
        {u"prefix:Name.1234", 16, u"Name"},
        {u"Name", 16, u"Name"},
        {u"a:b:c.d.e", 16, u"b:c.d"},
        {u"Name", 3, u"Na"},
        {u"prefix:Name", 16, u"Name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortalTestDisplayName(c.name, c.chars), c.shown);
}

TEST(PortalDisplayName, NothingBetweenTheColonAndTheFullStopIsEmpty) {
    // Four ways to an empty part: nothing between colon and full stop, no characters at all, a
    // full stop at the start, and a colon at the end.
    for (const char16_t* name : {u"prefix:.1234", u"", u".", u"a:"}) {
        CAssertCatcher asserts;
        // Filled beforehand, so that the empty result below proves the function wrote the ending
        // zero even though it returned false.
        char16_t dst[8] = u"kept";
        EXPECT_FALSE(PortalGetDisplayName(name, dst, std::size(dst)));
        EXPECT_EQ(std::u16string(dst), u"");
        EXPECT_TRUE(asserts.Saw("copyLen > 0"));
    }
}

TEST_F(PortalTextTest, FormatsTheDisplayNameWithItsExtraWord) {
    EXPECT_EQ(ErrorTestRender(PortalFormatName(u"Kx2:Alda.1234")), "49787(l1='Alda')");
    EXPECT_EQ(ErrorTestRender(PortalFormatName(u"Kx2:Alda.1234", u"Away")), "90551(l1='Alda',l2='Away')");
    // Markup in a name stays a literal: the brackets are its characters.
    EXPECT_EQ(ErrorTestRender(PortalFormatName(u"[b]Alda")), "49787(l1='[b]Alda')");
    // The control character makes the extra an invalid literal, so the text falls back to the form
    // with the name alone.
    const char16_t badExtra[] = {u'x', 0x0001, 0};
    EXPECT_EQ(ErrorTestRender(PortalFormatName(u"Alda", badExtra)), "49787(l1='Alda')");
    CAssertCatcher asserts;
    EXPECT_EQ(ErrorTestRender(PortalFormatName(u"Kx2:.1")), "49789");
    EXPECT_EQ(ErrorTestRender(PortalFormatName(u"")), "49789");
    // One assertion for each call: "Kx2:.1" fails copyLen > 0 in PortalGetDisplayName, while the
    // empty name fails the check in PortalFormatName and never gets as far as the cutting.
    EXPECT_EQ(asserts.Count(), 2u);
}

TEST_F(PortalTextTest, TheLocationIsTheNameTextOfTheUsersMap) {
    // Map 15 has a MapName but no TextName, so its text id is 0 and the text for unnamed maps
    // stands in. Map 16 has text 21.
    CContentTestLoaded content(ContentTestCommonSource(
        "<MapDef Name=\"Map15\" DataId=\"15\" Type=\"Public\" MapName=\"Lowlands\"/>"
        "<MapDef Name=\"Map16\" DataId=\"16\" Type=\"Public\"><TextName Id=\"21\"/></MapDef>"));
    ASSERT_TRUE(content.Loaded());
    // Map 17 is not in the loaded content, and id 0 means no map; with the null user below, all
    // three give the empty text 49789.
    CPortalTestUser onNamedMap(16), onUnnamedMap(15), onUnknownMap(17), nowhere(0);
    struct Case {
        PortalClient::IUser* user;
        const char* shown;
    };
    const Case cases[] = {
        {&onNamedMap, "21"},
        {&onUnnamedMap, "179817"},
        {&onUnknownMap, "49789"},
        {&nowhere, "49789"},
        {nullptr, "49789"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorTestRender(PortalGetLocationText(c.user)), c.shown) << c.shown;
}
