# One static library per module folder; tests beside the code, one test
# executable per top folder.

# kx_module(<target> DIRS <folder>... [DEPENDS <target>...])
# Sources are the .cpp files of the folders, without *Test.cpp, *Fuzz.cpp
# and *Bench.cpp. The variable KX_SYSTEM_LIBS_<target> may name further
# system libraries of the module.
function(kx_module target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPENDS;SYSTEM_LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "(Test|Fuzz|Bench)\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_compile_options(${target} PRIVATE -fno-exceptions)
  # Module libraries are always linked whole (see kx_tests), so their
  # dependencies carry the same link feature.
  if(ARG_DEPENDS)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_DEPENDS}>")
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_SYSTEM_LIBS} ${KX_SYSTEM_LIBS_${target}})
  # A module whose system libraries add no flags of their own takes the
  # standard headers precompiled once for all modules.
  if(TARGET KxModuleStdHeaders AND NOT ARG_SYSTEM_LIBS AND NOT KX_SYSTEM_LIBS_${target})
    target_precompile_headers(${target} REUSE_FROM KxModuleStdHeaders)
  endif()
endfunction()

# The standard headers most module code includes, compiled once with the
# modules' flags (kx_module): a seventh less compile time for gcc's module
# code. None of our headers goes in: the precompiled header counts as a
# system header, whose warnings are not shown. Not with clang, whose
# precompiled header holds the build folder's absolute paths: the compiler
# cache could then reuse no module object in another clone (docs/build.md).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/KxModuleStdHeaders.cpp CONTENT "")
  add_library(KxModuleStdHeaders OBJECT ${CMAKE_BINARY_DIR}/KxModuleStdHeaders.cpp)
  target_compile_options(KxModuleStdHeaders PRIVATE -fno-exceptions)
  target_precompile_headers(KxModuleStdHeaders PRIVATE <algorithm> <array> <atomic> <cmath>
    <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <iterator> <limits> <map>
    <memory> <new> <string> <utility> <vector>)
endif()

