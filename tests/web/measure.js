// How long the page takes, in headless chromium from file://, against the
// native explorer: load and step times at 625 nodes (mediumUF) and at 10^5,
// and a quiet run of 10^6 nodes and 2*10^6 pairs against the native
// `union-find-explore --quiet`, from the script to the summary (medians of
// five runs each, the two in turn). It prints the figures; it is not a
// test, and asserts no time.
//
//   node measure.js PAGE_DIR EXPLORER CHROMIUM [mediumUF.txt]
'use strict';

const fs = require('fs');
const { spawnSync } = require('child_process');
const { random } = require('./scripts.js');
const { launch, open } = require('./browser.js');

const [pageDir, explorer, chromium, medium] = process.argv.slice(2);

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

async function main() {
  const browser = await launch(chromium);
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 1400 });
  await open(page, pageDir, {});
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
      forward.push(await page.evaluate((to) => window.unionFindPage.show(to), k) && 0);
      forward.push(await page.evaluate((to) => window.unionFindPage.show(to), k + 1));
    }
    console.log(`${name}: load and draw the last step ${load.toFixed(0)} ms; ` +
      `a step forward ${median(forward.filter((t) => t > 0)).toFixed(1)} ms; ` +
      `a jump back ${median(back).toFixed(1)} ms (${script.length} bytes)`);
  }
  const million = pairs(6, 1000000, 2000000);
  const file = `${require('os').tmpdir()}/union-find-measure-${process.pid}.txt`;
  fs.writeFileSync(file, million);
  // The two take turns, so that a shared machine's load falls on both alike.
  const nativeTimes = [];
  const pageTimes = [];
  for (let i = 0; i < 5; ++i) {
    const started = process.hrtime.bigint();
    const run = spawnSync('sh', ['-c', `"${explorer}" --quiet < "${file}" > /dev/null`]);
    if (run.status !== 0) throw new Error('the native explorer failed');
    nativeTimes.push(Number(process.hrtime.bigint() - started) / 1e6);
    pageTimes.push(await page.evaluate((s) => window.unionFindPage.explore(s, true), million));
  }
  const summary = await page.$eval('#transcript', (e) => e.textContent.split('\n')[0]);
  fs.rmSync(file);
  console.log(`10^6 nodes, 2*10^6 pairs, quiet: the page ${median(pageTimes).toFixed(0)} ms, ` +
    `the native explorer ${median(nativeTimes).toFixed(0)} ms, ` +
    `ratio ${(median(pageTimes) / median(nativeTimes)).toFixed(2)} (page / native); ${summary}`);
  const size = fs.readdirSync(pageDir).filter((f) => /\.(html|css|js)$/.test(f))
    .reduce((sum, f) => sum + fs.statSync(`${pageDir}/${f}`).size, 0);
  console.log(`the page: ${size} bytes in index.html, page.css, engine.js and the page's scripts`);
  await browser.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
