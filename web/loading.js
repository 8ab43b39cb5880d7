// How a script comes to the page: explored from the text field, from a
// file or from an example, on the page's thread, quietly in a worker, or,
// when large, in a worker of its own with a progress bar and Cancel; then
// its session is shown. It keeps nothing of its own: what it knows and
// changes is page.js's state.
(function () {
  'use strict';

  const { Explorer, ExplorerInWorker } = window.UnionFindExplorer;
  const { readStep } = window.UnionFindAddress;
  const Examples = window.UnionFindExamples;
  // Past this many nodes, the baselines are replayed only while shown.
  const SIDE_OPEN_UP_TO = 20000;

  // page is what page.js gives each of its parts (see page.js).
  function jobs(page) {
    const { state, $, say, clearMessages, player, setExploration, setPending, setSession, EDITABLE, IN_WORKER_PAST } = page;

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
        page.clearDrawing('Quiet: exploring in the background; the summary comes in the transcript below.');
        $('transcript').textContent = '';
        page.unlink(false);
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
        page.clearDrawing('Quiet: the summary alone, as --quiet gives it, in the transcript below.');
        $('transcript-panel').open = true;
        $('main-view').dataset.step = '0';
        // The address has no word for quiet.
        page.unlink(false);
        return null;
      }
      setSession(session);
      if (!session.forest) {
        page.clearDrawing('No forest: the explorer built none (see its message above).');
        $('main-view').dataset.step = '0';
        page.unlink(true);
        return null;
      }
      const read = step === null ? { step: session.steps } : readStep(step, session.steps);
      if (read.problem) {
        say(`${read.problem}: showing the last step`, 'error');
      }
      return page.show(read.step ?? session.steps, false);
    }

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

    return { explore, cancelPending, later, pageNow, readFile, openFile, wireExamples };
  }

  window.UnionFindLoading = { jobs };
})();
