// The page's address, ?input=SCRIPT&step=K&strategy=NAME: read when the page
// opens, and written as its link to the step shown. It knows nothing of the
// page or the explorer, so that node's tests load the same file.
(function (global) {
  'use strict';

  // What an address (location.search) asks for: {input, step, strategy,
  // problems}. input is the script, or null; step a number of steps, or
  // null for the last; strategy one of strategies (the words, the class
  // first), or null for the class;
  // problems, in the page's words, what it asks for that cannot be. Of a
  // key given twice, the first is taken.
  function readAddress(search, strategies) {
    const query = new URLSearchParams(search);
    const asked = { input: query.get('input'), step: null, strategy: null, problems: [] };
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
      if (/^\d+$/.test(step)) {
        asked.step = Number(step);
      } else {
        asked.problems.push(`step '${step}' is not a number: showing the last step`);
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

  const api = { readAddress, encodeInput, addressOf };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    global.UnionFindAddress = api;
  }
})(typeof self !== 'undefined' ? self : this);
