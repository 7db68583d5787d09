#pragma once
// Mip generation: fills the missing levels of an image's chain, each new
// level from the one directly above it by halving every side larger than 1
// with the format's shrinker. Runs inline, as one job, or (for large
// "DXT1", "DXT5", "DXTL" and "DXTN" images) as band jobs per level with a
// barrier between levels.
//
// bits is a level-pointer array; dims are level 0's. pitches is an array of
// per-level row pitches (rows of blocks for block formats), or null, or an
// array whose first entry is 0, for the tight pitches.

#include "Engine/Gr/Img/ImgFmt.h"

#include <atomic>
#include <cstdint>

struct JmGroup;
struct JmJob;

// Generates levels levelsProvided .. levelsRequested - 1. With a group the
// work is queued there: jobsOut (sized by ImgMipCountJobs) receives the
// created jobs and *jobCountOut their count; the caller frees them with
// JobManagerJobFree after the group has run. Without a group the call
// returns when the levels are done. doneFlag (optional, jobs only) counts
// the finished jobs: the levels are done when it reaches *jobCountOut.
void ImgMipGenerate(unsigned levelsProvided, uint8_t* const* bits, unsigned format, ImgDims dims,
                    const uint32_t* pitches, unsigned levelsRequested, JmGroup* group, JmJob** jobsOut,
                    unsigned* jobCountOut, std::atomic<uint32_t>* doneFlag);

// ImgMipGenerate without a group.
void ImgMipGenerateBlocking(uint8_t* const* bits, unsigned format, ImgDims dims, const uint32_t* pitches,
                            unsigned levelsProvided, unsigned levelsRequested);

// Asserts a group and both outputs, clears *doneFlag when given, then
// ImgMipGenerate.
void ImgMipGenerateJobs(uint8_t* const* bits, unsigned format, ImgDims dims, const uint32_t* pitches,
                        unsigned levelsProvided, unsigned levelsRequested, JmGroup* group, JmJob** jobsOut,
                        unsigned* jobCountOut, std::atomic<uint32_t>* doneFlag);

// The number of jobs ImgMipGenerateJobs creates for these arguments.
unsigned ImgMipCountJobs(unsigned format, unsigned levelsProvided, uint32_t width, uint32_t height,
                         unsigned levelsRequested);

// The level loop, on the calling thread. width and height are those of
// level levelsProvided - 1; pitches as above.
void ImgMipGenerateLevels(unsigned format, unsigned levelsRequested, uint32_t width, uint32_t height,
                          uint8_t* const* bits, const uint32_t* pitches, unsigned levelsProvided);
