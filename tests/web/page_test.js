// The page in headless Debian chromium, opened from file://, in one browser
// session: for random scripts, at every step and for each strategy, the
// drawn data-parents are the native explorer's parents (the class) or a
// small model's (the baselines); back, forward and jump give the state that
// loading &step=K gives; the keys step, and act only outside text fields;
// an animation ends in its step's state; bad input and a refused count
// show the explorer's messages; an address's step is taken or refused at
// its edges, and the page's own link, opened again, gives back its state;
// a forest is drawn whole up to its bound; the pictures of the docs show
// their states.
//
//   node page_test.js PAGE_DIR EXPLORER CHROMIUM [DATA_DIR]
//
// It prints a line per case and "N passed, N failed" at the end.
'use strict';

const fs = require('fs');
const path = require('path');
const {
  random, randomScript, runNative, nativeParents, nativeChildren, modelSteps, modelParents, blockProblems, STRATEGIES,
  STRATEGY_NAMES, STEP_HEADER,
} = require('./scripts.js');
const { launch, open } = require('./browser.js');
const { skipUnlessReady, checks } = require('./checks.js');
const { PICTURES } = require('./pictures.js');

const [pageDir, explorer, chromium, dataDir] = process.argv.slice(2);
skipUnlessReady(pageDir);
const { check, finish } = checks();

