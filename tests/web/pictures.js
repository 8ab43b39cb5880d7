// The pictures of the page that the README and the tour show: each is the
// page opened from file:// at a state its link gives. The screenshots target
// renders them (screenshots.js); the page's test checks that each shows the
// state its link asks for, against the native explorer, never its pixels.
'use strict';

// What the tour types, as one script.
const TOUR = '9\n0 1\n2 3\n0 2\n4 5\n6 7\n4 6\n0 4\n7 3\n8 7\n';

// What the screen shows at a desktop's width, from the top of the page, and
// at a phone's (the page's one column), from the step's heading.
const PICTURES = [
  // The tour's step 6, the page's step 8: a pair already in one group, two
  // paths compressed.
  { file: 'web-tour-step-8.png', input: TOUR, step: 8, strategy: 'both', width: 1280, height: 800 },
  { file: 'web-tour-step-8-phone.png', input: TOUR, step: 8, strategy: 'both', width: 390, height: 844, from: '#main-view' },
  // The same script without linking by size or compression: a taller tree.
  { file: 'web-tour-naive.png', input: TOUR, step: 9, strategy: 'naive', width: 1280, height: 800 },
];

module.exports = { TOUR, PICTURES };
