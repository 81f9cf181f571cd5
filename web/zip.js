// Writes the merged bundle as one zip with fflate. The same entries give the same bytes: they go
// in the order given, each with one fixed time stamp (the first a zip can hold). Names are text;
// fflate writes a name that is not plain ASCII as UTF-8 and marks it so.
"use strict";

var TAVU_ZIP = (function () {
  const kStamp = new Date(1980, 0, 1, 0, 0, 0);  // read back as local time, so the same everywhere

  // entries: [{ name: string, bytes: Uint8Array }] -> Uint8Array
  function write(entries) {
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

  return { write };
})();
