// The page's step shown: the chosen strategy at a step, asked of the
// page's explorer or of the worker that holds the session, drawn still or
// animated from the step before, with the code it runs, the counters, the
// operations around it, the strategies side by side, the zoom and the
// link. It keeps nothing of its own: what it knows and changes is
// page.js's state.
(function () {
  'use strict';

  const { encodeInput, addressOf } = window.UnionFindAddress;
  const Layout = window.UnionFindLayout;
  const Drawing = window.UnionFindDrawing;
  const Animation = window.UnionFindAnimation;
  const Panels = window.UnionFindPanels;
  // Past this many encoded bytes a link is not offered: mail and chat
  // programs, and some servers, cut or refuse longer addresses.
  const LINK_LIMIT = 32 * 1024;
  // Up to this many steps, the drawing orders each node's children as they
  // joined it (the text tree's order), from every step's changed links.
  const JOINS_UP_TO = 5000;
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  // page is what page.js gives each of its parts (see page.js).
  function jobs(page) {
    const { state, $, say, announce, code, remember, setAsking, setShown, setJoins, setAnimation, setView } = page;

    // ---- Showing a step ----

    // Shows the chosen strategy at step k; animate when it is the step after
    // the one shown, and the speed and the reader allow it. The step is
    // asked as one question, of the page's explorer or of the worker that
    // holds the session, and drawn from its answer: the chosen strategy's
    // report, without its arrays where the page holds those of the step
    // before (state.held), the sides' while their panel is open, and the
    // operations listed around it.
    function show(k, animate) {
      if (!state.session || !state.session.forest) {
        return null;
      }
      k = Math.max(0, Math.min(state.session.steps, k));
      if (state.question) page.closeQuestion();
      const question = { strategy: state.strategy, k,
        sides: $('side-by-side').open ? state.strategies.map(({ word }) => word) : [],
        operations: Panels.around(k, state.session.steps),
        held: state.held.held(state.session, state.strategy),
        sidesWhole: state.session.nodes <= Panels.SIDE_DRAWN };
      if (state.remote) {
        return showFromWorker(question, animate);
      }
      drawView(state.explorer.view(question), animate);
      return null;
    }

    // A step of a session held in a worker: asked of it, and drawn from its
    // answer, unless a later step was asked meanwhile. The promise settles
    // once it is drawn or dropped.
    function showFromWorker(question, animate) {
      const asked = {};
      setAsking(asked);
      const remote = state.remote;
      const k = question.k;
      return remote.view(question).then(
        (answer) => {
          if (state.asking !== asked) return;
          setAsking(null);
          drawView(answer, animate);
        },
        (error) => {
          if (state.asking !== asked || remote !== state.remote) return;
          setAsking(null);
          say(`union-find-explore: step ${k} could not be had: ${error.message}`, 'error');
        });
    }

    // Draws the chosen strategy at the step of an answer (Explorer's view),
    // from it: the report, the sides' and the operations around.
    function drawView(answer, animate) {
      const k = answer.step;
      const source = {
        at: (word) => answer.reports[word],
        operation: (i) => answer.operations[i] ?? '',
      };
      const before = state.report;
      const report = state.held.take(state.session, answer.reports[state.strategy]);
      const joins = joinsUpTo(k);
      if (report.error) {
        say(report.error, 'error');
        return;
      }
      cancelAnimation();
      const joined = joins && Layout.joinOrder(report.parents.length, joins.slice(0, k));
      setShown(k, report, Layout.layOut(report, joined), source);
      const view = $('main-view');
      view.dataset.step = String(k);
      view.dataset.strategy = state.strategy;
      $('step-shown').textContent = k;
      $('operation-shown').textContent = k === 0 ? 'the start' : source.operation(k);
      $('step-slider').value = k;
      if (document.activeElement !== $('step-number')) {
        $('step-number').value = k;
      }
      Drawing.drawCells($('parents'), report);
      $('report').textContent = report.text;
      drawCounters(report);
      drawOperations();
      drawSides(k);
      updateLink();
      const speed = Number($('speed').value);
      if (animate && before && before.step === k - 1 && before.strategy === report.strategy &&
          speed > 0 && !reducedMotion.matches) {
        animateStep(before, report, speed);
      } else {
        drawStep();
      }
      announce();
    }

    // The changed links of steps 1 to k of the strategy drawn, for a forest
    // drawn whole, asked of the engine once each; null when not kept.
    function joinsUpTo(k) {
      if (state.remote || state.session.nodes > Layout.DRAWN_WHOLE || state.session.steps > JOINS_UP_TO) return null;
      const joins = state.joins;
      if (!joins || joins.session !== state.session || joins.strategy !== state.strategy) {
        setJoins({ session: state.session, strategy: state.strategy, steps: [] });
      }
      const steps = state.joins.steps;
      while (steps.length < k) {
        const report = state.explorer.at(state.strategy, steps.length + 1);
        if (!report || report.error) return null;
        steps.push(report.changed);
      }
      return steps;
    }

    // The step shown, drawn still.
    function drawStep() {
      const svg = $('forest');
      Drawing.drawForest(svg, state.report, state.layout, { ghosts: $('ghosts').checked });
      $('drawing-note').textContent = state.layout.note;
      $('caption').textContent = '';
      drawCode();
      page.drawTakeBack();
      // Each drawing is fitted to the view until the reader zooms or pans.
      if (!state.view || !state.viewChosen) fit();
      Drawing.applyView(svg, state.view);
    }

    function animateStep(before, after, speed) {
      const svg = $('forest');
      $('drawing-note').textContent = state.layout.note;
      const joins = state.joins && state.joins.session === state.session && state.joins.strategy === state.strategy &&
        state.joins.steps.length >= after.step ? state.joins.steps.slice(0, after.step - 1) : null;
      playCode(after);
      setAnimation(Animation.play({
        svg, before, after, layout: state.layout, speed,
        joined: joins && Layout.joinOrder(before.parents.length, joins),
        view: (positions) => {
          if (!state.viewChosen) {
            remember({ bounds: Layout.union(Layout.boundsOf(positions), state.bounds) });
            fit();
          }
          Drawing.applyView(svg, state.view);
        },
        caption: (words) => { $('caption').textContent = words; },
        moment: (phase, i, ms) => code.moment(phase, i, ms),
        done: () => {
          setAnimation(null);
          const view = state.view;
          drawStep();
          setView(view, state.viewChosen);
        },
      }));
    }

    function cancelAnimation() {
      code.cancel();
      if (state.animation) {
        state.animation.cancel();
        setAnimation(null);
      }
    }

    function clearDrawing(note) {
      $('forest').replaceChildren();
      $('drawing-note').textContent = note;
      $('caption').textContent = '';
      for (const id of ['parents', 'counters', 'sides', 'bars', 'operations']) $(id).replaceChildren();
      code.clear();
      $('report').textContent = '';
    }

    // ---- The code beside the drawing ----

    function codeArguments(report) {
      const strategy = state.strategies.find(({ word }) => word === report.strategy);
      return [report, strategy, state.names[report.strategy], strategy === state.strategies[0]];
    }

    function drawCode() {
      code.show(...codeArguments(state.report));
    }

    function playCode(report) {
      code.play(...codeArguments(report));
    }

    // ---- Zoom ----

    function fit() {
      const svg = $('forest');
      setView(Drawing.fitView(state.bounds || { x: 0, y: 0, width: 100, height: 100 },
        svg.clientWidth || 800, svg.clientHeight || 400), false);
    }

    function zoom(factor, cx, cy) {
      const svg = $('forest');
      if (!state.view) fit();
      setView(Drawing.zoomView(state.view, factor, cx ?? (svg.clientWidth || 800) / 2,
        cy ?? (svg.clientHeight || 400) / 2), true);
    }

    // ---- The counters, the operations around the step, side by side ----

    function drawCounters(report) {
      Panels.drawCounters($('counters'), report, state.names);
    }

    function drawOperations() {
      Panels.drawOperations($('operations'), state.step, state.session.steps, (i) => state.source.operation(i));
    }

    // The strategies side by side at step k, in compare's order (the order
    // of the engine's ids), while their panel is open.
    function drawSides(k) {
      if (!$('side-by-side').open) {
        $('sides').replaceChildren();
        $('bars').replaceChildren();
        return;
      }
      const order = [...state.strategies].sort((a, b) => a.id - b.id).map(({ word }) => word);
      const reports = order.map((s) => (s === state.strategy ? state.report : state.source.at(s, k)));
      Panels.drawSides({ sides: $('sides'), bars: $('bars'), order, reports, names: state.names, chosen: state.strategy,
        nodes: state.session.nodes });
    }

    // ---- The link ----

    // The script as a link carries it, or null when too long for one.
    function encodedScript() {
      // Encoding never shortens a script: a long one is not encoded at all.
      if (state.encodedOf !== state.script) {
        remember({ encoded: state.script.length > LINK_LIMIT ? null : encodeInput(state.script),
          encodedOf: state.script });
      }
      return state.encoded === null || state.encoded.length > LINK_LIMIT ? null : state.encoded;
    }

    // The page's own address: query, or the page's bare one when the state
    // shown is not one an address can name, so that it never names another.
    function writeAddress(query) {
      try {
        history.replaceState(null, '', query ?? location.pathname);
      } catch {
        // A page opened from file:// may not be allowed to change its address;
        // the link still carries the state.
      }
    }

    // A session with no steps to show: no link to a step, and the address
    // names the script alone (its messages again), where it fits, or nothing.
    function unlink(withScript) {
      $('link').hidden = true;
      $('link-note').textContent = '';
      const encoded = withScript ? encodedScript() : null;
      writeAddress(encoded === null ? null : `?input=${encoded}`);
    }

    function updateLink() {
      const encoded = encodedScript();
      const link = $('link');
      const note = $('link-note');
      if (encoded === null) {
        writeAddress(null);
        const size = Math.round((state.encoded === null ? state.script.length : state.encoded.length) / 1024);
        link.hidden = true;
        note.replaceChildren();
        note.append(`This script is too long for a link to carry safely (${size} KB or more, ` +
          'encoded): send the file instead. ');
        const save = Panels.cell('a', 'Save the script as a file');
        // The file is made when asked for: tens of megabytes take a moment to
        // copy. One file per script, however often the step changes.
        save.href = state.saveUrlOf === state.script ? state.saveUrl : '#';
        save.addEventListener('click', () => {
          if (state.saveUrlOf !== state.script) {
            if (state.saveUrl) URL.revokeObjectURL(state.saveUrl);
            remember({ saveUrl: URL.createObjectURL(new Blob([state.script], { type: 'text/plain' })),
              saveUrlOf: state.script });
          }
          save.href = state.saveUrl;
        });
        save.download = state.scriptName || 'script.txt';
        note.append(save);
        return;
      }
      const query = addressOf(encoded, state.step, state.strategy);
      link.hidden = false;
      link.href = query;
      note.textContent = '';
      writeAddress(query);
    }

    return { show, drawStep, cancelAnimation, clearDrawing, unlink, fit, zoom };
  }

  window.UnionFindShowing = { jobs };
})();
