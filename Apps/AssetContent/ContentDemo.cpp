/*
 * Builds the files of a demo content set in memory from text descriptions. The helpers mostly
 * follow one path: read the text, parse it, build it with the matching pack library, and hand each
 * result to ContentDemoAdd, which appends it to the caller's list under its base id. A failing
 * step prints its path and error and returns false, and the && chains in the public functions then
 * stop. The list is the only thing the steps share. ContentDemoInterfaceFiles empties it and runs
 * the steps for the interface, maps, models and sounds, while ContentDemoContentPackFiles only
 * appends and is not among them.
 */
#include "Apps/AssetContent/ContentDemo.h"

#include "Apps/AnimPack/AnimPack.h"
#include "Apps/ArtPack/ArtPack.h"
#include "Apps/CinemaPack/CinemaPack.h"
#include "Apps/CompositePack/CompositePack.h"
#include "Apps/FontCompiler/FontCompiler.h"
#include "Apps/MapPack/MapPack.h"
#include "Apps/MatPack/MatPack.h"
#include "Apps/ModelPack/ModelPack.h"
#include "Apps/SoundPack/SoundPack.h"
#include "Apps/TextPack/TextPack.h"
#include "Apps/TextPack/TextPackAgreement.h"
#include "Apps/ToolFiles.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuSoundFormat.h"
#include "Engine/Font/FontFile.h"
#include "Engine/Text/TextFile.h"
#include "Game/Account/Cli/AcctCliApi.h"
#include "Game/Animation/AnimRecords.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Emote/EmoteDataWrite.h"
#include "Game/Emote/EmoteRecords.h"
#include "Game/Ui/Scenes/ScnCharCreateCinema.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Services/Asset/AssetManifest.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Lower case without a prefix: 28672 gives "7000". Eight digits and the end mark are the most a
// 32-bit id needs.
std::string ContentDemoHex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof(text), "%x", id);
    return text;
}


// The result is false in every case, so callers can report and leave in one return statement. The
// first argument need not be a path; the materials pass a shader's name.
bool ContentDemoFail(const std::string& path, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool ContentDemoArt(const std::string& path, std::vector<ContentDemoFile>* files) {
    std::string text, error;
    SArtPackDesc desc;
    std::vector<SArtPackFile> art;
    // The steps share one error string, and || stops at the first that fails, so the message
    // printed belongs to that step.
    if (!ToolReadText(path.c_str(), &text, &error) || !ArtPackParse(text, &desc, &error) ||
        !ArtPackBuild(desc, &art, &error))
        return ContentDemoFail(path, error);
    for (SArtPackFile& file : art)
        ContentDemoAdd(file.fileId, file.name + ".dds", std::move(file.bytes), files);
    return true;
}

bool ContentDemoFonts(const std::string& path, std::vector<ContentDemoFile>* files) {
    std::string text, error;
    SFontCompilerDesc desc;
    std::vector<SFontCompilerFile> fonts;
    if (!ToolReadText(path.c_str(), &text, &error) || !FontCompilerParse(text, &desc, &error) ||
        !FontCompilerBuildFiles(desc, FONT_FILE_ID, &fonts, &error))
        return ContentDemoFail(path, error);
    for (SFontCompilerFile& file : fonts)
        ContentDemoAdd(file.fileId, file.name, std::move(file.bytes), files);
    return true;
}

// The interface's shaders whose last texture is a wipe ramp: the dialog
// frame's backgrounds of two and four textures, the damage trimming's
// glows, the button's glow, the HUD meters' bands and the game load
// scene's progress bar, and the health bars' fill in the target frames.
constexpr uint32_t CONTENT_DEMO_WIPE_SHADERS[] = {9, 10, 14, 20, 27, 31, 39};


// The texture coordinate sets go two to an output register of the vertex
// shader: set n into register n / 2, its upper half (zw) for odd n, as the
// generator reads a texGen word's bits 30-31 and 29. Without these bits
// every set would land in the lower half of register 0.
constexpr uint32_t CONTENT_DEMO_TEXGEN_UPPER_HALF = 1u << 29;
// Two bits hold the register, so it can be 0 to 3 and the sets 0 to 7. Set 8 would need register
// 4, whose bit is shifted out of the word.
constexpr uint32_t CONTENT_DEMO_TEXGEN_REGISTER_SHIFT = 30;

// The low bits keep the set's own number. Set 1 gives 0x20000001 (register 0, upper half), set 2
// gives 0x40000002 (register 1, lower half) and set 3 gives 0x60000003.
uint32_t ContentDemoTexGenWord(uint32_t set) {
    return set | (set & 1 ? CONTENT_DEMO_TEXGEN_UPPER_HALF : 0) | (set / 2) << CONTENT_DEMO_TEXGEN_REGISTER_SHIFT;
}

// Where the pixel shader finds the set: "v<register>.xy" or ".zw".
std::string ContentDemoTexCoordText(uint32_t set) {
    // Must split the sets exactly as ContentDemoTexGenWord does, or the pixel shader reads
    // coordinates the vertex shader put elsewhere. Set 3 gives "v1.zw" and set 4 gives "v2.xy".
    return "v" + std::to_string(set / 2) + (set & 1 ? ".zw" : ".xy");
}

// The reader handed to MatPackBuild as a callback. It reports only success or failure; the text of
// the error is dropped here.
bool ContentDemoReadPackFile(const std::string& path, std::string* text) {
    std::string error;
    return ToolReadText(path.c_str(), text, &error);
}

}  // namespace

