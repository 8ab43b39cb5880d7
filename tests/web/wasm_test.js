// The explorer compiled to WebAssembly against the native union-find-explore,
// in node: on the project's scripts and on random ones, the session's
// transcript, messages and status are the native program's byte for byte,
// every step's text is the native transcript's block for that step, and the
// parents of every strategy at every step are those of the native program
// (the class) or of a small model (the baselines), and so are their group
// sizes, groups and changes, with their last figures those of the native
// `compare`. The engine walked step
// by step, back and forward again, reports at every step what a fresh load
// jumped to that step reports; the API answers outside its range as its
// contract says; a script of 64 KiB and a transcript of 1 MiB, and a byte
// more of each, are shown as the bounds of each say, and a forest of the
// size up to which heights are measured at every step, and one node more.
//
//   node wasm_test.js PAGE_DIR EXPLORER [DATA_DIR]
//
// It prints a line per case and "N passed, N failed" at the end; a case that
// cannot run here says "skipped: " and why.
'use strict';

const fs = require('fs');
const path = require('path');
const {
  random, randomScript, runNative, nativeParents, modelSteps, modelParents, blockProblems, STRATEGY_LIST, STRATEGIES, STRATEGY_NAMES,
} = require('./scripts.js');

const [pageDir, explorer, dataDir] = process.argv.slice(2);
const engine = pageDir && path.join(pageDir, 'engine.js');
if (!engine || !fs.existsSync(engine)) {
  console.log(`skipped: the page is not built (no ${engine}); build it with ` +
    'emcmake cmake -S . -B build-web && cmake --build build-web');
  process.exit(0);
}
const { Explorer } = require(path.resolve(pageDir, 'explorer-api.js'));

let passed = 0;
let failed = 0;

// The first line where two texts part, for a message that says what differed.
function firstDifference(expected, got) {
  const a = expected.split('\n');
  const b = got.split('\n');
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) {
      return `line ${i + 1}: expected ${JSON.stringify(a[i])}, got ${JSON.stringify(b[i])}`;
    }
  }
  return 'the same';
}

function check(name, problems) {
  if (problems.length === 0) {
    ++passed;
    console.log(`ok - ${name}`);
  } else {
    ++failed;
    console.log(`not ok - ${name}`);
    problems.slice(0, 5).forEach((p) => console.log(`    ${p}`));
  }
}

// Every check of one script; operations, when known, give the model its steps.
function checkScript(explorerWasm, name, script, operations) {
  const problems = [];
  const native = runNative(explorer, script);
  const session = explorerWasm.load(script);
  if (!session.transcriptQuiet && session.transcript !== native.out) {
    problems.push(`transcript: ${firstDifference(native.out, session.transcript)}`);
  }
  // The engine keeps the first 200 messages, and counts the rest.
  const nativeMessages = native.err.split('\n').filter((line) => line !== '');
  const kept = nativeMessages.slice(0, 200);
  if (JSON.stringify(session.messages) !== JSON.stringify(kept)) {
    problems.push(`messages: ${firstDifference(kept.join('\n'), session.messages.join('\n'))}`);
  }
  if (session.messagesLeft !== nativeMessages.length - kept.length) {
    problems.push(`messages left: ${session.messagesLeft}, expected ${nativeMessages.length - kept.length}`);
  }
  if (session.status !== native.status) {
    problems.push(`status: expected ${native.status}, got ${session.status}`);
  }
  if (session.transcriptQuiet) {
    const quiet = runNative(explorer, script, ['--color=never', '--quiet']);
    if (session.transcript !== quiet.out) {
      problems.push(`quiet transcript: ${firstDifference(quiet.out, session.transcript)}`);
    }
  }
  if (!session.forest) {
    return check(name, problems);
  }
  problems.push(...textProblems(explorerWasm, 'both', native.out, session.steps));
  if (session.nodes > 0 && session.nodes <= 20) {
    const parents = nativeParents(native.out);
    if (parents.length !== session.steps + 1) {
      problems.push(`the native transcript shows ${parents.length - 1} steps, the page ${session.steps}`);
    }
    for (let k = 0; k < parents.length && problems.length === 0; ++k) {
      const got = Array.from(explorerWasm.at('both', k).parents);
      if (got.join(' ') !== parents[k].join(' ')) {
        problems.push(`step ${k} of the class: parents ${got.join(' ')}, native ${parents[k].join(' ')}`);
      }
    }
  }
  if (operations) {
    if (operations.length !== session.steps) {
      problems.push(`the script has ${operations.length} steps, the page counts ${session.steps}`);
    }
    for (const strategy of STRATEGIES) {
      const model = modelParents(session.nodes, operations, strategy);
      // Forward, then backward (by every step, or on a long script by 20
      // jumps): going back is exact.
      const back = [...model.keys()].reverse();
      const stride = Math.max(1, Math.floor(back.length / 20));
      const order = [...model.keys(), ...back.filter((k, i) => i % stride === 0)];
      for (const k of order) {
        const got = Array.from(explorerWasm.at(strategy, k).parents).join(' ');
        if (got !== model[k].join(' ')) {
          problems.push(`step ${k} of ${strategy}: parents ${got}, the model's ${model[k].join(' ')}`);
          break;
        }
      }
    }
  }
  check(name, problems);
}

