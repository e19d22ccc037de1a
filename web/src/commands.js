// The commands' worker as the page drives it. A round asked for while
// another runs ends the worker running it (a main() call cannot be
// interrupted) and hands the round to a spare worker that has started
// already, so that the page always gets the latest text's findings first.
// The page compiles the WebAssembly modules once and gives each worker
// them, with the files the user gave.

function startWorker(workerUrl, start) {
  const worker = new Worker(workerUrl);
  const pending = new Map();
  let nextId = 1;
  const runner = {
    busy: false,
    ask(kind, message = {}, onPartial = null) {
      const id = nextId++;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject, onPartial });
        worker.postMessage({ id, kind, ...message });
      });
    },
    // Ends the worker; what it was asked resolves to null.
    end() {
      worker.terminate();
      for (const { resolve } of pending.values()) resolve(null);
      pending.clear();
    },
  };
  worker.onmessage = ({ data }) => {
    const waiting = pending.get(data.id);
    if (!waiting) return;
    if (data.partial) return waiting.onPartial?.(data);
    pending.delete(data.id);
    if (data.error) waiting.reject(new Error(data.error));
    else waiting.resolve(data);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    for (const { reject } of pending.values()) reject(new Error(event.message || 'the worker stopped'));
    pending.clear();
  };
  runner.ready = runner.ask('start', start());
  return runner;
}

export class Commands {
  // programs: {xmltoztpj: {loader, wasm}, ztpj: {...}}, the loaders' URLs
  // and the compiled modules.
  constructor({ workerUrl, programs, siteFiles, host }) {
    this.given = { settings: [], template: [], media: [] };
    this.spawn = () => startWorker(workerUrl, () => ({ programs, siteFiles, host, files: this.given }));
    this.current = this.spawn();
    this.spare = this.spawn();
  }

  ready() { return Promise.all([this.current.ready, this.spare.ready]); }

  // Adds files the user gave ({settings: [{name, bytes}], template: [names],
  // media: [names]}) to every worker.
  async give(files) {
    for (const kind of Object.keys(this.given)) this.given[kind].push(...(files[kind] || []));
    await Promise.all([this.current, this.spare].map((runner) => runner.ready.then(() => runner.ask('give', files))));
  }

  // One round on script, drawing part ({scenes, time}); onFindings gets the
  // findings as soon as they are made. Resolves to the round's result, or to
  // null when a newer round ended it.
  async round(script, part, onFindings) {
    if (this.current.busy) {
      this.current.end();
      this.current = this.spare;
      this.spare = this.spawn();
    }
    const runner = this.current;
    runner.busy = true;
    try {
      if ((await runner.ready) === null) return null;
      return await runner.ask('round', { script, part }, onFindings);
    } finally {
      runner.busy = false;
    }
  }

  // Draws part of the last project again; null while a round runs, which
  // draws it anyway.
  draw(part) {
    return this.current.busy ? Promise.resolve(null) : this.current.ask('draw', { part });
  }
}
