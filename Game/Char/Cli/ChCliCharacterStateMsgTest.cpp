// The character's state and event messages that name content: each looks
// its definition up, stores or tells it, and refuses an id that names none
// with one Error line, leaving the character as it was.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliTestUtil.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// The ids double as agent ids in the messages and in TearDown's lookup. 8 also appears in the
// expected text of the refused name override, so changing it means changing that text.
constexpr uint32_t CH_STATE_TEST_MONSTER = 7;
constexpr uint32_t CH_STATE_TEST_PLAYER_CHAR = 8;

const char16_t* const s_chStateTestNamespaces[] = {
    u"Kx2.Common.Item", u"Kx2.Common.Skill", u"Kx2.Common.Color", u"Kx2.Common.Sub", u"Kx2.Common.Species",
};

// One line per event it hears.
class CChStateTestListener final : public ICharacterNotify {
public:
    // Writes \"none\" for a null item or source, so the expected lines can state that a pointer
    // was missing.
    void OnItemEvent(CCharacter*, const Content::IItemDef* item, uint32_t count, IAgent* source) override {
        heard.push_back("Item " + std::string(item ? "def" : "none") + " " + std::to_string(count) + " " +
                        (source ? std::to_string(source->GetAgentId()) : "none"));
    }
    void OnColorChanged(CCharacter*) override { heard.push_back("Color"); }
    // The event brings no number, so the line records what the character holds at that moment.
    // This also proves that the value is stored before listeners are told.
    void OnColorValueChanged(CCharacter* c) override { heard.push_back("ColorValue " + std::to_string(c->GetColorValue())); }
    // The test sends 1 shifted left by 33, which is 8589934592. Cut to 32 bits it would be 0, so
    // the line shows that the whole value arrives.
    void OnLongValueEvent(CCharacter*, uint64_t value) override { heard.push_back("LongEvent " + std::to_string(value)); }
    void OnNameChanged(CCharacter*) override { heard.push_back("Name"); }
    // Hands the lines over and leaves the list empty, so each case sees only its own events.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    std::vector<std::string> heard;
};

