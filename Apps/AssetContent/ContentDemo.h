#pragma once
// The interface data of the demonstration set: the art, the material
// packs, the fonts and the strings, made by the project's writers
// (Apps/ArtPack, Apps/MatPack, Apps/FontCompiler, Apps/TextPack) from
// their descriptions in the checkout. The base ids are those the client
// reads them by (docs/ui-content.md).

#include <cstdint>
#include <string>
#include <vector>

namespace Ui {
struct MaterialShaderDesc;
}
struct SPagedImagePackWorldMap;

enum : uint32_t {
    // The interface data's sub-manifest, and the file id of each version:
    // the base id plus this (clear of the generated files' ids).
    CONTENT_DEMO_INTERFACE_MANIFEST_ID = 5003,
    CONTENT_DEMO_INTERFACE_MANIFEST_FILE_ID = 22005,
    CONTENT_DEMO_VERSION_OFFSET = 1000000,
    // Map 15's client map file and its loading image (art of
    // Apps/ArtPack/Art/Ui.art), which its definition names.
    CONTENT_DEMO_MAP15_FILE_ID = 150015,
    CONTENT_DEMO_MAP15_LOADING_IMAGE_FILE_ID = 150016,
    // The instance map 16's client map file (Apps/MapPack/Maps/Hollow.map).
    CONTENT_DEMO_MAP16_FILE_ID = 150017,
    // The world map's floor artwork: its nine paged image tables from this
    // id, its page files from 16 after it (PagedImagePackWorldMap.h); the
    // floor's side in pixels.
    CONTENT_DEMO_WORLD_MAP_FILE_ID = 151000,
    CONTENT_DEMO_WORLD_MAP_SIDE = 16384,
    // The world-map renderer's material packs (docs/world-map-renderer.md).
    CONTENT_DEMO_WORLD_MAP_CHUNK_MATERIAL_FILE_ID = 157370,
    CONTENT_DEMO_WORLD_MAP_COVER_MATERIAL_FILE_ID = 157369,
    CONTENT_DEMO_WORLD_MAP_CLOUD_MATERIAL_FILE_ID = 157368,
    // The bird map 15's environment spawns around the camera.
    CONTENT_DEMO_SPAWN_BIRD_FILE_ID = 150090,
    // The models of map 15's props and of its ground cover.
    CONTENT_DEMO_PROP_CRATE_FILE_ID = 150200,
    CONTENT_DEMO_PROP_PILLAR_FILE_ID = 150201,
    CONTENT_DEMO_PROP_MATERIAL_FILE_ID = 150202,  // the props' material pack (Prop.matpack)
    CONTENT_DEMO_DECAL_MATERIAL_FILE_ID = 150203,  // map 15's decals' material pack (Decal.matpack)
    CONTENT_DEMO_GROUND_COVER_TUFT_FILE_ID = 150210,
    CONTENT_DEMO_GROUND_COVER_BLADES_FILE_ID = 150211,  // the tuft's texture (art of Ui.art)
    CONTENT_DEMO_PROP_CRATE_ART_FILE_ID = 150212,       // the crate's and the pillar's textures
    CONTENT_DEMO_PROP_PILLAR_ART_FILE_ID = 150213,
    CONTENT_DEMO_DECAL_ART_FILE_ID = 150214,  // the picture of map 15's decal
    // Map 15's river: its water colour (art of Ui.art) and the material
    // pack that draws it (River.matpack), which the map's river names.
    CONTENT_DEMO_RIVER_ART_FILE_ID = 150220,
    CONTENT_DEMO_RIVER_MATERIAL_FILE_ID = 150221,
    // The warrior's hit burst: the effect model its hit effect names, the
    // additive material pack that draws it (Effect.matpack) and its picture
    // (art of Ui.art).
    CONTENT_DEMO_EFFECT_HIT_BURST_FILE_ID = 150250,
    CONTENT_DEMO_EFFECT_MATERIAL_FILE_ID = 150251,
    CONTENT_DEMO_EFFECT_HIT_BURST_ART_FILE_ID = 150252,
    // The characters' blob shadow: its material pack and its art (Ui.art).
    CONTENT_DEMO_BLOB_SHADOW_MATERIAL_FILE_ID = 157437,
    CONTENT_DEMO_BLOB_SHADOW_ART_FILE_ID = 157438,
    // The demo servers' creature Thornback: the model its species names,
    // drawn with the props' material pack, and its hide (art of Ui.art).
    CONTENT_DEMO_CREATURE_THORNBACK_FILE_ID = 150260,
    CONTENT_DEMO_CREATURE_THORNBACK_ART_FILE_ID = 150261,
    // The demo servers' watch captain: the model his species names, drawn
    // with the props' material pack, and its colours (art of Ui.art).
    CONTENT_DEMO_CREATURE_WATCH_CAPTAIN_FILE_ID = 150262,
    CONTENT_DEMO_CREATURE_WATCH_CAPTAIN_ART_FILE_ID = 150263,
    // The demo servers' gadgets' box (their definitions name it) and the
    // item they drop on the ground (its definition names it), both drawn
    // with the props' material pack.
    CONTENT_DEMO_GADGET_SUPPLY_BOX_FILE_ID = 150270,
    CONTENT_DEMO_ITEM_THORNWOOD_AXE_FILE_ID = 150271,
    // The weapons the demonstration characters wield: the models of the
    // items "Recruit Sword" and "Recruit Greatblade", drawn with the props'
    // material pack.
    CONTENT_DEMO_WEAPON_SWORD_FILE_ID = 150280,
    CONTENT_DEMO_WEAPON_GREATBLADE_FILE_ID = 150281,
    // The character's footstep: its waveform and the sound script the
    // composite skeleton names (Apps/SoundPack/Sounds/DemoFootstep.script).
    CONTENT_DEMO_FOOTSTEP_SOUND_FILE_ID = 150401,
    CONTENT_DEMO_FOOTSTEP_SCRIPT_FILE_ID = 150402,
    // Map 15's ambience: the looping tone and the script its ambience region
    // plays (Apps/SoundPack/Sounds/DemoAmbience.script, docs/map-audio.md).
    CONTENT_DEMO_AMBIENCE_SOUND_FILE_ID = 150403,
    CONTENT_DEMO_AMBIENCE_SCRIPT_FILE_ID = 150404,
    // The songs of the music playlist "lowlands00" of the audio settings.
    CONTENT_DEMO_MUSIC_SONG_FILE_ID = 150405,  // and 150406
    CONTENT_DEMO_MUSIC_SONG_COUNT = 2,
};

