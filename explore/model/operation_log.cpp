// The log of operations. See operation_log.h.

#include "operation_log.h"

#include <algorithm>
#include <bit>
#include <new>

namespace union_find_explore {

std::size_t OperationLog::blockSize(std::size_t block) {
  return std::size_t{1} << (kFirstShift + std::min<std::size_t>(block, kDoublings));
}

// The index of a block's first operation.
std::size_t OperationLog::blockStart(std::size_t block) {
  const std::size_t first = std::size_t{1} << kFirstShift;
  if (block <= kDoublings) {
    return first * ((std::size_t{1} << block) - 1);
  }
  return first * ((std::size_t{1} << (kDoublings + 1)) - 1) +
         (block - kDoublings - 1) * blockSize(block);
}

std::size_t OperationLog::size() const {
  if (blocks_.empty()) {
    return 0;
  }
  const std::size_t last = blocks_.size() - 1;
  return blockStart(last) + static_cast<std::size_t>(at_ - blocks_[last].get());
}

Operation OperationLog::operator[](std::size_t i) const {
  const std::size_t first = std::size_t{1} << kFirstShift;
  const std::size_t doubled = first * ((std::size_t{1} << (kDoublings + 1)) - 1);
  std::size_t block = 0;
  if (i < doubled) {
    block = static_cast<std::size_t>(std::bit_width(i / first + 1)) - 1;
  } else {
    block = kDoublings + 1 + (i - doubled) / blockSize(kDoublings);
  }
  constexpr std::uint64_t node = (std::uint64_t{1} << 31) - 1;
  const std::uint64_t op = blocks_[block][i - blockStart(block)];
  return {static_cast<Kind>(op >> 62), static_cast<int>((op >> 31) & node),
          static_cast<int>(op & node)};
}

bool OperationLog::grow() {
  if (stopped_) {
    return false;
  }
  const std::size_t operations = blockSize(blocks_.size());
  const std::uint64_t bytes = operations * sizeof(std::uint64_t);
  if (mayGrow_ && room_ < bytes && !askRoom(bytes)) {
    stopped_ = true;
    return false;
  }
  try {
    blocks_.reserve(blocks_.size() + 1);
    blocks_.emplace_back(new std::uint64_t[operations]);
  } catch (const std::bad_alloc&) {
    stopped_ = true;
    return false;
  }
  at_ = blocks_.back().get();
  end_ = at_ + operations;
  room_ = mayGrow_ ? room_ - bytes : 0;
  return true;
}

// Asks the check for room for the block of `bytes` and more: as much as
// the log holds (at least kFirstRoom, at most kMostRoom), in whole blocks;
// for the block alone where that is refused.
bool OperationLog::askRoom(std::uint64_t bytes) {
  const std::uint64_t held = size() * sizeof(std::uint64_t);
  const std::uint64_t wanted = std::min(std::max(held, kFirstRoom), kMostRoom);
  const std::uint64_t more = (wanted + bytes - 1) / bytes * bytes;  // whole blocks
  // The check's answer stands from here: what it granted before is gone.
  room_ = 0;
  if (more > bytes && mayGrow_(more)) {
    room_ = more;
    return true;
  }
  if (mayGrow_(bytes)) {
    room_ = bytes;
    return true;
  }
  return false;
}

void OperationLog::release() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  at_ = end_ = nullptr;
  stopped_ = true;
  room_ = 0;
}
}  // namespace union_find_explore
