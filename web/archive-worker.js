// Reads one archive away from the page, with libarchive compiled to WebAssembly (the build puts
// its glue code and module in front of this). The page sends { id, bytes: Uint8Array } and gets
// { id, entries: [{ path: Uint8Array, bytes: Uint8Array }] }, the files of the archive in its
// order, each path as the archive holds its bytes (a name may be Shift-JIS); or { id, failed }
// with the library's reason when the archive is damaged or of a kind it cannot read.
"use strict";

const kFile = 0o100000;  // an entry's type: a regular file (not a folder or a link)

const modulePromise = libarchive({
  wasmBinary: Uint8Array.from(atob(TAVU_ARCHIVE_WASM), (c) => c.charCodeAt(0)),
  // Given, so that the glue asks for no file beside it: the module's bytes are already here.
  locateFile: (name) => name,
});

function cString(heap, pointer) {
  let end = pointer;
  while (heap[end] !== 0) ++end;
  return heap.slice(pointer, end);
}

function read(module, bytes) {
  const reason = (archive) => {
    const pointer = module._archive_error_string(archive);
    return pointer ? new TextDecoder().decode(cString(module.HEAPU8, pointer)) : null;
  };
  const data = module._malloc(Math.max(bytes.length, 1));
  if (data === 0) throw new Error("out of memory");
  module.HEAPU8.set(bytes, data);
  const archive = module.cwrap("archive_open", "number", ["number", "number", "string", "string"])(
    data, bytes.length, null, "C");
  try {
    const entries = [];
    for (;;) {
      const entry = module._get_next_entry(archive);
      if (entry === 0) break;
      const size = module._archive_entry_size(entry);
      const path = cString(module.HEAPU8, module._archive_entry_pathname(entry));
      if (module._archive_entry_filetype(entry) !== kFile) {
        module._archive_read_data_skip(archive);
        continue;
      }
      // One byte more than the entry holds, so that the library reads to its end and checks it.
      const pointer = module._get_filedata(archive, size + 1);
      const failed = pointer <= 0 ? reason(archive) || "unreadable entry" : reason(archive);
      if (failed) return { failed };
      entries.push({ path, bytes: module.HEAPU8.slice(pointer, pointer + size) });
      module._free(pointer);
    }
    const failed = reason(archive);
    if (failed) return { failed };
    if (entries.length === 0) return { failed: "no file in it" };
    return { entries };
  } finally {
    if (archive) module._archive_close(archive);
    module._free(data);
  }
}

self.onmessage = async (event) => {
  const { id, bytes } = event.data;
  try {
    const answer = read(await modulePromise, bytes);
    const moved = answer.entries ? answer.entries.flatMap((entry) => [entry.path.buffer, entry.bytes.buffer]) : [];
    self.postMessage({ id, ...answer }, moved);
  } catch (error) {
    self.postMessage({ id, failed: String(error && error.message ? error.message : error) });
  }
};
