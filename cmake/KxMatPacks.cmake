# kx_mat_packs(<header> PREFIX <name> TARGETS <target>... SOURCES <file>...
#              [DEPENDS <file>...])
# Builds pack descriptions (*.matpack) and shaders (*.vsh, *.psh) with
# MatPack at build time into one header <header> for the targets, under the
# build's kx-mat-packs folder: <Name>.matpack becomes the byte array
# <PREFIX>_PACK_<NAME>, <Name>.psh the token array <PREFIX>_SHADER_<NAME>_PSH
# (<NAME> in capitals with '_' between its words). DEPENDS names the files
# that the descriptions include or read, so that editing any of them builds
# the header again. The header is made by a target of its own that the
# targets depend on.
function(kx_mat_packs header)
  cmake_parse_arguments(ARG "" "PREFIX" "TARGETS;SOURCES;DEPENDS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/kx-mat-packs)
  set(output ${root}/${header})
  set(relatives)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    list(APPEND relatives ${relative})
  endforeach()
  list(SORT relatives)
  # Run from the checkout with relative paths, so that the header names no
  # absolute path and the compiler cache serves other clones too.
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${root}
    COMMAND MatPack -h ${ARG_PREFIX} ${output} ${relatives}
    DEPENDS ${ARG_SOURCES} ${ARG_DEPENDS} MatPack
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Building the material packs of ${header}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER ${header} name)
  add_custom_target(${name}Build DEPENDS ${output})
  foreach(target IN LISTS ARG_TARGETS)
    add_dependencies(${target} ${name}Build)
    target_include_directories(${target} PRIVATE ${root})
  endforeach()
endfunction()

# kx_mat_pack_folder(<header> PREFIX <name> FOLDER <folder> TARGETS <target>...)
# kx_mat_packs over every description and shader of a folder, with the
# folder's *.inc files as what they include; test targets that do not exist
# in this build are left out.
function(kx_mat_pack_folder header)
  cmake_parse_arguments(ARG "" "PREFIX;FOLDER" "TARGETS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${ARG_FOLDER}/*.matpack ${ARG_FOLDER}/*.vsh ${ARG_FOLDER}/*.psh)
  file(GLOB includes CONFIGURE_DEPENDS ${ARG_FOLDER}/*.inc)
  set(targets)
  foreach(target IN LISTS ARG_TARGETS)
    if(TARGET ${target})
      list(APPEND targets ${target})
    endif()
  endforeach()
  kx_mat_packs(${header} PREFIX ${ARG_PREFIX} TARGETS ${targets}
    SOURCES ${sources} DEPENDS ${includes})
endfunction()
