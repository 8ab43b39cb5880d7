// The page's pictures of a step: the forest as SVG from a layout
// (layout.js), the side drawings at one scale, the parent array's cells,
// and the view's zoom and pan. It draws what it is given; what changed and
// what was walked, the report says.
//
// The drawing's contract for scripts and tests: every node of the main
// drawing carries data-node and data-parent, and data-walked when the
// step's lookups walked it; the side drawings mark their nodes with data-of
// and data-to instead.
(function (global) {
  'use strict';

  const { RADIUS, boundsOf, linkEnds, layOutWhole } = global.UnionFindLayout;
  const SVG = 'http://www.w3.org/2000/svg';
  // A parent array of at most this many cells is shown whole.
  const CELLS_SHOWN = 2000;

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

  // Sets a link's look: changed (dashed, filled arrow) or as it was.
  function styleLink(line, changed) {
    line.setAttribute('class', changed ? 'link changed' : 'link');
    line.setAttribute('marker-end', changed ? 'url(#arrow-changed)' : 'url(#arrow)');
  }

  // A node's marks: a square and a * when its link changed, a dotted ring
  // when walked, a double ring and its group's size when a root.
  function drawNode(nodes, x, at, report, marks) {
    const p = report.parents[x];
    const changed = marks.changed.has(x);
    const walked = marks.walked.has(x);
    const classes = ['node'];
    if (p === x) classes.push('root');
    if (changed) classes.push('changed');
    if (walked) classes.push('walked');
    const g = element('g', { class: classes.join(' '), 'data-node': x, 'data-parent': p,
      transform: `translate(${at.x} ${at.y})` }, nodes);
    if (walked) g.setAttribute('data-walked', '');
    const title = element('title', {}, g);
    title.textContent = p === x
      ? `node ${x}: a root, group of ${report.sizes[x]}`
      : `node ${x}: parent ${p}${changed ? ', changed by this step' : ''}`;
    element('circle', { class: 'walk', r: RADIUS + 7 }, g);
    if (changed) {
      element('rect', { class: 'body', x: -RADIUS, y: -RADIUS, width: 2 * RADIUS, height: 2 * RADIUS }, g);
    } else {
      element('circle', { class: 'body', r: RADIUS }, g);
    }
    if (p === x) {
      element('circle', { class: 'ring', r: RADIUS + 3.5 }, g);
      const size = element('text', { class: 'size', y: -RADIUS - 12 }, g);
      size.textContent = `size ${report.sizes[x]}`;
    }
    const label = element('text', { class: 'label' }, g);
    label.textContent = changed ? `${x}*` : String(x);
    return { g, title };
  }

  // Draws a step's forest into svg from its layout: links, then nodes, in a
  // group (#world) that the view moves. With marks false the step is drawn
  // as its parents alone (the state an animation starts from). ghosts:
  // the old links of re-pointed nodes, drawn faint. Returns the drawn
  // nodes' groups and links by node.
  function drawForest(svg, report, layout, options = {}) {
    const { marked = true, ghosts = false } = options;
    svg.replaceChildren();
    markers(svg);
    const marks = marked
      ? { changed: new Set(report.changed.map(([node]) => node)),
        walked: global.UnionFindLayout.walkedNodes(report) }
      : { changed: new Set(), walked: new Set() };
    const world = element('g', { id: 'world' }, svg);
    const links = element('g', { class: 'links' }, world);
    const nodes = element('g', { class: 'nodes' }, world);
    const positions = layout.positions;
    const parents = report.parents;
    if (marked && ghosts) {
      for (const [x, from] of report.changed) {
        if (from !== x && positions.has(x) && positions.has(from)) {
          element('line', { class: 'ghost', 'data-ghost': x, ...linkEnds(positions.get(x), positions.get(from)) }, links);
        }
      }
    }
    const lines = new Map();
    for (const [x, at] of positions) {
      const p = parents[x];
      if (p !== x && positions.has(p)) {
        const line = element('line', { 'data-link': x, ...linkEnds(at, positions.get(p)) }, links);
        styleLink(line, marks.changed.has(x));
        lines.set(x, line);
      }
    }
    const groups = new Map();
    for (const [x, at] of positions) {
      const { g, title } = drawNode(nodes, x, at, report, marks);
      groups.set(x, g);
      const hidden = layout.hidden ? layout.hidden.get(x) || 0 : 0;
      if (hidden > 0) {
        const more = element('text', { class: 'size hidden-count', x: RADIUS + 5, y: RADIUS + 2 }, g);
        more.textContent = `+${hidden}`;
        title.textContent += `; ${hidden} of its children not drawn`;
      }
    }
    return { world, links, nodes: groups, lines };
  }

  // The side drawings' layouts and the one box each is drawn in, so that
  // all share a scale: as wide and as tall as the largest.
  function sideLayouts(reports) {
    const layouts = reports.map((r) => (r ? layOutWhole(r.parents) : null));
    const boxes = layouts.map((l) => (l ? boundsOf(l.positions) : null));
    const width = Math.max(100, ...boxes.filter(Boolean).map((b) => b.width));
    const height = Math.max(100, ...boxes.filter(Boolean).map((b) => b.height));
    return layouts.map((layout, i) => layout && { layout, box: { ...boxes[i], width, height } });
  }

  // One strategy's forest, small, at the scale of box; its changed links
  // dashed and marked *.
  function sideDrawing(report, label, { layout, box }) {
    const svg = element('svg', { role: 'img', 'aria-label': label,
      viewBox: `${box.x} ${box.y} ${box.width} ${box.height}`, preserveAspectRatio: 'xMidYMin meet' });
    const changed = new Set(report.changed.map(([node]) => node));
    for (const [x, at] of layout.positions) {
      const p = report.parents[x];
      if (p !== x) {
        element('line', { ...linkEnds(at, layout.positions.get(p)),
          'stroke-dasharray': changed.has(x) ? '6 3' : 'none' }, svg);
      }
    }
    for (const [x, at] of layout.positions) {
      const p = report.parents[x];
      const g = element('g', { 'data-of': x, 'data-to': p, transform: `translate(${at.x} ${at.y})` }, svg);
      element('circle', { r: RADIUS, class: p === x ? 'root' : '' }, g);
      const text = element('text', {}, g);
      text.textContent = changed.has(x) ? `${x}*` : String(x);
    }
    return svg;
  }

  // The parent array as cells, x:parent, the changed ones marked *; a
  // large one as its first cells and every changed one.
  function drawCells(box, report) {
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

  // ---- The view: which part of the world the drawing shows ----

  // The view that fits box into an svg of the given size, at most twice
  // life size.
  function fitView(box, width, height) {
    const scale = Math.min(2, width / box.width, height / box.height);
    return { scale, x: (width - box.width * scale) / 2 - box.x * scale,
      y: (height - box.height * scale) / 2 - box.y * scale };
  }

  // A view zoomed by factor about the point (cx, cy) of the svg.
  function zoomView(view, factor, cx, cy) {
    const scale = Math.max(0.02, Math.min(8, view.scale * factor));
    const f = scale / view.scale;
    return { scale, x: cx - (cx - view.x) * f, y: cy - (cy - view.y) * f };
  }

  function applyView(svg, view) {
    const world = svg.querySelector('#world');
    if (world && view) {
      world.setAttribute('transform', `translate(${view.x} ${view.y}) scale(${view.scale})`);
    }
  }

  // Panning by dragging and zooming by the wheel: moved(view) hears of each
  // view the reader makes, from the one view() gives.
  function wirePanning(svg, view, zoomBy, moved) {
    let drag = null;
    svg.addEventListener('pointerdown', (event) => {
      drag = { x: event.clientX, y: event.clientY, view: { ...view() } };
      svg.setPointerCapture(event.pointerId);
    });
    svg.addEventListener('pointermove', (event) => {
      if (!drag) return;
      moved({ ...drag.view, x: drag.view.x + event.clientX - drag.x, y: drag.view.y + event.clientY - drag.y });
    });
    svg.addEventListener('pointerup', () => { drag = null; });
    svg.addEventListener('wheel', (event) => {
      event.preventDefault();
      const box = svg.getBoundingClientRect();
      zoomBy(event.deltaY < 0 ? 1.15 : 1 / 1.15, event.clientX - box.left, event.clientY - box.top);
    }, { passive: false });
  }

  global.UnionFindDrawing = { element, styleLink, drawForest, sideLayouts, sideDrawing, drawCells,
    fitView, zoomView, applyView, wirePanning };
})(self);
