/*
 * Drives the chat context through its public calls, without a window, a portal connection or a
 * game server, and checks what comes out. Two fake objects and a sender function are put in place
 * first: they record the sounds, the listener events and the packed bytes of sent lines, and the
 * tests read those records after each step. Most context tests build a fresh CContext that starts
 * without tabs, so a test that depends on a tab has to make one. The server message tests use the
 * calling thread's own context instead, because the receive function is given no context. The
 * constant tables and the preference codes are tested as plain functions with no fixture.
 */
#include "Game/Chat/Cli/CtCliContextInt.h"
#include "Game/Chat/Cli/CtCliMsg.h"
#include "Game/Chat/Cli/CtCliPref.h"

#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Pref/PrefBlob.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace ChatClient {
namespace {

// Takes the place of the audio context through AuContextSet and writes down sound ids instead of
// playing them.
class CChatTestSounds final : public IAuContext {
public:
    void PlayUiSound(uint32_t sound) override { m_sounds.push_back(sound); }
    // Hands over the list and leaves an empty one behind, so each check sees only the sounds
    // played since the previous Take.
    std::vector<uint32_t> Take() { return std::exchange(m_sounds, {}); }
    std::vector<uint32_t> m_sounds;
};

// Records the events the tests check.
class CChatTestNotify final : public IContextNotify {
public:
    void OnChannelCreated(IChannel* channel) override { created.push_back(channel); }
    void OnChannelLine(IChannel* channel, const ChatLine& line) override { lines.push_back(line.text); }
    // The old alert state is dropped. One entry is one reported change, so the size of the list
    // tells whether a second line raised the tab's alert again.
    void OnTabAlertChanged(ITab* tab, bool, bool newAlert) override { tabAlerts.push_back({tab, newAlert}); }
    void OnChatFocus() override { ++focus; }
    std::vector<IChannel*> created;
    std::vector<std::u16string> lines;
    std::vector<std::pair<ITab*, bool>> tabAlerts;
    int focus = 0;
};

// Lives outside the fixture because the sender is a plain function with no object to reach. It
// therefore outlasts a single test, and SetUp has to clear it.
std::vector<std::vector<uint8_t>> s_chatSent;

// Packs the record at once and keeps the packed form, so a test that unpacks the bytes checks the
// message definition as well as the values.
void ChatTestSend(const void* record, unsigned bytes) {
    CMsgPackBuffer buffer;
    unsigned packed = 0;
    // A record starts with its 16-bit message id, which selects the definition that describes the
    // remaining fields.
    const uint16_t id = *static_cast<const uint16_t*>(record);
    const uint8_t* data = buffer.Pack(CtCliMsgDef(id), record, bytes, &packed);
    // The bytes are copied here because the pack buffer is a local that ends with this call.
    s_chatSent.emplace_back(data, data + packed);
}

// Ids differ whenever their seeds differ, and the same seed gives an equal id again. That is what
// the whisper tests need to name the same or another user.
Guid ChatTestId(uint8_t seed) {
    Guid id{};
    id.data1 = seed;
    id.data4[7] = seed;
    return id;
}

// Turns plain text into coded text, the form that AddLine and the server text message take. A
// stored line can be compared with a second call on the same characters.
std::u16string Literal(const char16_t* text) {
    return TextFormat(49787, 7u, text, 0u);
}

class CtCliContextTest : public CTestPropContext {
protected:
    // The sound recorder and the sender are installed before the context is constructed, so
    // nothing it does can reach a real one. The listener is added after construction, so its lists
    // count only what happens from then on.
    void SetUp() override {
        CTestPropContext::SetUp();
        m_previousSounds = AuContextSet(&m_sounds);
        CtCliMsgSetSender(ChatTestSend);
        s_chatSent.clear();
        m_chat = std::make_unique<CContext>();
        m_chat->AddNotify(&m_notify);
    }
    // Undoes SetUp in reverse. The listener leaves while the context still exists, and the context
    // is destroyed while the recorder and the sender are still installed; only then are the
    // previous sounds put back.
    void TearDown() override {
        m_chat->RemoveNotify(&m_notify);
        m_chat.reset();
        CtCliMsgSetSender(nullptr);
        AuContextSet(m_previousSounds);
        CTestPropContext::TearDown();
    }
    // The cast holds because the context's table stores CTab pointers and GetTab returns them as
    // ITab. The index is a position, so it can name a different tab after one is destroyed.
    CTab* Tab(uint32_t index) { return static_cast<CTab*>(m_chat->GetTab(index)); }
    // Makes a tab the way a saved one is restored: the filter holds only the tab's own bits, and
    // the context adds the fixed ones. The first tab made in an empty context becomes the selected
    // one.
    CTab* NewTab(uint32_t filter) { return m_chat->RestoreTab(u"t", CHAT_CHANNEL_SAY, filter); }

