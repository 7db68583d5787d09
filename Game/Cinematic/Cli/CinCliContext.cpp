/*
 * Keeps at most one cinematic in play for a client context and decides when its scenes are
 * deleted. Playing by file, by definition, from the chat command or as a limited cinematic all
 * lead to Play, which skips the scene in play, then takes a preloaded scene of the same file or
 * makes a new one. A scene that ends reports to OnCinematicFinished, moves to m_finished and is
 * deleted by a later Advance or StopAll. A limited cinematic takes two steps: StartLimited starts
 * the scene and stores the definition and line, and Advance hands them over once the cinema engine
 * is initialized.
 */
#include "Game/Cinematic/Cli/CinCliContextInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Cinematic/Cli/CinCliLimited.h"
#include "Game/Cinematic/Cli/CinCliMsg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"

namespace CinematicClient {

namespace {

enum : uint32_t {
    CIN_TEST_TOKEN_CHARS = 260,
    CIN_CHAT_CHANNEL = 2,
    CIN_CHAT_TEXT_LITERAL = 49787,
};

constexpr const char16_t* kCinTestUsage =
    u"Cinematic test commands\n  /.cinema # [-perf]          - Play cinematic (-perf enables performance sampling)";

void* CinContextCreate() {
    return new CContext;
}

void CinContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The lambda runs once during static initialization, so the slot's procedures and the message
// tables are registered without a call from elsewhere.
const bool s_cinContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_CINEMATIC_CLIENT, CinContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_CINEMATIC_CLIENT, CinContextDestroy);
    CinCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_cinTestContext = nullptr;

void CinChat(const char16_t* text) {
    if (ChatClient::IContext* chat = CtCliContextGet())
        chat->AddText(CIN_CHAT_CHANNEL, TextFormat(CIN_CHAT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, text, TEXT_PARAM_END));
}

// Whether the file name's extension is ".xml", letters in any case.
bool CinIsXmlFile(const char16_t* fileName) {
    const unsigned length = StrLen(fileName);
    // The length test comes first so that the pointer never falls before the string: for
    // "intro.xml", length 9, the compare starts at index 5.
    return length >= 4 && !StrCmpI(fileName + length - 4, u".xml");
}

void CinDestroyAll(TFArray<CCinemaScene*>* scenes) {
    // A destroyed scene's listeners may end more scenes: take each out first.
    while (scenes->Count())
        delete scenes->Pop();
}

}  // namespace

CContext::CContext() : m_preloaded(MEM_ARENA_DEFAULT), m_finished(MEM_ARENA_DEFAULT) {
    m_preloaded.SetGrowSize(CIN_CONTEXT_GROWTH);
    m_finished.SetGrowSize(CIN_CONTEXT_GROWTH);
}

// The arrays hold plain pointers, so StopAll must delete the scenes before Free releases the
// storage that lists them.
CContext::~CContext() {
    StopAll();
    m_preloaded.Free();
    m_finished.Free();
}

void CContext::StopAll() {
    ForgetDeferred();
    CCinemaScene* playing = m_playingCinematic;
    // Cleared before the delete, so that code run by the scene's destructor finds no playing
    // cinematic.
    m_playingCinematic = nullptr;
    delete playing;
    CinDestroyAll(&m_preloaded);
    CinDestroyAll(&m_finished);
}

void CContext::StartPending() {
    if (m_playingCinematic && (m_playingCinematic->GetFlags() & CINEMA_SCENE_FLAG_PENDING))
        m_playingCinematic->StartPending();
}

void CContext::PlayFile(const char16_t* fileName, uint32_t flags, float startTime, uint32_t value,
                        bool notifyServer, bool perf) {
    Play(nullptr, fileName, flags, startTime, value, notifyServer, perf);
}

void CContext::PlayDef(const Content::ICinematicDef* cinematicDef, float startTime, uint32_t value,
                       bool notifyServer, bool perf) {
    ASSERTMSG(cinematicDef, "cinematicDef");
    if (cinematicDef)
        Play(cinematicDef, cinematicDef->GetFileCinematic().GetStr(), cinematicDef->GetFlags(), startTime, value,
             notifyServer, perf);
}

