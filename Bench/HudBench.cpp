// One frame of the HUD over a 1024 x 768 screen on the GL device: the HUD
// root bound to a controlled player's warrior at level 12 (health,
// endurance, core stats with experience, adrenaline, a death penalty) with
// its fifteen children laid out, its meters drawn (the health orb's bands
// and text, the endurance bar, the warrior's bar in the profession frame,
// the death penalty's icon, the experience bar with its level texts), its
// background quads, the animated overlay and the right panel with its
// sector name, drawn through the frame system, the device front end and
// the Direct3D 9 layer on the surfaceless GL backend. Against it Dear
// ImGui draws the same list: the bench reads back every model our frame
// drew, in draw order, and has ImGui draw each quad's triangles (the same
// corners, texture coordinates, colour and frame clip, one texture of the
// same size for each of ours) and each text as its own text at the place
// and width of our line, through its OpenGL 3 back end on an EGL context
// of its own. Before the runs the bench checks that each meter drew, that
// ImGui's frame holds as many quads over as many textures as ours and
// every glyph of the same texts, and after them that ours still draws as
// many models; any of these failing fails the program. "speed" is ImGui's
// time over ours (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameLog.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"
#include "Game/Ui/Widgets/Hud/Hud.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_HUD_SETTLE_FRAMES = 4,
    BENCH_HUD_LEVEL = 12,
    BENCH_HUD_DEATH_PENALTY = 2,
};

// The HUD's children that show the character's meters.
constexpr uint32_t BENCH_HUD_METERS[] = {
    HUD_CHILD_EXPERIENCE_BAR, HUD_CHILD_PROFESSION_BAR, HUD_CHILD_HEALTH_ORB,
    HUD_CHILD_DEATH_PENALTY,  HUD_CHILD_ENDURANCE_BAR,
};

constexpr uint32_t BENCH_HUD_PLAYER_ID = 3;
constexpr double BENCH_HUD_MIN_SECONDS = 1.0;
constexpr float BENCH_HUD_HEIGHT = 217;  // the right panel's column
constexpr float BENCH_HUD_SCREEN_HEIGHT = float(BENCH_UI_FRAME_HEIGHT);
// Vertex formats of the frame content's geosets: position and one or four
// coordinate sets, the first set after the position.
constexpr uint32_t BENCH_HUD_FVF_POSITION = 0x1;
constexpr uint32_t BENCH_HUD_UV_OFFSET = 3 * sizeof(float);
constexpr uint32_t BENCH_HUD_MIN_STRIDE = 5 * sizeof(float);

bool s_benchHudFailed;
bool s_benchHudCountsSaid;  // the counts go out once, not for each of the library's calls

void BenchHudFail(benchmark::State& state, const std::string& why) {
    std::fprintf(stderr, "HudBench: %s\n", why.c_str());
    s_benchHudFailed = true;
    state.SkipWithError(why.c_str());
}

// What our frame drew, in draw order, in ImGui's screen coordinates (y
// down from the top). Geometry: each submodel's triangles with its first
// texture (a quad is two); a text: the string a frame drew and the top
// left of its first line.
struct BenchHudGeometry {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    const DxTexture* texture = nullptr;
    ImVec4 clip;
};
struct BenchHudText {
    std::string text;
    ImVec2 at;
    float width = 0;  // of the first line
    ImU32 color = 0;
    ImVec4 clip;
    uint32_t glyphs = 0;  // blanks left out
    bool across = false;  // the first line lies within the clip from left to right
};
// One drawn model's place in the lists.
struct BenchHudStep {
    bool text;
    uint32_t index;
};
struct BenchHudDrawn {
    std::vector<BenchHudGeometry> geometry;
    std::vector<BenchHudText> texts;
    std::vector<BenchHudStep> order;  // a text's later lines have none
    uint32_t quads = 0;
    uint32_t multiTextured = 0;  // quads whose material samples more than one texture
    std::map<const DxTexture*, Vec2> textures;  // the dimensions of each
};

// The drawing transforms of a frame's models: its pixel-aligned origin and
// clip rectangle on the screen.
struct BenchHudPlace {
    Vec2 origin;
    ImVec4 clip;
};