    CChatTestSounds m_sounds;
    IAuContext* m_previousSounds = nullptr;
    std::unique_ptr<CContext> m_chat;
    CChatTestNotify m_notify;
};

// --- Constants -----------------------------------------------------------------

TEST(ChatConstTest, ChannelTable) {
    struct Row {
        uint32_t channel;
        bool isStatic, canSend, isFilter;
        uint32_t displayType, name;
    };
    // Samples the channel table rather than listing it in full. Channels 13 and 14 are the dynamic
    // ones here, and the loop expects IsDynamic to be the exact opposite of IsStatic for each row.
    const Row rows[] = {
        {0, true, false, true, 0, 49069},     {2, true, false, false, 4, 169663}, {4, true, false, false, 7, 169664},
        {6, true, true, true, 9, 46543},      {8, true, true, true, 11, 49507},   {9, true, true, false, 12, 47207},
        {12, true, true, true, 15, 46918},    {13, false, true, false, 3, 169661},
        {14, false, true, true, 16, 169660},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.channel);
        EXPECT_EQ(ConstChatChannelIsStatic(row.channel), row.isStatic);
        EXPECT_EQ(ConstChatChannelIsDynamic(row.channel), !row.isStatic);
        EXPECT_EQ(ConstChatChannelCanClientSend(row.channel), row.canSend);
        EXPECT_EQ(ConstChatChannelIsFilter(row.channel), row.isFilter);
        EXPECT_EQ(ConstChatChannelGetDisplayType(row.channel), row.displayType);
        EXPECT_EQ(ConstChatChannelGetName(row.channel), row.name);
    }
    EXPECT_EQ(ConstChatChannelGetColor(8), 0xFF88FF88u);
    EXPECT_EQ(ConstChatChannelGetTag(14), 185885u);
}

TEST(ChatConstTest, DisplayTypesAndOutOfRange) {
    EXPECT_EQ(ConstChatDisplayTypeGetPrimary(16), 0xFFFF61F1u);
    EXPECT_EQ(ConstChatDisplayTypeGetSecondary(9), 0xFFFFBA65u);
    EXPECT_TRUE(ConstChatDisplayTypeAlerts(3));
    EXPECT_FALSE(ConstChatDisplayTypeAlerts(2));
    // Must exist before the calls below, which assert on purpose. An unknown value still yields a
    // usable result: false for a yes or no question and 0xFFFFFFFF for a color.
    CAssertCatcher asserts;
    EXPECT_FALSE(ConstChatChannelCanClientSend(15));
    EXPECT_EQ(ConstChatDisplayTypeGetPrimary(17), 0xFFFFFFFFu);
    EXPECT_EQ(ConstChatChannelGetColor(1), 0xFFFFFFFFu);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'EChatChannel'"));
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'EChatDisplayType'"));
    EXPECT_TRUE(asserts.Saw("ConstChatChannelCanClientSend(channel)"));
}

// --- Channels --------------------------------------------------------------------

TEST_F(CtCliContextTest, TheHundredAndFirstLineDropsTheFirst) {
    NewTab(1u << CHAT_CHANNEL_SAY);
    IChannel* say = m_chat->GetStaticChannel(CHAT_CHANNEL_SAY);
    for (int n = 0; n < 101; ++n)
        say->AddLine(Literal(std::u16string(1, char16_t(u'A' + n % 26)).c_str()).c_str(), CHAT_DISPLAY_OWN);
    EXPECT_EQ(say->GetLineCount(), 100u);
    EXPECT_EQ(say->GetLine(0)->text, Literal(u"B"));
    // The lines were added as CHAT_DISPLAY_OWN. The channel replaces that with its own type when
    // it stores the line, so OWN is never read back here.
    EXPECT_EQ(say->GetLine(0)->displayType, uint32_t(CHAT_DISPLAY_SAY));
    CAssertCatcher asserts;
    EXPECT_EQ(say->GetLine(100), nullptr);
    EXPECT_TRUE(asserts.Saw("index < Count()"));
}

