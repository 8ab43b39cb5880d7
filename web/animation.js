// A step played over the drawing, as it happened: it starts from the
// forest as it stood before the step, the nodes where they stood; each
// lookup's ring walks its path, lighting each link it follows; then each
// re-pointed link takes the changed look as it swings to its new parent,
// and the nodes move to their new places. Only the nodes the step's drawing
// holds move, however large the forest. A caption names each phase.
//
// The svg says what it shows: data-animating is "true" until the end, and
// data-phase is "walk" or "swing" meanwhile.
(function (global) {
  'use strict';

  const { layOutOn, linkEnds } = global.UnionFindLayout;
  const { element, styleLink, drawForest } = global.UnionFindDrawing;

  const lerp = (a, b, t) => ({ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t });

  // The caption of the ring at path[i] of a lookup.
  function walkCaption(path, i) {
    if (path.length === 1) return `find ${path[0]}: ${path[0]} is a root`;
    if (i === path.length - 1) return `find ${path[0]}: at ${path[i]}, the root`;
    return `find ${path[0]}: at ${path[i]}, its parent is ${path[i + 1]}`;
  }

  // Nodes in words: "7", "7 and 6", "7, 6 and 3".
  function listed(nodes) {
    return nodes.length === 1 ? String(nodes[0]) : `${nodes.slice(0, -1).join(', ')} and ${nodes[nodes.length - 1]}`;
  }

  // The caption of the swing, on one line: the roots linked, then the
  // nodes re-pointed, by the root they now point at.
  function swingCaption(changed) {
    const linked = [];
    const compressed = new Map();
    for (const [node, from, to] of changed) {
      if (from === node) linked.push(`linking: root ${node} goes under root ${to}`);
      else compressed.set(to, [...(compressed.get(to) || []), node]);
    }
    const words = [...compressed].map(([to, nodes]) =>
      `compressing: ${listed(nodes)} now point${nodes.length === 1 ? 's' : ''} at ${to}`);
    return [...words, ...linked].join('; ');
  }

  // Plays the step from before to after on svg, where layout places after's
  // drawn nodes; joined is the order children had joined before the step
  // (null for node order). view(positions) fits the view to both states'
  // nodes; caption hears each phase's words; done() is called once it has
  // played (and never once cancelled); moment(phase, i, ms), when given,
  // hears of each ring of the walk ('walk', its index) and of the swing
  // ('swing', 0, how long it lasts). Returns {cancel}.
  function play({ svg, before, after, layout, joined, speed, view, caption, done, moment = () => {} }) {
    const old = layOutOn(before.parents, layout.positions.keys(), joined);
    const shown = drawForest(svg, { ...after, parents: before.parents, sizes: before.sizes }, old,
      { marked: false });
    view(old.positions);
    const token = { cancelled: false, timer: null, frame: null };
    svg.dataset.animating = 'true';
    svg.dataset.phase = 'walk';
    const { nodes, lines } = shown;
    // A link the step makes where none was drawn (a root linked under
    // another): drawn once the swing begins.
    for (const [node, , to] of after.changed) {
      if (!lines.has(node) && nodes.has(node) && nodes.has(to)) {
        const line = element('line', { 'data-link': node, visibility: 'hidden' }, shown.links);
        styleLink(line, false);
        lines.set(node, line);
      }
    }
    const rings = [];
    for (const lookup of after.lookups) {
      lookup.path.forEach((x, i) => rings.push({ path: lookup.path, i }));
    }
    const place = (t) => {
      const at = new Map();
      for (const [x, g] of nodes) {
        const p = lerp(old.positions.get(x), layout.positions.get(x), t);
        at.set(x, p);
        g.setAttribute('transform', `translate(${p.x} ${p.y})`);
      }
      for (const [x, line] of lines) {
        const parent = line.dataset.swing === 'true' ? after.parents[x] : before.parents[x];
        if (!at.has(parent)) continue;
        for (const [key, value] of Object.entries(linkEnds(at.get(x), at.get(parent)))) {
          line.setAttribute(key, value);
        }
      }
    };
    let r = 0;
    let visiting = null;
    const walk = () => {
      if (token.cancelled) return;
      if (visiting) visiting.classList.remove('visiting');
      if (r < rings.length) {
        const { path, i } = rings[r++];
        visiting = nodes.get(path[i]) || null;
        if (visiting) visiting.classList.add('walked', 'visiting');
        if (i > 0 && lines.has(path[i - 1])) lines.get(path[i - 1]).classList.add('lit');
        caption(walkCaption(path, i));
        moment('walk', r - 1, 0);
        token.timer = setTimeout(walk, speed / 2);
        return;
      }
      swing();
    };
    const swing = () => {
      svg.dataset.phase = 'swing';
      if (after.changed.length > 0) caption(swingCaption(after.changed));
      for (const [node] of after.changed) {
        const line = lines.get(node);
        if (!line) continue;
        line.dataset.swing = 'true';
        line.removeAttribute('visibility');
        line.classList.remove('lit');
        styleLink(line, true);
      }
      const started = performance.now();
      const duration = speed * 1.5;
      moment('swing', 0, duration);
      const frame = (time) => {
        if (token.cancelled) return;
        const t = Math.min(1, Math.max(0, (time - started) / duration));
        place(t * t * (3 - 2 * t));
        if (t < 1) {
          token.frame = requestAnimationFrame(frame);
        } else {
          svg.dataset.animating = 'false';
          delete svg.dataset.phase;
          done();
        }
      };
      token.frame = requestAnimationFrame(frame);
    };
    place(0);
    walk();
    return {
      cancel() {
        token.cancelled = true;
        clearTimeout(token.timer);
        cancelAnimationFrame(token.frame);
        svg.dataset.animating = 'false';
        delete svg.dataset.phase;
      },
    };
  }

  global.UnionFindAnimation = { play, walkCaption, swingCaption };
})(self);
