// The page's one door to the explorer compiled to WebAssembly (engine.js, made
// by emscripten from web/entry.cpp). It turns the C functions' JSON and their
// arrays in the wasm heap into plain JavaScript values. Node's tests load the
// same file, so what they check is what the page draws.
(function (global) {
  'use strict';

  // The strategies in the order the C side numbers them.
  const STRATEGIES = ['both', 'size', 'compression', 'naive'];
  const STRATEGY_NAMES = {
    both: 'the class (size and compression)',
    size: 'size only',
    compression: 'compression only',
    naive: 'neither',
  };

  class Explorer {
    constructor(module) {
      this.module = module;
      this.session = null;
    }

    // Starts the WebAssembly module. onAbort hears of an end the C++ side
    // could not report itself (the wasm heap exhausted beyond its reach).
    static async start(factory, onAbort) {
      const module = await factory({
        print: () => {},
        printErr: () => {},
        onAbort: (what) => onAbort && onAbort(String(what)),
      });
      return new Explorer(module);
    }

    // Explores a whole script; quiet keeps no text of each step, as --quiet.
    // Returns the session: {nodes, steps, status, messages, transcript, forest}.
    load(text, quiet = false) {
      const m = this.module;
      const bytes = new TextEncoder().encode(text);
      const address = m._malloc(bytes.length + 1);
      if (address === 0) {
        this.session = {
          nodes: 0, steps: 0, status: 1, forest: false, transcript: '',
          messages: ['union-find-explore: memory exhausted (the script does not fit in the page\'s memory)'],
        };
        return this.session;
      }
      m.HEAPU8.set(bytes, address);
      m._ufw_load(address, bytes.length, quiet ? 1 : 0);
      m._free(address);
      this.session = JSON.parse(m.UTF8ToString(m._ufw_session()));
      return this.session;
    }

    // The operation of step k (1 to steps), as it was written: "union 4 3".
    operation(k) {
      return this.module.UTF8ToString(this.module._ufw_operation(k));
    }

    // The state of one strategy after its first k operations: the step's
    // report (walks, what changed, its words, the counters) with the parents
    // and group sizes (0 for a node that is not a root) as Int32Arrays.
    at(strategy, k) {
      const m = this.module;
      const index = STRATEGIES.indexOf(strategy);
      if (index < 0) {
        throw new Error(`no strategy '${strategy}'`);
      }
      const report = JSON.parse(m.UTF8ToString(m._ufw_at(index, k)));
      const n = this.session.nodes;
      const parents = m._ufw_parents(index) >> 2;
      const sizes = m._ufw_sizes(index) >> 2;
      report.parents = m.HEAP32.slice(parents, parents + n);
      report.sizes = m.HEAP32.slice(sizes, sizes + n);
      return report;
    }
  }

  const api = { Explorer, STRATEGIES, STRATEGY_NAMES };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    global.UnionFindExplorer = api;
  }
})(typeof self !== 'undefined' ? self : this);