// Each step's text under strategy is the next block of the native
// transcript under the same --strategy, the same when asked for again,
// and begins with the step's operation. The problems found.
function textProblems(explorerWasm, strategy, nativeOut, steps) {
  const texts = Array.from({ length: steps + 1 }, (_, k) => explorerWasm.at(strategy, k).text);
  const problems = blockProblems(texts, nativeOut, strategy);
  for (const [k, text] of texts.entries()) {
    if (explorerWasm.at(strategy, k).text !== text) {
      problems.push(`${strategy} step ${k}: asked for again, its text is not the same`);
    }
    if (k > 0 && explorerWasm.operation(k) !== text.split('\n')[0]) {
      problems.push(`${strategy} step ${k}: operation '${explorerWasm.operation(k)}', its text begins '${text.split('\n')[0]}'`);
    }
  }
  return problems;
}

// Every strategy's reports of a script against modelSteps at every
// step, and its words those of the native --strategy. The problems found.
function strategyReportProblems(wasmExplorer, name, script, operations) {
  const problems = [];
  const { steps } = wasmExplorer.load(script);
  for (const strategy of STRATEGIES) {
    const model = modelSteps(wasmExplorer.session.nodes, operations, strategy);
    for (let k = 0; k <= steps && problems.length === 0; ++k) {
      const report = wasmExplorer.at(strategy, k);
      const got = { lookups: report.lookups.map(({ path, repointed }) => ({ path, repointed })),
        linked: report.linked, compared: report.compared };
      const { lookups, linked, compared } = model[k];
      const difference = reportDifference({ lookups, linked, compared }, got);
      if (difference !== '') problems.push(`${name}: ${strategy} at step ${k}: ${difference.replaceAll('fresh', 'the model')}`);
    }
    const native = runNative(explorer, script, ['--color=never', `--strategy=${strategy}`]);
    problems.push(...textProblems(wasmExplorer, strategy, native.out, steps).map((p) => `${name}: ${p}`));
  }
  return problems;
}

// A report as plain values, to compare whole: its arrays as lists.
function plain(report) {
  return { ...report, parents: Array.from(report.parents), sizes: Array.from(report.sizes) };
}

// The fields in which two reports differ, with both values.
function reportDifference(expected, got) {
  const keys = new Set([...Object.keys(expected), ...Object.keys(got)]);
  return [...keys].filter((key) => JSON.stringify(expected[key]) !== JSON.stringify(got[key]))
    .map((key) => `${key} ${JSON.stringify(got[key])}, fresh ${JSON.stringify(expected[key])}`)
    .join('; ');
}

