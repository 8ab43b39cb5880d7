// The screenshots target: renders the pictures of the README and the tour
// (pictures.js) from the page, opened from file:// in headless chromium,
// into a folder (docs/images), each as much as its screen shows. The page's
// test checks the state each shows.
//
//   node screenshots.js PAGE_DIR CHROMIUM OUT_DIR
'use strict';

const path = require('path');
const { launch, open } = require('./browser.js');
const { PICTURES } = require('./pictures.js');

const [pageDir, chromium, outDir] = process.argv.slice(2);

async function main() {
  const browser = await launch(chromium);
  const page = await browser.newPage();
  for (const picture of PICTURES) {
    await page.setViewport({ width: picture.width, height: picture.height });
    await open(page, pageDir, picture);
    if (picture.from) await page.$eval(picture.from, (e) => e.scrollIntoView());
    await page.screenshot({ path: path.join(outDir, picture.file) });
    console.log(`wrote ${path.join(outDir, picture.file)}`);
  }
  await browser.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
