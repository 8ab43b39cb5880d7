# The source tree's layers, kept one way: every #include of a file of the
# project names it by its path from the including file, the file is there,
# and it lies in a layer that the including file's layer may use. Nothing
# includes main.cpp, and nothing renames main.
#
#   cmake -DSOURCE_DIR=<the source tree> -P tests/check_layers.cmake
#
# A layer is known by its folder. From the bottom up:
#
#   platform          what the machine gives: memory, descriptors, messages
#   structure         the class and its listing                   on platform
#   input             the answers' reader, words and plain pairs  on platform
#   explore/model     the observed forest, its log, the baselines on structure, platform
#   explore/views     text and DOT drawings of the model          on model, structure, platform
#   explore/session   lines, commands, the screen, the --dot file on views, model, input, platform
#   explore (main.cpp), the explorer's program                    on session, input, platform
#   dialogue          main.cpp and dialogue.h, union-find itself  on structure, input, platform
#   web               the page's engine                           on the explorer's layers, input, platform
#
# tests/, bench/ and fuzz/ stand beside the tree and may use any layer.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "give -DSOURCE_DIR=<the source tree>")
endif()

set(uses_platform platform)
set(uses_structure structure platform)
set(uses_input input platform)
set(uses_model model structure platform)
set(uses_views views model structure platform)
set(uses_session session views model input platform)
set(uses_explorer explorer session input platform)
set(uses_dialogue dialogue structure input platform)
set(uses_web web session views model structure input platform)
set(uses_outside outside explorer session views model structure input platform dialogue web)

# The layer of a file, by its path in the tree.
function(layer_of path out)
  if(path MATCHES "^(platform|structure|input)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^explore/(model|views|session)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^explore/[^/]+$")
    set(${out} explorer PARENT_SCOPE)
  elseif(path MATCHES "^(main\\.cpp|dialogue\\.h)$")
    set(${out} dialogue PARENT_SCOPE)
  elseif(path MATCHES "^web/")
    set(${out} web PARENT_SCOPE)
  elseif(path MATCHES "^(tests|bench|fuzz)/")
    set(${out} outside PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES false
     ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.c)
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|\\.git)/|(^|/)(node_modules|CMakeFiles)/")

set(problems)
foreach(source IN LISTS sources)
  layer_of(${source} layer)
  if(NOT layer)
    list(APPEND problems "${source} lies in no layer: give it a folder of one")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines
       REGEX "^[ \t]*#[ \t]*(include[ \t]*[\"<]|define[ \t]+main([^A-Za-z0-9_]|$))")
  get_filename_component(folder ${source} DIRECTORY)
  foreach(line IN LISTS lines)
    if(line MATCHES "define[ \t]+main([^A-Za-z0-9_]|$)")
      list(APPEND problems "${source} renames main: ${line}")
      continue()
    endif()
    # A file of the project's own named in angle brackets, from the top of
    # the tree, would be found only through an include directory.
    if(line MATCHES "include[ \t]*<([^>]+)>")
      if(EXISTS ${SOURCE_DIR}/${CMAKE_MATCH_1} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${CMAKE_MATCH_1})
        list(APPEND problems "${source} includes <${CMAKE_MATCH_1}>, a file of the project's, \
by an include directory: name it by its path from the including file")
      endif()
      continue()
    endif()
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    if(folder)
      set(target "${folder}/${included}")
    else()
      set(target "${included}")
    endif()
    cmake_path(NORMAL_PATH target)
    if(NOT EXISTS ${SOURCE_DIR}/${target} OR target MATCHES "^\\.\\./")
      list(APPEND problems
           "${source} includes \"${included}\", which is no file at that path from it")
      continue()
    endif()
    if(target STREQUAL "main.cpp")
      list(APPEND problems "${source} includes main.cpp, which only defines the program's main")
      continue()
    endif()
    layer_of(${target} target_layer)
    if(NOT target_layer IN_LIST uses_${layer})
      list(APPEND problems
           "${source} (${layer}) includes ${target} (${target_layer}), which its layer may not use")
    endif()
  endforeach()
endforeach()

# Nor does a build rename main, by a definition handed to the compiler.
file(GLOB_RECURSE build_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/CMakeLists.txt
     ${SOURCE_DIR}/*/CMakeLists.txt ${SOURCE_DIR}/*.cmake)
list(FILTER build_files EXCLUDE REGEX "^(build[^/]*|\\.git)/|(^|/)(node_modules|CMakeFiles)/")
foreach(build_file IN LISTS build_files)
  file(STRINGS ${SOURCE_DIR}/${build_file} renames REGEX "(-D|[ \t(\"])main=")
  foreach(line IN LISTS renames)
    list(APPEND problems "${build_file} renames main: ${line}")
  endforeach()
endforeach()

list(LENGTH sources count)
if(problems)
  list(LENGTH problems found)
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "${found} problems in the includes of ${count} files:\n  ${problems}")
endif()
message(STATUS "The includes of ${count} files run one way, down the layers")
