// The page's examples (web/examples.js) in node:test, each against what it
// is for, on the tests' own model of the strategies (scripts.js): a chain
// is one path of n - 1 links without the size rule and one link tall with
// it; a binomial tree of 2^k nodes is k links tall under the size rule; a
// star is one link tall under every rule; a seed's random pairs are the
// script written out here, whatever the browser.
//
//   node --test examples_test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const Examples = require(path.join(__dirname, '..', '..', 'web', 'examples.js'));
const { modelSteps, STRATEGIES } = require('./scripts.js');

// A script of pairs and finds as the model's operations.
function operationsOf(script) {
  const [count, ...lines] = script.trimEnd().split('\n');
  return {
    n: Number(count),
    operations: lines.map((line) => {
      const words = line.split(' ');
      return words[0] === 'find' ? ['find', Number(words[1]), 0] : ['union', Number(words[0]), Number(words[1])];
    }),
  };
}

// The height of the tallest tree after the script's last step.
function height(script, strategy) {
  const { n, operations } = operationsOf(script);
  const steps = modelSteps(n, operations, strategy);
  const parents = steps[steps.length - 1].parents;
  let tallest = 0;
  for (let x = 0; x < n; ++x) {
    let links = 0;
    for (let y = x; parents[y] !== y; y = parents[y]) ++links;
    tallest = Math.max(tallest, links);
  }
  return tallest;
}

test('a seed gives the script written out here', () => {
  assert.strictEqual(Examples.randomPairs(10, 6, 2026), '10\n2 5\n0 9\n5 0\n3 6\n9 2\n1 6\n');
  assert.strictEqual(Examples.make('random', { n: '10', m: '6', seed: '2026' }).script,
    '10\n2 5\n0 9\n5 0\n3 6\n9 2\n1 6\n');
  // The largest seed, and 0, which the generator takes as 1.
  assert.strictEqual(Examples.randomPairs(7, 3, 4294967295), '7\n2 0\n3 4\n4 2\n');
  assert.strictEqual(Examples.randomPairs(7, 3, 0), Examples.randomPairs(7, 3, 1));
  assert.match(Examples.make('random', { n: 10, m: 6, seed: 2026 }).purpose, /seed 2026/);
});

test('each example is what it is for', () => {
  const cases = [
    // [example, n, {strategy: height of the tallest tree at the end}]
    ['chain', 9, { naive: 8, compression: 1, size: 1, both: 1, rank: 1 }],
    ['binomial', 16, { both: 4, size: 4, rank: 4, naive: 4 }],
    ['binomial', 1, { both: 0 }],
    ['star', 7, Object.fromEntries(STRATEGIES.map((s) => [s, 1]))],
  ];
  for (const [id, n, heights] of cases) {
    const made = Examples.make(id, { n });
    assert.strictEqual(made.numbers.n, n);
    for (const [strategy, expected] of Object.entries(heights)) {
      assert.strictEqual(height(made.script, strategy), expected, `${id} of ${n} under ${strategy}`);
    }
  }
  // The chain's last find walks the whole path without the size rule: it
  // is the find that compression flattens.
  const { n, operations } = operationsOf(Examples.chain(9));
  assert.strictEqual(modelSteps(n, operations, 'naive').at(-1).lookups[0].path.length - 1, 8);
  assert.deepStrictEqual(operations.at(-1), ['find', 0, 0]);
});

test('a binomial tree of n not a power of two is made with the power below, and says so', () => {
  const made = Examples.make('binomial', { n: '20' });
  assert.strictEqual(made.numbers.n, 16);
  assert.strictEqual(made.script, Examples.binomialTree(16));
  assert.match(made.purpose, /20 is not a power of two: made with 16/);
});

test('numbers out of bounds are refused, each naming its field', () => {
  const cases = [
    [{ n: '0', m: '1', seed: '1' }, /^the node count is a whole number from 1 to 100000$/],
    [{ n: '5', m: '-1', seed: '1' }, /^the number of pairs is/],
    [{ n: '5', m: '2', seed: '4294967296' }, /^the seed is a whole number from 0 to 4294967295$/],
    [{ n: '2.5', m: '2', seed: '1' }, /^the node count/],
    [{ n: '', m: '2', seed: '1' }, /^the node count/],
  ];
  for (const [asked, error] of cases) assert.match(Examples.make('random', asked).error, error);
  assert.strictEqual(Examples.make('tour', {}, '3\n0 1\n').script, '3\n0 1\n');
});
