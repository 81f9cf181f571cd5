// The page: keeps the files in merge order, turns the options into the command line's arguments,
// runs TAVU's core in a worker, and shows what the command line would print, with the merged
// document to download. Nothing here renumbers or merges: the core does all of that.
"use strict";

(function () {
  const kMarks = 79;  // the marks of a full progress bar on standard error
  const kPreviewBytes = 256 * 1024;

  const files = [];  // { name, bytes: Uint8Array }, the first receives the others
  let worker = null;
  let downloadUrl = null;

  const $ = (id) => document.getElementById(id);
  const shiftJis = new TextDecoder("shift_jis");

  function startWorker() {
    // Started from a string, so that the page also works opened straight from disk.
    const source = new Blob([TAVU_WORKER_SOURCE], { type: "text/javascript" });
    worker = new Worker(URL.createObjectURL(source));
  }

  function sizeText(bytes) {
    if (bytes < 1024) return bytes + " bytes";
    if (bytes < 1024 * 1024) return (bytes / 1024).toFixed(1) + " KB";
    return (bytes / (1024 * 1024)).toFixed(1) + " MB";
  }

  async function addFiles(list) {
    for (const file of list) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      // A name names one file: a file added again under its name takes the old one's place.
      const same = files.findIndex((held) => held.name === file.name);
      if (same >= 0) {
        files[same] = { name: file.name, bytes };
      } else {
        files.push({ name: file.name, bytes });
      }
    }
    changed();
  }

  function move(index, by) {
    const to = index + by;
    if (to < 0 || to >= files.length) return;
    [files[index], files[to]] = [files[to], files[index]];
    changed();
  }

  function remove(index) {
    files.splice(index, 1);
    changed();
  }

  function button(text, label, action, disabled) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = text;
    b.setAttribute("aria-label", label);
    b.disabled = disabled;
    b.addEventListener("click", action);
    return b;
  }

  function renderFiles() {
    const list = $("files");
    list.replaceChildren();
    files.forEach((file, index) => {
      const item = document.createElement("li");
      const name = document.createElement("span");
      name.className = "name";
      name.textContent = file.name;
      const size = document.createElement("span");
      size.className = "hint";
      size.textContent = sizeText(file.bytes.length) + (index === 0 ? " · receives the others" : "");
      item.append(name, size,
        button("↑", "Move " + file.name + " up", () => move(index, -1), index === 0),
        button("↓", "Move " + file.name + " down", () => move(index, 1), index === files.length - 1),
        button("Remove", "Remove " + file.name, () => remove(index), false));
      list.append(item);
    });
    $("run").disabled = files.length === 0;
  }

  function clearResult() {
    $("outcome").hidden = true;
    $("messages").replaceChildren();
    $("download-row").hidden = true;
    $("numbers").hidden = true;
    $("preview-box").hidden = true;
    $("first").classList.remove("refused");
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
  }

  // A result stands for the files and options it was made from, and goes when they change.
  function changed() {
    renderFiles();
    clearResult();
  }

  // The command line the options stand for. Every added name comes behind "--", so that it is a
  // file name whatever it begins with.
  function commandLine() {
    const args = [];
    const mode = document.querySelector("input[name=mode]:checked").value;
    if (mode === "none") args.push("/N");
    if (mode === "only") args.push("/O");
    const first = $("first").value.trim();
    if (first !== "") args.push("/S" + first);
    args.push("--");
    for (const file of files) args.push(file.name);
    return args;
  }

  function showOutcome(good, text) {
    const outcome = $("outcome");
    outcome.hidden = false;
    outcome.className = "outcome " + (good ? "good" : "bad");
    outcome.textContent = text;
  }

  // Standard error as the command line shows it, with each line of progress marks drawn as a
  // progress bar.
  function showMessages(errBytes) {
    const box = $("messages");
    const lines = shiftJis.decode(errBytes).split("\r\n");
    if (lines[lines.length - 1] === "") lines.pop();
    for (const line of lines) {
      const marks = /^o+/.exec(line);
      if (marks) {
        const bar = document.createElement("progress");
        bar.max = kMarks;
        bar.value = marks[0].length;
        bar.setAttribute("aria-label", "progress of the renumbering");
        box.append(bar);
        if (marks[0].length === line.length) continue;
      }
      const text = marks ? line.slice(marks[0].length) : line;
      const div = document.createElement("div");
      div.className = "line";
      if (/^TAVU : (Can't read!|Cnf_file is too long!|Convertr error!|Can't write!)|^Abnormal program termination/.test(text)) {
        div.classList.add("refusal");
      }
      div.textContent = text;
      box.append(div);
    }
  }

  function showNumbers(received, names) {
    const body = $("numbers").querySelector("tbody");
    body.replaceChildren();
    received.forEach((numbers, index) => {
      const row = document.createElement("tr");
      const name = document.createElement("td");
      name.textContent = names[index];
      const range = document.createElement("td");
      range.textContent = numbers.any ? numbers.first + " to " + numbers.last : "none: unchanged or no cells";
      row.append(name, range);
      body.append(row);
    });
    $("numbers").hidden = received.length === 0;
  }

  function showPreview(out) {
    let shown = out;
    if (out.length > kPreviewBytes) {
      // Cut at a line end, so that no two-byte character is split.
      let end = kPreviewBytes;
      while (end > 0 && out[end - 1] !== 0x0a) --end;
      shown = out.subarray(0, end);
    }
    $("preview").textContent = shiftJis.decode(shown);
    $("preview-note").textContent = shown.length < out.length
      ? "Showing the first " + sizeText(shown.length) + " of " + sizeText(out.length) + "."
      : "";
    $("preview-box").hidden = false;
  }

  function showResult(reply, args, names) {
    $("busy").hidden = true;
    $("run").disabled = files.length === 0;
    // What ran, for a person or a test to look up.
    document.body.dataset.lastRun = JSON.stringify({ args, status: reply.status, ms: reply.milliseconds });
    if (reply.failed) {
      showOutcome(false, "TAVU could not run: " + reply.failed);
      return;
    }
    showMessages(reply.err);
    if (reply.status === 0) {
      showOutcome(true, "Merged " + names.length + (names.length === 1 ? " file" : " files") + ".");
      downloadUrl = URL.createObjectURL(new Blob([reply.out], { type: "application/octet-stream" }));
      $("download").href = downloadUrl;
      $("size").textContent = sizeText(reply.out.length) + ", Shift-JIS with CR LF line ends";
      $("download-row").hidden = false;
      showNumbers(reply.received, names);
      showPreview(reply.out);
    } else if (reply.status === 2) {
      // The page sends nothing else the command line could refuse.
      $("first").classList.add("refused");
      showOutcome(false, "Refused: the first object number " + JSON.stringify($("first").value.trim()) +
        " must be 0 to 32767. Nothing was merged.");
      const usage = document.createElement("div");
      usage.className = "line";
      usage.textContent = shiftJis.decode(reply.out);
      $("messages").append(usage);
    } else if (reply.status === 3) {
      showOutcome(false, "Refused: out of memory. Nothing was merged.");
    } else {
      showOutcome(false, "Refused: a file could not be converted (see the message below). Nothing was merged.");
    }
  }

  function runMerge() {
    clearResult();
    $("run").disabled = true;
    $("busy").hidden = false;
    const args = commandLine();
    const names = files.map((file) => file.name);
    worker.onmessage = (event) => showResult(event.data, args, names);
    worker.postMessage({ args, files: files.map((file) => ({ name: file.name, bytes: file.bytes })) });
  }

  function wire() {
    startWorker();
    $("chooser").addEventListener("change", (event) => {
      addFiles(Array.from(event.target.files));
      event.target.value = "";
    });
    const drop = $("drop");
    drop.addEventListener("dragover", (event) => {
      event.preventDefault();
      drop.classList.add("over");
    });
    drop.addEventListener("dragleave", () => drop.classList.remove("over"));
    drop.addEventListener("drop", (event) => {
      event.preventDefault();
      drop.classList.remove("over");
      addFiles(Array.from(event.dataTransfer.files));
    });
    $("first").addEventListener("input", clearResult);
    for (const radio of document.querySelectorAll("input[name=mode]")) radio.addEventListener("change", clearResult);
    $("run").addEventListener("click", runMerge);
    renderFiles();
  }

  wire();
})();