void ContentDemoAdd(uint32_t baseId, const std::string& name, std::vector<uint8_t> bytes,
                    std::vector<ContentDemoFile>* files) {
    // A reserved id is left out with a message but is no failure: the builders still return true,
    // and the list may hold fewer files than were built.
    if (!AssetManifestAcceptsBaseId(baseId)) {
        std::fprintf(stderr, "%s (base id %u) left out: the base id is reserved for Local.dat\n", name.c_str(),
                     baseId);
        return;
    }
    // The stored name starts with the id in hex, as in "7000-Panel.dds", so files with equal names
    // under different ids stay apart. bytes is taken by value: a caller that needs its data again
    // passes a copy, and the last use moves it. The list is not searched for an id that is already
    // in it.
    files->push_back({baseId, ContentDemoHex(baseId) + "-" + name, std::move(bytes)});
}

// Writes the material description of one interface shader, which MatPackBuild then reads like a
// file's text. An ordinary shader with three textures gets TEXTURES 3, SAMPLER_FILE
// UiSamplers3.inc, SAMPLERS 0 1 2 and TEXGEN 0x0 0x20000001 0x40000002, and its last coordinates
// are v1.xy with sampler s2. textureCount must be at least 1, because textures - 1 is unsigned and
// would wrap around at 0.
std::string ContentDemoMaterialText(const Ui::MaterialShaderDesc& shader) {
    // The wipe list and MATERIAL_SHADER_DARKEN are places counted from the first shader's file id,
    // not file ids.
    const uint32_t index = shader.fileId - Ui::MATERIAL_SHADER_FIRST_FILE_ID;
    const bool wipe = std::count(std::begin(CONTENT_DEMO_WIPE_SHADERS), std::end(CONTENT_DEMO_WIPE_SHADERS), index);
    const uint32_t textures = shader.textureCount;
    std::ostringstream out;
    out << "set TEXTURES " << textures << "\nset SAMPLER_FILE UiSamplers" << textures << ".inc\nset SAMPLERS";
    for (uint32_t texture = 0; texture < textures; ++texture)
        out << " " << texture;
    out << "\nset TEXGEN";
    // std::hex stays in force on the stream until it is undone. Without std::dec the numbers
    // written further down would come out in hex as well.
    for (uint32_t texture = 0; texture < textures; ++texture)
        out << " 0x" << std::hex << ContentDemoTexGenWord(texture) << std::dec;
    // A wipe's last texture is its ramp, not a mask.
    const uint32_t masks = wipe ? textures - 1 : textures;
    // T<n> and M<n> are switches: empty for a texture that is there, and " //" for one that is
    // not, which turns the rest of a line into a comment. Texture 0 has no switch, so the count
    // starts at 1. A wipe with four textures gets T1 to T3 empty, but of the masks only M1 and M2,
    // since its ramp is texture 3. The loop goes up to the largest count so that each switch has a
    // value even when its texture is absent.
    for (uint32_t texture = 1; texture < Ui::TEXTURE_COUNT_MAX; ++texture) {
        out << "\nset T" << texture << (texture < textures ? "" : " //");
        out << "\nset M" << texture << (texture < masks ? "" : " //");
    }
    // Being a wipe is asked first and wins over darken. WV and WS name the coordinates and the
    // sampler of the last texture; they are written for each shader, though only for a wipe is
    // that texture the ramp.
    out << "\nset PS " << (wipe ? "wipe" : index == Ui::MATERIAL_SHADER_DARKEN ? "darken" : "mask") << "\nset WV " << ContentDemoTexCoordText(textures - 1)
        << "\nset WS s" << textures - 1
        << "\ninclude UiPack.inc\n";
    return out.str();
}

