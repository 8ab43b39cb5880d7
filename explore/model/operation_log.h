// The log of operations that `compare` replays: every operation that
// changes the forest, in the order it was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace union_find_explore {

// The operations that change the forest, in the order they were made, as
// `compare` replays them.
enum class Kind : std::uint8_t { unite, find, connected };

struct Operation {
  Kind kind;
  int a;
  int b;  // 0 for a find
};

// The name of an operation's kind: the command that asks for it, and the
// word that heads its step.
constexpr std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::unite:
      return "union";
    case Kind::find:
      return "find";
    case Kind::connected:
      break;
  }
  return "connected";
}

// The operations so far, 8 bytes each, in blocks that never move: the log
// grows with the input, so its room is asked of the memory check before it
// is taken, and a full log costs no copy. The blocks double from 4 KiB up
// to 1 MiB, then stay at 1 MiB, so that a short exploration takes little.
// The check is asked for room beyond the block at hand: at first 1 MiB,
// then as much again as the log holds, up to 64 MiB at a time, so that a
// log of 160 MiB asks about ten times. Room granted holds only until
// something else asks the check (forgetRoom()): what it found then did not
// count the log's room still to be taken. Where the check refuses the
// larger room, it is asked for the block alone.
//
// Where the check says no (or an allocation fails), the log stops: it
// keeps the first operations, says it has stopped, and everything that
// does not need it goes on.
class OperationLog {
 public:
  // Asked before the log takes `bytes` more; false stops the log there.
  using MayGrow = std::function<bool(std::uint64_t bytes)>;

  explicit OperationLog(MayGrow mayGrow = {}) : mayGrow_(std::move(mayGrow)) {}
  OperationLog(const OperationLog&) = delete;
  OperationLog& operator=(const OperationLog&) = delete;

  // Keeps op; false, keeping nothing, once the log has stopped.
  bool push(Operation op) {
    if (at_ == end_ && !grow()) {
      return false;
    }
    *at_++ = (static_cast<std::uint64_t>(op.kind) << 62) |
             (static_cast<std::uint64_t>(op.a) << 31) | static_cast<std::uint64_t>(op.b);
    return true;
  }
  std::size_t size() const;
  Operation operator[](std::size_t i) const;
  // Whether memory ran short for an operation, which is not kept, nor any after it.
  bool stopped() const { return stopped_; }
  // Gives the blocks back; the log keeps nothing more.
  void release();
  // Forgets the room the check granted and the log has not yet taken: the
  // next block asks again.
  void forgetRoom() { room_ = 0; }

 private:
  static constexpr int kFirstShift = 9;  // the first block: 2^9 operations, 4 KiB
  static constexpr int kDoublings = 8;   // then twice as many, up to 2^17, 1 MiB
  static constexpr std::uint64_t kFirstRoom = std::uint64_t{1} << 20;  // asked first: 1 MiB
  static constexpr std::uint64_t kMostRoom = std::uint64_t{1} << 26;   // asked at most: 64 MiB
  bool grow();
  bool askRoom(std::uint64_t bytes);
  static std::size_t blockSize(std::size_t block);
  static std::size_t blockStart(std::size_t block);

  // Each operation is the kind in the top two bits, then a and b in 31 each.
  std::vector<std::unique_ptr<std::uint64_t[]>> blocks_;
  std::uint64_t* at_ = nullptr;   // where the next operation goes in the last block
  std::uint64_t* end_ = nullptr;  // the end of the last block
  bool stopped_ = false;
  std::uint64_t room_ = 0;  // bytes the check granted that the blocks have not yet taken
  MayGrow mayGrow_;
};

}  // namespace union_find_explore
