// Model files of descriptions read back through the records and the kit's
// checks: every chunk of the skinned file, the skeleton file and the model
// on it, the bank, the broken variants, and descriptions that do not build.
// Stored records are byte-packed: their fields are passed to the checks by
// value (unary +), never bound to references.

#include "Apps/ModelPack/ModelPackRecords.h"
#include "Services/File3/File.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ModelTestFiles::CRead;

// A file's text, read unit by unit: the pack file need not align it.
std::u16string ModelPackWideText(const char16_t* text) {
    // A null pointer gives an empty string, so a missing name fails the comparison that uses it
    // instead of being read through. The text must end in a zero unit, which is not copied to the
    // result.
    std::u16string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (char16_t unit = 0; bytes; bytes += sizeof(unit)) {
        // The copy through memcpy is what allows an odd address; reading *text directly would need
        // a char16_t aligned to two bytes.
        std::memcpy(&unit, bytes, sizeof(unit));
        if (!unit)
            break;
        out += unit;
    }
    return out;
}

// True when the keys never fall from one element to the next. Equal neighbours pass: keys 3, 3, 5
// are sorted, while 3, 5, 4 fail at i = 2 because 4 < 5. Empty and one-element lists pass. The
// lambdas given as key return by value, so no reference to a packed field leaves them.
template <class T, class FKey>
bool ModelPackSorted(const NPackFile::TPackArray<T>& list, FKey key) {
    for (uint32_t i = 1; i < list.Count(); ++i)
        if (key(list.Data()[i]) < key(list.Data()[i - 1]))
            return false;
    return true;
}

