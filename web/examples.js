// Scripts to start from, each made from a few numbers and said in one line
// of what it is for: random pairs from a seed, a chain, a binomial tree, a
// star, and the tour's script (the script the page opens with, which the
// page hands in). The random pairs come from a 32-bit xorshift in integer
// arithmetic alone, so that a seed gives the same script in every browser.
(function (global) {
  'use strict';

  // The largest node count and pair count an example is made with.
  const MOST_NODES = 100000;
  const MOST_PAIRS = 200000;

  // Marsaglia's 32-bit xorshift (13, 17, 5); a seed of 0, which it would
  // never leave, is taken as 1. Each call gives the next state, 1 to 2^32-1.
  function xorshift32(seed) {
    let s = seed >>> 0 || 1;
    return () => {
      s ^= s << 13;
      s >>>= 0;
      s ^= s >>> 17;
      s ^= s << 5;
      s >>>= 0;
      return s;
    };
  }

  const script = (n, lines) => `${[String(n), ...lines].join('\n')}\n`;

  // m pairs of nodes below n, each node the generator's next state modulo n.
  function randomPairs(n, m, seed) {
    const next = xorshift32(seed);
    const lines = [];
    for (let i = 0; i < m; ++i) {
      const a = next() % n;
      lines.push(`${a} ${next() % n}`);
    }
    return script(n, lines);
  }

  // Each node's root put under the next node: without the size rule, one
  // path of n - 1 links, which the find at the end walks whole.
  function chain(n) {
    const lines = [];
    for (let i = 1; i < n; ++i) lines.push(`${i} ${i - 1}`);
    if (n > 1) lines.push('find 0');
    return script(n, lines);
  }

  // Groups of equal size merged in rounds, 0 1, 2 3, ..., then 0 2, 4 6, ...:
  // with the size rule, each round's tie puts the second root under the
  // first, and the tree of n = 2^k nodes is k links tall, the tallest the
  // size rule lets n nodes grow. n is a power of two.
  function binomialTree(n) {
    const lines = [];
    for (let half = 1; half < n; half *= 2) {
      for (let i = 0; i + half < n; i += 2 * half) lines.push(`${i} ${i + half}`);
    }
    return script(n, lines);
  }

  // Every node put under node 0.
  function star(n) {
    const lines = [];
    for (let i = 1; i < n; ++i) lines.push(`0 ${i}`);
    return script(n, lines);
  }

  // The largest power of two at most n.
  const powerOfTwoBelow = (n) => 2 ** Math.floor(Math.log2(n));

  // The examples: the numbers each takes (of n, m, seed) and what it says.
  const EXAMPLES = [
    { id: 'random', name: 'random pairs', takes: ['n', 'm', 'seed'],
      make: ({ n, m, seed }) => randomPairs(n, m, seed),
      purpose: ({ n, m, seed }) => `${m} random pairs of ${n} nodes from seed ${seed}: how the strategies fare ` +
        'on no plan at all; the same seed gives the same pairs anywhere.' },
    { id: 'chain', name: 'a chain', takes: ['n'], make: ({ n }) => chain(n),
      purpose: ({ n }) => `A chain of ${n} nodes: the worst case for linking without the size rule, one path ` +
        `${n - 1} links long for the final find; the size rule keeps it one link tall.` },
    { id: 'binomial', name: 'a binomial tree', takes: ['n'], make: ({ n }) => binomialTree(n),
      purpose: ({ n }) => `A binomial tree of ${n} nodes, equal groups merged in rounds: the tallest tree that ` +
        `linking by size can grow, log₂ ${n} = ${Math.log2(n)} links.` },
    { id: 'star', name: 'a star', takes: ['n'], make: ({ n }) => star(n),
      purpose: ({ n }) => `A star of ${n} nodes, every node under node 0: every walk one link long, ` +
        'whatever the rule.' },
    { id: 'tour', name: 'the tour\'s script', takes: [], make: ({ tour }) => tour,
      purpose: () => 'The script the guided tour walks through, step by step: ties, a larger group winning, ' +
        'and a lookup compressing its path.' },
  ];

  // The example id made from the numbers asked (strings or numbers, as a
  // form gives them): {script, purpose, numbers} with the numbers as used,
  // or {error}. tour is the tour's script.
  function make(id, asked, tour = '') {
    const example = EXAMPLES.find((e) => e.id === id);
    if (!example) return { error: `no example '${id}'` };
    const numbers = { tour };
    const bounds = { n: [1, MOST_NODES], m: [0, MOST_PAIRS], seed: [0, 2 ** 32 - 1] };
    for (const key of example.takes) {
      const text = String(asked[key] ?? '').trim();
      const value = /^\d+$/.test(text) ? Number(text) : NaN;
      const [low, high] = bounds[key];
      if (!(value >= low && value <= high)) {
        return { error: `${key === 'n' ? 'the node count' : key === 'm' ? 'the number of pairs' : 'the seed'} ` +
          `is a whole number from ${low} to ${high}` };
      }
      numbers[key] = value;
    }
    let note = '';
    if (id === 'binomial' && numbers.n !== powerOfTwoBelow(numbers.n)) {
      note = ` (${numbers.n} is not a power of two: made with ${powerOfTwoBelow(numbers.n)})`;
      numbers.n = powerOfTwoBelow(numbers.n);
    }
    return { script: example.make(numbers), purpose: example.purpose(numbers) + note, numbers };
  }

  const api = { EXAMPLES, MOST_NODES, MOST_PAIRS, xorshift32, randomPairs, chain, binomialTree, star, make };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    global.UnionFindExamples = api;
  }
})(typeof self !== 'undefined' ? self : this);
