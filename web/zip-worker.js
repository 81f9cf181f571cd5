// The zip writer's worker: { id, entries } in, { id, zip: Uint8Array } or { id, failed } out.
"use strict";

self.onmessage = (event) => {
  const { id, entries } = event.data;
  try {
    const zip = TAVU_ZIP.writeNow(entries);
    self.postMessage({ id, zip }, [zip.buffer]);
  } catch (error) {
    self.postMessage({ id, failed: String(error && error.message ? error.message : error) });
  }
};