// The index-th song of the demonstration music as a waveform file
// (ContentDemoMusic.cpp).
std::vector<uint8_t> ContentDemoMusicSong(unsigned index);

struct ContentDemoFile {
    uint32_t baseId = 0;
    std::string name;  // what it is: a file name for the data folder
    std::vector<uint8_t> bytes;
};

// The descriptions the demonstration set is made from, below the checkout.
struct ContentDemoSources {
    std::string art = "Apps/ArtPack/Art/Ui.art";
    std::string materials = "Apps/MatPack/UiPacks";  // the folder of UiPack.inc
    std::string fonts = "Apps/FontCompiler/Fonts/Client.fonts";
    std::string text = "Apps/TextPack/Tables/Client.txt";
    std::string composite = "Apps/CompositePack/Composite/Demo.comp";
    std::string map15 = "Apps/MapPack/Maps/Map15.map";
    std::string map16 = "Apps/MapPack/Maps/Hollow.map";  // the instance map
    std::string spawnBird = "Apps/ModelPack/Models/Bird.txt";  // a model description
    std::string propCrate = "Apps/ModelPack/Models/Crate.txt";
    std::string propPillar = "Apps/ModelPack/Models/Pillar.txt";
    std::string propMaterials = "Apps/MatPack/ModelPacks";  // the folder of Prop.matpack
    std::string decalMaterials = "Apps/MatPack/DecalPacks";  // the folder of Decal.matpack
    std::string riverMaterials = "Apps/MatPack/RiverPacks";  // the folder of River.matpack
    // The folder of the world map's chunk, cloud and cover material packs.
    std::string worldMapMaterials = "Apps/MatPack/WorldMapPacks";
    std::string groundCoverTuft = "Apps/ModelPack/Models/GrassTuft.txt";
    std::string terrainMaterials = "Apps/MatPack/TerrainPacks";  // the folder of Terrain.matpack
    std::string effectHitBurst = "Apps/ModelPack/Models/HitBurst.txt";  // an effect model
    std::string effectMaterials = "Apps/MatPack/ModelPacks";           // the folder of Effect.matpack
    std::string creatureThornback = "Apps/ModelPack/Models/Thornback.txt";  // a creature's model
    std::string creatureWatchCaptain = "Apps/ModelPack/Models/WatchCaptain.txt";  // a townsman's model
    std::string gadgetSupplyBox = "Apps/ModelPack/Models/SupplyBox.txt";      // the gadgets' model
    std::string itemThornwoodAxe = "Apps/ModelPack/Models/ThornwoodAxe.txt";  // the dropped item's model
    std::string weaponSword = "Apps/ModelPack/Models/Sword.txt";  // the weapons' models
    std::string weaponGreatblade = "Apps/ModelPack/Models/Greatblade.txt";
    std::string animation = "Apps/AnimPack/Anims/Demo.anim";  // the animation data
    std::string characterClips = "Apps/AnimPack/Anims/DemoClips.txt";  // the composite skeleton's clips
    std::string characterMaterials = "Apps/MatPack/ModelPacks";  // the folder of Character.matpack
    std::string audioSettings = "Apps/SoundPack/Sounds/DemoSettings.script";  // a script block
    std::string footstep = "Apps/SoundPack/Sounds/DemoFootstep.script";      // a script block
    std::string ambience = "Apps/SoundPack/Sounds/DemoAmbience.script";      // a script block
    // The login screen's background cut-scene (a cinema pack description,
    // docs/cinema-pack.md); empty for none.
    std::string loginScene = "Apps/CinemaPack/Scenes/Login.scene";
    // Character select's background cut-scene; empty for none.
    std::string selectScene = "Apps/CinemaPack/Scenes/CharSelect.scene";
    // Character creation's race and sex cut-scene; empty for none.
    std::string createRaceSexScene = "Apps/CinemaPack/Scenes/CharCreateRaceSex.scene";
    // Character creation's profession cut-scene, written under every
    // profession's scene file; empty for none.
    std::string createProfessionScene = "Apps/CinemaPack/Scenes/CharCreateProfession.scene";
    // The watch captain's limited cinematic's scene; empty for none.
    std::string storyScene = "Apps/CinemaPack/Scenes/StoryCaptain.scene";
};

