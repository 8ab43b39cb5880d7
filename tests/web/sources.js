// The functions the page's code panel shows, read from the headers here by
// matching their braces, apart from the page's build (web/code_source.cmake),
// so that the tests check what the build took against the headers.
'use strict';

const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', '..');
const HEADERS = {
  theClass: path.join(root, 'structure', 'union_find.h'),
  baseline: path.join(root, 'explore', 'model', 'baselines.h'),
};

// A function's definition in a header, found by its name, from its first
// line (a template's line with it) to its matching closing brace.
function definition(text, code, name) {
  const head = code === 'theClass'
    ? new RegExp(`^ *[A-Za-z_][^\\n(=]* ${name}\\(.*\\) \\{$`, 'm')
    : new RegExp(`^(template <.*>\\n)?[A-Za-z_][^\\n(=]* Baseline::${name}\\(.*\\) \\{$`, 'm');
  const found = head.exec(text);
  if (!found) throw new Error(`no definition of ${name}`);
  let depth = 0;
  for (let i = text.indexOf('{', found.index + (found[1] || '').length); i < text.length; ++i) {
    if (text[i] === '{') ++depth;
    if (text[i] === '}' && --depth === 0) return text.slice(found.index, i + 1);
  }
  throw new Error(`no end to ${name}`);
}

// Each code's functions by name: {theClass: {getGroup: text, ...}, baseline: {...}}.
function sources(shown) {
  const out = {};
  for (const [code, file] of Object.entries(HEADERS)) {
    const text = fs.readFileSync(file, 'utf8');
    out[code] = Object.fromEntries(shown[code].functions.map((name) => [name, definition(text, code, name)]));
  }
  return out;
}

module.exports = { HEADERS, sources };
