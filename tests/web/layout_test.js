// The page's layout (web/layout.js) in node:test, on forests made by hand:
// which nodes a step's drawing holds and where they stand, at the bound
// where a forest stops being drawn whole, for a star and for a chain longer
// than a drawing holds.
//
//   node --test layout_test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const Layout = require(path.join(__dirname, '..', '..', 'web', 'layout.js'));

// A report as the engine gives one: parents, sizes (0 off the roots), the
// step's lookups and changed links.
function report(parents, { lookups = [], changed = [] } = {}) {
  const sizes = new Int32Array(parents.length);
  for (let x = 0; x < parents.length; ++x) sizes[Layout.rootOf(parents, x)] += 1;
  for (let x = 0; x < parents.length; ++x) if (parents[x] !== x) sizes[x] = 0;
  const groups = parents.filter((p, x) => p === x).length;
  return { parents: Int32Array.from(parents), sizes, lookups, changed, groups };
}

const identity = (n) => Array.from({ length: n }, (_, i) => i);

// What every layout must hold: every drawn node's parent drawn above it
// (one level up), no two nodes in one place, and a root at the top of its
// tree.
function checkShape(r, layout) {
  const places = new Set();
  for (const [x, at] of layout.positions) {
    const key = `${at.x},${at.y}`;
    assert.ok(!places.has(key), `node ${x} stands where another does (${key})`);
    places.add(key);
    const p = r.parents[x];
    if (p !== x && layout.positions.has(p)) {
      assert.strictEqual(layout.positions.get(p).y, at.y - Layout.Y_UNIT, `node ${x} is not one level under ${p}`);
    }
  }
}

test('a forest is drawn whole up to its bound, and past it as the trees its step touched', () => {
  for (const [n, drawn, whole] of [[Layout.DRAWN_WHOLE, Layout.DRAWN_WHOLE, true], [Layout.DRAWN_WHOLE + 1, 2, false]]) {
    const parents = identity(n);
    parents[1] = 0;
    const r = report(parents, { lookups: [{ path: [1, 0], repointed: [] }, { path: [0], repointed: [] }],
      changed: [[1, 1, 0]] });
    const layout = Layout.layOut(r);
    assert.strictEqual(layout.positions.size, drawn, `${n} nodes`);
    assert.strictEqual(layout.whole, whole, `${n} nodes`);
    assert.strictEqual(layout.cut, false);
    assert.ok(layout.positions.has(0) && layout.positions.has(1));
    checkShape(r, layout);
    assert.strictEqual(layout.note, whole ? '' : `drawn: the tree this step touched, of ${n - 1} groups`);
  }
  // Past the bound, a step that touched nothing draws nothing, and says so.
  const r = report(identity(301));
  assert.strictEqual(Layout.layOut(r).positions.size, 0);
  assert.strictEqual(Layout.layOut(r).note, '301 nodes in 301 groups: each step draws the trees it touched');
});

test('a star is one level of leaves, side by side, under its root in the middle', () => {
  const n = 9;
  const r = report(Array(n).fill(4));
  const { positions } = Layout.layOut(r);
  checkShape(r, { positions });
  const leaves = [...positions].filter(([x]) => x !== 4).sort((a, b) => a[1].x - b[1].x);
  assert.deepStrictEqual(leaves.map(([x]) => x), [0, 1, 2, 3, 5, 6, 7, 8], 'children in node order, left to right');
  const xs = leaves.map(([, at]) => at.x);
  assert.strictEqual(positions.get(4).x, (xs[0] + xs[xs.length - 1]) / 2, 'the root above the middle');
  assert.ok(leaves.every(([, at]) => at.y === positions.get(4).y + Layout.Y_UNIT));
});

test('a root\'s children stand in the order they joined it, where that order is given', () => {
  // 8, then 2, then 5 joined 4; 5 left and joined again last.
  const parents = identity(9);
  for (const x of [8, 2, 5]) parents[x] = 4;
  const steps = [[[5, 5, 4]], [[8, 8, 4]], [[2, 2, 4]], [[5, 4, 4]]];
  const joined = Layout.joinOrder(9, steps);
  assert.deepStrictEqual([...joined], [-1, -1, 2, -1, -1, 3, -1, -1, 1]);
  for (const [order, expected] of [[joined, [8, 2, 5]], [null, [2, 5, 8]]]) {
    const { positions } = Layout.layOut(report(parents), order);
    const kids = [2, 5, 8].sort((a, b) => positions.get(a).x - positions.get(b).x);
    assert.deepStrictEqual(kids, expected, order ? 'as they joined' : 'in node order');
  }
});

test('a chain is one column, each node under its parent; past the budget it is cut, with the walk in words', () => {
  {
    const n = 40;
    const parents = identity(n).map((x) => Math.max(0, x - 1));
    const r = report(parents);
    const { positions, cut } = Layout.layOut(r);
    assert.strictEqual(cut, false);
    assert.strictEqual(new Set([...positions.values()].map((at) => at.x)).size, 1);
    assert.strictEqual(positions.get(n - 1).y - positions.get(0).y, (n - 1) * Layout.Y_UNIT);
  }
  // A chain of 2000 nodes, walked from its deepest node: more than a
  // drawing holds.
  const n = 2000;
  const parents = identity(n).map((x) => Math.max(0, x - 1));
  const walk = identity(n).reverse();
  const r = report(parents, { lookups: [{ path: walk, repointed: [] }] });
  const layout = Layout.layOut(r);
  assert.strictEqual(layout.cut, true);
  assert.strictEqual(layout.positions.size, Layout.MOST_DRAWN);
  checkShape(r, layout);
  assert.match(layout.note, new RegExp(`cut after ${Layout.MOST_DRAWN} nodes; the walk from ${n - 1} ` +
    `follows ${n - 1} links, of which ${Layout.MOST_DRAWN - 1} are drawn`));
});

test('the state before a step stands on the nodes of its drawing, whatever the forest\'s size', () => {
  // 400 nodes: 0 <- 1 <- 2 <- 3, compressed by find 3 to all under 0.
  const before = identity(400);
  before[1] = 0;
  before[2] = 1;
  before[3] = 2;
  const after = before.slice();
  after[2] = 0;
  after[3] = 0;
  const r = report(after, { lookups: [{ path: [3, 2, 1, 0], repointed: [3, 2] }], changed: [[2, 1, 0], [3, 2, 0]] });
  const now = Layout.layOut(r);
  assert.deepStrictEqual([...now.positions.keys()].sort(), [0, 1, 2, 3]);
  const old = Layout.layOutOn(Int32Array.from(before), now.positions.keys());
  assert.deepStrictEqual([...old.positions.keys()].sort(), [0, 1, 2, 3]);
  checkShape(report(before), old);
  assert.strictEqual(old.positions.get(3).y, old.positions.get(0).y + 3 * Layout.Y_UNIT, 'the chain as it was');
  checkShape(r, now);
  assert.strictEqual(now.positions.get(3).y, now.positions.get(0).y + Layout.Y_UNIT, 'compressed');
});
