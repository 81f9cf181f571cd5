// Writes the merged bundle as one zip, in a worker of its own, so that a bundle of many files does
// not hold up the page. The core's zlib deflates; the headers are written here, where each name is
// the very bytes the core stores (Shift-JIS, as the bundles hold them). So no entry is marked
// UTF-8, and the local and central headers say the same.
//
// The same entries give the same bytes: they go in the order given, each with one fixed time
// stamp (1980-01-01 00:00, the first a zip can hold). The zip says it was made on Unix: for that
// maker, unzip takes names as bytes and writes them as they are; for MS-DOS it would translate
// them from an old code page. A Japanese Windows reads such names in its own code page.
//
// The page calls TAVU_ZIP.write(entries), a promise of the zip; the worker, built from the core,
// this file and zip-worker.js, calls TAVU_ZIP.writeNow(entries, deflate) itself, deflate giving
// an entry's bytes deflated and their CRC-32, as { packed, crc }.
"use strict";

var TAVU_ZIP = (function () {
  const kDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, in MS-DOS form
  const kTime = 0;
  const kVersion = 20;  // deflate needs 2.0
  const kMadeBy = (3 << 8) | kVersion;  // Unix
  const kFileMode = 0o100644;  // a plain file, readable by all
  const kMost = 0xffffffff;  // sizes and offsets past this would need zip64, which a bundle never does

  // entries: [{ name: Uint8Array, bytes: Uint8Array }] -> Uint8Array
  function writeNow(entries, deflate) {
    if (entries.length > 0xffff) throw new Error("more than 65535 files");
    const parts = [];
    const centrals = [];
    let offset = 0;
    for (const { name, bytes } of entries) {
      const { packed, crc } = deflate(bytes);
      // A file deflate cannot shrink is stored as it is.
      const method = packed.length < bytes.length ? 8 : 0;
      const data = method === 8 ? packed : bytes;
      if (bytes.length > kMost || offset + 30 + name.length + data.length > kMost) throw new Error("the zip would pass 4 GB");
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, kVersion, true);
      local.setUint16(6, 0, true);  // flags: no UTF-8 name, no data descriptor
      local.setUint16(8, method, true);
      local.setUint16(10, kTime, true);
      local.setUint16(12, kDate, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, data.length, true);
      local.setUint32(22, bytes.length, true);
      local.setUint16(26, name.length, true);
      local.setUint16(28, 0, true);
      const central = new DataView(new ArrayBuffer(46));
      central.setUint32(0, 0x02014b50, true);
      central.setUint16(4, kMadeBy, true);
      for (let at = 4; at < 30; ++at) central.setUint8(at + 2, local.getUint8(at));  // the fields both headers share
      // Comment length, disk number and internal attributes stay 0.
      central.setUint32(38, (kFileMode << 16) >>> 0, true);
      central.setUint32(42, offset, true);
      parts.push(new Uint8Array(local.buffer), name, data);
      centrals.push(new Uint8Array(central.buffer), name);
      offset += 30 + name.length + data.length;
    }
    const directorySize = centrals.reduce((sum, part) => sum + part.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true);
    end.setUint32(12, directorySize, true);
    end.setUint32(16, offset, true);
    const all = [...parts, ...centrals, new Uint8Array(end.buffer)];
    const whole = new Uint8Array(offset + directorySize + 22);
    let at = 0;
    for (const part of all) {
      whole.set(part, at);
      at += part.length;
    }
    return whole;
  }

  let askZipWorker = null;
  const zipWorker = () => askZipWorker || (askZipWorker = TAVU_WORKER_CALLS.caller(TAVU_ZIP_WORKER_SOURCE, "the zip writer stopped"));
  const prepare = () => zipWorker().start();

  function write(entries) {
    return zipWorker()({ entries }).then((answer) => (answer.zip ? answer.zip : Promise.reject(new Error(answer.failed))));
  }

  return { prepare, write, writeNow };
})();
