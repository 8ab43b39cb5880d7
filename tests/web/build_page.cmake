# Builds the web page with emscripten in its own build tree, configured
# once: cmake -DEMCMAKE=... -DSOURCE_DIR=... -DBUILD_DIR=... [-DFRESH=ON]
# [-DBUILD_TYPE=Debug] -P build_page.cmake. With FRESH, the tree is made
# anew, configured as a first build is, from the environment it is run in.
# BUILD_TYPE is Release unless given.
if(NOT BUILD_TYPE)
  set(BUILD_TYPE Release)
endif()
if(FRESH)
  file(REMOVE_RECURSE ${BUILD_DIR})
endif()
if(NOT EXISTS ${BUILD_DIR}/CMakeCache.txt)
  execute_process(COMMAND ${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR}
                          -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "emcmake cmake failed for the web page")
  endif()
endif()
# A build within a build: make's job server does not reach it, so it is
# given the cores itself (at most six, which a shared machine allows).
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 6)
  set(cores 6)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --parallel ${cores}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the web page did not build")
endif()
