/*
 * Stores the kernels' PTX as one raw string and takes its byte count from the array itself, so the
 * size follows each edit of the text.
 */
#include "Engine/Compute/Windows/ComputeMlaaModule.h"

// The text starts right after the parenthesis, because a test expects the .version line at
// position 0. Kernels are looked up by these .entry names, so a renamed one has to change at its
// callers too.
const char kComputeMlaaModuleText[] = R"(	.version 1.4
	.target sm_11, map_f64_to_f32

	.entry ComputeColorDifferences (
		.param .u32 __cudaparm_ComputeColorDifferences_width,
		.param .u32 __cudaparm_ComputeColorDifferences_height,
		.param .u32 __cudaparm_ComputeColorDifferences_pitch,
		.param .u32 __cudaparm_ComputeColorDifferences_source,
		.param .u32 __cudaparm_ComputeColorDifferences_dest)
	{
	exit;
	}

	.entry VisualizeColorDifferences (
		.param .u32 __cudaparm_VisualizeColorDifferences_width,
		.param .u32 __cudaparm_VisualizeColorDifferences_height,
		.param .u32 __cudaparm_VisualizeColorDifferences_pitch,
		.param .u32 __cudaparm_VisualizeColorDifferences_source,
		.param .u32 __cudaparm_VisualizeColorDifferences_dest)
	{
	exit;
	}

	.entry MLAA (
		.param .u32 __cudaparm_MLAA_width,
		.param .u32 __cudaparm_MLAA_height,
		.param .u32 __cudaparm_MLAA_fb0,
		.param .u32 __cudaparm_MLAA_fbi,
		.param .u32 __cudaparm_MLAA_stepx,
		.param .u32 __cudaparm_MLAA_stepy,
		.param .u32 __cudaparm_MLAA_resx,
		.param .u32 __cudaparm_MLAA_resy,
		.param .u32 __cudaparm_MLAA_fc,
		.param .u32 __cudaparm_MLAA_evenOdd)
	{
	exit;
	}
)";

// Has to stay beside the definition: the header declares the array without a bound, so sizeof
// would not compile elsewhere.
const uint32_t kComputeMlaaModuleBytes = sizeof(kComputeMlaaModuleText);
