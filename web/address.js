// The page's address, ?input=SCRIPT&step=K&strategy=NAME: read when the page
// opens, and written as its link to the step shown. It knows nothing of the
// page or the explorer, so that node's tests load the same file.
(function (global) {
  'use strict';

  // A step as the address or the step box holds it: {step, problem}, its
  // number, or null and the words that refuse it, which quote it as it was
  // written. steps is the last step, or null while it is not known.
  function readStep(text, steps) {
    if (!/^\d+$/.test(text)) {
      return { step: null, problem: `step '${text}' is not a number` };
    }
    if (steps !== null && Number(text) > steps) {
      return { step: null, problem: `step '${text}' is not between 0 and ${steps}` };
    }
    return { step: Number(text), problem: null };
  }

  // What an address (location.search) asks for: {input, step, stepText,
  // strategy, problems}. input is the script, or null; step a number of
  // steps, or null for the last, and stepText as the address writes it
  // (for its quote once the script's steps are known); strategy one of strategies (the words, the class
  // first), or null for the class;
  // problems, in the page's words, what it asks for that cannot be. Of a
  // key given twice, the first is taken.
  function readAddress(search, strategies) {
    const query = new URLSearchParams(search);
    const asked = { input: query.get('input'), step: null, stepText: null, strategy: null, problems: [] };
    const strategy = query.get('strategy');
    if (strategy !== null) {
      if (strategies.includes(strategy)) {
        asked.strategy = strategy;
      } else {
        asked.problems.push(`strategy '${strategy}' is not one of ${strategies.join(', ')}: showing ${strategies[0]}, the class`);
      }
    }
    const step = query.get('step');
    if (step !== null) {
      const read = readStep(step, null);
      if (read.problem === null) {
        asked.step = read.step;
        asked.stepText = step;
      } else {
        asked.problems.push(`${read.problem}: showing the last step`);
      }
    }
    return asked;
  }

  // A script as its address carries it, encoded once however often the
  // step changes.
  function encodeInput(script) {
    return encodeURIComponent(script);
  }

  // The address of a state, relative to the page, from its encoded script.
  function addressOf(encodedInput, step, strategy) {
    return `?input=${encodedInput}&step=${step}&strategy=${strategy}`;
  }

  const api = { readAddress, readStep, encodeInput, addressOf };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    global.UnionFindAddress = api;
  }
})(typeof self !== 'undefined' ? self : this);
