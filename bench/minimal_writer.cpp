// The yardstick for the dialogue benchmark: writes the same bytes as
// union-find does for a well-formed scripted dialogue (a count, then pairs
// in range, ending in one group), with the same write calls (one at each
// line end and one before each read of input), but formats every number by
// hand into one buffer and hands it to write(2) directly.
//
// It trusts its input and checks nothing: it exists to show what the
// output alone costs.

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One buffer, sized in main for the longest line; `end` is where the next
// byte goes.
char* buffer = nullptr;
char* end = nullptr;

void put(const char* text) {
  end = static_cast<char*>(std::memcpy(end, text, std::strlen(text))) + std::strlen(text);
}

// std::to_chars is the fastest formatter the standard library has: digit
// pairs from a table, no locale, no stream state.
void putNumber(long value) { end = std::to_chars(end, end + 20, value).ptr; }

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
        p = std::to_chars(p, p + 10, x).ptr;
        *p++ = ':';
        p = std::to_chars(p, p + 10, groupSize).ptr;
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
