#pragma once
// The UI marker: a content that only separates the drawing layers of its
// sequence.

#include "Engine/Cinema/Content/CinContent.h"

namespace Cinema {

class CUIMarker : public CContent {
public:
    using CContent::CContent;
};

}  // namespace Cinema
