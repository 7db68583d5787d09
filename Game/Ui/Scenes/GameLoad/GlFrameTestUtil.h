#pragma once
// The game load scene's tests: the calling thread's content with three
// maps while it lives. Map 15 has a written name and a loading image, 16 a
// name text (21) and no image; 17 has no definition.

#include "Game/Content/ContentLoadTestUtil.h"

class CGlFrameTestContent final : public CContentTestLoaded {
public:
    CGlFrameTestContent()
        : CContentTestLoaded(ContentTestCommonSource(
              "<MapDef Name=\"Map15\" DataId=\"15\" Type=\"Public\" MapName=\"Lowlands\" FileLoadingImage=\"0\"/>"
              "<MapDef Name=\"Map16\" DataId=\"16\" Type=\"Public\" MapName=\"Highlands\" Flags=\"TrackProgress\">"
              "<TextName Id=\"21\"/></MapDef>")) {}
};
