// What the page's tests share: scripts for the explorer, random ones made
// from a seed with the operations they hold, the native explorer run on a
// script, and a small model of the baselines of `compare`, written apart
// from the explorer so that the page's baselines are checked against
// something that does not share their code.
'use strict';

const { spawnSync } = require('child_process');

// A small generator of pseudo-random numbers, so that a failing script can
// be made again from its seed.
function random(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13;
    s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5;
    s >>>= 0;
    return s / 4294967296;
  };
}

// A random script of n nodes: accepted pairs, unions, finds and connecteds,
// the steps, among lines the explorer rejects or that are not steps (when
// withNoise). Returns {text, operations}, each operation [kind, a, b].
function randomScript(seed, n, lines, withNoise = true) {
  const next = random(seed);
  const node = () => Math.floor(next() * n);
  const operations = [];
  const text = [`${n}`];
  for (let i = 0; i < lines; ++i) {
    const r = next();
    const a = node();
    const b = node();
    if (r < 0.4) {
      text.push(`${a} ${b}`);
      operations.push(['union', a, b]);
    } else if (r < 0.55) {
      text.push(`union ${a} ${b}`);
      operations.push(['union', a, b]);
    } else if (r < 0.7) {
      text.push(`find ${a}`);
      operations.push(['find', a, 0]);
    } else if (r < 0.8) {
      text.push(`connected ${a} ${b}`);
      operations.push(['connected', a, b]);
    } else if (r < 0.85) {
      // A pair split over two lines is no pair: each line is rejected.
      text.push(`${a}`, `${b}`);
    } else if (!withNoise) {
      text.push(`${a} ${b} ${b} ${a}`);
      operations.push(['union', a, b], ['union', b, a]);
    } else {
      const noise = [`${a} ${n}`, `union ${a}`, `find ${n + 3}`, 'bogus words', 'show', 'compare',
        'help', `connected ${a} x`, `${a} 1x`, `find ${a} ${b}`];
      text.push(noise[Math.floor(next() * noise.length)]);
    }
  }
  return { text: `${text.join('\n')}\n`, operations };
}

// The native explorer on a script: {out, err, status}.
function runNative(explorer, script, args = ['--color=never']) {
  const result = spawnSync(explorer, args, { input: script, encoding: 'utf8', maxBuffer: 1 << 30 });
  if (result.error) throw result.error;
  return { out: result.stdout, err: result.stderr, status: result.status };
}

const STEP_HEADER = /^(union \d+ \d+|find \d+|connected \d+ \d+)$/;

// The parents after each step, read from a native transcript of a forest
// small enough to be drawn whole (20 nodes at most): the first parent
// array of the start, then the first after each step's heading.
function nativeParents(transcript) {
  const steps = [];
  let wanted = true;
  for (const line of transcript.split('\n')) {
    if (STEP_HEADER.test(line)) {
      wanted = true;
    } else if (wanted && line.startsWith('parents:')) {
      steps.push(line.slice('parents:'.length).trim().split(' ')
        .map((cell) => Number(cell.replace('*', '').split(':')[1])));
      wanted = false;
    } else if (line === 'show' || line.startsWith('compare:')) {
      wanted = false;
    }
  }
  return steps;
}

// The five strategies as these tests know them, apart from the engine: the
// word of the page's address, the name of `compare`'s row, the rule a union
// links by and whether a lookup compresses, in the order the page offers
// them, the class first.
const STRATEGY_LIST = [
  { word: 'both', name: 'size rule and compression (the class)', rule: 'size', compresses: true },
  { word: 'rank', name: 'rank rule and compression', rule: 'rank', compresses: true },
  { word: 'size', name: 'size rule, no compression', rule: 'size', compresses: false },
  { word: 'compression', name: 'compression, no size rule', rule: 'first', compresses: true },
  { word: 'naive', name: 'no size rule, no compression', rule: 'first', compresses: false },
];
const STRATEGIES = STRATEGY_LIST.map(({ word }) => word);
const STRATEGY_NAMES = Object.fromEntries(STRATEGY_LIST.map(({ word, name }) => [word, name]));