// The figures of every strategy of a script: at every step, those its
// model's parents give (the group sizes, the groups, what the step
// changed), and at the last step those of the native `compare` (the finds,
// the same for all, the links followed, the tallest tree ever and
// now). The problems found, named by name.
function figureProblems(wasmExplorer, name, script, operations) {
  const problems = [];
  const { nodes: n, steps } = wasmExplorer.load(script);
  const out = runNative(explorer, `${script}compare\n`).out.split('\n');
  const heading = out.findLastIndex((line) => line.startsWith('compare: '));
  const finds = Number(/ (\d+) finds?$/.exec(out[heading])[1]);
  for (const strategy of STRATEGIES) {
    const model = modelParents(n, operations, strategy);
    for (let k = 0; k <= steps && problems.length === 0; ++k) {
      const report = wasmExplorer.at(strategy, k);
      const parents = model[k];
      const rootOf = (x) => (parents[x] === x ? x : rootOf(parents[x]));
      const sizes = new Array(n).fill(0);
      parents.forEach((_, x) => { sizes[rootOf(x)] += 1; });
      const changed = k === 0 ? [] : parents.map((to, x) => [x, model[k - 1][x], to]).filter(([, from, to]) => from !== to);
      const expected = { step: k, strategy, sizes, groups: parents.filter((p, x) => p === x).length, changed };
      const got = { step: report.step, strategy: report.strategy, sizes: Array.from(report.sizes),
        groups: report.groups, changed: [...report.changed].sort((a, b) => a[0] - b[0]) };
      const difference = reportDifference(expected, got);
      if (difference !== '') problems.push(`${name}: ${strategy} at step ${k}: ${difference.replaceAll('fresh', 'the model')}`);
    }
    const row = out.slice(heading + 3, heading + 3 + STRATEGIES.length).find((line) => line.startsWith(`${STRATEGY_NAMES[strategy]} `));
    const [links, , ever, now] = row.slice(STRATEGY_NAMES[strategy].length).trim().split(/\s+/).map(Number);
    const last = wasmExplorer.at(strategy, steps);
    const got = [last.finds, last.links, last.tallestEver, last.tallest.height].join(' ');
    if (got !== [finds, links, ever, now].join(' ')) {
      problems.push(`${name}: ${strategy} at the last step: finds, links, tallest ever and now ${got}, ` +
        `native compare ${[finds, links, ever, now].join(' ')}`);
    }
  }
  return problems;
}

// The engine as the page drives it: a walk over the steps (forward one at a
// time to the last, a jump back and forward again, then steps back and
// forward, jumps and the same step again, from the seed), with at each stop
// the drawn strategy asked first, then all of them as the side drawings ask
// them. Every report, its parents and sizes included, must be the one a
// fresh load of the script gives when it jumps straight to that step. The
// problems found, named by name.
function walkAgainstFresh(walker, fresh, name, script, seed) {
  const problems = [];
  const { steps } = walker.load(script);
  const next = random(seed);
  const pick = (count) => Math.floor(next() * count);
  const walk = [...Array(steps + 1).keys()];
  for (let k = pick(steps + 1); k <= steps; ++k) walk.push(k);
  for (let i = 0; i < 2 * steps; ++i) {
    const r = next();
    const at = walk[walk.length - 1];
    const to = r < 0.4 ? at + 1 : r < 0.6 ? at - 1 : r < 0.7 ? at : pick(steps + 1);
    walk.push(Math.max(0, Math.min(steps, to)));
  }
  const jumped = new Map();
  for (const [i, k] of walk.entries()) {
    for (const strategy of [STRATEGIES[pick(STRATEGIES.length)], ...STRATEGIES]) {
      const key = `${strategy} ${k}`;
      if (!jumped.has(key)) {
        fresh.load(script);
        jumped.set(key, plain(fresh.at(strategy, k)));
      }
      const difference = reportDifference(jumped.get(key), plain(walker.at(strategy, k)));
      if (difference !== '') {
        problems.push(`${name}: ${strategy} at step ${k}, walked ${walk.slice(Math.max(0, i - 4), i + 1).join(' ')}: ` +
          difference);
      }
    }
    if (problems.length > 0) break;
  }
  return problems;
}

