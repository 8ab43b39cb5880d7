# Installs the program three ways, each under a scratch prefix, and checks
# that every installed document and manual page names only what is there:
#
#   cmake --install BUILD_DIR --prefix P        the prefix given at install time
#   cmake -DCMAKE_INSTALL_PREFIX=P, --install   the prefix given when configuring
#   DESTDIR=D cmake --install                   staged, as a package is built
#
# In each installed document (every Markdown file under the doc directory;
# the pictures and LICENSE link to nothing):
#   - every relative link finds its file;
#   - every relative file path it names, in `code` or in a code block, is
#     installed beside it or under the doc directory, or else is named as a
#     file of the source tree (see below), and is one there (paths under a
#     build directory, build*/..., are made by building, and only need the
#     naming). A word is taken for a path when it starts with the name of a
#     file or folder at the top of the source tree or of the installed
#     documents, or of a build directory;
#   - every command that needs the source (cmake, ctest) says so.
# A path or command is named as the source tree's when the document says
# "source tree" in its opening paragraph (the whole document is then about
# the source tree), in the paragraph, list item or table row where it
# stands, or, for a code block, in the paragraph just before it.
# In each manual page: the version is filled in, no placeholder is left,
# and every path it names under the doc directory is under the one of this
# prefix and is there.
# The web page, where this build made one and it is installed with the
# rest (DATADIR/union-find/web/index.html): every file it loads or links to
# is there, and one of its links is the installed tour.
#
# cmake -DSOURCE_DIR=. -DBUILD_DIR=build -DSCRATCH=build/install-check
#       -DGENERATOR="Unix Makefiles" -DCXX_COMPILER=c++ -DDOCDIR=share/doc/union-find
#       -DMANDIR=share/man -DBINDIR=bin -DDATADIR=share -DVERSION=1.5.0
#       -P tests/check_install.cmake

foreach(variable SOURCE_DIR BUILD_DIR SCRATCH GENERATOR CXX_COMPILER DOCDIR MANDIR BINDIR DATADIR
        VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_install.cmake needs -D${variable}=...")
  endif()
endforeach()
if(IS_ABSOLUTE "${DOCDIR}" OR IS_ABSOLUTE "${MANDIR}")
  message(FATAL_ERROR "the install check needs relative CMAKE_INSTALL_DOCDIR and _MANDIR")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/markdown.cmake)

# Notes one problem and goes on, so that one run shows them all.
function(fail)
  string(CONCAT problem ${ARGN})
  string(REPLACE ";" "${markdown_semicolon}" problem "${problem}")
  set_property(GLOBAL APPEND PROPERTY problems "${problem}")
endfunction()