namespace {

// The 40 material packs of the interface, at their shaders' base ids.
bool ContentDemoMaterials(const std::string& folder, std::vector<ContentDemoFile>* files) {
    // The text is generated and has no path of its own, so a failure is reported under the
    // shader's name.
    for (const Ui::MaterialShaderDesc& shader : Ui::MATERIAL_SHADER_TABLE) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!MatPackBuild(ContentDemoMaterialText(shader), folder + "/", ContentDemoReadPackFile, &bytes, &error))
            return ContentDemoFail(std::string(shader.name), error);
        ContentDemoAdd(shader.fileId, std::string(shader.name) + ".amat", std::move(bytes), files);
    }
    return true;
}

// The text tables' names by their place after the first id.
std::string ContentDemoTextName(uint32_t fileId) {
    // The subtraction is unsigned, so an id below the first one wraps to a large number and takes
    // the default. Files without a case of their own share one name, and the hex id that
    // ContentDemoAdd puts in front tells them apart.
    switch (fileId - TEXT_FILE_ID_MANIFEST) {
    case TEXTPACK_MANIFEST_OFFSET:
        return "TextManifest.txtm";
    case TEXTPACK_VOICES_OFFSET:
        return "TextVoices.txtv";
    case TEXTPACK_VARIANTS_OFFSET:
        return "TextVariants.txtV";
    default:
        return "Strings.strs";
    }
}

bool ContentDemoText(const std::string& path, std::vector<ContentDemoFile>* files) {
    std::string text, error;
    STextPackTable table;
    std::vector<STextPackFile> built;
    if (!ToolReadText(path.c_str(), &text, &error) || !TextPackParse(text, &table, &error) ||
        !TextPackBuild(table, TEXT_FILE_ID_MANIFEST, &built, &error))
        return ContentDemoFail(path, error);
    for (STextPackFile& file : built)
        ContentDemoAdd(file.fileId, ContentDemoTextName(file.fileId), std::move(file.bytes), files);
    // The agreement is optional: a table without its texts succeeds and adds no agreement files.
    if (table.agreement.texts.empty())
        return true;
    std::vector<uint8_t> agreement;
    TextPackWriteAgreement(table.agreement, &agreement);
    // The same bytes go under two ids, so the first call copies them and the second may move them.
    ContentDemoAdd(ACCT_CLI_EULA_FILE_ID, "Agreement.pack", agreement, files);
    ContentDemoAdd(ACCT_CLI_EULA_FILE_ID_TERRITORY3, "AgreementTerritory3.pack", std::move(agreement), files);
    return true;
}

// An "AMSP" file (the audio settings or a sound script) from its script block.
bool ContentDemoAudioScript(const std::string& path, uint32_t fileId, const std::string& name,
                            std::vector<ContentDemoFile>* files) {
    std::string text, error;
    std::vector<uint8_t> bytes;
    if (!ToolReadText(path.c_str(), &text, &error))
        return ContentDemoFail(path, error);
    // SoundPackLines turns the text into the lines the script writer takes. The writer can still
    // refuse them, and that error is reported under the same path as a failed read.
    if (!SoundPackWriteScript(SoundPackLines(text), &bytes, &error))
        return ContentDemoFail(path, error);
    ContentDemoAdd(fileId, name, std::move(bytes), files);
    return true;
}