TEST_F(CtCliContextTest, AlertsAndSoundsFollowTheTabsThatShowTheChannel) {
    CTab* shown = NewTab(1u << CHAT_CHANNEL_SAY);  // selected: the first tab
    CTab* other = NewTab(1u << CHAT_CHANNEL_WHISPER | 1u << CHAT_CHANNEL_GAME);
    CChannelWhisper* whisper = m_chat->FindOrCreateWhisperChannel(ChatTestId(1), u"Ann");
    // Type 20 lies above CHAT_DISPLAY_OWN and is resolved the same way, to the whisper type. The
    // whisper is shown by the second tab, which is not selected, so the line raises an alert as
    // well as a sound.
    whisper->AddLine(Literal(u"psst").c_str(), 20);
    EXPECT_EQ(whisper->GetLine(0)->displayType, uint32_t(CHAT_DISPLAY_WHISPER));
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{CHAT_SOUND_WHISPER});
    EXPECT_TRUE(whisper->HasAlert());
    EXPECT_TRUE(other->HasAlert());
    whisper->AddLine(Literal(u"again").c_str(), CHAT_DISPLAY_OWN);
    // Still one entry after two lines: the channel's alert was already up, so the tab was not told
    // again. The sound is played for both lines.
    EXPECT_EQ(m_notify.tabAlerts.size(), 1u);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{CHAT_SOUND_WHISPER});

    // Game lines (type 2) never alert; a channel no tab shows plays nothing.
    m_chat->GetStaticChannel(CHAT_CHANNEL_GAME)->AddLine(Literal(u"hit").c_str(), CHAT_DISPLAY_OWN);
    m_chat->GetStaticChannel(CHAT_CHANNEL_NPC)->AddLine(Literal(u"hm").c_str(), CHAT_DISPLAY_SAY);
    EXPECT_TRUE(m_sounds.Take().empty());
    EXPECT_FALSE(m_chat->GetStaticChannel(CHAT_CHANNEL_NPC)->HasAlert());

    // Selecting a tab clears the alerts of the channels it shows, and the tab's own alert goes
    // with them because it is derived from a count of alerting channels.
    other->Select();
    EXPECT_FALSE(whisper->HasAlert());
    EXPECT_FALSE(other->HasAlert());
    EXPECT_FALSE(shown->HasAlert());
}

// The user id alone is the key. The same id under another name returns the existing channel, while
// the same name under another id makes a new one.
TEST_F(CtCliContextTest, AWhisperChannelIsFoundByItsId) {
    CChannelWhisper* first = m_chat->FindOrCreateWhisperChannel(ChatTestId(2), u"Bob");
    EXPECT_EQ(m_chat->FindOrCreateWhisperChannel(ChatTestId(2), u"Other"), first);
    EXPECT_STREQ(reinterpret_cast<const char*>(first->GetPartnerName()), reinterpret_cast<const char*>(u"Bob"));
    EXPECT_NE(m_chat->FindOrCreateWhisperChannel(ChatTestId(3), u"Bob"), first);
}

TEST_F(CtCliContextTest, PortalChannelKindsMapToChatChannels) {
    struct Row {
        uint32_t kind, channel, displayType;
    };
    const Row rows[] = {{0, 13, 3}, {1, 6, 9}, {2, 10, 13}, {3, 12, 15}, {4, 11, 14}};
    for (const Row& row : rows) {
        // Built directly instead of through the context, so it is not in the table or in any tab.
        // The null portal channel is enough because only the type and the color are read, and both
        // follow from the kind: kind 1 gives channel 6, whose display type is 9.
        CChannelPortal channel(m_chat.get(), 99, nullptr, row.kind, u"lfg", false);
        EXPECT_EQ(channel.GetType(), row.channel) << row.kind;
        uint32_t color = 0;
        channel.GetColor(&color);
        EXPECT_EQ(color, ConstChatDisplayTypeGetPrimary(row.displayType)) << row.kind;
    }
}

TEST_F(CtCliContextTest, ASendBlockedPortalChannelShowsAnErrorLine) {
    NewTab(1u << CHAT_CHANNEL_SQUAD);
    PortalClient::CTestChannel portal;
    // Kind 4 maps to the squad channel, and the last argument marks sending as blocked. The
    // channel fills the squad slot, so GetStaticChannel finds it from here on.
    m_chat->OnPortalChannelJoined(&portal, 4, u"squad", true);
    IChannel* squad = m_chat->GetStaticChannel(CHAT_CHANNEL_SQUAD);
    ASSERT_NE(squad, nullptr);
    // Send reports true although sending is blocked: the text counts as dealt with, and the player
    // sees an error line in the same channel.
    EXPECT_TRUE(squad->Send(u"go"));
    ASSERT_EQ(squad->GetLineCount(), 1u);
    EXPECT_EQ(squad->GetLine(0)->displayType, uint32_t(CHAT_DISPLAY_ERROR));
}

