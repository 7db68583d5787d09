/*
 * Hands out a pointer to one mutable static table of five six-float records, so a write through it
 * shows to every later caller.
 */
#include "Game/Ui/EmdPreview.h"

namespace {

// Filled before the entry function.
EmdPreviewRecord s_emdPreviewRecords[EMD_PREVIEW_RECORDS] = {
    {{-1.5629f, 3.1416f, -2.889f, 100.0f, 0.0f, 0.0f}},
    {{-1.4998f, 0.3f, 0.1421f, 62.8141f, 0.0f, 0.0f}},
    {{1.4998f, -0.3631f, 0.0f, 97.99f, 0.0f, 0.0f}},
    {{0.0f, 0.0f, -22.6131f, 100.0f, 0.0f, 0.0f}},
    {{150.0f, 0.0f, -100.0f, 0.0f, 0.0f, -100.0f}},
};

}  // namespace

EmdPreviewRecord* EmdPreviewGetRecords() {
    return s_emdPreviewRecords;
}