// The character's footstep: a tenth of a second of a low tone as a
// waveform file, and the script that plays it on the walk clip's steps.
bool ContentDemoFootstep(const std::string& path, std::vector<ContentDemoFile>* files) {
    // The three numbers belong together: 0.1 seconds at 22050 samples a second are 2205 samples. A
    // change to the tone's length or rate has to be carried into length and numSamples too.
    SSoundPackWaveform step;
    step.audio = SoundPackToneWav(110.0, 0.1, 22050);
    step.format = Audio::SOUND_FORMAT_DECODE;
    step.length = 0.1f;
    step.numSamples = 2205;
    ContentDemoAdd(CONTENT_DEMO_FOOTSTEP_SOUND_FILE_ID, "Footstep.asnd", SoundPackWriteSound(step), files);
    return ContentDemoAudioScript(path, CONTENT_DEMO_FOOTSTEP_SCRIPT_FILE_ID, "Footstep.amsp", files);
}

// Map 15's ambience: the looping tone and the script its region plays.
bool ContentDemoAmbience(const std::string& path, std::vector<ContentDemoFile>* files) {
    // The sound is generated and cannot fail here, so the result is that of the script.
    ContentDemoAdd(CONTENT_DEMO_AMBIENCE_SOUND_FILE_ID, "Ambience.asnd", ContentDemoAmbienceSound(), files);
    return ContentDemoAudioScript(path, CONTENT_DEMO_AMBIENCE_SCRIPT_FILE_ID, "Ambience.amsp", files);
}

bool ContentDemoMusic(std::vector<ContentDemoFile>* files) {
    // The songs take consecutive ids from the first one, while their names count from 1: song 0
    // becomes "Lowlands1.asnd". Nothing here can fail; the bool result lets the call stand in an
    // && chain.
    for (unsigned i = 0; i < CONTENT_DEMO_MUSIC_SONG_COUNT; ++i)
        ContentDemoAdd(CONTENT_DEMO_MUSIC_SONG_FILE_ID + i, "Lowlands" + std::to_string(i + 1) + ".asnd",
                       ContentDemoMusicSong(i), files);
    return true;
}

// The composite data, its skeleton with the clips of clipsPath.
bool ContentDemoComposite(const std::string& path, const std::string& clipsPath,
                          std::vector<ContentDemoFile>* files) {
    std::string text, error, clips;
    SCompositePackDesc desc;
    std::vector<SCompositePackFile> built;
    // The clips are read on their own first, so that a missing clips file is reported under its
    // own path and not under that of the composite description.
    if (!ToolReadText(clipsPath.c_str(), &clips, &error))
        return ContentDemoFail(clipsPath, error);
    if (!ToolReadText(path.c_str(), &text, &error) || !CompositePackParse(text, &desc, &error))
        return ContentDemoFail(path, error);
    // The clips come from a separate file, so they are put in after the parse has filled desc and
    // before the build uses it.
    desc.skeletonClips = clips;
    if (!CompositePackBuild(desc, COMPOSITE_PACK_VERSION, &built, &error))
        return ContentDemoFail(path, error);
    for (SCompositePackFile& file : built)
        ContentDemoAdd(file.fileId, file.name, std::move(file.bytes), files);
    return true;
}

// The material pack of folder's <name>.matpack as archive file fileId.
bool ContentDemoMaterialPack(const std::string& folder, const std::string& name, uint32_t fileId,
                             std::vector<ContentDemoFile>* files) {
    // name serves twice: "Terrain" reads Terrain.matpack and is stored as Terrain.amat. The folder
    // with its slash goes along to MatPackBuild for the files the text refers to.
    const std::string path = folder + "/" + name + ".matpack";
    std::string text, error;
    std::vector<uint8_t> bytes;
    if (!ToolReadText(path.c_str(), &text, &error) ||
        !MatPackBuild(text, folder + "/", ContentDemoReadPackFile, &bytes, &error))
        return ContentDemoFail(path, error);
    ContentDemoAdd(fileId, name + ".amat", std::move(bytes), files);
    return true;
}

