/*
 * Tests the info panel through ICharSelectInfo and its child frames, with guild doubles whose
 * listener lists can be read. The fixture loads the content, sets the guild context and creates
 * the panel; each test then passes records to SetCharacter and checks decoded texts, shown lines,
 * rectangles or listeners. Advance runs before checks that depend on layout. Notices from a guild
 * are sent by hand, by calling the listener that the double has stored.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectInfo.h"

#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using GuildClient::IGuild;
using GuildClient::IGuildNotify;

// A guild with its own id, name, tag and public listener list, so a test can change the tag, count
// the listeners and call them.
class CCharSelectTestGuild final : public GuildClient::CGldCliTestGuild {
public:
    CCharSelectTestGuild(uint8_t idByte, const char16_t* name, const char16_t* tag) :
        CGldCliTestGuild(idByte), m_name(name), m_tag(tag) {
        m_id[0] = idByte;
    }
    const char16_t* GetName() const override { return m_name.c_str(); }
    const char16_t* GetTag() const override { return m_tag.c_str(); }
    void AddNotify(IGuildNotify* notify) override {
        // A listener is held once however often it is added, so one RemoveNotify is enough to end
        // the listening.
        if (std::find(m_notify.begin(), m_notify.end(), notify) == m_notify.end())
            m_notify.push_back(notify);
    }
    void RemoveNotify(IGuildNotify* notify) override { std::erase(m_notify, notify); }

    uint8_t m_id[16] = {};
    std::u16string m_name;
    std::u16string m_tag;
    std::vector<IGuildNotify*> m_notify;
};

// Finds guilds by comparing all 16 id bytes. The fixture's guilds start with 1 and 2, so an id of
// zeros or one starting with 9 finds none.
class CCharSelectTestGuilds final : public GuildClient::CGldCliTestContext {
public:
    IGuild* FindGuild(const Guid& id) const override {
        for (CCharSelectTestGuild* guild : m_guilds) {
            if (std::memcmp(guild->m_id, &id, 16) == 0)
                return guild;
        }
        return nullptr;
    }
    std::vector<CCharSelectTestGuild*> m_guilds;
};

class CharSelectInfoTest : public CErrorTest {
protected:
    void SetUp() override {
        CErrorTest::SetUp();
        m_content.emplace();
        ASSERT_TRUE(m_content->Loaded());
        m_guilds.m_guilds = {&m_pact, &m_vigil};
        // Set before any SetCharacter call, as the panel looks guilds up through this context.
        GldCliContextSet(&m_guilds);
        m_panel = CharSelectInfoCreate(m_parent);
        FrameSetPosAndSize(m_panel, {100, 100}, {400, 300});
        m_info = CtlInstanceFromFrame<Ui::ICharSelectInfo>(m_panel);
    }
    void TearDown() override {
        // The panel goes first, while the context is still set, because its destructor finds the
        // guild through it to stop listening. A test may have destroyed the panel already, hence
        // the check.
        if (FrameIsValid(m_panel))
            FrameDestroy(m_panel);
        GldCliContextSet(nullptr);
        m_content.reset();
        CErrorTest::TearDown();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_panel, code); }
    // The codes of the shown children, in code order.
    std::vector<uint32_t> Shown() const {
        std::vector<uint32_t> shown;
        for (uint32_t code = 0; code < Ui::CHAR_SELECT_INFO_CHILDREN; ++code) {
            if (FrameIsShown(Child(code)))
                shown.push_back(code);
        }
        return shown;
    }
    // Without an argument the record keeps the guild id of the test fields, which the panel treats
    // as no guild.
    static GcCharacter Record(const uint8_t* guildId = nullptr) {
        CharSelectSummaryFields fields = CharSelectTestFields();
        if (guildId)
            std::memcpy(fields.m_guildId, guildId, 16);
        return CharSelectTestRecord(u"Abc", fields);
    }

    std::optional<CCharSelectTestContent> m_content;
    CCharSelectTestGuild m_pact{1, u"Iron Pact", u"IP"};
    CCharSelectTestGuild m_vigil{2, u"Vigil", u"VG"};
    CCharSelectTestGuilds m_guilds;
    uint32_t m_panel = 0;
    Ui::ICharSelectInfo* m_info = nullptr;
};

}  // namespace

// A character in a known guild shows every line, each built of its text
// and the summary's fields.
TEST_F(CharSelectInfoTest, ACharacterInAGuildShowsEveryLine) {
    EXPECT_EQ(m_info->GetRace(), Ui::CHAR_SELECT_INFO_NO_RACE);
    const GcCharacter record = Record(m_pact.m_id);
    m_info->SetCharacter(&record);
    Advance();
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Decoded(Child(Ui::CHAR_SELECT_INFO_CHILD_NAME)), "Abc");
    // The summary holds race 2 and profession 5: Human is entry 2 of its table, while Thief is
    // entry 4 because professions count from 1.
    EXPECT_EQ(Decoded(Child(Ui::CHAR_SELECT_INFO_CHILD_LEVEL)), "52610(n1=40,l1='Human',l2='Thief')");
    EXPECT_EQ(Decoded(Child(Ui::CHAR_SELECT_INFO_CHILD_PROGRESS)), "52611(n1=50)");
    // The tag segment shows three joined literals, the two brackets and the tag itself, where the
    // name segment has only one.
    EXPECT_EQ(Decoded(Child(Ui::CHAR_SELECT_INFO_CHILD_GUILD)),
              "52612(s1=[49787(l1='Iron Pact')],s2=[49787(l1='[')+49787(l1='IP')+49787(l1=']')])");
    EXPECT_EQ(Decoded(Child(Ui::CHAR_SELECT_INFO_CHILD_LOCATION)), "52613(s1=[49787(l1='Lowlands')])");
    EXPECT_EQ(m_info->GetRace(), 2u);
    EXPECT_EQ(std::memcmp(m_info->GetGuildId(), m_pact.m_id, 16), 0);
    EXPECT_EQ(m_pact.m_notify.size(), 1u);
}

// After a character of a known guild: which lines show, whether the panel
// still listens to that guild and whether the (hidden) guild line keeps its
// place, for records without a guild, in a guild the client does not know,
// failing their summary (the panel keeps what it had), and none.
TEST_F(CharSelectInfoTest, LinesShownAndTheGuildLinesPlace) {
    const uint8_t unknown[16] = {9};
    const GcCharacter inPact = Record(m_pact.m_id);
    GcCharacter noGuild = Record();
    GcCharacter unknownGuild = Record(unknown);
    GcCharacter badSummary = Record();
    // Makes the summary fail to decode while the name can still be read.
    badSummary.dataBytes = 152;
    const struct {
        const char* name;
        const GcCharacter* record;
        std::vector<uint32_t> shown;
        size_t pactListeners;
        bool reservesGuild;
    } cases[] = {
        {"no guild", &noGuild, {1, 2, 3, 4}, 0, false},
        {"a guild the client does not know", &unknownGuild, {1, 2, 3, 4}, 0, true},
        {"a summary that does not decode", &badSummary, {1}, 1, true},
        {"no record", nullptr, {}, 1, true},
    };
    for (const auto& c : cases) {
        // Every case starts from the known guild, so the listener count and the reserved place
        // show what the second call changed. The last two cases return before StopListening and so
        // keep one listener.
        m_info->SetCharacter(&inPact);
        Advance();
        const float guildHeight = FrameGetRect(Child(Ui::CHAR_SELECT_INFO_CHILD_GUILD)).y1 -
                                  FrameGetRect(Child(Ui::CHAR_SELECT_INFO_CHILD_GUILD)).y0;
        // Measured while the line is shown. A height of zero would make a reserved place look the
        // same as none.
        ASSERT_GT(guildHeight, 0) << c.name;
        m_info->SetCharacter(c.record);
        Advance();
        EXPECT_EQ(Shown(), c.shown) << c.name;
        EXPECT_EQ(m_pact.m_notify.size(), c.pactListeners) << c.name;
        // The stack: name, level, progress, (guild), location from the top.
        const float progressBottom = FrameGetRect(Child(Ui::CHAR_SELECT_INFO_CHILD_PROGRESS)).y0;
        const float locationTop = FrameGetRect(Child(Ui::CHAR_SELECT_INFO_CHILD_LOCATION)).y1;
        const float nameBottom = FrameGetRect(Child(Ui::CHAR_SELECT_INFO_CHILD_NAME)).y0;
        const float levelTop = FrameGetRect(Child(Ui::CHAR_SELECT_INFO_CHILD_LEVEL)).y1;
        // Heights grow upwards, so y0 is a line's bottom and y1 its top. The gap between progress
        // and location is the hidden guild line's height when an id is stored, and zero when the
        // two lines touch.
        EXPECT_FLOAT_EQ(progressBottom - locationTop, c.reservesGuild ? guildHeight : 0) << c.name;
        EXPECT_FLOAT_EQ(nameBottom, levelTop) << c.name;
        // The panel sits at 100 and is 300 high, so its top, where the name starts, is at 400.
        EXPECT_FLOAT_EQ(FrameGetRect(Child(Ui::CHAR_SELECT_INFO_CHILD_NAME)).y1, 400) << c.name;
    }
}

// The native size counts the guild line only with a guild id.
TEST_F(CharSelectInfoTest, NativeSizeStacksTheLines) {
    // An id that no guild has: the line stays hidden, yet the panel must still count its height.
    const uint8_t unknown[16] = {9};
    for (bool withGuild : {false, true}) {
        const GcCharacter record = Record(withGuild ? unknown : nullptr);
        m_info->SetCharacter(&record);
        Advance();
        float height = 0;
        float width = 0;
        // Goes through the children in code order, not stacking order; the sum of heights and the
        // largest width come out the same.
        for (uint32_t code = 0; code < Ui::CHAR_SELECT_INFO_CHILDREN; ++code) {
            if (code == Ui::CHAR_SELECT_INFO_CHILD_GUILD && !withGuild)
                continue;
            const Vec2 size = FrameGetNativeSize(Child(code));
            height += size.y;
            width = std::max(width, size.x);
        }
        const Vec2 native = FrameGetNativeSize(m_panel);
        EXPECT_FLOAT_EQ(native.y, height) << withGuild;
        EXPECT_FLOAT_EQ(native.x, width) << withGuild;
        EXPECT_GT(native.y, 0) << withGuild;
    }
}

// The panel listens to one guild at a time, follows its changes and lets
// go when the guild goes away or the panel does.
TEST_F(CharSelectInfoTest, ListensToOneGuildAtATime) {
    const GcCharacter inPact = Record(m_pact.m_id);
    const GcCharacter inVigil = Record(m_vigil.m_id);
    m_info->SetCharacter(&inPact);
    // Switching from one guild to the other must remove the panel from the first before it
    // registers with the second.
    m_info->SetCharacter(&inVigil);
    EXPECT_TRUE(m_pact.m_notify.empty());
    ASSERT_EQ(m_vigil.m_notify.size(), 1u);

    m_vigil.m_tag = u"VR";
    // The double sends no notice when its tag changes, so the test calls the listener itself. The
    // panel then reads the new tag from the guild.
    m_vigil.m_notify[0]->OnTagChanged(&m_vigil);
    EXPECT_EQ(Decoded(Child(Ui::CHAR_SELECT_INFO_CHILD_GUILD)),
              "52612(s1=[49787(l1='Vigil')],s2=[49787(l1='[')+49787(l1='VR')+49787(l1=']')])");

    // The panel removes itself from the guild it is handed and clears its id, which the next
    // checks confirm.
    m_vigil.m_notify[0]->OnGuildDestroyed(&m_vigil);
    EXPECT_TRUE(m_vigil.m_notify.empty());
    const uint8_t zero[16] = {};
    EXPECT_EQ(std::memcmp(m_info->GetGuildId(), zero, 16), 0);

    // Listening again after the id was cleared shows that the panel can take up a new guild;
    // destroying the frame must then end that too.
    m_info->SetCharacter(&inPact);
    ASSERT_EQ(m_pact.m_notify.size(), 1u);
    FrameDestroy(m_panel);
    EXPECT_TRUE(m_pact.m_notify.empty());
}

// A map without a definition: the summary does not decode, so only the
// name shows; the race and profession words cover every valid value.
TEST_F(CharSelectInfoTest, WordsOfEveryRaceAndProfession) {
    // The race value indexes its list directly; the profession needs one taken off, as in the
    // expected text below.
    const char* const races[] = {"Tiblet", "Krevv", "Human", "Jotvar", "Fernling"};
    const char* const professions[] = {"Vizudovo", "Warrior",      "Engineer", "Ranger",
                                       "Thief",    "Virozuzorida", "Vemmaro",  "Necromancer"};
    for (uint8_t race = 0; race < 5; ++race) {
        for (uint8_t profession = 1; profession <= 8; ++profession) {
            CharSelectSummaryFields fields = CharSelectTestFields();
            fields.m_race = race;
            fields.m_profession = profession;
            fields.m_level = 80;
            const GcCharacter record = CharSelectTestRecord(u"Abc", fields);
            m_info->SetCharacter(&record);
            // Read without Advance, because SetCharacter sets the text directly and no layout is
            // involved.
            EXPECT_EQ(Decoded(Child(Ui::CHAR_SELECT_INFO_CHILD_LEVEL)),
                      std::string("52610(n1=80,l1='") + races[race] + "',l2='" + professions[profession - 1] + "')");
        }
    }
    // The values 5, 0 and 9 lie just outside the valid ranges. An empty UTF-16 word begins with a
    // zero unit, so read as bytes it is an empty C string too.
    EXPECT_STREQ(reinterpret_cast<const char*>(Ui::CharSelectRaceWord(5)), "");
    EXPECT_STREQ(reinterpret_cast<const char*>(Ui::CharSelectProfessionWord(0)), "");
    EXPECT_STREQ(reinterpret_cast<const char*>(Ui::CharSelectProfessionWord(9)), "");
}
