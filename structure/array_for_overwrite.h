// Storage for n elements that the caller fills at once, for the structure's
// arrays and the listing's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// std::make_unique_for_overwrite<T[]>(n): n elements left uninitialised, for
// the caller fills them at once. libc++ 14 lacks it; new T[n] is the
// same thing. A count whose bytes overflow is refused here, as every
// compiler's new T[n] should but not every one's sanitizer does.
template <typename T>
std::unique_ptr<T[]> arrayForOverwrite(std::size_t n) {
  if (n > PTRDIFF_MAX / sizeof(T)) {
    throw std::bad_array_new_length();
  }
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T[]>(n);
#else
  return std::unique_ptr<T[]>(new T[n]);
#endif
}