// Loads a small content set, then makes one monster and one player's character in the shared
// client context, both reporting to one listener. As that context is not a member of the fixture,
// TearDown has to take the characters out again.
class ChCliCharacterStateMsgTest : public ::testing::Test {
protected:
    // The ids declared here are the ones the cases send: item 3, skill 1, colours 8 and 9,
    // sub-region 6 and species 2. Ids such as 44, 5 or 10 must stay undeclared, because cases use
    // them as unknown ones.
    void SetUp() override {
        ContentPackSource source = ContentTestSource();
        std::string manifest = "<Manifest>";
        // The default namespaces are dropped, so the manifest and the list name the same five and
        // nothing else.
        source.namespaces.clear();
        for (const char16_t* name : s_chStateTestNamespaces) {
            manifest += "<Namespace Domain='Common' Name='" + ContentTestNarrow(name) + "'/>";
            source.namespaces.push_back({name, Content::CONTENT_DOMAIN_COMMON, ""});
            // Each namespace starts with an empty document, which the calls below replace. A
            // namespace added to the list without content still has a document.
            ContentTestSetDocument(&source, name, "");
        }
        source.manifest = manifest + "</Manifest>";
        ContentTestSetDocument(&source, u"Kx2.Common.Item",
                               "<ItemDef Name='Tusk' DataId='3' Type='Trophy' Rarity='Basic'><Trophy/></ItemDef>");
        // The transformation refers to the skill Strike by name, so both stand in the same
        // document.
        ContentTestSetDocument(&source, u"Kx2.Common.Skill", "<SkillDef Name='Strike' Type='Ability' DataId='1'/>"
                               "<TransformationDef Name='Bear' Buff='Strike'/>");
        ContentTestSetDocument(&source, u"Kx2.Common.Color",
                               "<ColorDef Name='Plain' DataId='8'><Material Type='Metal' Brightness='10'/></ColorDef>"
                               "<ColorDef Name='Red' DataId='9'><Material Type='Metal' Brightness='20'/></ColorDef>");
        ContentTestSetDocument(&source, u"Kx2.Common.Sub",
                               "<TaskSubRegionCommonDef Name='Farming' DataId='6' Flags='HideDemo' Level='4'>"
                               "<TextObjective Id='61'/></TaskSubRegionCommonDef>");
        // The chain has to be complete: the species names its family, and the family its affinity.
        ContentTestSetDocument(&source, u"Kx2.Common.Species",
                               "<AffinityDef Name='Wildlife' Type='Intrinsic' DefaultAttitude='Hostile'/>"
                               "<FamilyDef Name='Beasts' Affinity='Wildlife'><TextName Id='71'/></FamilyDef>"
                               "<SpeciesDef Name='Pig' DataId='2' Family='Beasts' Habitat='None' Sex='None'/>");
        m_packs.Write(source);
        CLogCatcher log;
        // The packs must be written before this call. If it fails, the assertion leaves SetUp,
        // GoogleTest skips the test body and still runs TearDown, so the characters may not exist
        // there.
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        // A mistake in the documents above shows up here as a load error instead of as a puzzling
        // failure in a later case.
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        for (ChCliTest::CChCliTestAgent* agent : {&m_monsterAgent, &m_playerAgent})
            CharClientContext()->CreateCharacter(agent)->AddNotify(&m_listener);
    }
    void TearDown() override {
        for (uint32_t id : {CH_STATE_TEST_MONSTER, CH_STATE_TEST_PLAYER_CHAR}) {
            // The lookup gives null when SetUp stopped before creating the characters.
            if (CCharacter* character = CharClientContext()->GetCharacterAny(id)) {
                // The listener is taken off first, so removing the character cannot add lines to
                // it. It is a member of the fixture and is destroyed only after TearDown.
                character->RemoveNotify(&m_listener);
                CharClientContext()->RemoveCharacter(character);
            }
        }
    }
    static const Content::CContext* Content() { return CnContextGet(); }

    // Members are destroyed in reverse order, so the thread context, declared first, outlives the
    // packs, the agents and the listener.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    ChCliTest::CChCliTestAgent m_monsterAgent{CH_STATE_TEST_MONSTER, CHAR_KIND_MONSTER};
    // A kind above the base value still counts as a player, which is what the refused name
    // override relies on.
    ChCliTest::CChCliTestAgent m_playerAgent{CH_STATE_TEST_PLAYER_CHAR, CHAR_KIND_PLAYER + 2};
    CChStateTestListener m_listener;
};

template <class T>
std::function<void()> ChStateTestMsg(T msg) {
    // The message is captured by value, because the temporary it is built from is gone when the
    // case runs. The context is looked up on sending, and the message goes through the same
    // handler as a received one.
    return [msg] { MsgHandleCharacter(CharClientContext(), ChMsgCharacter(msg)); };
}

}  // namespace

