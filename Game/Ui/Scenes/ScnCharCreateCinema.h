#pragma once
// The character-creation cut-scenes that the preload scene starts ahead of
// character creation: the race and sex scene and one profession scene per
// profession, started through the cinema context with the one static
// host, and kept in the scene table that character creation takes them
// from. Client context thread only.

#include "Services/Token/Token.h"

#include <cstdint>

class IModel;

namespace Cinema {
class INotify;
class IScene;
}

namespace Ui {

// What the creation scene lends its cut-scenes: the doll, the character as
// chosen, for a profession scene's actor.
class ICharCreateDollSource {
public:
    // A reference on the doll's model, rebuilt now; null while no
    // profession scene is the creation's stage, or without a doll.
    virtual IModel* TakeDollModel() = 0;

protected:
    ~ICharCreateDollSource() = default;
};

}  // namespace Ui

enum : uint32_t {
    CHAR_CREATE_PROFESSIONS = 8,  // professions 1 to 8
    // The archive file of the race and sex scene.
    CHAR_CREATE_SCENE_FILE_RACE_SEX = 155346,
};

// The actor token a profession scene names for the doll.
inline constexpr Token64 CHAR_CREATE_ACTOR_DOLL = 0x1631E4;

// The archive files of the profession scenes, profession 1 first.
inline constexpr uint32_t CHAR_CREATE_PROFESSION_SCENE_FILES[CHAR_CREATE_PROFESSIONS] = {
    155504, 155817, 155456, 155669, 155735, 155423, 155561, 155614,
};

// The cut-scene file of profession 1 to 8; 0 for another number.
uint32_t CharCreateGetProfessionSceneFile(uint32_t profession);

// Starts the nine cut-scenes into the table, after letting go of those of
// an earlier start; a slot whose scene did not start stays empty.
void CharCreatePreloadScenes();
// Stops and releases the table's scenes; their slots become empty.
void CharCreateReleaseScenes();
// The creation scene that lends its doll to the cut-scenes while it lives;
// null when it goes.
void CharCreateSetDollSource(Ui::ICharCreateDollSource* source);
// The cut-scenes' host: it answers a profession scene's doll actor
// (CHAR_CREATE_ACTOR_DOLL) with the source's doll, at scale 1.
Cinema::INotify* CharCreateGetCinemaHost();
// The started scenes; null when none is held.
Cinema::IScene* CharCreateGetRaceSexScene();
Cinema::IScene* CharCreateGetProfessionScene(uint32_t profession);