TEST(ModelPackWrite, MaterialsAndEffectsReadBack) {
    // The locked records are read in place through read, so it has to live as long as the pointers
    // taken from it. ASSERT guards the pointers and counts that later lines depend on, and EXPECT
    // the plain values, so one wrong value does not hide the others.
    CRead read(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    EXPECT_EQ(read.File()->GetFileType(), uint32_t(MODEL_FILE_TYPE));
    const auto* modl = read.Lock<ModelFileData>(MODEL_FILE_CHUNK_MODL);
    ASSERT_NE(modl, nullptr);
    ASSERT_EQ(modl->permutations.Count(), 2u);
    EXPECT_TRUE(ModelPackSorted(modl->permutations, [](const ModelPermutationData& p) { return p.token; }));
    const ModelPermutationData* skinSet = nullptr;
    // The permutations are sorted by token and not kept in description order, so "Default" has to
    // be searched for. The fixed limit of 2 rests on the count asserted above.
    for (uint32_t i = 0; i < 2; ++i)
        if (modl->permutations.Data()[i].token == ModelPackToken("Default"))
            skinSet = &modl->permutations.Data()[i];
    ASSERT_NE(skinSet, nullptr);
    ASSERT_EQ(skinSet->materials.Count(), 1u);
    const ModelMaterialData* skin = skinSet->materials.Data()[0].Get();
    EXPECT_EQ(+skin->token, ModelPackToken("Skin"));
    EXPECT_EQ(ModelPackWideText(skin->filename.Get()), u"Materials/skin.amat");
    EXPECT_EQ(+skin->sortOrder, 3u);
    ASSERT_EQ(skin->textures.Count(), 2u);
    EXPECT_EQ(ModelPackWideText(skin->textures.Data()[0].filename.Get()), u"Textures/skin.tex");
    // The pointer itself is tested, because ModelPackWideText would return the same empty string
    // for a missing name and for a name of no characters.
    EXPECT_FALSE(skin->textures.Data()[1].filename);
    EXPECT_EQ(+skin->textures.Data()[1].textureFlags, 1u);

    const ModelCloudData* clouds = modl->cloudData.Get();
    ASSERT_NE(clouds, nullptr);
    ASSERT_EQ(clouds->clouds.Count(), 1u);
    ASSERT_EQ(clouds->emitters.Count(), 1u);
    EXPECT_EQ(+clouds->clouds.Data()[0].bone, ModelPackToken("Hips"));
    // The cloud refers to its emitter by position in the shared emitter list. That list has one
    // entry, so 0 is the only index in range.
    EXPECT_EQ(clouds->clouds.Data()[0].emitterIndices.Data()[0], 0u);
    EXPECT_FLOAT_EQ(+clouds->emitters.Data()[0].spawnPeriod, 0.1f);
    ASSERT_EQ(modl->obstacles.Count(), 1u);
    EXPECT_FLOAT_EQ(+modl->obstacles.Data()[0].radius, 0.5f);
    ASSERT_NE(modl->lightData.Get(), nullptr);
    EXPECT_EQ(modl->lightData->effectLights.Data()[0].color[1], 200);
    EXPECT_FLOAT_EQ(+modl->lightData->effectLights.Data()[0].farDistance, 8.0f);

    const auto* prps = read.Lock<ModelFileProperties>(MODEL_FILE_CHUNK_PRPS);
    ASSERT_NE(prps, nullptr);
    ASSERT_EQ(prps->properties.Count(), 2u);
    EXPECT_TRUE(ModelPackSorted(prps->properties, [](const ModelPropertyData& p) { return p.id; }));
    // Sorting by id hides the description order here too, so each property is told apart by its
    // id. "Scale" must hold the bit pattern of 1.25f, which is 0x3FA00000, and the other property
    // the plain value 1.
    for (uint32_t i = 0; i < 2; ++i) {
        const ModelPropertyData& property = prps->properties.Data()[i];
        const float number = 1.25f;
        uint32_t bits = 1;
        if (property.id == ModelPackToken("Scale"))
            std::memcpy(&bits, &number, 4);
        EXPECT_EQ(+property.val, bits);
    }
}

TEST(ModelPackWrite, AMaterialOrTextureFileGivenAsANumberIsThatArchiveFilesIdPath) {
    // Both texture lines follow material A and belong to it. "12x" begins with digits but is not a
    // number as a whole, so it has to stay a file name as written.
    CRead read(ModelTestFiles::Image("permutation P\nmaterial A 154682\ntexture 150211\ntexture t.tex\nmaterial B 12x\n"));
    const auto* modl = read.Lock<ModelFileData>(MODEL_FILE_CHUNK_MODL);
    ASSERT_NE(modl, nullptr);
    ASSERT_EQ(modl->permutations.Count(), 1u);
    const auto& materials = modl->permutations.Data()[0].materials;
    ASSERT_EQ(materials.Count(), 2u);
    // One buffer serves both expected paths. The second MakeArchiveFileIdPath overwrites the first
    // result, so the material has to be compared before the texture's path is made.
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(154682, path);
    EXPECT_EQ(ModelPackWideText(materials.Data()[0]->filename.Get()), std::u16string(path));
    EXPECT_EQ(ModelPackWideText(materials.Data()[1]->filename.Get()), u"12x");
    const auto& textures = materials.Data()[0]->textures;
    ASSERT_EQ(textures.Count(), 2u);
    MakeArchiveFileIdPath(150211, path);
    EXPECT_EQ(ModelPackWideText(textures.Data()[0].filename.Get()), std::u16string(path));
    EXPECT_EQ(ModelPackWideText(textures.Data()[1].filename.Get()), u"t.tex");
}

TEST(ModelPackWrite, PropertyKindsWriteTheirTypeAndValue) {
    // The value field is 64 bits wide whatever the kind. A number is stored as its float bits with
    // the upper half zero, so 1.5 becomes 0x3FC00000. A token given in hex is kept with all its 64
    // bits, up to the largest value. The time in the "Ac" line does not show in the value, which
    // stays 1.
    static const struct {
        const char* line;
        uint32_t type;
        uint64_t value;
    } kCases[] = {
        {"property Aa flag", 0, 1},
        {"property Ab flag 0", 0, 0},
        {"property Ac flag 1 time 2", 0, 1},
        {"property Ad number 1.5", 1, 0x3FC00000},
        {"property Ae token AnkleL", 2, 0x18562DC1},
        {"property Af token 0x0050B32CA0B4B521", 2, 0x0050B32CA0B4B521ull},
        {"property Ag token 0xffffffffffffffff", 2, ~0ull},
    };
    // Each case builds its own file with a single property, so the property is at index 0 and the
    // sort order plays no part. A failed ASSERT ends the whole test, not just the case; the trace
    // then tells which line was being tried.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        CRead read(ModelTestFiles::Image(std::string(ModelTestFiles::kRigBones) + c.line + "\n"));
        const auto* prps = read.Lock<ModelFileProperties>(MODEL_FILE_CHUNK_PRPS);
        ASSERT_NE(prps, nullptr);
        ASSERT_EQ(prps->properties.Count(), 1u);
        EXPECT_EQ(+prps->properties.Data()[0].type, c.type);
        EXPECT_EQ(+prps->properties.Data()[0].val, c.value);
    }
}

