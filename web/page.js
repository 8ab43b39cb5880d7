// The explorer's page: it asks the WebAssembly explorer (explorer-api.js) for
// the state of a strategy at a step and draws it: the forest as SVG, the
// parent array, the step's report in the explorer's words, the counters, and
// the four strategies side by side. It knows nothing of how the structure
// works; what changed, what was walked and what went under what, it is told.
//
// The URL holds the state: ?input=SCRIPT&step=K&strategy=WORD, one of the
// strategies' words the engine lists
// (web/address.js reads and writes it).
// The drawing's contract for scripts and tests: every node of the main
// drawing carries data-node and data-parent; #main-view carries data-step;
// the side drawings mark their nodes with data-of and data-to instead.
(function () {
  'use strict';

  const { Explorer } = window.UnionFindExplorer;
  const { readAddress, encodeInput, addressOf } = window.UnionFindAddress;
  const SVG = 'http://www.w3.org/2000/svg';
  // Past this many encoded bytes a link is not offered: mail and chat
  // programs, and some servers, cut or refuse longer addresses.
  const LINK_LIMIT = 32 * 1024;
  // A forest of at most this many nodes is drawn whole; past it, the trees a
  // step touched.
  const DRAWN_WHOLE = 300;
  // A touched tree of more nodes than this is drawn as its root and the
  // paths the step walked.
  const TREE_DRAWN_WHOLE = 150;
  // The most nodes one drawing holds; a path longer than that is cut.
  const MOST_DRAWN = 1500;
  // Side drawings are drawn for forests of at most this many nodes.
  const SIDE_DRAWN = 100;
  // A parent array of at most this many cells is shown whole.
  const CELLS_SHOWN = 2000;
  // Past this many nodes, the baselines are replayed only while shown.
  const SIDE_OPEN_UP_TO = 20000;
  // Past this many steps, the page says that quiet is the faster way.
  const LARGE_STEPS = 300000;
  // The text of a script put into the text field at most, in bytes.
  const EDITABLE = 256 * 1024;
  const X_UNIT = 46;
  const Y_UNIT = 64;
  const RADIUS = 14;
  // The strategies' words, the class first, and their names by word: the
  // engine's, had when it starts.
  let STRATEGIES = [];
  let STRATEGY_NAMES = {};

  const $ = (id) => document.getElementById(id);
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  const state = {
    explorer: null,
    session: null,
    script: '',
    scriptName: '',
    strategy: null,  // the class, once the engine has said which it is
    step: 0,
    report: null,   // the main strategy's report at step
    layout: null,   // positions of the drawn nodes
    playing: false,
    animation: null,
    view: { scale: 1, x: 0, y: 0 },
    bounds: null,
  };

  // ---- Messages ----

  function say(text, kind = 'note') {
    const p = document.createElement('p');
    p.className = kind;
    p.textContent = text;
    $('messages').append(p);
  }

  function clearMessages() {
    $('messages').replaceChildren();
  }

  // ---- Loading ----

  async function start() {
    try {
      state.explorer = await Explorer.start(window.createExplorerEngine, onAbort);
      // The quiet box's worker, started ahead, so that a quiet exploration
      // does not wait for an engine to be made.
      Explorer.prepareWorker(window.createExplorerEngine);
    } catch (error) {
      say(`union-find-explore: the WebAssembly explorer could not start: ${error}`, 'error');
      document.body.dataset.ready = 'true';
      return;
    }
    STRATEGIES = state.explorer.strategies.map(({ word }) => word);
    STRATEGY_NAMES = state.explorer.names;
    addStrategyControls();
    showCommandForms();
    $('main-view').dataset.strategy = STRATEGIES[0];
    const asked = readAddress(location.search, STRATEGIES);
    if (asked.input !== null) {
      $('script').value = asked.input;
    }
    state.strategy = asked.strategy ?? STRATEGIES[0];
    asked.problems.forEach((problem) => say(problem, 'error'));
    setStrategyControls();
    explore($('script').value, '', asked.step, true);
    wire();
    document.body.dataset.ready = 'true';
  }

  // The C++ side reports every lack of memory it meets itself; this is for
  // what it cannot reach, so that the page never goes blank.
  function onAbort(what) {
    say(`union-find-explore: the page ran out of memory or met an internal error (${what}); ` +
        'reload the page to start again, with a smaller script', 'error');
    document.body.dataset.ready = 'true';
  }

  // Explores a script: all of its steps are known at once, then step (the
  // last when null) is shown.
  // A quiet exploration runs in a worker, and the promise it returns
  // settles once the page shows its summary.
  function explore(script, name, step, keepMessages) {
    stopPlaying();
    if (!keepMessages) {
      clearMessages();
    }
    state.script = script;
    state.scriptName = name;
    const exploration = {};  // a later exploration makes this one's result stale
    state.exploration = exploration;
    if ($('quiet').checked) {
      state.session = null;
      state.report = null;
      clearDrawing('Quiet: exploring in the background; the summary comes in the transcript below.');
      $('transcript').textContent = '';
      return Explorer.inWorker(window.createExplorerEngine, script).then(
        (session) => state.exploration === exploration && showSession(session, step),
        (error) => state.exploration === exploration &&
          say(`union-find-explore: the quiet exploration failed: ${error.message}`, 'error'));
    }
    const session = state.explorer.load(script, false);
    showSession(session, step);
    if (session.steps > LARGE_STEPS) {
      say(`${session.steps} steps: in this page's thread, each load and each jump back of a script ` +
        'this large takes a moment; tick quiet for its summary alone, explored in the background');
    }
    return null;
  }

  function showSession(session, step) {
    state.session = session;
    for (const message of session.messages.slice(0, 200)) {
      say(message, 'error');
    }
    if (session.messages.length > 200) {
      say(`… ${session.messages.length - 200} more messages`, 'error');
    }
    $('transcript').textContent = (session.transcriptQuiet && !session.quiet
      ? '(a large script: the summary alone, as --quiet gives it)\n' : '') +
      (session.transcript || (session.transcriptBytes > 0
        ? `(the transcript is ${session.transcriptBytes} bytes, too long to show here)` : ''));
    $('step-count').textContent = session.steps;
    $('step-slider').max = session.steps;
    $('step-number').max = session.steps;
    $('side-by-side').open = session.nodes <= SIDE_OPEN_UP_TO;
    if (session.quiet && session.transcriptBytes > 0) {
      state.report = null;
      state.session = { ...session, forest: false };
      clearDrawing('Quiet: the summary alone, as --quiet gives it, in the transcript below.');
      $('transcript-panel').open = true;
      $('main-view').dataset.step = '0';
      return;
    }
    if (!session.forest) {
      state.report = null;
      clearDrawing('No forest: the explorer built none (see its message above).');
      $('main-view').dataset.step = '0';
      return;
    }
    if (step !== null && step > session.steps) {
      say(`step ${step} is not between 0 and ${session.steps}: showing the last step`, 'error');
      step = null;
    }
    state.view = null;
    state.viewChosen = false;
    show(step === null ? session.steps : step, false);
  }

  // ---- Showing a step ----

  // Shows the chosen strategy at step k; animate when it is the step after
  // the one shown, and the speed and the reader allow it.
  function show(k, animate) {
    if (!state.session || !state.session.forest) {
      return;
    }
    // A step typed as 2.5 is step 2, as its link then says.
    k = Math.max(0, Math.min(state.session.steps, Math.floor(k)));
    const before = state.report;
    const report = state.explorer.at(state.strategy, k);
    if (report.error) {
      say(report.error, 'error');
      return;
    }
    cancelAnimation();
    state.step = k;
    state.report = report;
    const view = $('main-view');
    view.dataset.step = String(k);
    view.dataset.strategy = state.strategy;
    $('step-shown').textContent = k;
    $('operation-shown').textContent = k === 0 ? 'the start' : state.explorer.operation(k);
    $('step-slider').value = k;
    if (document.activeElement !== $('step-number')) {
      $('step-number').value = k;
    }
    drawForest(report);
    drawCells(report);
    $('report').textContent = report.text;
    drawCounters(report);
    drawOperations();
    drawSides(k);
    updateLink();
    const speed = Number($('speed').value);
    if (animate && before && before.step === k - 1 && before.strategy === report.strategy &&
        speed > 0 && !reducedMotion.matches && state.layout && state.layout.whole) {
      animateStep(before, report, speed);
    }
  }

  function clearDrawing(note) {
    $('forest').replaceChildren();
    $('drawing-note').textContent = note;
    $('parents').replaceChildren();
    $('report').textContent = '';
    $('counters').replaceChildren();
    $('sides').replaceChildren();
    $('bars').replaceChildren();
    $('operations').replaceChildren();
  }

  // ---- The forest ----

  // Child lists of a parent array, children in node order.
  function childLists(parents) {
    const n = parents.length;
    const first = new Int32Array(n).fill(-1);
    const next = new Int32Array(n).fill(-1);
    for (let x = n - 1; x >= 0; --x) {
      const p = parents[x];
      if (p !== x) {
        next[x] = first[p];
        first[p] = x;
      }
    }
    return { first, next };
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

  function rootOf(parents, x) {
    let steps = 0;
    while (parents[x] !== x && steps++ < parents.length) {
      x = parents[x];
    }
    return x;
  }

  // Which nodes to draw: all of a small forest; else the trees the step
  // touched, whole when small, else their roots and the touched paths.
  function chooseNodes(report) {
    const parents = report.parents;
    const n = parents.length;
    const lists = childLists(parents);
    if (n <= DRAWN_WHOLE) {
      const roots = [];
      for (let x = 0; x < n; ++x) {
        if (parents[x] === x) roots.push(x);
      }
      return { roots, include: null, lists, whole: true, note: '' };
    }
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
          for (let c = lists.first[x]; c >= 0; c = lists.next[c]) stack.push(c);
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
    return { roots, include, lists, whole: false, note };
  }

  // Places every drawn node: each tree top-down, leaves side by side, a
  // parent above the middle of its children; trees left to right in rows.
  function placeNodes(choice) {
    const { roots, include, lists } = choice;
    const positions = new Map();
    const drawn = (x) => include === null || include.has(x);
    const trees = [];
    let budget = MOST_DRAWN;
    let cut = false;
    for (const root of roots) {
      if (budget <= 0) {
        cut = true;
        break;
      }
      // Depth-first, iteratively: a tree without linking by size can be a
      // chain as long as the forest.
      const order = [];
      const depth = new Map([[root, 0]]);
      const stack = [root];
      while (stack.length > 0) {
        const x = stack.pop();
        if (budget-- <= 0) {
          cut = true;
          break;
        }
        order.push(x);
        const children = [];
        for (let c = lists.first[x]; c >= 0; c = lists.next[c]) {
          if (drawn(c)) children.push(c);
        }
        for (let i = children.length - 1; i >= 0; --i) {
          depth.set(children[i], depth.get(x) + 1);
          stack.push(children[i]);
        }
      }
      const placed = new Set(order);
      const x = new Map();
      let leaves = 0;
      let height = 0;
      for (let i = order.length - 1; i >= 0; --i) {
        const node = order[i];
        height = Math.max(height, depth.get(node));
        const kids = [];
        for (let c = lists.first[node]; c >= 0; c = lists.next[c]) {
          if (placed.has(c)) kids.push(c);
        }
        if (kids.length === 0) {
          x.set(node, null);
        } else {
          x.set(node, kids);
        }
      }
      // Leaves get the next column in depth-first order; parents sit midway.
      for (const node of order) {
        if (x.get(node) === null) x.set(node, leaves++);
      }
      for (let i = order.length - 1; i >= 0; --i) {
        const node = order[i];
        const kids = x.get(node);
        if (Array.isArray(kids)) {
          x.set(node, (x.get(kids[0]) + x.get(kids[kids.length - 1])) / 2);
        }
      }
      trees.push({ root, order, x, depth, width: Math.max(1, leaves), height });
    }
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
    return { positions, cut, whole: choice.whole };
  }

  function element(name, attributes = {}, parent = null) {
    const e = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) {
      e.setAttribute(key, value);
    }
    if (parent) parent.append(e);
    return e;
  }

  function markers(svg) {
    const defs = element('defs', {}, svg);
    // An open arrowhead for a link, a filled one for a changed link.
    const plain = element('marker', { id: 'arrow', viewBox: '0 0 10 10', refX: '10', refY: '5',
      markerUnits: 'userSpaceOnUse', markerWidth: '10', markerHeight: '10', orient: 'auto' }, defs);
    element('path', { d: 'M 0 0 L 10 5 L 0 10', fill: 'none', stroke: '#444', 'stroke-width': '1.5' }, plain);
    const changed = element('marker', { id: 'arrow-changed', viewBox: '0 0 10 10', refX: '10', refY: '5',
      markerUnits: 'userSpaceOnUse', markerWidth: '13', markerHeight: '13', orient: 'auto' }, defs);
    element('path', { d: 'M 0 0 L 10 5 L 0 10 z', fill: '#c25400' }, changed);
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

  function drawForest(report) {
    const svg = $('forest');
    svg.replaceChildren();
    markers(svg);
    const choice = chooseNodes(report);
    const layout = placeNodes(choice);
    state.layout = layout;
    const changed = new Set(report.changed.map(([node]) => node));
    const walked = new Set();
    report.lookups.forEach((lookup) => lookup.path.forEach((x) => walked.add(x)));
    const world = element('g', { id: 'world' }, svg);
    const links = element('g', { class: 'links' }, world);
    const nodes = element('g', { class: 'nodes' }, world);
    const parents = report.parents;
    for (const [x, at] of layout.positions) {
      const p = parents[x];
      if (p !== x && layout.positions.has(p)) {
        const ends = linkEnds(at, layout.positions.get(p));
        element('line', { class: changed.has(x) ? 'link changed' : 'link', 'data-link': x,
          ...ends, 'marker-end': changed.has(x) ? 'url(#arrow-changed)' : 'url(#arrow)' }, links);
      }
    }
    for (const [x, at] of layout.positions) {
      const p = parents[x];
      const classes = ['node'];
      if (p === x) classes.push('root');
      if (changed.has(x)) classes.push('changed');
      if (walked.has(x)) classes.push('walked');
      const g = element('g', { class: classes.join(' '), 'data-node': x, 'data-parent': p,
        transform: `translate(${at.x} ${at.y})` }, nodes);
      const title = element('title', {}, g);
      title.textContent = p === x
        ? `node ${x}: a root, group of ${report.sizes[x]}`
        : `node ${x}: parent ${p}${changed.has(x) ? ', changed by this step' : ''}`;
      if (walked.has(x)) element('circle', { class: 'walk', r: RADIUS + 7 }, g);
      if (changed.has(x)) {
        element('rect', { class: 'body', x: -RADIUS, y: -RADIUS, width: 2 * RADIUS, height: 2 * RADIUS }, g);
      } else {
        element('circle', { class: 'body', r: RADIUS }, g);
      }
      if (p === x) {
        element('circle', { class: 'ring', r: RADIUS + 3.5 }, g);
        const size = element('text', { class: 'size', y: -RADIUS - 12 }, g);
        size.textContent = `size ${report.sizes[x]}`;
      }
      const label = element('text', {}, g);
      label.textContent = changed.has(x) ? `${x}*` : String(x);
      if (!choice.whole) {
        let hidden = 0;
        for (let c = choice.lists.first[x]; c >= 0; c = choice.lists.next[c]) {
          if (!layout.positions.has(c)) ++hidden;
        }
        if (hidden > 0) {
          const more = element('text', { class: 'size hidden-count', x: RADIUS + 5, y: RADIUS + 2 }, g);
          more.textContent = `+${hidden}`;
          title.textContent += `; ${hidden} of its children not drawn`;
        }
      }
    }
    let note = choice.note;
    if (layout.cut) note += `${note ? '; ' : ''}cut after ${MOST_DRAWN} nodes`;
    $('drawing-note').textContent = note;
    const box = boundsOf(layout.positions);
    state.bounds = box;
    // Each drawing is fitted to the view until the reader zooms or pans.
    if (!state.view || (!state.viewChosen && !state.keepView)) fit();
    applyView();
  }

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

  // ---- Zoom and pan ----

  function fit() {
    const box = state.bounds || { x: 0, y: 0, width: 100, height: 100 };
    const svg = $('forest');
    const width = svg.clientWidth || 800;
    const height = svg.clientHeight || 400;
    const scale = Math.min(2, width / box.width, height / box.height);
    state.view = { scale, x: (width - box.width * scale) / 2 - box.x * scale,
      y: (height - box.height * scale) / 2 - box.y * scale };
  }

  function applyView() {
    const world = document.getElementById('world');
    if (world && state.view) {
      const { scale, x, y } = state.view;
      world.setAttribute('transform', `translate(${x} ${y}) scale(${scale})`);
    }
  }

  function zoom(factor, cx, cy) {
    const svg = $('forest');
    if (!state.view) fit();
    const v = state.view;
    if (cx === undefined) {
      cx = (svg.clientWidth || 800) / 2;
      cy = (svg.clientHeight || 400) / 2;
    }
    const scale = Math.max(0.02, Math.min(8, v.scale * factor));
    const f = scale / v.scale;
    state.view = { scale, x: cx - (cx - v.x) * f, y: cy - (cy - v.y) * f };
    state.viewChosen = true;
    applyView();
  }

  function wirePanning() {
    const svg = $('forest');
    let drag = null;
    svg.addEventListener('pointerdown', (event) => {
      drag = { x: event.clientX, y: event.clientY, view: { ...state.view } };
      svg.setPointerCapture(event.pointerId);
    });
    svg.addEventListener('pointermove', (event) => {
      if (!drag) return;
      state.view = { ...drag.view, x: drag.view.x + event.clientX - drag.x,
        y: drag.view.y + event.clientY - drag.y };
      state.viewChosen = true;
      applyView();
    });
    svg.addEventListener('pointerup', () => { drag = null; });
    svg.addEventListener('wheel', (event) => {
      event.preventDefault();
      const box = svg.getBoundingClientRect();
      zoom(event.deltaY < 0 ? 1.15 : 1 / 1.15, event.clientX - box.left, event.clientY - box.top);
    }, { passive: false });
  }

  // ---- Animation ----

  function cancelAnimation() {
    if (state.animation) {
      state.animation.cancelled = true;
      state.animation = null;
    }
    $('forest').dataset.animating = 'false';
  }

  // Plays a step over its drawing, which already shows the state after it:
  // the nodes start where they stood before, each lookup's path lights up
  // node by node, then the re-pointed links swing to their new parents and
  // every node moves to its new place (a merged root under its new root).
  // It ends by drawing the step again, so that it ends in the step's state.
  function animateStep(before, after, speed) {
    const svg = $('forest');
    const old = placeNodes(chooseNodes(before)).positions;
    const now = state.layout.positions;
    if (!state.viewChosen) {
      // The view holds the nodes where they were and where they go.
      const a = boundsOf(old);
      const b = state.bounds;
      const x = Math.min(a.x, b.x);
      const y = Math.min(a.y, b.y);
      state.bounds = { x, y, width: Math.max(a.x + a.width, b.x + b.width) - x,
        height: Math.max(a.y + a.height, b.y + b.height) - y };
      fit();
      applyView();
    }
    const token = { cancelled: false };
    state.animation = token;
    svg.dataset.animating = 'true';
    const nodes = new Map();
    svg.querySelectorAll('g.node').forEach((g) => nodes.set(Number(g.dataset.node), g));
    const lines = new Map();
    svg.querySelectorAll('line.link').forEach((l) => lines.set(Number(l.dataset.link), l));
    const oldParent = (x) => before.parents[x];
    const lerp = (a, b, t) => ({ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t });
    const place = (t) => {
      const at = new Map();
      for (const [x] of nodes) {
        const from = old.get(x) || now.get(x);
        at.set(x, lerp(from, now.get(x), t));
      }
      for (const [x, g] of nodes) {
        const p = at.get(x);
        g.setAttribute('transform', `translate(${p.x} ${p.y})`);
      }
      for (const [x, line] of lines) {
        const p = after.parents[x];
        const was = oldParent(x);
        let target = at.get(p);
        if (was !== p && at.has(was)) {
          // The link swings from the old parent's place to the new one's.
          const from = old.get(was) || at.get(was);
          target = lerp(from, now.get(p), t);
        }
        const ends = linkEnds(at.get(x), target);
        for (const [key, value] of Object.entries(ends)) line.setAttribute(key, value);
      }
    };
    place(0);
    const path = [];
    after.lookups.forEach((lookup) => path.push(...lookup.path));
    nodes.forEach((g) => g.classList.remove('walked'));
    let i = 0;
    const walk = () => {
      if (token.cancelled) return;
      if (i < path.length) {
        const g = nodes.get(path[i]);
        if (g) g.classList.add('walked', 'visiting');
        if (i > 0) {
          const previous = nodes.get(path[i - 1]);
          if (previous) previous.classList.remove('visiting');
        }
        ++i;
        setTimeout(walk, speed / 2);
        return;
      }
      nodes.forEach((g) => g.classList.remove('visiting'));
      const started = performance.now();
      const duration = speed * 1.5;
      const frame = (time) => {
        if (token.cancelled) return;
        const t = Math.min(1, (time - started) / duration);
        place(t * t * (3 - 2 * t));
        if (t < 1) {
          requestAnimationFrame(frame);
        } else {
          finish();
        }
      };
      requestAnimationFrame(frame);
    };
    const finish = () => {
      if (token.cancelled) return;
      state.animation = null;
      state.keepView = true;
      drawForest(after);
      state.keepView = false;
      svg.dataset.animating = 'false';
    };
    walk();
  }

  // ---- The parent array, the report, the counters ----

  function drawCells(report) {
    const box = $('parents');
    box.replaceChildren();
    const parents = report.parents;
    const changed = new Set(report.changed.map(([node]) => node));
    const cell = (x) => {
      const span = document.createElement('span');
      span.textContent = `${x}:${parents[x]}${changed.has(x) ? '*' : ''}`;
      if (changed.has(x)) span.className = 'changed';
      else if (parents[x] === x) span.className = 'root';
      box.append(span);
    };
    if (parents.length <= CELLS_SHOWN) {
      for (let x = 0; x < parents.length; ++x) cell(x);
      return;
    }
    const shown = new Set([...changed]);
    for (let x = 0; x < 20; ++x) shown.add(x);
    [...shown].sort((a, b) => a - b).forEach(cell);
    const more = document.createElement('span');
    more.className = 'more';
    more.textContent = `… ${parents.length - shown.size} more cells (changed cells are all shown)`;
    box.append(more);
  }

  function drawCounters(report) {
    const list = $('counters');
    list.replaceChildren();
    const add = (term, value) => {
      const dt = document.createElement('dt');
      dt.textContent = term;
      const dd = document.createElement('dd');
      dd.textContent = value;
      list.append(dt, dd);
    };
    add('strategy', STRATEGY_NAMES[report.strategy]);
    add('finds', report.finds);
    add('links followed', report.links + (report.stopped ? '+' : ''));
    add('groups', report.groups);
    add('tallest tree', `height ${report.tallest.height}, root ${report.tallest.root}`);
    add('tallest ever', report.tallestEver === null ? 'not measured (a jump on a large forest)'
      : report.tallestEver);
  }

  function drawOperations() {
    const list = $('operations');
    list.replaceChildren();
    const k = state.step;
    const from = Math.max(0, k - 4);
    const to = Math.min(state.session.steps, k + 4);
    for (let i = from; i <= to; ++i) {
      const li = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.goto = i;
      button.textContent = i === 0 ? '0: start' : `${i}: ${state.explorer.operation(i)}`;
      if (i === k) button.setAttribute('aria-current', 'step');
      li.append(button);
      list.append(li);
    }
  }

  // ---- Side by side ----

  function drawSides(k) {
    const sides = $('sides');
    const bars = $('bars');
    if (!$('side-by-side').open) {
      sides.replaceChildren();
      bars.replaceChildren();
      return;
    }
    const reports = STRATEGIES.map((s) => (s === state.strategy ? state.report : state.explorer.at(s, k)));
    const most = Math.max(1, ...reports.map((r) => r.links || 0));
    const table = document.createElement('table');
    table.innerHTML = '<caption>Links followed so far, and the tallest trees</caption>' +
      '<tr><th scope="col">strategy</th><th scope="col">links followed</th><th scope="col"></th>' +
      '<th scope="col">tallest now</th><th scope="col">tallest ever</th></tr>';
    reports.forEach((r, i) => {
      const tr = document.createElement('tr');
      tr.dataset.strategy = STRATEGIES[i];
      const name = document.createElement('th');
      name.scope = 'row';
      name.textContent = STRATEGY_NAMES[STRATEGIES[i]];
      const bar = document.createElement('td');
      bar.className = 'bar-cell';
      const span = document.createElement('span');
      span.className = 'bar';
      span.style.width = `${Math.max(1, (100 * (r.links || 0)) / most)}%`;
      bar.append(span);
      const number = document.createElement('td');
      number.className = 'number';
      number.textContent = r.error ? '—' : `${r.links}${r.stopped ? '+' : ''}`;
      const now = document.createElement('td');
      now.className = 'number';
      now.textContent = r.error ? '—' : r.tallest.height;
      const ever = document.createElement('td');
      ever.className = 'number';
      ever.textContent = r.error || r.tallestEver === null ? '—' : r.tallestEver;
      tr.append(name, number, bar, now, ever);
      table.append(tr);
    });
    bars.replaceChildren(table);
    sides.replaceChildren();
    reports.forEach((r, i) => {
      const strategy = STRATEGIES[i];
      const figure = document.createElement('figure');
      figure.dataset.strategy = strategy;
      if (strategy === state.strategy) figure.className = 'chosen';
      const caption = document.createElement('figcaption');
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.choose = strategy;
      button.textContent = strategy === state.strategy ? `${STRATEGY_NAMES[strategy]} (drawn above)`
        : `Draw ${STRATEGY_NAMES[strategy]} above`;
      caption.append(button);
      figure.append(caption);
      if (!r.error && r.parents.length <= SIDE_DRAWN) {
        figure.append(sideDrawing(r, strategy));
      } else {
        const p = document.createElement('p');
        p.textContent = r.error || `${r.parents.length} nodes: drawn side by side only up to ${SIDE_DRAWN}`;
        figure.append(p);
      }
      sides.append(figure);
    });
  }

  function sideDrawing(report, strategy) {
    const svg = element('svg', { 'data-strategy': strategy, role: 'img',
      'aria-label': `the forest of ${STRATEGY_NAMES[strategy]} at step ${report.step}` });
    const roots = [];
    for (let x = 0; x < report.parents.length; ++x) if (report.parents[x] === x) roots.push(x);
    const layout = placeNodes({ roots, include: null, lists: childLists(report.parents), whole: true });
    const box = boundsOf(layout.positions);
    svg.setAttribute('viewBox', `${box.x} ${box.y} ${box.width} ${box.height}`);
    const changed = new Set(report.changed.map(([node]) => node));
    for (const [x, at] of layout.positions) {
      const p = report.parents[x];
      if (p !== x) {
        const ends = linkEnds(at, layout.positions.get(p));
        element('line', { ...ends, 'stroke-dasharray': changed.has(x) ? '6 3' : 'none' }, svg);
      }
    }
    for (const [x, at] of layout.positions) {
      const p = report.parents[x];
      const g = element('g', { 'data-of': x, 'data-to': p, transform: `translate(${at.x} ${at.y})` }, svg);
      element('circle', { r: RADIUS, class: p === x ? 'root' : '' }, g);
      const label = element('text', {}, g);
      label.textContent = changed.has(x) ? `${x}*` : String(x);
    }
    return svg;
  }

  // ---- The link ----

  function updateLink() {
    // Encoding never shortens a script: a long one is not encoded at all.
    if (state.encodedOf !== state.script) {
      state.encoded = state.script.length > LINK_LIMIT ? null : encodeInput(state.script);
      state.encodedOf = state.script;
    }
    const encoded = state.encoded;
    const link = $('link');
    const note = $('link-note');
    if (encoded === null || encoded.length > LINK_LIMIT) {
      const size = Math.round((encoded === null ? state.script.length : encoded.length) / 1024);
      link.hidden = true;
      note.replaceChildren();
      note.append(`This script is too long for a link to carry safely (${size} KB or more, ` +
        'encoded): send the file instead. ');
      const save = document.createElement('a');
      if (!state.saveUrl || state.saveUrlOf !== state.script) {
        // One file per script, however often the step changes.
        if (state.saveUrl) URL.revokeObjectURL(state.saveUrl);
        state.saveUrl = URL.createObjectURL(new Blob([state.script], { type: 'text/plain' }));
        state.saveUrlOf = state.script;
      }
      save.href = state.saveUrl;
      save.download = state.scriptName || 'script.txt';
      save.textContent = 'Save the script as a file';
      note.append(save);
      return;
    }
    const query = addressOf(encoded, state.step, state.strategy);
    link.hidden = false;
    link.href = query;
    note.textContent = '';
    try {
      history.replaceState(null, '', query);
    } catch {
      // A page opened from file:// may not be allowed to change its address;
      // the link still carries the state.
    }
  }

  // ---- Controls ----

  // A radio for each strategy, in the engine's words.
  function addStrategyControls() {
    for (const word of STRATEGIES) {
      const label = document.createElement('label');
      const input = document.createElement('input');
      input.type = 'radio';
      input.name = 'strategy';
      input.value = word;
      label.append(input, ` ${STRATEGY_NAMES[word]}`);
      $('strategy').append(label, '\n');
    }
  }

  // The input's hint: every command the explorer reads, as its help lists
  // them, after "as union-find-explore reads them".
  function showCommandForms() {
    const forms = $('command-forms');
    forms.append(': ');
    state.explorer.commands.forEach((form, i) => {
      const code = document.createElement('code');
      code.textContent = form;
      forms.append(i === 0 ? '' : ', ', code);
    });
  }

  function setStrategyControls() {
    document.querySelectorAll('input[name="strategy"]').forEach((input) => {
      input.checked = input.value === state.strategy;
    });
  }

  function chooseStrategy(strategy) {
    state.strategy = strategy;
    setStrategyControls();
    state.report = null;
    show(state.step, false);
  }

  function stopPlaying() {
    state.playing = false;
    clearTimeout(state.playTimer);
    $('play').textContent = '▶ Play';
    $('play').setAttribute('aria-pressed', 'false');
  }

  function play() {
    if (!state.session || !state.session.forest) return;
    if (state.step >= state.session.steps) show(0, false);
    state.playing = true;
    $('play').textContent = '⏸ Pause';
    $('play').setAttribute('aria-pressed', 'true');
    const tick = () => {
      if (!state.playing) return;
      if (state.step >= state.session.steps) {
        stopPlaying();
        return;
      }
      show(state.step + 1, true);
      const speed = Number($('speed').value) || 300;
      const wait = () => {
        if (!state.playing) return;
        if (state.animation) {
          state.playTimer = setTimeout(wait, 50);
        } else {
          state.playTimer = setTimeout(tick, speed);
        }
      };
      wait();
    };
    tick();
  }

  function togglePlay() {
    if (state.playing) stopPlaying();
    else play();
  }

  // Says that the page is at work, lets it show so, then does the work: a
  // large script takes the page a moment or two.
  function later(work) {
    clearMessages();
    say('Exploring…');
    document.body.dataset.ready = 'false';
    setTimeout(() => {
      Promise.resolve(work()).finally(() => {
        document.body.dataset.ready = 'true';
      });
    }, 20);
  }

  function inTextField(target) {
    if (!target || !target.tagName) return false;
    const tag = target.tagName.toLowerCase();
    return tag === 'textarea' || tag === 'select' || target.isContentEditable ||
      (tag === 'input' && !['radio', 'checkbox', 'range', 'button'].includes(target.type));
  }

  function wire() {
    $('explore').addEventListener('click', () => later(() => explore($('script').value, '', null, false)));
    $('file').addEventListener('change', (event) => {
      const file = event.target.files[0];
      if (!file) return;
      const reader = new FileReader();
      reader.onload = () => {
        const text = String(reader.result);
        const note = $('file-note');
        if (text.length <= EDITABLE) {
          $('script').value = text;
          note.hidden = true;
        } else {
          note.hidden = false;
          note.textContent = `Exploring ${file.name} (${file.size} bytes), too large to edit here.`;
        }
        later(() => explore(text, file.name, null, false));
      };
      reader.onerror = () => say(`union-find-explore: cannot read '${file.name}': ${reader.error}`, 'error');
      reader.readAsText(file);
    });
    $('first').addEventListener('click', () => { stopPlaying(); show(0, false); });
    $('back').addEventListener('click', () => { stopPlaying(); show(state.step - 1, false); });
    $('forward').addEventListener('click', () => { stopPlaying(); show(state.step + 1, true); });
    $('last').addEventListener('click', () => { stopPlaying(); show(Infinity, false); });
    $('play').addEventListener('click', togglePlay);
    $('step-slider').addEventListener('input', (event) => { stopPlaying(); show(Number(event.target.value), false); });
    $('step-number').addEventListener('change', (event) => {
      stopPlaying();
      show(Number(event.target.value), false);
    });
    document.querySelectorAll('input[name="strategy"]').forEach((input) => {
      input.addEventListener('change', () => chooseStrategy(input.value));
    });
    $('operations').addEventListener('click', (event) => {
      const button = event.target.closest('button[data-goto]');
      if (button) { stopPlaying(); show(Number(button.dataset.goto), false); }
    });
    $('sides').addEventListener('click', (event) => {
      const button = event.target.closest('button[data-choose]');
      if (button) chooseStrategy(button.dataset.choose);
    });
    $('side-by-side').addEventListener('toggle', () => {
      if (state.report) drawSides(state.step);
    });
    $('zoom-in').addEventListener('click', () => zoom(1.25));
    $('zoom-out').addEventListener('click', () => zoom(1 / 1.25));
    $('zoom-fit').addEventListener('click', () => { state.viewChosen = false; fit(); applyView(); });
    wirePanning();
    document.addEventListener('keydown', (event) => {
      if (inTextField(event.target) || event.altKey || event.ctrlKey || event.metaKey) return;
      const keys = {
        ArrowLeft: () => { stopPlaying(); show(state.step - 1, false); },
        ArrowRight: () => { stopPlaying(); show(state.step + 1, true); },
        ' ': togglePlay,
        Home: () => { stopPlaying(); show(0, false); },
        End: () => { stopPlaying(); show(Infinity, false); },
        '+': () => zoom(1.25),
        '=': () => zoom(1.25),
        '-': () => zoom(1 / 1.25),
        '0': () => { state.viewChosen = false; fit(); applyView(); },
      };
      const action = keys[event.key];
      if (action) {
        event.preventDefault();
        action();
      }
    });
  }

  // For the page's tests and for measuring: what the page did, in numbers.
  // Each returns the milliseconds it took, from the script to its drawing.
  window.unionFindPage = {
    explore: async (script, quiet) => {
      const started = performance.now();
      $('quiet').checked = quiet;
      await explore(script, '', null, false);
      return performance.now() - started;
    },
    show: (k) => {
      const started = performance.now();
      show(k, false);
      return performance.now() - started;
    },
  };

  start();
})();
