/* The floor for union-find-explore --quiet: reads the same text (a node
 * count, then pairs of nodes), merges the pairs by size with full path
 * compression as the class does, and prints the explorer's summary, with
 * as little between the input and the answer as we know how to leave:
 * numbers read by hand from one large block of input, pairs merged in
 * batches with each pair's parent links asked for a few pairs ahead, and
 * no record of what happened beyond the counters the summary needs.
 *
 * It trusts its input (a well-formed data set) and checks nothing: it
 * exists to show what the explorer's quiet run cannot beat. The benchmark
 * in explore_bench.cpp and the figures in docs/performance.md set the
 * explorer against it.
 *
 * Usage: quiet-floor < DATA_SET */

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBatch = 4096, kAhead = 8, kListed = 20, kBlock = 1 << 16 };

static char block[kBlock];
static size_t blockAt = 0;
static size_t blockEnd = 0;

/* The next byte of input, or -1 at its end. */
static int nextByte(void) {
  if (blockAt == blockEnd) {
    const ssize_t got = read(0, block, sizeof block);
    if (got <= 0) {
      return -1;
    }
    blockAt = 0;
    blockEnd = (size_t)got;
  }
  return (unsigned char)block[blockAt++];
}

/* Reads the next unsigned number into *value; 0 at the end of the input. */
static int readNumber(int* value) {
  int c = nextByte();
  while (c >= 0 && (c < '0' || c > '9')) {
    c = nextByte();
  }
  if (c < 0) {
    return 0;
  }
  int number = 0;
  while (c >= '0' && c <= '9') {
    number = number * 10 + (c - '0');
    c = nextByte();
  }
  *value = number;
  return 1;
}

static int* parent;
static int* size;
static uint64_t links = 0;

static int find(int a) {
  int root = a;
  while (parent[root] != root) {
    ++links;
    root = parent[root];
  }
  while (parent[a] != root) {
    const int next = parent[a];
    parent[a] = root;
    a = next;
  }
  return root;
}

/* A group for the listing: its root and size. */
struct Group {
  int root;
  int size;
};

/* Larger groups first, ties by root. */
static int byListing(const void* x, const void* y) {
  const struct Group* a = x;
  const struct Group* b = y;
  if (a->size != b->size) {
    return a->size > b->size ? -1 : 1;
  }
  return (a->root > b->root) - (a->root < b->root);
}

static int rootOf(int x) {
  while (parent[x] != x) {
    x = parent[x];
  }
  return x;
}

int main(void) {
  int n = 0;
  if (!readNumber(&n)) {
    return 1;
  }
  parent = malloc(sizeof(int) * (size_t)(n > 0 ? n : 1));
  size = malloc(sizeof(int) * (size_t)(n > 0 ? n : 1));
  if (parent == NULL || size == NULL) {
    return 1;
  }
  for (int i = 0; i < n; ++i) {
    parent[i] = i;
    size[i] = 1;
  }

  static int pairs[2 * kBatch];
  uint64_t finds = 0;
  uint64_t redundant = 0;
  int groups = n;
  for (;;) {
    int count = 0;
    while (count < kBatch && readNumber(&pairs[(ptrdiff_t)2 * count]) &&
           readNumber(&pairs[(ptrdiff_t)2 * count + 1])) {
      ++count;
    }
    for (int i = 0; i < count; ++i) {
      if (i + kAhead < count) {
        __builtin_prefetch(&parent[pairs[(ptrdiff_t)2 * (i + kAhead)]]);
        __builtin_prefetch(&parent[pairs[(ptrdiff_t)2 * (i + kAhead) + 1]]);
      }
      const int rootA = find(pairs[(ptrdiff_t)2 * i]);
      const int rootB = find(pairs[(ptrdiff_t)2 * i + 1]);
      finds += 2;
      if (rootA == rootB) {
        ++redundant;
      } else if (size[rootA] < size[rootB]) {
        parent[rootA] = rootB;
        size[rootB] += size[rootA];
        size[rootA] = 0;
        --groups;
      } else {
        parent[rootB] = rootA;
        size[rootA] += size[rootB];
        size[rootB] = 0;
        --groups;
      }
    }
    if (count < kBatch) {
      break;
    }
  }

  printf("summary: %d %s %d %s\n", groups, groups == 1 ? "group of" : "groups of", n,
         n == 1 ? "node" : "nodes");
  struct Group* listed = malloc(sizeof(struct Group) * (size_t)(groups > 0 ? groups : 1));
  int* depth = malloc(sizeof(int) * (size_t)(n > 0 ? n : 1));
  if (listed == NULL || depth == NULL) {
    return 1;
  }
  int found = 0;
  for (int x = 0; x < n; ++x) {
    if (size[x] != 0) {
      listed[found].root = x;
      listed[found].size = size[x];
      ++found;
    }
  }
  qsort(listed, (size_t)found, sizeof *listed, byListing);
  for (int i = 0; i < found && i < kListed; ++i) {
    printf("group of root %d, size %d", listed[i].root, listed[i].size);
    if (n <= kListed) {
      putchar(':');
      for (int x = 0; x < n; ++x) {
        if (rootOf(x) == listed[i].root) {
          printf(" %d", x);
        }
      }
    }
    putchar('\n');
  }
  if (groups > kListed) {
    printf("\xE2\x80\xA6 %d more groups not listed\n", groups - kListed);
  }
  if (n > 0) {
    /* The tallest tree, the first deepest node deciding between trees as
     * tall: depths are kept as they are learnt, so each link is walked
     * about once. */
    memset(depth, -1, sizeof(int) * (size_t)n);
    int height = -1;
    int deepest = 0;
    for (int x = 0; x < n; ++x) {
      int y = x;
      int steps = 0;
      while (depth[y] < 0 && parent[y] != y) {
        y = parent[y];
        ++steps;
      }
      if (depth[y] < 0) {
        depth[y] = 0;
      }
      const int total = steps + depth[y];
      for (int z = x, d = total; z != y; z = parent[z], --d) {
        depth[z] = d;
      }
      if (total > height) {
        height = total;
        deepest = x;
      }
    }
    printf("tallest tree: root %d, height %d\n", rootOf(deepest), height);
  }
  printf("finds made: %llu, links followed: %llu", (unsigned long long)finds,
         (unsigned long long)links);
  if (finds > 0) {
    printf(", links per find: %.2f", (double)links / (double)finds);
  }
  printf("\nredundant pairs: %llu (already in one group)\n", (unsigned long long)redundant);
  printf("getParentCount = %d (links followed by getGroup, the lookup)\n", (int)(uint32_t)links);
  printf("compareCount = 0 (nodes examined by countGroups, union-find's listing scan)\n");
  return 0;
}
