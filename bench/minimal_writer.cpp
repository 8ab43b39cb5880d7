// A yardstick for the dialogue benchmark: writes the same bytes as
// union-find does for a well-formed scripted dialogue (a count, then pairs
// in range, ending in one group), with one write call at each line end and
// one before each read of input (three a turn), cheaply: one scan of the
// nodes a pass, digits copied two at a time from a table straight into one
// buffer sized for the longest line (so no entry checks for room), and the
// buffer handed to write(2) directly. union-find makes the same calls
// while its lines fit its 64 KiB listing buffer, and one more for each
// further 64 KiB of a longer one. dialogue_floor.c, the tighter floor,
// writes only when its buffer is full.
//
// It trusts its input and checks nothing: it exists to show what the
// output alone costs.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One buffer, sized in main for the longest line; `end` is where the next
// byte goes.
char* buffer = nullptr;
char* end = nullptr;

void put(const char* text) { end = std::copy_n(text, std::strlen(text), end); }

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes a number of 0 or more in decimal at out and returns its end. Most
// numbers in a listing have four digits or fewer: each length has its own
// branch; longer numbers write their high part first, then four digits.
char* putDecimal(char* out, unsigned value) {
  const auto pair = [](unsigned twoDigits) { return &kPairs[std::size_t{2} * twoDigits]; };
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) {
    std::memcpy(out, pair(value), 2);
    return out + 2;
  }
  if (value < 1000) {
    *out = static_cast<char>('0' + value / 100);
    std::memcpy(out + 1, pair(value % 100), 2);
    return out + 3;
  }
  if (value >= 10000) {
    out = putDecimal(out, value / 10000);
    value %= 10000;
  }
  std::memcpy(out, pair(value / 100), 2);
  std::memcpy(out + 2, pair(value % 100), 2);
  return out + 4;
}

void putNumber(long value) {
  if (value < 0) {
    *end++ = '-';
    value = -value;
  }
  end = putDecimal(end, static_cast<unsigned>(value));
}

// Hands everything formatted so far to standard output in one call.
void flush() {
  const char* done = buffer;
  while (done < end) {
    const ssize_t n = write(1, done, static_cast<std::size_t>(end - done));
    if (n <= 0) {
      std::perror("minimal-writer: write");
      std::_Exit(1);
    }
    done += n;
  }
  end = buffer;
}

void endLine() {
  *end++ = ('\n');
  flush();
}

bool readNumber(int& value) {
  flush();
  return std::scanf("%d", &value) == 1;
}

}  // namespace

int main() {
  char greeting[64];
  buffer = end = greeting;
  put("Union Find\nHow many nodes would you like? ");
  int n = 0;
  readNumber(n);
  // The longest line is a listing of n entries of at most 23 bytes each.
  std::vector<char> storage(256 + 23 * static_cast<std::size_t>(n));
  buffer = end = storage.data();
  std::vector<int> parent(static_cast<std::size_t>(n));
  std::vector<int> size(static_cast<std::size_t>(n), 1);
  for (int i = 0; i < n; ++i) {
    parent[static_cast<std::size_t>(i)] = i;
  }
  const auto root = [&parent](int x) {
    while (parent[static_cast<std::size_t>(x)] != x) {
      x = parent[static_cast<std::size_t>(x)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    }
    return x;
  };
  put("UnionFind constructor: Creating ");
  putNumber(n);
  put(" nodes ");
  endLine();
  for (int groups = n; groups >= 2; --groups) {
    put("printGroups(id:size): ");
    char* p = end;  // a local cursor keeps the hot loop free of reloads
    for (int x = 0; x < n; ++x) {
      const int groupSize = size[static_cast<std::size_t>(x)];
      if (groupSize != 0) {
        p = putDecimal(p, static_cast<unsigned>(x));
        *p++ = ':';
        p = putDecimal(p, static_cast<unsigned>(groupSize));
        *p++ = ',';
        *p++ = ' ';
      }
    }
    end = p;
    endLine();
    put("What nodes two would you like to unify (between 0 & ");
    putNumber(n - 1);
    put(") ? ");
    int a = 0;
    int b = 0;
    readNumber(a);
    readNumber(b);
    put("Unifying ");
    putNumber(a);
    put(" with ");
    putNumber(b);
    put("...");
    endLine();
    int ra = root(a);
    int rb = root(b);
    if (size[static_cast<std::size_t>(ra)] < size[static_cast<std::size_t>(rb)]) {
      const int t = ra;
      ra = rb;
      rb = t;
    }
    parent[static_cast<std::size_t>(rb)] = ra;
    size[static_cast<std::size_t>(ra)] += size[static_cast<std::size_t>(rb)];
    size[static_cast<std::size_t>(rb)] = 0;
  }
  put("Done - all groups have nodes are part of the same group");
  endLine();
  return 0;
}
