// The explorer's page, wired: it asks the WebAssembly explorer
// (explorer-api.js) for the state of a strategy at a step and hands it to
// its parts, the layout (layout.js), the drawing (drawing.js), the
// animation (animation.js), the timeline and its keys (timeline.js) and the
// address (address.js). It knows nothing of how the structure works; what
// changed, what was walked and what went under what, it is told.
//
// The page's state is declared here alone, and changed only through the
// set... functions here. The page's jobs of their own are in scripts of
// their own, which keep no state: the step shown (showing.js), how a
// script comes to the page (loading.js), the operations by a click
// (operations.js) and predict mode's questions (questions.js). Each is
// given the context below (page): the state, its set... functions and what
// the page does, to which each adds its own jobs.
//
// The URL holds the state: ?input=SCRIPT&step=K&strategy=WORD, one of the
// strategies' words the engine lists. The page's contract for scripts and
// tests, beside the drawing's: #main-view carries data-step and
// data-strategy; one element, #report, carries data-explanation, the step's
// words; #step-said announces each step once.
(function () {
  'use strict';

  const { Explorer } = window.UnionFindExplorer;
  const { readAddress, readStep } = window.UnionFindAddress;
  const Layout = window.UnionFindLayout;
  const Drawing = window.UnionFindDrawing;
  const Timeline = window.UnionFindTimeline;
  const Panels = window.UnionFindPanels;
  const CodePanel = window.UnionFindCodePanel;
  const Showing = window.UnionFindShowing;
  const Loading = window.UnionFindLoading;
  const Operations = window.UnionFindOperations;
  const Questions = window.UnionFindQuestions;
  // A script longer than this (in UTF-16 units) is explored in a worker of
  // its own, and its steps are asked of it, so that the page's thread never
  // waits long for it; the page says first that quiet is the faster way.
  const IN_WORKER_PAST = 256 * 1024;
  // The text of a script put into the text field at most, in bytes.
  const EDITABLE = 256 * 1024;
  // A script explored in a worker is asked for one step at a time; what
  // needs the engine at hand, step after step, is offered on the page's
  // thread alone.
  const ON_PAGE_ONLY = `A script of more than ${IN_WORKER_PAST / 1024} KiB is explored in a worker, step by step: it has no`;

  const $ = (id) => document.getElementById(id);

  // Everything the page holds, every key it will ever have; it is changed
  // only through the set... functions below.
  const state = Object.seal({
    explorer: null,     // the engine, once started
    strategies: [],     // the engine's strategies {id, name, word}, the class first
    names: {},          // their names by word
    session: null,      // the script explored, as the engine read it
    exploration: null,  // the latest exploration; an earlier one's result is stale
    remote: null,       // the ExplorerInWorker that holds the session, or null: the page's own explorer does
    asking: null,       // the latest step asked of remote; an earlier one's answer is stale
    pending: null,      // an exploration in a worker not yet answered: {worker, before}
    source: null,       // what the step shown was drawn from: its answer
    held: new Layout.HeldForest(),  // the arrays of the step shown and the one before, which
                                    // its take() brings along as each step is drawn
    script: '',
    scriptName: '',     // the file it came from, or ''
    strategy: null,     // the word of the strategy drawn
    step: 0,
    report: null,       // the drawn strategy's report at step
    layout: null,       // where its drawn nodes stand
    animation: null,    // the step being played, or null
    view: null,         // the drawing's zoom and pan {scale, x, y}
    viewChosen: false,  // whether the reader zoomed or panned
    madeBefore: [],     // for each operation made on the page, the script and step before it,
                        // and the script it made: {script, step, made}
    armed: null,        // the operation the next node clicks make, or null
    question: null,     // the question asked of the next step: {step, check(answer), answer}, or null
    tally: { right: 0, asked: 0 },
    bounds: null,       // the box of the drawn nodes
    encoded: null,      // the script encoded for the link (null when too long)
    encodedOf: null,    // the script it was encoded from
    saveUrl: null,      // a file of the script, for one too long for a link
    saveUrlOf: null,
    said: '',           // what #step-said last announced
    joins: null,        // the links each step made, for the order children joined:
                        // {session, strategy, steps: [changed links of step 1, 2, ...]}
  });

  function setEngine(explorer) {
    state.explorer = explorer;
    state.strategies = explorer.strategies;
    state.names = explorer.names;
  }

  // A new exploration; remote is the worker that explored it, or null.
  function setExploration(script, name, exploration, remote = null) {
    cancelAnimation();
    if (state.remote && state.remote !== remote) state.remote.end();
    Object.assign(state, {
      script, scriptName: name, exploration, remote, asking: null, session: null, report: null, layout: null,
      source: null,
    });
  }

  function setPending(pending) {
    state.pending = pending;
    $('progress').hidden = pending === null;
  }

  function setAsking(asked) {
    state.asking = asked;
  }

  function setSession(session) {
    Object.assign(state, { session, view: null, viewChosen: false });
  }

  function setShown(step, report, layout, source) {
    Object.assign(state, { step, report, layout, source, bounds: Layout.boundsOf(layout.positions) });
  }

  function setStrategy(word) {
    Object.assign(state, { strategy: word, report: null });
  }

  // What the page keeps so as not to make it again: the link's encoded
  // script, the saved file, the words last announced, the box a view fits.
  function remember(changes) {
    Object.assign(state, changes);
  }

  function setJoins(joins) {
    state.joins = joins;
  }

  function setAnimation(animation) {
    state.animation = animation;
  }

  function setView(view, chosen) {
    state.view = view;
    state.viewChosen = chosen;
    Drawing.applyView($('forest'), view);
  }

  function setMade(list) {
    state.madeBefore = list;
  }

  function setArmed(kind) {
    state.armed = kind;
  }

  function setQuestion(question) {
    state.question = question;
  }

  function setTally(tally) {
    state.tally = tally;
  }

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

  // The step shown, for a screen reader: its heading and the first line of
  // its words, once; while playing, only where play stops.
  function announce() {
    if (player.playing || !state.report) return;
    // The words begin with the operation, which the heading names already.
    const lines = state.report.text.split('\n');
    const first = state.step > 0 && lines[0] === state.source.operation(state.step) ? lines[1] : lines[0];
    const words = `${$('view-heading').textContent.replace(/\s+/g, ' ').trim()}. ${first}`;
    if (words !== state.said) {
      remember({ said: words });
      $('step-said').textContent = words;
    }
  }

  // ---- Starting ----

  async function start() {
    try {
      setEngine(await Explorer.start(window.createExplorerEngine, onAbort));
      // The quiet box's worker, started ahead, so that a quiet exploration
      // does not wait for an engine to be made.
      Explorer.prepareWorker(window.createExplorerEngine);
    } catch (error) {
      say(`union-find-explore: the WebAssembly explorer could not start: ${error}`, 'error');
      document.body.dataset.ready = 'true';
      return;
    }
    const words = state.strategies.map(({ word }) => word);
    addStrategyControls();
    showCommandForms();
    $('main-view').dataset.strategy = words[0];
    const asked = readAddress(location.search, words);
    if (asked.input !== null) {
      $('script').value = asked.input;
    }
    setStrategy(asked.strategy ?? words[0]);
    asked.problems.forEach((problem) => say(problem, 'error'));
    setStrategyControls();
    // The input is shown to a newcomer; a link's reader sees its steps, and
    // opens the input when asked.
    $('input-panel').open = asked.input === null;
    // A bare page opens at the start of its example; a link without a step,
    // at its last. The address's step is passed on as it writes it, to be
    // quoted so if the script has fewer steps.
    const step = asked.input === null && asked.step === null && asked.problems.length === 0 ? '0' : asked.stepText;
    explore($('script').value, '', step, true);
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

  // ---- The code beside the drawing ----

  // The code the drawn strategy runs (code-panel.js), from the sources the
  // page's build took from the headers (code-source.js): the class's own
  // for the class (the engine's first strategy), the baseline's otherwise.
  const code = CodePanel.panel($('code'), window.UnionFindSource);

  // ---- Controls ----

  // A radio for each strategy, in the engine's words, the class first.
  function addStrategyControls() {
    for (const { word } of state.strategies) {
      const label = document.createElement('label');
      const input = document.createElement('input');
      input.type = 'radio';
      input.name = 'strategy';
      input.value = word;
      label.append(input, ` ${state.names[word]}`);
      $('strategy').append(label, '\n');
    }
  }

  // The input's hint: every command the explorer reads, as its help lists
  // them, after "as union-find-explore reads them".
  function showCommandForms() {
    const forms = $('command-forms');
    forms.append(': ');
    state.explorer.commands.forEach((form, i) => {
      forms.append(i === 0 ? '' : ', ', Panels.cell('code', form));
    });
  }

  function setStrategyControls() {
    document.querySelectorAll('input[name="strategy"]').forEach((input) => {
      input.checked = input.value === state.strategy;
    });
  }

  function chooseStrategy(strategy) {
    setStrategy(strategy);
    setStrategyControls();
    show(state.step, false);
  }

  const player = Timeline.player({
    canPlay: () => Boolean(state.session && state.session.forest),
    atEnd: () => state.step >= state.session.steps,
    restart: () => show(0, false),
    next: () => forwardOne(),
    // Playing waits for the step asked of a worker as for an animation.
    busy: () => state.animation !== null || state.asking !== null,
    pause: () => Number($('speed').value) || 300,
    changed: (playing) => {
      $('play').textContent = playing ? '⏸ Pause' : '▶ Play';
      $('play').setAttribute('aria-pressed', String(playing));
      if (!playing) announce();
    },
  });

  // What the page's jobs in scripts of their own are given, and what they
  // add to it: each calls another's through it (page.show), by the time
  // anything runs all of them are there.
  const page = {
    state, $, say, clearMessages, announce, code, player, remember, EDITABLE, IN_WORKER_PAST, ON_PAGE_ONLY,
    setExploration, setPending, setAsking, setSession, setShown, setJoins, setAnimation, setView, setMade,
    setArmed, setQuestion, setTally,
  };
  Object.assign(page, Showing.jobs(page), Loading.jobs(page), Operations.jobs(page), Questions.jobs(page));
  const { show, drawStep, cancelAnimation, fit, zoom } = page;
  const { explore, cancelPending, later, pageNow, readFile, openFile, wireExamples } = page;
  const { wireOperations, forwardOne, wirePredict } = page;

  // A step typed into the step box: shown when it is one of the script's,
  // else refused, quoted as typed, and the step shown stays. The box says
  // at most one refusal at a time, its latest.
  function typedStep(box) {
    if (!state.session || !state.session.forest) return;
    document.querySelectorAll('#messages [data-refused-step]').forEach((p) => p.remove());
    const read = box.validity.badInput ? { step: null, problem: 'the step typed is not a number' }
      : readStep(box.value, state.session.steps);
    if (read.problem) {
      say(`${read.problem}: still showing step ${state.step}`, 'error');
      $('messages').lastElementChild.dataset.refusedStep = '';
      box.value = state.step;
      return;
    }
    show(read.step, false);
  }

  // What the timeline's buttons and keys do, by name.
  const actions = {
    first: () => { player.stop(); show(0, false); },
    back: () => { player.stop(); show(state.step - 1, false); },
    forward: () => { player.stop(); forwardOne(); },
    last: () => { player.stop(); show(Infinity, false); },
    togglePlay: () => player.toggle(),
    zoomIn: () => zoom(1.25),
    zoomOut: () => zoom(1 / 1.25),
    fit: () => fit(),
  };

  function wire() {
    $('explore').addEventListener('click', () => {
      const before = pageNow();
      $('input-panel').open = false;
      later((back) => explore($('script').value, '', null, false, back), before);
    });
    $('cancel').addEventListener('click', () => cancelPending(true));
    $('file').addEventListener('change', readFile);
    for (const id of ['first', 'back', 'forward', 'last']) $(id).addEventListener('click', actions[id]);
    $('play').addEventListener('click', actions.togglePlay);
    $('step-slider').addEventListener('input', (event) => { player.stop(); show(Number(event.target.value), false); });
    $('step-number').addEventListener('change', (event) => { player.stop(); typedStep(event.target); });
    document.querySelectorAll('input[name="strategy"]').forEach((input) => {
      input.addEventListener('change', () => chooseStrategy(input.value));
    });
    $('operations').addEventListener('click', (event) => {
      const button = event.target.closest('button[data-goto]');
      if (button) { player.stop(); show(Number(button.dataset.goto), false); }
    });
    $('sides').addEventListener('click', (event) => {
      const button = event.target.closest('button[data-choose]');
      if (button) chooseStrategy(button.dataset.choose);
    });
    $('side-by-side').addEventListener('toggle', () => {
      // A step's answer holds the sides only if they were open when asked.
      if (state.report) show(state.step, false);
    });
    $('ghosts').addEventListener('change', () => {
      if (state.report && !state.animation) drawStep();
    });
    $('zoom-in').addEventListener('click', actions.zoomIn);
    $('zoom-out').addEventListener('click', actions.zoomOut);
    $('zoom-fit').addEventListener('click', actions.fit);
    Drawing.wirePanning($('forest'), () => state.view || {}, zoom, (view) => setView(view, true));
    // A drawing the reader has not zoomed or panned stays fitted to its box
    // when the box changes: a phone turned, a window narrowed, a zoom.
    new ResizeObserver(() => {
      if (state.report && state.view && !state.viewChosen && !state.animation) fit();
    }).observe($('forest'));
    Timeline.wireKeys(actions);
    wireExamples();
    wireOperations();
    wirePredict();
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
    show: async (k) => {
      const started = performance.now();
      await show(k, false);
      return performance.now() - started;
    },
    // Explores a file (a File or a Blob with a name) as the file box does,
    // quiet or not.
    exploreFile: async (file, quiet) => {
      const started = performance.now();
      $('quiet').checked = quiet;
      await openFile(file);
      return performance.now() - started;
    },
    // Cancels an exploration in a worker, as the Cancel button does.
    cancel: () => cancelPending(true),
  };

  start();
})();