void CContext::Play(const Content::ICinematicDef* definition, const char16_t* fileName, uint32_t flags,
                    float startTime, uint32_t value, bool notifyServer, bool perf) {
    ASSERTMSG(fileName && *fileName, "fileName");
    if (!fileName || !*fileName)
        return;
    // Skip is expected to come back through OnCinematicFinished, which clears m_playingCinematic.
    // If a scene is still in play afterwards, the new request is dropped, as overwriting the
    // pointer would lose that scene.
    if (m_playingCinematic)
        m_playingCinematic->Skip();
    ASSERTMSG(!m_playingCinematic, "!m_playingCinematic");
    if (m_playingCinematic)
        return;
    // A capture replaces the scene, and the earlier cinematic has already been skipped by now. For
    // a file with another extension perf has no effect and the scene plays normally.
    if (perf && CinIsXmlFile(fileName)) {
        CinPerfCaptureStart(fileName);
        return;
    }
    CCinemaScene* scene = TakePreloaded(fileName);
    if (!scene)
        scene = new CCinemaScene(this, definition, fileName, flags);
    // Set before Start, because OnCinematicFinished accepts only the playing scene and one could
    // end while it starts. The flags go to Start as well, since a preloaded scene was built with
    // those given to Preload.
    m_playingCinematic = scene;
    scene->Start(startTime, value, notifyServer, flags);
}

CCinemaScene* CContext::TakePreloaded(const char16_t* fileName) {
    for (unsigned index = 0; index < m_preloaded.Count(); ++index) {
        CCinemaScene* scene = m_preloaded[index];
        if (!StrCmp(scene->GetFileName(), fileName)) {
            // Ownership passes to the caller. The order of the rest is free to change, because
            // Preload keeps at most one scene per file name.
            m_preloaded.DeleteUnordered(index);
            return scene;
        }
    }
    return nullptr;
}

void CContext::Preload(uint32_t contentId, uint32_t flags) {
    const Content::CContext* content = CnContextGet();
    const char16_t* fileName = nullptr;
    if (flags & CINEMATIC_FLAG_LIMITED) {
        const Content::ILimitedCinematicDef* def = content ? content->GetLimitedCinematic(contentId) : nullptr;
        ASSERTMSG(def, "limitedCinematicDef");
        fileName = def ? def->GetFileTheme().GetStr() : nullptr;
    } else {
        const Content::ICinematicDef* def = content ? content->GetCinematic(contentId) : nullptr;
        ASSERTMSG(def, "cinematicDef");
        fileName = def ? def->GetFileCinematic().GetStr() : nullptr;
    }
    ASSERTMSG(fileName && *fileName, "fileName");
    if (!fileName || !*fileName)
        return;
    // Duplicates are found by file name, not by content id, so two definitions that share a file
    // share one prepared scene.
    for (const CCinemaScene* scene : m_preloaded) {
        if (!StrCmp(scene->GetFileName(), fileName))
            return;
    }
    m_preloaded.Add(new CCinemaScene(this, nullptr, fileName, flags));
}

// "<id> [-perf]": a cinematic of the content by id; a name with an
// extension is refused like a missing id (chat never names a file).
void CContext::OnTestCommand(const char16_t* arguments) {
    const char16_t* rest = arguments ? arguments : u"";
    while (*rest == u' ')
        ++rest;
    // One element longer than the longest word and zeroed, so the word is terminated even when it
    // is cut at 260 characters.
    char16_t word[CIN_TEST_TOKEN_CHARS + 1] = {};
    unsigned length = 0;
    for (; rest[length] && rest[length] != u' ' && length < CIN_TEST_TOKEN_CHARS; ++length)
        word[length] = rest[length];
    rest += length;
    while (*rest == u' ')
        ++rest;
    bool named = false;
    for (unsigned index = 0; index < length; ++index)
        named = named || word[index] == u'.';
    // Base 0 lets the text choose its base: "0x0d" gives 13. Id 0 stands for no usable id and
    // leads to the usage text.
    const int id = named ? 0 : StrToInt(word, nullptr, 0);
    if (id) {
        const bool perf = !StrCmpI(rest, u"-perf");
        const Content::CContext* content = CnContextGet();
        const Content::ICinematicDef* def = content ? content->GetCinematic(uint32_t(id)) : nullptr;
        if (def)
            PlayDef(def, 0.0f, 0, false, perf);
        else
            CinChat(u"Could not find requested cinematic\n");
        return;
    }
    CinChat(kCinTestUsage);
}

