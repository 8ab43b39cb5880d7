// The page's operations by a click: the form's buttons and a click on a
// node make an operation the step after the one shown, whose line is added
// to the script, explored and played; the last ones made can be taken back.
// It keeps nothing of its own: what it knows and changes is page.js's state.
(function () {
  'use strict';


  // page is what page.js gives each of its parts (see page.js).
  function jobs(page) {
    const { state, $, say, setMade, setArmed, EDITABLE, ON_PAGE_ONLY } = page;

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
      page.explore(script, state.scriptName, k, false);
      const droppedWords = dropped === 0 ? '' : `; it replaces the ${dropped} step${dropped === 1 ? '' : 's'} ` +
        `after step ${k}, now dropped (the script is now those steps alone, then this one)`;
      $('op-said').textContent = `${line}: step ${k + 1}${droppedWords}.`;
      if (dropped > 0) say(`${line} replaced the ${dropped} later step${dropped === 1 ? '' : 's'}.`);
      page.show(k + 1, true);
      drawTakeBack();
    }

    function takeBack() {
      if (!canTakeBack()) return;
      const last = state.madeBefore[state.madeBefore.length - 1];
      setMade(state.madeBefore.slice(0, -1));
      clearOperation();
      if (last.script.length <= EDITABLE) $('script').value = last.script;
      page.explore(last.script, state.scriptName, last.step, false);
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
        page.answerQuestion(String(x));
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

    return { drawTakeBack, wireOperations };
  }

  window.UnionFindOperations = { jobs };
})();