// A map file of the set (map 15, the instance map 16), its terrain's
// generated art and material pack; the maps have no block files.
bool ContentDemoMap(const std::string& path, uint32_t fileId, const std::string& name,
                    const std::string& materialFolder, std::vector<ContentDemoFile>* files) {
    std::string text, error;
    SMapPackDesc desc;
    std::vector<SMapPackFile> built;
    if (!ToolReadText(path.c_str(), &text, &error) || !MapPackParse(text, &desc, &error) ||
        !MapPackBuild(desc, name, &built, &error))
        return ContentDemoFail(path, error);
    // The map file must be the first one built. It goes under the id the caller chose, not under
    // one from the build.
    ContentDemoAdd(fileId, built[0].name, std::move(built[0].bytes), files);
    // Files with the id 0 are passed over. The map file at built[0] has to be among them, since
    // the loop visits it again and its bytes were moved away just above. For the others the folder
    // part is cut off, so "a/b.dds" becomes "b.dds"; a name without a slash stays whole, because
    // npos + 1 is 0.
    for (SMapPackFile& file : built)
        if (file.fileId)
            ContentDemoAdd(file.fileId, file.name.substr(file.name.rfind('/') + 1), std::move(file.bytes), files);
    // A map whose terrain has no materials is complete at this point and succeeds without a pack.
    return !desc.terrain.materials ||
           ContentDemoMaterialPack(materialFolder, "Terrain", desc.terrain.materialFileId, files);
}

// A model file from its description.
// The animation data, the same file under the client context thread's id
// and the one of the other thread contexts.
bool ContentDemoAnimation(const std::string& path, std::vector<ContentDemoFile>* files) {
    // The file is built once. The first ContentDemoAdd gets a copy because the second still needs
    // the bytes.
    std::string text, error;
    SAnimPackDesc desc;
    std::vector<uint8_t> bytes;
    if (!ToolReadText(path.c_str(), &text, &error) || !AnimPackParse(text, &desc, &error) ||
        !AnimPackBuild(desc, &bytes, &error))
        return ContentDemoFail(path, error);
    ContentDemoAdd(Animation::ANIM_FILE_ID_CLIENT, "Animation.pack", bytes, files);
    ContentDemoAdd(Animation::ANIM_FILE_ID_OTHER, "AnimationOther.pack", std::move(bytes), files);
    return true;
}

// The id and the stored name come from the caller, so the props, effects, creatures, items and
// weapons can share this one path.
bool ContentDemoModel(const std::string& path, uint32_t fileId, const std::string& name,
                      std::vector<ContentDemoFile>* files) {
    std::string text, error;
    SModelPackDesc desc;
    std::vector<uint8_t> bytes;
    if (!ToolReadText(path.c_str(), &text, &error) || !ModelPackParse(text, &desc, &error) ||
        !ModelPackBuild(desc, &bytes, &error))
        return ContentDemoFail(path, error);
    ContentDemoAdd(fileId, name, std::move(bytes), files);
    return true;
}

}  // namespace