TEST(ModelPackWrite, MeshReadsBackInItsVertexFormat) {
    // The same text is parsed a second time, so the stored mesh can be compared with the
    // description it came from. The reference source below points into desc.
    const SModelPackDesc desc = ModelTestFiles::Desc(ModelTestFiles::SkinnedTwoLodText());
    CRead read(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    const auto* geom = read.Lock<ModelFileGeometry>(MODEL_FILE_CHUNK_GEOM);
    ASSERT_NE(geom, nullptr);
    ASSERT_EQ(geom->meshes.Count(), 1u);
    const ModelMeshData* mesh = geom->meshes.Data()[0].Get();
    const SModelPackMesh& source = desc.meshes[0];
    EXPECT_EQ(+mesh->meshName, ModelPackToken("Body"));
    EXPECT_EQ(+mesh->materialIndex, 0u);
    EXPECT_STREQ(mesh->materialName.Get(), "Skin");
    ASSERT_EQ(mesh->boneBindings.Count(), 4u);
    EXPECT_EQ(ModelTestFiles::At(mesh->boneBindings, 3), ModelPackToken("Shin_L"));
    // There is one bound for each binding in the same order, so bound 3 belongs to Shin_L. With a
    // single vertex on that bone, the centre is simply the vertex's own position.
    ASSERT_EQ(mesh->bounds.Count(), 4u);
    EXPECT_FLOAT_EQ(+mesh->bounds.Data()[3].center[1], 0.1f);  // only vertex 5 weighs on the shin
    EXPECT_FLOAT_EQ(+mesh->minBound[1], 0.1f);
    EXPECT_FLOAT_EQ(+mesh->maxBound[1], 1.0f);

    const ModelMeshGeometry* geometry = mesh->geometry.Get();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->transforms.Count(), 4u);
    // The transforms translate a binding's position in the mesh to a bone's position in the
    // skeleton: binding 0 is bone 1 and binding 3 is bone 4. Bone 0 is not bound by this mesh,
    // which is why the two numberings differ by one.
    for (uint32_t b = 0; b < 4; ++b)
        EXPECT_EQ(geometry->transforms.Data()[b], b + 1);  // Hips .. Shin_L
    ASSERT_EQ(+geometry->verts.vertexCount, 8u);
    EXPECT_EQ(+geometry->verts.mesh.fvf, uint32_t(MODEL_PACK_FVF_SKINNED));
    // position 12, weights 4, group 4, normal 12, uv 8
    ASSERT_EQ(geometry->verts.mesh.vertices.Count(), 8u * 40u);
    // Vertex 7 starts at byte 7 * 40 = 280 of the 320. Within it the position is at 0, the weights
    // at 12, the groups at 16, the normal at 20 and the uv at 32. A change of the vertex format
    // moves these offsets.
    const uint8_t* vertex7 = geometry->verts.mesh.vertices.Data() + 7 * 40;
    float position[3], normal[3], uv[2];
    std::memcpy(position, vertex7, 12);
    std::memcpy(normal, vertex7 + 20, 12);
    std::memcpy(uv, vertex7 + 32, 8);
    EXPECT_EQ(0, std::memcmp(position, source.vertices[7].position, 12));
    EXPECT_EQ(0, std::memcmp(normal, source.vertices[7].normal, 12));
    EXPECT_EQ(0, std::memcmp(uv, source.vertices[7].uv, 8));
    // The weights are bytes in which 255 stands for 1: 153 / 255 is 0.6 and 51 / 255 is 0.2, and
    // 153 + 51 + 51 makes exactly 255. The last four bytes are binding numbers, 0, 1 and 2, not
    // skeleton bones; the fourth slot has weight 0, so its 0 is only filler.
    EXPECT_EQ(std::vector<uint8_t>(vertex7 + 12, vertex7 + 20), (std::vector<uint8_t>{153, 51, 51, 0, 0, 1, 2, 0}));

    // Copies an index list to a vector, so that one EXPECT_EQ compares both length and contents
    // with the description's list.
    const auto indices = [](const ModelMeshIndexData& list) {
        return std::vector<uint16_t>(list.indices.Data(), list.indices.Data() + list.indices.Count());
    };
    EXPECT_EQ(indices(geometry->indices), source.indices);
    ASSERT_EQ(geometry->lods.Count(), 2u);
    EXPECT_EQ(indices(geometry->lods.Data()[0]), source.lods[0]);
    EXPECT_EQ(indices(geometry->lods.Data()[1]), source.lods[1]);
}

