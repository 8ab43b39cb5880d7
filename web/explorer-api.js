// The page's one door to the explorer compiled to WebAssembly (engine.js, made
// by emscripten from web/entry.cpp). It turns the C functions' JSON and their
// arrays in the wasm heap into plain JavaScript values. Node's tests load the
// same file, so what they check is what the page draws.
(function (global) {
  'use strict';

  // The strategies in the order the C side numbers them.
  const STRATEGIES = ['both', 'size', 'compression', 'naive'];
  // Their names as compare's rows give them, the CLI's words.
  const STRATEGY_NAMES = {
    both: 'size rule and compression (the class)',
    size: 'size rule, no compression',
    compression: 'compression, no size rule',
    naive: 'no size rule, no compression',
  };

  // A script explored by the C side (ufw_load), and its session read back.
  // The script is encoded straight into the wasm heap, never whole in
  // between: a data set is tens of megabytes. Its room is first its length,
  // which is exact for a script in ASCII, and grows only if it is not.
  function loadSession(m, text, quiet) {
    const refused = () => ({
      nodes: 0, steps: 0, status: 1, forest: false, quiet, transcript: '', transcriptBytes: 0,
      messages: ['union-find-explore: memory exhausted (the script does not fit in the page\'s memory)'],
    });
    const encoder = new TextEncoder();
    let room = text.length + 1;
    let address = m._malloc(room);
    if (address === 0) return refused();
    let { read, written } = encoder.encodeInto(text, m.HEAPU8.subarray(address, address + room - 1));
    if (read < text.length) {
      // At most three bytes for each UTF-16 unit still to be encoded.
      room = written + 3 * (text.length - read) + 1;
      const larger = m._realloc(address, room);
      if (larger === 0) {
        m._free(address);
        return refused();
      }
      address = larger;
      written += encoder.encodeInto(text.slice(read), m.HEAPU8.subarray(address + written, address + room - 1)).written;
    }
    m._ufw_load(address, written, quiet ? 1 : 0);
    m._free(address);
    return JSON.parse(m.UTF8ToString(m._ufw_session()));
  }

  // A worker whose engine is made at once, and which explores the first
  // script it is sent. What goes wrong before that is kept until then.
  let spare = null;
  function startWorker(factory) {
    const source = `var _scriptDir;\nvar createExplorerEngine = ${factory.toString()};\n` +
      `var loadSession = ${loadSession.toString()};\n` +
      'const ready = createExplorerEngine({ print() {}, printErr() {},\n' +
      '  onAbort: (what) => postMessage({ abort: String(what) }) });\n' +
      'onmessage = async (event) => {\n' +
      '  let m;\n' +
      '  try {\n' +
      '    m = await ready;\n' +
      '  } catch (error) {\n' +
      '    postMessage({ abort: String(error) });\n' +
      '    return;\n' +
      '  }\n' +
      '  postMessage({ session: loadSession(m, event.data, true) });\n' +
      '};\n';
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    const worker = new Worker(url);
    let failed = null;
    worker.onerror = (event) => {
      failed = event.message || 'the worker failed';
    };
    const end = () => {
      worker.terminate();
      URL.revokeObjectURL(url);
    };
    const explore = (text) => new Promise((resolve, reject) => {
      if (failed !== null) {
        end();
        reject(new Error(failed));
        return;
      }
      worker.onmessage = (event) => {
        end();
        if (event.data.abort) reject(new Error(event.data.abort));
        else resolve(event.data.session);
      };
      worker.onerror = (event) => {
        end();
        reject(new Error(event.message || 'the worker failed'));
      };
      worker.postMessage(text);
    });
    return { factory, explore, end };
  }

  // A step for the C side, whose ints a JavaScript number would reach
  // wrapped (2^32 + 1 as 1): a fraction is its whole part, and a number
  // past an int the nearest int.
  function toInt(k) {
    return Math.max(-(2 ** 31), Math.min(2 ** 31 - 1, Math.trunc(k)));
  }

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

    // Explores a whole script; quiet gives the summary alone, as --quiet.
    // Returns the session: {nodes, steps, status, messages, transcript, forest}.
    load(text, quiet = false) {
      this.session = loadSession(this.module, text, quiet);
      return this.session;
    }

    // Starts a worker for the next quiet exploration, made from this page's
    // engine (a page opened from file:// may start a worker only from a
    // Blob): its engine is made while the page waits for a script, so that
    // the exploration does not wait for it. Each worker explores one script.
    static prepareWorker(factory) {
      if (!spare || spare.factory !== factory) {
        if (spare) spare.end();
        spare = startWorker(factory);
      }
    }

    // Explores a script quietly in the prepared worker (or a new one), so
    // that the page goes on answering meanwhile, and prepares the next.
    // Resolves to the session; the page's own explorer is left as it was.
    static inWorker(factory, text) {
      Explorer.prepareWorker(factory);
      const worker = spare;
      spare = startWorker(factory);
      return worker.explore(text);
    }

    // The operation of step k (1 to steps), as it was written: "union 4 3";
    // '' for any other k.
    operation(k) {
      return this.module.UTF8ToString(this.module._ufw_operation(toInt(k)));
    }

    // The state of one strategy after its first k operations (a k outside
    // 0 to steps is the nearer of them): the step's report (walks, what changed, its
    // words, the counters) with the parents and group sizes (0 for a node
    // that is not a root) as Int32Arrays; null when no forest was built.
    at(strategy, k) {
      const m = this.module;
      const index = STRATEGIES.indexOf(strategy);
      if (index < 0) {
        throw new Error(`no strategy '${strategy}'`);
      }
      const report = JSON.parse(m.UTF8ToString(m._ufw_at(index, toInt(k))));
      if (report === null) {
        return null;
      }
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
