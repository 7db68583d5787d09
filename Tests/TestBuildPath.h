#pragma once
// The checkout's and the build's paths as the test programs see them. The
// build passes each one (KX_SOURCE_DIR, KX_MODEL_PACK, ...) as a path
// relative to the test program's own folder, found again at run time:
// compile commands then name no folder of the checkout, and the compiler
// cache serves a fresh clone of the same commit. The test programs see this
// header in every file (cmake/KxModule.cmake, kx_tests).

// The path <fromProgram>, relative to the folder of the running program, as
// an absolute path; valid until the program ends.
const char* TestBuildPath(const char* fromProgram);