TEST(ModelPackWrite, SkeletonMasksAndMirrorPassTheKitsChecks) {
    const SModelPackDesc desc = ModelTestFiles::Desc(ModelTestFiles::SkinnedTwoLodText());
    CRead read(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    // Lock also reports the chunk's size here. CheckModel takes the start and size of the whole
    // chunk because the model lies inside the skeleton chunk, unlike the clips, masks and mirror,
    // which are checked as byte arrays of their own.
    uint32_t bytes = 0;
    const auto* skel = read.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL, &bytes);
    ASSERT_NE(skel, nullptr);
    EXPECT_FALSE(skel->fileReference);
    const ModelSkeletonData* data = skel->skeletonData.Get();
    ASSERT_NE(data, nullptr);
    const auto* model = reinterpret_cast<const Granny::Model*>(data->grannyModel.Get());
    // This has to be an ASSERT: the lines below follow the model's own pointers to its name,
    // skeleton and bones, which is only sound once the kit has accepted them.
    ASSERT_TRUE(Granny::CheckModel(model, skel, bytes));
    EXPECT_STREQ(model->Name.Get(), "Rig");
    const Granny::Skeleton* skeleton = model->Skeleton.Get();
    ASSERT_EQ(skeleton->Bones.Count(), 5u);
    // Bone order has to survive the write, since parents, mesh transforms, mask weights and mirror
    // entries all refer to bones by index.
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(desc.skeleton.bones[i].name, skeleton->Bones.Data()[i].Name.Get());
        EXPECT_EQ(desc.skeleton.bones[i].parent, +skeleton->Bones.Data()[i].ParentIndex);
    }
    // Each inverse undoes the rest world matrix the kit builds.
    Granny::WorldPose* world = Granny::NewWorldPose(5);
    // The checks between here and FreeWorldPose are all EXPECT. An ASSERT in the loop would return
    // from the test on a mismatch and leave the pose allocated.
    Granny::BuildRestWorldPose(skeleton, 0, 5, nullptr, world);
    for (int32_t i = 0; i < 5; ++i) {
        Matrix product;
        Matrix inverse;
        std::memcpy(inverse.m, skeleton->Bones.Data()[i].InverseWorld4x4, sizeof(inverse.m));
        // A matrix times its inverse is the identity in either order, so the product must have 1
        // on the diagonal and 0 elsewhere. The comparison allows 1e-5 because both matrices carry
        // float rounding.
        MathMatrixMultiply(&product, inverse, *Granny::GetWorldPose4x4(world, i));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << i;
    }
    Granny::FreeWorldPose(world);

    ASSERT_EQ(data->trackMasks.Count(), 1u);
    const PackGrannyTrackMaskType& maskBlob = data->trackMasks.Data()[0].data;
    EXPECT_EQ(+data->trackMasks.Data()[0].token, ModelPackToken("UpperBody"));
    // The blob is checked with its byte count before TrackMaskFromBlob gives it a type, because
    // the weight lookups below trust its contents.
    ASSERT_TRUE(Granny::CheckTrackMask(maskBlob.trackMask.Data(), maskBlob.trackMask.Count()));
    const Granny::TrackMask* mask = Granny::TrackMaskFromBlob(maskBlob.trackMask.Data());
    // Weights go by skeleton bone index: bone 1 has full weight, bone 2 has half, and the other
    // three have 0.
    const float weights[] = {0, 1, 0.5f, 0, 0};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(Granny::GetTrackMaskBoneWeight(mask, i), weights[i]) << i;

    const auto& mirrorBlob = data->mirrorSpec.mirrorSpec;
    // The mirror check needs the bone count as well as the bytes, since the entries are themselves
    // bone indices and have to fit a skeleton of 5.
    ASSERT_TRUE(Granny::CheckMirrorSpec(mirrorBlob.Data(), mirrorBlob.Count(), 5));
    const Granny::MirrorSpec* mirror = Granny::MirrorSpecFromBlob(mirrorBlob.Data());
    // Bones 2 and 3 are each other's mirror, and the rest map to themselves. That includes bone 4,
    // Shin_L, which has no partner in this rig. Mirroring twice therefore leads back to the same
    // bone.
    const int32_t mirrorBones[] = {0, 1, 3, 2, 4};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Granny::GetMirrorBone(mirror, i), mirrorBones[i]) << i;
        EXPECT_EQ(Granny::GetMirrorFlags(mirror, i), Granny::MIRROR_AXIS_X) << i;
    }
}

