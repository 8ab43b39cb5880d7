// How long the page takes, in headless chromium from file://, against the
// native explorer: load and step times at 625 nodes (mediumUF) and at 10^5,
// on the page's own thread; at 10^6 nodes and 10^6 pairs, explored in a
// worker, the load, a step forward, a jump back and a Cancel, with the
// longest task each leaves on the page's thread; and a quiet run of 10^6
// nodes and 2*10^6 pairs against the native `union-find-explore --quiet`,
// from the file opened to the summary (medians of five runs each, the two
// in turn), once the two summaries are seen to be the same, with the
// native side's CPU time beside its wall-clock time. The page's file is
// made in the page from the same text, as the file box would give it. It prints the figures; it is
// not a test, and asserts no time. With --quiet-only it runs the quiet run
// alone, nine times in turn instead of five.
//
//   node measure.js [--quiet-only] PAGE_DIR EXPLORER CHROMIUM [mediumUF.txt]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { random } = require('./scripts.js');
const { launch, open } = require('./browser.js');

const quietOnly = process.argv.includes('--quiet-only');
const [pageDir, explorer, chromium, medium] = process.argv.slice(2).filter((a) => a !== '--quiet-only');

function pairs(seed, n, count) {
  const next = random(seed);
  const lines = [String(n)];
  for (let i = 0; i < count; ++i) {
    lines.push(`${Math.floor(next() * n)} ${Math.floor(next() * n)}`);
  }
  return `${lines.join('\n')}\n`;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The native quiet run on a file: its summary, its wall-clock time and the
// CPU time (user and system) it took, as bash's `times` reports a child's.
function nativeQuiet(file, out) {
  const started = process.hrtime.bigint();
  const run = spawnSync('bash', ['-c', `"$0" --quiet < "$1" > "$2"; status=$?; times; exit $status`,
    explorer, file, out], { encoding: 'utf8' });
  const wall = Number(process.hrtime.bigint() - started) / 1e6;
  if (run.status !== 0) throw new Error(`the native explorer failed: ${run.stderr}`);
  const children = run.stdout.trim().split('\n').at(-1).match(/(\d+)m([\d.]+)s (\d+)m([\d.]+)s/);
  const cpu = 1000 * (60 * Number(children[1]) + Number(children[2]) + 60 * Number(children[3]) + Number(children[4]));
  return { wall, cpu, summary: fs.readFileSync(out, 'utf8') };
}

// Watches the page's thread for long tasks (50 ms and more, as chromium
// reports them); longest() gives the longest since the last call, or 0.
async function watchLongTasks(page) {
  await page.evaluate(() => {
    window.measureLongest = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.measureLongest = Math.max(window.measureLongest, entry.duration);
    }).observe({ type: 'longtask' });
  });
  return async () => {
    // A task still running is reported once it ends: one more turn first.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
    return page.evaluate(() => {
      const longest = window.measureLongest;
      window.measureLongest = 0;
      return longest;
    });
  };
}

async function main() {
  const browser = await launch(chromium);
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 1400 });
  await open(page, pageDir, {});
  if (!quietOnly) await stepsAndLoads(page);
  await quietRun(page, quietOnly ? 9 : 5);
  const size = fs.readdirSync(pageDir).filter((f) => /\.(html|css|js)$/.test(f))
    .reduce((sum, f) => sum + fs.statSync(`${pageDir}/${f}`).size, 0);
  console.log(`the page: ${size} bytes in index.html, page.css, engine.js and the page's scripts`);
  await browser.close();
}

