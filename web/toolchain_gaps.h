// What Debian's emscripten (3.1.6) lacks that the class's source uses,
// given to every file of the page's build on the compiler's command line
// (-include). Each piece is needed only where the toolchain lacks it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <type_traits>

// libc++ 14 has no std::make_unique_for_overwrite (C++20), which main.cpp
// uses for its arrays. This is its array form, as the standard gives it.
#ifndef __cpp_lib_smart_ptr_for_overwrite
namespace std {
template <class T>
  requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}
}  // namespace std
#endif

// answer_reader.h, which main.cpp includes for its dialogue, looks into
// glibc's FILE for what stdin has buffered; musl keeps FILE opaque. The page
// never runs the dialogue, so only the names must exist: the fields below
// are never read.
#if !defined(__GLIBC__) && !defined(UNION_FIND_READER_WITHOUT_STDIO_INTERNALS)
struct _IO_FILE {
  char* _IO_read_ptr;
  char* _IO_read_end;
  char* _IO_read_base;
};
#endif
