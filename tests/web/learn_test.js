// The page's means of learning by doing, in headless Debian chromium opened
// from file://: the code panel shows each function as the headers have it,
// byte for byte, and lights the lines a step ran, checked against a small
// model of the strategies (scripts.js) rather than the engine's report: the
// walk's line once a link followed, the compression's once a node
// re-pointed, the branch taken; played, the walk's line is lit once a
// link, and with reduced motion the whole step's lines at once.
//
//   node learn_test.js PAGE_DIR EXPLORER CHROMIUM
//
// It prints a line per case and "N passed, N failed" at the end.
'use strict';

const path = require('path');
const { randomScript, modelSteps, runNative, nativeParents, STRATEGY_LIST } = require('./scripts.js');
const { launch, open } = require('./browser.js');
const { skipUnlessReady, checks } = require('./checks.js');
const { sources } = require('./sources.js');
const Code = require(path.join(__dirname, '..', '..', 'web', 'code-panel.js'));

const [pageDir, explorer, chromium] = process.argv.slice(2);
skipUnlessReady(pageDir);
const { check, finish } = checks();

// The code panel as the page shows it: each function's text, and its lit
// and skipped lines as [function, line's text trimmed, data-lit].
function panel(page) {
  return page.evaluate(() => {
    const code = document.querySelector('[data-code]');
    const functions = {};
    const lit = [];
    const skipped = [];
    for (const pre of code.querySelectorAll('pre[data-function]')) {
      functions[pre.dataset.function] = pre.textContent;
      for (const span of pre.querySelectorAll('[data-lit]')) lit.push([pre.dataset.function, span.textContent.trim(), span.dataset.lit]);
      for (const span of pre.querySelectorAll('[data-skipped]')) skipped.push([pre.dataset.function, span.textContent.trim()]);
    }
    return { count: document.querySelectorAll('[data-code]').length, functions, lit, skipped };
  });
}

// The page's script, step, step count and drawn parents (by node).
function shownState(page) {
  return page.evaluate(() => {
    const parents = [];
    for (const n of document.querySelectorAll('#forest [data-node]')) parents[Number(n.dataset.node)] = Number(n.dataset.parent);
    return {
      script: document.getElementById('script').value,
      input: new URLSearchParams(location.search).get('input'),
      step: Number(document.getElementById('main-view').dataset.step),
      steps: Number(document.getElementById('step-count').textContent),
      parents: parents.join(' '),
      said: document.getElementById('op-said').textContent,
      messages: document.getElementById('messages').textContent,
      canTakeBack: !document.getElementById('take-back').disabled,
    };
  });
}

// Clicks node x of the drawing, as a reader would, and waits for its
// step's animation to end.
async function clickNode(page, x, modifiers = []) {
  const box = await (await page.$(`#forest [data-node="${x}"] .body`)).boundingBox();
  for (const key of modifiers) await page.keyboard.down(key);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  for (const key of modifiers) await page.keyboard.up(key);
  await page.waitForFunction(() => document.getElementById('forest').dataset.animating === 'false');
}

// What differs between the page and the native explorer at the last step
// of script.
function againstNative(state, script) {
  const problems = [];
  if (state.script !== script) problems.push(`the field holds ${JSON.stringify(state.script)}, expected ${JSON.stringify(script)}`);
  if (state.input !== script) problems.push(`the address holds ${JSON.stringify(state.input)}`);
  const native = nativeParents(runNative(explorer, script).out);
  if (state.steps !== native.length - 1 || state.step !== state.steps) {
    problems.push(`step ${state.step} of ${state.steps} shown, the native explorer made ${native.length - 1}`);
  }
  if (state.parents !== native[native.length - 1].join(' ')) {
    problems.push(`drawn parents ${state.parents}, native ${native[native.length - 1].join(' ')}`);
  }
  return problems;
}

