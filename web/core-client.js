// The workers that run TAVU's core: one for merges, ended and started anew when a merge is
// stopped, and one that looks at files as they come and works out their numbers. Both start
// from a string, so that the page also works opened straight from disk.
"use strict";

TAVU.core = (function () {
  let workerUrl = null;
  let runner = null;
  let looker = null;
  let handlers = null;

  function newWorker() {
    if (!workerUrl) workerUrl = URL.createObjectURL(new Blob([TAVU_WORKER_SOURCE], { type: "text/javascript" }));
    return new Worker(workerUrl);
  }

  function newRunner() {
    runner = newWorker();
    runner.onmessage = handlers.replied;
    // A worker that dies (the browser may end one that asks for too much memory) never replies.
    runner.onerror = handlers.died;
  }

  // handlers: { replied, died, looked }, each called with the worker's event.
  function start(given) {
    handlers = given;
    newRunner();
    looker = newWorker();
    looker.onmessage = handlers.looked;
  }

  const run = (message) => runner.postMessage(message);
  const look = (message) => looker.postMessage(message);
  // Ends the merge in flight: its worker goes, and a new one waits for the next.
  function stop() {
    runner.terminate();
    newRunner();
  }

  return { start, run, look, stop };
})();
