// Where the page draws each node: from a step's report (its parent array,
// group sizes, lookups and changed links) to a position for every node it
// draws; and the arrays of the step shown, held from step to step
// (HeldForest). It touches no page, so that node's tests load the same file.
(function (global) {
  'use strict';

  // A forest of at most this many nodes is drawn whole; past it, the trees a
  // step touched.
  const DRAWN_WHOLE = 300;
  // A touched tree of more nodes than this is drawn as its root and the
  // paths the step walked.
  const TREE_DRAWN_WHOLE = 150;
  // The most nodes one drawing holds; a path longer than that is cut.
  const MOST_DRAWN = 1500;
  // The drawing's units: a column, a level, a node's radius.
  const X_UNIT = 46;
  const Y_UNIT = 64;
  const RADIUS = 14;

  // Child lists of a parent array, as first[] and next[], with each node's
  // count[] of children: each node's children in the order they joined it,
  // as the explorer's text tree lists them, where joined (joinOrder's) is
  // given; else in node order.
  function childLists(parents, joined = null) {
    const n = parents.length;
    const first = new Int32Array(n).fill(-1);
    const next = new Int32Array(n).fill(-1);
    const count = new Int32Array(n);
    // In node order, no list of the nodes is made: a forest of a million
    // nodes is laid out at every step.
    const nodes = joined ? Array.from({ length: n }, (_, x) => x).sort((a, b) => joined[a] - joined[b] || a - b) : null;
    for (let i = n - 1; i >= 0; --i) {
      const x = nodes ? nodes[i] : i;
      const p = parents[x];
      if (p !== x) {
        next[x] = first[p];
        first[p] = x;
        ++count[p];
      }
    }
    return { first, next, count };
  }

  // The children of a node, as an array, from lists of first[] and next[].
  function childrenIn({ first, next }) {
    return (x) => {
      const kids = [];
      for (let c = first[x]; c >= 0; c = next[c]) kids.push(c);
      return kids;
    };
  }

  // The nodes of include as trees among themselves, by their parents: the
  // roots (a node whose parent is not included stands as one), and each
  // node's included children in node order, or in joined's. Its cost is
  // the nodes included, whatever the forest's size.
  function treesAmong(parents, include, joined = null) {
    const kids = new Map();
    const roots = [];
    const sorted = [...include].sort((a, b) => (joined ? joined[a] - joined[b] : 0) || a - b);
    for (const x of sorted) {
      const p = parents[x];
      if (p === x || !include.has(p)) {
        roots.push(x);
      } else if (kids.has(p)) {
        kids.get(p).push(x);
      } else {
        kids.set(p, [x]);
      }
    }
    roots.sort((a, b) => a - b);
    return { roots, children: (x) => kids.get(x) || [] };
  }

  // When each node joined its parent: its rank among the links that steps
  // made, from each step's changed links ([node, from, to]) in turn; -1 for
  // a node never linked.
  function joinOrder(n, steps) {
    const joined = new Int32Array(n).fill(-1);
    let rank = 0;
    for (const changed of steps) {
      for (const [node] of changed) joined[node] = rank++;
    }
    return joined;
  }

  // The nodes a report names: the walked paths, the re-pointed nodes and the
  // linked root.
  function touched(report) {
    const nodes = new Set();
    for (const lookup of report.lookups) {
      lookup.path.forEach((x) => nodes.add(x));
    }
    for (const [node, from, to] of report.changed) {
      nodes.add(node);
      nodes.add(from);
      nodes.add(to);
    }
    return nodes;
  }

  // The nodes the report's lookups walked.
  function walkedNodes(report) {
    const walked = new Set();
    report.lookups.forEach((lookup) => lookup.path.forEach((x) => walked.add(x)));
    return walked;
  }

  function rootOf(parents, x) {
    let steps = 0;
    while (parents[x] !== x && steps++ < parents.length) {
      x = parents[x];
    }
    return x;
  }

  function rootsOf(parents) {
    const roots = [];
    for (let x = 0; x < parents.length; ++x) {
      if (parents[x] === x) roots.push(x);
    }
    return roots;
  }

  // Which nodes to draw: all of a small forest; else the trees the step
  // touched, whole when small, else their roots and the touched paths.
  // {roots, children (a node's drawn children, in order), whole, note,
  // count (a node's children in the forest)}. A large forest's report may
  // bring its child lists (lists: first[], next[] and count[], in any order,
  // as HeldForest keeps them); the nodes drawn are then found in time
  // proportional to the trees drawn, not to the forest.
  function chooseNodes(report, joined) {
    const parents = report.parents;
    const n = parents.length;
    if (n <= DRAWN_WHOLE) {
      const lists = childLists(parents, joined);
      return { roots: rootsOf(parents), children: childrenIn(lists), whole: true, note: '',
        count: (x) => lists.count[x] };
    }
    const lists = report.lists || childLists(parents);
    const all = childrenIn(lists);
    const names = touched(report);
    const roots = [...new Set([...names].map((x) => rootOf(parents, x)))].sort((a, b) => a - b);
    const include = new Set();
    const notes = [];
    for (const root of roots) {
      const size = report.sizes[root];
      if (size <= TREE_DRAWN_WHOLE) {
        const stack = [root];
        while (stack.length > 0) {
          const x = stack.pop();
          include.add(x);
          stack.push(...all(x));
        }
      } else {
        include.add(root);
        for (const x of names) {
          // Every node on the way from a named node to its root: its path.
          let y = x;
          let guard = 0;
          while (!include.has(y) && guard++ < n) {
            if (rootOf(parents, y) !== root) break;
            include.add(y);
            y = parents[y];
          }
        }
        notes.push(`the tree of root ${root} has ${size} nodes: drawn are its root and the paths this step walked`);
      }
    }
    const groups = report.groups;
    let note = roots.length === 0
      ? `${n} nodes in ${groups} groups: each step draws the trees it touched`
      : `drawn: the ${roots.length === 1 ? 'tree' : `${roots.length} trees`} this step touched, ` +
        `of ${groups} groups`;
    if (notes.length > 0) note += `; ${notes.join('; ')}`;
    return { ...treesAmong(parents, include), whole: false, note, count: (x) => lists.count[x] };
  }

  // The drawn nodes of each tree, depth first from its root, at most budget
  // of them: {order, depth, cut}. Iterative, since a tree without linking by
  // size can be a chain as long as the forest.
  function walkTree(root, children, budget) {
    const order = [];
    const depth = new Map([[root, 0]]);
    const stack = [root];
    while (stack.length > 0) {
      if (order.length >= budget) return { order, depth, cut: true };
      const x = stack.pop();
      order.push(x);
      const kids = children(x);
      for (let i = kids.length - 1; i >= 0; --i) {
        depth.set(kids[i], depth.get(x) + 1);
        stack.push(kids[i]);
      }
    }
    return { order, depth, cut: false };
  }

  // The columns of a tree's nodes: leaves side by side in depth-first order,
  // a parent midway between its first and last child.
  function columns(order, depth, children) {
    const placed = new Set(order);
    const x = new Map();
    let leaves = 0;
    let height = 0;
    const kidsOf = new Map();
    for (const node of order) {
      height = Math.max(height, depth.get(node));
      const kids = children(node).filter((c) => placed.has(c));
      kidsOf.set(node, kids);
      if (kids.length === 0) x.set(node, leaves++);
    }
    for (let i = order.length - 1; i >= 0; --i) {
      const kids = kidsOf.get(order[i]);
      if (kids.length > 0) {
        x.set(order[i], (x.get(kids[0]) + x.get(kids[kids.length - 1])) / 2);
      }
    }
    return { x, width: Math.max(1, leaves), height };
  }

  // Places every drawn node: each tree top-down, trees left to right in
  // rows. {positions (node to {x, y}), cut (the budget ran out), whole}.
  function placeNodes({ roots, children, whole }) {
    const trees = [];
    let budget = MOST_DRAWN;
    let cut = false;
    for (const root of roots) {
      if (budget <= 0) {
        cut = true;
        break;
      }
      const walked = walkTree(root, children, budget);
      budget -= walked.order.length;
      cut = cut || walked.cut;
      trees.push({ root, order: walked.order, depth: walked.depth,
        ...columns(walked.order, walked.depth, children) });
    }
    const positions = new Map();
    const total = trees.reduce((sum, t) => sum + t.width, 0);
    const rowWidth = Math.max(10, Math.ceil(Math.sqrt(total * 6)));
    let left = 0;
    let top = 0;
    let rowHeight = 0;
    for (const tree of trees) {
      if (left > 0 && left + tree.width > rowWidth) {
        left = 0;
        top += rowHeight + 1.6;
        rowHeight = 0;
      }
      for (const node of tree.order) {
        positions.set(node, {
          x: (left + tree.x.get(node)) * X_UNIT + X_UNIT / 2,
          y: (top + tree.depth.get(node)) * Y_UNIT + Y_UNIT / 2,
        });
      }
      left += tree.width + 0.5;
      rowHeight = Math.max(rowHeight, tree.height);
    }
    return { positions, cut, whole };
  }

  // What a cut drawing leaves out, in words: each walk longer than was drawn.
  function cutNote(report, positions) {
    const words = [`cut after ${MOST_DRAWN} nodes`];
    for (const lookup of report.lookups) {
      const drawnOfPath = lookup.path.filter((x) => positions.has(x)).length;
      if (drawnOfPath < lookup.path.length) {
        words.push(`the walk from ${lookup.path[0]} follows ${lookup.path.length - 1} links, ` +
          `of which ${Math.max(0, drawnOfPath - 1)} are drawn`);
      }
    }
    return words.join('; ');
  }

  // The layout of a step: which nodes are drawn and where, with the note
  // that says what is left out; joined orders each node's children.
  // {positions, cut, whole, note, hidden (a drawn node's children not
  // drawn, by node, where it has any)}.
  function layOut(report, joined = null) {
    const choice = chooseNodes(report, joined);
    const placed = placeNodes(choice);
    let note = choice.note;
    if (placed.cut) note += `${note ? '; ' : ''}${cutNote(report, placed.positions)}`;
    const hidden = new Map();
    for (const x of placed.positions.keys()) {
      const left = choice.count(x) - choice.children(x).filter((c) => placed.positions.has(c)).length;
      if (left > 0) hidden.set(x, left);
    }
    return { ...placed, note, hidden };
  }

  // The same nodes as another parent array had them: how the nodes of a
  // step's drawing stood before it (parents the state before), so that an
  // animation moves only the nodes drawn. A node whose parent is not among
  // them stands as a root; joined orders each node's children.
  function layOutOn(parents, nodes, joined = null) {
    return placeNodes({ ...treesAmong(parents, new Set(nodes), joined), whole: false });
  }

  // A whole forest laid out, as the side drawings show it.
  function layOutWhole(parents) {
    return placeNodes({ roots: rootsOf(parents), children: childrenIn(childLists(parents)), whole: true });
  }

  // The arrays of the step a page shows, brought along from step to step:
  // one strategy's parent array and group sizes at the step shown and at
  // the step before it (an animation draws both), and the child lists of
  // the step shown (first[], next[], prev[] and count[], in no order), so
  // that a step forward costs what it changed, not the forest. A report
  // that brings its arrays (the first, a jump, another strategy) starts it
  // anew, at the cost of the forest; one of the step held or of the step
  // after it may come without them (its question said what is held), and
  // its changed links and link are applied here. Two arrays take turns:
  // the one two steps behind is brought up to become the new step's.
  class HeldForest {
    constructor() {
      this.now = null;     // {session, strategy, step, parents, sizes}
      this.spare = null;   // {parents, sizes}, as of the reports in behind
      this.behind = [];    // the reports that bring spare up to now
      this.lists = null;
    }

    // The step held of a strategy of a session, or null.
    held(session, strategy) {
      const now = this.now;
      return now && now.session === session && now.strategy === strategy ? now.step : null;
    }

    // The report (of session), its parents, sizes and lists filled in: its
    // own arrays, held from here on, or the held ones brought along. An
    // error is given back as it is.
    take(session, report) {
      if (report.error) return report;
      const { strategy, step } = report;
      const held = this.held(session, strategy);
      if (report.parents) {
        this.now = { session, strategy, step, parents: report.parents, sizes: report.sizes };
        this.spare = { parents: report.parents.slice(), sizes: report.sizes.slice() };
        this.behind = [];
        this.lists = HeldForest.listsOf(report.parents);
      } else if (held === step - 1) {
        const spare = this.spare;
        for (const r of [...this.behind, report]) HeldForest.apply(spare, r);
        this.spare = { parents: this.now.parents, sizes: this.now.sizes };
        this.behind = [report];
        this.now = { session, strategy, step, parents: spare.parents, sizes: spare.sizes };
        this.relink(report.changed);
      } else if (held !== step) {
        throw new Error(`step ${step} of ${strategy} came without its arrays, and step ${held} is held`);
      }
      return Object.assign(report, { parents: this.now.parents, sizes: this.now.sizes, lists: this.lists });
    }

    // A step's changed links and link applied to arrays of the step before.
    static apply({ parents, sizes }, report) {
      for (const [node, , to] of report.changed) parents[node] = to;
      if (report.linked) {
        sizes[report.linked.root] = report.linked.size;
        sizes[report.linked.child] = 0;
      }
    }

    static listsOf(parents) {
      const { first, next, count } = childLists(parents);
      const prev = new Int32Array(parents.length).fill(-1);
      for (let x = 0; x < parents.length; ++x) {
        if (next[x] >= 0) prev[next[x]] = x;
      }
      return { first, next, prev, count };
    }

    // Each changed node moved from its old parent's list to its new one's.
    relink(changed) {
      const { first, next, prev, count } = this.lists;
      for (const [node, from, to] of changed) {
        if (from !== node) {
          if (prev[node] >= 0) next[prev[node]] = next[node];
          else first[from] = next[node];
          if (next[node] >= 0) prev[next[node]] = prev[node];
          --count[from];
        }
        prev[node] = -1;
        next[node] = first[to];
        if (first[to] >= 0) prev[first[to]] = node;
        first[to] = node;
        ++count[to];
      }
    }
  }

  // The box around positions, a column's margin all round.
  function boundsOf(positions) {
    let minX = Infinity;
    let minY = Infinity;
    let maxX = -Infinity;
    let maxY = -Infinity;
    for (const { x, y } of positions.values()) {
      minX = Math.min(minX, x);
      minY = Math.min(minY, y);
      maxX = Math.max(maxX, x);
      maxY = Math.max(maxY, y);
    }
    if (minX === Infinity) return { x: 0, y: 0, width: 100, height: 100 };
    const margin = X_UNIT;
    return { x: minX - margin, y: minY - margin, width: maxX - minX + 2 * margin,
      height: maxY - minY + 2 * margin };
  }

  // The smallest box holding two.
  function union(a, b) {
    const x = Math.min(a.x, b.x);
    const y = Math.min(a.y, b.y);
    return { x, y, width: Math.max(a.x + a.width, b.x + b.width) - x,
      height: Math.max(a.y + a.height, b.y + b.height) - y };
  }

  // The end points of a link from a node at a to its parent at b, between
  // their outlines.
  function linkEnds(a, b) {
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const length = Math.hypot(dx, dy) || 1;
    const r = RADIUS + 2;
    return { x1: a.x + (dx / length) * r, y1: a.y + (dy / length) * r,
      x2: b.x - (dx / length) * (r + 3), y2: b.y - (dy / length) * (r + 3) };
  }

  const api = { DRAWN_WHOLE, TREE_DRAWN_WHOLE, MOST_DRAWN, X_UNIT, Y_UNIT, RADIUS,
    childLists, joinOrder, touched, walkedNodes, rootOf, layOut, layOutOn, layOutWhole, boundsOf, union, linkEnds,
    HeldForest };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    global.UnionFindLayout = api;
  }
})(typeof self !== 'undefined' ? self : this);
