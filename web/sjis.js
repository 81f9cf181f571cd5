// Names as bytes. The core reads and writes names as the Shift-JIS bytes a bundle holds; a folder
// the browser reads gives its names as text, which goes back to those bytes here. The browser
// decodes Shift-JIS but has no encoder for it, so the table is the decoder's, turned round.
"use strict";

var TAVU_SJIS = (function () {
  const decoder = new TextDecoder("shift_jis");
  let table = null;  // character -> its bytes

  function build() {
    table = new Map();
    const add = (bytes) => {
      const text = decoder.decode(Uint8Array.from(bytes));
      if (text.length === 1 && text !== "\ufffd" && !table.has(text)) table.set(text, bytes);
    };
    for (let b = 0xa1; b <= 0xdf; ++b) add([b]);
    for (let lead = 0x81; lead <= 0xfc; ++lead) {
      if (lead > 0x9f && lead < 0xe0) continue;
      for (let trail = 0x40; trail <= 0xfc; ++trail) if (trail !== 0x7f) add([lead, trail]);
    }
  }

  // The text's bytes, and whether every character had a Shift-JIS form ("?" stands for the rest).
  function encode(text) {
    const bytes = [];
    let whole = true;
    for (const c of text) {
      const code = c.codePointAt(0);
      if (code < 0x80) {
        bytes.push(code);
        continue;
      }
      if (!table) build();
      const found = table.get(c);
      if (found) bytes.push(...found);
      else {
        bytes.push(0x3f);
        whole = false;
      }
    }
    return { bytes: Uint8Array.from(bytes), whole };
  }

  const decode = (bytes) => decoder.decode(bytes);
  const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

  return { encode, decode, same };
})();
