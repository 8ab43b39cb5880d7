// eslint's settings for the page's scripts (web/) and their tests
// (tests/web/). eslint and its rule sets are the tests' own packages:
// `npm ci --prefix tests/web` installs them, and
// `tests/web/node_modules/.bin/eslint .` runs it from here.
'use strict';

const { createRequire } = require('node:module');
const path = require('node:path');

const fromTests = createRequire(path.join(__dirname, 'tests', 'web', 'package.json'));
const js = fromTests('@eslint/js');
const globals = fromTests('globals');

module.exports = [
  { ignores: ['**/node_modules/', 'build*/', 'fuzz/', 'bench/', 'docs/'] },
  js.configs.recommended,
  {
    // The page's classic scripts: one namespace each, in a page or a worker;
    // explorer-api.js and address.js are also required by the node tests.
    files: ['web/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: { ...globals.browser, ...globals.worker, module: 'writable' },
    },
  },
  {
    // The tests run in node; what they hand to page.evaluate runs in the page.
    files: ['tests/web/**/*.js', 'eslint.config.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
