// The timeline's keys and its player. The shortcuts (← → Space Home End
// + − 0) act only while the focus is on the page itself, in the drawing or
// on one of the timeline's own buttons: on any other control, Space and the
// arrows do what that control does (tick a box, move among radios, slide).
(function (global) {
  'use strict';

  // Whether a key pressed with the focus on target is the page's shortcut.
  function isShortcutTarget(target) {
    if (!target || target === document || target === document.body || target === document.documentElement) {
      return true;
    }
    if (target.closest && target.closest('#forest')) return true;
    return target.tagName === 'BUTTON' && target.closest('#timeline') !== null;
  }

  // The shortcuts, each the name of one of actions' functions.
  const KEYS = {
    ArrowLeft: 'back', ArrowRight: 'forward', ' ': 'togglePlay', Home: 'first', End: 'last',
    '+': 'zoomIn', '=': 'zoomIn', '-': 'zoomOut', '0': 'fit',
  };

  function wireKeys(actions) {
    document.addEventListener('keydown', (event) => {
      if (event.altKey || event.ctrlKey || event.metaKey || !isShortcutTarget(event.target)) return;
      const action = KEYS[event.key];
      if (action) {
        event.preventDefault();
        actions[action]();
      }
    });
  }

  // A player that steps forward until the last step: canPlay() whether
  // there is a forest to play, atEnd() whether the last step is shown,
  // next() shows the next step, busy() whether its animation still plays,
  // pause() the milliseconds between steps, changed(playing) hears of each
  // start and stop.
  function player({ canPlay, atEnd, restart, next, busy, pause, changed }) {
    let playing = false;
    let timer = null;
    const stop = () => {
      const was = playing;
      playing = false;
      clearTimeout(timer);
      if (was) changed(false);
    };
    const tick = () => {
      if (!playing) return;
      if (atEnd()) {
        stop();
        return;
      }
      next();
      const wait = () => {
        if (!playing) return;
        timer = setTimeout(busy() ? wait : tick, busy() ? 50 : pause());
      };
      wait();
    };
    const start = () => {
      if (!canPlay()) return;
      if (atEnd()) restart();
      playing = true;
      changed(true);
      tick();
    };
    return {
      start,
      stop,
      toggle: () => (playing ? stop() : start()),
      get playing() { return playing; },
    };
  }

  global.UnionFindTimeline = { isShortcutTarget, wireKeys, player };
})(self);
