// What every test of the page in chromium shares: it is skipped, saying
// why, where the page is not built or puppeteer-core is not installed; it
// prints "ok - NAME" or "not ok - NAME" a case, with the case's first
// problems, and "N passed, N failed" at the end, which sets its status.
'use strict';

const fs = require('fs');
const path = require('path');
const { puppeteer } = require('./browser.js');

// Ends the process as skipped unless the page in pageDir and a browser
// driver are there to test it with.
function skipUnlessReady(pageDir) {
  if (!pageDir || !fs.existsSync(path.join(pageDir, 'engine.js'))) {
    console.log(`skipped: the page is not built (no ${pageDir}/engine.js)`);
    process.exit(0);
  }
  if (!puppeteer()) {
    console.log('skipped: puppeteer-core is not installed (run npm ci --prefix tests/web)');
    process.exit(0);
  }
}

// {check(name, problems), finish()}: a case passes when it found no problem.
function checks() {
  let passed = 0;
  let failed = 0;
  return {
    check(name, problems) {
      if (problems.length === 0) {
        ++passed;
        console.log(`ok - ${name}`);
      } else {
        ++failed;
        console.log(`not ok - ${name}`);
        problems.slice(0, 5).forEach((p) => console.log(`    ${p}`));
      }
    },
    finish() {
      console.log(`${passed} passed, ${failed} failed`);
      process.exit(failed === 0 ? 0 : 1);
    },
  };
}

module.exports = { skipUnlessReady, checks };
