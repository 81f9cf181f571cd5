// A worker started from a string, asked one question at a time by id: each call gives a promise
// of the worker's answer. A worker that dies (out of memory, say) answers every call in flight
// with { failed: stopped }, and the next call starts a new one. start() starts the worker ahead of
// its first question, so that loading it is not waited for then.
"use strict";

var TAVU_WORKER_CALLS = {
  caller(source, stopped) {
    let worker = null;
    let nextRequest = 1;
    const waiting = new Map();
    function started() {
      if (worker) return worker;
      worker = new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
      worker.onmessage = (event) => {
        const done = waiting.get(event.data.id);
        waiting.delete(event.data.id);
        if (done) done(event.data);
      };
      worker.onerror = () => {
        for (const done of waiting.values()) done({ failed: stopped });
        waiting.clear();
        worker = null;
      };
      return worker;
    }
    // The message goes with an id of its own; transfer as postMessage takes it.
    const ask = (message, transfer = []) =>
      new Promise((resolve) => {
        const id = nextRequest++;
        waiting.set(id, resolve);
        started().postMessage({ ...message, id }, transfer);
      });
    ask.start = () => void started();
    return ask;
  },
};
