// Reads one archive away from the page, with TAVU's core compiled to WebAssembly (the build puts
// its module in front of this), as the command line reads it. The page sends
// { id, name: Uint8Array, bytes: Uint8Array } and gets
//   { id, files: [{ path: Uint8Array, bytes: Uint8Array }], offered: [{ path, folder }] }
// the files in the archive's order, each path as the archive holds its bytes ("/" between
// folders; a name may be Shift-JIS), and the .cnf files it offers with their folders ("" or
// ending in "/"), as the core decides them; or { id, failed: the core's reason in English, code }
// when the archive is refused, code "not-archive" when it is not one at all.
"use strict";

const corePromise = createTavuCore();

function read(core, name, bytes) {
  const request = new Uint8Array(8 + name.length + bytes.length);
  request.set(field(name), 0);
  request.set(field(bytes), 4 + name.length);
  const pointer = core._malloc(request.length);
  if (pointer === 0) return { failed: "out of memory", code: "memory" };
  core.HEAPU8.set(request, pointer);
  const result = core._tavu_archive(pointer, request.length);
  core._free(pointer);
  if (result === 0) return { failed: "out of memory", code: "memory" };
  // Views into the core's memory, copied out one by one before it is freed.
  const heap = core.HEAPU8;
  const view = new DataView(heap.buffer);
  let at = result + 4;
  const count = () => {
    const value = view.getUint32(at, true);
    at += 4;
    return value;
  };
  const block = () => {
    const size = count();
    const part = heap.slice(at, at + size);
    at += size;
    return part;
  };
  const text = (bytes) => new TextDecoder().decode(bytes);
  const wasRead = count() === 1;
  const code = text(block());
  const reason = text(block());
  const files = [];
  for (let n = count(); n > 0; --n) files.push({ path: block(), bytes: block() });
  const offered = [];
  for (let n = count(); n > 0; --n) offered.push({ path: block(), folder: block() });
  core._free(result);
  return wasRead ? { files, offered } : { failed: reason, code };
}

self.onmessage = async (event) => {
  const { id, name, bytes } = event.data;
  try {
    const answer = read(await corePromise, name, bytes);
    const moved = answer.files ? answer.files.flatMap((file) => [file.path.buffer, file.bytes.buffer]) : [];
    self.postMessage({ id, ...answer }, moved);
  } catch (error) {
    self.postMessage({ id, failed: String(error && error.message ? error.message : error), code: "failed" });
  }
};
