/* The floor for union-find's dialogue: writes the whole output union-find
 * writes for a well-formed script (a node count, then pairs in range,
 * ending in one group), with the tightest loop we know how to write. Each
 * turn makes one pass over the nodes, which counts the roots and formats
 * the listing together; digits are written by hand, two at a time from a
 * table, and each stretch of node numbers of one length has a loop of its
 * own that writes them without testing their length; a group size below
 * 10 is written in place, the rest by a function; everything goes into
 * one large buffer, handed to write(2) only when the next turn might not
 * fit. The whole script is read at the start, since a floor need not wait
 * for an answer before it prompts for the next.
 *
 * It trusts its input and checks nothing: it exists to show what the
 * dialogue's bytes cost and nothing else. bench/dialogue-bench.sh checks
 * that it writes the very bytes union-find writes, then times the two.
 *
 * Usage: dialogue-floor < SCRIPT */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kFlushAt = 1 << 20, kLongestEntry = 2 * 10 + 3, kLongestTurn = 256 };

static char* buffer;
static char* out;         /* where the next byte goes */
static char* flushBefore; /* a turn that starts past here might not fit */

/* Hands everything formatted so far to standard output. */
static void flush(void) {
  const char* done = buffer;
  while (done < out) {
    const ssize_t n = write(1, done, (size_t)(out - done));
    if (n <= 0) {
      perror("dialogue-floor: write");
      exit(1);
    }
    done += n;
  }
  out = buffer;
}

static void put(const char* text, size_t length) {
  memcpy(out, text, length);
  out += length;
}
#define PUT(literal) put((literal), sizeof(literal) - 1)

static const char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/* Writes value, below 10^4, in decimal at p; returns the end of its digits. */
static inline char* putSmall(char* p, unsigned value) {
  if (value < 100) {
    if (value < 10) {
      *p = (char)('0' + value);
      return p + 1;
    }
    memcpy(p, &kPairs[(size_t)2 * value], 2);
    return p + 2;
  }
  if (value < 1000) {
    *p = (char)('0' + value / 100);
    memcpy(p + 1, &kPairs[(size_t)2 * (value % 100)], 2);
    return p + 3;
  }
  memcpy(p, &kPairs[(size_t)2 * (value / 100)], 2);
  memcpy(p + 2, &kPairs[(size_t)2 * (value % 100)], 2);
  return p + 4;
}

/* Writes value, below 10^4, as exactly four digits at p. */
static inline char* putFour(char* p, unsigned value) {
  memcpy(p, &kPairs[(size_t)2 * (value / 100)], 2);
  memcpy(p + 2, &kPairs[(size_t)2 * (value % 100)], 2);
  return p + 4;
}

/* Writes value in decimal at p and returns the end of its digits: four
 * digits at a time, the high part first. Every branch but the first is
 * taken by numbers of five digits or more. */
static inline char* putDecimal(char* p, unsigned value) {
  if (value < 10000) {
    return putSmall(p, value);
  }
  if (value < 100000000) {
    return putFour(putSmall(p, value / 10000), value % 10000);
  }
  p = putSmall(p, value / 100000000);
  value %= 100000000;
  return putFour(putFour(p, value / 10000), value % 10000);
}

/* Writes value, known to have exactly so many digits, at p; returns the end
 * of its digits. The scan over the nodes knows the length of each node's
 * number beforehand. */
static inline char* put1(char* p, unsigned value) {
  *p = (char)('0' + value);
  return p + 1;
}
static inline char* put2(char* p, unsigned value) {
  memcpy(p, &kPairs[(size_t)2 * value], 2);
  return p + 2;
}
static inline char* put3(char* p, unsigned value) {
  *p = (char)('0' + value / 100);
  memcpy(p + 1, &kPairs[(size_t)2 * (value % 100)], 2);
  return p + 3;
}
static inline char* put5(char* p, unsigned v) { return putFour(put1(p, v / 10000), v % 10000); }
static inline char* put6(char* p, unsigned v) { return putFour(put2(p, v / 10000), v % 10000); }
static inline char* put7(char* p, unsigned v) { return putFour(put3(p, v / 10000), v % 10000); }
static inline char* put8(char* p, unsigned v) { return putFour(putFour(p, v / 10000), v % 10000); }
static inline char* put9(char* p, unsigned v) {
  return put8(put1(p, v / 100000000), v % 100000000);
}
static inline char* put10(char* p, unsigned v) {
  return put8(put2(p, v / 100000000), v % 100000000);
}

/* The script, read whole, and the place of the next number in it. */
static char* script;
static size_t scriptAt = 0;
static size_t scriptEnd = 0;