// --- Sending and history ------------------------------------------------------------

TEST_F(CtCliContextTest, SayLinesGoOutAsMessage73) {
    EXPECT_TRUE(m_chat->GetStaticChannel(CHAT_CHANNEL_SAY)->Send(u"hello there"));
    ASSERT_EQ(s_chatSent.size(), 1u);
    // Unpacks the captured bytes with the definition that packed them. The buffer has to stay in
    // scope while line is read.
    CMsgPackBuffer buffer;
    const auto* line = static_cast<const CtMsgLine*>(
        buffer.Unpack(CtCliMsgDef(CT_MSG_SEND_LINE), s_chatSent[0].data(), unsigned(s_chatSent[0].size())));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::u16string(line->text), u"hello there");
    EXPECT_EQ(line->channel, CHAT_CHANNEL_SAY);
    CAssertCatcher asserts;
    // Empty text is refused with false, and the count below stays at 1 because nothing more is
    // sent.
    EXPECT_FALSE(m_chat->SendChannel(CHAT_CHANNEL_SAY, u""));
    EXPECT_EQ(s_chatSent.size(), 1u);
}

// The command processor takes a slash line (for the game server) before
// the channel would say it.
TEST_F(CtCliContextTest, ACommandConsumesTheLine) {
    EXPECT_TRUE(m_chat->SendChannel(CHAT_CHANNEL_SAY, u"/age"));
    EXPECT_TRUE(s_chatSent.empty());
}

TEST_F(CtCliContextTest, HistoryKeepsFiftyLinesAndStepsFromTheNewest) {
    // With no history there is nothing to step to, and the result is null. Callers must check for
    // that before using the pointer.
    EXPECT_EQ(m_chat->HistoryOlder(), nullptr);
    EXPECT_EQ(m_chat->HistoryAdd(u"one"), 0u);
    // A return of 1 marks text equal to the newest line.
    EXPECT_EQ(m_chat->HistoryAdd(u"one"), 1u);
    EXPECT_EQ(m_chat->HistoryAdd(u"two"), 0u);
    EXPECT_EQ(std::u16string(m_chat->HistoryOlder()), u"two");
    EXPECT_EQ(std::u16string(m_chat->HistoryOlder()), u"one");
    // Stepping past the oldest line returns the oldest again, and HistoryNewer stops at the newest
    // in the same way. Neither wraps around.
    EXPECT_EQ(std::u16string(m_chat->HistoryOlder()), u"one");
    EXPECT_EQ(std::u16string(m_chat->HistoryNewer()), u"two");
    EXPECT_EQ(std::u16string(m_chat->HistoryNewer()), u"two");
    // Adds 50 different lines: a0 to z0 for n up to 25, then a1 to x1. No two are equal, so the
    // repeat rule never applies, and together they push out "one" and "two".
    for (int n = 0; n < 50; ++n)
        m_chat->HistoryAdd(std::u16string(1, char16_t(u'a' + n % 26) ).append(std::u16string(1, char16_t(u'0' + n / 26))).c_str());
    std::u16string oldest;
    // Sixty steps are more than the fifty lines kept, so the walk ends at the oldest line and
    // stays there.
    for (int n = 0; n < 60; ++n)
        oldest = m_chat->HistoryOlder();
    EXPECT_EQ(oldest, u"a0");
}

// --- Server lines --------------------------------------------------------------------

class CtCliMsgTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        // CtCliMsgReceive takes no context, so the lines it handles are looked for in the calling
        // thread's own one.
        m_chat = CtCliContextOwn();
        m_chat->RestoreTab(u"t", CHAT_CHANNEL_SAY, 1u << CHAT_CHANNEL_SAY);
    }

    // Packs a record as a sender would and passes the result to the receiver. The copy is exactly
    // as long as the packed data, so the receiver cannot lean on spare bytes of the buffer.
    bool Receive(uint16_t id, const void* record, unsigned bytes) {
        CMsgPackBuffer buffer;
        unsigned packed = 0;
        const uint8_t* data = buffer.Pack(CtCliMsgDef(id), record, bytes, &packed);
        std::vector<uint8_t> copy(data, data + packed);
        return CtCliMsgReceive(id, copy.data(), unsigned(copy.size()));
    }
    // Only delivers the text, which waits until a show message names its channel. True means that
    // the message was well formed; the tests also send text here that is not valid coded text.
    void Text(const char16_t* text) {
        const CtMsgText record{CT_MSG_RECV_TEXT, text};
        EXPECT_TRUE(Receive(CT_MSG_RECV_TEXT, &record, sizeof(record)));
    }
    // Sends CHAT_DISPLAY_OWN, so the target channel picks the display type. Text has to come
    // first, since one show uses up the pending text.
    void Show(uint8_t channel, const char16_t* name, uint8_t idSeed) {
        CtMsgShow record{CT_MSG_RECV_SHOW, channel, CHAT_DISPLAY_OWN, name, {}};
        record.userId[0] = idSeed;
        EXPECT_TRUE(Receive(CT_MSG_RECV_SHOW, &record, sizeof(record)));
    }

    CContext* m_chat = nullptr;
    CLogCatcher m_log;
};

TEST_F(CtCliMsgTest, AServerLineShowsThePendingText) {
    const std::u16string text = Literal(u"Hello, Alda!");
    Text(text.c_str());
    Show(CHAT_CHANNEL_SAY, u"Brannoc", 7);
    IChannel* say = m_chat->GetStaticChannel(CHAT_CHANNEL_SAY);
    ASSERT_EQ(say->GetLineCount(), 1u);
    // Searches instead of comparing, because the stored line may hold more than the server's text,
    // such as the speaker's name.
    EXPECT_NE(say->GetLine(0)->text.find(text), std::u16string::npos);
    EXPECT_EQ(say->GetLine(0)->displayType, uint32_t(CHAT_DISPLAY_SAY));
    // The pending text was used: a second show has none.
    Show(CHAT_CHANNEL_SAY, u"Brannoc", 7);
    EXPECT_EQ(say->GetLineCount(), 1u);
    EXPECT_TRUE(m_log.Saw(LOG_SEVERITY_ERROR, u"Invalid coded string received from server"));
}