// The lines a modelled step must light, with the times each ran: the
// lookups' starts, their links and re-pointed nodes, and for a union the
// branch it took; by the table's keys.
function expectedLit(step, kind, code, strategy) {
  const counts = {};
  const add = (key, n = 1) => { if (n > 0) counts[key] = (counts[key] || 0) + n; };
  add('lookup', step.lookups.length);
  add('walk', step.lookups.reduce((n, { path }) => n + path.length - 1, 0));
  add('compress', step.lookups.reduce((n, { repointed }) => n + repointed.length, 0));
  if (code === 'baseline') add('compressing', step.lookups.length);
  if (kind === 'union') {
    add('sameTest');
    if (step.linked) {
      const rootA = step.lookups[0].path[step.lookups[0].path.length - 1];
      if (code === 'theClass') {
        add('compare');
        add(step.linked.child === rootA ? 'firstUnder' : 'secondUnder');
      } else {
        add('bySize');
        if (strategy.rule !== 'size') add('byRank');
        if (strategy.rule === 'size') add('compareSize');
        if (strategy.rule === 'rank') add('compareRank');
        if (strategy.rule === 'rank' && step.compared.first === step.compared.second) add('tie');
        add('choose');
        add('firstUnder');  // the baseline links by one line, whichever root goes under
      }
    }
  }
  if (kind === 'connected' && code === 'theClass') add('answer');
  // By line: the baseline's two branches are one line.
  const byLine = new Map();
  for (const [key, n] of Object.entries(counts)) {
    const [fn, text] = Code.LINES[code][key];
    byLine.set(`${fn}|${text}`, (byLine.get(`${fn}|${text}`) || 0) + (key === 'secondUnder' && code === 'baseline' ? 0 : n));
  }
  return [...byLine].map(([line, n]) => `${line}|${n}`).sort();
}