// Both maps are given the same terrain material folder, and each takes its material file id from
// its own description. The three world map packs likewise come out of one folder and differ only
// in name and id. Files added before a failing step stay in the list.
bool ContentDemoMap15Files(const std::string& sourceDir, const ContentDemoSources& sources,
                           std::vector<ContentDemoFile>* files) {
    const std::string materials = sourceDir + "/" + sources.terrainMaterials;
    return ContentDemoMap(sourceDir + "/" + sources.map15, CONTENT_DEMO_MAP15_FILE_ID, "Map15.cvmap2", materials,
                          files) &&
           ContentDemoMap(sourceDir + "/" + sources.map16, CONTENT_DEMO_MAP16_FILE_ID, "Map16.cvmap2", materials,
                          files) &&
           ContentDemoModel(sourceDir + "/" + sources.spawnBird, CONTENT_DEMO_SPAWN_BIRD_FILE_ID, "Bird.modl", files) &&
           ContentDemoModel(sourceDir + "/" + sources.propCrate, CONTENT_DEMO_PROP_CRATE_FILE_ID, "Crate.modl", files) &&
           ContentDemoModel(sourceDir + "/" + sources.propPillar, CONTENT_DEMO_PROP_PILLAR_FILE_ID, "Pillar.modl",
                            files) &&
           ContentDemoMaterialPack(sourceDir + "/" + sources.propMaterials, "Prop", CONTENT_DEMO_PROP_MATERIAL_FILE_ID,
                                   files) &&
           ContentDemoMaterialPack(sourceDir + "/" + sources.decalMaterials, "Decal",
                                   CONTENT_DEMO_DECAL_MATERIAL_FILE_ID, files) &&
           ContentDemoMaterialPack(sourceDir + "/" + sources.riverMaterials, "River",
                                   CONTENT_DEMO_RIVER_MATERIAL_FILE_ID, files) &&
           ContentDemoModel(sourceDir + "/" + sources.groundCoverTuft, CONTENT_DEMO_GROUND_COVER_TUFT_FILE_ID,
                            "GrassTuft.modl", files) &&
           ContentDemoWorldMapFiles(sourceDir, sources, files) &&
           ContentDemoMaterialPack(sourceDir + "/" + sources.worldMapMaterials, "WorldMapChunk",
                                   CONTENT_DEMO_WORLD_MAP_CHUNK_MATERIAL_FILE_ID, files) &&
           ContentDemoMaterialPack(sourceDir + "/" + sources.worldMapMaterials, "WorldMapCover",
                                   CONTENT_DEMO_WORLD_MAP_COVER_MATERIAL_FILE_ID, files) &&
           ContentDemoMaterialPack(sourceDir + "/" + sources.worldMapMaterials, "WorldMapClouds",
                                   CONTENT_DEMO_WORLD_MAP_CLOUD_MATERIAL_FILE_ID, files);
}

// Effect.matpack and BlobShadow.matpack lie in the same folder, so the name alone picks the one
// that is read.
bool ContentDemoEffectFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                            std::vector<ContentDemoFile>* files) {
    return ContentDemoModel(sourceDir + "/" + sources.effectHitBurst, CONTENT_DEMO_EFFECT_HIT_BURST_FILE_ID,
                            "HitBurst.modl", files) &&
           ContentDemoMaterialPack(sourceDir + "/" + sources.effectMaterials, "Effect",
                                   CONTENT_DEMO_EFFECT_MATERIAL_FILE_ID, files) &&
           ContentDemoMaterialPack(sourceDir + "/" + sources.effectMaterials, "BlobShadow",
                                   CONTENT_DEMO_BLOB_SHADOW_MATERIAL_FILE_ID, files);
}

bool ContentDemoCreatureFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                              std::vector<ContentDemoFile>* files) {
    return ContentDemoModel(sourceDir + "/" + sources.creatureThornback, CONTENT_DEMO_CREATURE_THORNBACK_FILE_ID,
                            "Thornback.modl", files) &&
           ContentDemoModel(sourceDir + "/" + sources.creatureWatchCaptain,
                            CONTENT_DEMO_CREATURE_WATCH_CAPTAIN_FILE_ID, "WatchCaptain.modl", files);
}

bool ContentDemoServersFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                             std::vector<ContentDemoFile>* files) {
    return ContentDemoModel(sourceDir + "/" + sources.gadgetSupplyBox, CONTENT_DEMO_GADGET_SUPPLY_BOX_FILE_ID,
                            "SupplyBox.modl", files) &&
           ContentDemoModel(sourceDir + "/" + sources.itemThornwoodAxe, CONTENT_DEMO_ITEM_THORNWOOD_AXE_FILE_ID,
                            "ThornwoodAxe.modl", files);
}

bool ContentDemoWeaponFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                            std::vector<ContentDemoFile>* files) {
    return ContentDemoModel(sourceDir + "/" + sources.weaponSword, CONTENT_DEMO_WEAPON_SWORD_FILE_ID, "Sword.modl",
                            files) &&
           ContentDemoModel(sourceDir + "/" + sources.weaponGreatblade, CONTENT_DEMO_WEAPON_GREATBLADE_FILE_ID,
                            "Greatblade.modl", files);
}

