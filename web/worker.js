// Runs TAVU's core, compiled to WebAssembly, away from the page, so that a long run does not
// freeze it. The page sends either
//   { kind: "run", run, options: [string], files: [Uint8Array],
//     folders (for bundles only): [[{ name: Uint8Array, bytes: Uint8Array }]], places: [folder index or -1] },
// answered with
//   { kind: "run", run, status, out: Uint8Array, err: Uint8Array, received: [{ any, first, last }],
//     stored: [{ folder, name, as, copied, renamed, same, lines }], missing: [{ file, line, name, names }], milliseconds }
// (stored and missing only from a run over folders: what the core stores under which name, and
// the names it found no file for, with the line's index as the core counts, from 0, and what
// each names in the bundle all the same: a place in stored, "here", or null),
// or { kind: "look", file, bytes: Uint8Array }, answered with
//   { kind: "look", file, lines, unrecognised, read, sizes, colours, memories, tables, content, format }
// (sizes to tables the counts of its "(", "[", "=" and "$" lines; content "text", or "archive",
// "picture" or "binary" for a file the page does not take, and format the signature's name).
// or { kind: "gather", file, ... } and { kind: "numbers", ... }: runs as well, answered as a run is.
// Either answer is { kind, run or file, failed: text } when the module could not give it.
// The list's files go by their place in it: only the names of a bundle's files reach the core.
"use strict";

const corePromise = createTavuCore();

const kNoFolder = 0xffffffff;

function request(options, files, folders, places) {
  const ascii = new TextEncoder();  // the page's options are plain ASCII
  const parts = [count(options.length)];
  for (const option of options) parts.push(field(ascii.encode(option)));
  parts.push(count(files.length));
  for (const bytes of files) parts.push(field(bytes));
  // Without folders the request ends here, as it always has.
  if (folders) {
    parts.push(count(folders.length));
    for (const entries of folders) {
      parts.push(count(entries.length));
      for (const entry of entries) parts.push(field(entry.name), field(entry.bytes));
    }
    for (const place of places) parts.push(count(place < 0 ? kNoFolder : place));
  }
  const size = parts.reduce((sum, part) => sum + part.length, 0);
  const whole = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole;
}

function reader(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 4;
  return {
    more() {
      return at < bytes.length;
    },
    next() {
      const value = view.getUint32(at, true);
      at += 4;
      return value;
    },
    signed() {
      const value = view.getInt32(at, true);
      at += 4;
      return value;
    },
    block() {
      const size = this.next();
      const part = bytes.slice(at, at + size);
      at += size;
      return part;
    },
  };
}

function runAnswer(bytes) {
  const fields = reader(bytes);
  const status = fields.next();
  const out = fields.block();
  const err = fields.block();
  const received = [];
  for (let n = fields.next(); n > 0; --n) {
    const any = fields.next() === 1;
    const first = fields.signed();
    const last = fields.signed();
    received.push({ any, first, last });
  }
  const stored = [];
  const missing = [];
  // A core that does not gather ends its answer here.
  const gathered = fields.more();
  if (gathered) {
    for (let n = fields.next(); n > 0; --n) {
      const folder = fields.next();
      const name = fields.block();
      const as = fields.block();
      const flags = fields.next();
      const lines = fields.next();
      stored.push({ folder, name, as, copied: (flags & 1) !== 0, renamed: (flags & 2) !== 0, same: (flags & 4) !== 0, lines });
    }
    for (let n = fields.next(); n > 0; --n) {
      const file = fields.next();
      const line = fields.next();
      const name = fields.block();
      const reach = fields.next();
      const stored = fields.next();
      // What the name finds in the bundle all the same: a file stored from another place, or one
      // that was there before.
      missing.push({ file, line, name, names: reach === 1 ? stored : reach === 2 ? "here" : null });
    }
  }
  return { status, out, err, received, gathered, stored, missing };
}

// Calls one of the core's functions on the bytes, and hands its answer, copied out, to read.
function call(core, name, input, read) {
  const pointer = core._malloc(Math.max(input.length, 1));
  if (pointer === 0) return null;
  core.HEAPU8.set(input, pointer);
  const result = core[name](pointer, input.length);
  core._free(pointer);
  if (result === 0) return null;
  const size = new DataView(core.HEAPU8.buffer, result, 4).getUint32(0, true);
  const answer = read(core.HEAPU8.slice(result, result + size));
  core._free(result);
  return answer;
}

self.onmessage = async (event) => {
  const message = event.data;
  // "gather" is a run of one file of a bundle over its folder, to see what its lines name.
  const tag = message.kind === "look" ? { kind: "look", file: message.file } : { kind: message.kind, run: message.run, file: message.file };
  try {
    const core = await corePromise;
    if (message.kind === "look") {
      const look = call(core, "_tavu_look", message.bytes, (bytes) => {
        const fields = reader(bytes);
        return { lines: fields.next(), unrecognised: fields.next(), read: fields.next(),
          sizes: fields.next(), colours: fields.next(), memories: fields.next(), tables: fields.next(),
          content: ["text", "archive", "picture", "binary"][fields.next()] || "binary",
          format: new TextDecoder().decode(fields.block()) };
      });
      self.postMessage(look ? { ...tag, ...look } : { ...tag, failed: "memory" });
      return;
    }
    const started = performance.now();
    const reply = call(core, "_tavu_run", request(message.options, message.files, message.folders, message.places), runAnswer);
    if (reply === null) {
      self.postMessage({ ...tag, failed: "memory" });
      return;
    }
    reply.milliseconds = performance.now() - started;
    self.postMessage({ ...tag, ...reply }, [reply.out.buffer, reply.err.buffer]);
  } catch (error) {
    self.postMessage({ ...tag, failed: String(error) });
  }
};
