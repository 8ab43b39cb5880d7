// The code panel's table (web/code-panel.js) against the headers it points
// into, in node:test: each line the table names is in the function it
// names, once, and holds the code it claims (the walk's line reads a
// parent link, the compression's writes one, the comparisons compare sizes
// or ranks, each branch links the root it says); the source the page's
// build takes (web/code_source.cmake) is each function byte for byte, as
// found here by matching its braces; and a step's moments light the lines
// its report says ran.
//
//   UNION_FIND_CMAKE=cmake node --test code_test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const root = path.join(__dirname, '..', '..');
const Code = require(path.join(root, 'web', 'code-panel.js'));
const { HEADERS, sources: read } = require('./sources.js');

const sources = () => read(Code.SHOWN);

// What each line of the table must do, as a pattern its code matches.
const parentRead = /^[\w.]+ = [\w.]*parent\w*\[\w+\];$/;
const parentWrite = /(^[\w.]*parents?\[\w+\] = \w+;$)|std::exchange\([\w.]*parent\[\w+\], \w+\)/;
const CLAIMS = {
  lookup: /^(template .*)?[\w:]+ (getGroup|Baseline::find)\(int a[,)]/,
  walk: parentRead,
  compress: parentWrite,
  compressing: /^if \(compress_\) \{$/,
  sameTest: /^if \(rootA [!=]= rootB\) \{$/,
  compare: /^if \(groupSize\[rootA\] < groupSize\[rootB\]\) \{$/,
  bySize: /^if \(rule_ == LinkRule::size\) \{$/,
  compareSize: /^aUnder = [\w.]*size\[rootA\] < [\w.]*size\[rootB\];$/,
  byRank: /^\} else if \(rule_ == LinkRule::rank\) \{$/,
  compareRank: /^aUnder = [\w.]*rank\[rootA\] < [\w.]*rank\[rootB\];$/,
  tie: /^[\w.]*rank\[rootA\] \+= [\w.]*rank\[rootA\] == [\w.]*rank\[rootB\]/,
  choose: /^const int root = aUnder \? rootB : rootA;$/,
  answer: /^return rootA == rootB;$/,
};
// The branches, by the root each puts under the other.
const BRANCHES = {
  theClass: { firstUnder: /^parents\[rootA\] = rootB;$/, secondUnder: /^parents\[rootB\] = rootA;$/ },
  baseline: { firstUnder: /^link\(child, root\);$/, secondUnder: /^link\(child, root\);$/ },
};

test('each line of the table is in its function once, and holds the code it claims', () => {
  const source = sources();
  for (const [code, lines] of Object.entries(Code.LINES)) {
    for (const [key, [fn, text]] of Object.entries(lines)) {
      assert.ok(source[code][fn], `${code}.${key}: no function ${fn} is shown`);
      const i = Code.lineOf(source[code][fn], text);
      assert.ok(i >= 0, `${code}.${key}: '${text}' is ${i === -1 ? 'not' : 'more than once'} in ${fn}`);
      const claim = CLAIMS[key] || BRANCHES[code][key];
      assert.ok(claim, `${code}.${key}: no claim for this key`);
      assert.match(source[code][fn].split('\n')[i].trim(), claim, `${code}.${key}`);
    }
  }
  // The walk's line is inside the walk's loop, the compression's inside
  // its own, and the class's branches on either side of its comparison.
  for (const code of ['theClass', 'baseline']) {
    for (const [key, loop] of [['walk', /^while \(/], ['compress', /^(while|for) \(/]]) {
      const [fn, text] = Code.LINES[code][key];
      const lines = source[code][fn].split('\n');
      const at = Code.lineOf(source[code][fn], text);
      const opener = lines.findIndex((line, i) => loop.test(line.trim()) && Code.blockAfter(source[code][fn], i).includes(at));
      assert.ok(opener >= 0, `${code}.${key} is not inside a loop`);
    }
  }
});

test('the page build takes each function byte for byte', (t) => {
  const cmake = process.env.UNION_FIND_CMAKE || 'cmake';
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'union-find-code-')), 'code-source.js');
  const run = spawnSync(cmake, [`-DCLASS=${HEADERS.theClass}`, `-DBASELINE=${HEADERS.baseline}`, `-DOUTPUT=${out}`,
    '-P', path.join(root, 'web', 'code_source.cmake')], { encoding: 'utf8' });
  if (run.error) {
    t.skip(`cmake cannot be run: ${run.error.message}`);
    return;
  }
  assert.strictEqual(run.status, 0, run.stderr);
  const made = {};
  new Function('self', fs.readFileSync(out, 'utf8'))(made);
  fs.rmSync(path.dirname(out), { recursive: true });
  assert.deepStrictEqual(made.UnionFindSource, sources());
});

// Reports as the engine gives them, for the moments of a step.
const STEPS = [
  { name: 'a find of three links, re-pointing two',
    report: { step: 1, kind: 'find', lookups: [{ path: [5, 4, 1, 0], repointed: [5, 4] }], linked: null, compared: null },
    theClass: { walk: 3, compress: 2, lookup: 1 } },
  { name: 'a union whose first root goes under the second, by size',
    report: { step: 1, kind: 'union', lookups: [{ path: [2], repointed: [] }, { path: [3, 1], repointed: [] }],
      linked: { child: 2, root: 1 }, compared: { by: 'size', first: 1, second: 2 } },
    theClass: { lookup: 2, walk: 1, sameTest: 1, compare: 1, firstUnder: 1 } },
  { name: 'a union of two roots already one',
    report: { step: 1, kind: 'union', lookups: [{ path: [2, 1], repointed: [] }, { path: [1], repointed: [] }],
      linked: null, compared: null },
    theClass: { lookup: 2, walk: 1, sameTest: 1 } },
  { name: 'a tie of ranks: the second root goes under the first, a rank higher',
    report: { step: 1, kind: 'union', lookups: [{ path: [0], repointed: [] }, { path: [1], repointed: [] }],
      linked: { child: 1, root: 0 }, compared: { by: 'rank', first: 0, second: 0 } },
    baseline: { lookup: 2, compressing: 2, sameTest: 1, bySize: 1, byRank: 1, compareRank: 1, tie: 1, choose: 1,
      secondUnder: 1 },
    strategy: { rule: 'rank', compresses: true } },
  { name: 'a connected, answered by the class',
    report: { step: 1, kind: 'connected', lookups: [{ path: [1, 0], repointed: [] }, { path: [0], repointed: [] }],
      linked: null, compared: null },
    theClass: { lookup: 2, walk: 1, answer: 1 } },
];

test('a step lights the lines its report says ran, as many times', () => {
  const source = sources();
  for (const { name, report, strategy = { rule: 'size', compresses: true }, ...expected } of STEPS) {
    for (const [code, counts] of Object.entries(expected)) {
      const want = new Map(Object.entries(counts).map(([key, n]) => {
        const [fn, text] = Code.LINES[code][key];
        return [`${fn}:${Code.lineOf(source[code][fn], text)}`, n];
      }));
      assert.deepStrictEqual(Code.linesRun(Code.trace(report, code, strategy), code, source), want, name);
      const walks = Code.expand(Code.trace(report, code, strategy)).filter((m) => m.phase === 'walk').length;
      assert.strictEqual(walks, report.lookups.reduce((n, l) => n + l.path.length, 0),
        `${name}: a walk's moment for each ring the drawing plays`);
    }
  }
});

test('a strategy skips the blocks of the rules it does not follow', () => {
  const cases = [
    [{ rule: 'first', compresses: false }, ['bySize', 'byRank', 'compressing']],
    [{ rule: 'size', compresses: false }, ['byRank', 'compressing']],
    [{ rule: 'first', compresses: true }, ['bySize', 'byRank']],
    [{ rule: 'rank', compresses: true }, ['bySize']],
  ];
  for (const [strategy, skipped] of cases) assert.deepStrictEqual(Code.skippedBlocks(strategy), skipped);
  const source = sources();
  // The size rule's block is its one comparison.
  const [fn, text] = Code.LINES.baseline.bySize;
  const block = Code.blockAfter(source.baseline[fn], Code.lineOf(source.baseline[fn], text));
  assert.deepStrictEqual(block.map((i) => source.baseline[fn].split('\n')[i].trim()), [Code.LINES.baseline.compareSize[1]]);
});
