// The memory check's source in the web page: the room in the wasm heap,
// which grows to a fixed maximum and has no kernel to ask. Only the page's
// engine, built with emscripten, includes it.
#pragma once

#include <emscripten/heap.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>

#include "memory_limits.h"

namespace memory_limits {

// How much the heap may still grow by (emscripten_get_heap_max less the
// break, sbrk(0)), and what malloc holds free within it (mallinfo).
class WasmHeap final : public MemorySource {
 public:
  Bytes available() const override {
    const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const struct mallinfo info = mallinfo();
    return roomInHeap(emscripten_get_heap_max(), brk, static_cast<Bytes>(info.fordblks));
  }
};

}  // namespace memory_limits