# Checks the words of code (a code block's lines, or the text of `code`
# spans) from a document: its relative file paths, and whether it runs a
# command that needs the source. `marked` says whether the source tree is
# named where the code stands.
function(check_code doc root code marked)
  get_filename_component(here "${doc}" DIRECTORY)
  string(REPLACE "${root}/" "" shown "${doc}")
  split_lines("${code}" lines)
  foreach(line IN LISTS lines)
    restore("${line}" line)
    if(NOT line MATCHES "[^ \t]")
      continue()
    endif()
    string(STRIP "${line}" command)
    if(command MATCHES "^(\\$ )?(sudo )?(cmake|ctest)( |$)" AND NOT marked)
      fail("${shown}: `${command}` needs the source, and nothing where it stands "
           "says so (name the source tree there)")
    endif()
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    foreach(word IN LISTS words)
      # What stands around a path in a shell line: quotes, redirections,
      # an option's name, a sentence's punctuation.
      string(REGEX REPLACE ".*=" "" word "${word}")
      string(REGEX REPLACE "^[<>|&(\"']+" "" word "${word}")
      string(REGEX REPLACE "[.,:)\"']+$" "" word "${word}")
      if(NOT word MATCHES "^[A-Za-z0-9_.][A-Za-z0-9_./+-]*$" OR NOT word MATCHES "[A-Za-z]")
        continue()
      endif()
      # A word is taken for a path of this project when it starts where the
      # project has something: at the top of the source tree or of what is
      # installed, or in a build directory. Others (a ratio's name, a data
      # set the reader downloads) are not its paths. A bare name must have a
      # dot, as a file's name has, to be taken for one.
      string(REGEX REPLACE "/$" "" path "${word}")
      string(REGEX REPLACE "/.*" "" first "${path}")
      if(NOT word MATCHES "/" AND NOT word MATCHES "\\." OR first STREQUAL "..")
        continue()
      endif()
      if(NOT (EXISTS "${SOURCE_DIR}/${first}" OR EXISTS "${here}/${first}"
              OR EXISTS "${root}/${DOCDIR}/${first}" OR first MATCHES "^build[^/]*$"))
        continue()
      endif()
      if(EXISTS "${here}/${path}" OR EXISTS "${root}/${DOCDIR}/${path}")
        continue()
      endif()
      if(NOT marked)
        fail("${shown} names ${word}, which is not installed, and nothing where "
             "it stands says that it is a file of the source tree")
      elseif(NOT path MATCHES "^build[^/]*(/|$)" AND NOT EXISTS "${SOURCE_DIR}/${path}")
        fail("${shown} names ${word} as a file of the source tree, "
             "but the source tree has no ${path}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Checks one paragraph, list item or table row of prose: its `code` spans.
function(check_prose doc root text marked)
  if(text MATCHES "source tree")
    set(marked TRUE)
  endif()
  string(REGEX MATCHALL "`[^`]+`" spans "${text}")
  foreach(span IN LISTS spans)
    string(REGEX REPLACE "^`(.*)`$" "\\1" span "${span}")
    check_code("${doc}" "${root}" "${span}" ${marked})
  endforeach()
endfunction()

function(check_document doc root)
  get_filename_component(here "${doc}" DIRECTORY)
  string(REPLACE "${root}/" "" shown "${doc}")
  file(READ "${doc}" text)

  string(REGEX MATCHALL "\\]\\([^)#:]+(#[^)]*)?\\)" links "${text}")
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\]\\(([^)#]*).*$" "\\1" target "${link}")
    # A link to the web page may carry its state after a '?'.
    string(REGEX REPLACE "\\?.*$" "" target "${target}")
    if(target MATCHES "(^|/)union-find/web/index\\.html$" AND NOT EXISTS "${here}/${target}"
       AND NOT EXISTS "${page_build}/cmake_install.cmake")
      # The page is installed by its own build (emcmake), which is not here.
      message(STATUS "${shown} links to the web page, not built here: not checked")
      continue()
    endif()
    if(NOT EXISTS "${here}/${target}")
      fail("${shown} links to ${target}, which is not installed beside it")
    endif()
  endforeach()

  # The text before the first section heading is the opening paragraph.
  set(whole FALSE)
  string(FIND "${text}" "\n## " first_section)
  string(SUBSTRING "${text}" 0 ${first_section} opening)
  string(REGEX REPLACE "[ \t\n]+" " " opening "${opening}")
  if(opening MATCHES "source tree")
    set(whole TRUE)
  endif()

  split_lines("${text}" lines)
  set(in_code FALSE)
  set(block "")       # the paragraph, list item or table row being read
  set(lead_in "")     # the prose just before a code block
  set(code "")
  foreach(line IN LISTS lines)
    restore("${line}" line)
    if(line MATCHES "^[ \t]*```")
      if(in_code)
        set(marked ${whole})
        if(lead_in MATCHES "source tree")
          set(marked TRUE)
        endif()
        check_code("${doc}" "${root}" "${code}" ${marked})
        set(code "")
        set(in_code FALSE)
      else()
        if(NOT block STREQUAL "")
          check_prose("${doc}" "${root}" "${block}" ${whole})
          set(lead_in "${block}")
          set(block "")
        endif()
        set(in_code TRUE)
      endif()
      continue()
    endif()
    if(in_code)
      string(APPEND code "${line}\n")
      continue()
    endif()
    # A blank line, a heading, a list item or a table row starts a new block.
    if(line MATCHES "^[ \t]*$" OR line MATCHES "^#" OR line MATCHES "^[ \t]*([-*]|[0-9]+\\.) "
       OR line MATCHES "^[ \t]*\\|")
      if(NOT block STREQUAL "")
        check_prose("${doc}" "${root}" "${block}" ${whole})
        set(lead_in "${block}")
        set(block "")
      endif()
      if(line MATCHES "^#")
        set(lead_in "")
      endif()
      if(line MATCHES "^[ \t]*$" OR line MATCHES "^#")
        continue()
      endif()
    endif()
    string(APPEND block " ${line}")
  endforeach()
  if(NOT block STREQUAL "")
    check_prose("${doc}" "${root}" "${block}" ${whole})
  endif()
  if(in_code)
    fail("${shown}: a code block is never closed")
  endif()
endfunction()

function(check_manual_page page destdir prefix)
  set(root "${destdir}${prefix}")
  string(REPLACE "${root}/" "" shown "${page}")
  file(READ "${page}" text)
  if(NOT text MATCHES "\n?\\.TH [^\n]*\"[^\"\n]* ${VERSION}\"")
    fail("${shown}: its .TH line does not give the version ${VERSION}")
  endif()
  if(text MATCHES "@[A-Z_]+@")
    fail("${shown} still holds the placeholder ${CMAKE_MATCH_0}")
  endif()
  string(REGEX MATCHALL "[^ \t\n\"]*/${DOCDIR}[^ \t\n\"]*" paths "${text}")
  foreach(path IN LISTS paths)
    string(REGEX REPLACE "\\\\f[BIRP]" "" path "${path}")
    string(REGEX REPLACE "[.,;)]+$" "" path "${path}")
    string(FIND "${path}/" "${prefix}/${DOCDIR}/" at)
    if(NOT at EQUAL 0)
      fail("${shown} names ${path}, which is not under ${prefix}/${DOCDIR}")
    elseif(NOT EXISTS "${destdir}${path}")
      fail("${shown} names ${path}, which is not installed")
    endif()
  endforeach()
endfunction()

# Checks the installed web page: what it loads and links to (src="...",
# href="..." with no scheme) is installed, and it links to the tour.
function(check_page page root)
  get_filename_component(here "${page}" DIRECTORY)
  string(REPLACE "${root}/" "" shown "${page}")
  if(NOT EXISTS "${page}")
    fail("the web page was built, but the install has no ${shown}")
    return()
  endif()
  file(READ "${page}" text)
  string(REGEX MATCHALL "(href|src)=\"[^\"#:?]+[\"#?]" links "${text}")
  set(tour "${root}/${DOCDIR}/docs/tour.md")
  set(links_to_tour FALSE)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^[a-z]+=\"(.*).$" "\\1" target "${link}")
    if(NOT EXISTS "${here}/${target}")
      fail("${shown} links to ${target}, which is not installed beside it")
    endif()
    cmake_path(SET resolved NORMALIZE "${here}/${target}")
    if(resolved STREQUAL tour)
      set(links_to_tour TRUE)
    endif()
  endforeach()
  if(NOT links_to_tour)
    fail("${shown} does not link to the installed tour, ${DOCDIR}/docs/tour.md")
  endif()
endfunction()

# Checks what was installed for the given prefix, under the given DESTDIR
# (empty for none).
function(check_installed how destdir prefix)
  set(root "${destdir}${prefix}")
  message(STATUS "Checking the install ${how}")
  foreach(file "${BINDIR}/union-find" "${DOCDIR}/README.md" "${DOCDIR}/LICENSE"
          "${DOCDIR}/NEWS.md"
          "${MANDIR}/man1/union-find.1")
    if(NOT EXISTS "${root}/${file}")
      fail("the install ${how} has no ${file}")
    endif()
  endforeach()
  file(READ "${root}/${MANDIR}/man1/union-find.1" page)
  string(FIND "${page}" "${prefix}/${DOCDIR}/LICENSE" at)
  if(at EQUAL -1)
    fail("the manual page does not name the licence as ${prefix}/${DOCDIR}/LICENSE")
  endif()

  file(GLOB_RECURSE documents "${root}/${DOCDIR}/*.md")
  foreach(doc IN LISTS documents)
    check_document("${doc}" "${root}")
  endforeach()
  file(GLOB pages "${root}/${MANDIR}/man1/*")
  foreach(page IN LISTS pages)
    check_manual_page("${page}" "${destdir}" "${prefix}")
  endforeach()
  if(EXISTS "${page_build}/cmake_install.cmake")
    check_page("${root}/${DATADIR}/union-find/web/index.html" "${root}")
  endif()
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed:\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")

set(prefix "${SCRATCH}/given-at-install")
# The web page, where this build made one (UNION_FIND_WEB_TESTS), is
# installed to each prefix too: the tour's link to it must then find it.
set(page_build "${BUILD_DIR}/web-build")
function(install_page prefix)
  if(EXISTS "${page_build}/cmake_install.cmake")
    run(${CMAKE_COMMAND} -E env DESTDIR=${ARGN} ${CMAKE_COMMAND} --install "${page_build}"
        --prefix "${prefix}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
install_page("${prefix}")
check_installed("with --prefix" "" "${prefix}")

set(prefix "${SCRATCH}/given-when-configuring")
set(build "${SCRATCH}/build")
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}"
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF
    -DCMAKE_INSTALL_PREFIX=${prefix} -DCMAKE_INSTALL_DOCDIR=${DOCDIR}
    -DCMAKE_INSTALL_MANDIR=${MANDIR} -DCMAKE_INSTALL_BINDIR=${BINDIR})
run(${CMAKE_COMMAND} --build "${build}" --target union-find union-find-explore)
run(${CMAKE_COMMAND} --install "${build}")
install_page("${prefix}")
check_installed("with -DCMAKE_INSTALL_PREFIX" "" "${prefix}")

set(stage "${SCRATCH}/stage")
run(${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install "${build}")
install_page("${prefix}" "${stage}")
check_installed("with DESTDIR" "${stage}" "${prefix}")

get_property(problems GLOBAL PROPERTY problems)
if(problems)
  list(LENGTH problems count)
  list(JOIN problems "\n  " problems)
  string(REPLACE "${markdown_semicolon}" ";" problems "${problems}")
  message(FATAL_ERROR "${count} problems in what was installed (kept under ${SCRATCH}):\n"
                      "  ${problems}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