// The arrays a page holds (layout.js's HeldForest), brought along from the
// reports of view() told what is held, along a walk of steps (forward one
// at a time mostly, some jumps, some the same step again): at every stop
// the parents and sizes must be those a report with its arrays whole
// gives, the child lists and counts those of the parents, and after a step
// forward the arrays of the step before (an animation's start), which its
// report still holds, those of that step. The problems found, the first
// only.
function heldProblems(explorer, name, script, strategy, walk) {
  const { HeldForest, childLists } = require(path.resolve(pageDir, 'layout.js'));
  const session = explorer.load(script);
  const held = new HeldForest();
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  let before = null;
  let wholes = 0;
  for (const k of walk) {
    const question = { strategy, k, sides: [], operations: [], held: held.held(session, strategy) };
    const answer = explorer.view(question).reports[strategy];
    if (answer.parents) ++wholes;
    const report = held.take(session, answer);
    const whole = explorer.at(strategy, k);
    const lists = childLists(whole.parents);
    const children = (l, x) => {
      const kids = [];
      for (let c = l.first[x]; c >= 0; c = l.next[c]) kids.push(c);
      return kids.sort((a, b) => a - b).join(' ');
    };
    const wrong = [];
    if (!same(report.parents, whole.parents)) wrong.push('parents');
    if (!same(report.sizes, whole.sizes)) wrong.push('sizes');
    if (!same(report.lists.count, lists.count)) wrong.push('child counts');
    for (let x = 0; x < whole.parents.length && wrong.length === 0; ++x) {
      if (children(report.lists, x) !== children(lists, x)) wrong.push(`the children of ${x}`);
    }
    if (before && before.step === k - 1) {
      if (!same(before.report.parents, before.parents) || !same(before.report.sizes, before.sizes)) {
        wrong.push('the step before\'s arrays');
      }
    }
    if (wrong.length > 0) return [`${name}: ${strategy} at step ${k}: ${wrong.join(', ')} not those of its whole report`];
    before = { step: k, report, parents: whole.parents, sizes: whole.sizes };
  }
  // Only the first stop and the jumps bring their arrays.
  const jumps = walk.filter((k, i) => i === 0 || (k !== walk[i - 1] && k !== walk[i - 1] + 1)).length;
  return wholes === jumps ? [] : [`${name}: ${strategy}: ${wholes} reports brought their arrays, for ${jumps} jumps`];
}