static void readScript(void) {
  size_t capacity = 1 << 16;
  script = malloc(capacity);
  for (;;) {
    if (script == NULL) {
      perror("dialogue-floor");
      exit(1);
    }
    const ssize_t n = read(0, script + scriptEnd, capacity - scriptEnd);
    if (n <= 0) {
      return;
    }
    scriptEnd += (size_t)n;
    if (scriptEnd == capacity) {
      capacity *= 2;
      script = realloc(script, capacity);
    }
  }
}

/* The next number of the script; 0 once it has ended. */
static int nextNumber(void) {
  while (scriptAt < scriptEnd && (script[scriptAt] < '0' || script[scriptAt] > '9')) {
    ++scriptAt;
  }
  int number = 0;
  while (scriptAt < scriptEnd && script[scriptAt] >= '0' && script[scriptAt] <= '9') {
    number = number * 10 + (script[scriptAt++] - '0');
  }
  return number;
}

int main(void) {
  readScript();
  const int n = nextNumber();
  /* A turn is at most a listing of n entries and a few short lines. */
  const size_t bytes = kFlushAt + (size_t)n * kLongestEntry + kLongestTurn;
  buffer = out = malloc(bytes);
  int* parent = malloc(sizeof *parent * (size_t)(n > 0 ? n : 1));
  int* size = malloc(sizeof *size * (size_t)(n > 0 ? n : 1));
  if (buffer == NULL || parent == NULL || size == NULL) {
    perror("dialogue-floor");
    return 1;
  }
  flushBefore = buffer + kFlushAt;
  for (int i = 0; i < n; ++i) {
    parent[i] = i;
    size[i] = 1;
  }
  PUT("Union Find\nHow many nodes would you like? UnionFind constructor: Creating ");
  out = putDecimal(out, (unsigned)n);
  PUT(" nodes \n");
  char prompt[80];
  const int promptLength = snprintf(
      prompt, sizeof prompt, "What nodes two would you like to unify (between 0 & %d) ? ", n - 1);
  for (;;) {
    if (out > flushBefore) {
      flush();
    }
    /* The listing and the count of its roots, in one pass: a size is kept
     * for roots only, 0 elsewhere. Node numbers gain a digit at 10, 100,
     * 1000 and so on: each stretch of numbers of one length has a loop of
     * its own, which writes them without testing their length. */
    char* const lineStart = out;
    PUT("printGroups(id:size): ");
    char* p = out;
    int roots = 0;
    int x = 0;
#define LIST_STRETCH(PUT_NODE, END)             \
  for (const int end = (END); x < end; ++x) {   \
    const int groupSize = size[x];              \
    if (groupSize != 0) {                       \
      ++roots;                                  \
      p = PUT_NODE(p, (unsigned)x);             \
      *p++ = ':';                               \
      if (groupSize < 10) {                     \
        *p++ = (char)('0' + groupSize);         \
      } else {                                  \
        p = putDecimal(p, (unsigned)groupSize); \
      }                                         \
      p[0] = ',';                               \
      p[1] = ' ';                               \
      p += 2;                                   \
    }                                           \
  }
    LIST_STRETCH(put1, n < 10 ? n : 10)
    LIST_STRETCH(put2, n < 100 ? n : 100)
    LIST_STRETCH(put3, n < 1000 ? n : 1000)
    LIST_STRETCH(putFour, n < 10000 ? n : 10000)
    LIST_STRETCH(put5, n < 100000 ? n : 100000)
    LIST_STRETCH(put6, n < 1000000 ? n : 1000000)
    LIST_STRETCH(put7, n < 10000000 ? n : 10000000)
    LIST_STRETCH(put8, n < 100000000 ? n : 100000000)
    LIST_STRETCH(put9, n < 1000000000 ? n : 1000000000)
    LIST_STRETCH(put10, n)
#undef LIST_STRETCH
    if (roots < 2) {
      out = lineStart;
      break;
    }
    *p++ = '\n';
    out = p;
    put(prompt, (size_t)promptLength);
    const int a = nextNumber();
    const int b = nextNumber();
    PUT("Unifying ");
    out = putDecimal(out, (unsigned)a);
    PUT(" with ");
    out = putDecimal(out, (unsigned)b);
    PUT("...\n");
    /* Merge by size, with path halving: the floor's own lookup. */
    int ra = a;
    while (parent[ra] != ra) {
      ra = parent[ra] = parent[parent[ra]];
    }
    int rb = b;
    while (parent[rb] != rb) {
      rb = parent[rb] = parent[parent[rb]];
    }
    if (ra != rb) {
      if (size[ra] < size[rb]) {
        const int t = ra;
        ra = rb;
        rb = t;
      }
      parent[rb] = ra;
      size[ra] += size[rb];
      size[rb] = 0;
    }
  }
  PUT("Done - all groups have nodes are part of the same group\n");
  flush();
  return 0;
}
