// Bad input on the page, in headless Debian chromium opened from file://:
// a file too large for the page is refused before it is read and the
// script shown stays; a flood of rejected lines shows its first messages,
// the native explorer's, and counts the rest; the address never names a
// state other than the one shown (a script too long for a link, one with
// no forest, a quiet run). The fractional and out-of-range steps are in
// page_test.js, beside the address's other steps.
//
//   node bad_input_test.js PAGE_DIR EXPLORER CHROMIUM
//
// It prints a line per case and "N passed, N failed" at the end.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { runNative } = require('./scripts.js');
const { launch, open } = require('./browser.js');
const { skipUnlessReady, checks } = require('./checks.js');
const { TOUR } = require('./pictures.js');

const [pageDir, explorer, chromium] = process.argv.slice(2);
skipUnlessReady(pageDir);
const { check, finish } = checks();

// What the page shows of its state: the step, the script, the messages a
// line each, the link and the address.
function shown(page) {
  return page.evaluate(() => ({
    step: document.getElementById('main-view').dataset.step,
    stepShown: document.getElementById('step-shown').textContent,
    report: document.getElementById('report').textContent,
    script: document.getElementById('script').value,
    messages: [...document.querySelectorAll('#messages p')].map((p) => p.textContent),
    link: document.getElementById('link').hidden ? null : document.getElementById('link').getAttribute('href'),
    address: location.search,
  }));
}

async function exploreTyped(page, script, quiet = false) {
  await page.$eval('#input-panel', (panel) => { panel.open = true; });
  await page.$eval('#script', (area, value) => { area.value = value; }, script);
  if (await page.$eval('#quiet', (box) => box.checked) !== quiet) await page.click('#quiet');
  await page.click('#explore');
  await page.waitForFunction(() => document.body.dataset.ready === 'true' &&
    !document.getElementById('messages').textContent.includes('Exploring…'), { timeout: 30000 });
}

async function main() {
  const browser = await launch(chromium);
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 1400 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));

  // A file past the longest string the page can hold, and one past the
  // 4 GiB the wasm heap reaches, which quiet would read as bytes (sparse
  // files, which cost no disk): refused by its size before it is read, and
  // the script, the step and the address stay as they were.
  {
    const problems = [];
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'union-find-large-'));
    const file = path.join(dir, 'huge.txt');
    try {
      for (const [quiet, bytes] of [[false, 2 ** 29 - 23], [true, 2 ** 32]]) {
        fs.writeFileSync(file, '');
        fs.truncateSync(file, bytes);
        await open(page, pageDir, { input: TOUR, step: 4, strategy: 'both' });
        if (quiet) await page.click('#quiet');
        const before = await shown(page);
        const input = await page.$('#file');
        await input.uploadFile(file);
        await page.waitForFunction(() => document.getElementById('messages').textContent !== '', { timeout: 30000 });
        const after = await shown(page);
        const expected = `union-find-explore: cannot read 'huge.txt' (${bytes} bytes): too large for the page; ` +
          'use union-find-explore --quiet';
        if (JSON.stringify(after.messages) !== JSON.stringify([expected])) {
          problems.push(`quiet ${quiet}: the messages are ${JSON.stringify(after.messages)}`);
        }
        for (const key of ['step', 'report', 'script', 'link', 'address']) {
          if (after[key] !== before[key]) problems.push(`quiet ${quiet}: ${key} ${JSON.stringify(after[key])}`);
        }
        if (before.step !== '4' || before.script !== TOUR) problems.push(`before: step ${before.step}`);
      }
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
    check('a file too large for the page is refused by its size before it is read, and the script shown stays',
      problems);
  }

  // A flood of rejected lines: the native explorer's first 200 messages,
  // then how many more there were, once; and the forest of the lines taken.
  {
    const problems = [];
    const rejected = 1234;
    const lines = Array.from({ length: rejected }, (_, i) => (i % 2 === 0 ? `frobnicate ${i}` : `0 ${i + 3}`));
    // The last line has no end, as a file's may not.
    const script = `3\n0 1\n${lines.join('\n')}\n1 2\nfind 9`;
    const native = runNative(explorer, script).err.split('\n').filter((line) => line !== '');
    if (native.length !== rejected + 1) problems.push(`the native explorer said ${native.length} lines`);
    await open(page, pageDir, {});
    await exploreTyped(page, script);
    const after = await shown(page);
    const expected = [...native.slice(0, 200), `… ${native.length - 200} more messages`];
    if (JSON.stringify(after.messages) !== JSON.stringify(expected)) {
      const i = after.messages.findIndex((m, j) => m !== expected[j]);
      problems.push(`${after.messages.length} messages; the first to differ, ${i}: ` +
        `${JSON.stringify(after.messages[i])}, expected ${JSON.stringify(expected[i])}`);
    }
    if (after.step !== '2') problems.push(`step ${after.step} shown, not 2`);
    // At the edge: 200 messages are all shown, with no count after them.
    const exact = `3\n${Array.from({ length: 200 }, (_, i) => `frobnicate ${i}`).join('\n')}\n`;
    await exploreTyped(page, exact);
    const all = (await shown(page)).messages;
    const nativeAll = runNative(explorer, exact).err.trim().split('\n');
    if (nativeAll.length !== 200 || JSON.stringify(all) !== JSON.stringify(nativeAll)) {
      problems.push(`200 rejected lines: ${all.length} messages, the last ${JSON.stringify(all.at(-1))}`);
    }
    check('a flood of rejected lines shows the explorer\'s first 200 messages and counts the rest; 200 are all shown',
      problems);
  }

  // The address names the state shown, or nothing: after a script too long
  // for a link, the bare page's; after a script with no forest, that
  // script alone; after a quiet run, the bare page's. Opened again, each
  // gives what it names.
  {
    const problems = [];
    await open(page, pageDir, { input: TOUR, step: 4, strategy: 'size' });
    const long = `3\n0 1\n${'x'.repeat(40 * 1024)}\n`;
    await exploreTyped(page, long);
    let after = await shown(page);
    if (after.address !== '' || after.link !== null) {
      problems.push(`a script too long for a link: the address is '${after.address.slice(0, 60)}', link ${after.link}`);
    }
    const countless = 'zero\n0 1\n';
    await exploreTyped(page, countless);
    after = await shown(page);
    const named = `?input=${encodeURIComponent(countless)}`;
    if (after.address !== named || after.link !== null) {
      problems.push(`a script with no forest: the address is '${after.address}', link ${after.link}`);
    }
    const messages = after.messages;
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    after = await shown(page);
    if (after.script !== countless || JSON.stringify(after.messages) !== JSON.stringify(messages)) {
      problems.push(`opened again: ${JSON.stringify(after.script)}, ${JSON.stringify(after.messages)}`);
    }
    await exploreTyped(page, TOUR);
    if ((await shown(page)).address !== '?input=' + encodeURIComponent(TOUR) + '&step=9&strategy=both') {
      problems.push(`the tour explored: the address is '${(await shown(page)).address}'`);
    }
    await exploreTyped(page, TOUR, true);
    after = await shown(page);
    if (after.address !== '' || after.link !== null) {
      problems.push(`a quiet run: the address is '${after.address}', link ${after.link}`);
    }
    check('the address names the state shown or none: a script too long for a link, one with no forest, quiet',
      problems);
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
