// The page's panels beside the drawing: the counters of the step, the
// operations around it, and the strategies side by side (compare's figures
// as a table, and each forest small, all at one scale). Each draws what it
// is given into the element it is given.
(function (global) {
  'use strict';

  const Drawing = global.UnionFindDrawing;
  // Side drawings are drawn for forests of at most this many nodes.
  const SIDE_DRAWN = 100;

  function cell(tag, text, className) {
    const e = document.createElement(tag);
    e.textContent = text;
    if (className) e.className = className;
    return e;
  }

  // The step's counters, names the strategies' names by word.
  function drawCounters(list, report, names) {
    list.replaceChildren();
    const add = (term, value) => list.append(cell('dt', term), cell('dd', value));
    add('strategy', names[report.strategy]);
    add('finds', report.finds);
    add('links followed', report.links + (report.stopped ? '+' : ''));
    add('groups', report.groups);
    add('tallest tree', `height ${report.tallest.height}, root ${report.tallest.root}`);
    add('tallest ever', report.tallestEver === null ? 'not measured (a jump on a large forest)'
      : report.tallestEver);
  }

  // A button for each step from four before step k to four after it;
  // operation(i) is step i's operation.
  // The steps the list of operations around step k shows, the start
  // (0) among them where it is near.
  function around(k, steps) {
    const listed = [];
    for (let i = Math.max(0, k - 4); i <= Math.min(steps, k + 4); ++i) listed.push(i);
    return listed;
  }

  function drawOperations(list, k, steps, operation) {
    list.replaceChildren();
    for (const i of around(k, steps)) {
      const li = document.createElement('li');
      const button = cell('button', i === 0 ? '0: start' : `${i}: ${operation(i)}`);
      button.type = 'button';
      button.dataset.goto = i;
      if (i === k) button.setAttribute('aria-current', 'step');
      li.append(button);
      list.append(li);
    }
  }

  // A strategy's row of the side table, as compare gives it: its links
  // followed (a bar beside them), links per find, and its tallest trees.
  function sideRow(r, word, name, most) {
    const tr = document.createElement('tr');
    tr.dataset.strategy = word;
    const th = cell('th', name);
    th.scope = 'row';
    const bar = cell('td', '', 'bar-cell');
    const span = cell('span', '', 'bar');
    span.style.width = `${Math.max(1, (100 * (r.links || 0)) / most)}%`;
    bar.append(span);
    const number = (text) => cell('td', r.error ? '—' : text, 'number');
    tr.append(th, number(`${r.links}${r.stopped ? '+' : ''}`), bar,
      number(r.finds > 0 ? (r.links / r.finds).toFixed(2) : '0.00'), number(r.tallest?.height),
      number(r.tallestEver === null ? '—' : r.tallestEver));
    return tr;
  }

  // The strategies side by side: reports[i] is that of the strategy whose
  // word is order[i]; chosen is the one drawn above.
  function drawSides({ sides, bars, order, reports, names, chosen, nodes }) {
    const most = Math.max(1, ...reports.map((r) => r.links || 0));
    const table = document.createElement('table');
    table.innerHTML = '<caption>Links followed so far, and the tallest trees, as compare gives them</caption>' +
      '<tr><th scope="col">strategy</th><th scope="col">links followed</th>' +
      '<th scope="col" class="bar-head"><span class="visually-hidden">links followed, as a bar</span></th>' +
      '<th scope="col">links per find</th><th scope="col">tallest now</th><th scope="col">tallest ever</th></tr>';
    reports.forEach((r, i) => table.append(sideRow(r, order[i], names[order[i]], most)));
    bars.replaceChildren(table);
    const drawable = reports.map((r) => (!r.error && nodes <= SIDE_DRAWN ? r : null));
    const layouts = Drawing.sideLayouts(drawable);
    sides.replaceChildren();
    reports.forEach((r, i) => {
      const word = order[i];
      const figure = document.createElement('figure');
      figure.dataset.strategy = word;
      if (word === chosen) figure.className = 'chosen';
      const caption = document.createElement('figcaption');
      const button = cell('button', word === chosen ? `${names[word]} (drawn above)` : `Draw ${names[word]} above`);
      button.type = 'button';
      button.dataset.choose = word;
      caption.append(button);
      figure.append(caption);
      if (drawable[i]) {
        const svg = Drawing.sideDrawing(r, `the forest of ${names[word]} at step ${r.step}`, layouts[i]);
        svg.dataset.strategy = word;
        figure.append(svg);
      } else {
        figure.append(cell('p', r.error || `${nodes} nodes: drawn side by side only up to ${SIDE_DRAWN}`));
      }
      sides.append(figure);
    });
  }

  global.UnionFindPanels = { SIDE_DRAWN, cell, around, drawCounters, drawOperations, drawSides };
})(self);
