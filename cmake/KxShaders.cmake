# kx_shaders(<target> <file>...)
# Assembles shader files (*.vsh, *.psh) with ShaderAsm at build time into
# headers for <target>: <folder>/<Name>.vsh becomes "<folder>/<Name>.vsh.h"
# (folder relative to the checkout, under the build's kx-shaders folder)
# with the array SHADER_<NAME>_VSH, <NAME> being the file name in capitals
# with '_' between its words (TestFlatColor.psh: SHADER_TEST_FLAT_COLOR_PSH).
# An edited shader assembles again and rebuilds what includes its header.
# The headers are made by a target of their own that <target> depends on,
# so that the function serves targets of other folders too.
function(kx_shaders target)
  set(root ${CMAKE_BINARY_DIR}/kx-shaders)
  set(headers)
  foreach(source IN LISTS ARGN)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    get_filename_component(name ${source} NAME_WE)
    get_filename_component(kind ${source} LAST_EXT)
    string(SUBSTRING ${kind} 1 -1 kind)
    string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" words ${name})
    string(TOUPPER "SHADER_${words}_${kind}" array)
    set(header ${root}/${relative}.h)
    get_filename_component(folder ${header} DIRECTORY)
    # Run from the checkout with the relative path, so that the header names
    # no absolute path and the compiler cache serves other clones too.
    add_custom_command(OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ShaderAsm -h ${array} ${relative} ${header}
      DEPENDS ${source} ShaderAsm
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      COMMENT "Assembling ${relative}"
      VERBATIM)
    list(APPEND headers ${header})
  endforeach()
  get_property(count GLOBAL PROPERTY KX_SHADER_TARGETS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR next "${count} + 1")
  set_property(GLOBAL PROPERTY KX_SHADER_TARGETS ${next})
  set(shaders ${target}Shaders${count})
  add_custom_target(${shaders} DEPENDS ${headers})
  add_dependencies(${target} ${shaders})
  target_include_directories(${target} PRIVATE ${root})
endfunction()