// The load and step times, on the page's thread and in a worker.
async function stepsAndLoads(page) {
  const sets = [];
  if (medium && fs.existsSync(medium)) sets.push(['mediumUF (625 nodes, 900 pairs)', fs.readFileSync(medium, 'utf8')]);
  sets.push(['10^5 nodes, 10^5 pairs', pairs(5, 100000, 100000)]);
  for (const [name, script] of sets) {
    const load = await page.evaluate((s) => window.unionFindPage.explore(s, false), script);
    const steps = await page.evaluate(() => Number(document.getElementById('step-count').textContent));
    const forward = [];
    const back = [];
    for (let i = 0; i < 5; ++i) {
      const k = Math.floor(steps / 2) + i;
      back.push(await page.evaluate((to) => window.unionFindPage.show(to), Math.floor(steps / 3) + i));
      await page.evaluate((to) => window.unionFindPage.show(to), k);
      forward.push(await page.evaluate((to) => window.unionFindPage.show(to), k + 1));
    }
    console.log(`${name}: load and draw the last step ${load.toFixed(0)} ms; ` +
      `a step forward ${median(forward).toFixed(1)} ms; ` +
      `a jump back ${median(back).toFixed(1)} ms (${script.length} bytes)`);
  }

  // 10^6 pairs, explored in a worker: each figure is the time from the
  // question to the drawing, with the longest task on the page's thread
  // meanwhile.
  {
    const longest = await watchLongTasks(page);
    await page.evaluate((n, count) => {
      // Made in the page, so that the figures leave out its way there.
      let seed = 7;
      const next = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
      const lines = [String(n)];
      for (let i = 0; i < count; ++i) lines.push(`${Math.floor(next() * n)} ${Math.floor(next() * n)}`);
      window.measureScript = `${lines.join('\n')}\n`;
    }, 1000000, 1000000);
    await longest();
    const loads = [];
    const loadTasks = [];
    for (let i = 0; i < 3; ++i) {
      loads.push(await page.evaluate(() => window.unionFindPage.explore(window.measureScript, false)));
      loadTasks.push(await longest());
    }
    const forward = [];
    const back = [];
    let stepTask = 0;
    for (let i = 0; i < 5; ++i) {
      const k = 500000 + 1000 * i;
      back.push(await page.evaluate((to) => window.unionFindPage.show(to), 300000 + 1000 * i));
      stepTask = Math.max(stepTask, await longest());
      await page.evaluate((to) => window.unionFindPage.show(to), k);
      await longest();
      forward.push(await page.evaluate((to) => window.unionFindPage.show(to), k + 1));
      stepTask = Math.max(stepTask, await longest());
    }
    // Cancel: a load begun, and cancelled at once.
    const cancel = await page.evaluate(async () => {
      const started = performance.now();
      const exploring = window.unionFindPage.explore(`${window.measureScript}0 1\n`, false);
      window.unionFindPage.cancel();
      await exploring;
      return performance.now() - started;
    });
    const cancelTask = await longest();
    console.log(`10^6 nodes, 10^6 pairs, in a worker: load and draw the last step ${median(loads).toFixed(0)} ms ` +
      `(longest task on the page's thread ${Math.max(...loadTasks).toFixed(0)} ms); ` +
      `a step forward ${median(forward).toFixed(1)} ms; a jump back ${median(back).toFixed(0)} ms ` +
      `(longest task ${stepTask.toFixed(0)} ms); a Cancel ${cancel.toFixed(0)} ms ` +
      `(longest task ${cancelTask.toFixed(0)} ms; 0 is none of 50 ms or more)`);
    await page.evaluate(() => { delete window.measureScript; });
  }
}

// The quiet run, the page against the native explorer, runs times each.
async function quietRun(page, runs) {
  const million = pairs(6, 1000000, 2000000);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'union-find-measure-'));
  const file = path.join(dir, 'pairs.txt');
  fs.writeFileSync(file, million);
  try {
    // The same summary first, or the ratio compares different work.
    const native = nativeQuiet(file, path.join(dir, 'summary.txt'));
    await page.evaluate((s) => { window.measureFile = new File([s], 'pairs.txt', { type: 'text/plain' }); }, million);
    await page.evaluate(() => window.unionFindPage.exploreFile(window.measureFile, true));
    const summary = await page.$eval('#transcript', (e) => e.textContent);
    if (summary !== native.summary) {
      throw new Error(`the page's summary differs from the native one: ${summary.slice(0, 200)}`);
    }
    // The two take turns, so that a shared machine's load falls on both alike.
    const nativeTimes = [];
    const nativeCpu = [];
    const pageTimes = [];
    for (let i = 0; i < runs; ++i) {
      const run = nativeQuiet(file, path.join(dir, 'summary.txt'));
      nativeTimes.push(run.wall);
      nativeCpu.push(run.cpu);
      pageTimes.push(await page.evaluate(() => window.unionFindPage.exploreFile(window.measureFile, true)));
    }
    const range = (values) => `${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)}`;
    console.log(`10^6 nodes, 2*10^6 pairs, quiet, the same summary: the page ${median(pageTimes).toFixed(0)} ms ` +
      `(${range(pageTimes)}), the native explorer ${median(nativeTimes).toFixed(0)} ms (${range(nativeTimes)}; ` +
      `CPU ${median(nativeCpu).toFixed(0)} ms), ` +
      `ratio ${(median(pageTimes) / median(nativeTimes)).toFixed(2)} (page / native), ` +
      `${(median(pageTimes) / median(nativeCpu)).toFixed(2)} (page / native CPU); ${summary.split('\n')[0]}`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