TEST(ModelPackWrite, ClipsPassTheKitsChecksWithTheirRecords) {
    CRead read(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    const auto* anim = read.Lock<ModelFileAnimation>(MODEL_FILE_CHUNK_ANIM);
    ASSERT_NE(anim, nullptr);
    const ModelFileAnimationBank* bank = anim->bank.Get();
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->animations.Count(), 2u);
    const ModelAnimationData* walk = bank->animations.Data()[0].Get();
    EXPECT_EQ(+walk->token, ModelPackToken("Walk"));
    EXPECT_FLOAT_EQ(+walk->moveSpeed, 1.5f);
    EXPECT_EQ(+walk->isAdditive, 0u);
    EXPECT_EQ(bank->animations.Data()[1].Get()->isAdditive, 1u);
    // Trigger times and trigger tokens are two parallel lists: entry 1 of both together says that
    // "FootUp" fires at 1.5.
    ASSERT_EQ(walk->triggerTimes.Count(), 2u);
    EXPECT_FLOAT_EQ(walk->triggerTimes.Data()[1], 1.5f);
    EXPECT_EQ(ModelTestFiles::At(walk->triggerTokens, 1), ModelPackToken("FootUp"));
    ASSERT_EQ(walk->properties.Count(), 1u);
    EXPECT_FLOAT_EQ(+walk->properties.Data()[0].time, 0.25f);

    const auto& blob = walk->data.animation;
    ASSERT_TRUE(Granny::CheckAnimation(blob.Data(), blob.Count()));
    const Granny::Animation* animation = Granny::AnimationFromBlob(blob.Data());
    EXPECT_STREQ(animation->Name.Get(), "Walk");
    EXPECT_FLOAT_EQ(+animation->Duration, 2.0f);
    int32_t group = -1;
    // The group is found by the model's name, so "Rig" has to be the name that the model in the
    // skeleton chunk carries as well. The -1 is no valid group and is replaced when the search
    // succeeds.
    ASSERT_TRUE(Granny::FindTrackGroupForModel(animation, "Rig", &group));
    const Granny::TrackGroup* tracks = Granny::GetTrackGroup(animation, group);
    // The clip has four transform tracks for a rig of five bones, so a track's position is not a
    // bone index. The name tells which bone it moves.
    ASSERT_EQ(tracks->TransformTracks.Count(), 4u);
    ASSERT_EQ(tracks->VectorTracks.Count(), 1u);
    EXPECT_EQ(+tracks->VectorTracks.Data()[0].TrackKey, 7u);
    const Granny::TransformTrack& thighR = tracks->TransformTracks.Data()[2];
    EXPECT_STREQ(thighR.Name.Get(), "Thigh_R");
    // Scale and shear form a 3 x 3 matrix, so the curve yields nine floats and the buffer has to
    // hold them all. Elements 0 and 8 are the first and last of the diagonal. The curve is read at
    // 2.0, which is the clip's full duration.
    float scaleShear[9];
    ASSERT_TRUE(Granny::EvaluateCurve(thighR.ScaleShear, 2.0f, scaleShear));
    EXPECT_FLOAT_EQ(scaleShear[0], 1.2f);
    EXPECT_FLOAT_EQ(scaleShear[8], 0.8f);
    // A curve with no keys is stored with a count of 0, even though the same track does carry
    // scale keys.
    EXPECT_EQ(Granny::GetCurveKeyCount(thighR.Position), 0);
}