// Map 15's ambience tone as a waveform file (ContentDemoAmbience.cpp).
std::vector<uint8_t> ContentDemoAmbienceSound();

// The cut-scene files alone: the login scene's file
// (SCN_LOGIN_SCENE_FILE), character select's (SCN_CHAR_SELECT_SCENE_FILE),
// character creation's race and sex scene (CHAR_CREATE_SCENE_FILE_RACE_SEX)
// and its profession scene under each of CHAR_CREATE_PROFESSION_SCENE_FILES,
// then their pictures (each once); none for a scene not named.
bool ContentDemoCutSceneFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                              std::vector<ContentDemoFile>* files);

// Every interface file: the art, the material packs, the fonts and the
// strings with the end-user agreement's packs; the composite data with its
// parts' meshes, textures and material pack; and map 15's map file
// (CONTENT_DEMO_MAP15_FILE_ID) with its terrain's art and material pack and
// the model its environment spawns (CONTENT_DEMO_SPAWN_BIRD_FILE_ID); the
// effect models, the creatures' models and the demo servers' gadget and item
// models; the animation data (Animation::ANIM_FILE_ID_CLIENT and ANIM_FILE_ID_OTHER),
// whose clips the composite skeleton holds; the audio settings
// (AUDIO_SETTINGS_FILE_ID), the character's footstep script and sound, map
// 15's ambience script and tone and the songs of the demonstration music
// (CONTENT_DEMO_MUSIC_SONG_FILE_ID on), and the cut-scene files. A file
// whose base id no manifest may name (ASSET_RESERVED_BASE_IDS) is left out
// with a line on stderr that names it. False with a message on stderr.
bool ContentDemoInterfaceFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                               std::vector<ContentDemoFile>* files);

