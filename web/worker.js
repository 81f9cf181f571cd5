// Runs TAVU's core, compiled to WebAssembly, away from the page, so that a long run does not
// freeze it. Message in: { args: [string], files: [{ name, bytes: Uint8Array }] }.
// Message out: { status, out: Uint8Array, err: Uint8Array, received: [{ any, first, last }] },
// or { failed: text } when the module could not run at all.
"use strict";

const corePromise = createTavuCore();

function field(bytes) {
  const out = new Uint8Array(4 + bytes.length);
  new DataView(out.buffer).setUint32(0, bytes.length, true);
  out.set(bytes, 4);
  return out;
}

function count(value) {
  const out = new Uint8Array(4);
  new DataView(out.buffer).setUint32(0, value, true);
  return out;
}

// Shift-JIS bytes of each character that has them, built once from the browser's decoder, which
// is all the browser offers for Shift-JIS.
let shiftJisOf = null;

function shiftJisTable() {
  const table = new Map();
  const decoder = new TextDecoder("shift_jis");
  const enter = (bytes) => {
    const text = decoder.decode(new Uint8Array(bytes));
    if (text.length === 1 && text !== "\ufffd" && !table.has(text)) table.set(text, bytes);
  };
  for (let byte = 0; byte < 0x80; ++byte) enter([byte]);
  for (let byte = 0xa1; byte <= 0xdf; ++byte) enter([byte]);
  for (let lead = 0x81; lead <= 0xfc; ++lead) {
    if (lead > 0x9f && lead < 0xe0) continue;
    for (let trail = 0x40; trail <= 0xfc; ++trail) {
      if (trail !== 0x7f) enter([lead, trail]);
    }
  }
  return table;
}

// A name as the bytes a Japanese command line would hand over, so that the messages that name
// it read back as it was typed; a character Shift-JIS lacks becomes "?".
function shiftJis(text) {
  if (shiftJisOf === null) shiftJisOf = shiftJisTable();
  const bytes = [];
  for (const character of text) bytes.push(...(shiftJisOf.get(character) || [0x3f]));
  return new Uint8Array(bytes);
}

function request(args, files) {
  const parts = [count(args.length)];
  for (const arg of args) parts.push(field(shiftJis(arg)));
  parts.push(count(files.length));
  for (const file of files) {
    parts.push(field(shiftJis(file.name)));
    parts.push(field(file.bytes));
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

function answer(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 4;
  const next = () => {
    const value = view.getUint32(at, true);
    at += 4;
    return value;
  };
  const block = () => {
    const size = next();
    const part = bytes.slice(at, at + size);
    at += size;
    return part;
  };
  const status = next();
  const out = block();
  const err = block();
  const received = [];
  for (let n = next(); n > 0; --n) {
    const any = next() === 1;
    const first = view.getInt32(at, true);
    at += 4;
    const last = view.getInt32(at, true);
    at += 4;
    received.push({ any, first, last });
  }
  return { status, out, err, received };
}

self.onmessage = async (event) => {
  try {
    const core = await corePromise;
    const input = request(event.data.args, event.data.files);
    const pointer = core._malloc(input.length);
    core.HEAPU8.set(input, pointer);
    const started = performance.now();
    const result = core._tavu_run(pointer, input.length);
    const elapsed = performance.now() - started;
    core._free(pointer);
    if (result === 0) {
      self.postMessage({ failed: "The run ran out of memory." });
      return;
    }
    const size = new DataView(core.HEAPU8.buffer, result, 4).getUint32(0, true);
    const reply = answer(core.HEAPU8.slice(result, result + size));
    core._free(result);
    reply.milliseconds = elapsed;
    self.postMessage(reply, [reply.out.buffer, reply.err.buffer]);
  } catch (error) {
    self.postMessage({ failed: String(error) });
  }
};
