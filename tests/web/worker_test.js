// A session explored in a worker, in headless Debian chromium opened from
// file://: the worker's answers are those of an explorer on the page's own
// thread of the same build, on random scripts, at every step of every
// strategy, stepped forward and jumped back; a script too large for the
// page's thread is explored in one and drawn from its answers, and a
// stale answer is dropped; Cancel leaves the page as it was; a quiet file
// too large to edit, handed to its worker as bytes, gives the native
// explorer's summary and messages.
//
//   node worker_test.js PAGE_DIR EXPLORER CHROMIUM
//
// It prints a line per case and "N passed, N failed" at the end.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { random, randomScript, runNative } = require('./scripts.js');
const { launch, open } = require('./browser.js');
const { skipUnlessReady, checks } = require('./checks.js');
const { TOUR } = require('./pictures.js');

const [pageDir, explorer, chromium] = process.argv.slice(2);
skipUnlessReady(pageDir);
const { check, finish } = checks();

// A script of pairs alone, past what the page explores on its own thread.
function pairs(seed, n, count) {
  const next = random(seed);
  const lines = [String(n)];
  for (let i = 0; i < count; ++i) lines.push(`${Math.floor(next() * n)} ${Math.floor(next() * n)}`);
  return `${lines.join('\n')}\n`;
}

// What the page shows of its state.
function shown(page) {
  return page.evaluate(() => ({
    step: document.getElementById('main-view').dataset.step,
    count: document.getElementById('step-count').textContent,
    heading: document.getElementById('view-heading').textContent,
    report: document.getElementById('report').textContent,
    parents: [...document.querySelectorAll('#forest [data-node]')]
      .map((n) => [Number(n.dataset.node), Number(n.dataset.parent)]).sort((a, b) => a[0] - b[0]),
    operations: document.getElementById('operations').textContent,
    script: document.getElementById('script').value,
    messages: [...document.querySelectorAll('#messages p')].map((p) => p.textContent),
    inputOpen: document.getElementById('input-panel').open,
    progress: !document.getElementById('progress').hidden,
    address: location.search,
  }));
}

