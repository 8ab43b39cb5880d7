// Debian's chromium, headless, driven by puppeteer-core: never a browser of
// puppeteer's own. Shared by the page's test and the screenshots target.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

// puppeteer-core, or null when `npm ci --prefix tests/web` has not been run.
function puppeteer() {
  try {
    return require('puppeteer-core');
  } catch {
    return null;
  }
}

// Starts chromium with a profile of its own, removed when it is closed. The
// sandbox is left out only for root, where chromium refuses to start with it.
async function launch(chromium) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'union-find-chromium-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer().launch({
    executablePath: chromium, headless: true, args, userDataDir: profile,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The page's address from file://, at a state.
function pageUrl(pageDir, state = {}) {
  const base = `file://${path.resolve(pageDir, 'index.html')}`;
  const parts = [];
  if (state.input !== undefined) parts.push(`input=${encodeURIComponent(state.input)}`);
  if (state.step !== undefined) parts.push(`step=${state.step}`);
  if (state.strategy !== undefined) parts.push(`strategy=${state.strategy}`);
  return parts.length > 0 ? `${base}?${parts.join('&')}` : base;
}

// Opens the page at a state and waits until it has reached it by itself.
async function open(page, pageDir, state) {
  await page.goto(pageUrl(pageDir, state));
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
}

module.exports = { puppeteer, launch, pageUrl, open };
