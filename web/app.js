// The page: keeps the files in merge order, turns the options into the command line's arguments,
// runs TAVU's core in a worker, and shows what the command line would print, with the merged
// document, or the merged bundle, to download. Nothing here renumbers, merges or names a stored
// file: the core does all of that.
//
// One state object (state.js) holds the files, the options, the run in flight and the result;
// every action here changes it and then calls render(), which draws the page from it. A result
// is shown only for the inputs it was made from: any change stops a run in flight (its worker is
// ended, and a reply that still arrives is dropped) and clears a shown result.
"use strict";

TAVU.app = (function () {
  const kLanguageKey = "tavu-language";
  const { state, kLineLimit, $, words, firstNumber, options, mergedLines, linesOf, labelFor, place, fileWarnings, outcomeHead } =
    TAVU.state;
  const { renderFiles, renderChoosing, renderRefused, restoreFocus, wireDragging, focusOn } = TAVU.list;
  const { clearResult, showResult, showZip } = TAVU.outcome;
  const core = TAVU.core;
  const shiftJis = new TextDecoder("shift_jis");
  let nextId = 1;
  let adding = null;      // the files added last, until each has been looked at
  const lookedFirst = new Map();  // file id -> what takes its look, for a file looked at before it is listed

  // Every change of the inputs goes through here; said tells what the change did.
  function changed(said = "") {
    // A notice belongs to the change that caused it only.
    state.notice = null;
    if (state.running) {
      core.stop();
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
    state.numbersAsked = null;
    if (state.files.length === 0 || firstNumber().error) return;
    state.numbersAsked = { run: nextId++, files: state.files.slice() };
    core.look({ kind: "numbers", run: state.numbersAsked.run, options: ["/L", ...options().filter((o) => o !== "/L")],
      files: state.files.map((file) => file.bytes) });
  }

  // A file for the list; with folder and from when it is a .cnf of a bundle.
  function newEntry(name, bytes, folder = null, from = null) {
    return { id: nextId++, name, label: name, bytes, look: null, folder, from, gather: null };
  }

  // Into the list, and then to the worker to be looked at, unless it was already: an answer finds
  // its file listed. A .cnf of a bundle is looked up in its folder; one added alone in no folder,
  // for the names a merge of it cannot bring along.
  function addEntries(added) {
    if (added.length === 0) return;
    for (const entry of added) {
      entry.label = labelFor(entry.name);
      state.files.push(entry);
    }
    for (const entry of added) {
      if (!entry.look) core.look({ kind: "look", file: entry.id, bytes: entry.bytes });
      core.look({ kind: "gather", run: entry.id, file: entry.id, options: ["/D", "/L", "/S0"], files: [entry.bytes],
        folders: entry.folder ? [entry.folder.entries] : [], places: [entry.folder ? 0 : -1] });
    }
    adding = (adding || []).concat(added);
    state.said = words().added(added.map((file) => file.label));
    sayWarningsOfAdded();
    changed(state.said);
  }

  // What an addition could not add: listed, with why, where the files are added, until it is
  // dismissed, and heard as it comes, not in the status line below. A merge's outcome says it is
  // left out. The focus, when it was left nowhere or on a way of adding, goes to the button that
  // adds again the way that can work.
  function refuseAdding(refusal, button) {
    const item = { id: nextId++, ...refusal };
    state.refused.push(item);
    state.addProblems.push(item.id);
    render();
    if (state.result) showResult();
    const held = document.activeElement;
    if (!held || held === document.body || held.id === "choose" || held.id === "choose-folder") $(button).focus();
  }

  function dismiss(id) {
    const at = state.refused.findIndex((one) => one.id === id);
    if (at < 0) return;
    state.refused.splice(at, 1);
    state.addProblems = state.addProblems.filter((one) => one !== id);
    const next = state.refused[Math.min(at, state.refused.length - 1)];
    focusOn(next ? { id: null, action: "dismiss-" + next.id } : { id: null, action: "choose" });
    render();
    if (state.result) showResult();
  }

  // A bundle with one .cnf is added at once; one with several waits for the user to choose.
  function addBundle(bundle, button) {
    if (bundle.failed) {
      refuseAdding({ what: bundle.fromDisk ? "folderFromDisk" : "folder", name: bundle.source, reason: bundle.failed }, button);
      return;
    }
    if (bundle.cnfs.length === 0) {
      refuseAdding({ what: "noCnf", name: bundle.source }, button);
      return;
    }
    const folders = bundle.folders.map((folder) => ({ id: nextId++, label: folder.label, entries: folder.entries,
      undecoded: folder.undecoded || 0 }));
    if (bundle.cnfs.length === 1) {
      const cnf = bundle.cnfs[0];
      addEntries([newEntry(cnf.label, cnf.bytes, folders[cnf.folder], folders[cnf.folder].label)]);
      return;
    }
    // Heard once, from the box that takes the focus and asks.
    state.choosing.push({ id: nextId++, bundle, folders, chosen: new Set() });
    focusOn({ id: null, action: "choosing-" + state.choosing[state.choosing.length - 1].id });
    render();
  }

  function chosen(choice, take) {
    state.choosing = state.choosing.filter((one) => one !== choice);
    const cnfs = choice.bundle.cnfs.filter((cnf, index) => take && choice.chosen.has(index));
    if (cnfs.length === 0) {
      focusOn({ id: null, action: "choose" });
      state.said = words().noneChosen(choice.bundle.source);
      render();
      return;
    }
    // On the row of the first file just added, as a move leaves it on the moved file.
    const added = cnfs.map((cnf) => newEntry(cnf.label, cnf.bytes, choice.folders[cnf.folder], choice.folders[cnf.folder].label));
    focusOn({ id: added[0].id, action: "row" });
    addEntries(added);
  }

  // The core's look at a file not yet listed: whether the page takes it at all.
  function lookFirst(entry) {
    return new Promise((resolve) => {
      lookedFirst.set(entry.id, resolve);
      core.look({ kind: "look", file: entry.id, bytes: entry.bytes });
    });
  }

  // Plain files, archives among them, as chosen or dropped; folders come as bundles already. A
  // file the core says is an archive of another kind, a picture or binary data is refused as it
  // comes; a name alone only warns.
  async function addFiles(list, bundles = []) {
    // What the last addition could not add is not said again with this one.
    state.addProblems = [];
    const plain = [];
    const read = [];
    for (const file of list) {
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        refuseAdding({ what: "gone", name: file.name }, "choose");
        continue;
      }
      if (TAVU_BUNDLES.isArchive(file.name)) read.push({ name: file.name, answer: TAVU_BUNDLES.readArchive(bytes) });
      else plain.push(newEntry(file.name, bytes));
    }
    const looks = await Promise.all(plain.map(lookFirst));
    const added = [];
    plain.forEach((entry, index) => {
      const look = looks[index];
      if (!look.failed && look.content !== "text") {
        refuseAdding({ what: "kind", name: entry.name, content: look.content, format: look.format }, "choose");
        return;
      }
      entry.look = look.failed ? { failed: true } : look;
      added.push(entry);
    });
    addEntries(added);
    for (const bundle of bundles) addBundle(bundle, "choose-folder");
    for (const { name, answer } of read) {
      const archive = await answer;
      if (archive.failed) {
        // Refused at once, by name and the reader's reason; nothing else changes.
        refuseAdding({ what: "archive", name, reason: archive.failed }, "choose");
        continue;
      }
      addBundle(TAVU_BUNDLES.group(name, archive.entries), "choose");
    }
  }

  // The looking worker's answers: the numbers for the inputs as they stand, what a bundle's file
  // names, and each file's look; once the files added last are all looked at, what they warn of
  // is said too.
  function looked(event) {
    const answer = event.data;
    if (answer.kind === "numbers") {
      // Only the answer for the inputs as they are now.
      const asked = state.numbersAsked;
      if (!asked || answer.run !== asked.run || answer.failed || answer.status !== 0) return;
      state.numbers = new Map(asked.files.map((one, index) => [one.id, answer.received[index]]));
      render();
      return;
    }
    if (answer.kind === "look" && lookedFirst.has(answer.file)) {
      const take = lookedFirst.get(answer.file);
      lookedFirst.delete(answer.file);
      take(answer);
      return;
    }
    const file = state.files.find((held) => held.id === answer.file);
    if (!file) return;
    if (answer.kind === "gather") {
      // What its lines name, found or not, as the core finds them in its folder.
      const missing = answer.failed || !answer.gathered ? [] :
        Array.from(new Set(answer.missing.map((one) => TAVU_SJIS.decode(one.name))));
      if (!file.folder) {
        file.alone = missing;
        // A merge of it may already be shown, waiting for this to say what it lacks.
        if (state.result && state.result.files.includes(file)) showResult();
      } else {
        file.gather = answer.failed || !answer.gathered ? { failed: true } : { names: answer.stored.length + missing.length, missing };
      }
      render();
      return;
    }
    file.look = answer.failed ? { failed: true } : answer;
    sayWarningsOfAdded();
    render();
  }

  // Once the files added last are all looked at, what they warn of is said too.
  function sayWarningsOfAdded() {
    if (!adding || !adding.every((one) => one.look || !state.files.includes(one))) return;
    const warned = adding.filter((one) => state.files.includes(one) && fileWarnings(one).length > 0);
    adding = null;
    if (warned.length === 0) return;
    const w = words();
    const told = warned.length > 3 ? w.warnedMany(warned.length) :
      w.sentences(warned.map((one) => w.warnedFile(one.label, w.sentences(fileWarnings(one)))));
    state.said = w.sentences([state.said, told].filter(Boolean));
  }

  function moveTo(id, to, action) {
    const from = place(id);
    if (from < 0 || to < 0 || to >= state.files.length || to === from) return;
    const [file] = state.files.splice(from, 1);
    state.files.splice(to, 0, file);
    focusOn({ id, action });
    changed(words().moved(file.label, to + 1, state.files.length));
  }

  function remove(id) {
    const at = place(id);
    const [file] = state.files.splice(at, 1);
    const next = state.files[Math.min(at, state.files.length - 1)];
    focusOn(next ? { id: next.id, action: "remove" } : { id: null, action: "choose" });
    changed(words().removed(file.label));
  }

  function removeAll() {
    const stopping = Boolean(state.running);
    state.files = [];
    state.refused = [];
    state.addProblems = [];
    state.bundleName = null;  // the next bundle is named after its own first file
    focusOn({ id: null, action: "choose" });
    changed(stopping ? words().removedAllStopped : words().removedAll);
  }

  // A bundle still waiting for its .cnf choice would be left out of the merge without a word.
  function canRun() {
    return state.files.length > 0 && state.choosing.length === 0 && !state.running && firstNumber().error === undefined;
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
    core.run(message);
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

  // The last addition's refusals, heard as they come; on screen, the list of refusals says them.
  function renderAddProblems() {
    const w = words();
    const text = w.sentences(state.refused.filter((one) => state.addProblems.includes(one.id)).map((one) => w.refusal(one)));
    if ($("add-alert").textContent !== text) $("add-alert").textContent = text;
  }

  function renderStatus() {
    const w = words();
    let text = "";
    if (state.running) text = w.working;
    else if (state.result && !state.result.reply.failed && state.result.reply.status === 0) text = outcomeHead().text;
    else {
      // With no file left there is nothing to merge again.
      const notice = state.notice && state.files.length > 0 ? w[state.notice] : "";
      text = w.sentences([state.said, notice].filter(Boolean));
    }
    if ($("status").textContent !== text) $("status").textContent = text;
    // With an outcome on screen the status line is only heard, not shown twice.
    $("status").classList.toggle("heard", Boolean(state.result));
    // Merge stays a tab stop that says why it cannot be pressed: while a run works (it keeps the
    // focus it may have), while a bundle waits for its .cnf choice, while there is no file, and
    // while the first number is wrong.
    const run = $("run");
    const why = state.running ? "status" : state.choosing.length > 0 ? "choose-why" : state.files.length === 0 ? "run-why" :
      firstNumber().error ? "first-error" : null;
    $("run-why").hidden = why !== "run-why";
    $("choose-why").hidden = why !== "choose-why";
    $("choose-why").textContent = state.choosing.length > 0 ? w.chooseFirst(state.choosing.map((one) => one.bundle.source)) : "";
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
    renderRefused();
    renderFiles();
    renderOptions();
    renderAddProblems();
    renderStatus();
    if (!state.result) clearResult();
    restoreFocus();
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

  function wire() {
    core.start({
      replied,
      looked,
      died: () => {
        if (state.running) replied({ data: { run: state.running.id, failed: "memory" } });
      },
    });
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
  return { moveTo, remove, chosen, dismiss, render };
})();