TEST(ModelPackWrite, SkeletonFilesBanksAndImports) {
    CRead skeletonFile(ModelTestFiles::Image(ModelTestFiles::SkeletonFileText()));
    const auto* own = skeletonFile.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->skeletonData.Get(), nullptr);

    // A model on a skeleton file stores only the path in its skeleton chunk; the data pointer is
    // null. The skeleton file above is the opposite case and has the data itself.
    CRead onIt(ModelTestFiles::Image(ModelTestFiles::OnSkeletonFileText("Models/Rig.modl")));
    const auto* reference = onIt.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->skeletonData.Get(), nullptr);
    EXPECT_EQ(ModelPackWideText(reference->fileReference.Get()), u"Models/Rig.modl");

    CRead bankFile(ModelTestFiles::Image(ModelTestFiles::BankText()));
    // A bank still has a skeleton chunk, only without skeleton data in it, so a reader has to test
    // the pointer and not just whether the chunk exists.
    EXPECT_EQ(bankFile.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL)->skeletonData.Get(), nullptr);
    const ModelFileAnimationBank* bank = bankFile.Lock<ModelFileAnimation>(MODEL_FILE_CHUNK_ANIM)->bank.Get();
    ASSERT_EQ(bank->imports.Count(), 2u);
    const ModelAnimationImportData& emotes = bank->imports.Data()[0];
    EXPECT_EQ(ModelPackWideText(emotes.filename.Get()), u"Models/Emotes.modl");
    ASSERT_EQ(emotes.sequences.Count(), 2u);
    EXPECT_TRUE(ModelPackSorted(emotes.sequences, [](const ModelAnimationImportSequence& s) { return s.name; }));
    // The sequences are sorted by token value, and the test does not assume which of the two names
    // comes first. It finds the slot of "Cheer" and reads the duration there.
    const bool cheerFirst = emotes.sequences.Data()[0].name == ModelPackToken("Cheer");
    EXPECT_FLOAT_EQ(+emotes.sequences.Data()[cheerFirst ? 0 : 1].duration, 2.5f);
    EXPECT_EQ(bank->animations.Count(), 2u);
}

TEST(ModelPackWrite, BrokenVariantsBreakWhatTheyName) {
    using namespace ModelTestFiles;
    // Returns the address of the first animation's bytes inside the file that read holds, so each
    // block uses the result only while its own read is alive.
    const auto animationBlob = [](CRead& read) {
        return &read.Lock<ModelFileAnimation>(MODEL_FILE_CHUNK_ANIM)->bank->animations.Data()[0]->data.animation;
    };
    {
        CRead read(Image(BrokenText(BROKEN_ANIMATION_PAST_END)));
        const auto* blob = animationBlob(read);
        EXPECT_FALSE(Granny::CheckAnimation(blob->Data(), blob->Count()));
        // The fault must touch the first animation alone. The second still passes, which shows
        // that the failure comes from the named blob and not from a file damaged as a whole.
        const auto& second = read.Lock<ModelFileAnimation>(MODEL_FILE_CHUNK_ANIM)->bank->animations.Data()[1]->data;
        EXPECT_TRUE(Granny::CheckAnimation(second.animation.Data(), second.animation.Count()));
    }
    {
        CRead read(Image(BrokenText(BROKEN_TRACK_MASK_PAST_END)));
        const auto& mask = read.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL)->skeletonData->trackMasks.Data()[0];
        EXPECT_FALSE(Granny::CheckTrackMask(mask.data.trackMask.Data(), mask.data.trackMask.Count()));
        // A broken mask likewise has to leave the animation intact, so that a reader's reaction
        // can be traced to the mask.
        const auto* blob = animationBlob(read);
        EXPECT_TRUE(Granny::CheckAnimation(blob->Data(), blob->Count()));
    }
    {
        CRead read(Image(BrokenText(BROKEN_MIRROR_PAST_END)));
        const auto& mirror = read.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL)->skeletonData->mirrorSpec.mirrorSpec;
        EXPECT_FALSE(Granny::CheckMirrorSpec(mirror.Data(), mirror.Count(), 5));
    }
    {
        CRead read(Image(BrokenText(BROKEN_PACK_TYPE)));
        // Only the pack file's type is wrong: it carries the geometry chunk's code where the other
        // files have MODEL_FILE_TYPE.
        EXPECT_EQ(read.File()->GetFileType(), uint32_t(MODEL_FILE_CHUNK_GEOM));
    }
    {
        CRead read(Image(BrokenText(BROKEN_MISSING_CHUNKS)));
        EXPECT_TRUE(read.Has(MODEL_FILE_CHUNK_MODL));
        // The chunks are absent altogether, which differs from the bank above, whose skeleton
        // chunk exists with null data.
        for (uint32_t fourcc : {MODEL_FILE_CHUNK_GEOM, MODEL_FILE_CHUNK_SKEL, MODEL_FILE_CHUNK_ANIM, MODEL_FILE_CHUNK_PRPS})
            EXPECT_FALSE(read.Has(fourcc));
    }
    // The two sides of a cycle name each other.
    CRead a(Image(SkeletonCycleText("Models/B.modl")));
    EXPECT_EQ(ModelPackWideText(a.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL)->fileReference.Get()),
              u"Models/B.modl");
}

