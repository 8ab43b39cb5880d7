# Takes the functions a step runs out of the headers that the page was
# compiled from, into a script the page loads (code-source.js), so that the
# code the page shows is the code it runs:
#   cmake -DCLASS=structure/union_find.h -DBASELINE=explore/model/baselines.h
#         -DOUTPUT=code-source.js -P code_source.cmake
# Each function is found by its name where it is defined, and taken byte for
# byte from its first line to its closing brace. A function not found stops
# the build: the page would show code that is not there.

# The definition of name in text, whose first line matches head and whose
# last is the closing brace at close (its indentation), in out as a JSON
# string.
function(take_function text head close name out)
  string(REGEX MATCH "\n${head}\\([^\n]*\\) {\n" found "${text}")
  if(found STREQUAL "")
    message(FATAL_ERROR "code_source.cmake: no definition of ${name}")
  endif()
  string(FIND "${text}" "${found}" start)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n${close}}\n" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "code_source.cmake: no end to ${name}")
  endif()
  string(LENGTH "${close}}" closing)
  math(EXPR end "${end} + 1 + ${closing}")
  string(SUBSTRING "${rest}" 0 ${end} body)
  string(REPLACE "\\" "\\\\" body "${body}")
  string(REPLACE "\"" "\\\"" body "${body}")
  string(REPLACE "\n" "\\n" body "${body}")
  set(${out} "\"${body}\"" PARENT_SCOPE)
endfunction()

file(READ ${CLASS} class_text)
file(READ ${BASELINE} baseline_text)
# The parts are strings, never lists: the code is full of semicolons.
set(class_parts "")
foreach(name getGroup doCompress unify isConnected)
  take_function("${class_text}" "  [A-Za-z_][^\n(=]* ${name}" "  " ${name} body)
  string(APPEND class_parts "    ${name}: ${body},\n")
endforeach()
set(baseline_parts "")
foreach(name find unite merge)
  take_function("${baseline_text}" "(template <[^\n]*>\n)?[A-Za-z_][^\n(=]* Baseline::${name}" "" ${name} body)
  string(APPEND baseline_parts "    ${name}: ${body},\n")
endforeach()
set(script "// Made by web/code_source.cmake from the headers the page was compiled
// from: do not edit.
self.UnionFindSource = {
  theClass: {
${class_parts}  },
  baseline: {
${baseline_parts}  },
};
")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL script)
  file(WRITE ${OUTPUT} "${script}")
endif()