// Gives callers outside this file the art step by itself; ContentDemoArt is local to it.
bool ContentDemoArtFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                         std::vector<ContentDemoFile>* files) {
    return ContentDemoArt(sourceDir + "/" + sources.art, files);
}

// The description comes first and the clips second. Both are plain strings, so swapping them would
// compile and fail only when the description is parsed.
bool ContentDemoCharacterFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                               std::vector<ContentDemoFile>* files) {
    return ContentDemoComposite(sourceDir + "/" + sources.composite, sourceDir + "/" + sources.characterClips,
                                files) &&
           ContentDemoMaterialPack(sourceDir + "/" + sources.characterMaterials, "Character",
                                   COMPOSITE_PACK_PART_MATERIAL_FILE_ID, files);
}

namespace {

// The composite skeleton (the first file of Demo.comp's ids): the model
// file the demo character's animations play on.
constexpr uint32_t CONTENT_DEMO_SKELETON_FILE_ID = 610000;

}  // namespace

bool ContentDemoEmoteFiles(std::vector<ContentDemoFile>* files) {
    // Both emotes name this skeleton as their model file, so its id has to stay the one under
    // which the composite build puts the skeleton.
    const std::u16string skeleton = Emote::EmoteFileIdPath(CONTENT_DEMO_SKELETON_FILE_ID);
    // The wave sets only an intro and leaves the loop and outro at the defaults of the struct.
    Emote::EmoteWriteTiming wave;
    wave.modelFile = skeleton;
    wave.blendIn = 0.2f;
    wave.blendOut = 0.3f;
    wave.introDuration = 1500;
    // Starts as a copy of the wave to take over the model file, so it must come after the wave is
    // filled in. Blends and intro are then replaced, and a loop and an outro added: 500, 2000 and
    // 500 make 3000 for a dance that loops once.
    Emote::EmoteWriteTiming dance = wave;
    dance.blendIn = 0.4f;
    dance.blendOut = 0.4f;
    dance.introDuration = 500;
    dance.loopDuration = 2000;
    dance.outroDuration = 500;
    const std::vector<Emote::EmoteWriteAnimation> emotes = {{Token64FromStr("wave"), {wave}},
                                                            {Token64FromStr("dance"), {dance}}};
    std::vector<uint8_t> bytes;
    // The writer gives no error text, so a fixed one is printed.
    if (!Emote::EmoteDataWrite(emotes, Emote::EMOTE_CHUNK_VERSION, true, &bytes))
        return ContentDemoFail("emote data", "the pack writer refused the emote table");
    ContentDemoAdd(Emote::EMOTE_FILE_ID_CLIENT, "Emote.pack", bytes, files);
    ContentDemoAdd(Emote::EMOTE_FILE_ID_OTHER, "EmoteOther.pack", std::move(bytes), files);
    return true;
}

bool ContentDemoContentPackFiles(const std::string& folder, std::vector<ContentDemoFile>* files) {
    // One file of map metadata and then CONTENT_PACK_COUNT packs with consecutive ids. The ids and
    // names are fixed here, so a pack that is missing from the folder is a failure and not a
    // shorter list.
    std::vector<std::pair<uint32_t, std::string>> packs = {
        {Content::CONTENT_MAP_METADATA_FILE_ID, "MapMetadata.pack"}};
    for (uint32_t i = 0; i < Content::CONTENT_PACK_COUNT; ++i)
        packs.emplace_back(Content::CONTENT_PACK_FILE_ID_FIRST + i, "Content" + std::to_string(i) + ".pack");
    for (const auto& [fileId, name] : packs) {
        // On disk a pack is named by its decimal id alone, while the stored name gets the hex id
        // and the readable name.
        const std::string path = folder + "/" + std::to_string(fileId) + ".pack";
        std::string bytes, error;
        // These files are finished packs and are neither parsed nor built. The string serves as a
        // byte buffer, and copying it from begin to end keeps zero bytes that a C string would
        // stop at.
        if (!ToolReadText(path.c_str(), &bytes, &error))
            return ContentDemoFail(path, error);
        ContentDemoAdd(fileId, name, std::vector<uint8_t>(bytes.begin(), bytes.end()), files);
    }
    return true;
}