// The skeleton data holds the constraints in description order, the
// skeleton chunk the overrides; a file on a skeleton file keeps its
// overrides.
TEST(ModelPackWrite, ConstraintsAndOverridesReadBack) {
    CRead read(ModelTestFiles::Image(ModelTestFiles::TailConstraintsText()));
    const auto* skel = read.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL);
    ASSERT_NE(skel, nullptr);
    ASSERT_NE(skel->skeletonData.Get(), nullptr);
    const auto& base = skel->skeletonData->boneConstraints;
    ASSERT_EQ(base.Count(), 4u);
    // Constraints are not sorted, unlike permutations and properties, so index 1 is simply the
    // second constraint of the text. The four type values checked in this test (4, 1, 2 and 3) all
    // differ, so a type written to another group's field would show.
    const ModelBoneConstraint& tail1 = base.Data()[1];
    EXPECT_EQ(+tail1.token, ModelPackBoneToken("Tail01"));
    EXPECT_EQ(+tail1.flags, 0x03);
    EXPECT_FLOAT_EQ(+tail1.angle[1], 0.5f);
    EXPECT_FLOAT_EQ(+tail1.angleStrength, 2.0f);
    EXPECT_EQ(+tail1.angleType, 4);
    EXPECT_FLOAT_EQ(+tail1.twist[0], -0.3f);
    EXPECT_FLOAT_EQ(+tail1.twistStrength, 1.0f);
    EXPECT_EQ(+tail1.twistType, 1);
    EXPECT_FLOAT_EQ(+tail1.drag, 2.0f);
    ASSERT_EQ(tail1.links.Count(), 2u);
    // The link is copied out of the packed array, and the local copy is what gets compared. Its
    // angle, azimuth and two distances all have different values, so swapped fields cannot pass.
    const ModelBoneConstraintLink link = ModelTestFiles::At(tail1.links, 0);
    EXPECT_EQ(link.token, ModelPackBoneToken("Hips"));
    EXPECT_FLOAT_EQ(link.angle, 10.0f);
    EXPECT_FLOAT_EQ(link.azimuth, 20.0f);
    EXPECT_FLOAT_EQ(link.distance[0], 0.1f);
    EXPECT_FLOAT_EQ(link.distance[1], 0.5f);
    EXPECT_EQ(ModelTestFiles::At(tail1.links, 1).token, ModelPackBoneToken("Tail03"));
    EXPECT_FLOAT_EQ(+base.Data()[0].animBlend, 0.75f);
    // The overrides are a separate list behind their own pointer. They do not change the base
    // constraints, which keep their count of four.
    ASSERT_NE(skel->overrides.Get(), nullptr);
    const auto& overrides = skel->overrides->boneConstraints;
    ASSERT_EQ(overrides.Count(), 2u);
    const ModelBoneConstraint& tail2 = overrides.Data()[1];
    EXPECT_EQ(+tail2.token, ModelPackBoneToken("Tail02"));
    EXPECT_FLOAT_EQ(+tail2.distanceInner[1], 0.2f);
    EXPECT_FLOAT_EQ(+tail2.distanceInnerStrength, 3.0f);
    EXPECT_EQ(+tail2.distanceInnerType, 2);
    EXPECT_FLOAT_EQ(+tail2.distanceOuter[0], 0.3f);
    EXPECT_EQ(+tail2.distanceOuterType, 3);
    EXPECT_FLOAT_EQ(+tail2.ellipseRatio, 2.0f);
    EXPECT_FLOAT_EQ(+tail2.twistOffset, 0.25f);
    EXPECT_FLOAT_EQ(+overrides.Data()[0].collisionRadius, 0.08f);
    EXPECT_FLOAT_EQ(+overrides.Data()[0].gravity, 0.5f);
    EXPECT_FLOAT_EQ(+overrides.Data()[0].wind, 0.3f);

    // This description has no bones of its own, as they are in the skeleton file, yet the override
    // for Tail02 builds. With bones in the description, an unknown name in a constraint or link is
    // refused, as the failing cases below show.
    CRead onFile(ModelTestFiles::Image("skeleton-file Models/Tail.modl\noverride-constraint Tail02 angle\n"));
    const auto* referring = onFile.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL);
    ASSERT_NE(referring, nullptr);
    EXPECT_EQ(referring->skeletonData.Get(), nullptr);
    ASSERT_NE(referring->overrides.Get(), nullptr);
    EXPECT_EQ(referring->overrides->boneConstraints.Count(), 1u);
    // Without overrides the chunk has none.
    CRead plain(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    EXPECT_EQ(plain.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL)->overrides.Get(), nullptr);
}

