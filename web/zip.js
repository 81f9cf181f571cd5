// Writes the merged bundle as one zip with fflate, in a worker of its own, so that a bundle of
// many files does not hold up the page. The same entries give the same bytes: they go in the
// order given, each with one fixed time stamp (the first a zip can hold). Names are text; fflate
// writes a name that is not plain ASCII as UTF-8 and marks it so.
//
// The page calls TAVU_ZIP.write(entries), a promise of the zip; the worker, built from fflate,
// this file and zip-worker.js, calls TAVU_ZIP.writeNow(entries) itself.
"use strict";

var TAVU_ZIP = (function () {
  const kStamp = new Date(1980, 0, 1, 0, 0, 0);  // read back as local time, so the same everywhere

  // entries: [{ name: string, bytes: Uint8Array }] -> Uint8Array
  function writeNow(entries) {
    const chunks = [];
    let failure = null;
    const zip = new fflate.Zip((error, chunk) => {
      if (error) failure = error;
      else chunks.push(chunk);
    });
    for (const entry of entries) {
      const file = new fflate.ZipDeflate(entry.name, { level: 6 });
      file.mtime = kStamp;  // a property of the entry, not an option of its compression
      zip.add(file);
      file.push(entry.bytes, true);
    }
    zip.end();
    if (failure) throw failure;
    const whole = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
    let at = 0;
    for (const chunk of chunks) {
      whole.set(chunk, at);
      at += chunk.length;
    }
    return whole;
  }

  let worker = null;
  let nextRequest = 1;
  const waiting = new Map();

  function write(entries) {
    if (!worker) {
      worker = new Worker(URL.createObjectURL(new Blob([TAVU_ZIP_WORKER_SOURCE], { type: "text/javascript" })));
      worker.onmessage = (event) => {
        const done = waiting.get(event.data.id);
        waiting.delete(event.data.id);
        if (done) done(event.data);
      };
      worker.onerror = () => {
        for (const done of waiting.values()) done({ failed: "the zip writer stopped" });
        waiting.clear();
        worker = null;
      };
    }
    return new Promise((resolve, reject) => {
      const id = nextRequest++;
      waiting.set(id, (answer) => (answer.zip ? resolve(answer.zip) : reject(new Error(answer.failed))));
      worker.postMessage({ id, entries });
    });
  }

  return { write, writeNow };
})();
