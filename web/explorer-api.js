// The page's one door to the explorer compiled to WebAssembly (engine.js, made
// by emscripten from web/entry.cpp, whose functions answer with plain
// JavaScript values through embind). It writes the script into the wasm
// heap, names the strategies by the words of the page's address, and copies
// each step's arrays out of the heap. Node's tests load the same file, so
// what they check is what the page draws.
(function define(global) {
  'use strict';

  // A script explored by the engine (load), and its session read back.
  // The script is encoded straight into the wasm heap, never whole in
  // between: a data set is tens of megabytes. Its room is first its length,
  // which is exact for a script in ASCII, and grows only if it is not.
  // A file's bytes (a Uint8Array) are copied into the heap as they are,
  // as the native program reads them.
  function loadSession(m, text, quiet) {
    const refused = () => ({
      nodes: 0, steps: 0, status: 1, forest: false, quiet, transcript: '', transcriptBytes: 0, messagesLeft: 0,
      messages: ['union-find-explore: memory exhausted (the script does not fit in the page\'s memory)'],
    });
    if (text instanceof Uint8Array) {
      const at = m._malloc(text.length + 1);
      if (at === 0) return refused();
      m.HEAPU8.set(text, at);
      m.load(at, text.length, quiet);
      m._free(at);
      return m.session();
    }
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
    m.load(address, written, quiet);
    m._free(address);
    return m.session();
  }

  // A quiet run's loop, run once on a script of its own while the page
  // waits: a fresh engine runs its code unoptimised until it has run it
  // for a while, and the first script would pay for that.
  function warmUp(m, explore) {
    let seed = 1;
    const lines = ['20000'];
    for (let i = 0; i < 200000; ++i) {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      lines.push(`${seed % 20000} ${(seed >> 8) % 20000}`);
    }
    explore(m, `${lines.join('\n')}\n`, true);
  }

  // A worker whose engine is made at once, and which explores the scripts
  // it is sent in turn; its engine, once it has run, runs its best code.
  // What goes wrong before a script comes is kept until then; a worker
  // that met an error is ended.
  let spare = null;
  function startWorker(factory) {
    const source = `var _scriptDir;\nvar createExplorerEngine = ${factory.toString()};\n` +
      `var loadSession = ${loadSession.toString()};\n` +
      'const ready = createExplorerEngine({ print() {}, printErr() {},\n' +
      '  onAbort: (what) => postMessage({ abort: String(what) }) }).then((m) => {\n' +
      `  (${warmUp.toString()})(m, loadSession);\n` +
      '  return m;\n' +
      '});\n' +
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
    let exploring = null;  // the reject of the exploration under way
    worker.onerror = (event) => {
      failed = event.message || 'the worker failed';
    };
    const end = () => {
      worker.terminate();
      URL.revokeObjectURL(url);
      failed = failed ?? 'the worker was ended';
      if (exploring) exploring(new Error(failed));
      exploring = null;
    };
    const explore = (text) => new Promise((resolve, reject) => {
      if (failed !== null) {
        end();
        reject(new Error(failed));
        return;
      }
      exploring = reject;
      worker.onmessage = (event) => {
        exploring = null;
        if (event.data.abort) {
          end();
          reject(new Error(event.data.abort));
        } else {
          resolve(event.data.session);
        }
      };
      worker.onerror = (event) => {
        failed = event.message || 'the worker failed';
        end();
      };
      // A file's bytes are handed over, not copied.
      worker.postMessage(text, text instanceof Uint8Array ? [text.buffer] : []);
    });
    const usable = () => failed === null && exploring === null;
    return { factory, explore, end, usable };
  }

  // The longest string chromium holds, in UTF-16 units (V8's limit on a
  // 64-bit machine): a file past it is read as an empty one.
  const STRING_LIMIT = 2 ** 29 - 24;

  // A session explored in a worker of its own, made from a Blob (a page
  // opened from file:// may start a worker no other way) with this file's
  // own code and the engine: the page's thread goes on answering while a
  // large script is explored, and asks for each step it shows by a
  // message. What crosses is plain: objects, arrays and Int32Arrays, whose
  // buffers are handed over, not copied. Each answer settles the promise of
  // its question; the page tells a stale one by its own count.
  class ExplorerInWorker {
    constructor(factory) {
      const source = `var _scriptDir;\nvar createExplorerEngine = ${factory.toString()};\n` +
        `(${define.toString()})(self);\n(${serve.toString()})();\n`;
      this.url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      this.worker = new Worker(this.url);
      this.asked = new Map();
      this.next = 0;
      this.failed = null;
      const fail = (why) => {
        this.failed = why;
        for (const { reject } of this.asked.values()) reject(new Error(why));
        this.asked.clear();
      };
      this.worker.onmessage = ({ data }) => {
        if (data.abort !== undefined && data.id === undefined) {
          fail(data.abort);
          return;
        }
        const waiting = this.asked.get(data.id);
        if (!waiting) return;
        this.asked.delete(data.id);
        if (data.abort !== undefined) waiting.reject(new Error(data.abort));
        else waiting.resolve(data.answer);
      };
      this.worker.onerror = (event) => fail(event.message || 'the worker failed');
    }

    ask(question) {
      if (this.failed !== null) return Promise.reject(new Error(this.failed));
      const id = this.next++;
      return new Promise((resolve, reject) => {
        this.asked.set(id, { resolve, reject });
        this.worker.postMessage({ id, ...question });
      });
    }

    // Explores a script, as Explorer's load does, and resolves to its session.
    load(text) {
      return this.ask({ load: text });
    }

    // What the page draws of a step, as Explorer's view answers it.
    view(question) {
      return this.ask({ view: question });
    }

    // Ends the worker, and its session with it; what was asked and not yet
    // answered fails.
    end() {
      this.worker.terminate();
      URL.revokeObjectURL(this.url);
      this.failed = 'the worker was ended';
      for (const { reject } of this.asked.values()) reject(new Error(this.failed));
      this.asked.clear();
    }
  }

  // The worker's side of ExplorerInWorker: an explorer of its own, which
  // answers each question in turn.
  function serve() {
    const { Explorer } = self.UnionFindExplorer;
    const ready = Explorer.start(self.createExplorerEngine,
      (what) => postMessage({ abort: what }));
    onmessage = async ({ data }) => {
      let explorer;
      try {
        explorer = await ready;
      } catch (error) {
        postMessage({ id: data.id, abort: String(error) });
        return;
      }
      if (data.load !== undefined) {
        postMessage({ id: data.id, answer: explorer.load(data.load, false) });
        return;
      }
      const answer = explorer.view(data.view);
      const buffers = Object.values(answer.reports).filter((r) => r && r.parents)
        .flatMap((r) => [r.parents.buffer, r.sizes.buffer]);
      postMessage({ id: data.id, answer }, buffers);
    };
  }

  // A step for the engine, whose ints a JavaScript number would reach
  // wrapped (2^32 + 1 as 1): a fraction is its whole part, and a number
  // past an int the nearest int.
  function toInt(k) {
    return Math.max(-(2 ** 31), Math.min(2 ** 31 - 1, Math.trunc(k)));
  }

  class Explorer {
    constructor(module) {
      this.module = module;
      this.session = null;
      // The strategies as the engine lists them, the class first: {id,
      // name, word, rule, compresses}, compare's row name, the address's
      // word and the rules it links and looks up by; and their names by
      // word.
      this.strategies = module.strategies();
      // The explorer's commands with their operands, as its help lists them.
      this.commands = module.commands();
      this.names = Object.fromEntries(this.strategies.map(({ word, name }) => [word, name]));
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
    // Returns the session: {nodes, steps, status, messages, transcript,
    // forest, ...}, as web/entry.cpp describes it.
    load(text, quiet = false) {
      this.session = loadSession(this.module, text, quiet);
      return this.session;
    }

    // Starts a worker for the next quiet exploration, made from this page's
    // engine (a page opened from file:// may start a worker only from a
    // Blob): its engine is made while the page waits for a script, so that
    // the exploration does not wait for it. The worker is kept for the
    // next, unless it is still at work on one (whose result is stale then:
    // it is ended) or met an error.
    static prepareWorker(factory) {
      if (!spare || spare.factory !== factory || !spare.usable()) {
        if (spare) spare.end();
        spare = startWorker(factory);
      }
    }

    // Explores a script (its text, or a file's bytes) quietly in the
    // prepared worker (or a new one), so that the page goes on answering
    // meanwhile. Resolves to the session; the page's own explorer is left
    // as it was.
    static inWorker(factory, text) {
      Explorer.prepareWorker(factory);
      return spare.explore(text);
    }

    // Whether a file of bytes can be explored: it must fit in the heap of
    // the engine that explores it, which has at least the room this one
    // has; and unless it is quiet, which reads a large file as bytes, be
    // held as one string of text (its bytes are at least its UTF-16 units).
    holds(bytes, quiet) {
      return bytes + 1 <= this.module.room() && (quiet || bytes <= STRING_LIMIT);
    }

    // What the page draws of a step, in one answer, for an explorer in a
    // worker as for this one: {step, reports, operations}, the step shown
    // (k clamped to the session's), the reports at it of the strategy and
    // of sides (words), by word, and the operations of the steps listed.
    // held: the step of the strategy whose arrays the asker holds
    // (HeldForest's), or null; the strategy's report at that step or the
    // next comes without its arrays, which the asker brings along itself.
    // sidesWhole: whether the sides' reports bring theirs.
    view({ strategy, k, sides, operations, held = null, sidesWhole = true }) {
      const step = Math.max(0, Math.min(this.session ? this.session.steps : 0, toInt(k)));
      const reports = {};
      reports[strategy] = this.at(strategy, step, held !== step && held !== step - 1);
      for (const word of sides) {
        if (!(word in reports)) reports[word] = this.at(word, step, sidesWhole);
      }
      const texts = {};
      for (const i of operations) texts[i] = this.operation(i);
      return { step, reports, operations: texts };
    }

    // The operation of step k (1 to steps), as it was written: "union 4 3";
    // '' for any other k.
    operation(k) {
      return this.module.operation(toInt(k));
    }

    // The state of one strategy (its word) after its first k operations (a
    // k outside 0 to steps is the nearer of them): the step's report (walks,
    // what changed, its words, the counters) with, unless arrays is false,
    // the parents and group sizes (0 for a node that is not a root) as
    // Int32Arrays; {error} when memory ran out; null when no forest was built.
    at(strategy, k, arrays = true) {
      const m = this.module;
      const chosen = this.strategies.find((s) => s.word === strategy);
      if (!chosen) {
        throw new Error(`no strategy '${strategy}'`);
      }
      const report = m.at(chosen.id, toInt(k));
      if (report === null || report.error || !arrays) {
        return report;
      }
      report.parents = m.parents(chosen.id).slice();
      report.sizes = m.sizes(chosen.id).slice();
      return report;
    }
  }

  const api = { Explorer, ExplorerInWorker };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    global.UnionFindExplorer = api;
  }
})(typeof self !== 'undefined' ? self : this);
