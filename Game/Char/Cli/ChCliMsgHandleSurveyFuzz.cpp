// Feeds arbitrary bytes to the survey offer as a game server would, through
// the message layer into a client context with content of two surveys
// (three questions and two), and works the surveys as the form does: the
// input is a run of records {choice, length, body}. Choice 0 sends the body
// as the offer's bytes after its id; 1 makes player 1 the controlled
// player (its character, agent 1, finalized); 2 answers the first survey's
// question body[0] with choice body[1]; 3 stores the rest of the body as
// the text answer of question body[0]; 4 advances the first survey by the
// body's first word; 5 submits the first survey; 6 removes the player and
// makes it anew. After every record the first survey must have its
// definition's questions, texts within their bounds, answers only where a
// question is, and a refused answer must be one past the questions; a
// submission must send one answer per question in order, then the result,
// and drop the survey. Any breach ends the run.

#include "Apps/ContentPack/ContentPackBuilder.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace CharClient {
namespace {

enum : uint32_t {
    SURVEY_FUZZ_PLAYER = 1,
    SURVEY_FUZZ_AGENT = 1,
    SURVEY_FUZZ_CHOICE_OFFER = 0,
    SURVEY_FUZZ_CHOICE_CONTROL,
    SURVEY_FUZZ_CHOICE_ANSWER,
    SURVEY_FUZZ_CHOICE_TEXT,
    SURVEY_FUZZ_CHOICE_ADVANCE,
    SURVEY_FUZZ_CHOICE_SUBMIT,
    SURVEY_FUZZ_CHOICE_RENEW,
    SURVEY_FUZZ_CHOICES,
};

const char* const s_surveyFuzzContent =
    "<SurveyDef Name='Visit' DataId='1'><TextName Id='50'/><Question><Text Id='51'/></Question>"
    "<Question ResponseType='Text'><Text Id='52'/></Question><Question><Text Id='53'/></Question></SurveyDef>"
    "<SurveyDef Name='Notes' DataId='2'><TextName Id='60'/><Question ResponseType='Text'><Text Id='61'/>"
    "</Question><Question><Text Id='62'/></Question></SurveyDef>";

void SurveyFuzzAssert(const char*, const char*, unsigned) {}

// What a submission sent: the answers' questions in order, then whether
// the result came last.
class CSurveyFuzzRequests final : public ISurveyRequests {
public:
    bool SendSurveyAnswer(uint32_t, uint8_t question, uint8_t, const char16_t* text) override {
        if (result || (text && std::u16string(text).size() >= SURVEY_TEXT_ANSWER_CHARS))
            abort();
        questions.push_back(question);
        return true;
    }
    bool SendSurveyResult(uint32_t, uint32_t, uint32_t, uint32_t) override {
        result = true;
        return true;
    }
    std::vector<uint32_t> questions;
    bool result = false;
};

// The content's packs in a folder of their own; false when they cannot be
// written or loaded.
bool SurveyFuzzLoadContent(std::string* written) {
    char folder[] = "/tmp/kx-survey-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    *written = folder;
    ContentPackSource source;
    source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common'/></Manifest>";
    source.namespaces = {{u"Kx2.Common", Content::CONTENT_DOMAIN_COMMON,
                          std::string("<Content Name='Kx2.Common'>") + s_surveyFuzzContent + "</Content>"}};
    ContentPackFiles files;
    std::string error;
    if (!ContentPackBuild(source, &files, &error) || !ContentPackWriteFolder(files, folder, &error)) {
        fprintf(stderr, "ChCliMsgHandleSurveyFuzz: the content packs cannot be written: %s\n", error.c_str());
        return false;
    }
    const std::string narrow(folder);
    const std::u16string wide(narrow.begin(), narrow.end());
    Content::ContentPackSetFolder(wide.c_str());
    return ContentLoadContent(0, nullptr);
}

template <class T>
void SurveyFuzzSend(const T& msg) {
    std::vector<uint8_t> wire;
    if (!ChCliMsgToWire(msg, &wire) || !MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()))
        abort();
}

void SurveyFuzzCreatePlayer() {
    ChMsgPlayerCreate create;
    create.playerId = SURVEY_FUZZ_PLAYER;
    SurveyFuzzSend(create);
}

