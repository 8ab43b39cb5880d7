# Installs the build under a scratch prefix and checks that the installed
# documents point at each other where they now are: the manual page names
# the tour under that prefix, and every relative link of the README finds
# its file beside the installed README.
#
# cmake -DBUILD_DIR=build -DPREFIX=/tmp/somewhere -P tests/check_install.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install into ${PREFIX} failed")
endif()

set(docdir "${PREFIX}/share/doc/union-find")
set(tour "${docdir}/docs/tour.md")
file(READ "${PREFIX}/share/man/man1/union-find.1" page)
string(FIND "${page}" ".IR ${tour} ," at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed manual page does not name the tour as ${tour}")
endif()
if(NOT EXISTS "${tour}")
  message(FATAL_ERROR "the tour that the manual page names is not at ${tour}")
endif()

file(READ "${docdir}/README.md" readme)
string(REGEX MATCHALL "\\]\\([^)#:]+\\)" links "${readme}")
if(NOT links)
  message(FATAL_ERROR "the installed README has no relative links to check")
endif()
foreach(link IN LISTS links)
  string(REGEX REPLACE "^\\]\\((.*)\\)$" "\\1" target "${link}")
  if(NOT EXISTS "${docdir}/${target}")
    message(FATAL_ERROR "the installed README links to ${target}, which is not at ${docdir}/${target}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