async function main() {
  const factory = require(path.resolve(engine));
  const aborts = [];
  const wasm = await Explorer.start(factory, (what) => aborts.push(what));

  const tour = '9\n0 1\n2 3\n0 2\n4 5\n6 7\n4 6\n0 4\n7 3\n8 7\n';
  const rows = [
    ['the tour', tour, null],
    ['the README sample', '4\n0 1\n2 3\n0 2\nfind 3\n', [['union', 0, 1], ['union', 2, 3], ['union', 0, 2], ['find', 3, 0]]],
    ['a count and a pair on one line, help first', 'help\n5 0 1\n1 2\nshow\ncompare\nquit\n3 4\n', [['union', 0, 1], ['union', 1, 2]]],
    ['a pair left waiting at the end', '3\n0 1\n2\n', [['union', 0, 1]]],
    ['a command after half a pair', '3\n0\nfind 1\n', [['find', 1, 0]]],
    ['a pair split over two lines is no pair', '3\n0\n1\nunion 1 2\n', [['union', 1, 2]]],
    ['a line of pairs is taken whole or not at all', '4\n0 1 2\n0 1 9 2\n0 1 x 2\n0 1 2 3\n3 0\n',
      [['union', 0, 1], ['union', 2, 3], ['union', 3, 0]]],
    // Past the first byte that is not ASCII, the script is encoded into a larger room.
    ['words not in ASCII', '3\nfïnd 1 ✓\n0 1\nunion 1 2 — 😀\nfind 2\n', [['union', 0, 1], ['find', 2, 0]]],
    // Each reaches the page as the native explorer quotes it: a backslash
    // and a quote as they are, a control character as \xNN.
    ['words holding \\, ", control characters and text not in ASCII',
      '4\nfi\\qd 1\n"quoted" 2\n\\ 0 1\n\x01\x1b[31m\x7f 3\nconnected 0 "1"\nfind\t2\n0\u00001\n' +
      'éè 中文 😀 \\u0041\n\ud800 lone\n0 1\n2 3\r\nfind 3\n',
      [['find', 2, 0], ['union', 0, 1], ['union', 2, 3], ['find', 3, 0]]],
    // Past the first byte that is not ASCII, each UTF-16 unit may take three.
    ['words of characters three bytes long', `3\n${'中文'.repeat(30)}\n0 1\nfind 1\n`, [['union', 0, 1], ['find', 1, 0]]],
    // A byte-order mark, as some editors save a file, is skipped where it
    // starts the script, as natively; anywhere else it is no number.
    ['a byte-order mark before the count', '\ufeff3\n0 1\n', [['union', 0, 1]]],
    ['a byte-order mark after the count', '3\n\ufeff0 1\n1 2\n', [['union', 1, 2]]],
    ['no nodes', '0\n0 0\nfind 0\n', []],
    ['one node', '1\n0 0\nfind 0\nconnected 0 0\n', [['union', 0, 0], ['find', 0, 0], ['connected', 0, 0]]],
    ['no count', 'find 1\n', null],
    ['a count that is not a number', 'nine\n0 1\n', null],
    ['a count past an int', '99999999999\n', null],
    ['empty input', '', null],
  ];
  for (const [name, script, operations] of rows) {
    checkScript(wasm, name, script, operations);
  }
  const fresh = await Explorer.start(factory, (what) => aborts.push(what));
  const walked = [];
  const figures = [];
  const reports = [];
  for (let seed = 1; seed <= 12; ++seed) {
    const n = seed % 3 === 0 ? 40 : 2 + (seed % 19);
    const { text, operations } = randomScript(seed, n, 40);
    checkScript(wasm, `random script ${seed} (${n} nodes)`, text, operations);
    walked.push(...walkAgainstFresh(wasm, fresh, `script ${seed}`, text, seed));
    figures.push(...figureProblems(wasm, `script ${seed}`, text, operations));
    reports.push(...strategyReportProblems(wasm, `script ${seed}`, text, operations));
  }
  check('random scripts 1 to 12: every strategy\'s sizes, groups and changes are its model\'s, ' +
    'its last figures the native compare\'s', figures);
  check('random scripts 1 to 12: every strategy\'s lookups, link and comparison at every step are ' +
    'its model\'s, and its words the native --strategy\'s', reports);
  check('random scripts 1 to 12, walked step by step, back and forward: every strategy reports ' +
    'at each step what a fresh load jumped to it does', walked);
  // A data set's size, generated: 625 nodes, 900 pairs. Under every
  // strategy each step's lookups account for every link it followed, so
  // that a step which walked links always names the nodes it walked.
  {
    const problems = [];
    const next = random(625);
    const pairs = Array.from({ length: 900 }, () => `${Math.floor(next() * 625)} ${Math.floor(next() * 625)}`);
    const { steps } = wasm.load(`625\n${pairs.join('\n')}\n`);
    for (const strategy of STRATEGIES) {
      let before = 0;
      for (let k = 1; k <= steps && problems.length === 0; ++k) {
        const report = wasm.at(strategy, k);
        const walked = report.lookups.reduce((sum, { path }) => sum + path.length - 1, 0);
        if (walked !== report.links - before) {
          problems.push(`${strategy} at step ${k}: ${report.links - before} links followed, its lookups walked ${walked}`);
        }
        before = report.links;
      }
    }
    check('625 nodes, 900 pairs: under every strategy each step\'s lookups walk the links it followed', problems);
  }

  // The page's held arrays, brought along from each step's changes, under
  // every strategy: on 625 nodes and 900 pairs walked forward with jumps,
  // on random scripts of finds and connecteds too, and on a naive replay
  // walked on past its budget's stop, where nothing changes.
  {
    const problems = [];
    const next = random(6251);
    const pairs = Array.from({ length: 900 }, () => `${Math.floor(next() * 625)} ${Math.floor(next() * 625)}`);
    const walk = [0, ...Array.from({ length: 120 }, (_, i) => i + 1), 120, 500, ...Array.from({ length: 60 }, (_, i) => 501 + i),
      300, 301, 302, 900];
    for (const strategy of STRATEGIES) {
      problems.push(...heldProblems(fresh, '625 nodes', `625\n${pairs.join('\n')}\n`, strategy, walk));
      for (const seed of [3, 7]) {
        const { text, operations } = randomScript(seed, 30, 60);
        const steps = Array.from({ length: operations.length + 1 }, (_, k) => k);
        problems.push(...heldProblems(fresh, `random script ${seed}`, text, strategy, [...steps, 5, 6, 6, 7]));
      }
    }
    const chain = [String(20000)];
    for (let i = 0; i + 1 < 20000; ++i) chain.push(`${i + 1} ${i}`);
    for (let i = 0; i < 5010; ++i) chain.push('find 0');
    const last = 19999 + 5010;
    problems.push(...heldProblems(fresh, 'a chain of 20000', `${chain.join('\n')}\n`, 'naive',
      Array.from({ length: 12 }, (_, i) => last - 11 + i)));
    check('the page\'s held arrays, brought along from each step\'s changes, are every strategy\'s whole ones, ' +
      'and the step before\'s too', problems);
  }

  // Past 64 KiB the session runs quiet; the steps are still the native ones.
  const large = randomScript(99, 300, 9000, false);
  checkScript(wasm, 'a script past 64 KiB (300 nodes)', large.text, large.operations);
  // The boundary itself: a script of exactly 64 KiB has its whole
  // transcript, one byte more the summary alone, as --quiet gives it.
  {
    const problems = [];
    // A short script and a line of blanks, so that its whole transcript is
    // short enough to be shown.
    const base = randomScript(98, 30, 200).text;
    for (const [bytes, quiet] of [[64 * 1024, false], [64 * 1024 + 1, true]]) {
      const script = `${base}${' '.repeat(bytes - base.length - 1)}\n`;
      const session = wasm.load(script);
      const native = runNative(explorer, script, ['--color=never', ...(quiet ? ['--quiet'] : [])]);
      if (Buffer.byteLength(script) !== bytes || session.transcriptQuiet !== quiet) {
        problems.push(`${Buffer.byteLength(script)} bytes: transcriptQuiet ${session.transcriptQuiet}`);
      }
      if (session.transcript !== native.out || session.transcriptBytes !== Buffer.byteLength(native.out)) {
        problems.push(`${bytes} bytes: transcript ${firstDifference(native.out, session.transcript)}`);
      }
    }
    check('a script of 64 KiB has its whole transcript, one of a byte more the summary alone', problems);
  }

  // A transcript of exactly 1 MiB is shown whole, one of a byte more is
  // not (its length is still told). The script is built from lines whose
  // words on a forest of singletons add the same bytes wherever they stand
  // (shows, then finds and a connected to make up the rest), but for the
  // summary's counts, whose digits it then makes up for.
  {
    const problems = [];
    const head = '1000\nfind 1\n';
    const lengthOf = (lines) => Buffer.byteLength(runNative(explorer, head + lines.join('')).out);
    const start = lengthOf([]);
    const adds = Object.fromEntries(['show\n', 'find 5\n', 'find 55\n', 'connected 5 6\n']
      .map((line) => [line, lengthOf([line]) - start]));
    const linesAdding = (rest) => {
      for (let c = 0; c < 2; ++c) {
        for (let a = 0; a < 80; ++a) {
          for (let b = 0; b < 80; ++b) {
            const shows = (rest - c * adds['connected 5 6\n'] - a * adds['find 5\n'] - b * adds['find 55\n']) /
              adds['show\n'];
            if (Number.isInteger(shows) && shows >= 0) {
              return [...Array(shows).fill('show\n'), ...Array(a).fill('find 5\n'),
                ...Array(b).fill('find 55\n'), ...Array(c).fill('connected 5 6\n')];
            }
          }
        }
      }
      return [];
    };
    for (const [bytes, shown] of [[1 << 20, true], [(1 << 20) + 1, false]]) {
      let lines = [];
      for (let rest = bytes - start, tries = 0; tries < 5; ++tries) {
        lines = linesAdding(rest);
        const length = lengthOf(lines);
        if (length === bytes) break;
        rest -= length - bytes;
      }
      const script = head + lines.join('');
      const native = runNative(explorer, script).out;
      if (Buffer.byteLength(native) !== bytes) {
        problems.push(`no script of a ${bytes}-byte transcript was found (${Buffer.byteLength(native)} bytes)`);
        continue;
      }
      const session = wasm.load(script);
      if (session.transcriptQuiet || session.transcriptBytes !== bytes ||
          session.transcript !== (shown ? native : '')) {
        problems.push(`a transcript of ${bytes} bytes: ${session.transcriptBytes} told, ` +
          `${Buffer.byteLength(session.transcript)} shown`);
      }
    }
    check('a transcript of 1 MiB is shown whole, one of a byte more is not', problems);
  }

  // A baseline whose replay is stopped at its budget reports, walked on past
  // the stop, the figures a fresh jump there reports: the naive baseline on
  // a chain of 20000 nodes, where each find of its foot follows 19999 links.
  {
    const n = 20000;
    const lines = [String(n)];
    for (let i = 0; i + 1 < n; ++i) lines.push(`${i + 1} ${i}`);
    for (let i = 0; i < 5010; ++i) lines.push('find 0');
    const script = `${lines.join('\n')}\n`;
    const steps = wasm.load(script).steps;
    const problems = [];
    for (const k of [steps - 6, steps - 5, steps - 4]) {
      const got = plain(wasm.at('naive', k));
      fresh.load(script);
      const expected = plain(fresh.at('naive', k));
      if (!expected.stopped) problems.push(`step ${k}: the replay was not stopped`);
      const difference = reportDifference(expected, got);
      if (difference !== '') problems.push(`step ${k}: ${difference}`);
    }
    check('a baseline stopped at its budget, walked on, reports what a fresh jump does', problems);
  }

  // A forest of 5 * 10^7 nodes times steps has its heights measured at
  // every step, so that a jump knows its tallest tree ever; one node more,
  // only the steps it is walked through are, and a jump does not know it.
  {
    const problems = [];
    for (const [n, measured] of [[50000, true], [50001, false]]) {
      const next = random(n);
      const lines = [String(n)];
      for (let i = 0; i < 1000; ++i) lines.push(`${Math.floor(next() * n)} ${Math.floor(next() * n)}`);
      const script = `${lines.join('\n')}\n`;
      const out = runNative(explorer, `${script}compare\n`).out.split('\n');
      const heading = out.findLastIndex((line) => line.startsWith('compare: '));
      wasm.load(script);
      for (const strategy of ['both', 'naive']) {
        const row = out.slice(heading + 3, heading + 3 + STRATEGIES.length).find((line) => line.startsWith(`${STRATEGY_NAMES[strategy]} `));
        const ever = Number(row.slice(STRATEGY_NAMES[strategy].length).trim().split(/\s+/)[2]);
        const jumped = wasm.at(strategy, 1000).tallestEver;
        const walked = [1, 2].map((k) => wasm.at(strategy, k).tallestEver);
        if (jumped !== (measured ? ever : null) || walked.includes(null)) {
          problems.push(`${n} nodes, ${strategy}: a jump to the last step knows ${jumped} ` +
            `(native compare ${ever}), steps 1 and 2 walked ${walked.join(', ')}`);
        }
      }
    }
    check('heights measured at every step up to 5 * 10^7 nodes times steps, past it on the steps walked',
      problems);
  }

  // The API asked outside its range: no operation before the first step or
  // past the last, however far; a step before the start is the start, one
  // past the last the last, a step past an int too; no forest, no report.
  {
    const problems = [];
    const session = wasm.load(tour);
    const steps = session.steps;
    for (const [k, expected] of [[0, ''], [-1, ''], [1, 'union 0 1'], [steps, 'union 8 7'],
      [steps + 1, ''], [2 ** 32 + 1, ''], [-(2 ** 32) + 1, '']]) {
      if (wasm.operation(k) !== expected) problems.push(`operation(${k}) is '${wasm.operation(k)}', not '${expected}'`);
    }
    for (const strategy of STRATEGIES) {
      for (const [k, to] of [[-1, 0], [steps + 1, steps], [2 ** 31, steps], [2 ** 32, steps], [-(2 ** 32), 0]]) {
        fresh.load(tour);
        const expected = plain(fresh.at(strategy, to));
        const difference = reportDifference(expected, plain(wasm.at(strategy, k)));
        if (difference !== '') problems.push(`${strategy} at(${k}): ${difference}, at(${to})`);
      }
    }
    wasm.load('find 1\n');
    for (const strategy of STRATEGIES) {
      const report = wasm.at(strategy, 0);
      if (report !== null) problems.push(`no forest: ${strategy} at(0) is ${JSON.stringify(report)}, not null`);
    }
    if (wasm.operation(1) !== '') problems.push(`no forest: operation(1) is '${wasm.operation(1)}'`);
    check('the API outside its range: no operation, the nearest step, no report without a forest', problems);
  }
  for (const file of ['tinyUF.txt', 'mediumUF.txt']) {
    const where = dataDir && path.join(dataDir, file);
    if (where && fs.existsSync(where)) {
      checkScript(wasm, file, fs.readFileSync(where, 'utf8'), null);
    } else {
      console.log(`- ${file} not checked: no data folder was given, or it holds no ${file}`);
    }
  }

  // The strategies as the engine lists them are those these tests know, in
  // their order (the class first), numbered in the order compare gives its
  // rows; and these tests' names are compare's rows, in that order (neither
  // rule, size, compression, both, rank).
  {
    const problems = [];
    const listed = wasm.strategies.map(({ word, name, rule, compresses }) => ({ word, name, rule, compresses }));
    if (JSON.stringify(listed) !== JSON.stringify(STRATEGY_LIST)) {
      problems.push(`the engine lists ${JSON.stringify(listed)}`);
    }
    const out = runNative(explorer, '2\n0 1\ncompare\n').out.split('\n');
    const at = out.findIndex((line) => line.startsWith('compare:'));
    const rows = out.slice(at + 3, at + 3 + STRATEGIES.length)
      .map((line) => line.replace(/\s+[\d.]+\s+[\d.]+\s+\d+\s+\d+$/, ''));
    const names = ['naive', 'size', 'compression', 'both', 'rank'].map((s) => STRATEGY_NAMES[s]);
    if (JSON.stringify(rows) !== JSON.stringify(names)) {
      problems.push(`compare's rows ${JSON.stringify(rows)}, these tests' names ${JSON.stringify(names)}`);
    }
    const numbered = [...wasm.strategies].sort((a, b) => a.id - b.id);
    if (JSON.stringify(numbered.map(({ id }) => id)) !== '[0,1,2,3,4]' ||
        JSON.stringify(numbered.map(({ name }) => name)) !== JSON.stringify(rows)) {
      problems.push(`the engine numbers them ${JSON.stringify(numbered.map(({ id, word }) => [id, word]))}`);
    }
    check('the engine lists the strategies as these tests know them, numbered in the order of compare\'s rows',
      problems);
  }

  // The memory check knows the wasm heap: a count whose storage cannot fit
  // in it is refused with the explorer's own message, and the page goes on.
  {
    const problems = [];
    const session = wasm.load('900000000\n0 1\n');
    const message = /^union-find-explore: cannot allocate storage for 900000000 nodes \(\d+ bytes needed, (\d+) available\)$/;
    const match = session.messages.length === 1 && message.exec(session.messages[0]);
    if (!match) {
      problems.push(`messages: ${JSON.stringify(session.messages)}`);
    } else if (Number(match[1]) > 4 * 1024 ** 3) {
      problems.push(`available ${match[1]} bytes: more than a 32-bit heap can hold`);
    }
    if (session.status !== 1 || session.forest) {
      problems.push(`status ${session.status}, forest ${session.forest}`);
    }
    const after = wasm.load(tour);
    if (!after.forest || after.steps !== 9) {
      problems.push('the page could not explore again after a refused count');
    }
    if (aborts.length > 0) {
      problems.push(`the module aborted: ${aborts.join('; ')}`);
    }
    check('a count too large for the wasm heap is refused in the explorer\'s words', problems);
  }

  // A flood of rejected lines: the engine keeps the first 200 messages, the
  // native explorer's, and counts the rest, quiet or not, at the edge and
  // with a last line that has no end; the steps of the lines taken are all
  // there.
  {
    const problems = [];
    for (const [rejected, end] of [[199, '\n'], [200, '\n'], [201, ''], [100000, '']]) {
      const lines = Array.from({ length: rejected }, (_, i) => (i % 3 === 0 ? `fi\\qd ${i}` : `0 ${i + 2}`));
      const script = `2\n0 1\n${lines.join('\n')}${end}`;
      const native = runNative(explorer, script).err.split('\n').filter((line) => line !== '');
      for (const quiet of [false, true]) {
        const session = wasm.load(script, quiet);
        const left = native.length - 200;
        if (JSON.stringify(session.messages) !== JSON.stringify(native.slice(0, 200)) ||
            session.messagesLeft !== Math.max(0, left)) {
          problems.push(`${rejected} rejected, quiet ${quiet}: ${session.messages.length} messages kept, ` +
            `${session.messagesLeft} left; the native explorer said ${native.length}`);
        }
        if (!quiet && session.steps !== 1) problems.push(`${rejected} rejected: ${session.steps} steps`);
      }
    }
    check('a flood of rejected lines: the first 200 messages kept, the native explorer\'s, the rest counted',
      problems);
  }

  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`not ok - ${error.stack || error}`);
  process.exit(1);
});