// Each case runs on the character as the cases before left it: what its
// listeners hear, what it keeps, and the Error line of a refused message.
TEST_F(ChCliCharacterStateMsgTest, EachMessageStoresOrTellsItsValue) {
    constexpr uint32_t M = CH_STATE_TEST_MONSTER;
    constexpr uint32_t P = CH_STATE_TEST_PLAYER_CHAR;
    using Check = std::function<bool(CCharacter&)>;
    struct Case {
        const char* name;
        uint32_t agentId;
        std::function<void()> send;
        std::vector<std::string> heard;
        Check check;
        // Left null for a message that must be accepted, and then the test expects no error line
        // at all.
        const char16_t* error = nullptr;
    };
    const Content::CContext* cn = Content();
    // The cast is not checked at run time, so the lookup has to ask for the matching type. A null
    // result stays null and is caught by the assertion below.
    const auto* bear = static_cast<const Content::ITransformationDef*>(
        cn->FindTyped(113, CStrPtr::Make(u"Kx2.Common.Skill.Bear")));
    // Has to come before the table, since building the table already calls bear->GetUid().
    ASSERT_NE(bear, nullptr);
    // Id 0 does not mean the same everywhere: it clears the skill, the colour and the
    // transformation, but is refused for an item and for the renown sub-region. The order of the
    // rows matters. Colour 9 with value 4 is in place when colour 10 with value 6 arrives; the
    // refusal keeps 9 and 4, and only the next row, id 0 with value 6, removes the colour and
    // stores the 6. The bear put in slot 1 is likewise still active when the unknown
    // transformation is refused.
    const Case cases[] = {
        {"item event", P, ChStateTestMsg(ChMsgItemEvent{{P, 3, 2, 0}}), {"Item def 2 none"}, nullptr},
        {"item event from an id without an agent", P, ChStateTestMsg(ChMsgItemEvent{{P, 3, 1, 900}}),
         {"Item def 1 none"}, nullptr},
        {"item event of no item", P, ChStateTestMsg(ChMsgItemEvent{{P, 0, 1, 0}}), {}, nullptr,
         u"Character message ItemEvent(204) not applied: itemDef"},
        {"item event of an unknown item", P, ChStateTestMsg(ChMsgItemEvent{{P, 44, 1, 0}}), {}, nullptr,
         u"Character message ItemEvent(204) not applied: itemDef"},
        {"skill", P, ChStateTestMsg(ChMsgSkillDef{{P, 1}}), {},
         [cn](CCharacter& c) { return c.GetSkillDef() == cn->GetSkill(1); }},
        {"unknown skill", P, ChStateTestMsg(ChMsgSkillDef{{P, 5}}), {},
         [cn](CCharacter& c) { return c.GetSkillDef() == cn->GetSkill(1); },
         u"Character message SkillDef(208) not applied: skillDef"},
        {"no skill", P, ChStateTestMsg(ChMsgSkillDef{{P, 0}}), {},
         [](CCharacter& c) { return c.GetSkillDef() == nullptr; }},
        {"a colour", P, ChStateTestMsg(ChMsgColor{{P, 8, 3}}), {"Color", "ColorValue 3"},
         [cn](CCharacter& c) { return c.GetColorDef() == cn->GetColor(8); }},
        {"the same colour tells the value only", P, ChStateTestMsg(ChMsgColor{{P, 8, 4}}), {"ColorValue 4"},
         [](CCharacter& c) { return c.GetColorValue() == 4; }},
        {"another colour", P, ChStateTestMsg(ChMsgColor{{P, 9, 4}}), {"Color", "ColorValue 4"},
         [cn](CCharacter& c) { return c.GetColorDef() == cn->GetColor(9); }},
        {"an unknown colour", P, ChStateTestMsg(ChMsgColor{{P, 10, 6}}), {},
         [cn](CCharacter& c) { return c.GetColorDef() == cn->GetColor(9) && c.GetColorValue() == 4; },
         u"Character message Color(235) not applied: colorDef"},
        {"no colour", P, ChStateTestMsg(ChMsgColor{{P, 0, 6}}), {"Color", "ColorValue 6"},
         [](CCharacter& c) { return c.GetColorDef() == nullptr; }},
        {"renown sub-region", P, ChStateTestMsg(ChMsgRenownSubRegion{{P, 6}}), {},
         [cn](CCharacter& c) { return c.GetRenownSubRegion() == cn->GetTaskSubRegionCommon(6); }},
        {"unknown renown sub-region", P, ChStateTestMsg(ChMsgRenownSubRegion{{P, 0}}), {},
         [cn](CCharacter& c) { return c.GetRenownSubRegion() == cn->GetTaskSubRegionCommon(6); },
         u"Character message RenownSubRegion(585) not applied: m_renownSubRegion"},
        {"forwarded long value", P, ChStateTestMsg(ChMsgLongValueEvent{{P, 1ull << 33}}), {"LongEvent 8589934592"},
         [](CCharacter& c) { return c.GetLongValueA() == 0 && c.GetLongValueB() == 0; }},
        {"chatter value", P, ChStateTestMsg(ChMsgChatterValue{{P, 5}}), {},
         [](CCharacter& c) { return c.GetChatterMgr()->GetServerValue() == 5; }},
        {"species", P, ChStateTestMsg(ChMsgSpecies{{P, 2}}), {},
         [cn](CCharacter& c) {
             // Compares with the definition the content set returns for id 2, so the message must
             // have been resolved to a pointer and not kept as a number.
             return c.GetTransformationMgr()->GetSpecies() == cn->GetSpecies(2);
         }},
        {"unknown species", P, ChStateTestMsg(ChMsgSpecies{{P, 3}}), {},
         [cn](CCharacter& c) {
             // Species 3 does not exist, so the species from the case before must still be there.
             return c.GetTransformationMgr()->GetSpecies() == cn->GetSpecies(2);
         },
         u"Character message Species(547) not applied: speciesDef"},
        {"a world transformation", P, ChStateTestMsg(ChMsgTransformation{{P, bear->GetUid(), 1}}), {},
         [bear](CCharacter& c) { return c.GetTransformationMgr()->GetTransformation(1) == bear; }},
        {"a transformation for the debug species' slot", P,
         ChStateTestMsg(ChMsgTransformation{{P, bear->GetUid(), 2}}), {},
         [](CCharacter& c) { return c.GetTransformationMgr()->GetTransformation(2) != nullptr; },
         u"Character message Transformation(247) not applied: type < CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES"},
        {"unknown transformation", P, ChStateTestMsg(ChMsgTransformation{{P, 12, 0}}), {},
         [bear](CCharacter& c) { return c.GetTransformationMgr()->GetActiveTransformation(nullptr) == bear; },
         u"Character message Transformation(247) not applied: transformationDef"},
        {"no world transformation", P, ChStateTestMsg(ChMsgTransformation{{P, 0, 1}}), {},
         [](CCharacter& c) { return c.GetTransformationMgr()->GetTransformation(1) == nullptr; }},
        {"monster long text", M, ChStateTestMsg(ChMsgNameOverride{{M, u"Big"}}), {"Name"},
         [](CCharacter& c) { return c.GetNameOverride() == u"Big"; }},
        {"monster long text cleared", M, ChStateTestMsg(ChMsgNameOverride{{M, u""}}), {"Name"},
         [](CCharacter& c) { return c.GetNameOverride().empty(); }},
        {"long text of a player's character", P, ChStateTestMsg(ChMsgNameOverride{{P, u"Big"}}), {},
         [](CCharacter& c) { return c.GetNameOverride().empty(); }, u"Character 8: update refused: IsMonster()"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, which would otherwise point at the same few lines for
        // all rows.
        SCOPED_TRACE(c.name);
        // A new catcher for each case, so an error line is counted against the message that caused
        // it.
        CLogCatcher log;
        c.send();
        // Checked for refused messages too: their expected list is empty, so a message that told
        // listeners before being refused would fail here.
        EXPECT_EQ(m_listener.Take(), c.heard);
        if (c.check) {
            // The character is looked up afresh by id, and the case's agentId has to name one that
            // SetUp created.
            EXPECT_TRUE(c.check(*CharClientContext()->GetCharacterAny(c.agentId)));
        }
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        // Compares the whole list, so a second error line fails the case just as a missing or a
        // differently worded one does.
        EXPECT_EQ(errors, c.error ? std::vector<std::u16string>{c.error} : std::vector<std::u16string>{});
    }
}

}  // namespace CharClient
