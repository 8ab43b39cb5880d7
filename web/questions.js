// The page's predict mode: before each step played forward, a question
// that its report answers and the picture of the step before lets a reader
// work out; the answer is scored, the tally kept, and the step played. It
// keeps nothing of its own: the question and the tally are page.js's state.
(function () {
  'use strict';


  // page is what page.js gives each of its parts (see page.js).
  function jobs(page) {
    const { state, $, say, player, setQuestion, setTally, setAsking } = page;

    // The question that a step's report answers and the picture of the step
    // before (state.report, shown) lets a reader work out: {text, answer,
    // words}. Only the report (the engine's, for the strategy drawn) says
    // what the answer is: a node's parent after the step is the last of its
    // changed links, or else the one it has now.
    function questionOf(report, k, operation) {
      const links = report.lookups.reduce((n, { path }) => n + path.length - 1, 0);
      const roots = report.lookups.map(({ path }) => path[path.length - 1]);
      if (report.kind === 'union' && report.linked) {
        return { text: `${operation}: which root goes under the other? Click it, or type its number.`,
          answer: String(report.linked.child),
          words: `root ${report.linked.child} goes under root ${report.linked.root}` };
      }
      if (report.kind === 'find' && k % 2 === 0) {
        const a = report.a;
        const parent = report.changed.filter(([node]) => node === a).map(([, , to]) => to).pop() ??
          state.report.parents[a];
        return { text: `${operation}: what will parent[${a}] be after it? Click the node, or type its number.`,
          answer: String(parent), words: `parent[${a}] will be ${parent}` };
      }
      if (report.kind === 'connected') {
        const yes = roots[0] === roots[1];
        return { text: `${operation}: will the answer be yes or no?`, answer: yes ? 'yes' : 'no',
          words: `${yes ? 'yes' : 'no'}: the roots are ${roots[0]} and ${roots[1]}` };
      }
      return { text: `${operation}: how many links will ${report.lookups.length === 1 ? 'its lookup' : 'its two lookups'} ` +
        'follow? Type the number.', answer: String(links), words: `${links} link${links === 1 ? '' : 's'} followed` };
    }

    // The next step, or, in predict mode, first its question. Its report is
    // asked as the step itself is (of the page's explorer, or of the worker
    // that holds the session, whose answer is dropped if another step was
    // asked meanwhile), and kept in this closure alone: nothing of it
    // reaches the page before the reader answers.
    function forwardOne() {
      const k = state.step + 1;
      if (!$('predict-on').checked || !state.session || !state.session.forest || k > state.session.steps) {
        page.show(k, true);
        return;
      }
      player.stop();
      const question = { strategy: state.strategy, k, sides: [], operations: [k],
        held: state.held.held(state.session, state.strategy) };
      if (!state.remote) {
        ask(state.explorer.view(question), k);
        return;
      }
      const asked = {};
      setAsking(asked);
      const remote = state.remote;
      remote.view(question).then((answer) => {
        if (state.asking !== asked) return;
        setAsking(null);
        ask(answer, k);
      }, (error) => {
        if (state.asking !== asked || remote !== state.remote) return;
        setAsking(null);
        say(`union-find-explore: step ${k} could not be had: ${error.message}`, 'error');
      });
    }

    // Asks the question of step k from an answer to it (Explorer's view).
    function ask(view, k) {
      const report = view.reports[state.strategy];
      if (!report || report.error || view.step !== k) {
        page.show(k, true);
        return;
      }
      const { text, answer, words } = questionOf(report, k, view.operations[k] ?? '');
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
      if (state.step === question.step - 1) page.show(question.step, true);
    }

    function wirePredict() {
      $('question').addEventListener('submit', (event) => {
        event.preventDefault();
        answerQuestion($('predict-answer').value);
      });
      $('predict-skip').addEventListener('click', () => {
        const question = state.question;
        closeQuestion();
        if (question && state.step === question.step - 1) page.show(question.step, true);
      });
      $('predict-on').addEventListener('change', () => {
        if (!$('predict-on').checked) closeQuestion();
      });
    }

    return { forwardOne, closeQuestion, answerQuestion, wirePredict };
  }

  window.UnionFindQuestions = { jobs };
})();
