// The explorer's page, wired: it asks the WebAssembly explorer
// (explorer-api.js) for the state of a strategy at a step and hands it to
// its parts, the layout (layout.js), the drawing (drawing.js), the
// animation (animation.js), the timeline and its keys (timeline.js) and the
// address (address.js). It knows nothing of how the structure works; what
// changed, what was walked and what went under what, it is told.
//
// The URL holds the state: ?input=SCRIPT&step=K&strategy=WORD, one of the
// strategies' words the engine lists. The page's contract for scripts and
// tests, beside the drawing's: #main-view carries data-step and
// data-strategy; one element, #report, carries data-explanation, the step's
// words; #step-said announces each step once.
(function () {
  'use strict';

  const { Explorer, ExplorerInWorker } = window.UnionFindExplorer;
  const { readAddress, readStep, encodeInput, addressOf } = window.UnionFindAddress;
  const Layout = window.UnionFindLayout;
  const Drawing = window.UnionFindDrawing;
  const Animation = window.UnionFindAnimation;
  const Timeline = window.UnionFindTimeline;
  const Panels = window.UnionFindPanels;
  const CodePanel = window.UnionFindCodePanel;
  const Examples = window.UnionFindExamples;
  // Past this many encoded bytes a link is not offered: mail and chat
  // programs, and some servers, cut or refuse longer addresses.
  const LINK_LIMIT = 32 * 1024;
  // Past this many nodes, the baselines are replayed only while shown.
  const SIDE_OPEN_UP_TO = 20000;
  // Up to this many steps, the drawing orders each node's children as they
  // joined it (the text tree's order), from every step's changed links.
  const JOINS_UP_TO = 5000;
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
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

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
    source: null,       // what the step shown was drawn from: the explorer, or remote's answer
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

  // ---- Loading ----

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

  // Explores a script: all of its steps are known at once, then step (the
  // last when null; a whole number as the address writes it) is shown. A quiet exploration runs in a worker, and the
  // promise it returns settles once the page shows its summary.
  function explore(script, name, step, keepMessages, before = null, bytes = null) {
    player.stop();
    cancelPending(false);
    if (!$('quiet').checked && script.length > IN_WORKER_PAST) {
      return exploreInWorker(script, name, step, before);
    }
    if (!keepMessages) {
      clearMessages();
    }
    const exploration = {};
    setExploration(script, name, exploration);
    if ($('quiet').checked) {
      clearDrawing('Quiet: exploring in the background; the summary comes in the transcript below.');
      $('transcript').textContent = '';
      unlink(false);
      return Explorer.inWorker(window.createExplorerEngine, bytes ?? script).then(
        (session) => state.exploration === exploration && showSession(session, step),
        (error) => state.exploration === exploration &&
          say(`union-find-explore: the quiet exploration failed: ${error.message}`, 'error'));
    }
    const session = state.explorer.load(script, false);
    showSession(session, step);
    return null;
  }

  // A large script, explored in a worker of its own while the page shows
  // what it showed, with a progress bar and a Cancel button that leaves the
  // page as it was (before). Resolves once the page shows it, or not.
  function exploreInWorker(script, name, step, before) {
    const back = before ?? pageNow();
    say(`A large script (${script.length} characters): explored in the background, and each step asked ` +
      'of it as shown; tick quiet for its summary alone, which is faster');
    const advice = $('messages').lastElementChild;
    const worker = new ExplorerInWorker(window.createExplorerEngine);
    const pending = { worker, before: back };
    setPending(pending);
    return worker.load(script).then((session) => {
      if (state.pending !== pending) return;
      setPending(null);
      $('messages').replaceChildren(advice);
      setExploration(script, name, {}, worker);
      return showSession(session, step);
    }, (error) => {
      if (state.pending !== pending) return;
      setPending(null);
      say(`union-find-explore: the exploration failed: ${error.message}`, 'error');
    });
  }

  // Ends an exploration in a worker not yet answered; cancelled, the page
  // goes back to what it showed before it.
  function cancelPending(cancelled) {
    const pending = state.pending;
    if (!pending) return;
    setPending(null);
    pending.worker.end();
    if (cancelled && pending.before) pending.before();
  }

  function showSession(session, step) {
    // The engine keeps the first messages, as many as are worth showing,
    // and counts the rest.
    for (const message of session.messages) {
      say(message, 'error');
    }
    if (session.messagesLeft > 0) {
      say(`… ${session.messagesLeft} more messages`, 'error');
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
      setSession({ ...session, forest: false });
      clearDrawing('Quiet: the summary alone, as --quiet gives it, in the transcript below.');
      $('transcript-panel').open = true;
      $('main-view').dataset.step = '0';
      // The address has no word for quiet.
      unlink(false);
      return null;
    }
    setSession(session);
    if (!session.forest) {
      clearDrawing('No forest: the explorer built none (see its message above).');
      $('main-view').dataset.step = '0';
      unlink(true);
      return null;
    }
    const read = step === null ? { step: session.steps } : readStep(step, session.steps);
    if (read.problem) {
      say(`${read.problem}: showing the last step`, 'error');
    }
    return show(read.step ?? session.steps, false);
  }

  // ---- Showing a step ----

  // Shows the chosen strategy at step k; animate when it is the step after
  // the one shown, and the speed and the reader allow it.
  function show(k, animate) {
    if (!state.session || !state.session.forest) {
      return null;
    }
    k = Math.max(0, Math.min(state.session.steps, k));
    if (state.question) closeQuestion();
    if (state.remote) {
      return showFromWorker(k, animate);
    }
    draw(k, animate, state.explorer);
    return null;
  }

  // A step of a session held in a worker: asked of it, and drawn from its
  // answer, unless a later step was asked meanwhile. The promise settles
  // once it is drawn or dropped.
  function showFromWorker(k, animate) {
    const asked = {};
    setAsking(asked);
    const remote = state.remote;
    const sides = $('side-by-side').open ? state.strategies.map(({ word }) => word) : [];
    return remote.view({ strategy: state.strategy, k, sides, operations: Panels.around(k, state.session.steps) }).then(
      (view) => {
        if (state.asking !== asked) return;
        setAsking(null);
        draw(view.step, animate, {
          at: (word) => view.reports[word],
          operation: (i) => view.operations[i] ?? '',
        });
      },
      (error) => {
        if (state.asking !== asked || remote !== state.remote) return;
        setAsking(null);
        say(`union-find-explore: step ${k} could not be had: ${error.message}`, 'error');
      });
  }

  // Draws step k of the chosen strategy from source, which answers at() and
  // operation() for it: the page's explorer, or a worker's answer.
  function draw(k, animate, source) {
    const before = state.report;
    const joins = joinsUpTo(k);
    const report = source.at(state.strategy, k);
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
    drawTakeBack();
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

  // The code the drawn strategy runs (code-panel.js), from the sources the
  // page's build took from the headers (code-source.js): the class's own
  // for the class (the engine's first strategy), the baseline's otherwise.
  const code = CodePanel.panel($('code'), window.UnionFindSource);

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

  // ---- Examples ----

  // The example asked for in the menu, made from its fields' numbers.
  function chosenExample() {
    return Examples.make($('example').value, { n: $('example-n').value, m: $('example-m').value,
      seed: $('example-seed').value }, $('script').defaultValue);
  }

  // The menu's examples, the fields each takes, and the line saying what
  // the chosen one is for; writing one into the field explores it from its
  // start.
  function wireExamples() {
    for (const { id, name } of Examples.EXAMPLES) {
      const option = document.createElement('option');
      option.value = id;
      option.textContent = name;
      $('example').append(option);
    }
    const describe = () => {
      const { takes } = Examples.EXAMPLES.find(({ id }) => id === $('example').value);
      document.querySelectorAll('#examples [data-takes]').forEach((label) => {
        label.hidden = !takes.includes(label.dataset.takes);
      });
      const made = chosenExample();
      $('example-purpose').textContent = made.error ? `The example cannot be made: ${made.error}.` : made.purpose;
    };
    $('example').addEventListener('change', describe);
    $('examples').addEventListener('input', describe);
    $('example-write').addEventListener('click', () => {
      const made = chosenExample();
      if (made.error) return;
      $('script').value = made.script;
      $('file-note').hidden = true;
      $('input-panel').open = false;
      later(() => {
        explore(made.script, '', 0, false);
        say(made.purpose);
      });
    });
    describe();
  }

  // ---- Operations by a click ----

  function setMade(list) {
    state.madeBefore = list;
  }

  function setArmed(kind) {
    state.armed = kind;
  }

  // The script with line added as its last step: before a line that ends
  // the script (quit), or at its end.
  function appended(script, line) {
    const lines = script.replace(/\n$/, '').split('\n');
    const quit = lines.findIndex((l) => l.trim() === 'quit');
    lines.splice(quit < 0 ? lines.length : quit, 0, line);
    return `${lines.join('\n')}\n`;
  }

  // The script of the steps up to k, as the explorer took them, then line.
  function upTo(k, line) {
    const lines = [String(state.session.nodes)];
    for (let i = 1; i <= k; ++i) lines.push(state.explorer.operation(i));
    return `${[...lines, line].join('\n')}\n`;
  }

  function clearOperation() {
    setArmed(null);
    $('op-a').value = '';
    $('op-b').value = '';
  }

  // The last operation made can be taken back while its script is shown.
  function canTakeBack() {
    const last = state.madeBefore[state.madeBefore.length - 1];
    return Boolean(last) && last.made === state.script;
  }

  function drawTakeBack() {
    $('take-back').disabled = !canTakeBack();
  }

  // Makes an operation the step after the one shown: its line is added to
  // the script (replacing the steps after the one shown, when there are
  // any), explored, and its step played. The form and a node click both
  // come here.
  function operate(kind, a, b) {
    const session = state.session;
    if (!session || !session.forest || $('quiet').checked) {
      $('op-said').textContent = 'An operation needs a forest drawn: explore a script, quiet unticked.';
      return;
    }
    if (state.remote) {
      $('op-said').textContent = `${ON_PAGE_ONLY} operations by a click.`;
      return;
    }
    const nodes = kind === 'find' ? [a] : [a, b];
    if (!nodes.every((x) => Number.isInteger(x) && x >= 0 && x < session.nodes)) {
      $('op-said').textContent = `A node is a whole number from 0 to ${session.nodes - 1}.`;
      return;
    }
    const line = kind === 'find' ? `find ${a}` : `${kind} ${a} ${b}`;
    const k = state.step;
    const dropped = session.steps - k;
    const script = dropped > 0 ? upTo(k, line) : appended(state.script, line);
    // Operations made on another script than the one shown are forgotten.
    setMade([...(canTakeBack() ? state.madeBefore : []), { script: state.script, step: k, made: script }]);
    clearOperation();
    if (script.length <= EDITABLE) $('script').value = script;
    explore(script, state.scriptName, k, false);
    const droppedWords = dropped === 0 ? '' : `; it replaces the ${dropped} step${dropped === 1 ? '' : 's'} ` +
      `after step ${k}, now dropped (the script is now those steps alone, then this one)`;
    $('op-said').textContent = `${line}: step ${k + 1}${droppedWords}.`;
    if (dropped > 0) say(`${line} replaced the ${dropped} later step${dropped === 1 ? '' : 's'}.`);
    show(k + 1, true);
    drawTakeBack();
  }

  function takeBack() {
    if (!canTakeBack()) return;
    const last = state.madeBefore[state.madeBefore.length - 1];
    setMade(state.madeBefore.slice(0, -1));
    clearOperation();
    if (last.script.length <= EDITABLE) $('script').value = last.script;
    explore(last.script, state.scriptName, last.step, false);
    $('op-said').textContent = 'The last operation taken back.';
    drawTakeBack();
  }

  // A button of the form: the operation with the nodes typed, or, until
  // they are, the operation the next node clicks make.
  function operationAsked(kind) {
    const [a, b] = [$('op-a').value, $('op-b').value];
    if (a === '' || (kind !== 'find' && b === '')) {
      setArmed(kind);
      $('op-said').textContent = `${kind}: click ${kind === 'find' ? 'a node' : 'two nodes'} in the drawing, ` +
        'or type them.';
      return;
    }
    operate(kind, Number(a), Number(b));
  }

  // A node clicked: with the form empty, a plain click finds it; otherwise
  // it fills the next field, and makes the operation asked for once its
  // nodes are there.
  function nodeClicked(x, fillOnly) {
    if (state.question) {
      answerQuestion(String(x));
      return;
    }
    const [a, b] = [$('op-a'), $('op-b')];
    if (!fillOnly && state.armed === null && a.value === '' && b.value === '') {
      operate('find', x);
      return;
    }
    if (a.value === '') a.value = String(x);
    else b.value = String(x);
    if (state.armed && (state.armed === 'find' || b.value !== '')) operationAsked(state.armed);
  }

  function wireOperations() {
    $('operate').addEventListener('submit', (event) => event.preventDefault());
    $('operate').querySelectorAll('button[data-operation]').forEach((button) => {
      button.addEventListener('click', () => operationAsked(button.dataset.operation));
    });
    $('take-back').addEventListener('click', takeBack);
    // The drawing pans by pointer capture, so the node is the one pressed,
    // and a press that dragged is no click.
    let pressed = null;
    $('forest').addEventListener('pointerdown', (event) => {
      const node = event.target.closest && event.target.closest('[data-node]');
      pressed = node ? { node: Number(node.dataset.node), x: event.clientX, y: event.clientY } : null;
    });
    $('forest').addEventListener('click', (event) => {
      if (pressed && Math.hypot(event.clientX - pressed.x, event.clientY - pressed.y) < 5) {
        nodeClicked(pressed.node, event.shiftKey);
      }
      pressed = null;
    });
  }

  // ---- Questions before each step ----

  function setQuestion(question) {
    state.question = question;
  }

  function setTally(tally) {
    state.tally = tally;
  }

  // The question that step k's report answers and the picture of step k-1
  // lets a reader work out: {text, answer, words}. Only the report (the
  // engine's, for the strategy drawn) says what the answer is.
  function questionOf(report, k) {
    const operation = state.explorer.operation(k);
    const links = report.lookups.reduce((n, { path }) => n + path.length - 1, 0);
    const roots = report.lookups.map(({ path }) => path[path.length - 1]);
    if (report.kind === 'union' && report.linked) {
      return { text: `${operation}: which root goes under the other? Click it, or type its number.`,
        answer: String(report.linked.child),
        words: `root ${report.linked.child} goes under root ${report.linked.root}` };
    }
    if (report.kind === 'find' && k % 2 === 0) {
      const a = report.a;
      return { text: `${operation}: what will parent[${a}] be after it? Click the node, or type its number.`,
        answer: String(report.parents[a]), words: `parent[${a}] will be ${report.parents[a]}` };
    }
    if (report.kind === 'connected') {
      const yes = roots[0] === roots[1];
      return { text: `${operation}: will the answer be yes or no?`, answer: yes ? 'yes' : 'no',
        words: `${yes ? 'yes' : 'no'}: the roots are ${roots[0]} and ${roots[1]}` };
    }
    return { text: `${operation}: how many links will ${report.lookups.length === 1 ? 'its lookup' : 'its two lookups'} ` +
      'follow? Type the number.', answer: String(links), words: `${links} link${links === 1 ? '' : 's'} followed` };
  }

  // The next step, or, in predict mode, first its question. The report is
  // kept in this closure alone: nothing of it reaches the page before the
  // reader answers.
  function forwardOne() {
    const k = state.step + 1;
    if (!$('predict-on').checked || !state.session || !state.session.forest || k > state.session.steps) {
      show(k, true);
      return;
    }
    if (state.remote) {
      $('predict-said').textContent = `${ON_PAGE_ONLY} questions.`;
      show(k, true);
      return;
    }
    player.stop();
    const report = state.explorer.at(state.strategy, k);
    if (!report || report.error) {
      show(k, true);
      return;
    }
    const { text, answer, words } = questionOf(report, k);
    setQuestion({ step: k, check: (given) => given.trim().toLowerCase() === answer, words: () => words });
    $('question-text').textContent = text;
    $('predict-answer').value = '';
    $('predict-said').textContent = '';
    $('question').hidden = false;
    $('predict-answer').focus();
  }

  function closeQuestion() {
    setQuestion(null);
    $('question').hidden = true;
    $('question-text').textContent = '';
  }

  // Scores an answer, says so, then plays the step.
  function answerQuestion(given) {
    const question = state.question;
    if (!question || given.trim() === '') return;
    const right = question.check(given);
    setTally({ right: state.tally.right + (right ? 1 : 0), asked: state.tally.asked + 1 });
    $('predict-tally').textContent = `${state.tally.right} of ${state.tally.asked} right`;
    $('predict-said').textContent = `${right ? 'Right' : 'Wrong'}: ${question.words()}.`;
    closeQuestion();
    if (state.step === question.step - 1) show(question.step, true);
  }

  function wirePredict() {
    $('question').addEventListener('submit', (event) => {
      event.preventDefault();
      answerQuestion($('predict-answer').value);
    });
    $('predict-skip').addEventListener('click', () => {
      const question = state.question;
      closeQuestion();
      if (question && state.step === question.step - 1) show(question.step, true);
    });
    $('predict-on').addEventListener('change', () => {
      if (!$('predict-on').checked) closeQuestion();
    });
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
    Panels.drawSides({ sides: $('sides'), bars: $('bars'), order, reports, names: state.names, chosen: state.strategy });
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

  // Says that the page is at work, lets it show so, then does the work: a
  // large script takes the page a moment or two.
  // work is given how to put the page back as it is now (before), for a
  // Cancel.
  // The promise settles once the work is done. Work done in a worker
  // holds nothing up, and need not wait (wait 0).
  function later(work, before = pageNow(), wait = 20) {
    clearMessages();
    say('Exploring…');
    document.body.dataset.ready = 'false';
    return new Promise((resolve) => {
      setTimeout(() => {
        Promise.resolve(work(before)).finally(() => {
          document.body.dataset.ready = 'true';
          resolve();
        });
      }, wait);
    });
  }

  // How to put back what an exploration changes before its session is
  // shown: the messages, the input folded or open, the file's note.
  function pageNow() {
    const messages = [...$('messages').childNodes];
    const open = $('input-panel').open;
    const note = { hidden: $('file-note').hidden, text: $('file-note').textContent };
    return () => {
      $('messages').replaceChildren(...messages);
      $('input-panel').open = open;
      Object.assign($('file-note'), { hidden: note.hidden, textContent: note.text });
    };
  }

  function readFile(event) {
    const file = event.target.files[0];
    if (file) openFile(file);
  }

  // Explores a file; the promise settles once the page shows it. A quiet
  // one too large to edit is read as bytes, which its worker takes as they
  // are, without their text made on the way.
  function openFile(file) {
    // Read past what the page can hold, a file would come as nothing at
    // all, or not at all: it is refused before it is read, and the script
    // shown stays.
    if (!state.explorer.holds(file.size, $('quiet').checked)) {
      say(`union-find-explore: cannot read '${file.name}' (${file.size} bytes): too large for the page; ` +
        'use union-find-explore --quiet', 'error');
      return Promise.resolve();
    }
    const before = pageNow();
    const tooLarge = () => {
      const note = $('file-note');
      note.hidden = false;
      note.textContent = `Exploring ${file.name} (${file.size} bytes), too large to edit here.`;
      $('input-panel').open = false;
    };
    const failed = (error) => say(`union-find-explore: cannot read '${file.name}': ${error}`, 'error');
    if ($('quiet').checked && file.size > EDITABLE) {
      tooLarge();
      return later((back) => file.arrayBuffer().then(
        (buffer) => explore('', file.name, null, false, back, new Uint8Array(buffer)), failed), before, 0);
    }
    return new Promise((resolve) => {
      const reader = new FileReader();
      reader.onload = () => {
        const text = String(reader.result);
        if (text.length <= EDITABLE) {
          $('script').value = text;
          $('file-note').hidden = true;
          $('input-panel').open = false;
        } else {
          tooLarge();
        }
        resolve(later((back) => explore(text, file.name, null, false, back), before));
      };
      reader.onerror = () => {
        failed(reader.error);
        resolve();
      };
      reader.readAsText(file);
    });
  }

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
      // A worker's answer holds the sides only if they were open when asked.
      if (state.report && state.remote) show(state.step, false);
      else if (state.report) drawSides(state.step);
    });
    $('ghosts').addEventListener('change', () => {
      if (state.report && !state.animation) drawStep();
    });
    $('zoom-in').addEventListener('click', actions.zoomIn);
    $('zoom-out').addEventListener('click', actions.zoomOut);
    $('zoom-fit').addEventListener('click', actions.fit);
    Drawing.wirePanning($('forest'), () => state.view || {}, zoom, (view) => setView(view, true));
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