// What the page shows, by its contract.
function drawn(page) {
  return page.evaluate(() => {
    const steps = document.querySelectorAll('[data-step]');
    const nodes = [...document.querySelectorAll('#forest [data-node]')];
    return {
      stepElements: steps.length,
      step: steps.length > 0 ? Number(steps[0].dataset.step) : null,
      strategy: document.getElementById('main-view').dataset.strategy,
      parents: nodes.map((n) => [Number(n.dataset.node), Number(n.dataset.parent)]),
      walked: nodes.filter((n) => n.hasAttribute('data-walked')).map((n) => Number(n.dataset.node)).sort((a, b) => a - b),
      explanations: [...document.querySelectorAll('[data-explanation]')].map((e) => e.textContent),
      places: Object.fromEntries(nodes.map((n) => [n.dataset.node, n.getAttribute('transform')])),
      // Each drawn node's children, left to right, as nativeChildren gives them.
      children: (() => {
        const x = (n) => Number(n.getAttribute('transform').match(/translate\(([-\d.e]+)/)[1]);
        const kids = new Map();
        for (const n of [...nodes].sort((a, b) => x(a) - x(b))) {
          const [node, parent] = [Number(n.dataset.node), Number(n.dataset.parent)];
          if (node !== parent) kids.set(parent, [...(kids.get(parent) || []), node]);
        }
        return [...kids].sort((a, b) => a[0] - b[0]).map(([p, list]) => `${p}:${list.join(' ')}`);
      })(),
      sideNodes: document.querySelectorAll('#side-by-side [data-node]').length,
      animating: document.getElementById('forest').dataset.animating,
      // The marks of a changed link: squares, dashed links, labels with *.
      marks: document.querySelectorAll('#forest .changed').length +
        [...document.querySelectorAll('#forest .label')].filter((t) => t.textContent.endsWith('*')).length,
      ghosts: document.querySelectorAll('#forest [data-ghost]').length,
      caption: document.getElementById('caption').textContent,
      messages: document.getElementById('messages').textContent,
      report: document.getElementById('report').textContent,
    };
  });
}

// What differs between a drawing and the parents it should show.
function compare(state, k, strategy, expected) {
  const problems = [];
  if (state.stepElements !== 1) problems.push(`${state.stepElements} elements carry data-step`);
  if (state.step !== k) problems.push(`data-step ${state.step}, expected ${k}`);
  if (state.strategy !== strategy) problems.push(`strategy ${state.strategy}, expected ${strategy}`);
  if (state.sideNodes !== 0) problems.push(`${state.sideNodes} side nodes carry data-node`);
  const got = new Array(expected.length).fill(undefined);
  for (const [node, parent] of state.parents) got[node] = parent;
  if (state.parents.length !== expected.length || got.join(' ') !== expected.join(' ')) {
    problems.push(`step ${k} of ${strategy}: drawn parents ${got.join(' ')}, expected ${expected.join(' ')}`);
  }
  return problems;
}

// The nodes a modelled step's lookups walked, in order.
function walkedBy(step) {
  return [...new Set(step.lookups.flatMap(({ path }) => path))].sort((a, b) => a - b);
}

// Opens the input panel, which folds away once a script is explored.
async function showInput(page) {
  await page.$eval('#input-panel', (panel) => { panel.open = true; });
}

async function setSpeed(page, value) {
  await page.select('#speed', String(value));
}

async function jump(page, k) {
  await page.$eval('#step-slider', (slider, to) => {
    slider.value = to;
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  }, k);
}

async function chooseStrategy(page, strategy) {
  await page.click(`input[name="strategy"][value="${strategy}"]`);
}

async function main() {
  const browser = await launch(chromium);
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 1400 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));

  const scripts = [1, 2, 3, 4].map((seed) => randomScript(1000 + seed, 5 + seed * 3, 14));
  for (const [i, { text, operations }] of scripts.entries()) {
    const native = runNative(explorer, text);
    const nativeSteps = nativeParents(native.out);
    const n = nativeSteps[0].length;
    const expected = {};
    for (const strategy of STRATEGIES) {
      expected[strategy] = strategy === 'both' ? nativeSteps : modelParents(n, operations, strategy);
    }
    const name = `random script ${i + 1} (${n} nodes, ${operations.length} steps)`;
    {
      // The model of the class agrees with the class, or it proves nothing.
      const model = modelParents(n, operations, 'both');
      const problems = [];
      if (model.map((p) => p.join(' ')).join('|') !== nativeSteps.map((p) => p.join(' ')).join('|')) {
        problems.push('the model of the class differs from the native explorer');
      }
      check(`${name}: the test's model agrees with the native class`, problems);
    }

    // Every step of every strategy, reached by jumping.
    await open(page, pageDir, { input: text });
    await setSpeed(page, 0);
    const problems = [];
    const children = nativeChildren(native.out);
    for (const strategy of STRATEGIES) {
      await chooseStrategy(page, strategy);
      const model = modelSteps(n, operations, strategy);
      const words = [];
      for (let k = 0; k <= operations.length; ++k) {
        await jump(page, k);
        const state = await drawn(page);
        problems.push(...compare(state, k, strategy, expected[strategy][k]));
        const walked = walkedBy(model[k]);
        if (state.walked.join(' ') !== walked.join(' ')) {
          problems.push(`step ${k} of ${strategy}: nodes marked walked ${state.walked.join(' ')}, the model's ${walked.join(' ')}`);
        }
        if (state.explanations.length !== 1) problems.push(`step ${k}: ${state.explanations.length} elements carry data-explanation`);
        words.push(state.explanations[0] ?? '');
        // The class's children in the order its text tree lists them.
        if (strategy === 'both' && state.children.join(', ') !== children[k].join(', ')) {
          problems.push(`step ${k}: children drawn ${state.children.join(', ')}, the text tree's ${children[k].join(', ')}`);
        }
      }
      const transcript = runNative(explorer, text, ['--color=never', `--strategy=${strategy}`]).out;
      problems.push(...blockProblems(words, transcript, strategy));
    }
    check(`${name}: every step of every strategy, jumped to, is drawn as expected, its walked nodes marked and ` +
      'its words those of the native --strategy, the class\'s children in its text tree\'s order', problems);

    // Loading &step=K gives what back and forward give.
    const loaded = [];
    const walked = [];
    const strategy = STRATEGIES[i % STRATEGIES.length];
    for (let k = 0; k <= operations.length; ++k) {
      await open(page, pageDir, { input: text, step: k, strategy });
      loaded.push(await drawn(page));
    }
    await open(page, pageDir, { input: text, step: 0, strategy });
    await setSpeed(page, 0);
    walked[0] = await drawn(page);
    for (let k = 1; k <= operations.length; ++k) {
      await page.click('#forward');
      walked[k] = await drawn(page);
    }
    const backProblems = [];
    for (let k = operations.length - 1; k >= 0; --k) {
      await page.click('#back');
      const back = await drawn(page);
      backProblems.push(...compare(back, k, strategy, expected[strategy][k]));
      if (JSON.stringify(back.places) !== JSON.stringify(loaded[k].places)) {
        backProblems.push(`step ${k}: back draws the nodes elsewhere than loading &step=${k}`);
      }
    }
    for (let k = 0; k <= operations.length; ++k) {
      backProblems.push(...compare(loaded[k], k, strategy, expected[strategy][k]));
      backProblems.push(...compare(walked[k], k, strategy, expected[strategy][k]));
      if (JSON.stringify(walked[k].places) !== JSON.stringify(loaded[k].places) ||
          walked[k].report !== loaded[k].report) {
        backProblems.push(`step ${k}: forward shows other than loading &step=${k}`);
      }
    }
    check(`${name}, ${strategy}: back and forward give the state of loading &step=K`, backProblems);
  }

  // The keys: → and ← step, Home and End go to the ends, space plays, on
  // the page itself, in the drawing and on the timeline's buttons; on any
  // other control each key does what that control does, and no more.
  {
    const { text, operations } = scripts[0];
    const native = nativeParents(runNative(explorer, text).out);
    const last = operations.length;
    await open(page, pageDir, { input: text, step: 2 });
    await setSpeed(page, 0);
    const problems = [];
    const at = async (where, k, strategy = 'both') => {
      problems.push(...compare(await drawn(page), k, strategy, expected(k, strategy)).map((p) => `${where}: ${p}`));
    };
    const expected = (k, strategy) => (strategy === 'both' ? native[k] : modelParents(native[0].length, operations, strategy)[k]);
    const playing = () => page.$eval('#play', (b) => b.getAttribute('aria-pressed'));
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('ArrowRight');
    await at('the page, →', 3);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await at('the page, ← ←', 1);
    await page.$eval('#forest', (svg) => svg.focus());
    await page.keyboard.press('ArrowRight');
    await at('the drawing, →', 2);
    await page.focus('#back');
    await page.keyboard.press('End');
    await at('a timeline button, End', last);
    await page.keyboard.press('Home');
    await at('a timeline button, Home', 0);
    await page.keyboard.press('ArrowRight');
    // Each other kind of control: the key does what the control does.
    await showInput(page);
    await page.focus('#quiet');
    await page.keyboard.press('Space');
    if (!(await page.$eval('#quiet', (box) => box.checked))) problems.push('space on the quiet box does not tick it');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowLeft');
    await at('the quiet box, space space ←', 1);
    await page.focus(`input[name="strategy"][value="${STRATEGIES[0]}"]`);
    await page.keyboard.press('ArrowRight');
    await at('a strategy radio, →', 1, STRATEGIES[1]);
    await page.keyboard.press('ArrowLeft');
    await at('a strategy radio, ←', 1, STRATEGIES[0]);
    await page.focus('#step-slider');
    await page.keyboard.press('ArrowRight');
    await at('the slider, →', 2);
    await page.focus('#zoom-in');
    await page.keyboard.press('Space');
    await page.focus('#transcript-panel summary');
    await page.keyboard.press('Space');
    if (!(await page.$eval('#transcript-panel', (d) => d.open))) problems.push('space on a summary does not open it');
    await page.keyboard.press('Space');
    await page.focus('#script');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Space');
    await page.keyboard.press('End');
    await at('the zoom button, a summary and the text field', 2);
    if (await playing() !== 'false') problems.push('space on a control other than the timeline\'s started playing');
    await page.$eval('#script', (area, value) => { area.value = value; }, text);
    await page.focus('#play');
    await page.keyboard.press('Home');
    await page.keyboard.press('Space');
    await page.waitForFunction((end) => document.querySelector('[data-step]').dataset.step === String(end) &&
      document.getElementById('play').getAttribute('aria-pressed') === 'false', { timeout: 30000 }, last);
    await at('space on the play button, played to the end', last);
    check('the keys step and play on the page, the drawing and the timeline, and on other controls do what they do',
      problems);
  }

  // An animation begins in the state before its step, drawn as it was
  // (no mark of a change), and ends in its step's state: the same parents,
  // its marks, and every node where loading the step puts it; at any size.
  {
    const { text, operations } = scripts[3];
    const native = nativeParents(runNative(explorer, text).out);
    const problems = [];
    const animate = async (script, k) => {
      await open(page, pageDir, { input: script, step: k });
      const still = await drawn(page);
      await open(page, pageDir, { input: script, step: k - 1 });
      await setSpeed(page, 150);
      await page.click('#forward');
      const during = await drawn(page);
      if (during.animating !== 'true') problems.push(`step ${k}: no animation began`);
      await page.waitForFunction(() => document.getElementById('forest').dataset.animating === 'false',
        { timeout: 20000 });
      return { still, during, after: await drawn(page) };
    };
    for (const k of [1, Math.floor(operations.length / 2), operations.length]) {
      const { still, during, after } = await animate(text, k);
      problems.push(...compare({ ...during, step: k }, k, 'both', native[k - 1]).map((p) => `the first frame: ${p}`));
      if (during.marks !== 0) problems.push(`step ${k}: the first frame has ${during.marks} marks of a change`);
      problems.push(...compare(after, k, 'both', native[k]));
      if (after.marks !== still.marks) problems.push(`step ${k}: ${after.marks} marks at the end, ${still.marks} at &step=${k}`);
      if (JSON.stringify(after.places) !== JSON.stringify(still.places)) {
        problems.push(`step ${k}: after the animation the nodes stand elsewhere than at &step=${k}`);
      }
    }
    // Past 300 nodes only the drawn nodes move: a find that compresses a
    // path of three links, in a forest of 400.
    const large = '400\n0 1\n2 3\n0 2\n4 5\n6 7\n4 6\n0 4\nfind 7\n';
    const native400 = modelParents(400, [[0, 1], [2, 3], [0, 2], [4, 5], [6, 7], [4, 6], [0, 4]]
      .map(([a, b]) => ['union', a, b]).concat([['find', 7]]), 'both');
    const { during, after } = await animate(large, 8);
    for (const [when, shown, parents] of [['the first frame', during, native400[7]], ['the end', after, native400[8]]]) {
      const wrong = shown.parents.filter(([node, parent]) => parents[node] !== parent);
      if (shown.parents.length < 4 || wrong.length > 0) {
        problems.push(`400 nodes, ${when}: ${shown.parents.length} drawn, ${JSON.stringify(wrong)} not as the class has them`);
      }
    }
    if (during.caption !== 'find 7: at 7, its parent is 6' || after.caption !== '') {
      problems.push(`400 nodes: the caption says '${during.caption}' first, '${after.caption}' at the end`);
    }
    if (during.marks !== 0 || after.marks === 0 || after.ghosts === 0) {
      problems.push(`400 nodes: ${during.marks} marks first, ${after.marks} at the end, ${after.ghosts} old links`);
    }
    await page.click('#ghosts');
    if ((await drawn(page)).ghosts !== 0) problems.push('the old path stays when its box is unticked');
    check('an animation begins as the forest was and ends in the state of its step, at 400 nodes too; ' +
      'the old path stays faint until its box is unticked', problems);

    // A reader who asks for less motion gets the step at once.
    const still = [];
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await open(page, pageDir, { input: text, step: 0 });
    await setSpeed(page, 150);
    await page.click('#forward');
    const state = await drawn(page);
    if (state.animating !== 'false') still.push('an animation began');
    still.push(...compare(state, 1, 'both', native[1]));
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
    check('prefers-reduced-motion: a step is drawn at once, without animation', still);
  }

  // Bad input and a refused count: the explorer's own messages, and a page
  // that still says what happened.
  {
    const problems = [];
    const script = '3\n0 5\nfrobnicate\nfi\\qd "1" \x01\n1 2\n';
    const native = runNative(explorer, script);
    await open(page, pageDir, { input: script });
    const state = await drawn(page);
    for (const line of native.err.trim().split('\n')) {
      if (!state.messages.includes(line)) problems.push(`message '${line}' not shown`);
    }
    problems.push(...compare(state, 1, 'both', [0, 1, 1]));
    const refused = runNative(explorer, '900000000\n');
    await open(page, pageDir, { input: '900000000\n' });
    const none = await drawn(page);
    if (!/union-find-explore: cannot allocate storage for 900000000 nodes \(\d+ bytes needed, \d+ available\)/.test(none.messages)) {
      problems.push(`a refused count shows '${none.messages}' (the native program says '${refused.err.trim()}')`);
    }
    if (/Aborted/.test(none.messages)) problems.push('the page shows an abort');
    check('rejected lines and a refused count show the explorer\'s messages', problems);
  }

  // An address whose step or strategy is not one: said so, and the last
  // step of the class shown. The quiet box: the summary alone, as --quiet.
  {
    const problems = [];
    const { TOUR } = require('./pictures.js');
    const native = nativeParents(runNative(explorer, TOUR).out);
    await open(page, pageDir, { input: TOUR, step: 99, strategy: 'fastest' });
    const state = await drawn(page);
    problems.push(...compare(state, 9, 'both', native[9]));
    for (const words of ["step '99' is not between 0 and 9", "strategy 'fastest' is not one of"]) {
      if (!state.messages.includes(words)) problems.push(`no message '${words}…': ${state.messages}`);
    }
    await showInput(page);
    await page.click('#quiet');
    await showInput(page);
    await page.click('#explore');
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    const transcript = await page.$eval('#transcript', (e) => e.textContent);
    const quiet = runNative(explorer, TOUR, ['--color=never', '--quiet']).out;
    if (transcript !== quiet) problems.push(`quiet: the transcript is '${transcript}', not '${quiet}'`);
    check('a step or strategy the address cannot have is said so; quiet gives the summary alone', problems);
  }

  // The step an address asks for, at its edges: the last step itself is
  // shown as asked; an empty, fractional or huge step, or one past the
  // last, is refused with a message, and the last step is shown.
  {
    const problems = [];
    const { TOUR } = require('./pictures.js');
    const native = nativeParents(runNative(explorer, TOUR).out);
    for (const [step, refused] of [[9, false], [0, false], ['', true], [10, true], ['2.5', true],
      ['99999999999999999999', true]]) {
      await open(page, pageDir, { input: TOUR, step, strategy: 'both' });
      const state = await drawn(page);
      const shown = refused ? 9 : step;
      problems.push(...compare(state, shown, 'both', native[shown]).map((p) => `step=${step}: ${p}`));
      if (refused !== /\bstep\b/.test(state.messages) || (!refused && state.messages !== '')) {
        problems.push(`step=${step}: the messages say '${state.messages}'`);
      }
    }
    // Typed into the step box: a step of the script is shown; a fractional,
    // not whole or too large one is refused, quoted as typed, and the step
    // shown stays, in the drawing, the box and the address. The box says
    // its latest refusal alone.
    await open(page, pageDir, { input: TOUR, step: 4, strategy: 'both' });
    for (const [typed, shown, said] of [['2', 2, ''], ['1.5', 2, "step '1.5' is not a number: still showing step 2"],
      ['1e23', 2, "step '1e23' is not a number: still showing step 2"],
      ['99999999999999999999', 2, "step '99999999999999999999' is not between 0 and 9: still showing step 2"],
      ['7', 7, ''], ['10', 7, "step '10' is not between 0 and 9: still showing step 7"]]) {
      await page.$eval('#step-number', (box, value) => {
        box.value = value;
        box.dispatchEvent(new Event('change', { bubbles: true }));
      }, typed);
      problems.push(...compare(await drawn(page), shown, 'both', native[shown]).map((p) => `${typed} typed: ${p}`));
      const after = await page.evaluate(() => ({
        box: document.getElementById('step-number').value,
        link: document.getElementById('link').getAttribute('href'),
        address: location.search,
        said: [...document.querySelectorAll('#messages p')].map((p) => p.textContent).join('|'),
      }));
      if (after.box !== String(shown) || !after.link.includes(`&step=${shown}&`) || after.address !== after.link ||
        after.said !== said) {
        problems.push(`${typed} typed: ${JSON.stringify(after)}`);
      }
    }
    check('an address\'s step: the last and 0 shown, an empty, fractional, huge or too large one refused; ' +
      'typed, one not whole or past the last refused as typed, the step shown kept', problems);
  }

  // The bare page opens at the start of its example, the tour's pairs, with
  // its input open; a link with a script and no step, at its last step.
  {
    const problems = [];
    const { TOUR } = require('./pictures.js');
    const native = nativeParents(runNative(explorer, TOUR).out);
    await open(page, pageDir, {});
    const bare = await drawn(page);
    problems.push(...compare(bare, 0, 'both', native[0]).map((p) => `the bare page: ${p}`));
    const example = await page.$eval('#script', (area) => area.value);
    if (example !== TOUR) problems.push(`the example is ${JSON.stringify(example)}, not the tour's pairs`);
    if (!(await page.$eval('#input-panel', (panel) => panel.open))) problems.push('the bare page\'s input is folded');
    await open(page, pageDir, { input: TOUR });
    problems.push(...compare(await drawn(page), 9, 'both', native[9]).map((p) => `a link without a step: ${p}`));
    check('the bare page opens at step 0 of the tour\'s pairs; a link without a step at its last', problems);
  }

  // The page's own link, opened again, gives back the script, the step and
  // the strategy, for a script that holds what an address treats apart
  // (an address of its own among them).
  {
    const problems = [];
    const script = '6\n0 1 # a note\n2&3\n1+2\n= 4 5\nunion 2 3\nfind 1\n4 5\n' +
      '%23 %zz ?step=1&strategy=naive é 😀\nconnected 0 5\nunion 5 0\n';
    await open(page, pageDir, {});
    await setSpeed(page, 0);
    await page.$eval('#script', (area, value) => { area.value = value; }, script);
    await showInput(page);
    await page.click('#explore');
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    await jump(page, 2);
    await chooseStrategy(page, 'size');
    const before = await drawn(page);
    const link = await page.$eval('#link', (a) => a.href);
    // Away first: the page has put the link in its own address, and going to
    // the address a page has would only scroll it, with a # in it.
    await page.goto('about:blank');
    await page.goto(link);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    const after = await drawn(page);
    const input = await page.$eval('#script', (area) => area.value);
    if (input !== script) problems.push(`the script came back as ${JSON.stringify(input)}`);
    if (before.step !== 2 || before.parents.length !== 6) problems.push(`before the link: step ${before.step}`);
    for (const key of ['step', 'strategy', 'parents', 'places', 'report', 'messages']) {
      if (JSON.stringify(after[key]) !== JSON.stringify(before[key])) {
        problems.push(`${key}: ${JSON.stringify(after[key])}, before the link ${JSON.stringify(before[key])}`);
      }
    }
    check('the page\'s link for a script holding #, &, +, = and an address gives back script, step and strategy',
      problems);
  }

  // A forest of at most 300 nodes is drawn whole, one of more nodes as the
  // trees its step touched; side by side, up to 100 nodes.
  {
    const problems = [];
    for (const [n, main, side] of [[100, 100, 100], [101, 101, 0], [300, 300, 0], [301, 2, 0]]) {
      await open(page, pageDir, { input: `${n}\n1 0\n` });
      const state = await drawn(page);
      const sides = await page.$$eval('#sides svg', (svgs) => svgs.map((svg) => svg.querySelectorAll('[data-of]').length));
      const parents = state.parents.map(([node, parent]) => (parent === node ? '' : `${node}:${parent}`)).join('');
      if (state.parents.length !== main || parents !== '0:1') {
        problems.push(`${n} nodes: ${state.parents.length} drawn, not ${main}, links '${parents}'`);
      }
      if (sides.join(' ') !== (side > 0 ? Array(STRATEGIES.length).fill(side).join(' ') : '')) {
        problems.push(`${n} nodes: side drawings of ${sides.join(', ') || 'none'}`);
      }
    }
    check('forests of 100 and 300 nodes are drawn whole, of 101 not side by side, of 301 in part', problems);
  }

  // The strategies are shown in the explorer's words (those of compare's
  // rows, which the node test checks): on the radios the class first; in
  // the side table in compare's order with compare's figures; the side
  // drawings at one scale; the class drawn when the address names none.
  {
    const problems = [];
    const { TOUR } = require('./pictures.js');
    await open(page, pageDir, { input: TOUR });
    const shown = await page.evaluate(() => ({
      radios: [...document.querySelectorAll('input[name="strategy"]')]
        .map((input) => [input.value, input.parentElement.textContent.trim()]),
      checked: document.querySelector('input[name="strategy"]:checked')?.value,
      rows: [...document.querySelectorAll('#side-by-side tr[data-strategy]')]
        .map((tr) => [...tr.querySelectorAll('th, td.number')].map((c) => c.textContent)),
      scales: [...document.querySelectorAll('#sides svg')].map((svg) => svg.getAttribute('viewBox').split(' ').slice(2).join(' ')),
    }));
    const expected = JSON.stringify(STRATEGIES.map((strategy) => [strategy, STRATEGY_NAMES[strategy]]));
    if (JSON.stringify(shown.radios) !== expected) problems.push(`radios: ${JSON.stringify(shown.radios)}, not ${expected}`);
    // compare's rows: the name, links followed, links per find, tallest ever and now.
    const compared = runNative(explorer, `${TOUR}compare\n`).out.split('\n')
      .filter((line) => STRATEGIES.some((word) => line.startsWith(STRATEGY_NAMES[word])))
      .map((line) => {
        const [, name, links, perFind, ever, now] = line.match(/^(.*\S)\s+(\d+)\s+([\d.]+)\s+(\d+)\s+(\d+)$/);
        return [name, links, perFind, now, ever];
      });
    if (compared.length !== STRATEGIES.length || JSON.stringify(shown.rows) !== JSON.stringify(compared)) {
      problems.push(`side table: ${JSON.stringify(shown.rows)}, compare's rows ${JSON.stringify(compared)}`);
    }
    if (shown.scales.length !== STRATEGIES.length || new Set(shown.scales).size !== 1) {
      problems.push(`the side drawings' boxes: ${shown.scales.join(', ')}`);
    }
    if (shown.checked !== STRATEGIES[0] || (await drawn(page)).strategy !== STRATEGIES[0]) {
      problems.push(`${shown.checked} is checked, ${(await drawn(page)).strategy} drawn, not ${STRATEGIES[0]}`);
    }
    check('the strategies are named in the explorer\'s words, the class first on the radios, side by side ' +
      'in compare\'s order and figures, at one scale', problems);
  }

  // The input's hint names every command the explorer reads, as its help
  // lists them (the native suite checks the engine's table against help).
  {
    const hint = await page.evaluate(() => document.getElementById('input-panel').querySelector('p').textContent);
    const expected = 'A node count, then pairs of nodes and commands one a line, as\n  union-find-explore reads them: ' +
      'union A B, find A, connected A B, show, show A, path A, compare, help, quit.';
    check('the input\'s hint names every command of the explorer', hint === expected ? [] : [JSON.stringify(hint)]);
  }

  // A script too long for a link is offered as a file.
  {
    const problems = [];
    const { text } = randomScript(7, 200, 6000, false);
    await open(page, pageDir, {});
    await page.$eval('#script', (area, value) => { area.value = value; }, text);
    await showInput(page);
    await page.click('#explore');
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    const note = await page.$eval('#link-note', (e) => e.textContent);
    const hidden = await page.$eval('#link', (e) => e.hidden);
    if (!hidden || !/too long for a link/.test(note)) problems.push(`the link note says '${note}'`);
    // At the bound: a script encoded in exactly 32 KiB has its link, one
    // whose encoding is a byte longer has not.
    for (const [bytes, linked] of [[32 * 1024, true], [32 * 1024 + 1, false]]) {
      const short = '3\n0 1\n';
      const script = short + 'x'.repeat(bytes - encodeURIComponent(short).length);
      await page.$eval('#script', (area, value) => { area.value = value; }, script);
      await showInput(page);
      await page.click('#explore');
      await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
      const link = await page.$eval('#link', (a) => (a.hidden ? null : a.getAttribute('href')));
      if (linked !== (link !== null) || (linked && link !== `?input=${encodeURIComponent(script)}&step=1&strategy=both`)) {
        problems.push(`a script encoded in ${bytes} bytes: link ${link === null ? 'none' : `of ${link.length} bytes`}`);
      }
    }
    check('a script too long for a link is offered as a file, one encoded in 32 KiB has its link', problems);
  }

  // A generated forest of 625 nodes and 900 random pairs, as large as the
  // known-answer data set: under every strategy, the steps that walked the
  // longest paths and some others, each drawn in part, never empty, with
  // every walked node drawn and marked and its parent the model's.
  {
    const n = 625;
    const next = random(625900);
    const operations = Array.from({ length: 900 }, () => ['union', Math.floor(next() * n), Math.floor(next() * n)]);
    const text = `${n}\n${operations.map(([, a, b]) => `${a} ${b}`).join('\n')}\n`;
    const problems = [];
    await open(page, pageDir, { input: text, step: 0 });
    await setSpeed(page, 0);
    for (const strategy of STRATEGIES) {
      await chooseStrategy(page, strategy);
      const model = modelSteps(n, operations, strategy);
      const links = model.map((step) => step.lookups.reduce((sum, { path }) => sum + path.length - 1, 0));
      const longest = [...links.keys()].sort((a, b) => links[b] - links[a] || a - b).slice(0, 8);
      const others = Array.from({ length: 8 }, () => 1 + Math.floor(next() * operations.length));
      for (const k of [...longest, ...others]) {
        await jump(page, k);
        const state = await drawn(page);
        const walked = walkedBy(model[k]);
        if (state.parents.length === 0) problems.push(`${strategy} step ${k} (${links[k]} links walked): nothing drawn`);
        if (state.walked.join(' ') !== walked.join(' ')) {
          problems.push(`${strategy} step ${k}: nodes marked walked ${state.walked.join(' ')}, the model's ${walked.join(' ')}`);
        }
        const wrong = state.parents.find(([node, parent]) => model[k].parents[node] !== parent);
        if (wrong) problems.push(`${strategy} step ${k}: node ${wrong[0]} drawn under ${wrong[1]}, the model's ${model[k].parents[wrong[0]]}`);
      }
    }
    check('625 nodes and 900 random pairs: under every strategy a step that walked links is drawn, ' +
      'every walked node marked, each parent the model\'s', problems);

    // Stepped forward one at a time, the page brings its arrays along from
    // each step's changes: what it draws must still be the model's forest,
    // each root's size and each node's count of children left undrawn
    // included, and the step before it (an animation's start) the model's.
    const stepped = [];
    for (const strategy of [STRATEGIES[0], 'naive', 'rank']) {
      await chooseStrategy(page, strategy);
      const model = modelSteps(n, operations, strategy);
      await jump(page, 400);
      for (let k = 401; k <= 440; ++k) {
        const animated = k % 10 === 0;
        if (animated || k % 10 === 1) await setSpeed(page, animated ? 150 : 0);
        await page.click('#forward');
        if (animated) {
          // The animation's first frame: the drawn nodes as they stood before.
          const start = await page.$$eval('#forest [data-node]', (nodes) =>
            nodes.map((g) => [Number(g.dataset.node), Number(g.dataset.parent)]));
          const wrong = start.find(([node, parent]) => model[k - 1].parents[node] !== parent);
          if (wrong) stepped.push(`${strategy} step ${k}, its start: node ${wrong[0]} under ${wrong[1]}`);
          if (start.length === 0) stepped.push(`${strategy} step ${k}: its start draws nothing`);
          await page.waitForFunction(() => document.getElementById('forest').dataset.animating === 'false',
            { timeout: 20000 });
        }
        const parents = model[k].parents;
        const size = new Array(n).fill(0);
        const children = new Array(n).fill(0);
        parents.forEach((p, x) => {
          let r = x;
          while (parents[r] !== r) r = parents[r];
          ++size[r];
          if (p !== x) ++children[p];
        });
        const state = await page.$$eval('#forest [data-node]', (nodes) => nodes.map((g) => ({
          node: Number(g.dataset.node), parent: Number(g.dataset.parent),
          size: g.querySelector('.size:not(.hidden-count)')?.textContent ?? null,
          hidden: g.querySelector('.hidden-count')?.textContent ?? null,
        })));
        const drawnHere = new Set(state.map(({ node }) => node));
        for (const { node, parent, size: sizeText, hidden } of state) {
          const undrawn = children[node] - state.filter((c) => c.parent === node && c.node !== node).length;
          const expected = {
            parent: parents[node],
            size: parents[node] === node ? `size ${size[node]}` : null,
            hidden: undrawn > 0 ? `+${undrawn}` : null,
          };
          const got = { parent, size: sizeText, hidden };
          if (JSON.stringify(got) !== JSON.stringify(expected)) {
            stepped.push(`${strategy} step ${k}: node ${node} drawn as ${JSON.stringify(got)}, ` +
              `the model's ${JSON.stringify(expected)}`);
            break;
          }
        }
        if (drawnHere.size === 0) stepped.push(`${strategy} step ${k}: nothing drawn`);
      }
    }
    await setSpeed(page, 0);
    check('625 nodes, stepped forward 40 times under the class, naive and rank: each step drawn as the model\'s ' +
      'forest (parents, root sizes, children not drawn), and each animation starting from the step before', stepped);
  }

  // A data set opened as a file: mediumUF's 625 nodes, drawn in part.
  {
    const file = dataDir && path.join(dataDir, 'mediumUF.txt');
    if (file && fs.existsSync(file)) {
      const problems = [];
      const script = fs.readFileSync(file, 'utf8');
      const operations = pairsOf(script);
      const model = modelParents(625, operations, 'both');
      await open(page, pageDir, {});
      const input = await page.$('#file');
      await input.uploadFile(file);
      await page.waitForFunction(() => document.getElementById('step-count').textContent === '900',
        { timeout: 30000 });
      await page.waitForSelector('body[data-ready="true"]');
      for (const k of [900, 450, 1]) {
        await jump(page, k);
        const state = await drawn(page);
        if (state.step !== k) problems.push(`data-step ${state.step}, expected ${k}`);
        if (state.parents.length === 0) problems.push(`step ${k}: nothing drawn`);
        for (const [node, parent] of state.parents) {
          if (model[k][node] !== parent) {
            problems.push(`step ${k}: node ${node} drawn under ${parent}, the model's ${model[k][node]}`);
            break;
          }
        }
      }
      const transcript = await page.$eval('#transcript', (e) => e.textContent);
      const native = runNative(explorer, script).out;
      if (transcript !== native) problems.push('the transcript is not the native explorer\'s');
      check('mediumUF.txt opened as a file: the steps drawn in part, the transcript', problems);
    } else {
      console.log('- mediumUF.txt not checked: no data folder was given, or it holds no mediumUF.txt');
    }
  }

  // One screen at any width: at 320, 390 and 640 px (a 1280 px window at
  // 200 % zoom) nothing needs scrolling sideways; at 1280 by 800, opened
  // from a link, the timeline, the drawing and the step's words are on the
  // screen together, the input folded away until asked for.
  {
    const problems = [];
    const { TOUR } = require('./pictures.js');
    for (const [width, height] of [[320, 640], [390, 844], [640, 800], [1280, 800]]) {
      await page.setViewport({ width, height });
      await open(page, pageDir, { input: TOUR, step: 8 });
      const seen = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        const line = parseFloat(getComputedStyle(document.getElementById('report')).lineHeight) || 16;
        return { scrollWidth: document.documentElement.scrollWidth, inputOpen: document.getElementById('input-panel').open,
          bottoms: { timeline: box('timeline').bottom, forest: box('forest').bottom, words: box('report').top + 3 * line } };
      });
      if (seen.scrollWidth > width) problems.push(`${width} px: the page is ${seen.scrollWidth} px wide`);
      if (width === 1280) {
        for (const [what, bottom] of Object.entries(seen.bottoms)) {
          if (bottom > height) problems.push(`1280 by 800: the ${what} ends at ${Math.round(bottom)} px`);
        }
        if (seen.inputOpen) problems.push('1280 by 800: the input is open');
      }
    }
    // Opened wide, then narrowed (a phone turned, a window made narrower):
    // every drawn node is still inside the drawing, refitted to its box.
    await page.setViewport({ width: 1280, height: 800 });
    await open(page, pageDir, { input: TOUR, step: 8 });
    await page.setViewport({ width: 390, height: 844 });
    const outside = await page.waitForFunction(() => {
      const box = document.getElementById('forest').getBoundingClientRect();
      const out = [...document.querySelectorAll('#forest [data-node]')].filter((n) => {
        const b = n.getBoundingClientRect();
        return b.left < box.left || b.right > box.right;
      });
      return out.length === 0 ? [] : null;
    }, { timeout: 2000 }).then(() => [], () => ['narrowed to 390 px, nodes are drawn outside the drawing']);
    problems.push(...outside);
    await page.setViewport({ width: 1200, height: 1400 });
    check('no sideways scrolling at 320, 390 and 640 px; at 1280 by 800 the timeline, drawing and words on one screen; ' +
      'a drawing narrowed with its window is fitted again', problems);
  }

  // A screen reader hears each step once, in the polite live region: its
  // heading and the first line of its words; while playing, only the step
  // where play stops.
  {
    const problems = [];
    const { text, operations } = scripts[1];
    const native = runNative(explorer, text).out;
    await open(page, pageDir, { input: text, step: 0 });
    await setSpeed(page, 0);
    const region = await page.$eval('#step-said', (e) => [e.getAttribute('aria-live'), e.getAttribute('role')]);
    if (region.join(' ') !== 'polite status') problems.push(`the region is ${region.join(' ')}`);
    await page.evaluate(() => {
      window.heard = [];
      new MutationObserver(() => window.heard.push(document.getElementById('step-said').textContent))
        .observe(document.getElementById('step-said'), { childList: true, characterData: true, subtree: true });
    });
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Space');
    await page.waitForFunction((end) => document.querySelector('[data-step]').dataset.step === String(end) &&
      document.getElementById('play').getAttribute('aria-pressed') === 'false', { timeout: 30000 }, operations.length);
    const heard = await page.evaluate(() => window.heard);
    // Each step's header and the first line of its words, as the native
    // explorer prints them.
    const lines = native.split('\n');
    const headers = lines.flatMap((line, i) => (STEP_HEADER.test(line) ? [i] : []));
    const said = (k) => `Step ${k} of ${operations.length}: ${lines[headers[k - 1]]}. ${lines[headers[k - 1] + 1]}`;
    const expected = [said(1), said(operations.length)];
    if (JSON.stringify(heard) !== JSON.stringify(expected)) {
      problems.push(`heard ${JSON.stringify(heard)}, expected ${JSON.stringify(expected)}`);
    }
    check('each step is announced once, and while playing only where play stops', problems);
  }

  // Borders that carry meaning reach 3:1 against what lies behind them.
  {
    const problems = await page.evaluate(() => {
      const rgb = (colour) => colour.match(/[\d.]+/g).map(Number);
      const luminance = ([r, g, b]) => {
        const linear = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
      };
      const behind = (e) => {
        for (let at = e.parentElement; at; at = at.parentElement) {
          const colour = rgb(getComputedStyle(at).backgroundColor);
          if (colour.length === 3 || colour[3] > 0) return colour.slice(0, 3);
        }
        return [255, 255, 255];
      };
      const found = [];
      for (const selector of ['#forest', '#strategy', '.cells span:not(.more)', '#sides figure', '#side-by-side figure.chosen']) {
        const e = document.querySelector(selector);
        if (!e) {
          found.push(`${selector}: not on the page`);
          continue;
        }
        const [a, b] = [luminance(rgb(getComputedStyle(e).borderTopColor)), luminance(behind(e))];
        const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
        if (ratio < 3) found.push(`${selector}: its border is ${ratio.toFixed(2)}:1`);
      }
      return found;
    });
    check('the borders that carry meaning reach 3:1', problems);
  }

  // axe-core finds nothing at the bare page's first step, mid-script, with
  // a baseline drawn, and on a phone's screen.
  {
    const problems = [];
    const { TOUR } = require('./pictures.js');
    const axe = require.resolve('axe-core/axe.min.js', { paths: [__dirname] });
    const states = [['the bare page', {}], ['mid-script', { input: TOUR, step: 5 }],
      ['a baseline', { input: TOUR, step: 7, strategy: 'naive' }], ['a phone', { input: TOUR, step: 8 }]];
    for (const [name, state] of states) {
      if (name === 'a phone') await page.setViewport({ width: 390, height: 844 });
      await open(page, pageDir, state);
      await page.addScriptTag({ path: axe });
      const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
        .violations.map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`));
      problems.push(...found.map((v) => `${name}: ${v}`));
    }
    await page.setViewport({ width: 1200, height: 1400 });
    check('axe-core finds no violation at step 0, mid-script, with a baseline drawn, and on a phone', problems);
  }

  // The pictures of the docs show the states their links give.
  {
    const problems = [];
    for (const picture of PICTURES) {
      const native = runNative(explorer, picture.input);
      const n = nativeParents(native.out)[0].length;
      const operations = pairsOf(picture.input);
      const expected = picture.strategy === 'both' ? nativeParents(native.out)
        : modelParents(n, operations, picture.strategy);
      await open(page, pageDir, picture);
      problems.push(...compare(await drawn(page), picture.step, picture.strategy, expected[picture.step]));
    }
    check('the pictures of the docs show the states their links give', problems);
  }

  if (errors.length > 0) {
    check('the page raised no error', errors);
  }
  await browser.close();
  finish();
}

// The pairs of a script of pairs alone, as operations.
function pairsOf(script) {
  return script.trim().split('\n').slice(1).map((line) => {
    const [a, b] = line.split(' ').map(Number);
    return ['union', a, b];
  });
}

main().catch((error) => {
  console.log(`not ok - ${error.stack || error}`);
  process.exit(1);
});
