// The zip writer's worker, with the core compiled to WebAssembly in front of it for zlib's
// deflate: { id, entries } in, { id, zip: Uint8Array } or { id, failed } out.
"use strict";

const corePromise = createTavuCore();

function deflater(core) {
  return (bytes) => {
    const pointer = core._malloc(Math.max(bytes.length, 1));
    if (pointer === 0) throw new Error("out of memory");
    core.HEAPU8.set(bytes, pointer);
    const result = core._tavu_deflate(pointer, bytes.length);
    core._free(pointer);
    if (result === 0) throw new Error("out of memory");
    const view = new DataView(core.HEAPU8.buffer, result, 8);
    const size = view.getUint32(0, true);
    const crc = view.getUint32(4, true);
    const packed = core.HEAPU8.slice(result + 8, result + size);
    core._free(result);
    return { packed, crc };
  };
}

// The browser compiles code in full only once it has run a while, and the first zip would be made
// before that. A zip of some text, made as the worker starts and dropped, does it ahead.
corePromise.then((core) => {
  const text = new TextEncoder().encode("#0 a.cel *0 ; a line of a .cnf file\r\n".repeat(30));
  TAVU_ZIP.writeNow(Array.from({ length: 300 }, () => ({ name: text.subarray(3, 8), bytes: text })), deflater(core));
});

self.onmessage = async (event) => {
  const { id, entries } = event.data;
  try {
    const zip = TAVU_ZIP.writeNow(entries, deflater(await corePromise));
    self.postMessage({ id, zip }, [zip.buffer]);
  } catch (error) {
    self.postMessage({ id, failed: String(error && error.message ? error.message : error) });
  }
};
