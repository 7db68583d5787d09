/*
 * Keeps the creation cut-scenes in static slots, one for race and sex and one per profession, all
 * started with the same static host. A preload empties the slots before it fills them, and the
 * getters hand out the stored pointers without adding a reference, so a pointer taken earlier must
 * not be used after a release. When a scene asks the host for an actor's model, the host forwards
 * the request to the doll source, held as a raw pointer that must be set to null before its object
 * goes.
 */
#include "Game/Ui/Scenes/ScnCharCreateCinema.h"

#include "Core/Common/CoreTypes.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinScene.h"
#include "Services/File3/File.h"

namespace {

enum : unsigned { CHAR_CREATE_PATH_CHARS = 8 };

}  // namespace

namespace Ui {

// The host of the character-creation cut-scenes: character creation plays,
// stops and releases them itself; the host answers the doll actor, and the
// other callbacks keep the cinema's defaults.
class CCharCreateCinema final : public Cinema::INotify {
public:
    void CreateActorModel(Token64 actor, uint32_t, Token64, Token64, IModel** outModel, float* outScale,
                          Token64*) override {
        // On an early return the outputs stay untouched, so the caller keeps the values it put
        // there.
        if (actor != CHAR_CREATE_ACTOR_DOLL || !m_dollSource || !outModel || !outScale)
            return;
        // The reference taken here passes to the caller through outModel; the host does not
        // release it.
        if (IModel* model = m_dollSource->TakeDollModel()) {
            *outModel = model;
            *outScale = 1.0f;
        }
    }

    void SetDollSource(ICharCreateDollSource* source) { m_dollSource = source; }

private:
    ICharCreateDollSource* m_dollSource = nullptr;
};

}  // namespace Ui

namespace {

Ui::CCharCreateCinema s_charCreateCinema;
Cinema::IScene* s_charCreateRaceSexScene;
// Slot 0 stays null, since the preload fills from 1.
Cinema::IScene* s_charCreateProfessionScenes[CHAR_CREATE_PROFESSIONS + 1];  // slot p: profession p

Cinema::IScene* CharCreateStart(uint32_t fileId) {
    char16_t path[CHAR_CREATE_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    return CinemaContextInUse()->CreateSceneFromFile(path, &s_charCreateCinema);
}

// Stop needs the reference still held, so Release comes second; the cleared slot makes a repeated
// call do nothing.
void CharCreateLetGo(Cinema::IScene** scene) {
    if (!*scene)
        return;
    (*scene)->Stop();
    (*scene)->Release();
    *scene = nullptr;
}

}  // namespace

void CharCreateSetDollSource(Ui::ICharCreateDollSource* source) {
    s_charCreateCinema.SetDollSource(source);
}

Cinema::INotify* CharCreateGetCinemaHost() {
    return &s_charCreateCinema;
}

uint32_t CharCreateGetProfessionSceneFile(uint32_t profession) {
    return profession >= 1 && profession <= CHAR_CREATE_PROFESSIONS ? CHAR_CREATE_PROFESSION_SCENE_FILES[profession - 1]
                                                                     : 0;
}

void CharCreatePreloadScenes() {
    CharCreateReleaseScenes();
    s_charCreateRaceSexScene = CharCreateStart(CHAR_CREATE_SCENE_FILE_RACE_SEX);
    for (uint32_t profession = 1; profession <= CHAR_CREATE_PROFESSIONS; ++profession)
        s_charCreateProfessionScenes[profession] = CharCreateStart(CharCreateGetProfessionSceneFile(profession));
}

void CharCreateReleaseScenes() {
    for (Cinema::IScene*& scene : s_charCreateProfessionScenes)
        CharCreateLetGo(&scene);
    CharCreateLetGo(&s_charCreateRaceSexScene);
}

Cinema::IScene* CharCreateGetRaceSexScene() {
    return s_charCreateRaceSexScene;
}

Cinema::IScene* CharCreateGetProfessionScene(uint32_t profession) {
    // The file lookup doubles as the range check: 9 gives file 0, so the table is not read past
    // slot 8.
    return CharCreateGetProfessionSceneFile(profession) ? s_charCreateProfessionScenes[profession] : nullptr;
}
