// The code a step ran, beside the drawing: the class's own getGroup,
// doCompress, unify and isConnected, or the baseline's find, unite and
// merge for a strategy drawn in the class's place, as the page's build took
// them from the headers the page was compiled from (code-source.js). As a
// step plays, the line being carried out is lit; drawn still, every line
// the step ran is lit at once, with how many times. A baseline's branches
// that its strategy never takes (its rule's other tests, the compression
// it does not do) are shown as not taken.
//
// What ran, the step's report says (its lookups' paths and re-pointed
// nodes, the roots compared and linked); LINES below says which line of
// the code each of those is, found by the line's text in the function
// named, so that a change to the code that moves or rewrites a line is
// caught by the page's tests rather than lit wrong.
//
// The panel's contract for tests: it carries data-code; each function's
// code is a <pre data-function=NAME> whose text is the function's, byte for
// byte; each line a span, with data-lit while lit (its value the times it
// ran, when the step is drawn still) and data-skipped when not taken.
(function (global) {
  'use strict';

  // What a report tells, and the line of the code that does it: [function,
  // the line's text without its indentation]. A block's key marks the lines
  // under its line as not taken when the strategy skips them.
  const LINES = {
    theClass: {
      lookup: ['getGroup', 'int getGroup(int a) {'],
      walk: ['getGroup', 'thisNode = parent[thisNode];'],
      compress: ['doCompress', 'parent[thisNode] = rootA;'],
      sameTest: ['unify', 'if (rootA == rootB) {'],
      compare: ['unify', 'if (groupSize[rootA] < groupSize[rootB]) {'],
      firstUnder: ['unify', 'parents[rootA] = rootB;'],
      secondUnder: ['unify', 'parents[rootB] = rootA;'],
      answer: ['isConnected', 'return rootA == rootB;'],
    },
    baseline: {
      lookup: ['find', 'int Baseline::find(int a, const Moved& moved) {'],
      walk: ['find', 'root = a_.parent[root];'],
      compressing: ['find', 'if (compress_) {'],
      compress: ['find', 'const int next = std::exchange(a_.parent[x], root);'],
      sameTest: ['unite', 'if (rootA != rootB) {'],
      bySize: ['merge', 'if (rule_ == LinkRule::size) {'],
      compareSize: ['merge', 'aUnder = a_.size[rootA] < a_.size[rootB];'],
      byRank: ['merge', '} else if (rule_ == LinkRule::rank) {'],
      compareRank: ['merge', 'aUnder = a_.rank[rootA] < a_.rank[rootB];'],
      tie: ['merge', 'a_.rank[rootA] += a_.rank[rootA] == a_.rank[rootB] ? 1 : 0;'],
      choose: ['merge', 'const int root = aUnder ? rootB : rootA;'],
      firstUnder: ['merge', 'link(child, root);'],
      secondUnder: ['merge', 'link(child, root);'],
    },
  };

  // The functions shown, in order, with where they come from.
  const SHOWN = {
    theClass: { file: 'structure/union_find.h', functions: ['getGroup', 'doCompress', 'unify', 'isConnected'] },
    baseline: { file: 'explore/model/baselines.h', functions: ['find', 'unite', 'merge'] },
  };

  // The index of the line of source whose text, indentation aside, is
  // text; -1 when there is none, -2 when there are several.
  function lineOf(source, text) {
    const found = source.split('\n').flatMap((line, i) => (line.trim() === text ? [i] : []));
    return found.length === 1 ? found[0] : found.length === 0 ? -1 : -2;
  }

  // The lines of the block opened at line i: those after it indented
  // deeper, up to its closing line.
  function blockAfter(source, i) {
    const lines = source.split('\n');
    const depth = (line) => line.length - line.trimStart().length;
    const inside = [];
    for (let j = i + 1; j < lines.length && depth(lines[j]) > depth(lines[i]); ++j) inside.push(j);
    return inside;
  }

  // What a strategy ({rule, compresses}) never runs of the baseline's code:
  // the keys of the blocks it skips.
  function skippedBlocks(strategy) {
    const skipped = [];
    if (strategy.rule !== 'size') skipped.push('bySize');
    if (strategy.rule !== 'rank') skipped.push('byRank');
    if (!strategy.compresses) skipped.push('compressing');
    return skipped;
  }

  // The moments of a step as the page plays them: in the walk phase one for
  // each node each lookup stands on (its first, the lookup's start; each
  // next, a link followed), then in the swing phase one for each node
  // re-pointed, then what a union compared and which branch it took, or a
  // connected's answer. Each moment is {phase, keys, times}, the keys of
  // LINES lit, times over (expand() makes them one a time). code is
  // 'theClass' or 'baseline'.
  function trace(report, code, strategy) {
    const moments = [];
    const push = (phase, keys, times = 1) => {
      if (times > 0) moments.push({ phase, keys, times });
    };
    for (const lookup of report.lookups) {
      push('walk', ['lookup']);
      push('walk', ['walk'], lookup.path.length - 1);
    }
    for (const lookup of report.lookups) {
      if (code === 'baseline') push('swing', ['compressing']);
      push('swing', ['compress'], lookup.repointed.length);
    }
    if (report.kind === 'union') {
      push('swing', ['sameTest']);
      if (report.linked) {
        const keys = [];
        if (code === 'baseline') {
          keys.push('bySize');
          if (strategy.rule !== 'size') keys.push('byRank');
        }
        const compared = report.compared;
        if (compared) {
          keys.push(code === 'theClass' ? 'compare' : compared.by === 'size' ? 'compareSize' : 'compareRank');
          if (compared.by === 'rank' && compared.first === compared.second) keys.push('tie');
        }
        if (keys.length > 0) push('swing', keys);
        const rootA = report.lookups[0].path[report.lookups[0].path.length - 1];
        const branch = report.linked.child === rootA ? 'firstUnder' : 'secondUnder';
        push('swing', code === 'baseline' ? ['choose', branch] : [branch]);
      }
    } else if (report.kind === 'connected' && code === 'theClass') {
      push('swing', ['answer']);
    }
    return moments;
  }

  // The moments one a time, as a step is played.
  function expand(moments) {
    return moments.flatMap((m) => Array.from({ length: m.times }, () => ({ ...m, times: 1 })));
  }

  // How many times each line (function, index) ran in the moments:
  // Map of 'function:index' to a count.
  function linesRun(moments, code, sources) {
    const run = new Map();
    // A walk of a million links is a million moments: each key's line is
    // looked up once.
    const lines = new Map();
    const line = (k) => {
      if (!lines.has(k)) lines.set(k, lineKey(code, k, sources));
      return lines.get(k);
    };
    for (const { keys, times } of moments) {
      for (const key of new Set(keys.map(line))) {
        run.set(key, (run.get(key) || 0) + times);
      }
    }
    return run;
  }

  function lineKey(code, key, sources) {
    const [fn, text] = LINES[code][key];
    return `${fn}:${lineOf(sources[code][fn], text)}`;
  }

  // ---- The panel ----

  // A panel in container over sources (code-source.js's). show(report,
  // strategy, isClass) draws a step still; play(report, strategy, isClass)
  // begins its animation, moment(phase, i) follows it (the i-th ring of the
  // walk, or the swing, whose moments are spread over swingMs), and
  // cancel() stops it; clear() empties it.
  function panel(container, sources) {
    let drawn = null;  // the code drawn: 'theClass' or 'baseline', with its strategy's word
    let spans = new Map();  // 'function:index' -> the line's span
    let timers = [];
    let walks = [];  // the moments of the step played, by phase
    let swings = [];
    let code = 'theClass';
    container.dataset.code = '';

    function draw(which, strategy, name) {
      if (drawn && drawn.code === which && drawn.word === strategy.word) return;
      drawn = { code: which, word: strategy.word };
      code = which;
      container.replaceChildren();
      spans = new Map();
      const heading = document.createElement('p');
      heading.className = 'code-from';
      heading.textContent = which === 'theClass'
        ? `The class's own code, from ${SHOWN.theClass.file}, as compiled into this page.`
        : `${name}: the Baseline code that replays it, from ${SHOWN.baseline.file}, as compiled; ` +
          'the branches this strategy never takes are struck through.';
      container.append(heading);
      const skipped = new Set();
      if (which === 'baseline') {
        for (const key of skippedBlocks(strategy)) {
          const [fn, text] = LINES.baseline[key];
          for (const j of blockAfter(sources.baseline[fn], lineOf(sources.baseline[fn], text))) skipped.add(`${fn}:${j}`);
        }
      }
      for (const fn of SHOWN[which].functions) {
        const pre = document.createElement('pre');
        pre.dataset.function = fn;
        // A long line scrolls: the keyboard reaches it too.
        pre.tabIndex = 0;
        pre.setAttribute('aria-label', `${fn}, ${which === 'theClass' ? "the class's" : "the baseline's"} code`);
        sources[which][fn].split('\n').forEach((line, i) => {
          if (i > 0) pre.append('\n');
          const span = document.createElement('span');
          span.className = 'code-line';
          span.textContent = line;
          if (skipped.has(`${fn}:${i}`)) span.dataset.skipped = '';
          pre.append(span);
          spans.set(`${fn}:${i}`, span);
        });
        container.append(pre);
      }
    }

    function light(run, counted) {
      for (const span of container.querySelectorAll('[data-lit]')) {
        delete span.dataset.lit;
      }
      for (const [key, count] of run) {
        const span = spans.get(key);
        if (span) span.dataset.lit = counted ? String(count) : '';
      }
    }

    function cancel() {
      for (const timer of timers) clearTimeout(timer);
      timers = [];
    }

    function codeOf(isClass) {
      return isClass ? 'theClass' : 'baseline';
    }

    return {
      show(report, strategy, name, isClass) {
        cancel();
        draw(codeOf(isClass), strategy, name);
        light(linesRun(report.step === 0 ? [] : trace(report, code, strategy), code, sources), true);
      },
      play(report, strategy, name, isClass) {
        cancel();
        draw(codeOf(isClass), strategy, name);
        const moments = expand(trace(report, code, strategy));
        walks = moments.filter((m) => m.phase === 'walk');
        swings = moments.filter((m) => m.phase === 'swing');
        light(new Map(), false);
      },
      moment(phase, i, swingMs) {
        if (phase === 'walk') {
          if (walks[i]) light(linesRun([walks[i]], code, sources), false);
          return;
        }
        swings.forEach((m, j) => {
          timers.push(setTimeout(() => light(linesRun([m], code, sources), false), (swingMs * j) / swings.length));
        });
      },
      cancel,
      clear() {
        cancel();
        drawn = null;
        container.replaceChildren();
      },
    };
  }

  const api = { LINES, SHOWN, lineOf, blockAfter, skippedBlocks, trace, expand, linesRun, panel };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    global.UnionFindCodePanel = api;
  }
})(typeof self !== 'undefined' ? self : this);