TEST(ModelPackWrite, DescriptionsThatCannotBeWrittenFail) {
    // Each text parses, and the fault comes out only in ModelPackBuild. The smallest step past a
    // limit is used: binding 1 where only binding 0 exists, index 1 in a mesh of one vertex, and
    // two indices where a triangle needs three. The messages are compared whole, so rewording one
    // in the writer means changing it here.
    static const struct {
        const char* text;
        const char* error;
    } kCases[] = {
        {"bone A - 0 0 0\nmesh M\nbind B\n", "a bone binding names no bone: B"},
        {"bone A - 0 0 0\nanimation W 1\npos B 0 0 0 0\n", "a track names no bone: B"},
        {"bone A - 0 0 0\nmask M 1\nweight B 1\n", "a track mask weight names no bone: B"},
        {"bone A - 0 0 0\nmirror x\npair A B\n", "a mirror pair names no bone: B"},
        {"bone A - 0 0 0\nconstraint B angle\n", "a constraint names no bone: B"},
        {"bone A - 0 0 0\noverride-constraint A angle\nlink B 0 0 0 1\n", "a constraint link names no bone: B"},
        {"bone A - 0 0 0\nmesh M\nbind A\nvertex 0 0 0 0 0 1 0 0 1 1\n", "mesh M: a vertex bone index past the bindings"},
        {"mesh M\nvertex 0 0 0 0 0 1 0 0\ntri 0 0 1\n", "mesh M: an index past the vertices"},
        {"mesh M\nvertex 0 0 0 0 0 1 0 0\nlod 0 0 1\n", "mesh M: an index past the vertices"},
        {"mesh M\nvertex 0 0 0 0 0 1 0 0\ntri 0 0\n", "mesh M: the triangle list is not whole triangles"},
        {"mesh M 0x20\n", "mesh M: a vertex format the description cannot fill"},
        {"mesh M 0x501\n", "mesh M: a vertex format the description cannot fill"},
        {"fault animation-past-end\n", "a fault names a blob the description does not have"},
        {"bone A - 0 0 0\nfault mirror-past-end\n", "a fault names a blob the description does not have"},
    };
    for (const auto& c : kCases) {
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_FALSE(ModelPackBuild(ModelTestFiles::Desc(c.text), &image, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // ModelPackBuild fills the image only after every chunk was written, so no failure may
        // leave part of a file behind.
        EXPECT_TRUE(image.empty());
    }
    // A parent that is not an earlier bone (the reader cannot say it).
    SModelPackDesc desc;
    // A parent index has to be smaller than the bone's own. Bone 0 names parent 1 here, which
    // comes after it, while the -1 of the second bone means no parent.
    desc.skeleton.bones = {{"A", 1, {}}, {"B", -1, {}}};
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_FALSE(ModelPackBuild(desc, &image, &error));
    EXPECT_EQ(error, "a bone's parent is not an earlier bone");
}

}  // namespace

TEST(ModelPackWrite, SeamVerticesReadBack) {
    const std::string mesh = std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh;
    // The seam indices 7, 2, 5 are out of numeric order on purpose of the check: they have to come
    // back in the order given, with 7 first and 5 last.
    CRead read(ModelTestFiles::Image(mesh + "seam 7 2 5\n"));
    const auto* geometry = read.Lock<ModelFileGeometry>(MODEL_FILE_CHUNK_GEOM);
    ASSERT_NE(geometry, nullptr);
    const ModelMeshData* body = geometry->meshes.Data()[0].Get();
    ASSERT_EQ(body->seamVertIndices.Count(), 3u);
    EXPECT_EQ(ModelTestFiles::At(body->seamVertIndices, 0), 7u);
    EXPECT_EQ(ModelTestFiles::At(body->seamVertIndices, 2), 5u);
    SModelPackDesc desc;
    std::string error;
    // A seam line belongs to the mesh before it, so one with no mesh is refused by the parser
    // already and never reaches ModelPackBuild.
    EXPECT_FALSE(ModelPackParse("seam 1\n", &desc, &error));
    EXPECT_NE(error.find("line 1: no mesh"), std::string::npos) << error;
    EXPECT_FALSE(ModelPackParse(mesh + "seam x\n", &desc, &error));
    // Only part of the message is looked for, because the line number in it depends on how many
    // lines the shared mesh text has.
    EXPECT_NE(error.find("bad index"), std::string::npos) << error;
}