// The character files alone, as the interface files hold them: the
// composite data with its parts' meshes and textures and its skeleton (the
// clips of characterClips), and the parts' material pack
// (COMPOSITE_PACK_PART_MATERIAL_FILE_ID).
bool ContentDemoCharacterFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                               std::vector<ContentDemoFile>* files);

// The models of the demo servers' gadgets and of the item they drop, as the
// interface files hold them.
bool ContentDemoServersFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                             std::vector<ContentDemoFile>* files);

// The interface art alone, as the interface files hold it (the art of
// map 15's props and decals is among it).
bool ContentDemoArtFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                         std::vector<ContentDemoFile>* files);

// Map 15's files alone, as the interface files hold them: its map file, its
// terrain's art and material pack, the model its environment spawns and
// the models of its props and ground cover; the instance map 16's map
// file (CONTENT_DEMO_MAP16_FILE_ID) with its terrain's art and material
// pack; and the world map's floor artwork and material packs.
bool ContentDemoMap15Files(const std::string& sourceDir, const ContentDemoSources& sources,
                           std::vector<ContentDemoFile>* files);

// The world map's floor artwork (ContentDemoWorldMap.cpp): the paged
// images of the continent's floor from CONTENT_DEMO_WORLD_MAP_FILE_ID on,
// map 15's and map 16's terrain at their continent rectangles (left, top,
// right, bottom in floor pixels, y down; the map layout's
// ContinentRectColor), the land drawn about CONTENT_DEMO_WORLD_MAP_LAND.
inline constexpr uint32_t CONTENT_DEMO_WORLD_MAP_MAP15_RECT[4] = {8192, 8192, 10240, 10240};
inline constexpr uint32_t CONTENT_DEMO_WORLD_MAP_MAP16_RECT[4] = {10240, 8192, 11264, 9216};
inline constexpr float CONTENT_DEMO_WORLD_MAP_LAND[4] = {8192.0f, 8192.0f, 11264.0f, 10240.0f};
bool ContentDemoWorldMapFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                              std::vector<ContentDemoFile>* files);
// The floor those files are written from (its maps' terrain read from the
// checkout's descriptions).
bool ContentDemoWorldMapFloor(const std::string& sourceDir, const ContentDemoSources& sources,
                              SPagedImagePackWorldMap* floor);

// A file of the set at its base id, named "<hex id>-<name>"; left out, with
// a line on stderr, when no manifest may name its base id.
void ContentDemoAdd(uint32_t baseId, const std::string& name, std::vector<uint8_t> bytes,
                    std::vector<ContentDemoFile>* files);

// The effect models of the content's effect definitions and their
// material pack, as the interface files hold them.
bool ContentDemoEffectFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                            std::vector<ContentDemoFile>* files);

// The models of the content's creature species, as the interface files
// hold them.
bool ContentDemoCreatureFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                              std::vector<ContentDemoFile>* files);

// The emote data: the demo character's emotes (wave, dance) for its
// composite skeleton's model file, the same file under the client context
// thread's id and the one of the other thread contexts.
bool ContentDemoEmoteFiles(std::vector<ContentDemoFile>* files);

// The content packs of the demonstration set as the content pack tool
// wrote them into folder at build time (Apps/ContentPack/Demo): the
// map-metadata pack 198302 and the content packs 198304 to 198311, at
// their archive file ids. False with a message on stderr.
bool ContentDemoContentPackFiles(const std::string& folder, std::vector<ContentDemoFile>* files);
// The folder the build wrote them into.
const char* ContentDemoContentPackDir();

// The description of the material pack of one interface shader: the
// variables Apps/MatPack/UiPacks/UiPack.inc reads, then that file.
std::string ContentDemoMaterialText(const Ui::MaterialShaderDesc& shader);

// The checkout the tool was built from.
const char* ContentDemoSourceDir();