void CContext::Advance(float seconds) {
    // Runs before the playing scene advances, so a scene that ends during this step stays alive
    // until the next one.
    DestroyFinished();
    if (m_deferredLimited && m_playingCinematic && CinemaContextGet()->IsInitialized()) {
        const Content::ILimitedCinematicDef* definition = m_deferredLimited;
        const uint32_t line = m_deferredLine;
        // The definition and line are copied and forgotten before the call, so they are handed
        // over once even if the scene ends inside it. That is also why m_playingCinematic is
        // tested again below.
        ForgetDeferred();
        m_playingCinematic->StartLimitedPlayer(definition, line);
    }
    if (m_playingCinematic)
        m_playingCinematic->Advance(seconds);
}

void CContext::StartLimited(const Content::ILimitedCinematicDef* definition, uint32_t value,
                            uint32_t startingLine) {
    ASSERTMSG(definition, "lcDef");
    if (!definition)
        return;
    if (m_disabled) {
        CinCliMsgSendFinished(1);
        return;
    }
    PlayFile(definition->GetFileTheme().GetStr(), CINEMA_CREATE_LIMITED, 0.0f, value, true, false);
    if (!m_playingCinematic)
        return;
    // Stored only after PlayFile, because skipping the previous cinematic runs
    // OnCinematicFinished, which forgets whatever is deferred.
    m_deferredLimited = definition;
    m_deferredLine = startingLine;
}

void CContext::StopById(uint32_t id) {
    if (!m_playingCinematic)
        return;
    // Happens before the ids are compared, so a stop for another id drops the waiting definition
    // too. A scene with neither a definition nor a limited player has no id to compare and is
    // skipped for any id.
    ForgetDeferred();
    const Content::ICinematicDef* definition = m_playingCinematic->GetDefinition();
    if (definition && definition->GetDataId() != id)
        return;
    const CLimitedCinematic* limited = m_playingCinematic->GetLimitedPlayer();
    const Content::ILimitedCinematicDef* limitedDef = limited ? limited->GetDefinition() : nullptr;
    if (limitedDef && limitedDef->GetDataId() != id)
        return;
    m_playingCinematic->Skip();
}

void CContext::OnCinematicFinished(CCinemaScene* scene) {
    ASSERTMSG(scene == m_playingCinematic, "cinematic == m_playingCinematic");
    if (scene != m_playingCinematic)
        return;
    m_playingCinematic = nullptr;
    ForgetDeferred();
    m_finished.Add(scene);
}

void CContext::DestroyFinished() {
    CinDestroyAll(&m_finished);
}

void CContext::ForgetDeferred() {
    m_deferredLimited = nullptr;
    m_deferredLine = 0;
}

CContext* CinCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_CINEMATIC_CLIENT])
        PropSetSlot(PROP_SLOT_CINEMATIC_CLIENT, CinContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_CINEMATIC_CLIENT]);
}

}  // namespace CinematicClient

CinematicClient::IContext* CinCliContextGet() {
    using namespace CinematicClient;
    // The test context replaces only this answer; CinCliContextOwn goes on returning the thread's
    // own object.
    return s_cinTestContext ? s_cinTestContext : CinCliContextOwn();
}

void CinCliContextSet(CinematicClient::IContext* context) {
    CinematicClient::s_cinTestContext = context;
}
