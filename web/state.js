// The page's one state, and what follows from it: the files in merge order with what is known of
// each, the options as typed, the run in flight and the result while its inputs stand; the
// command line the options stand for, each file's warnings, and the few helpers every drawing
// module uses. Only the page's actions (app.js) change the state; the rest reads it.
"use strict";

var TAVU = {};

TAVU.state = (function () {
  const kLineLimit = 2048;
  const $ = (id) => document.getElementById(id);

  const state = {
    // { id, name, label, bytes: Uint8Array, look: { lines, unrecognised, read, ... } or null, and for a
    // .cnf of a bundle: folder (the folder it was found in), from (the archive or folder it came
    // from), gather: what the core finds for its lines in its folder, or null until it answers;
    // for a .cnf added alone: alone, the names its lines give, once the core has looked them up }
    files: [],
    choosing: [],     // bundles with several .cnf files: { id, bundle, chosen: Set of indexes }
    bundleName: null, // the zip's name as typed; null for the one taken from the first file
    numbers: null,    // file id -> the object numbers it will receive, as the core works them out
    numbersAsked: null, // { run, files }: the inputs the numbers are being worked out for
    first: "0",       // the first object number as typed
    mode: "full",
    long: false,
    running: null,    // { id, files, args, folders } while a run is in flight
    result: null,     // { reply, files, args, folders } of the last run, while the inputs are unchanged
    notice: null,     // "gone", "again" (after a refusal) or "stopped": why there is no result any more
    // What could not be added, kept until dismissed: { id, name, what ("archive", "folder",
    // "noCnf", "kind" or "gone"), and what else its words need (reason, content, format) }
    refused: [],
    addProblems: [],  // the ids of the refusals of the last addition, said as they come
    said: "",         // what the last action did, for the status line: moved, added, removed
    language: "en",
  };

  function words() {
    return TAVU_WORDS[state.language];
  }

  // The first object number as typed: digits only, full-width digits read as their ASCII twins.
  function firstNumber() {
    const text = state.first.replace(/[\uff10-\uff19]/g, (d) => String.fromCharCode(d.charCodeAt(0) - 0xfee0))
      .replace(/^[\s\u3000]+|[\s\u3000]+$/g, "");
    if (text === "") return { error: "firstEmpty" };
    if (!/^[0-9]+$/.test(text)) return { error: "firstDigits" };
    const value = Number(text);
    if (value > 32767) return { error: "firstTooBig" };
    return { value, converted: text !== state.first };
  }

  // The command line the options stand for; the core adds "--" and the files by their places.
  function options() {
    const args = [];
    if (state.mode === "none") args.push("/N");
    if (state.mode === "only") args.push("/O");
    if (state.long) args.push("/L");
    args.push("/S" + firstNumber().value);
    return args;
  }

  // The lines a merge of the files would hold, counted as the core counts them when it merges:
  // a later file's first "[" and "=" lines are dropped, its first "(" line too when an earlier
  // file has one, and its "$" tables are joined, by place, with the earlier ones. Null while a
  // file's count is still being made.
  function mergedLines(files = state.files) {
    let total = 0;
    let sized = false;
    let tables = 0;
    for (const [index, file] of files.entries()) {
      const look = file.look;
      if (!look || look.failed) return null;
      total += index === 0 ? look.lines : look.lines - (sized && look.sizes > 0 ? 1 : 0) -
        (look.colours > 0 ? 1 : 0) - (look.memories > 0 ? 1 : 0) - Math.min(tables, look.tables);
      sized = sized || look.sizes > 0;
      tables = Math.max(tables, look.tables);
    }
    return total;
  }

  // The lines the core reads in a file; 0 while they are being counted.
  function linesOf(file) {
    return file.look && !file.look.failed ? file.look.lines : 0;
  }

  // A name that a file in the list already shows, or one that looks the same, gets the first
  // number behind it that makes it a name no file shows: a file may really be named "a (2)".
  function labelFor(name) {
    const same = (a, b) => a.normalize("NFC") === b.normalize("NFC");
    const shown = (label) => state.files.some((file) => same(file.label, label));
    if (!shown(name)) return name;
    for (let n = 2; ; ++n) {
      const label = name + " (" + n + ")";
      if (!shown(label)) return label;
    }
  }

  function place(id) {
    return state.files.findIndex((file) => file.id === id);
  }

  // Why a file gives the core no line: "empty", "blank" (only white space before its end or a
  // Ctrl-Z), or "stops" (a Ctrl-Z before any line); null when it gives lines or is not looked at.
  function noLineBecause(file) {
    if (!file.look || file.look.failed || file.look.lines > 0) return null;
    if (file.bytes.length === 0) return "empty";
    return file.look.read === file.bytes.length ? "blank" : "stops";
  }

  // Merged says what the merge did, not what it would do.
  function fileWarnings(file, merged = false) {
    const w = words();
    const warnings = [];
    if (file.look && !file.look.failed) {
      const none = noLineBecause(file);
      if (none === "empty") warnings.push(w.warnEmpty);
      else if (none === "blank") warnings.push(w.warnBlank);
      else if (none === null && file.look.unrecognised === file.look.lines) warnings.push(w.warnNoLine);
      if (file.look.read < file.bytes.length / 2) {
        warnings.push(w.warnCtrlZ(w.size(file.look.read), w.size(file.bytes.length)));
      }
      if (file.look.lines >= kLineLimit && !state.long) warnings.push(w.warnLong);
    }
    if (!/\.cnf$/i.test(file.name)) warnings.push(w.warnName);
    if (file.folder && file.folder.undecoded > 0) warnings.push(w.warnUndecoded(file.folder.undecoded));
    const copy = copyOf(file);
    if (copy) warnings.push(w.warnSame(copy.label, merged));
    return warnings;
  }

  // An earlier file of the list with exactly the same bytes, if there is one.
  function copyOf(file) {
    for (const earlier of state.files) {
      if (earlier === file) return null;
      if (earlier.bytes.length === file.bytes.length && TAVU_SJIS.same(earlier.bytes, file.bytes)) return earlier;
    }
    return null;
  }

  // What keeps a merge from being plain "Merged": a file's own warnings, and names it misses.
  function warningsOf(reply, files) {
    const w = words();
    const warned = [];
    for (const file of files) {
      const own = fileWarnings(file, true);
      if (own.length > 0) warned.push(w.warnedFile(file.label, w.sentences(own)));
    }
    if (reply.missing && reply.missing.length > 0) warned.push(w.warnMissing(reply.missing.length));
    return warned;
  }

  // The names, folded as Windows folds them, that the .cnf files added without a folder name:
  // none of them can be in a merge of those files alone. Null while one is still being looked up.
  function namedAlone(files) {
    const names = new Map();
    for (const file of files) {
      if (file.folder) continue;
      if (!file.alone) return null;
      for (const name of file.alone) names.set(name.replace(/[A-Z]/g, (c) => c.toLowerCase()), name);
    }
    return Array.from(names.values());
  }

  // What the outcome of a merge says first, and how it is shown: "good" only for a merge with
  // nothing left out, no warning and no note.
  function outcomeHead(result = state.result) {
    const w = words();
    const { reply, files, folders } = result;
    if (reply.failed || reply.status !== 0) return { tone: "bad", text: w.refusedHead, warned: [], notes: [] };
    const warned = warningsOf(reply, files);
    const alone = folders.length === 0 ? namedAlone(files) : null;
    const notes = alone && alone.length > 0 ? [w.noteAlone(alone.length)] : [];
    if (state.refused.length > 0) {
      return { tone: "warned", text: w.mergedLeftOut(files.length, state.refused), warned, notes, leftOut: true };
    }
    if (warned.length > 0) return { tone: "warned", text: w.mergedWarnings(files.length), warned, notes };
    if (notes.length > 0) return { tone: "warned", text: w.mergedNote(files.length), warned, notes };
    return { tone: "good", text: w.merged(files.length), warned, notes };
  }

  function bundleName(files = state.result ? state.result.files : state.files) {
    if (state.bundleName !== null) return state.bundleName;
    return files.length > 0 ? files[0].label.replace(/\.cnf$/i, "") : "merged";
  }

  // The name the zip and the .cnf inside it are given: as typed, less the ".zip" or ".cnf" that
  // each of them adds itself.
  function bundleStem(name = bundleName()) {
    let text = name.trim();
    while (/\.(zip|cnf)$/i.test(text)) text = text.slice(0, -4).trim();
    return text;
  }

  // What is wrong with the bundle's name (its stem), as a key of the words, or null.
  function bundleNameError(text, stored) {
    if (text === "") return "bundleNameEmpty";
    if (/[\\/:*?"<>|\u0000-\u001f]/.test(text)) return "bundleNameChars";
    // Windows opens a device for these names, whatever follows the first dot.
    if (/^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³]|conin\$|conout\$)(\.|$)/i.test(text)) return "bundleNameDevice";
    // The .cnf's name is stored as Shift-JIS, as every name of the bundle is.
    if (!TAVU_SJIS.encode(text).whole) return "bundleNameSjis";
    const inside = (text + ".cnf").toLowerCase();
    if (stored.some((one) => one.copied && TAVU_SJIS.decode(one.as).toLowerCase() === inside)) return "bundleNameTaken";
    return null;
  }

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function button(text, label, action, id, disabled, handler) {
    const b = element("button", "secondary", text);
    // The arrow only shows the way; the word it stands beside is in the button's name.
    const arrow = { up: "↑ ", down: "↓ " }[action];
    if (arrow) {
      const mark = element("span", "", arrow);
      mark.setAttribute("aria-hidden", "true");
      b.prepend(mark);
    }
    b.type = "button";
    b.setAttribute("aria-label", label);
    b.dataset.action = action;
    b.dataset.id = id;
    b.disabled = disabled;
    b.addEventListener("click", handler);
    return b;
  }

  return { state, kLineLimit, $, element, button, words, firstNumber, options, mergedLines, linesOf, labelFor, place,
    noLineBecause, fileWarnings, copyOf, warningsOf, namedAlone, outcomeHead, bundleName, bundleStem, bundleNameError };
})();
