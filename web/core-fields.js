// The fields of a request to the core, as its functions read them: a count is 32-bit
// little-endian, and a byte string its count and its bytes. Joined before each worker's script.
"use strict";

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
