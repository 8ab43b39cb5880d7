// The UnionFind class of main.cpp, for everything beside the dialogue that
// uses it: the explorer, the tests, the benchmarks and the fuzz targets.
// main.cpp is the class's one source; it is included here with its main
// renamed out of the way, and every other file reaches the class through
// this header (the CMake target union_find_class).
#pragma once

// main.cpp's `int main() {` becomes a declaration that nothing defines, then
// the dialogue as an inline function: several translation units of one
// program may include this header, and the dialogue is defined once.
#define main                  \
  union_find_main_declared(); \
  inline int union_find_main
#include "main.cpp"
#undef main