TEST_F(CtCliMsgTest, BadServerLinesShowNothing) {
    struct Case {
        const char16_t* text;
        uint8_t channel;
    };
    const std::u16string valid = Literal(u"x");
    // A bad text is paired with a good channel, and a valid text with a bad channel, so each case
    // can fail for one reason only.
    const Case cases[] = {{u"", CHAT_CHANNEL_SAY},        // no pending text
                          {u"not coded", CHAT_CHANNEL_SAY},  // invalid coded text
                          {valid.c_str(), 13},               // not a static channel
                          {valid.c_str(), 200},
                          {valid.c_str(), CHAT_CHANNEL_GUILD}};  // a slot without its channel
    for (const Case& entry : cases) {
        Text(entry.text);
        Show(entry.channel, u"", 0);
    }
    for (uint32_t index = 0; index < m_chat->GetChannelCount(); ++index)
        EXPECT_EQ(m_chat->GetChannel(index)->GetLineCount(), 0u);
    // Five cases leave two error entries, so some of the lines are dropped without an error being
    // logged.
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

// Calls the receiver directly because the Receive helper packs complete records and could not
// produce data that ends too early.
TEST_F(CtCliMsgTest, TruncatedMessagesAreDropped) {
    const uint8_t bytes[] = {0xFD, 0x00, 0x08};
    EXPECT_FALSE(CtCliMsgReceive(CT_MSG_RECV_SHOW, bytes, sizeof(bytes)));
    EXPECT_FALSE(CtCliMsgReceive(CT_MSG_SEND_LINE, bytes, sizeof(bytes)));
}

// --- Whispers ------------------------------------------------------------------

TEST_F(CtCliContextTest, WhisperResults) {
    NewTab(1u << CHAT_CHANNEL_SAY);
    // Code 0 reports a delivered whisper. It makes the partner's channel, adds the line, and makes
    // that channel both the reply channel and the target of the selected tab, which is why a tab
    // is created first.
    m_chat->OnWhisperResult(0, ChatTestId(5), u"Brannoc", u"hi");
    IChannel* whisper = m_chat->GetReplyChannel();
    ASSERT_NE(whisper, nullptr);
    EXPECT_EQ(m_chat->GetSelectedTargetChannel(), whisper);
    EXPECT_EQ(whisper->GetLineCount(), 1u);
    IChannel* feedback = m_chat->GetStaticChannel(CHAT_CHANNEL_FEEDBACK);
    m_chat->OnWhisperResult(3002, ChatTestId(6), u"Nobody", u"hi");
    m_chat->OnWhisperResult(3007, ChatTestId(6), u"Nobody", u"hi");
    // Code 17 adds no line, so three failed results leave two lines in the feedback channel.
    m_chat->OnWhisperResult(17, ChatTestId(6), u"Nobody", u"hi");
    ASSERT_EQ(feedback->GetLineCount(), 2u);
    EXPECT_EQ(feedback->GetLine(0)->text, TextGetCoded(56776));
    EXPECT_EQ(feedback->GetLine(1)->text, TextGetCoded(140390));
    EXPECT_EQ(feedback->GetLine(1)->displayType, uint32_t(CHAT_DISPLAY_ERROR));
}

// There is no tab in this test: a whisper's channel is created, receives its line and becomes the
// reply channel even when nothing shows it.
TEST_F(CtCliContextTest, AnIncomingWhisperMakesItsChannelFirst) {
    m_chat->OnWhisper(ChatTestId(8), u"kx2:Brannoc.4821", u"Brannoc", u"well met");
    ASSERT_EQ(m_notify.created.size(), 1u);
    EXPECT_EQ(m_chat->GetReplyChannel(), m_notify.created[0]);
    EXPECT_EQ(m_notify.created[0]->GetLineCount(), 1u);
}

// --- Tabs -------------------------------------------------------------------------

TEST_F(CtCliContextTest, AddingTheFirstFilterChannelMakesItTheTarget) {
    // The tab has no filter bits of its own and targets say. The first channel added takes over as
    // target; the second finds the tab with a channel of its own and leaves the target alone.
    CTab* tab = NewTab(0);
    tab->AddFilter(CHAT_CHANNEL_GUILD);
    EXPECT_EQ(tab->GetTarget(), uint32_t(CHAT_CHANNEL_GUILD));
    tab->AddFilter(CHAT_CHANNEL_PARTY);
    EXPECT_EQ(tab->GetTarget(), uint32_t(CHAT_CHANNEL_GUILD));
}

TEST_F(CtCliContextTest, TheGuildChannelIsLinkedWhenItAppears) {
    // The guild bit is set while the guild slot is still empty. The filter remembers the wish, and
    // the link is made when the portal channel of kind 1 joins. After it leaves, the slot is null
    // again.
    CTab* tab = NewTab(1u << CHAT_CHANNEL_SAY | 1u << CHAT_CHANNEL_GUILD);
    PortalClient::CTestChannel portal;
    m_chat->OnPortalChannelJoined(&portal, 1, u"guild", false);
    EXPECT_TRUE(m_chat->IsChannelInTab(tab, m_chat->GetStaticChannel(CHAT_CHANNEL_GUILD)));
    m_chat->OnPortalChannelLeft(&portal);
    EXPECT_EQ(m_chat->GetStaticChannel(CHAT_CHANNEL_GUILD), nullptr);
}

TEST_F(CtCliContextTest, RemovingTheSelectedLastTabSelectsItsNeighbour) {
    NewTab(1);
    CTab* second = NewTab(1);
    CTab* third = NewTab(1);
    third->Select();
    // The third tab is last in the row, so there is no tab after it and the selection moves to the
    // one before.
    third->Destroy();
    EXPECT_EQ(m_chat->GetSelectedTab(), second);
    EXPECT_EQ(m_chat->GetTabCount(), 2u);
    // Tab(0) is looked up again for the second call, because a destroyed tab must not be used and
    // the next one moves into its place. The first call goes from two tabs to one; the second is
    // refused, so one tab remains.
    Tab(0)->Destroy();
    Tab(0)->Destroy();
    EXPECT_EQ(m_chat->GetTabCount(), 1u);
}

TEST_F(CtCliContextTest, TabNamesAreOneToSixteenCharacters) {
    CTab* tab = NewTab(0);
    CAssertCatcher asserts;
    // This name has 17 characters, one over the limit, and the last one below has exactly 16. A
    // refused name asserts and leaves the old one, so the tab is still called "t".
    tab->SetName(u"seventeen chars!!");
    tab->SetName(u"");
    EXPECT_EQ(std::u16string(tab->GetNameRaw()), u"t");
    EXPECT_TRUE(asserts.Saw("m_nameRaw.Count() <= CHAT_TAB_NAME_LENGTH"));
    EXPECT_TRUE(asserts.Saw("m_nameRaw.Count() >= 1"));
    tab->SetName(u"sixteen chars!!!");
    EXPECT_EQ(std::u16string(tab->GetNameRaw()), u"sixteen chars!!!");
}

TEST_F(CtCliContextTest, ATabWhoseDynamicTargetGoesTargetsSay) {
    CTab* tab = NewTab(1u << CHAT_CHANNEL_WHISPER);
    m_chat->OpenWhisper(ChatTestId(9), u"Ann");
    EXPECT_EQ(tab->GetTarget(), uint32_t(CHAT_CHANNEL_WHISPER));
    EXPECT_EQ(m_notify.focus, 1);
    // Reset removes the tabs, so the pointer held in tab must not be used after this. The restored
    // tab is fetched by index instead.
    m_chat->Reset();
    m_chat->RestoreTab(u"t", CHAT_CHANNEL_SAY, 0);
    PortalClient::CTestChannel portal;
    CTab* again = Tab(0);
    m_chat->OnPortalChannelJoined(&portal, 0, u"lfg", false);
    // A custom channel has no fixed slot, so the tab keeps a pointer to it as its dynamic target.
    // When the channel leaves, that pointer must be cleared before the channel is deleted, and the
    // target falls back to say.
    again->SetTargetChannel(m_chat->GetCustomChannelAt(0));
    EXPECT_EQ(again->GetTarget(), uint32_t(CHAT_CHANNEL_CUSTOM));
    m_chat->OnPortalChannelLeft(&portal);
    EXPECT_EQ(again->GetTarget(), uint32_t(CHAT_CHANNEL_SAY));
    EXPECT_EQ(again->GetTargetDynamic(), nullptr);
    EXPECT_EQ(again->GetTargetChannel(), m_chat->GetStaticChannel(CHAT_CHANNEL_SAY));
}

// --- Preferences ----------------------------------------------------------------------

TEST(CtCliPrefTest, PackCodesRoundTrip) {
    struct Row {
        uint32_t channel;
        uint8_t code;
    };
    // Saved filters number the channels differently from the program. Channel 13 has code 2, so
    // bit 13 (8192) is packed as bit 2 (4) and unpacked to 8192 again.
    const Row rows[] = {{0, 0}, {1, 1}, {13, 2}, {3, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 7}, {10, 8}, {11, 9}, {12, 10},
                        {14, 11}};
    for (const Row& row : rows) {
        EXPECT_EQ(CtCliPrefPackFilter(1u << row.channel), 1u << row.code) << row.channel;
        EXPECT_EQ(CtCliPrefUnpackFilter(1u << row.code), 1u << row.channel) << row.channel;
    }
    // Channels 2, 4 and 5 have no code and vanish from a saved filter. In the other direction,
    // bits 12 and 31 match no channel and are dropped.
    EXPECT_EQ(CtCliPrefPackFilter(1u << 2 | 1u << 4 | 1u << 5), 0u);
    // Code 6 is say: a tab that targets whispers is saved as targeting say, since the partner is
    // not part of the code.
    EXPECT_EQ(CtCliPrefPackTarget(CHAT_CHANNEL_WHISPER), 6u);
    EXPECT_EQ(CtCliPrefUnpackFilter(1u << 12 | 1u << 31), 0u);
}

TEST(CtCliPrefTest, StoredTargetsThatCannotBeTargetedBecomeSay) {
    CLogCatcher log;
    // Each pair is a stored code and the channel expected from it. Code 4 gives channel 6, but
    // code 9, which is valid in a filter, gives 8 (say) as a target.
    const std::pair<uint32_t, uint32_t> rows[] = {{4, 6}, {6, 8}, {7, 9}, {9, 8}, {10, 12}, {2, 8},
                                                  {11, 8}, {0, 8}, {12, 8}, {255, 8}};
    for (const auto& [code, channel] : rows)
        EXPECT_EQ(CtCliPrefUnpackTarget(code), channel) << code;
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST_F(CtCliContextTest, AChunkWithOutOfRangeValuesTakesTheDefaults) {
    const std::vector<CtCliPrefTab> tabs = {{6, 1u << 6, u"Chat"}, {200, 2, u"a name far longer than sixteen"},
                                            {4, 0, u""}};
    // The stored flags have no activated bit, so 0x7 means open, timestamps and channel tags,
    // which the context holds as 0x1, 0x4 and 0x8. The values 9 and 3 are out of range and become
    // the defaults, while the selected tab index 1 is kept.
    const std::vector<uint8_t> image = CtCliPrefBuildImage(0x7, 9, 3, 1, tabs);
    CLogCatcher log;
    CtCliPrefApply(m_chat.get(), *reinterpret_cast<const PrefPackChatV0*>(image.data()));
    EXPECT_EQ(m_chat->GetFilterLevel(), uint32_t(CHAT_FILTER_LEVEL_DEFAULT));
    EXPECT_EQ(m_chat->GetTextSize(), uint32_t(CHAT_TEXT_SIZE_DEFAULT));
    EXPECT_TRUE(m_chat->IsOpen());
    EXPECT_TRUE(m_chat->GetShowTimestamps());
    EXPECT_TRUE(m_chat->GetShowChannelTags());
    ASSERT_EQ(m_chat->GetTabCount(), 3u);
    EXPECT_EQ(m_chat->GetSelectedTab(), Tab(1));
    EXPECT_EQ(Tab(1)->GetTarget(), uint32_t(CHAT_CHANNEL_SAY));
    // A stored name that is too long is cut to the limit, unlike SetName, which refuses it.
    EXPECT_EQ(std::u16string(Tab(1)->GetNameRaw()).size(), size_t(CHAT_TAB_NAME_LENGTH));
    EXPECT_EQ(Tab(2)->GetTarget(), uint32_t(CHAT_CHANNEL_GUILD));
    uint32_t filter = 0;
    Tab(0)->GetFilter(&filter);
    // Stored bit 6 is say, so the filter comes back as bit 8 (256) plus the fixed bits.
    EXPECT_EQ(filter, (1u << CHAT_CHANNEL_SAY) | CHAT_TAB_FILTER_FIXED);
}

// The chunk written into a pack file comes back from it as it was saved.
TEST_F(CtCliContextTest, TheChunkTravelsThroughAPackFile) {
    m_chat->RestoreTab(u"Social", CHAT_CHANNEL_SAY, 1u << CHAT_CHANNEL_SAY);
    m_chat->RestoreTab(u"Trade", CHAT_CHANNEL_MAP, 1u << CHAT_CHANNEL_MAP);
    Tab(1)->Select();
    IPackFile* out = PackFileCreateEmpty(PREF_FILE_TYPE_ACCOUNT);
    ASSERT_NE(out, nullptr);
    // Called directly, so the test does not wait for a save delay.
    m_chat->OnPrefSave(PREF_LOCATION_ACCOUNT, out);
    TFArray<uint8_t> file;
    out->Save(&file);
    out->Release();

    IPackFile* in = PackFileCreateDefault(0, file.Count(), file.Ptr());
    ASSERT_NE(in, nullptr);
    // A second context starts without the saved tabs, so whatever the checks find in it was read
    // from the file.
    CContext loaded;
    loaded.OnPrefLoad(PREF_LOCATION_ACCOUNT, in);
    in->Release();
    ASSERT_EQ(loaded.GetTabCount(), 2u);
    EXPECT_EQ(std::u16string(loaded.GetTab(0)->GetNameRaw()), u"Social");
    EXPECT_EQ(std::u16string(loaded.GetTab(1)->GetNameRaw()), u"Trade");
    EXPECT_EQ(loaded.GetTab(1)->GetTarget(), uint32_t(CHAT_CHANNEL_MAP));
    EXPECT_EQ(loaded.GetSelectedTab(), loaded.GetTab(1));
}

TEST_F(CtCliContextTest, WithoutAChunkThePlayerGetsTheDefaultTabs) {
    m_chat->OnPrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    ASSERT_EQ(m_chat->GetTabCount(), 2u);
    uint32_t filter = 0;
    Tab(0)->GetFilter(&filter);
    // 30025 is 16384 + 8192 + 4096 + 1024 + 256 + 64 + 8 + 1, which is channels 14, 13, 12, 10, 8,
    // 6, 3 and 0. The second tab's 2 is channel 1 alone.
    EXPECT_EQ(filter, 30025u | CHAT_TAB_FILTER_FIXED);
    Tab(1)->GetFilter(&filter);
    EXPECT_EQ(filter, 2u | CHAT_TAB_FILTER_FIXED);
    EXPECT_EQ(m_chat->GetTextSize(), 1u);
    EXPECT_EQ(m_chat->GetFilterLevel(), 1u);
}

}  // namespace
}  // namespace ChatClient