namespace {

// A cut-scene description built into its scene file and pictures.
bool ContentDemoBuildScene(const std::string& path, std::vector<SCinemaPackFile>* built) {
    // Leaves adding the files to the caller, because the profession scene is stored differently
    // from the others.
    std::string text, error;
    SCinemaPackScene scene;
    if (!ToolReadText(path.c_str(), &text, &error) || !CinemaPackParse(text, &scene, &error) ||
        !CinemaPackBuild(scene, built, &error))
        return ContentDemoFail(path, error);
    return true;
}

}  // namespace

bool ContentDemoCutSceneFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                              std::vector<ContentDemoFile>* files) {
    for (const std::string* name :
         {&sources.loginScene, &sources.selectScene, &sources.createRaceSexScene, &sources.storyScene}) {
        // A scene without a name is not part of the set and is skipped. A named scene that cannot
        // be built ends the whole step.
        if (name->empty())
            continue;
        std::vector<SCinemaPackFile> built;
        if (!ContentDemoBuildScene(sourceDir + "/" + *name, &built))
            return false;
        for (SCinemaPackFile& file : built)
            ContentDemoAdd(file.fileId, file.name, std::move(file.bytes), files);
    }
    if (sources.createProfessionScene.empty())
        return true;
    // One profession scene serves every profession: its file comes under
    // each profession's id, its pictures once.
    std::vector<SCinemaPackFile> built;
    const std::string path = sourceDir + "/" + sources.createProfessionScene;
    if (!ContentDemoBuildScene(path, &built))
        return false;
    // built[0] is used below, so an empty result has to end here even though the build reported
    // success.
    if (built.empty())
        return ContentDemoFail(path, "no scene file was built");
    // The scene's bytes are copied for each profession and its own file id is not used. The
    // pictures start at index 1, are added once under their own ids and can therefore be moved.
    for (const uint32_t fileId : CHAR_CREATE_PROFESSION_SCENE_FILES)
        ContentDemoAdd(fileId, built[0].name, built[0].bytes, files);
    for (size_t i = 1; i < built.size(); ++i)
        ContentDemoAdd(built[i].fileId, built[i].name, std::move(built[i].bytes), files);
    return true;
}

bool ContentDemoInterfaceFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                               std::vector<ContentDemoFile>* files) {
    // Anything already in the list is lost, so files from other functions have to be added after
    // this call.
    files->clear();
    // The chain stops at the first step that fails and leaves the files of the earlier steps in
    // the list. After a false result the list is incomplete and should not be used as a content
    // set.
    return ContentDemoArtFiles(sourceDir, sources, files) &&
           ContentDemoMaterials(sourceDir + "/" + sources.materials, files) &&
           ContentDemoFonts(sourceDir + "/" + sources.fonts, files) &&
           ContentDemoText(sourceDir + "/" + sources.text, files) &&
           ContentDemoCharacterFiles(sourceDir, sources, files) &&
           ContentDemoAnimation(sourceDir + "/" + sources.animation, files) && ContentDemoEmoteFiles(files) &&
           ContentDemoMap15Files(sourceDir, sources, files) &&
           ContentDemoEffectFiles(sourceDir, sources, files) &&
           ContentDemoCreatureFiles(sourceDir, sources, files) &&
           ContentDemoServersFiles(sourceDir, sources, files) &&
           ContentDemoWeaponFiles(sourceDir, sources, files) &&
           ContentDemoAudioScript(sourceDir + "/" + sources.audioSettings, AUDIO_SETTINGS_FILE_ID, "AudioSettings.amsp",
                                  files) &&
           ContentDemoFootstep(sourceDir + "/" + sources.footstep, files) &&
           ContentDemoAmbience(sourceDir + "/" + sources.ambience, files) && ContentDemoMusic(files) &&
           ContentDemoCutSceneFiles(sourceDir, sources, files);
}