// Every strategy's steps, modelled apart from the engine: a lookup follows
// links from the node asked for to its root and, with compression, points
// every node of its path below the root's child at the root; a union puts
// b's root under a's, or, linking by size, the smaller group's root under
// the larger's, a's on a tie, or, linking by rank, the lower rank's root
// under the higher's, a's on a tie, whose rank grows. For the start and
// after each operation: the parents, each lookup's path and re-pointed
// nodes, the root that went under another, and what the rule compared.
function modelSteps(n, operations, strategy) {
  const { rule, compresses } = STRATEGY_LIST.find(({ word }) => word === strategy);
  const parent = Array.from({ length: n }, (_, i) => i);
  const size = new Array(n).fill(1);
  const rank = new Array(n).fill(0);
  const lookUp = (a) => {
    const path = [a];
    while (parent[path[path.length - 1]] !== path[path.length - 1]) path.push(parent[path[path.length - 1]]);
    const root = path[path.length - 1];
    const repointed = compresses ? path.slice(0, -2) : [];
    for (const x of repointed) parent[x] = root;
    return { path, repointed };
  };
  const steps = [{ parents: parent.slice(), lookups: [], linked: null, compared: null }];
  for (const [kind, a, b] of operations) {
    const lookups = kind === 'find' ? [lookUp(a)] : [lookUp(a), lookUp(b)];
    let linked = null;
    let compared = null;
    const [ra, rb] = lookups.map(({ path }) => path[path.length - 1]);
    if (kind === 'union' && ra !== rb) {
      const figures = rule === 'size' ? size : rank;
      if (rule !== 'first') compared = { by: rule, first: figures[ra], second: figures[rb] };
      const aUnder = rule !== 'first' && figures[ra] < figures[rb];
      const [child, root] = aUnder ? [ra, rb] : [rb, ra];
      if (rule === 'rank' && rank[ra] === rank[rb]) rank[ra] += 1;
      parent[child] = root;
      size[root] += size[child];
      linked = { child, root, size: size[root] };
    }
    steps.push({ parents: parent.slice(), lookups, linked, compared });
  }
  return steps;
}

// Whether texts, one a step from the start, are the blocks of a native
// transcript in order, with nothing between them but what is not a step
// (show, compare, help, messages). The problems found, the first only.
function blockProblems(texts, transcript, what) {
  let cursor = 0;
  for (const [k, text] of texts.entries()) {
    const at = transcript.indexOf(text, cursor);
    const skipped = at < 0 ? '' : transcript.slice(cursor, at);
    if (at < 0 || skipped.split('\n').some((line) => STEP_HEADER.test(line))) {
      return [`${what} step ${k}: its text is not the native transcript's next block:\n${text}`];
    }
    cursor = at + text.length;
  }
  return [];
}

// The parents of modelSteps after each step.
function modelParents(n, operations, strategy) {
  return modelSteps(n, operations, strategy).map(({ parents }) => parents);
}

// Each node's children in the order the text tree of each step lists them,
// read from a native transcript as nativeParents reads its parents: for
// each step, the lists joined as 'node:child child ...', one per node
// with children, in node order.
function nativeChildren(transcript) {
  const steps = [];
  let wanted = true;
  let children = null;
  let stack = [];
  for (const line of transcript.split('\n')) {
    const node = wanted && line.match(/^((?:│ {3}| {4})*)(├── |└── )?(\d+)\*?$/);
    if (STEP_HEADER.test(line)) {
      wanted = true;
      children = new Map();
      stack = [];
    } else if (node) {
      children ??= new Map();
      const depth = node[1].length / 4 + (node[2] ? 1 : 0);
      const x = Number(node[3]);
      stack.length = depth;
      if (depth > 0) children.set(stack[depth - 1], [...(children.get(stack[depth - 1]) || []), x]);
      stack.push(x);
    } else if (wanted && line.startsWith('parents:')) {
      steps.push([...(children || new Map())].sort((a, b) => a[0] - b[0]).map(([p, kids]) => `${p}:${kids.join(' ')}`));
      wanted = false;
      children = null;
    } else if (line === 'show' || line.startsWith('compare:')) {
      wanted = false;
    }
  }
  return steps;
}

module.exports = {
  random, randomScript, runNative, nativeParents, nativeChildren, modelSteps, modelParents, blockProblems, STEP_HEADER,
  STRATEGY_LIST, STRATEGIES, STRATEGY_NAMES,
};
