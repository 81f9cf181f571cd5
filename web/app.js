// The page: keeps the files in merge order, turns the options into the command line's arguments,
// runs TAVU's core in a worker, and shows what the command line would print, with the merged
// document to download. Nothing here renumbers or merges: the core does all of that.
//
// One state object holds the files, the options, the run in flight and the result; render()
// draws the page from it. A result is shown only for the inputs it was made from: any change
// stops a run in flight (its worker is ended, and a reply that still arrives is dropped) and
// clears a shown result.
"use strict";

(function () {
  const kMarks = 79;  // the marks of a full progress bar on standard error
  const kPreviewBytes = 64 * 1024;  // a longer preview takes the page a noticeable pause to lay out
  const kLineLimit = 2048;
  const kCollapseOver = 10;  // more messages of one kind than this, over all the files, are shown as a count
  const kLanguageKey = "tavu-language";

  const $ = (id) => document.getElementById(id);
  const shiftJis = new TextDecoder("shift_jis");

  const state = {
    // { id, name, label, bytes: Uint8Array, look: { lines, unrecognised, read } or null, and for a
    // .cnf of a bundle: folder (the folder it was found in), from (the archive or folder it came
    // from), gather: what the core finds for its lines in its folder, or null until it answers }
    files: [],
    choosing: [],     // bundles with several .cnf files: { id, bundle, chosen: Set of indexes }
    bundleName: null, // the zip's name as typed; null for the one taken from the first file
    numbers: null,    // file id -> the object numbers it will receive, as the core works them out
    first: "0",       // the first object number as typed
    mode: "full",
    long: false,
    running: null,    // { id, files, args, started } while a run is in flight
    result: null,     // { reply, files, args } of the last run, while the inputs are unchanged
    notice: null,     // "gone" or "stopped": why there is no result any more
    said: "",         // what the last action did, for the status line: moved, added, removed
    language: "en",
  };
  let nextId = 1;
  let runner = null;   // the worker for runs; ended when a run is stopped
  let looker = null;   // the worker that looks at files as they come, and works out their numbers
  let downloadUrl = null;  // merged.cnf alone
  let focusAfter = null;  // { id, action }: the control to focus once the list is drawn again
  let adding = null;      // the files added last, until each has been looked at

  function words() {
    return TAVU_WORDS[state.language];
  }

  // Workers start from a string, so that the page also works opened straight from disk.
  let workerUrl = null;

  function newWorker() {
    if (!workerUrl) workerUrl = URL.createObjectURL(new Blob([TAVU_WORKER_SOURCE], { type: "text/javascript" }));
    return new Worker(workerUrl);
  }

  function newRunner() {
    runner = newWorker();
    runner.onmessage = replied;
    // A worker that dies (the browser may end one that asks for too much memory) never replies.
    runner.onerror = () => {
      if (state.running) replied({ data: { run: state.running.id, failed: "memory" } });
    };
  }

  // --- The inputs -------------------------------------------------------------------------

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

  // Every change of the inputs goes through here; said tells what the change did.
  function changed(said = "") {
    if (state.running) {
      runner.terminate();
      newRunner();
      state.running = null;
      state.notice = "stopped";
    } else if (state.result) {
      // After a refusal a change is most likely its fix: what to do next, not what was lost.
      const refused = state.result.reply.failed || state.result.reply.status !== 0;
      state.notice = refused ? "again" : "gone";
    }
    state.result = null;
    state.said = said;
    askNumbers();
    render();
  }

  // The object numbers each file will receive, worked out by the core as the inputs change: a
  // merge of the files as they stand, with no line limit (a limit refuses, it moves no number).
  function askNumbers() {
    state.numbers = null;
    if (state.files.length === 0 || firstNumber().error) return;
    state.numbersRun = nextId++;
    looker.postMessage({ kind: "numbers", run: state.numbersRun, options: ["/L", ...options().filter((o) => o !== "/L")],
      files: state.files.map((file) => file.bytes) });
    state.numbersFor = state.files.slice();
  }

  // A file for the list; with folder and from when it is a .cnf of a bundle.
  function newEntry(name, bytes, folder = null, from = null) {
    return { id: nextId++, name, label: name, bytes, look: null, folder, from, gather: null };
  }

  // Into the list, and then to the worker to be looked at: an answer finds its file listed.
  function addEntries(added) {
    if (added.length === 0) return;
    for (const entry of added) {
      entry.label = labelFor(entry.name);
      state.files.push(entry);
    }
    for (const entry of added) {
      looker.postMessage({ kind: "look", file: entry.id, bytes: entry.bytes });
      if (!entry.folder) continue;
      looker.postMessage({ kind: "gather", run: entry.id, file: entry.id, options: ["/D", "/L", "/S0"], files: [entry.bytes],
        folders: [entry.folder.entries], places: [0] });
    }
    adding = (adding || []).concat(added);
    changed(words().added(added.map((file) => file.label)));
  }

  // A bundle with one .cnf is added at once; one with several waits for the user to choose.
  function addBundle(bundle) {
    const w = words();
    if (bundle.cnfs.length === 0) {
      state.said = w.noCnf(bundle.source);
      render();
      return;
    }
    const folders = bundle.folders.map((folder) => ({ id: nextId++, label: folder.label, entries: folder.entries }));
    if (bundle.cnfs.length === 1) {
      const cnf = bundle.cnfs[0];
      addEntries([newEntry(cnf.label, cnf.bytes, folders[cnf.folder], folders[cnf.folder].label)]);
      return;
    }
    state.choosing.push({ id: nextId++, bundle, folders, chosen: new Set() });
    state.said = w.chooseCnf(bundle.source, bundle.cnfs.length);
    focusAfter = { id: null, action: "choosing-" + state.choosing[state.choosing.length - 1].id };
    render();
  }

  function chosen(choice, take) {
    state.choosing = state.choosing.filter((one) => one !== choice);
    const cnfs = choice.bundle.cnfs.filter((cnf, index) => take && choice.chosen.has(index));
    focusAfter = { id: null, action: "choose" };
    if (cnfs.length === 0) {
      state.said = words().noneChosen(choice.bundle.source);
      render();
      return;
    }
    addEntries(cnfs.map((cnf) => newEntry(cnf.label, cnf.bytes, choice.folders[cnf.folder], choice.folders[cnf.folder].label)));
  }

  // Plain files, archives among them, as chosen or dropped; folders come as bundles already.
  async function addFiles(list, bundles = []) {
    const added = [];
    const read = [];
    for (const file of list) {
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        continue;  // a file that went away: nothing to add
      }
      if (TAVU_BUNDLES.isArchive(file.name)) read.push({ name: file.name, answer: TAVU_BUNDLES.readArchive(bytes) });
      else added.push(newEntry(file.name, bytes));
    }
    addEntries(added);
    for (const bundle of bundles) addBundle(bundle);
    for (const { name, answer } of read) {
      const archive = await answer;
      if (archive.failed) {
        // Refused at once, by name and the library's reason; nothing else changes.
        state.said = words().archiveFailed(name, archive.failed);
        render();
        continue;
      }
      addBundle(TAVU_BUNDLES.group(name, archive.entries));
    }
  }

  // Once the files added last are all looked at, what they warn of is said too.
  function looked(event) {
    const answer = event.data;
    if (answer.kind === "numbers") {
      // Only the answer for the inputs as they are now.
      if (answer.run !== state.numbersRun || answer.failed || answer.status !== 0) return;
      state.numbers = new Map(state.numbersFor.map((one, index) => [one.id, answer.received[index]]));
      render();
      return;
    }
    const file = state.files.find((held) => held.id === answer.file);
    if (!file) return;
    if (answer.kind === "gather") {
      // What its lines name, found or not, as the core finds them in its folder.
      const missing = answer.failed ? [] : Array.from(new Set(answer.missing.map((one) => TAVU_SJIS.decode(one.name))));
      file.gather = answer.failed || !answer.gathered ? { failed: true } : { names: answer.stored.length + missing.length, missing };
      render();
      return;
    }
    file.look = answer.failed ? { failed: true } : answer;
    if (adding && adding.every((one) => one.look || !state.files.includes(one))) {
      const warned = adding.filter((one) => state.files.includes(one) && fileWarnings(one).length > 0);
      adding = null;
      if (warned.length > 0) {
        const w = words();
        const told = warned.length > 3 ? w.warnedMany(warned.length) :
          warned.map((one) => w.warnedFile(one.label, fileWarnings(one).join(" "))).join(" ");
        state.said = (state.said ? state.said + " " : "") + told;
      }
    }
    render();
  }

  function place(id) {
    return state.files.findIndex((file) => file.id === id);
  }

  function moveTo(id, to, action) {
    const from = place(id);
    if (from < 0 || to < 0 || to >= state.files.length || to === from) return;
    const [file] = state.files.splice(from, 1);
    state.files.splice(to, 0, file);
    focusAfter = { id, action };
    changed(words().moved(file.label, to + 1, state.files.length));
  }

  function remove(id) {
    const at = place(id);
    const [file] = state.files.splice(at, 1);
    const next = state.files[Math.min(at, state.files.length - 1)];
    focusAfter = next ? { id: next.id, action: "remove" } : { id: null, action: "choose" };
    changed(words().removed(file.label));
  }

  function removeAll() {
    const stopping = Boolean(state.running);
    state.files = [];
    focusAfter = { id: null, action: "choose" };
    changed(stopping ? words().removedAllStopped : words().removedAll);
  }

  // --- The run ----------------------------------------------------------------------------

  function canRun() {
    return state.files.length > 0 && !state.running && firstNumber().error === undefined;
  }

  function runMerge() {
    if (!canRun()) return;
    const files = state.files.slice();
    // With a bundle among the files, the core gathers: each file's names are looked up in its own
    // folder, and what it stores under which name comes back with the merged file.
    const folders = Array.from(new Set(files.filter((file) => file.folder).map((file) => file.folder)));
    const args = folders.length > 0 ? ["/D", ...options()] : options();
    state.running = { id: nextId++, files, args, folders };
    state.result = null;
    state.notice = null;
    const message = { kind: "run", run: state.running.id, options: args, files: files.map((file) => file.bytes) };
    if (folders.length > 0) {
      message.folders = folders.map((folder) => folder.entries);
      message.places = files.map((file) => folders.indexOf(file.folder));
    }
    runner.postMessage(message);
    render();
  }

  function replied(event) {
    const reply = event.data;
    // A reply from a run that was stopped, or that another has replaced, belongs to other inputs.
    if (!state.running || reply.run !== state.running.id) return;
    state.result = { reply, files: state.running.files, args: state.running.args, folders: state.running.folders };
    state.running = null;
    // What ran, for a person or a test to look up.
    document.body.dataset.lastRun = JSON.stringify({ args: state.result.args, status: reply.status, ms: reply.milliseconds });
    render();
    showResult();
    // Focus on the outcome, with Merge above it and the ring around it in view.
    const outcome = $("outcome");
    outcome.focus({ preventScroll: true });
    const merge = $("run").getBoundingClientRect();
    const box = outcome.getBoundingClientRect();
    const ring = 8;
    if (merge.top < ring || box.bottom + ring > window.innerHeight) $("run").scrollIntoView({ block: "start" });
  }

  // --- Drawing ----------------------------------------------------------------------------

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

  // Why a file gives the core no line: "empty", "blank" (only white space before its end or a
  // Ctrl-Z), or "stops" (a Ctrl-Z before any line); null when it gives lines or is not looked at.
  function noLineBecause(file) {
    if (!file.look || file.look.failed || file.look.lines > 0) return null;
    if (file.bytes.length === 0) return "empty";
    return file.look.read === file.bytes.length ? "blank" : "stops";
  }

  function fileWarnings(file) {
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
    const copy = copyOf(file);
    if (copy) warnings.push(w.warnSame(copy.label));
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

  // One row per file, made once and then brought up to date, so that a row being clicked or
  // read is never swapped for a copy under the pointer when an answer comes in.
  const rows = new Map();  // file id -> the row's elements

  function newRow(file) {
    const row = { item: element("li"), head: element("div", "file-head"), about: element("span", "about") };
    row.item.draggable = true;
    row.item.dataset.id = file.id;
    // Focus rests on the row after a move that leaves none of its buttons to press safely.
    row.item.tabIndex = -1;
    row.name = element("span", "name");
    row.hint = element("span", "hint");
    // Named on request: a bundle may miss many.
    row.missing = element("details", "missing");
    row.missing.append(element("summary"), element("p", "names"));
    row.about.append(row.name, row.hint, row.missing);
    const controls = element("span", "controls");
    row.up = button("", "", "up", file.id, false, () => moveTo(file.id, place(file.id) - 1, "up"));
    row.down = button("", "", "down", file.id, false, () => moveTo(file.id, place(file.id) + 1, "down"));
    row.top = button("", "", "top", file.id, false, () => moveTo(file.id, 0, "top"));
    row.remove = button("", "", "remove", file.id, false, () => remove(file.id));
    controls.append(row.up, row.down, row.top, row.remove);
    row.head.append(row.about, controls);
    row.warnings = element("ul", "warnings");
    row.warnings.id = "warnings-" + file.id;
    row.item.append(row.head, row.warnings);
    row.said = null;
    return row;
  }

  function setButton(b, text, label, disabled) {
    const words = b.lastChild && b.lastChild.nodeType === Node.TEXT_NODE ? b.lastChild : b.appendChild(document.createTextNode(""));
    if (words.data !== text) words.data = text;
    if (b.getAttribute("aria-label") !== label) b.setAttribute("aria-label", label);
    if (b.disabled !== disabled) b.disabled = disabled;
  }

  function renderFiles() {
    const w = words();
    const list = $("files");
    const held = document.activeElement;
    if (!focusAfter && held && list.contains(held) && held.dataset.id) {
      focusAfter = { id: Number(held.dataset.id), action: held.dataset.action || "row" };
    }
    const last = state.files.length - 1;
    const shown = new Set(state.files.map((file) => file.id));
    for (const [id, row] of rows) {
      if (!shown.has(id)) {
        row.item.remove();
        rows.delete(id);
      }
    }
    state.files.forEach((file, index) => {
      if (!rows.has(file.id)) rows.set(file.id, newRow(file));
      const row = rows.get(file.id);
      // In place already, a row stays put: moving it would take the focus from it.
      if (list.children[index] !== row.item) list.insertBefore(row.item, list.children[index] || null);
      row.item.setAttribute("aria-label", file.label);
      row.item.toggleAttribute("data-counting", !file.look);
      row.name.textContent = file.label;
      const facts = [];
      if (file.from) facts.push(w.from(file.from));
      facts.push(w.size(file.bytes.length));
      if (!file.look) facts.push(w.counting);
      else if (!file.look.failed) facts.push(w.lines(file.look.lines));
      if (file.folder && !file.gather) facts.push(w.lookingUp);
      else if (file.gather && !file.gather.failed) facts.push(w.names(file.gather.names, file.gather.missing.length));
      if (index === 0) facts.push(w.receives);
      const numbers = state.numbers && state.numbers.get(file.id);
      if (numbers) facts.push(numbers.any ? w.willReceive(numbers.first, numbers.last) : w.willReceiveNone);
      row.hint.textContent = facts.join(" · ");
      const missing = file.gather && !file.gather.failed ? file.gather.missing : [];
      row.missing.hidden = missing.length === 0;
      row.missing.firstChild.textContent = missing.length > 0 ? w.missingShow(missing.length) : "";
      row.missing.lastChild.textContent = missing.join(", ");
      setButton(row.up, w.up, w.moveUp(file.label), index === 0);
      setButton(row.down, w.down, w.moveDown(file.label), index === last);
      setButton(row.top, w.top, w.moveTop(file.label), index === 0);
      setButton(row.remove, w.remove, w.removeOne(file.label), false);
      const warnings = fileWarnings(file);
      const copy = copyOf(file);
      const said = state.language + warnings.join("\n") + (copy ? "+" : "");
      if (said !== row.said) {
        row.said = said;
        row.warnings.replaceChildren();
        for (const text of warnings) row.warnings.append(element("li", "", text));
        if (copy) {
          const li = element("li");
          li.append(button(w.removeCopy, w.removeCopyOf(file.label), "remove-copy", file.id, false, () => remove(file.id)));
          row.warnings.append(li);
        }
      }
      // Heard with the row and with its Remove button, where they help decide.
      row.warnings.hidden = warnings.length === 0;
      for (const e of [row.item, row.remove]) {
        if (warnings.length > 0) e.setAttribute("aria-describedby", row.warnings.id);
        else e.removeAttribute("aria-describedby");
      }
    });
    const total = $("files-total");
    total.hidden = state.files.length < 2;
    total.textContent = w.total(state.files.length, mergedLines());
    $("remove-all").hidden = state.files.length === 0;
  }


  // The bundles waiting for the user to say which of their .cnf files to merge. Drawn anew only
  // when one comes or goes, so that a box being ticked keeps its focus.
  let choosingDrawn = "";
  function renderChoosing() {
    const w = words();
    const key = state.language + ":" + state.choosing.map((choice) => choice.id).join(",");
    if (key === choosingDrawn) return;
    choosingDrawn = key;
    const box = $("choosing");
    box.replaceChildren();
    for (const choice of state.choosing) {
      const set = element("fieldset", "choosing");
      set.id = "choosing-" + choice.id;
      set.tabIndex = -1;
      set.append(element("legend", "", w.chooseLegend(choice.bundle.source, choice.bundle.cnfs.length)));
      choice.bundle.cnfs.forEach((cnf, index) => {
        const row = element("div", "choice");
        const tick = element("input");
        tick.type = "checkbox";
        tick.id = `choice-${choice.id}-${index}`;
        tick.checked = choice.chosen.has(index);
        tick.addEventListener("change", () => {
          if (tick.checked) choice.chosen.add(index);
          else choice.chosen.delete(index);
        });
        const label = element("label", "", cnf.label);
        label.htmlFor = tick.id;
        const where = element("span", "hint", w.from(choice.folders[cnf.folder].label) + " · " + w.size(cnf.bytes.length));
        row.append(tick, label, where);
        set.append(row);
      });
      const actions = element("p", "actions");
      const add = element("button", "", w.addChosen);
      add.type = "button";
      add.addEventListener("click", () => chosen(choice, true));
      const cancel = element("button", "secondary", w.cancelChoice);
      cancel.type = "button";
      cancel.addEventListener("click", () => chosen(choice, false));
      actions.append(add, " ", cancel);
      set.append(actions);
      box.append(set);
    }
  }

  // Puts focus where the last move or removal leaves the user: on the same button of the moved
  // row while it can still be pressed, or else on the row itself. Never on a button that moves
  // the file back, or removes it, when the key is pressed again; never on the page itself.
  function restoreFocus() {
    if (!focusAfter) return;
    const { id, action } = focusAfter;
    focusAfter = null;
    if (id === null) {
      $(action)?.focus();
      return;
    }
    const target = document.querySelector(`#files button[data-id="${id}"][data-action="${action}"]`);
    if (target && !target.disabled) target.focus();
    else document.querySelector(`#files li[data-id="${id}"]`)?.focus();
  }

  function renderOptions() {
    const w = words();
    const first = firstNumber();
    const field = $("first");
    const error = $("first-error");
    field.setAttribute("aria-invalid", first.error ? "true" : "false");
    error.hidden = !first.error;
    error.textContent = first.error ? w[first.error] : "";
    $("first-reading").textContent = !first.error && first.converted ? w.firstReading(first.value) : "";
    // Offered once it can matter, and kept while it is ticked.
    const refusedLong = state.result && /Cnf_file is too long!/.test(shiftJis.decode(state.result.reply.err || new Uint8Array()));
    $("long-box").hidden = !(state.long || refusedLong || mergedLines() > kLineLimit ||
      state.files.some((file) => linesOf(file) >= kLineLimit));
  }

  function renderStatus() {
    const w = words();
    let text = "";
    if (state.running) text = w.working;
    else if (state.result && !state.result.reply.failed && state.result.reply.status === 0) {
      const { reply, files } = state.result;
      text = warningsOf(reply, files).length > 0 ? w.mergedWarnings(files.length) : w.merged(files.length);
    }
    else {
      // With no file left there is nothing to merge again.
      const notice = state.notice && state.files.length > 0 ? w[state.notice] : "";
      text = [state.said, notice].filter(Boolean).join(" ");
    }
    if ($("status").textContent !== text) $("status").textContent = text;
    // With an outcome on screen the status line is only heard, not shown twice.
    $("status").classList.toggle("heard", Boolean(state.result));
    // Merge stays a tab stop that says why it cannot be pressed: while a run works (it keeps the
    // focus it may have), while there is no file, and while the first number is wrong.
    const run = $("run");
    const why = state.running ? "status" : state.files.length === 0 ? "run-why" : firstNumber().error ? "first-error" : null;
    $("run-why").hidden = why !== "run-why";
    if (why) {
      run.setAttribute("aria-disabled", "true");
      run.setAttribute("aria-describedby", why);
    } else {
      run.removeAttribute("aria-disabled");
      run.removeAttribute("aria-describedby");
    }
    document.body.classList.toggle("busy", Boolean(state.running));
  }

  function render() {
    renderChoosing();
    renderFiles();
    renderOptions();
    renderStatus();
    if (!state.result) clearResult();
    restoreFocus();
  }

  function clearResult() {
    $("outcome").hidden = true;
    $("alert").textContent = "";
    $("messages").replaceChildren();
    $("messages-box").hidden = true;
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

  // --- The bundle out ---------------------------------------------------------------------

  let zipUrl = null;

  function bundleName(files = state.result ? state.result.files : state.files) {
    if (state.bundleName !== null) return state.bundleName;
    return files.length > 0 ? files[0].label.replace(/\.cnf$/i, "") : "merged";
  }

  // What is wrong with the bundle's name, as a key of the words, or null.
  function bundleNameError(name, stored) {
    const text = name.trim();
    if (text === "") return "bundleNameEmpty";
    if (/[\\/:*?"<>|\u0000-\u001f]/.test(text)) return "bundleNameChars";
    const inside = (text + ".cnf").toLowerCase();
    if (stored.some((one) => one.copied && TAVU_SJIS.decode(one.as).toLowerCase() === inside)) return "bundleNameTaken";
    return null;
  }

  // The zip: the merged .cnf first, then every file the core stores, in the order it names them,
  // under the names it gives them, with the bytes of the entries they came from.
  function bundleEntries(reply, folders, name) {
    const entries = [{ name: name + ".cnf", bytes: reply.out }];
    for (const one of reply.stored) {
      if (!one.copied) continue;
      const from = folders[one.folder].entries.find((entry) => TAVU_SJIS.same(entry.name, one.name));
      entries.push({ name: TAVU_SJIS.decode(one.as), bytes: from.bytes });
    }
    return entries;
  }

  function showZip() {
    const w = words();
    const { reply, folders } = state.result;
    const name = bundleName().trim();
    const error = bundleNameError(name, reply.stored);
    const field = $("bundle-name");
    if (document.activeElement !== field) field.value = bundleName();
    field.setAttribute("aria-invalid", error ? "true" : "false");
    $("bundle-name-error").hidden = !error;
    $("bundle-name-error").textContent = error ? w[error] : "";
    const link = $("download-zip");
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = null;
    if (error) {
      link.removeAttribute("href");
      link.setAttribute("aria-disabled", "true");
      link.setAttribute("aria-describedby", "bundle-name-error");
      link.textContent = w.downloadZip(name || "…");
      $("zip-size").textContent = "";
    } else {
      const zip = TAVU_ZIP.write(bundleEntries(reply, folders, name));
      zipUrl = URL.createObjectURL(new Blob([zip], { type: "application/zip" }));
      link.href = zipUrl;
      link.download = name + ".zip";
      link.removeAttribute("aria-disabled");
      link.removeAttribute("aria-describedby");
      link.textContent = w.downloadZip(name);
      $("zip-size").textContent = w.zipSize(w.size(zip.length), reply.stored.filter((one) => one.copied).length + 1);
    }
    $("bundle-row").hidden = false;
    showSummary($("outcome-summary"), error ? [{ field: "bundle-name", text: w[error] }] : []);
    return error;
  }

  // In plain words: what was renamed and why, what is stored once, what was missing.
  function showGathered(reply, files, folders) {
    const w = words();
    const box = $("gathered");
    box.replaceChildren();
    const whereOf = (one) => folders[one.folder].label;
    const list = (heading, items) => {
      if (items.length === 0) return;
      box.append(element("h4", "", heading));
      const ul = element("ul");
      for (const text of items) ul.append(element("li", "", text));
      box.append(ul);
    };
    const copied = reply.stored.filter((one) => one.copied);
    box.append(element("p", "", w.gatheredCount(copied.length)));
    list(w.renamedHeading, reply.stored.filter((one) => one.renamed && !one.same).map((one) =>
      w.renamedItem(whereOf(one), TAVU_SJIS.decode(one.name), TAVU_SJIS.decode(one.as), one.lines)));
    // Named by the copy stored before it with those bytes, where the bundle has it.
    const bytesOf = (one) => folders[one.folder].entries.find((entry) => TAVU_SJIS.same(entry.name, one.name)).bytes;
    list(w.sameHeading, reply.stored.filter((one) => one.same).map((one) => {
      const mine = bytesOf(one);
      const earlier = copied.find((other) => TAVU_SJIS.same(bytesOf(other), mine));
      return w.sameItem(whereOf(one), TAVU_SJIS.decode(one.name),
        earlier ? whereOf(earlier) : "", TAVU_SJIS.decode(earlier ? earlier.as : one.as));
    }));
    const lines = new Map();
    for (const one of reply.missing) {
      if (!lines.has(one.file)) {
        lines.set(one.file, editorLines(files[one.file].bytes, reply.missing.filter((m) => m.file === one.file).map((m) => m.line)));
      }
    }
    list(w.missingHeading, reply.missing.map((one) =>
      w.missingItem(files[one.file].label, lines.get(one.file).get(one.line), TAVU_SJIS.decode(one.name))));
    $("gathered-box").hidden = false;
  }

  // Standard error, line by line, with what each line is about; a file is named by its place.
  function readMessages(err) {
    const lines = shiftJis.decode(err).split("\r\n");
    if (lines[lines.length - 1] === "") lines.pop();
    const who = "\u0000(\\d+)\u0000";
    const patterns = [
      ["shared", new RegExp("^TAVU : Warning  filename = " + who + "  line = (\\d+) : (.*) is also in " + who + "$")],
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
        if (kind === "unknown" || kind === "convert") entry.file = +match[1];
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
      if (!["unknown", "shared", "convert"].includes(kind) || (counts.get(kind) || 0) <= kCollapseOver) {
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
    const labels = { unknown: w.warningsUnknown, shared: w.warningsShared, convert: w.convertedFiles };
    for (const [kind, fold] of folds) {
      fold.group.querySelector("summary").textContent =
        labels[kind](counts.get(kind), Array.from(fold.files, labelOf));
    }
    $("messages-box").hidden = read.length === 0;
  }

  // What keeps a merge from being plain "Merged": a file's own warnings, and names it misses.
  function warningsOf(reply, files) {
    const w = words();
    const warned = [];
    for (const file of files) {
      const own = fileWarnings(file);
      if (own.length > 0) warned.push(w.warnedFile(file.label, own.join(" ")));
    }
    if (reply.missing && reply.missing.length > 0) warned.push(w.warnMissing(reply.missing.length));
    return warned;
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
    if (refusal.why === "Convertr error!") return w.whyNumbers(file.label);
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
    $("preview").textContent = shiftJis.decode(shown);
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
    const warned = good ? warningsOf(reply, files) : [];
    outcome.className = "outcome " + (!good ? "bad" : warned.length > 0 ? "warned" : "good");
    $("outcome-head").textContent = !good ? w.refusedHead : warned.length > 0 ? w.mergedWarnings(files.length) : w.merged(files.length);
    showSummary($("outcome-summary"), []);
    const why = $("outcome-why");
    why.replaceChildren();
    if (warned.length > 0) {
      const list = element("ul", "warnings");
      for (const text of warned) list.append(element("li", "", text));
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
    if (explained.fix === "long") showSummary($("outcome-summary"), [{ field: "long", text: w.fixLong }]);
    why.append(element("p", "", reason));
    // Said at once, and beside the command line's own words.
    $("alert").textContent = w.refusedHead + " " + reason;
  }

  function renderWords() {
    const w = words();
    document.documentElement.lang = state.language;
    document.title = w.title;
    for (const e of document.querySelectorAll("[data-text]")) {
      if (e.tagName !== "TITLE") e.innerHTML = w[e.dataset.text];
    }
    for (const e of document.querySelectorAll("[data-label]")) e.setAttribute("aria-label", w[e.dataset.label]);
    for (const b of document.querySelectorAll("[data-language]")) {
      b.setAttribute("aria-pressed", String(b.dataset.language === state.language));
    }
  }

  function setLanguage(language, remember) {
    state.language = language;
    if (remember) {
      try {
        localStorage.setItem(kLanguageKey, language);
      } catch (error) {
        // Storage may be refused (a private window); the switch still works for this visit.
      }
    }
    renderWords();
    render();
    showResult();
  }

  function startLanguage() {
    let remembered = null;
    try {
      remembered = localStorage.getItem(kLanguageKey);
    } catch (error) {
      remembered = null;
    }
    if (remembered && TAVU_WORDS[remembered]) return remembered;
    const wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"];
    for (const language of wanted) {
      const main = String(language).toLowerCase().split("-")[0];
      if (TAVU_WORDS[main]) return main;
    }
    return "en";
  }

  // --- Wiring -----------------------------------------------------------------------------

  function wireDragging() {
    const list = $("files");
    let dragged = null;
    list.addEventListener("dragstart", (event) => {
      const item = event.target.closest("li[data-id]");
      if (!item) return;
      dragged = Number(item.dataset.id);
      event.dataTransfer.effectAllowed = "move";
      event.dataTransfer.setData("text/plain", item.querySelector(".name").textContent);
    });
    list.addEventListener("dragover", (event) => {
      if (dragged === null || !event.target.closest("li[data-id]")) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "move";
    });
    list.addEventListener("drop", (event) => {
      const item = event.target.closest("li[data-id]");
      if (dragged === null || !item) return;
      event.preventDefault();
      event.stopPropagation();
      const id = dragged;
      dragged = null;
      moveTo(id, place(Number(item.dataset.id)), "row");
    });
    list.addEventListener("dragend", () => {
      dragged = null;
    });
  }

  function wire() {
    newRunner();
    looker = newWorker();
    looker.onmessage = looked;
    $("choose").addEventListener("click", () => $("chooser").click());
    $("chooser").addEventListener("change", (event) => {
      addFiles(Array.from(event.target.files));
      event.target.value = "";
    });
    $("choose-folder").addEventListener("click", () => $("folder-chooser").click());
    $("folder-chooser").addEventListener("change", async (event) => {
      const files = Array.from(event.target.files);
      event.target.value = "";
      addFiles([], await TAVU_BUNDLES.fromChosenFolder(files));
    });
    const drop = document.body;
    const carriesFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes("Files");
    drop.addEventListener("dragover", (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      $("drop").classList.add("over");
    });
    drop.addEventListener("dragleave", () => $("drop").classList.remove("over"));
    drop.addEventListener("drop", (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      $("drop").classList.remove("over");
      // Folders are known only from the entries, which last no longer than this event.
      const files = [];
      const folders = [];
      for (const item of Array.from(event.dataTransfer.items || [])) {
        if (item.kind !== "file") continue;
        const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
        if (entry && entry.isDirectory) folders.push(entry);
        else if (item.getAsFile()) files.push(item.getAsFile());
      }
      Promise.all(folders.map((folder) => TAVU_BUNDLES.fromDroppedFolder(folder))).then((bundles) => addFiles(files, bundles));
    });
    wireDragging();
    $("remove-all").addEventListener("click", removeAll);
    $("first").addEventListener("input", (event) => {
      state.first = event.target.value;
      changed();
    });
    for (const radio of document.querySelectorAll("input[name=mode]")) {
      radio.addEventListener("change", (event) => {
        state.mode = event.target.value;
        changed();
      });
    }
    $("long").addEventListener("change", (event) => {
      state.long = event.target.checked;
      changed();
    });
    $("run").addEventListener("click", runMerge);
    // The name is not an input of the merge: changing it makes the zip anew, and keeps the result.
    $("bundle-name").addEventListener("input", (event) => {
      state.bundleName = event.target.value;
      if (state.result && state.result.folders.length > 0) showZip();
    });
    for (const b of document.querySelectorAll("[data-language]")) {
      b.addEventListener("click", () => setLanguage(b.dataset.language, true));
    }
    // The fields as the browser may have kept them from an earlier visit.
    state.first = $("first").value;
    state.mode = document.querySelector("input[name=mode]:checked").value;
    state.long = $("long").checked;
    setLanguage(startLanguage(), false);
  }

  wire();
})();
