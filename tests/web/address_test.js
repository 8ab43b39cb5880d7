// The page's address (web/address.js) in node:test: what an address asks
// for at its edges, and a link read back as the state it was written for,
// whatever the script holds.
//
//   node --test address_test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { readAddress, readStep, encodeInput, addressOf } = require(path.join(__dirname, '..', '..', 'web', 'address.js'));

const STRATEGIES = ['both', 'size', 'compression', 'naive'];
const asked = (fields = {}) => ({
  input: null, step: null, stepText: fields.step === undefined ? null : String(fields.step), strategy: null,
  problems: [], ...fields,
});
const notANumber = (word) => `step '${word}' is not a number: showing the last step`;

test('an address asks for what it says, and says what cannot be', () => {
  const rows = [
    ['', asked()],
    ['?', asked()],
    ['?input=&step=0', asked({ input: '', step: 0 })],
    ['?input=3%0A0%201&step=2&strategy=naive', asked({ input: '3\n0 1', step: 2, strategy: 'naive' })],
    // A + typed into an address is a blank, as a form writes one.
    ['?input=3%0A0+1', asked({ input: '3\n0 1' })],
    ['?step=007', asked({ step: 7, stepText: '007' })],
    ['?step=', asked({ problems: [notANumber('')] })],
    ['?step=-1', asked({ problems: [notANumber('-1')] })],
    ['?step=1e3', asked({ problems: [notANumber('1e3')] })],
    ['?step=%202', asked({ problems: [notANumber(' 2')] })],
    ['?step=two', asked({ problems: [notANumber('two')] })],
    ['?strategy=', asked({ problems: ["strategy '' is not one of both, size, compression, naive: showing both, the class"] })],
    ['?strategy=fastest&step=x', asked({ problems: [
      "strategy 'fastest' is not one of both, size, compression, naive: showing both, the class", notANumber('x')] })],
    // Of a key given twice, the first.
    ['?step=2&step=5', asked({ step: 2 })],
    ['?strategy=size&strategy=naive', asked({ strategy: 'size' })],
    ['?input=a&input=b', asked({ input: 'a' })],
    ['?step=x&step=5', asked({ problems: [notANumber('x')] })],
  ];
  for (const [search, expected] of rows) {
    assert.deepStrictEqual(readAddress(search, STRATEGIES), expected, search);
  }
});

// How such a step is quoted is not settled here, only that no script's
// steps (an int's count at most) reach it.
test('a fractional or huge step is refused', () => {
  for (const word of ['2.5', '0.0', '99999999999999999999', '1'.repeat(400)]) {
    const { step, problems } = readAddress(`?step=${word}`, STRATEGIES);
    assert.ok(step === null ? problems.length === 1 : step > 2 ** 31 - 1 && problems.length === 0,
      `step=${word} read as ${step}, ${JSON.stringify(problems)}`);
  }
});

// Once the script's steps are known (the address's step, read again; the
// step box): a step past the last is refused too, and every refused step is
// quoted as it was written, never as the number it would be read as.
test('a step is a whole number of steps up to the last, and a refused one is quoted as written', () => {
  const between = (word) => ({ step: null, problem: `step '${word}' is not between 0 and 9` });
  const notOne = (word) => ({ step: null, problem: `step '${word}' is not a number` });
  const rows = [
    ['0', 9, { step: 0, problem: null }],
    ['9', 9, { step: 9, problem: null }],
    ['007', 9, { step: 7, problem: null }],
    ['10', 9, between('10')],
    ['99999999999999999999', 9, between('99999999999999999999')],
    ['1'.repeat(400), 9, between('1'.repeat(400))],
    ['1.5', 9, notOne('1.5')],
    ['2.0', 9, notOne('2.0')],
    ['1e23', 9, notOne('1e23')],
    ['Infinity', 9, notOne('Infinity')],
    ['-1', 9, notOne('-1')],
    ['', 9, notOne('')],
    ['10', null, { step: 10, problem: null }],
  ];
  for (const [text, steps, expected] of rows) {
    assert.deepStrictEqual(readStep(text, steps), expected, `${text} of ${steps}`);
  }
});

test("the page's link, opened again, gives back its script, its step and its strategy", () => {
  const scripts = ['', '3\n0 1\n', '5\n0 1 # two & three\n1+2\n= 3 4\n%41 %zz ?x=1;y\n',
    'a#b&c+d=e', '#', '&', '+', '=', '?', '%', 'é 中文 😀\r\n\t\\"\'<>'];
  for (const script of scripts) {
    for (const [step, strategy] of [[0, 'both'], [17, 'compression']]) {
      const link = addressOf(encodeInput(script), step, strategy);
      assert.deepStrictEqual(readAddress(link, STRATEGIES), asked({ input: script, step, strategy }),
        JSON.stringify(script));
      // As the page's own link resolves against the page opened from a file.
      const url = new URL(link, 'file:///home/reader/union-find/web/index.html');
      assert.strictEqual(url.hash, '', `${JSON.stringify(script)}: ${link}`);
      assert.deepStrictEqual([...url.searchParams.keys()], ['input', 'step', 'strategy'], link);
      assert.deepStrictEqual(readAddress(url.search, STRATEGIES), asked({ input: script, step, strategy }));
    }
  }
});