async function main() {
  const browser = await launch(chromium);
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const source = sources(Code.SHOWN);

  // The panel's text, for the class and for each baseline, against the
  // headers; and a baseline's branches it never takes, struck through.
  const { text, operations } = randomScript(3401, 9, 16, false);
  for (const strategy of STRATEGY_LIST) {
    await open(page, pageDir, { input: text, step: 0, strategy: strategy.word });
    const shown = await panel(page);
    const code = strategy.word === 'both' ? 'theClass' : 'baseline';
    const problems = [];
    if (shown.count !== 1) problems.push(`${shown.count} elements carry data-code`);
    if (JSON.stringify(Object.keys(shown.functions)) !== JSON.stringify(Object.keys(source[code]))) {
      problems.push(`functions shown: ${Object.keys(shown.functions).join(' ')}`);
    }
    for (const [fn, body] of Object.entries(source[code])) {
      if (shown.functions[fn] !== body) problems.push(`${fn} differs from the header's:\n${shown.functions[fn]}`);
    }
    const struck = new Set(shown.skipped.map(([, line]) => line));
    const expected = Code.skippedBlocks(strategy).flatMap((key) => [
      key === 'compressing' ? Code.LINES.baseline.compress[1] : key === 'bySize'
        ? Code.LINES.baseline.compareSize[1] : Code.LINES.baseline.compareRank[1]]);
    if (code === 'theClass' && struck.size > 0) problems.push(`the class's lines struck: ${[...struck].join('; ')}`);
    for (const line of code === 'baseline' ? expected : []) {
      if (!struck.has(line)) problems.push(`'${line}' is not struck through for ${strategy.word}`);
    }
    if (shown.lit.length > 0) problems.push(`lines lit at the start: ${shown.lit.join('; ')}`);
    check(`the code panel for ${strategy.word} is the headers' code, its skipped branches struck`, problems);
  }

  // At each step drawn still, under each strategy, the lines lit and the
  // times each ran, against the model's step.
  const steps = operations.length;
  for (const strategy of STRATEGY_LIST) {
    const code = strategy.word === 'both' ? 'theClass' : 'baseline';
    const model = modelSteps(9, operations, strategy.word);
    await open(page, pageDir, { input: text, step: 0, strategy: strategy.word });
    const problems = [];
    for (let k = 1; k <= steps; ++k) {
      await page.evaluate((to) => window.unionFindPage.show(to), k);
      const shown = await panel(page);
      const got = shown.lit.map(([fn, line, n]) => `${fn}|${line}|${n}`).sort();
      const want = expectedLit(model[k], operations[k - 1][0], code, strategy);
      if (got.join('\n') !== want.join('\n')) {
        problems.push(`step ${k} (${operations[k - 1].join(' ')}): lit\n${got.join('\n')}\nexpected\n${want.join('\n')}`);
      }
    }
    check(`at every step under ${strategy.word}, the lines lit are those the step ran, as often`, problems);
  }

  // Played: the walk's line lit once a link, while the step animates; with
  // reduced motion, the step's lines at once.
  const played = [
    { strategy: STRATEGY_LIST[0], n: 4, operations: [['union', 0, 1], ['union', 2, 3], ['union', 0, 2], ['find', 3, 0]] },
    { strategy: STRATEGY_LIST[4], n: 5,
      operations: [['union', 1, 0], ['union', 2, 1], ['union', 3, 2], ['union', 4, 3], ['find', 0, 0]] },
  ];
  const scriptOf = (n, ops) => `${n}\n${ops.map(([kind, a, b]) => (kind === 'find' ? `find ${a}` : `${a} ${b}`)).join('\n')}\n`;
  for (const { strategy, n, operations: ops } of played) {
    const code = strategy.word === 'both' ? 'theClass' : 'baseline';
    await open(page, pageDir, { input: scriptOf(n, ops), step: ops.length - 1, strategy: strategy.word });
    await page.select('#speed', '150');
    const walkLine = Code.LINES[code].walk[1];
    await page.evaluate((line) => {
      window.litLog = [];
      const observer = new MutationObserver((records) => {
        for (const r of records) {
          if (r.attributeName === 'data-animating') window.litLog.push(`animating ${r.target.dataset.animating}`);
          else if (r.oldValue === null && r.target.textContent.trim() === line) window.litLog.push('walk lit');
        }
      });
      observer.observe(document.body, { subtree: true, attributes: true, attributeOldValue: true,
        attributeFilter: ['data-lit', 'data-animating'] });
    }, walkLine);
    await page.click('#forward');
    await page.waitForFunction(() => window.litLog.includes('animating false'), { timeout: 20000 });
    const log = await page.evaluate(() => window.litLog);
    const during = log.slice(log.indexOf('animating true'), log.indexOf('animating false'));
    const lit = during.filter((entry) => entry === 'walk lit').length;
    const links = modelSteps(n, ops, strategy.word)[ops.length].lookups[0].path.length - 1;
    check(`a find played under ${strategy.word} lights the walk's line once a link (${links})`,
      lit === links && links > 1 ? [] : [`lit ${lit} times: ${log.join(', ')}`]);
  }
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await open(page, pageDir, { input: scriptOf(played[0].n, played[0].operations), step: 3 });
  await page.select('#speed', '150');
  await page.click('#forward');
  const reduced = await panel(page);
  const walk = reduced.lit.find(([, line]) => line === Code.LINES.theClass.walk[1]);
  check('with reduced motion, a step\'s lines are lit at once, with the times they ran',
    walk && walk[2] === '2' && reduced.lit.length === 3 ? [] : [`lit: ${JSON.stringify(reduced.lit)}`]);
  await page.emulateMediaFeatures([]);

  // The examples' menu writes its script into the field and explores it
  // from its start; the address carries it.
  await open(page, pageDir, {});
  await page.select('#example', 'random');
  for (const [id, value] of [['#example-n', '10'], ['#example-m', '6'], ['#example-seed', '2026']]) {
    await page.$eval(id, (input, v) => { input.value = v; input.dispatchEvent(new Event('input', { bubbles: true })); }, value);
  }
  const purpose = await page.$eval('#example-purpose', (p) => p.textContent);
  await page.click('#example-write');
  await page.waitForFunction(() => document.body.dataset.ready === 'true' &&
    document.getElementById('step-count').textContent === '6', { timeout: 20000 });
  const written = await page.evaluate(() => ({
    script: document.getElementById('script').value,
    step: document.getElementById('main-view').dataset.step,
    input: new URLSearchParams(location.search).get('input'),
    messages: document.getElementById('messages').textContent,
  }));
  const seeded = '10\n2 5\n0 9\n5 0\n3 6\n9 2\n1 6\n';
  check('the examples\' menu writes a seed\'s pairs into the field and explores them from the start', [
    ...(written.script === seeded ? [] : [`the field holds ${JSON.stringify(written.script)}`]),
    ...(written.step === '0' ? [] : [`step ${written.step} shown`]),
    ...(written.input === seeded ? [] : [`the address holds ${JSON.stringify(written.input)}`]),
    ...(written.messages.includes(purpose) && /seed 2026/.test(purpose) ? [] : [`said: ${written.messages}`]),
  ]);

  // Operations by a click: a plain click finds the node, union then two
  // clicks unites them, each the next step, played, in the address, as the
  // native explorer has it; taking back restores the script and the step.
  const base = '9\n0 1\n2 3\n0 2\n4 5\n6 7\n4 6\n0 4\n7 3\nquit\n';
  await open(page, pageDir, { input: base });
  await page.select('#speed', '150');
  await clickNode(page, 3);
  const found = await shownState(page);
  const withFind = base.replace('quit\n', 'find 3\nquit\n');
  check('a plain click on a node adds find X before quit, and the drawing is the native explorer\'s',
    [...againstNative(found, withFind), ...(found.said.startsWith('find 3: step 9') ? [] : [`said ${found.said}`])]);
  await page.click('#operate button[data-operation="union"]');
  await clickNode(page, 8);
  await clickNode(page, 5);
  const united = await shownState(page);
  const withUnion = withFind.replace('quit\n', 'union 8 5\nquit\n');
  check('union and two clicks on nodes add union A B, as the native explorer has it', againstNative(united, withUnion));
  await page.click('#take-back');
  const back = await shownState(page);
  check('taking back the last operation restores its script and step',
    [...againstNative(back, withFind), ...(back.canTakeBack ? [] : ['the find made first cannot be taken back'])]);
  // The keyboard: typed nodes and the form's button; shift-clicks fill the
  // fields alone.
  await clickNode(page, 2, ['Shift']);
  await clickNode(page, 6, ['Shift']);
  const filled = await page.evaluate(() => [document.getElementById('op-a').value, document.getElementById('op-b').value]);
  await page.click('#operate button[data-operation="connected"]');
  await page.waitForFunction(() => document.getElementById('forest').dataset.animating === 'false');
  const connected = await shownState(page);
  check('shift-clicks fill the fields, and the form\'s button makes the operation',
    [...againstNative(connected, withFind.replace('quit\n', 'connected 2 6\nquit\n')),
      ...(filled.join(' ') === '2 6' ? [] : [`fields ${filled.join(' ')}`])]);
  // Made at an earlier step, it replaces the later ones, and says how many.
  await page.evaluate(() => window.unionFindPage.show(3));
  await page.$eval('#op-a', (input) => { input.value = '7'; });
  await page.click('#operate button[data-operation="find"]');
  await page.waitForFunction(() => document.getElementById('forest').dataset.animating === 'false');
  const replaced = await shownState(page);
  check('an operation made at an earlier step replaces the later steps, and says how many it dropped', [
    ...againstNative(replaced, '9\nunion 0 1\nunion 2 3\nunion 0 2\nfind 7\n'),
    ...(/replaces the 7 steps after step 3/.test(replaced.said) ? [] : [`said ${replaced.said}`]),
    ...(/find 7 replaced the 7 later steps/.test(replaced.messages) ? [] : [`messages ${replaced.messages}`]),
  ]);
  await page.click('#take-back');
  const unReplaced = await shownState(page);
  check('taking it back brings the dropped steps back', unReplaced.step === 3 && unReplaced.steps === 10 &&
    unReplaced.script === withFind.replace('quit\n', 'connected 2 6\nquit\n') ? [] : [JSON.stringify(unReplaced)]);

  // Predict mode: the question comes before the step, and nothing of the
  // step reaches the page before it is answered; a right and a wrong
  // answer, by the tests' model, are scored as such, and the step plays.
  await open(page, pageDir, { input: base, step: 0 });
  await page.select('#speed', '0');
  await page.click('#predict-on');
  const outside = () => page.evaluate(() => {
    const body = document.body.cloneNode(true);
    body.querySelector('#predict').remove();
    return body.outerHTML;
  });
  const unasked = await outside();
  await page.click('#forward');
  const asked = await page.evaluate(() => ({
    text: document.getElementById('question-text').textContent,
    hidden: document.getElementById('question').hidden,
    attributes: [...document.querySelectorAll('#predict, #predict *')].flatMap((e) =>
      [...e.attributes].map((a) => a.name)).filter((name) => name.startsWith('data-') || name === 'value'),
    answerField: document.getElementById('predict-answer').value,
  }));
  const model = modelSteps(9, [['union', 0, 1], ['union', 2, 3]], 'both');
  check('a question comes before the step, and nothing of the step is in the page before it is answered', [
    ...(await outside() === unasked ? [] : ['the page outside the question changed when it was asked']),
    ...(asked.text === 'union 0 1: which root goes under the other? Click it, or type its number.' && !asked.hidden
      ? [] : [`asked ${JSON.stringify(asked)}`]),
    ...(asked.attributes.length === 0 && asked.answerField === '' ? [] : [`attributes ${asked.attributes.join(' ')}`]),
  ]);
  // axe-core, with the question asked, after operations made and the code lit.
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js', { paths: [__dirname] }) });
  const violations = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
    .violations.map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`));
  check('axe-core finds no violation with a question asked', violations);
  await page.type('#predict-answer', String(model[1].linked.child));
  await page.keyboard.press('Enter');
  const first = await page.evaluate(() => ({
    tally: document.getElementById('predict-tally').textContent, said: document.getElementById('predict-said').textContent,
    step: document.getElementById('main-view').dataset.step }));
  await page.click('#forward');
  await clickNode(page, model[2].linked.root);
  const second = await page.evaluate(() => ({
    tally: document.getElementById('predict-tally').textContent, said: document.getElementById('predict-said').textContent,
    step: document.getElementById('main-view').dataset.step }));
  check('a right answer and a wrong one are scored as such, and each step then plays', [
    ...(first.tally === '1 of 1 right' && first.said.startsWith('Right') && first.step === '1' ? [] : [JSON.stringify(first)]),
    ...(second.tally === '1 of 2 right' && second.said === `Wrong: root ${model[2].linked.child} goes under root ` +
      `${model[2].linked.root}.` && second.step === '2' ? [] : [JSON.stringify(second)]),
  ]);

  // A find's question: the parent a compression gives, not the one before.
  {
    const operations = [['union', 0, 1], ['union', 2, 3], ['union', 0, 2], ['find', 3]];
    const findModel = modelSteps(4, operations, 'both');
    await open(page, pageDir, { input: '4\n0 1\n2 3\n0 2\nfind 3\n', step: 3 });
    await page.select('#speed', '0');
    await page.click('#predict-on');
    await page.click('#forward');
    const text = await page.$eval('#question-text', (e) => e.textContent);
    await page.type('#predict-answer', String(findModel[4].parents[3]));
    await page.keyboard.press('Enter');
    const said = await page.$eval('#predict-said', (e) => e.textContent);
    check('a find\'s question is answered by the parent its compression gives', [
      ...(text === 'find 3: what will parent[3] be after it? Click the node, or type its number.' ? [] : [text]),
      ...(findModel[3].parents[3] !== findModel[4].parents[3] && said === `Right: parent[3] will be ${findModel[4].parents[3]}.`
        ? [] : [said]),
    ]);
  }

  check('no page errors', errors);
  await browser.close();
  finish();
}

main().catch((error) => {
  console.log(`not ok - ${error.stack || error}`);
  process.exit(1);
});
