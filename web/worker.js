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

// Names and arguments go to the core as UTF-8, as a shell would hand them over.
function request(args, files) {
  const encoder = new TextEncoder();
  const parts = [count(args.length)];
  for (const arg of args) parts.push(field(encoder.encode(arg)));
  parts.push(count(files.length));
  for (const file of files) {
    parts.push(field(encoder.encode(file.name)));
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