async function main() {
  const browser = await launch(chromium);
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 1400 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await open(page, pageDir, {});

  // The worker's answers against an explorer on the page's own thread: the
  // session, then every step of every strategy with all the sides and the
  // operations around it, forward, then jumping back and about.
  {
    const scripts = [1, 2, 3].map((seed) => randomScript(3200 + seed, 4 + seed * 5, 40).text);
    const problems = await page.evaluate(async (texts) => {
      const { Explorer, ExplorerInWorker } = window.UnionFindExplorer;
      const plain = (value) => JSON.stringify(value, (key, v) => (ArrayBuffer.isView(v) ? [...v] : v));
      const here = await Explorer.start(window.createExplorerEngine);
      const words = here.strategies.map(({ word }) => word);
      const found = [];
      for (const [i, text] of texts.entries()) {
        const worker = new ExplorerInWorker(window.createExplorerEngine);
        const session = here.load(text, false);
        const answered = await worker.load(text);
        if (plain(answered) !== plain(session)) found.push(`script ${i + 1}: the sessions differ`);
        const order = [...Array(session.steps + 1).keys()];
        order.push(...[...order].reverse(), 3, session.steps, 1, 0, session.steps + 5, -2);
        for (const strategy of words) {
          for (const k of order) {
            const question = { strategy, k, sides: words, operations: [k - 1, k, k + 1] };
            const [a, b] = [here.view(question), await worker.view(question)];
            if (plain(a) !== plain(b)) {
              found.push(`script ${i + 1}, ${strategy} at ${k}: ${plain(b).slice(0, 200)}, on the page ${plain(a).slice(0, 200)}`);
              break;
            }
          }
        }
        worker.end();
      }
      return found;
    }, scripts);
    check('the worker answers as an explorer on the page\'s thread: sessions, every step of every strategy, ' +
      'forward and back', problems);
  }

  // A script past the page's thread, explored in a worker: its steps drawn
  // from the worker's answers, stepped forward and jumped, are those the
  // page's thread would draw; of two steps asked at once, the later is
  // shown.
  {
    const problems = [];
    const script = pairs(32, 5000, 40000);
    await page.evaluate((s) => window.unionFindPage.explore(s, false), script);
    const state = await shown(page);
    if (state.step !== '40000' || state.count !== '40000') problems.push(`step ${state.step} of ${state.count} shown`);
    if (!state.messages.some((m) => /^A large script \(\d+ characters\): explored in the background/.test(m))) {
      problems.push(`the messages say ${JSON.stringify(state.messages)}`);
    }
    const drawnAt = [];
    // Steps forward one at a time come without their arrays, which the page
    // brings along; a jump brings them whole.
    for (const k of [12345, 12346, 12347, 12348, 12349, 100, 101, 40000, 0, 1, 2]) {
      await page.evaluate((to) => window.unionFindPage.show(to), k);
      drawnAt.push([k, await shown(page)]);
    }
    // Two asked at once: the answer to the first is stale when it comes,
    // and is never drawn.
    const steps = await page.evaluate(async () => {
      const seen = [];
      const view = document.getElementById('main-view');
      const watch = new MutationObserver(() => seen.push(view.dataset.step));
      watch.observe(view, { attributeFilter: ['data-step'] });
      await Promise.all([window.unionFindPage.show(9), window.unionFindPage.show(8)]);
      await new Promise((resolve) => setTimeout(resolve, 0));
      watch.disconnect();
      return seen;
    });
    if (JSON.stringify(steps) !== '["8"]') problems.push(`asked 9 then 8, the page drew ${JSON.stringify(steps)}`);
    drawnAt.push([8, await shown(page)]);
    // The same steps from the page's own thread: the script just past the
    // bound is explored there, and drawn alike.
    const expected = await page.evaluate(async (s, ks) => {
      const { Explorer } = window.UnionFindExplorer;
      const here = await Explorer.start(window.createExplorerEngine);
      here.load(s, false);
      return ks.map((k) => {
        const report = here.at('both', k);
        return { text: report.text, parents: [...report.parents] };
      });
    }, script, drawnAt.map(([k]) => k));
    for (const [i, [k, at]] of drawnAt.entries()) {
      if (at.step !== String(k)) problems.push(`step ${at.step} shown for ${k}`);
      if (at.report !== expected[i].text) problems.push(`step ${k}: the words differ`);
      const wrong = at.parents.filter(([node, parent]) => expected[i].parents[node] !== parent);
      // Step 0 touches no tree, and a forest this large draws none then.
      if ((at.parents.length === 0) !== (k === 0) || wrong.length > 0) {
        problems.push(`step ${k}: ${at.parents.length} nodes drawn, ${wrong.length} with another parent`);
      }
    }
    if (!/12344: union \d+ \d+12345: union/.test(drawnAt[0][1].operations)) {
      problems.push(`the operations around 12345: ${drawnAt[0][1].operations.slice(0, 80)}`);
    }
    check('a script too large for the page\'s thread is drawn from a worker\'s answers as the page\'s thread ' +
      'draws it; a stale answer is dropped', problems);
  }

  // Operations by a click read the engine step after step: on a script in
  // a worker they say so, and change nothing. Questions are asked of the
  // worker: the one before the next step is answered by the engine's
  // report, and the step then plays.
  {
    const problems = [];
    const before = await shown(page);
    await page.$eval('#op-a', (field) => { field.value = '3'; });
    await page.click('button[data-operation="find"]');
    const said = await page.$eval('#op-said', (e) => e.textContent);
    const after = await shown(page);
    if (said !== 'A script of more than 256 KiB is explored in a worker, step by step: it has no operations by a click.') {
      problems.push(`the form says '${said}'`);
    }
    if (after.count !== before.count || after.step !== before.step) problems.push(`step ${after.step} of ${after.count} after`);
    const k = Number(before.step) + 1;
    const script = pairs(32, 5000, 40000);
    const expected = await page.evaluate(async (s, step) => {
      const { Explorer } = window.UnionFindExplorer;
      const here = await Explorer.start(window.createExplorerEngine);
      here.load(s, false);
      return { operation: here.operation(step), child: here.at('both', step).linked?.child };
    }, script, k);
    await page.$eval('#predict-on', (box) => { box.checked = true; });
    await page.evaluate(() => document.getElementById('forward').click());
    await page.waitForFunction(() => !document.getElementById('question').hidden);
    const text = await page.$eval('#question-text', (e) => e.textContent);
    const stillAt = (await shown(page)).step;
    if (text !== `${expected.operation}: which root goes under the other? Click it, or type its number.` ||
      stillAt !== before.step) {
      problems.push(`forward in predict mode at step ${stillAt}: asked '${text}'`);
    }
    await page.type('#predict-answer', String(expected.child));
    await page.keyboard.press('Enter');
    await page.waitForFunction((to) => document.getElementById('main-view').dataset.step === to, {}, String(k));
    const predicted = await page.$eval('#predict-said', (e) => e.textContent);
    if (!predicted.startsWith(`Right: root ${expected.child} goes under root `)) problems.push(`then said '${predicted}'`);
    await page.$eval('#predict-on', (box) => { box.checked = false; });
    check('a script in a worker offers no operations by a click, and says so; its questions are the engine\'s', problems);
  }

  // Cancel, pressed while a large script is explored: the page as it was
  // before, its step, words, messages, input and address; it goes on.
  {
    const problems = [];
    await open(page, pageDir, { input: TOUR, step: 4, strategy: 'both' });
    const before = await shown(page);
    const during = await page.evaluate(async (s) => {
      const exploring = window.unionFindPage.explore(s, false);
      const progress = !document.getElementById('progress').hidden;
      const messages = document.getElementById('messages').textContent;
      document.getElementById('cancel').click();
      await exploring;
      return { progress, messages };
    }, pairs(33, 5000, 40000));
    if (!during.progress || !/^A large script/.test(during.messages)) {
      problems.push(`while exploring: progress ${during.progress}, messages '${during.messages}'`);
    }
    const after = await shown(page);
    for (const key of Object.keys(before)) {
      if (JSON.stringify(after[key]) !== JSON.stringify(before[key])) {
        problems.push(`${key}: ${JSON.stringify(after[key]).slice(0, 100)}, before ${JSON.stringify(before[key]).slice(0, 100)}`);
      }
    }
    await page.click('#forward');
    if ((await shown(page)).step !== '5') problems.push('after Cancel, forward does not step');
    check('Cancel while a large script is explored leaves the page as it was, and it goes on', problems);
  }

  // A quiet file past what the text field holds, opened by the file box:
  // read as bytes, it gives the native program's summary and messages.
  {
    const problems = [];
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'union-find-quiet-'));
    const file = path.join(dir, 'pairs é.txt');
    const script = `${pairs(34, 5000, 40000).replace('\n', '\n0 5000\nfrobnicate é\n')}7 8`;
    fs.writeFileSync(file, script);
    try {
      const native = runNative(explorer, script, ['--color=never', '--quiet']);
      await open(page, pageDir, {});
      await page.click('#quiet');
      await (await page.$('#file')).uploadFile(file);
      await page.waitForFunction(() => document.getElementById('transcript').textContent.startsWith('summary'),
        { timeout: 30000 });
      const after = await shown(page);
      const transcript = await page.$eval('#transcript', (e) => e.textContent);
      if (transcript !== native.out) problems.push(`the summary: ${transcript.slice(0, 100)}`);
      const messages = native.err.trim().split('\n');
      if (JSON.stringify(after.messages) !== JSON.stringify(messages)) {
        problems.push(`the messages ${JSON.stringify(after.messages)}, natively ${JSON.stringify(messages)}`);
      }
      const note = await page.$eval('#file-note', (e) => e.textContent);
      if (note !== `Exploring pairs é.txt (${Buffer.byteLength(script)} bytes), too large to edit here.`) {
        problems.push(`the file's note: ${note}`);
      }
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
    check('a quiet file too large to edit, handed over as bytes, gives the native summary and messages', problems);
  }

  if (errors.length > 0) {
    check('the page raised no error', errors);
  }
  await browser.close();
  finish();
}

main().catch((error) => {
  console.log(`not ok - ${error.stack || error}`);
  process.exit(1);
});