# kx_folder_modules(<top folder> <result variable>)
# One kx_module per folder below <top folder> that holds code, each
# depending on the core; the result lists their targets. A module folder's
# own subfolders, at any depth, are modules too, named after all their
# folders below the top (Engine/Gr/Dx9 is GrDx9, Game/Ui/Services/Sizing is
# UiServicesSizing; a folder without code of its own only groups them),
# except those that build with a CMakeLists.txt of their own and the
# module's parts (KX_MODULE_PARTS). A folder whose name a module of an
# earlier top folder has is named after its top folder too (Game/Audio
# builds GameAudio beside Engine/Audio's Audio). A folder below the top with
# a CMakeLists.txt of its own builds its module there (Game/Content).
function(kx_folder_modules top result)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${top}/*)
  set(libs)
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY ${dir} AND NOT EXISTS ${dir}/CMakeLists.txt)
      get_filename_component(name ${dir} NAME)
      set(target ${name})
      if(TARGET ${name})
        set(target ${top}${name})
      endif()
      kx_folder_module_tree(${top}/${name} ${target} libs)
    endif()
  endforeach()
  set(${result} ${libs} PARENT_SCOPE)
endfunction()

# kx_folder_module_tree(<folder> <target> <list variable>)
# The module of the folder, then those of its subfolders.
function(kx_folder_module_tree folder target list)
  set(libs ${${list}})
  kx_folder_module(${folder} ${target} libs)
  file(GLOB subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*)
  foreach(subdir IN LISTS subdirs)
    get_filename_component(subname ${subdir} NAME)
    if(IS_DIRECTORY ${subdir} AND NOT EXISTS ${subdir}/CMakeLists.txt
       AND NOT subname IN_LIST KX_MODULE_PARTS)
      kx_folder_module_tree(${folder}/${subname} ${target}${subname} libs)
    endif()
  endforeach()
  set(${list} ${libs} PARENT_SCOPE)
endfunction()

# A module's parts: subfolders whose code belongs to the module itself (the
# platform's side and the code that jobs share).
set(KX_MODULE_PARTS Windows JobCommon)

# kx_folder_module(<folder> <target> <list variable>)
# A module of the folder and its parts when they hold code; its target joins
# the list.
function(kx_folder_module folder target list)
  set(dirs ${folder})
  foreach(part IN LISTS KX_MODULE_PARTS)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}/${part})
      list(APPEND dirs ${folder}/${part})
    endif()
  endforeach()
  set(code)
  foreach(dir IN LISTS dirs)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND code ${found})
  endforeach()
  list(FILTER code EXCLUDE REGEX "(Test|Fuzz|Bench)\\.cpp$")
  if(code)
    kx_module(${target} DIRS ${dirs} DEPENDS Core)
    set(${list} ${${list}} ${target} PARENT_SCOPE)
  endif()
endfunction()

# Test files per batch: 64 cost a fifth less compile time than 32 with gcc
# and a fourteenth less with clang; 128 gained nothing more and took
# gigabytes a compile (docs/build.md). Every build takes
# the same batches, so that a clash of names between two test files shows
# in a developer's build as in CI's.
set(KX_TEST_BATCH_SIZE 64 CACHE STRING "Test files per unity batch of a test program")

# kx_tests(<executable> DIRS <folder>... LIBS <module target>...)
# Module libraries are linked whole so that static registrations and the
# global allocation operators are never dropped.
function(kx_tests target)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*Test.cpp)
    list(APPEND sources ${found})
  endforeach()
  # One start for every test program (Tests/Main/TestMain.cpp): Google
  # Test, and the running test's name before a failure report ends it.
  add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/Tests/Main/TestMain.cpp)
  # Test files compile in batches: each batch parses the headers and
  # instantiates the test framework's templates once, which halves to
  # thirds the compile time. Their helpers therefore need names that are
  # unique within the test program.
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KX_TEST_BATCH_SIZE})
  kx_test_compile_options(${target})
  # The test framework's header, parsed once per test program. Not with
  # clang, whose precompiled header holds the checkout's absolute paths: the
  # compiler cache could then reuse no test object in another clone. Every
  # test file sees the build's paths (kx_test_path).
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> [["Tests/TestBuildPath.h"]])
  else()
    target_compile_options(${target} PRIVATE -include Tests/TestBuildPath.h)
  endif()
  target_link_libraries(${target} PRIVATE TestSupport
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_LIBS}>" Threads::Threads)
  kx_test_shards(${target} ${sources})
endfunction()

# kx_test_path(<test program or benchmark> <macro> <path>)
# Defines <macro> in the program's code as the path <path> (a file or
# folder of the checkout or the build; may be a generator expression),
# passed relative to the program's folder and found again at run time
# (Tests/TestBuildPath.h). An absolute path in a compile command would keep
# the compiler cache from serving another clone: the precompiled header holds
# the definitions, so every object of the program would differ.
function(kx_test_path target macro path)
  target_compile_definitions(${target} PRIVATE
    "${macro}=TestBuildPath(\"$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>\")")
endfunction()

# Test code needs no optimiser and only line tables: that halves its compile
# time, the larger part of each build. The code under test keeps the build's
# flags. Under the sanitizers test code stays instrumented, but without the
# fuzzer's coverage, which only fuzz programs read. No test throws or
# catches, and the module code it calls is built without exceptions too:
# without their tables a test batch compiles a tenth faster.
function(kx_test_compile_options target)
  target_compile_options(${target} PRIVATE -fno-exceptions)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -O0 -gline-tables-only)
    if(KX_FUZZ)
      target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
  else()
    # In a batch, a test file's fixtures in an anonymous namespace count as
    # coming from a header; gcc would warn about each test derived from one.
    # -O0 rather than -Og: a sixth less compile time for a test batch.
    target_compile_options(${target} PRIVATE -O0 -g1 -Wno-subobject-linkage)
  endif()
endfunction()

# The order the shards run their tests in: shuffled with this seed, which
# each shard prints first ("Randomizing tests' orders with a seed of N"), so
# that a test that leans on what an earlier one left fails here rather
# than once tests are added. 0 draws a new seed each run.
set(KX_TEST_SEED 1 CACHE STRING "Seed of the test shards' shuffled order (0: a new one each run)")

# Runs a test program as a few processes, one Google Test shard each (about
# seven test files' worth, at most eight): starting a process per test costs
# more than most tests. A shard prints only its failures (with their
# messages) and its summary, so a failure stands out in a long log.
function(kx_test_shards target)
  list(LENGTH ARGN files)
  math(EXPR shards "(${files} + 6) / 7")
  if(shards GREATER 8)
    set(shards 8)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${target}.${index} COMMAND ${target}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target}.${index} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};GTEST_SHUFFLE=1;GTEST_RANDOM_SEED=${KX_TEST_SEED};GTEST_BRIEF=1")
  endforeach()
endfunction()

# kx_executable(<target> SOURCES <file>... LIBS <module target>...)
function(kx_executable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE -fno-exceptions)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_LIBS}>" Threads::Threads)
endfunction()

# kx_bench(<target> SOURCES <file>... LIBS <module target>...)
function(kx_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_LIBS}>"
    benchmark::benchmark Threads::Threads)
  if(KX_BENCH_BUILD_ONLY)
    # Without the optimiser the test helpers a benchmark shares with the
    # tests keep their calls into Google Test, which the optimiser drops.
    target_compile_options(${target} PRIVATE -O0 -g0)
    target_link_libraries(${target} PRIVATE GTest::gtest)
  endif()
  set_property(GLOBAL APPEND PROPERTY KX_BENCHES ${target})
endfunction()

# kx_fuzz_targets(<module target>...)
# Every *Fuzz.cpp of the source tree is a libFuzzer program named after its
# file. All of them are one executable, KxFuzzPrograms, linked once against
# the given module libraries (a link a program cost more than compiling
# it): each file's entry points are renamed after it, a generated table
# lists them, and the build links the executable under each program's name,
# which picks the program (Tests/Fuzz/FuzzMain.cpp). Crashes go to the
# fuzzer, not to the program's error reporter (Tests/Fuzz/FuzzSignals.cpp).
function(kx_fuzz_targets)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/Core/*Fuzz.cpp ${CMAKE_SOURCE_DIR}/Services/*Fuzz.cpp
    ${CMAKE_SOURCE_DIR}/Engine/*Fuzz.cpp ${CMAKE_SOURCE_DIR}/Game/*Fuzz.cpp
    ${CMAKE_SOURCE_DIR}/Kits/*Fuzz.cpp ${CMAKE_SOURCE_DIR}/Apps/*Fuzz.cpp)
  # The programs in name order: "<name>=<file>" sorts by the name.
  set(programs)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    list(APPEND programs "${name}=${source}")
  endforeach()
  list(SORT programs)
  list(LENGTH programs count)
  set(table ${CMAKE_BINARY_DIR}/KxFuzzPrograms.cpp)
  add_executable(KxFuzzPrograms ${sources} ${table}
    ${CMAKE_SOURCE_DIR}/Tests/Fuzz/FuzzMain.cpp ${CMAKE_SOURCE_DIR}/Tests/Fuzz/FuzzSignals.cpp)
  # Each program's file keeps its own file-local names.
  set_target_properties(KxFuzzPrograms PROPERTIES UNITY_BUILD OFF)
  target_link_options(KxFuzzPrograms PRIVATE -fsanitize=fuzzer)
  target_link_libraries(KxFuzzPrograms PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARGN}>" Threads::Threads)
  set(declarations)
  set(entries)
  foreach(program IN LISTS programs)
    string(REPLACE "=" ";" program ${program})
    list(GET program 0 name)
    list(GET program 1 source)
    file(STRINGS ${source} initializes REGEX "LLVMFuzzerInitialize")
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS
      LLVMFuzzerTestOneInput=KxFuzzRun${name} LLVMFuzzerInitialize=KxFuzzInitialize${name})
    string(APPEND declarations "extern \"C\" int KxFuzzRun${name}(const uint8_t*, size_t);\n")
    if(initializes)
      string(APPEND declarations "extern \"C\" int KxFuzzInitialize${name}(int*, char***);\n")
      string(APPEND entries "    {\"${name}\", KxFuzzRun${name}, KxFuzzInitialize${name}},\n")
    else()
      string(APPEND entries "    {\"${name}\", KxFuzzRun${name}, nullptr},\n")
    endif()
    add_custom_command(TARGET KxFuzzPrograms POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E rm -f ${name}
      COMMAND ${CMAKE_COMMAND} -E create_hardlink KxFuzzPrograms ${name}
      WORKING_DIRECTORY $<TARGET_FILE_DIR:KxFuzzPrograms> VERBATIM)
  endforeach()
  file(CONFIGURE OUTPUT ${table} @ONLY CONTENT
"// Written by the build (kx_fuzz_targets): the fuzz programs' entry points.
#include \"Tests/Fuzz/FuzzPrograms.h\"

${declarations}
namespace {

const SFuzzProgram kFuzzPrograms[] = {
${entries}};

}  // namespace

const SFuzzProgram* FuzzProgramTable(size_t* count) {
    *count = ${count};
    return kFuzzPrograms;
}
")
  add_custom_target(fuzzers DEPENDS KxFuzzPrograms)
endfunction()