BenchHudPlace BenchHudPlaceOf(const CFrame* frame) {
    const FrameLayoutPart& layout = frame->layout;
    const Vec2 origin = {std::round(layout.rect.x0 - 0.01f) + float(layout.scroll[0]),
                         std::round(layout.rect.y0 - 0.01f) + float(layout.scroll[1])};
    const FrameRect& c = layout.clip;
    return {origin, ImVec4(c.x0, BENCH_HUD_SCREEN_HEIGHT - c.y1, c.x1, BENCH_HUD_SCREEN_HEIGHT - c.y0)};
}

// A point of the model's first world transform, from the frame's origin
// to the screen.
ImVec2 BenchHudScreenPoint(const Transform& world, const BenchHudPlace& place, const float* position) {
    float p[2];
    for (int row = 0; row < 2; ++row)
        p[row] = world.m[row][0] * position[0] + world.m[row][1] * position[1] + world.m[row][2] * position[2] +
                 world.m[row][3];
    return ImVec2(place.origin.x + p[0], BENCH_HUD_SCREEN_HEIGHT - (place.origin.y + p[1]));
}

ImU32 BenchHudColor(const GrSubmodel& submodel) {
    uint8_t rgba[4];
    GrSubmodelGetColor(submodel.renderData, rgba);
    return IM_COL32(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// The texture coordinates set 0 takes: the model's first texture transform
// when it has one.
ImVec2 BenchHudUv(const GrSubmodel& submodel, const float* uv) {
    if (!GrSubmodelGetTextureTransformCount(submodel.renderData))
        return ImVec2(uv[0], uv[1]);
    uint32_t count = 0;
    const uint32_t* tokens = nullptr;
    const GrVec4A* values = nullptr;
    GrSubmodelGetConstants(submodel.renderData, &count, &tokens, &values);
    float out[2] = {uv[0], uv[1]};
    for (uint32_t row = 0; row < 2; ++row) {
        const uint32_t token = GrModelTextureTransformConstant(0, row);
        for (uint32_t i = 0; i < count; ++i)
            if (tokens[i] == token)
                out[row] = values[i].v[0] * uv[0] + values[i].v[1] * uv[1] + values[i].v[3];
    }
    return ImVec2(out[0], out[1]);
}

// The geoset a submodel draws; null for a dynamic vertex set or a vertex
// layout this reader does not know.
const CIGrGeoset* BenchHudGeoset(const GrSubmodel& submodel) {
    if (submodel.type != DDI_ID_GEOSET)
        return nullptr;
    const CIGrGeoset* geoset = submodel.pointer.geoset.active ? submodel.pointer.geoset.active
                                                              : submodel.pointer.geoset.base;
    if (!geoset || !geoset->m_vertexBufferCount || !geoset->m_indexBuffer)
        return nullptr;
    const CGrGeosetVertexBuffer& vertices = geoset->Primary();
    const bool known = (vertices.m_fvf & BENCH_HUD_FVF_POSITION) && vertices.m_stride >= BENCH_HUD_MIN_STRIDE &&
                       vertices.m_data && geoset->m_indexBuffer->m_data;
    return known ? geoset : nullptr;
}

// Reads our frame back for the peer and counts it.
class CBenchHudReader {
public:
    // False, with why, when a drawn model is not one the reader knows.
    bool Read(BenchHudDrawn* drawn, std::string* why) {
        m_drawn = drawn;
        m_why = why;
        *drawn = {};
        std::unordered_map<const CIGrModel*, Owner> owners;
        for (const CFrame* frame : FrameCacheGetOrder()) {
            if (!(frame->state & FRAME_STATE_INVISIBLE) && !Own(frame, &owners))
                return false;
        }
        for (CIGrModel* model : FrameCacheGetModels()) {
            const auto owner = owners.find(model);
            if (owner == owners.end())
                return Fail("a drawn model belongs to no frame of the order");
            if (!(owner->second.text ? ReadText(model, owner->second) : ReadGeometry(model, owner->second)))
                return false;
        }
        return true;
    }

private:
    // A model's frame, and for a text line model whether it starts one of
    // the frame's drawings (its text) or continues one.
    struct Owner {
        const CFrame* frame = nullptr;
        bool text = false;
        const std::u16string* drawing = nullptr;  // null for a later line
    };

    bool Fail(const char* why) {
        *m_why = why;
        return false;
    }

    // The frame's models; its texts as the frame log kept them, " | "
    // between drawings, each drawing as many line models as it has lines.
    bool Own(const CFrame* frame, std::unordered_map<const CIGrModel*, Owner>* owners) {
        if (frame->content.backdrop && frame->content.backdrop->model)
            (*owners)[frame->content.backdrop->model] = {frame};
        std::vector<std::u16string>& drawings = m_drawings[frame];
        drawings.clear();
        const std::u16string& drawn = frame->content.drawnText;
        for (size_t at = 0; at < drawn.size();) {
            const size_t end = std::min(drawn.find(u" | ", at), drawn.size());
            drawings.emplace_back(drawn, at, end - at);
            at = end + 3;
        }
        size_t drawing = 0, linesLeft = 0;
        for (const std::vector<FrameLayerEntry>& layer : frame->content.layers) {
            for (const FrameLayerEntry& entry : layer) {
                Owner owner{frame};
                if (entry.model->DebugTokenType() != GR_MODEL_DEBUG_TOKEN_FOURCC) {
                    if (!linesLeft) {
                        if (drawing == drawings.size())
                            return Fail("a frame drew a text model beyond the texts it drew");
                        owner.drawing = &drawings[drawing];
                        linesLeft = 1 + std::count(drawings[drawing].begin(), drawings[drawing].end(), u'\n');
                        ++drawing;
                    }
                    --linesLeft;
                    owner.text = true;
                }
                (*owners)[entry.model] = owner;
            }
        }
        if (drawing != drawings.size() || linesLeft)
            return Fail("a frame's texts and its text line models differ");
        return true;
    }

    bool ReadGeometry(CIGrModel* model, const Owner& owner) {
        Transform* palette = nullptr;
        if (!GrModelGetTransforms(model, &palette))
            return Fail("a drawn model has no world transform");
        const BenchHudPlace place = BenchHudPlaceOf(owner.frame);
        for (uint32_t s = 0; s < model->m_submodel.Count(); ++s) {
            const GrSubmodel& submodel = model->m_submodel[s];
            const CIGrGeoset* geoset = BenchHudGeoset(submodel);
            if (!geoset)
                return Fail("a drawn model's geometry is not a geoset of a known vertex layout");
            GrDdiTexture* const* textures = nullptr;
            uint32_t extraMask = 0;
            const uint32_t textureCount = GrCollageGetTextureHandles(submodel.collageId, &textures, &extraMask);
            if (!textureCount || !textures[0])
                return Fail("a drawn quad has no texture");
            BenchHudGeometry geometry;
            geometry.texture = DxTextureOf(textures[0]);
            geometry.clip = place.clip;
            const CGrGeosetVertexBuffer& buffer = geoset->Primary();
            const ImU32 color = BenchHudColor(submodel);
            for (uint32_t v = 0; v < buffer.m_count; ++v) {
                const auto* vertex = reinterpret_cast<const float*>(buffer.m_data + size_t(v) * buffer.m_stride);
                geometry.vertices.push_back({BenchHudScreenPoint(palette[0], place, vertex),
                                             BenchHudUv(submodel, vertex + BENCH_HUD_UV_OFFSET / sizeof(float)),
                                             color});
            }
            const uint16_t* indices = geoset->m_indexBuffer->Indices();
            geometry.indices.assign(indices, indices + geoset->m_indexBuffer->m_count);
            const uint32_t quads = uint32_t(geometry.indices.size() / 6);
            m_drawn->quads += quads;
            if (textureCount > 1)
                m_drawn->multiTextured += quads;
            uint32_t width = 0, height = 0;
            DxTextureGetDims(geometry.texture, &width, &height);
            m_drawn->textures[geometry.texture] = {float(width), float(height)};
            m_drawn->order.push_back({false, uint32_t(m_drawn->geometry.size())});
            m_drawn->geometry.push_back(std::move(geometry));
        }
        return true;
    }

    // A drawing's first line model places its text: the top left of the
    // line's vertices.
    bool ReadText(CIGrModel* model, const Owner& owner) {
        if (!owner.drawing)
            return true;
        Transform* palette = nullptr;
        if (!GrModelGetTransforms(model, &palette) || !model->m_submodel.Count())
            return Fail("a drawn text line has no world transform or no glyphs");
        const GrSubmodel& submodel = model->m_submodel[0];
        const CIGrGeoset* geoset = BenchHudGeoset(submodel);
        if (!geoset)
            return Fail("a drawn text line's geometry is not a geoset of a known vertex layout");
        const BenchHudPlace place = BenchHudPlaceOf(owner.frame);
        const CGrGeosetVertexBuffer& buffer = geoset->Primary();
        ImVec2 at(1e9f, 1e9f);
        float right = -1e9f;
        for (uint32_t v = 0; v < buffer.m_count; ++v) {
            const auto* vertex = reinterpret_cast<const float*>(buffer.m_data + size_t(v) * buffer.m_stride);
            const ImVec2 p = BenchHudScreenPoint(palette[0], place, vertex);
            at = ImVec2(std::min(at.x, p.x), std::min(at.y, p.y));
            right = std::max(right, p.x);
        }
        BenchHudText text{{}, at, right - at.x, BenchHudColor(submodel), place.clip};
        text.across = at.x >= place.clip.x && right <= place.clip.z;
        for (const char16_t c : *owner.drawing) {
            if (c > 0x7F)
                return Fail("a drawn text is not plain ASCII, which the peer's font lacks");
            text.text += char(c);
            text.glyphs += c != u' ' && c != u'\n' && c != u'\t';
        }
        m_drawn->order.push_back({true, uint32_t(m_drawn->texts.size())});
        m_drawn->texts.push_back(std::move(text));
        return true;
    }

    BenchHudDrawn* m_drawn = nullptr;
    std::string* m_why = nullptr;
    std::unordered_map<const CFrame*, std::vector<std::u16string>> m_drawings;
};

// Ours: the HUD on the UI frame kit, bound to a controlled player's warrior.
class CBenchHudKit {
public:
    CBenchHudKit() : m_agent(1, uint32_t{CharClient::CHAR_KIND_PLAYER} + BENCH_HUD_PLAYER_ID) {
        if (!m_ui.Screen())
            return;
        Control();
        // The frame log keeps each frame's drawn text for the read-back.
        FrameLogEnable(true);
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_hud = FrameCreate(m_ui.Screen(), 0x10, 15, HudProc, nullptr);
        FrameSetPosAndSize(m_hud, {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_HUD_HEIGHT});
        for (uint32_t i = 0; i < BENCH_HUD_SETTLE_FRAMES; ++i)
            Frame();
        m_ready = FrameIsValid(m_hud) && FrameGetNativeSize(m_hud).y == BENCH_HUD_HEIGHT && MetersDrawn() &&
                  CBenchHudReader().Read(&m_drawn, &m_why);
        FrameLogEnable(false);
    }
    ~CBenchHudKit() {
        if (m_hud)
            FrameDestroy(m_hud);
        CharClient::CContext* context = CharClientContext();
        if (m_character) {
            context->SetControlledCharacter(nullptr);
            context->RemoveCharacter(m_character);
        }
        if (m_player) {
            context->SetControlledPlayer(nullptr);
            context->DestroyPlayer(m_player);
        }
    }
    CBenchHudKit(const CBenchHudKit&) = delete;
    CBenchHudKit& operator=(const CBenchHudKit&) = delete;

    bool Ready() const { return m_ready; }
    // Why the HUD could not be read back; empty when it was.
    const std::string& Why() const { return m_why; }
    const BenchHudDrawn& Drawn() const { return m_drawn; }
    void Frame() { m_ui.Frame(); }
    // The models the screen draws now.
    static size_t CountDrawnModels() { return FrameCacheGetModels().size(); }

private:
    // The controlled player's character with everything the meters show:
    // health and endurance part full, a warrior's core stats with
    // experience into the level, adrenaline in its first stage, a death
    // penalty.
    void Control() {
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {7};
        m_player = context->CreatePlayer(BENCH_HUD_PLAYER_ID, u"Alda", guid);
        context->SetControlledPlayer(m_player);
        m_character = context->CreateCharacter(&m_agent);
        CharClient::CCoreStats* stats = m_character->CreateCoreStats();
        stats->SetBasics(
            CharClient::CoreStatsBasics{{}, BENCH_HUD_LEVEL, BENCH_HUD_LEVEL, AGENT_STATUS_PROFESSION_WARRIOR});
        stats->SetExperience(ConstExperienceForLevel(BENCH_HUD_LEVEL) + 1000, 0, 0);
        m_character->NotifyCoreStatsCreated();
        auto* warrior = new CharClient::CProfessionWarrior(m_character);
        warrior->SetValues(300, 50);
        m_character->AdoptProfession(warrior);
        m_character->CreateHealth(600, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
        m_character->CreateEndurance(60, 100, 100);
        m_character->Finalize();
        m_character->GetDeathPenalty()->SetLevel(BENCH_HUD_DEATH_PENALTY);
        context->SetControlledCharacter(m_character);
    }

    // Each meter holds drawn models; false, with why, for the first that
    // holds none.
    bool MetersDrawn() {
        for (const uint32_t code : BENCH_HUD_METERS) {
            if (!CountModels(FrameGetChild(m_hud, code))) {
                m_why = "the HUD's child " + std::to_string(code) + " drew nothing for its meter";
                return false;
            }
        }
        return true;
    }
    // The models the frame and its children hold.
    static size_t CountModels(uint32_t frame) {
        size_t models = 0;
        if (const CFrame* record = FrameIdGet(frame))
            for (const std::vector<FrameLayerEntry>& layer : record->content.layers)
                models += layer.size();
        for (uint32_t child = FrameGetRelated(frame, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(frame, FRAME_REL_NEXT_CHILD, child))
            models += CountModels(child);
        return models;
    }

    CBenchUiFrameKit m_ui;
    ChCliTest::CChCliTestAgent m_agent;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_hud = 0;
    BenchHudDrawn m_drawn;
    std::string m_why;
    bool m_ready = false;
};

// What one of the peer's frames holds: the elements over its own textures
// and those over the font's, how many textures of its own it used and the
// glyphs each text drew.
struct BenchHudPeerCount {
    uint32_t quadElements = 0;
    uint32_t glyphElements = 0;
    uint32_t textures = 0;
    std::vector<uint32_t> glyphsByText;
};

// The peer: our frame's drawn list in Dear ImGui's background draw list.
class CBenchHudImGui {
public:
    explicit CBenchHudImGui(const BenchHudDrawn& drawn) : m_drawn(drawn) {
        if (!m_gl.Ready())
            return;
        const SD3d9GlApi& gl = m_gl.Gl();
        for (const auto& [texture, dims] : drawn.textures)
            m_textures[texture] = Art(gl, uint32_t(dims.x), uint32_t(dims.y));
        // Each text at the size that gives it our line's width, so that
        // its glyphs cover as much of the screen as our line.
        ImFontAtlas* fonts = ImGui::GetIO().Fonts;
        fonts->Build();
        const ImFont* font = fonts->Fonts[0];
        for (const BenchHudText& text : drawn.texts) {
            const float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.text.c_str()).x;
            m_textSizes.push_back(width > 0 ? font->FontSize * text.width / width : font->FontSize);
        }
    }
    ~CBenchHudImGui() {
        if (!m_gl.Ready())
            return;
        const SD3d9GlApi& gl = m_gl.Gl();
        for (const auto& [texture, art] : m_textures)
            gl.DeleteTextures(1, &art);
    }
    CBenchHudImGui(const CBenchHudImGui&) = delete;
    CBenchHudImGui& operator=(const CBenchHudImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    // glyphsByText, when given, takes the glyphs each text drew.
    void Frame(std::vector<uint32_t>* glyphsByText = nullptr) {
        m_gl.BeginFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        for (const BenchHudStep& step : m_drawn.order) {
            if (step.text)
                DrawText(list, step.index, glyphsByText);
            else
                DrawGeometry(list, m_drawn.geometry[step.index]);
        }
        m_gl.EndFrame();
    }
    // Draws one frame and counts what it holds.
    BenchHudPeerCount Count() {
        BenchHudPeerCount count;
        Frame(&count.glyphsByText);
        const ImTextureID font = ImGui::GetIO().Fonts->TexID;
        std::vector<ImTextureID> own;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; data && l < data->CmdListsCount; ++l) {
            for (const ImDrawCmd& command : data->CmdLists[l]->CmdBuffer) {
                if (command.UserCallback)
                    continue;
                if (command.TextureId == font) {
                    count.glyphElements += command.ElemCount;
                    continue;
                }
                count.quadElements += command.ElemCount;
                if (std::find(own.begin(), own.end(), command.TextureId) == own.end())
                    own.push_back(command.TextureId);
            }
        }
        count.textures = uint32_t(own.size());
        return count;
    }

private:
    void DrawGeometry(ImDrawList* list, const BenchHudGeometry& geometry) const {
        list->PushClipRect(ImVec2(geometry.clip.x, geometry.clip.y), ImVec2(geometry.clip.z, geometry.clip.w));
        list->PushTextureID(TextureOf(geometry.texture));
        list->PrimReserve(int(geometry.indices.size()), int(geometry.vertices.size()));
        const auto base = ImDrawIdx(list->_VtxCurrentIdx);
        for (const ImDrawIdx index : geometry.indices)
            list->PrimWriteIdx(ImDrawIdx(base + index));
        for (const ImDrawVert& vertex : geometry.vertices)
            list->PrimWriteVtx(vertex.pos, vertex.uv, vertex.col);
        list->PopTextureID();
        list->PopClipRect();
    }
    void DrawText(ImDrawList* list, uint32_t index, std::vector<uint32_t>* glyphsByText) const {
        const BenchHudText& text = m_drawn.texts[index];
        list->PushClipRect(ImVec2(text.clip.x, text.clip.y), ImVec2(text.clip.z, text.clip.w));
        const int before = list->IdxBuffer.Size;
        list->AddText(nullptr, m_textSizes[index], text.at, text.color, text.text.c_str());
        if (glyphsByText)
            glyphsByText->push_back(uint32_t(list->IdxBuffer.Size - before) / 6);
        list->PopClipRect();
    }
    // Opaque art of the texture's size.
    static GLuint Art(const SD3d9GlApi& gl, uint32_t width, uint32_t height) {
        width = std::max(width, 1u), height = std::max(height, 1u);
        const std::vector<uint32_t> pixels(size_t(width) * height, 0xFFC0C0C0);
        GLuint texture = 0;
        gl.CreateTextures(GL_TEXTURE_2D, 1, &texture);
        gl.TextureStorage2D(texture, 1, GL_RGBA8, GLsizei(width), GLsizei(height));
        gl.TextureSubImage2D(texture, 0, 0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE,
                             pixels.data());
        return texture;
    }
    ImTextureID TextureOf(const DxTexture* texture) const {
        return reinterpret_cast<ImTextureID>(uintptr_t(m_textures.at(texture)));
    }

    const BenchHudDrawn& m_drawn;
    CBenchUiImGuiGl m_gl;
    std::map<const DxTexture*, GLuint> m_textures;
    std::vector<float> m_textSizes;  // by text
};

// Both sides hold the same list: ImGui's frame has our quads' elements
// over as many textures, and each of our texts with a glyph for each of
// its glyphs, or for those that start on the screen where our line runs
// past the edge (our line is one quad the viewport cuts).
bool BenchHudSameWork(const BenchHudDrawn& drawn, const BenchHudPeerCount& peer, std::string* why) {
    uint32_t ours = 0, peers = 0;
    bool textsMatch = peer.glyphsByText.size() == drawn.texts.size();
    for (size_t t = 0; textsMatch && t < drawn.texts.size(); ++t) {
        const BenchHudText& text = drawn.texts[t];
        const uint32_t drew = peer.glyphsByText[t];
        textsMatch = drew && (text.across ? drew == text.glyphs : drew <= text.glyphs);
        ours += text.glyphs;
        peers += drew;
    }
    char line[512];
    std::snprintf(line, sizeof(line),
                  "ours %u quads (%u of them multi-textured) over %zu textures and %zu texts of %u glyphs; "
                  "ImGui %u quads over %u textures and %zu texts of %u glyphs",
                  drawn.quads, drawn.multiTextured, drawn.textures.size(), drawn.texts.size(), ours,
                  peer.quadElements / 6, peer.textures, peer.glyphsByText.size(), peers);
    *why = line;
    return drawn.quads && !drawn.texts.empty() && peer.quadElements == drawn.quads * 6 &&
           peer.textures == drawn.textures.size() && textsMatch && peer.glyphElements == peers * 6;
}

void BM_HudRatio(benchmark::State& state) {
    CBenchHudKit kit;
    if (!kit.Ready())
        return BenchHudFail(state, "the HUD could not be laid out, drawn and read back on the GL device: " + kit.Why());
    CBenchHudImGui imgui(kit.Drawn());
    if (!imgui.Ready())
        return BenchHudFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    std::string counts;
    if (!BenchHudSameWork(kit.Drawn(), imgui.Count(), &counts))
        return BenchHudFail(state, "the two sides draw different lists: " + counts);
    if (!std::exchange(s_benchHudCountsSaid, true))
        std::fprintf(stderr, "HudBench: %s\n", counts.c_str());
    const size_t models = CBenchHudKit::CountDrawnModels();
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
    if (CBenchHudKit::CountDrawnModels() != models)
        return BenchHudFail(state, "the HUD drew another number of models during the runs than it was read back with");
}

BENCHMARK(BM_HudRatio)->MinTime(BENCH_HUD_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result =
        BenchMainWithRatios(argc, argv, "One frame of the HUD against Dear ImGui drawing its quads and texts (ImGui time / ours):");
    return s_benchHudFailed ? 1 : result;
}
