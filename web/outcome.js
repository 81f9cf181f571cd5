// The outcome of a merge: the status of the run in plain words, what went wrong and the field
// that fixes it, the zip of a bundle and what it holds, the object numbers, the command line's
// own messages as it prints them, and the preview. Drawn only from a result of the inputs as
// they stand.
"use strict";

TAVU.outcome = (function () {
  const kMarks = 79;  // the marks of a full progress bar on standard error
  const kPreviewBytes = 64 * 1024;  // a longer preview takes the page a noticeable pause to lay out
  const kPreviewBlockLines = 50;  // lines laid out together, once in view
  const kCollapseOver = 10;  // more messages of one kind than this, over all the files, are shown as a count
  const { state, $, element, words, noLineBecause, mergedLines, outcomeHead, bundleName, bundleStem, bundleNameError } = TAVU.state;
  const shiftJis = new TextDecoder("shift_jis");
  let downloadUrl = null;  // merged.cnf alone
  let zipUrl = null;
  let made = null;  // { result, name, zip }: the zip made last, kept while its result is shown

  function clearResult() {
    $("outcome").hidden = true;
    $("alert").textContent = "";
    $("messages").replaceChildren();
    $("messages-box").hidden = true;
    $("messages-note").hidden = true;
    $("download-row").hidden = true;
    $("numbers").hidden = true;
    $("shared-box").hidden = true;
    $("preview-box").hidden = true;
    $("bundle-row").hidden = true;
    $("gathered-box").hidden = true;
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = null;
  }

  // The entry of a folder by its name's bytes: a bundle has hundreds, looked up as many times.
  const byName = new WeakMap();  // folder -> its entries by name, one character a byte
  const keyOf = (bytes) => String.fromCharCode.apply(null, bytes);
  function entryOf(folder, name) {
    if (!byName.has(folder)) {
      const entries = new Map();
      for (const entry of folder.entries) if (!entries.has(keyOf(entry.name))) entries.set(keyOf(entry.name), entry);
      byName.set(folder, entries);
    }
    return byName.get(folder).get(keyOf(name));
  }

  // The zip: the merged .cnf first, then every file the core stores, in the order it names them,
  // under the very name bytes it gives them, with the bytes of the entries they came from.
  function bundleEntries(reply, folders, name) {
    const entries = [{ name: TAVU_SJIS.encode(name + ".cnf").bytes, bytes: reply.out }];
    for (const one of reply.stored) {
      if (one.copied) entries.push({ name: one.as, bytes: entryOf(folders[one.folder], one.name).bytes });
    }
    return entries;
  }

  function showZip() {
    const w = words();
    const { reply, folders } = state.result;
    const name = bundleStem();
    const error = bundleNameError(name, reply.stored);
    const field = $("bundle-name");
    if (document.activeElement !== field) field.value = bundleName();
    field.setAttribute("aria-invalid", error ? "true" : "false");
    $("bundle-name-error").hidden = !error;
    $("bundle-name-error").textContent = error ? w[error] : "";
    const link = $("download-zip");
    link.textContent = w.downloadZip(name || "…");
    if (error) {
      withdrawZip(link);
      link.setAttribute("aria-describedby", "bundle-name-error");
      $("zip-size").textContent = "";
    } else if (made && made.result === state.result && made.name === name) {
      offerZip(made.zip, name);
    } else {
      // Made away from the page; offered once it is there, if it is still the one wanted.
      withdrawZip(link);
      link.dataset.state = "making";
      $("zip-size").textContent = w.zipMaking;
      const result = state.result;
      const wanted = () => state.result === result && bundleStem() === name;
      TAVU_ZIP.write(bundleEntries(reply, folders, name)).then((zip) => {
        if (!wanted()) return;
        made = { result, name, zip };
        offerZip(zip, name);
      }, (failure) => {
        if (wanted()) $("zip-size").textContent = words().zipFailed(failure.message);
      });
    }
    $("bundle-row").hidden = false;
    showSummary($("outcome-summary"), error ? [{ field: "bundle-name", text: w[error] }] : []);
    return error;
  }

  function withdrawZip(link) {
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = null;
    link.removeAttribute("href");
    link.setAttribute("aria-disabled", "true");
    link.dataset.state = "none";
  }

  function offerZip(zip, name) {
    const w = words();
    const link = $("download-zip");
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = URL.createObjectURL(new Blob([zip], { type: "application/zip" }));
    link.href = zipUrl;
    link.download = name + ".zip";
    link.removeAttribute("aria-disabled");
    link.removeAttribute("aria-describedby");
    link.dataset.state = "ready";
    const { reply } = state.result;
    const stored = reply.stored.filter((one) => one.copied).length;
    $("zip-size").textContent = w.zipSize(w.size(zip.length), stored + 1, stored, stored + missingNames(reply).length);
  }

  // The names that found no file, each once, as Windows tells names apart.
  function missingNames(reply) {
    const names = new Map();
    for (const one of reply.missing) {
      const name = TAVU_SJIS.decode(one.name);
      names.set(name.replace(/[A-Z]/g, (c) => c.toLowerCase()), name);
    }
    return Array.from(names.values());
  }

  // The name each renamed file's lines wrote, by the name it is stored under, from the core's
  // Renamed messages.
  function writtenNames(err) {
    const written = new Map();
    const renamed = /^TAVU : Renamed  filename = \u0000\d+\u0000  line = \d+ : (.*) -> (.*)$/;
    for (const line of shiftJis.decode(err).split("\r\n")) {
      const match = renamed.exec(line);
      if (match && !written.has(match[2])) written.set(match[2], match[1]);
    }
    return written;
  }

  // Whether the folder holds the very files, names and bytes, of an earlier folder of the run:
  // the same archive or folder added twice. -> that earlier folder, or null.
  function copiedFolder(folders, folder) {
    const sameEntries = (a, b) => a.length === b.length && a.every((entry, n) =>
      TAVU_SJIS.same(entry.name, b[n].name) && entry.bytes.length === b[n].bytes.length && TAVU_SJIS.same(entry.bytes, b[n].bytes));
    return folders.slice(0, folders.indexOf(folder)).find((earlier) => sameEntries(earlier.entries, folder.entries)) || null;
  }

  // In plain words: what was renamed and why, what is stored once, what was missing.
  function showGathered(reply, files, folders) {
    const w = words();
    const box = $("gathered");
    box.replaceChildren();
    const whereOf = (one) => folders[one.folder].label;
    // What was done well for the user, when there is much of it, is a count that opens into its
    // list; what the bundle lacks is always in view.
    const list = (heading, items, { fold = false } = {}) => {
      if (items.length === 0) return;
      box.append(element("h4", "", heading));
      const ul = element("ul");
      for (const text of items) ul.append(element("li", "", text));
      if (fold && items.length > kCollapseOver) {
        const group = element("details", "group");
        group.append(element("summary", "", w.gatheredFiles(items.length)), ul);
        box.append(group);
      } else {
        box.append(ul);
      }
    };
    const copied = reply.stored.filter((one) => one.copied);
    box.append(element("p", "", w.gatheredCount(copied.length)));
    // Named, where it can be, by the file stored before it under the name its lines wrote.
    const foldedText = (text) => text.replace(/[A-Z]/g, (c) => c.toLowerCase());
    // Each stored name is decoded and folded once: a bundle stores hundreds.
    const foldedOf = new Map();
    const folded = (bytes) => {
      if (!foldedOf.has(bytes)) foldedOf.set(bytes, foldedText(TAVU_SJIS.decode(bytes)));
      return foldedOf.get(bytes);
    };
    // The earlier files renamed from the same name took the numbers below this one's. The names
    // are compared as the lines write them: the earlier file, not renamed, is stored under its
    // lines' name, and this one's is in the core's Renamed message. One pass, with the files
    // stored so far by their folded names.
    const written = writtenNames(reply.err);
    const writtenOf = (one) => written.get(TAVU_SJIS.decode(one.as)) || TAVU_SJIS.decode(one.name);
    const firstStoredAs = new Map();  // folded stored name -> the first file stored under it
    const renamedFrom = new Map();  // folded written name -> the files stored so far renamed from it
    const renamed = [];
    for (const one of reply.stored) {
      if (one.renamed && !one.same) {
        const as = TAVU_SJIS.decode(one.as);
        const name = writtenOf(one);
        const earlier = firstStoredAs.get(foldedText(name));
        renamed.push(w.renamedItem({ where: whereOf(one), name, as, lines: one.lines,
          earlier: earlier ? { where: whereOf(earlier), name: TAVU_SJIS.decode(earlier.as) } : null,
          caseOnly: Boolean(earlier) && TAVU_SJIS.decode(earlier.as) !== name,
          taken: (renamedFrom.get(foldedText(name)) || [])
            .map((other) => ({ where: whereOf(other), name: writtenOf(other), as: TAVU_SJIS.decode(other.as) })) }));
      }
      if (!one.copied) continue;
      if (!firstStoredAs.has(folded(one.as))) firstStoredAs.set(folded(one.as), one);
      if (one.renamed) {
        const key = foldedText(writtenOf(one));
        renamedFrom.set(key, (renamedFrom.get(key) || []).concat([one]));
      }
    }
    list(w.renamedHeading, renamed, { fold: true });
    // Named by the copy stored before it with those bytes, where the bundle has it.
    const bytesOf = (one) => entryOf(folders[one.folder], one.name).bytes;
    // A folder added twice is said once, for all its files.
    const copies = new Map(folders.map((folder, n) => [n, copiedFolder(folders, folder)]));
    const sameFolders = new Set();
    list(w.sameHeading, reply.stored.filter((one) => one.same).map((one) => {
      const copy = copies.get(one.folder);
      if (copy) {
        if (sameFolders.has(one.folder)) return null;
        sameFolders.add(one.folder);
        return w.sameBundle(folders[one.folder].label, copy.label, reply.stored.filter((other) => other.folder === one.folder).length);
      }
      const mine = bytesOf(one);
      const earlier = copied.find((other) => TAVU_SJIS.same(bytesOf(other), mine));
      return w.sameItem(whereOf(one), TAVU_SJIS.decode(one.name),
        earlier ? whereOf(earlier) : "", TAVU_SJIS.decode(earlier ? earlier.as : one.as));
    }).filter(Boolean), { fold: true });
    const lines = new Map();
    for (const one of reply.missing) {
      if (!lines.has(one.file)) {
        lines.set(one.file, editorLines(files[one.file].bytes, reply.missing.filter((m) => m.file === one.file).map((m) => m.line)));
      }
    }
    // A name that finds another file of the bundle all the same says which.
    const namesOther = (one) => one.names !== null && one.names !== undefined;
    const namedItem = (one) => w.missingNames(files[one.file].label, lines.get(one.file).get(one.line),
      TAVU_SJIS.decode(one.name), one.names === "here" ? "" : whereOf(reply.stored[one.names]));
    // A .cnf added alone has no folder to miss its names from: said once, for all its names.
    const alone = new Map();
    for (const one of reply.missing) {
      if (files[one.file].folder || namesOther(one)) continue;
      if (!alone.has(one.file)) alone.set(one.file, []);
      const name = TAVU_SJIS.decode(one.name);
      if (!alone.get(one.file).includes(name)) alone.get(one.file).push(name);
    }
    list(w.missingHeading, [
      ...reply.missing.filter((one) => files[one.file].folder || namesOther(one)).map((one) => namesOther(one) ? namedItem(one) :
        w.missingItem(files[one.file].label, lines.get(one.file).get(one.line), TAVU_SJIS.decode(one.name))),
      ...Array.from(alone, ([file, names]) => w.missingAlone(files[file].label, names)),
    ]);
    $("gathered-box").hidden = false;
  }

  // Standard error, line by line, with what each line is about; a file is named by its place.
  function readMessages(err) {
    const lines = shiftJis.decode(err).split("\r\n");
    if (lines[lines.length - 1] === "") lines.pop();
    const who = "\u0000(\\d+)\u0000";
    const patterns = [
      ["shared", new RegExp("^TAVU : Warning  filename = " + who + "  line = (\\d+) : (.*) is also in " + who + "$")],
      ["missing", new RegExp("^TAVU : Warning  filename = " + who + "  line = (\\d+) : .* not found$")],
      ["renamed", new RegExp("^TAVU : Renamed  filename = " + who + "  line = (\\d+) : ")],
      ["unknown", new RegExp("^TAVU : Warning  filename = " + who + "  line = (\\d+) : ")],
      ["convert", new RegExp("^TAVU : Convert \\.\\.\\." + who + "$")],
      ["refusal", new RegExp("^TAVU : (Can't read!|Cnf_file is too long!|Convertr error!) : " + who + "$")],
      ["refusal", /^(TAVU : Can't write! : standard output|Abnormal program termination)$/],
    ];
    let current = null;  // the file whose progress the marks show
    const read = [];
    for (const line of lines) {
      const marks = /^o+/.exec(line);
      if (marks) read.push({ kind: "marks", count: marks[0].length, file: current });
      const text = marks ? line.slice(marks[0].length) : line;
      if (marks && text === "") continue;
      let entry = { kind: "other", text };
      for (const [kind, pattern] of patterns) {
        const match = pattern.exec(text);
        if (!match) continue;
        entry = { kind, text, match };
        if (kind === "shared") Object.assign(entry, { file: +match[1], line: +match[2], name: match[3], earlier: +match[4] });
        if (["unknown", "convert", "missing", "renamed"].includes(kind)) entry.file = +match[1];
        if (kind === "refusal" && match[2] !== undefined) Object.assign(entry, { why: match[1], file: +match[2] });
        break;
      }
      if (entry.kind === "convert") current = entry.file;
      read.push(entry);
    }
    return read;
  }

  // The messages in the command line's order, but a kind of which there are many (warnings of
  // one kind, or the Convert lines with their progress bars) is shown as a count that opens into
  // its list, placed where the first of them stands: over all the files, not one file at a time.
  function showMessages(read, files) {
    const w = words();
    const box = $("messages");
    const named = (text) => text.replace(/\u0000(\d+)\u0000/g, (all, n) => (files[n] ? files[n].label : all));
    const labelOf = (n) => (n !== null && files[n] ? files[n].label : "");
    const kindOf = (entry) => (entry.kind === "marks" ? "convert" : entry.kind);
    const folds = new Map();  // kind -> { group, files: Set }
    const counts = new Map();
    for (const entry of read) {
      if (entry.kind !== "marks") counts.set(entry.kind, (counts.get(entry.kind) || 0) + 1);
    }
    for (const entry of read) {
      let node;
      if (entry.kind === "marks") {
        node = element("progress");
        node.max = kMarks;
        node.value = entry.count;
        node.setAttribute("aria-label", w.progressOf(labelOf(entry.file)));
      } else {
        node = element("div", "line", named(entry.text));
        if (entry.kind === "refusal") node.classList.add("refusal");
      }
      const kind = kindOf(entry);
      if (!["unknown", "shared", "convert", "missing", "renamed"].includes(kind) || (counts.get(kind) || 0) <= kCollapseOver) {
        box.append(node);
        continue;
      }
      if (!folds.has(kind)) {
        const group = element("details", "group");
        group.dataset.kind = kind;
        group.append(element("summary"));
        box.append(group);
        folds.set(kind, { group, files: new Set() });
      }
      const fold = folds.get(kind);
      fold.group.append(node);
      if (entry.kind !== "marks" && entry.file !== undefined) fold.files.add(entry.file);
    }
    const labels = { unknown: w.warningsUnknown, shared: w.warningsShared, convert: w.convertedFiles,
      missing: w.warningsMissing, renamed: w.renamedLines };
    for (const [kind, fold] of folds) {
      fold.group.querySelector("summary").textContent =
        labels[kind](counts.get(kind), Array.from(fold.files, labelOf));
    }
    $("messages-box").hidden = read.length === 0;
    // A name with "(2)" is the page's own, for files of one name; the command line never prints it.
    const renamed = files.filter((file) => file.label !== file.name && named(read.map((entry) => entry.text || "").join("\n")).includes(file.label));
    $("messages-note").hidden = renamed.length === 0;
    $("messages-note").textContent = renamed.length === 0 ? "" : w.labelsNote(renamed.map((file) => [file.label, file.name]));
  }

  function explain(reply, read, files) {
    const w = words();
    if (reply.failed) return reply.failed === "memory" ? w.whyMemory : w.whyFailed;
    if (reply.status === 2) return w.whyUsage;
    if (reply.status === 3) return w.whyMemory;
    const refusal = read.find((entry) => entry.kind === "refusal");
    if (!refusal || refusal.file === undefined) return w.whyWrite;
    const file = files[refusal.file];
    if (refusal.why === "Can't read!") {
      const none = noLineBecause(file);
      return none === "empty" ? w.whyEmpty(file.label) : none === "blank" ? w.whyBlank(file.label) : w.whyNotText(file.label);
    }
    if (refusal.why === "Convertr error!") return { text: w.whyNumbers(file.label), fix: "first" };
    // Too long: the file itself, before it converts, or the merge, after it did.
    const converted = read.some((entry) => entry.kind === "convert" && entry.file === refusal.file);
    // A count not yet made is left out rather than guessed; the total is the one the core made.
    if (!converted) return { text: w.whyTooLongFile(file.label, mergedLines([file])), fix: "long" };
    return { text: w.whyTooLongTotal(file.label, mergedLines(files.slice(0, refusal.file + 1))), fix: "long" };
  }

  // At the top of the outcome, a link to each field that fixes what went wrong: [{ field, text }].
  function showSummary(box, faults) {
    box.replaceChildren();
    box.hidden = faults.length === 0;
    if (faults.length === 0) return;
    const w = words();
    box.append(element("h3", "", w.summaryHeading));
    const list = element("ul");
    for (const { field, text } of faults) {
      const link = element("a", "", text);
      link.href = "#" + field;
      // The field itself takes the focus, where the browser would only scroll to it.
      link.addEventListener("click", (event) => {
        event.preventDefault();
        $(field).focus();
      });
      const item = element("li");
      item.append(link);
      list.append(item);
    }
    box.append(list);
  }

  function showNumbers(received, files) {
    const w = words();
    const body = $("numbers").querySelector("tbody");
    body.replaceChildren();
    received.forEach((numbers, index) => {
      const row = element("tr");
      row.append(element("td", "", files[index].label),
        element("td", "", numbers.any ? w.numbersRange(numbers.first, numbers.last) : w.numbersNone));
      body.append(row);
    });
    $("numbers").hidden = received.length === 0;
  }

  // The line at each of the indexes, as an editor numbers it from 1. The core's index counts
  // the lines it reads: it skips blank lines and joins a "$" line's continuation lines to it, as
  // here, and it drops every CR, so that only a line feed ends a line.
  function editorLines(bytes, indexes) {
    const stop = bytes.indexOf(0x1a);
    const end = stop < 0 ? bytes.length : stop;
    const blank = (c) => c === 0x20 || (c >= 0x09 && c <= 0x0d);
    let at = 0;
    let line = 1;
    const peek = () => {
      while (at < end && bytes[at] === 0x0d) ++at;
      return at < end ? bytes[at] : -1;
    };
    // Passes one line, and says whether it held anything but white space.
    const pass = () => {
      let filled = false;
      for (; at < end && bytes[at] !== 0x0a; ++at) filled = filled || !blank(bytes[at]);
      if (at < end) {
        ++at;
        ++line;
      }
      return filled;
    };
    const found = new Map();
    const wanted = new Set(indexes);
    const last = indexes.reduce((most, index) => Math.max(most, index), 0);
    for (let index = 0; index <= last; ++index) {
      for (let c = peek(); c >= 0 && blank(c); c = peek()) {
        if (c === 0x0a) ++line;
        ++at;
      }
      if (at >= end) break;
      if (wanted.has(index)) found.set(index, line);
      const table = bytes[at] === 0x24;
      pass();
      while (table && peek() === 0x20 && pass()) {
        // a continuation line, joined to the table
      }
    }
    return found;
  }

  function showShared(read, files) {
    const w = words();
    const list = element("ul");
    list.id = "shared";
    const entries = read.filter((one) => one.kind === "shared");
    const lines = new Map();
    for (const file of new Set(entries.map((one) => one.file))) {
      lines.set(file, editorLines(files[file].bytes, entries.filter((one) => one.file === file).map((one) => one.line)));
    }
    for (const entry of entries) {
      list.append(element("li", "", w.sharedItem(entry.name, files[entry.file].label, lines.get(entry.file).get(entry.line),
        files[entry.earlier] ? files[entry.earlier].label : "")));
    }
    // Many are shown as a count that opens into the list.
    if (entries.length > kCollapseOver) {
      const fold = element("details", "group");
      fold.append(element("summary", "", w.sharedCount(entries.length, new Set(entries.map((one) => one.file)).size)), list);
      $("shared-list").replaceChildren(fold);
    } else {
      $("shared-list").replaceChildren(list);
    }
    $("shared-box").hidden = entries.length === 0;
  }

  function showPreview(out) {
    const w = words();
    let shown = out;
    if (out.length > kPreviewBytes) {
      // Cut at a line end, so that no two-byte character is split.
      let end = kPreviewBytes;
      while (end > 0 && out[end - 1] !== 0x0a) --end;
      shown = out.subarray(0, end);
    }
    // In blocks of lines that the browser lays out only once they scroll into view: laying out a
    // long text whole was most of the time from a merge's reply to its outcome.
    const lines = shiftJis.decode(shown).split(/(?<=\n)/);
    const blocks = [];
    for (let at = 0; at < lines.length; at += kPreviewBlockLines) {
      const some = lines.slice(at, at + kPreviewBlockLines);
      const block = element("span", "lines", some.join(""));
      // Its height until then, so that the scroll bar is right from the start.
      block.style.setProperty("--lines", some.length);
      blocks.push(block);
    }
    $("preview").replaceChildren(...blocks);
    $("preview-note").textContent = shown.length < out.length ? w.previewCut(w.size(shown.length), w.size(out.length)) : "";
    $("preview-box").hidden = false;
  }

  // Draws the result in full; called when a run replies and when the language changes.
  function showResult() {
    clearResult();
    if (!state.result) return;
    const w = words();
    const { reply, files } = state.result;
    const read = reply.failed ? [] : readMessages(reply.err);
    const outcome = $("outcome");
    outcome.hidden = false;
    const good = !reply.failed && reply.status === 0;
    const head = outcomeHead();
    outcome.className = "outcome " + head.tone;
    $("outcome-head").textContent = head.text;
    showSummary($("outcome-summary"), []);
    const why = $("outcome-why");
    why.replaceChildren();
    const said = [...(head.leftOut ? [w.leftOutWay(state.refused.length)] : []), ...head.warned, ...head.notes];
    if (said.length > 0) {
      const list = element("ul", "warnings");
      for (const text of said) list.append(element("li", "", text));
      why.append(list);
    }
    if (!reply.failed) showMessages(read, files);
    if (good) {
      downloadUrl = URL.createObjectURL(new Blob([reply.out], { type: "application/octet-stream" }));
      $("download").href = downloadUrl;
      $("size").textContent = w.downloadSize(w.size(reply.out.length));
      $("download-row").hidden = false;
      if (state.result.folders.length > 0) {
        showZip();
        showGathered(reply, files, state.result.folders);
      }
      showShared(read, files);
      showNumbers(reply.received, files);
      showPreview(reply.out);
      return;
    }
    const explained = explain(reply, read, files);
    const reason = typeof explained === "string" ? explained : explained.text;
    const fixes = { long: { field: "long", text: w.fixLong }, first: { field: "first", text: w.fixFirst } };
    if (explained.fix) showSummary($("outcome-summary"), [fixes[explained.fix]]);
    why.append(element("p", "", reason));
    // Said at once, and beside the command line's own words.
    $("alert").textContent = w.sentences([w.refusedHead, reason]);
  }

  return { clearResult, showResult, showZip };
})();