struct CSurveyFuzzSetup {
    CSurveyFuzzSetup() {
        ErrorSetAssertRecorder(SurveyFuzzAssert);
        ChCliMsgRegisterTables();
        PropContextSet(m_context);
        if (!SurveyFuzzLoadContent(&m_folder))
            abort();
        ChCliSurveyMgrSetRequests(&requests);
        character = CharClientContext()->CreateCharacter(&agent);
        if (!character || !character->Finalize())
            abort();
    }
    ~CSurveyFuzzSetup() {
        CharClientContext()->RemoveCharacter(character);
        ChCliSurveyMgrSetRequests(nullptr);
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CSurveyFuzzSetup(const CSurveyFuzzSetup&) = delete;
    CSurveyFuzzSetup& operator=(const CSurveyFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    std::string m_folder;
    ChCliTest::CChCliTestAgent agent{SURVEY_FUZZ_AGENT, CHAR_KIND_MONSTER};
    CCharacter* character = nullptr;
    CSurveyFuzzRequests requests;
};

void SurveyFuzzCheck(ISurvey* survey) {
    if (!survey)
        return;
    const Content::ISurveyDef* surveyDef = survey->GetSurveyDef();
    if (!surveyDef || survey->GetQuestionCount() != surveyDef->GetQuestionCount() ||
        survey->GetAnsweredCount() > survey->GetQuestionCount() ||
        survey->GetRequiredCount() > survey->GetQuestionCount())
        abort();
    const char16_t* context = survey->GetContextText();
    if (context && (!context[0] || std::u16string(context).size() >= SURVEY_CONTEXT_TEXT_CHARS))
        abort();
    for (uint32_t i = 0; i <= survey->GetQuestionCount(); ++i) {
        const char16_t* text = survey->GetTextAnswer(i);
        if (text && (i == survey->GetQuestionCount() || std::u16string(text).size() >= SURVEY_TEXT_ANSWER_CHARS))
            abort();
    }
    if (survey->GetAnswer(survey->GetQuestionCount()) != 0)
        abort();
}

void SurveyFuzzAnswer(ISurvey* survey, const uint8_t* body, size_t bytes) {
    if (bytes < 2)
        return;
    if (survey->SetAnswer(body[0], body[1]) != (body[0] < survey->GetQuestionCount()))
        abort();
}

void SurveyFuzzText(ISurvey* survey, const uint8_t* body, size_t bytes) {
    if (!bytes)
        return;
    std::u16string text((bytes - 1) / 2, u'\0');
    memcpy(text.data(), body + 1, text.size() * sizeof(char16_t));
    if (survey->SetTextAnswer(body[0], text.c_str()) != (body[0] < survey->GetQuestionCount()))
        abort();
}

void SurveyFuzzSubmit(CSurveyFuzzSetup& setup, ISurveyMgr* surveys, ISurvey* survey) {
    const uint32_t count = surveys->GetSurveyCount();
    const uint32_t questions = survey->GetQuestionCount();
    setup.requests.questions.clear();
    setup.requests.result = false;
    surveys->SubmitSurvey(survey);
    std::vector<uint32_t> expected(questions);
    for (uint32_t i = 0; i < questions; ++i)
        expected[i] = i;
    if (!setup.requests.result || setup.requests.questions != expected || surveys->GetSurveyCount() + 1 != count)
        abort();
}

void SurveyFuzzWork(CSurveyFuzzSetup& setup, uint32_t choice, const uint8_t* body, size_t bytes) {
    CPlayer* player = CharClientContext()->GetControlledPlayer();
    ISurveyMgr* surveys = player ? player->GetSurveyMgr() : nullptr;
    ISurvey* survey = surveys ? surveys->GetFirstSurvey() : nullptr;
    if (!survey)
        return;
    if (choice == SURVEY_FUZZ_CHOICE_ANSWER)
        SurveyFuzzAnswer(survey, body, bytes);
    else if (choice == SURVEY_FUZZ_CHOICE_TEXT)
        SurveyFuzzText(survey, body, bytes);
    else if (choice == SURVEY_FUZZ_CHOICE_ADVANCE) {
        uint32_t elapsed = 0;
        memcpy(&elapsed, body, std::min<size_t>(bytes, sizeof(elapsed)));
        survey->Advance(elapsed);
    } else
        SurveyFuzzSubmit(setup, surveys, survey);
}

void SurveyFuzzApply(CSurveyFuzzSetup& setup, uint32_t choice, const uint8_t* body, size_t bytes) {
    CContext* characters = CharClientContext();
    if (choice == SURVEY_FUZZ_CHOICE_OFFER) {
        MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_SURVEY_OFFER, body, bytes);
        return;
    }
    if (choice == SURVEY_FUZZ_CHOICE_CONTROL) {
        if (characters->PlayerFind(SURVEY_FUZZ_PLAYER) && !characters->GetControlledPlayer())
            SurveyFuzzSend(ChMsgPlayerControl{{SURVEY_FUZZ_PLAYER, SURVEY_FUZZ_AGENT}});
        return;
    }
    if (choice != SURVEY_FUZZ_CHOICE_RENEW) {
        SurveyFuzzWork(setup, choice, body, bytes);
        return;
    }
    if (CPlayer* player = characters->PlayerFind(SURVEY_FUZZ_PLAYER))
        characters->DestroyPlayer(player);
    characters->SetControlledCharacter(nullptr);
    SurveyFuzzCreatePlayer();
}

}  // namespace
}  // namespace CharClient

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace CharClient;  // NOLINT: function scope only
    static CSurveyFuzzSetup s_setup;
    SurveyFuzzCreatePlayer();
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        SurveyFuzzApply(s_setup, data[at] % SURVEY_FUZZ_CHOICES, data + at + 2, bytes);
        if (CPlayer* player = CharClientContext()->GetControlledPlayer())
            SurveyFuzzCheck(player->GetSurveyMgr()->GetFirstSurvey());
        at += 2 + bytes;
    }
    CContext* characters = CharClientContext();
    if (CPlayer* player = characters->PlayerFind(SURVEY_FUZZ_PLAYER))
        characters->DestroyPlayer(player);
    characters->SetControlledCharacter(nullptr);
    return 0;
}
