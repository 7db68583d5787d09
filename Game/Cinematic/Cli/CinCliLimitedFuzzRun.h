#pragma once
// One run of the limited cinematic over arbitrary content: eight control
// bytes, then a content document. The document's limited cinematics (the
// first four) play in a test world and scene, with the user's steps (next, back,
// pause, jump, the actors' texts and models) taken at the frames the
// control bytes say and the lines' animation sequences running. It must
// hold that the cinematic ends (the scene is stopped) within its lines'
// time once the steps are over, and that every model is released as often
// as it was referenced. Assertions only report.

#include "Game/Cinematic/Cli/CinCliLimitedTestUtil.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace CinematicClient {

class CLcFuzzRun {
public:
    enum : uint32_t {
        CONTROL_BYTES = 8,
        STEP_FRAMES = 10,
        MAX_LINES = 64,
        MAX_CINEMATICS = 4,
    };

    // False on a breach.
    bool Run(const uint8_t* data, size_t size) {
        if (size < CONTROL_BYTES || size > (1u << 16))
            return true;
        const std::string text(reinterpret_cast<const char*>(data + CONTROL_BYTES), size - CONTROL_BYTES);
        ContentFixture::CDocuments documents;
        documents.fileRefs = {u"", u"Cinema/Harbour.xml", u"Cinema/Missing.xml"};
        documents.Add(u"Fuzz.Lc", text);
        std::unique_ptr<Content::CPool> pool = ContentFixture::FixtureParseSchema(documents);
        if (!pool)
            return true;
        uint32_t slot = 0;
        while (m_played < MAX_CINEMATICS) {
            const Content::IContentDef* def = pool->GetNext(18, &slot);
            if (!def)
                break;
            if (!Play(static_cast<const Content::ILimitedCinematicDef*>(def), data))
                return false;
            ++m_played;
        }
        return true;
    }

    // The cinematics played so far.
    uint32_t GetPlayed() const { return m_played; }

private:
    bool Play(const Content::ILimitedCinematicDef* definition, const uint8_t* control) {
        if (definition->GetLineBlockCount() > MAX_LINES)
            return true;
        LcTestCharacter hero;
        hero.name = u"Hero";
        hero.traits.race = control[0] % 6;
        hero.traits.sex = control[1] % 3;
        hero.answers[u"Origin"] = u"Street";
        hero.progress[u"Met"] = 1;
        LcTestCharacter friendOf = hero;
        friendOf.traits.personality[0] = 1.0f;
        CLcTestWorld world;
        world.players[7] = &hero;
        world.controlled = &hero;
        world.party = {&friendOf};
        world.audio = (control[2] & 1) != 0;
        world.voices[control[3]] = float(control[4] % 8);
        CLcTestScene scene;
        {
            CLimitedCinematic lc(&world);
            lc.Start(&scene, definition, control[0] & 0x80 ? 0 : 7, control[1] & 0x80 ? control[1] & 3 : 0);
            for (uint32_t frame = 0; frame < CONTROL_BYTES * STEP_FRAMES; ++frame) {
                if (frame % STEP_FRAMES == 0)
                    Step(lc, control[frame / STEP_FRAMES]);
                Frame(lc);
            }
            if (lc.IsPaused())
                lc.TogglePause();
            // Each line takes at most its transitions, seven seconds and a
            // voice, and the last two seconds more.
            const uint32_t frames = (definition->GetLineBlockCount() + 1) * 20 * 10;
            for (uint32_t frame = 0; frame < frames && !scene.stops; ++frame)
                Frame(lc);
            if (!scene.stops)
                return false;
        }
        for (const auto& model : world.models)
            if (model->GetRefCount() != 0)
                return false;
        return true;
    }

    static void Frame(CLimitedCinematic& lc) {
        SeqContextGet()->Advance(100);
        lc.Advance(0.1f);
    }

    static void Step(CLimitedCinematic& lc, uint8_t step) {
        switch (step % 6) {
        case 1: lc.NextLine(); break;
        case 2: lc.PreviousLine(); break;
        case 3: lc.TogglePause(); break;
        case 4: lc.JumpToLine(step / 6); break;
        case 5: {
            lc.ActorTextOrName(step % 10, step);
            IModel* model = nullptr;
            Token64 token = 0;
            if (lc.GetActorModel((step >> 3) & 1, (step >> 4) & 1, &model, &token) && model)
                model->Release();
            break;
        }
        default: break;
        }
    }

    uint32_t m_played = 0;
};

}  // namespace CinematicClient
