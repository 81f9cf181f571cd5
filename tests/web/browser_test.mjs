// The browser page in the system's Chromium, or Firefox with BROWSER=firefox, opened straight from
// disk: files are added, merged, reordered and refused as a person would do it, with the mouse,
// the keyboard and a screen reader's view of the page, and what the page offers for download and
// shows as messages is compared with what the command line gives for the same files.
//
// Usage: node browser_test.mjs PAGE_DIR EXAMPLES_DIR GENERATOR OUT_DIR
// The command line is TAVU_COMMAND_LINE (a tavu program), or else the build's tavu.js under node.
// Screenshots of the page in English, in Japanese, at phone width and of a refusal go to OUT_DIR.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { check, finish, launchBrowser, newPage, runsHere, selectText } from "./harness.mjs";

const [pageDir, examplesDir, generator, outDir] = process.argv.slice(2);
const commandLine = process.env.TAVU_COMMAND_LINE
  ? [process.env.TAVU_COMMAND_LINE]
  : [process.execPath, path.resolve(pageDir, "..", "tavu.js")];
const testStarted = Date.now();

// The command line on the files, run in the folder that holds them.
function tavu(dir, names) {
  const [program, ...front] = commandLine.map((part) => (part.includes("/") ? path.resolve(part) : part));
  const result = spawnSync(program, [...front, ...names], { cwd: dir, maxBuffer: 1 << 30 });
  return { status: result.status, out: result.stdout, err: result.stderr };
}

fs.mkdirSync(outDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "tavu-browser-"));
const downloads = path.join(scratch, "downloads");
fs.mkdirSync(downloads);
const write = (name, bytes) => {
  const file = path.join(scratch, name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
  return file;
};

function launch(profile, languages = null) {
  return launchBrowser(path.join(scratch, profile), { looseFileAccess: true, languages });
}

const pageUrl = "file://" + path.resolve(pageDir, "index.html");

// A page and the ways a person uses it.
async function open(browser) {
  const { page, download } = await newPage(browser, downloads);
  await page.setViewport({ width: 1100, height: 1400 });
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(pageUrl);

  const it = { page, errors };
  it.names = () => page.$$eval("#files li .name", (spans) => spans.map((s) => s.textContent));
  it.addFiles = async (paths) => {
    const before = (await it.names()).length;
    const chooser = await page.$("#chooser");
    await chooser.uploadFile(...paths);
    await page.waitForFunction((n) => document.querySelectorAll("#files li .name").length >= n, {}, before + paths.length);
    // The line counts come from the worker.
    await page.waitForFunction(() => !document.querySelector("#files li[data-counting]"));
  };
  it.removeAll = async () => {
    if ((await it.names()).length > 0) await page.click("#remove-all");
  };
  it.text = (selector) => page.$eval(selector, (e) => e.textContent);
  it.visible = (selector) => page.$eval(selector, (e) => !e.closest("[hidden]") && e.getClientRects().length > 0);
  it.setFirst = async (value) => {
    await selectText(page, "#first");
    await page.keyboard.press("Backspace");
    // One at a time: Firefox's driver sends no more than one character at once.
    for (const character of value) await page.keyboard.sendCharacter(character);
  };
  it.mode = (value) => page.click(`input[name=mode][value=${value}]`);
  it.runMerge = async () => {
    await page.evaluate(() => { delete document.body.dataset.lastRun; });
    const started = Date.now();
    await page.click("#run");
    await page.waitForFunction(() => document.body.dataset.lastRun, { timeout: 120000 });
    const run = JSON.parse(await page.evaluate(() => document.body.dataset.lastRun));
    run.wall = Date.now() - started;
    return run;
  };
  it.download = async () => {
    if (!(await it.visible("#download"))) return null;
    return download("#download", "merged.cnf");
  };
  // The messages as shown, read back as text, folded warnings too: a progress bar stands for
  // its marks. Thousands of lines, and bytes, go as one string: WebDriver BiDi passes each
  // element and each array item as a value of its own, which takes seconds.
  it.shownMessages = () => page.evaluate(() => Array.from(document.querySelectorAll("#messages .line, #messages progress"),
    (e) => (e.tagName === "PROGRESS" ? "o".repeat(e.value) : e.textContent) + "\r\n").join(""));
  it.decoded = (bytes) => page.evaluate((b) => new TextDecoder("shift_jis").decode(Uint8Array.from(atob(b), (c) => c.charCodeAt(0))),
    Buffer.from(bytes).toString("base64"));
  it.focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e ? e.id || e.getAttribute("aria-label") || e.tagName : null;
  });
  return it;
}

const sameBytes = (a, b) => a !== null && b !== null && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
const sameList = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The Japanese browser starts while the first one is used: a start of Firefox takes seconds.
const launchingJapanese = launch("profile-ja", "ja-JP,ja");
const browser = await launch("profile");
try {
  const it = await open(browser);
  const { page } = it;
  check((await it.text("#private")).includes("stay on this computer"), "the page says the files stay on the computer");

  // --- The examples, merged and compared with the command line ---
  const examples = ["face.cnf", "body.cnf", "room.cnf"];
  await it.addFiles(examples.map((name) => path.join(examplesDir, name)));
  check(sameList(await it.names(), examples) && (await it.text("#status")) === "Added 3 files: face.cnf, body.cnf, room.cnf.",
    "the files are listed in the order added, and the status line says which were added");
  check((await it.text("#files li:nth-child(1)")).includes(" lines"), "each file shows its line count as it is added");
  let run = await it.runMerge();
  check(run.status === 0 && (await it.text("#status")) === "Merged 3 files, with a note." && (await it.focused()) === "outcome",
    "the status line says the merge worked, with a note, and focus moves to the outcome");
  // .cnf files alone name files that merged.cnf does not bring along: as many as tavu /D, run
  // with none of them at hand, finds missing (each name once, as Windows folds names).
  const bare = fs.mkdtempSync(path.join(scratch, "alone-"));
  for (const name of examples) fs.copyFileSync(path.join(examplesDir, name), path.join(bare, name));
  fs.mkdirSync(path.join(bare, "out"));
  const lacking = new Set(tavu(path.join(bare, "out"), ["/D", ...examples.map((name) => "../" + name)]).err.toString("latin1")
    .split("\r\n").map((line) => / : (.*) not found$/.exec(line)).filter(Boolean).map((match) => match[1].toLowerCase()));
  const noted = [await page.$eval("#outcome", (e) => e.className), await it.text("#outcome-head"), await it.text("#outcome-why")];
  check(lacking.size > 0 && sameList(noted, ["outcome warned", "Merged 3 files, with a note.", `merged.cnf names ${lacking.size} files ` +
    "that were not added. Add the bundles' folders or archives in place of their .cnf files alone, and the page puts them in one " +
    "zip with the merged .cnf."]), "plain .cnf files that name files are merged with a note, never a plain success: " + JSON.stringify(noted));
  const merged = await it.download();
  check(sameBytes(merged, fs.readFileSync(path.join(examplesDir, "merged.cnf"))),
    "the download is byte for byte examples/merged.cnf");
  const cli = tavu(examplesDir, examples);
  check(cli.status === 0 && sameBytes(merged, cli.out), "the download is what the command line writes");
  check(await it.shownMessages() === await it.decoded(cli.err), "the messages are the command line's standard error");
  check(sameList(await page.$$eval("#messages progress", (bars) => bars.map((b) => b.value === b.max && b.getAttribute("aria-label"))),
    ["Progress of face.cnf", "Progress of body.cnf", "Progress of room.cnf"]),
  "each file's progress shows as a full progress bar labelled by its file");
  const numbers = await page.$$eval("#numbers tbody tr", (rows) => rows.map((r) => r.textContent));
  check(sameList(numbers, ["face.cnf0 to 8", "body.cnf9 to 13", "room.cnf14 to 16"]),
    "each file's object numbers are shown: " + JSON.stringify(numbers));
  check((await it.text("#preview")).includes("顔のパーツ　face parts"), "the preview shows the merged document decoded from Shift-JIS");
  await page.screenshot({ path: path.join(outDir, "screenshot-en.png"), fullPage: true });

  // --- Reordering, and focus after it ---
  await page.focus("#files li:nth-child(3) button[data-action=up]");
  await page.keyboard.press("Enter");
  check((await it.focused()) === "Move room.cnf up", "after Move, focus stays on the moved file's same button");
  check((await it.text("#status")).includes("Press Merge again for a new one.") && !(await it.visible("#download")),
    "a change after a merge says to merge again, and takes the download away");
  await page.evaluate(() => { document.getElementById("long").click(); document.getElementById("long").click(); });
  check((await it.focused()) === "Move room.cnf up", "when the list is drawn again, its focused button keeps the focus");
  // Pressed again, the key that moved a file must not move it back: the buttons that could
  // are left alone once the pressed one can no longer be pressed.
  await page.focus("#files li:nth-child(2) button[data-action=top]");
  await page.keyboard.press("Enter");
  const reordered = ["room.cnf", "face.cnf", "body.cnf"];
  const movedTo = [await it.names(), await it.focused(), await it.text("#status")];
  await page.keyboard.press("Enter");
  // The result was put away by the first move, not by this one: its notice went with it.
  check(sameList(movedTo[0], reordered) && movedTo[1] === "room.cnf" && movedTo[2] === "room.cnf moved to place 1 of 3." &&
    sameList(await it.names(), reordered),
  "Move to top puts the file first, says so, and leaves focus on its row, where Enter again moves nothing");
  run = await it.runMerge();
  const again = await it.download();
  check(run.status === 0 && sameBytes(again, tavu(examplesDir, reordered).out) && !sameBytes(again, merged),
    "reordering changes the result as it does on the command line");

  // Dragging the last row onto the first.
  await page.evaluate(() => {
    const rows = document.querySelectorAll("#files li");
    const data = new DataTransfer();
    rows[2].dispatchEvent(new DragEvent("dragstart", { bubbles: true, dataTransfer: data }));
    rows[0].dispatchEvent(new DragEvent("dragover", { bubbles: true, cancelable: true, dataTransfer: data }));
    rows[0].dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: data }));
  });
  check(sameList(await it.names(), ["body.cnf", "room.cnf", "face.cnf"]), "a file dragged onto the first row becomes first");

  // --- The first object number, checked as it is typed ---
  await it.mode("only");
  await it.setFirst("100");
  run = await it.runMerge();
  const dragged = ["body.cnf", "room.cnf", "face.cnf"];
  check(run.status === 0 && sameBytes(await it.download(), tavu(examplesDir, ["/O", "/S100", ...dragged]).out),
    "the options give what /O /S100 gives on the command line");
  for (const typed of ["abc", "-5", "1.5", "123456", "0x10", ""]) {
    await it.setFirst(typed);
    const field = await page.$eval("#first", (e) => ({
      invalid: e.getAttribute("aria-invalid"),
      described: e.getAttribute("aria-describedby").split(" ").map((id) => document.getElementById(id).textContent).join(" "),
    }));
    const error = await it.text("#first-error");
    const merge = await page.$eval("#run", (b) => [b.disabled, b.getAttribute("aria-disabled"), b.getAttribute("aria-describedby")]);
    check(field.invalid === "true" && error !== "" && field.described.includes(error) && (await it.visible("#first-error")) &&
      sameList(merge, [false, "true", "first-error"]),
    `a first number of ${JSON.stringify(typed)} is marked invalid with its reason (${error}), and Merge, still a tab ` +
    "stop, says it cannot be pressed, and why");
  }
  await page.evaluate(() => { delete document.body.dataset.lastRun; });
  await page.click("#run");
  await new Promise((resolve) => setTimeout(resolve, 300));
  check(!(await page.evaluate(() => document.body.dataset.lastRun)), "Merge pressed with a wrong first number runs nothing");
  await it.setFirst("１００");
  check((await page.$eval("#first", (e) => e.getAttribute("aria-invalid"))) === "false" &&
    (await it.text("#first-reading")) === "Read as 100.", "full-width digits are read as digits");
  run = await it.runMerge();
  check(run.status === 0 && run.args.includes("/S100") &&
    sameBytes(await it.download(), tavu(examplesDir, ["/O", "/S100", ...dragged]).out),
  "a first number of １００ merges as /S100");
  await it.setFirst("0");
  await it.mode("full");

  // --- Removing, and focus after it ---
  await page.click("#files li:nth-child(2) button[data-action=remove]");
  check(sameList(await it.names(), ["body.cnf", "face.cnf"]) && (await it.focused()) === "Remove face.cnf",
    "after Remove, focus lands on the next file's Remove button");
  await page.click("#files li:nth-child(2) button[data-action=remove]");
  check((await it.focused()) === "Remove body.cnf", "after removing the last file, focus lands on the one before it");
  await it.addFiles([path.join(examplesDir, "room.cnf")]);
  await page.click("#remove-all");
  check((await it.names()).length === 0 && (await it.focused()) === "choose", "Remove all empties the list and focuses Choose files");

  // --- Refusals, explained ---
  // A file that gives no line: empty, only blank space, or a Ctrl-Z before any line.
  for (const [name, bytes, flag, why] of [
    ["empty.cnf", "", "Empty", "empty.cnf could not be read: it is empty"],
    ["blank.cnf", "  \r\n\t\r\n\r\n", "only blank space", "blank.cnf could not be read: it holds only blank space"],
    ["stops.cnf", "\x1a#0 a.cel\r\n", "Ctrl-Z", "stops.cnf could not be read: a Ctrl-Z byte ends it before any line"],
  ]) {
    await it.addFiles([write(name, bytes)]);
    const flagged = await it.text("#files li");
    run = await it.runMerge();
    check(flagged.includes(flag) && run.status === 1 && (await it.shownMessages()) === `TAVU : Can't read! : ${name}\r\n` &&
      (await it.text("#alert")).includes(why) && (await it.download()) === null && (await it.focused()) === "outcome",
    `${name} is flagged as it is added, then refused with its message, a plain explanation in the alert, and nothing to download`);
    await it.removeAll();
  }

  // The count of lines the page gives is the merge's, not the sum of the files': the second file's
  // "(", "[", "=" and "$" lines are dropped or joined. Either side of the limit, as the command line.
  const head = (n) => `(640,480)\r\n[${n}\r\n=${n}K\r\n$0 ${n}\r\n#0 c${n}.cel\r\n`;
  write("lines1.cnf", head(1) + ";1\r\n".repeat(1020));
  for (const [comments, total, status] of [[1022, 2048, 0], [1023, 2049, 1]]) {
    write("lines2.cnf", head(2) + ";2\r\n".repeat(comments));
    await it.addFiles(["lines1.cnf", "lines2.cnf"].map((name) => path.join(scratch, name)));
    const said = [await it.text("#files-total"), await it.visible("#long-box")];
    run = await it.runMerge();
    const cli = tavu(scratch, ["lines1.cnf", "lines2.cnf"]);
    check(said[0] === `2 files; merged, they would hold ${total.toLocaleString("en-US")} lines.` && said[1] === (status === 1) &&
      run.status === status && cli.status === status &&
      (status === 0 || (await it.text("#outcome-why")).includes(`(${total.toLocaleString("en-US")} in all)`)),
    `files of 1,025 and ${comments + 5} lines are said to merge into ${total} lines, Long files offered only past 2048, ` +
    "as the command line merges or refuses them");
    await it.removeAll();
  }

  const long = write("long.cnf", ";line\r\n".repeat(2048));
  await it.addFiles([long]);
  check((await it.text("#files li")).includes("2,048 lines") && (await it.visible("#long-box")),
    "a file of 2048 lines is flagged at once, and Long files is offered");
  run = await it.runMerge();
  check(run.status === 1 && (await it.shownMessages()) === "TAVU : Cnf_file is too long! : long.cnf\r\n" &&
    (await it.text("#outcome-why")).includes("long.cnf has 2,048 lines") && (await it.download()) === null,
  "a file of 2048 lines is refused as too long itself, with nothing to download");
  await page.click("#long");
  run = await it.runMerge();
  check(run.status === 0 && run.args.includes("/L") && sameBytes(await it.download(), tavu(scratch, ["/L", "long.cnf"]).out),
    "with Long files ticked it converts as /L does on the command line");
  await page.click("#long");
  await it.removeAll();

  const halves = [write("half1.cnf", "#0 a.cel\r\n" + ";1\r\n".repeat(1199)), write("half2.cnf", "#0 b.cel\r\n" + ";2\r\n".repeat(1199))];
  await it.addFiles(halves);
  run = await it.runMerge();
  const halvesCli = tavu(scratch, ["half1.cnf", "half2.cnf"]);
  check(run.status === 1 && (await it.shownMessages()) === (await it.decoded(halvesCli.err)) &&
    (await it.text("#outcome-why")).includes("half2.cnf converts on its own, but together with the files before it"),
  "a merge whose total passes 2048 lines is explained as the total, not the file");
  await page.screenshot({ path: path.join(outDir, "screenshot-refusal.png"), fullPage: true });
  await it.removeAll();

  for (const name of examples) fs.copyFileSync(path.join(examplesDir, name), path.join(scratch, name));
  const four = [...examples, "extra.cnf"];
  write("extra.cnf", "#0 extra.cel\r\n");
  await it.addFiles(four.map((name) => path.join(scratch, name)));
  await it.setFirst("32767");
  run = await it.runMerge();
  check(run.status === 1 && (await it.shownMessages()) === (await it.decoded(tavu(scratch, ["/S32767", ...four]).err)) &&
    (await it.text("#outcome-why")).includes("would pass 99999") &&
    sameList(await page.$$eval("#outcome-summary a", (all) => all.map((a) => a.getAttribute("href"))), ["#first"]),
  "numbers passing 99999 are explained in plain words, with a link to the first object number");
  await it.setFirst("0");
  await it.removeAll();

  // --- Files that do not look like .cnf, and many warnings ---
  const cel = write("face.cel", Buffer.concat([Buffer.from([0x10, 0x20, 0x30, 0x40]), Buffer.alloc(60, 0x80)]));
  const text = write("notes.cnf.txt", "Remember to buy milk.\r\n");
  const stopped = write("stops.cnf", Buffer.concat([Buffer.from("#0 a.cel\r\n\x1a"), Buffer.alloc(2000, 0x41)]));
  await it.addFiles([cel, text, stopped]);
  const rows = await page.$$eval("#files > li", (items) => items.map((item) => item.querySelector(".warnings")?.textContent || ""));
  check(rows[0].includes("recognises no line") && rows[0].includes("does not end in .cnf"),
    "a file with no line TAVU recognises, not named .cnf, is warned about: " + rows[0]);
  check(rows[1].includes("does not end in .cnf") && rows[2].includes("Ctrl-Z") &&
    (await page.$eval("#run", (b) => b.getAttribute("aria-disabled"))) === null,
  "a file that stops at a Ctrl-Z is warned about, and Merge stays possible");
  // Heard too: said as they arrive, and tied to the row and to its Remove button.
  const tied = await page.$$eval("#files > li", (items) => items.map((item) => [item, item.querySelector("[data-action=remove]")]
    .map((e) => document.getElementById(e.getAttribute("aria-describedby"))?.textContent)));
  const status = await it.text("#status");
  check(tied.every(([row, removing], i) => row === rows[i] && removing === rows[i]) &&
    status.includes("Warning for face.cel: TAVU recognises no line") && status.includes("Warning for stops.cnf: It stops at a Ctrl-Z"),
  "each file's warnings are said once the files are looked at, and describe its row and its Remove button: " + status);
  await it.removeAll();

  // What the page does not read is refused as it is added, by its bytes, whatever its name; the
  // command line still reads it. A refusal stays listed, and a merge says it was left out, until
  // it is dismissed.
  const kinds = [
    ["photo.png", Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]),
      "photo.png is a PNG picture, not a .cnf file, so it was not added."],
    ["outfit.tar.xz", Buffer.concat([Buffer.from([0xfd, 0x37, 0x7a, 0x58, 0x5a, 0, 0, 4]), Buffer.alloc(40, 0x61)]),
      "outfit.tar.xz is an xz archive, which this page does not read, so it was not added."],
    ["old.tar", Buffer.concat([Buffer.alloc(257, 0x6e), Buffer.from("ustar"), Buffer.alloc(250, 0x20)]),
      "old.tar is a tar archive, which this page does not read, so it was not added."],
    ["kayla.cnf", Buffer.concat([Buffer.from("#0 a.cel\r\n"), Buffer.from([0, 1, 2, 3])]),
      "kayla.cnf holds binary data, not text, so it was not added."],
  ];
  const plainCnf = write("plain.cnf", "(640,480)\r\n;nothing named\r\n");
  await it.addFiles([plainCnf]);
  const way = " The page reads .cnf files and .lzh, .lha and .zip archives: unpack other archives first, and add the folder they give.";
  await (await page.$("#chooser")).uploadFile(...kinds.map(([name, bytes]) => write(name, bytes)));
  await page.waitForFunction((n) => document.querySelectorAll("#refused li").length === n, {}, kinds.length);
  const refusedRows = await page.$$eval("#refused li", (items) => items.map((item) => [item.querySelector("span").textContent,
    item.querySelector("button").textContent, item.querySelector("button").getAttribute("aria-label")]));
  check(sameList(await it.names(), ["plain.cnf"]) && sameList(refusedRows, kinds.map(([name, , says]) =>
    [says + way, "Dismiss", "Dismiss the note about " + name])) && (await it.text("#add-alert")).startsWith(kinds[0][2]),
  "a picture, an archive of another kind and binary data are refused as they are added, each listed with why, the way on " +
    "and a button that dismisses it, and announced: " + JSON.stringify(refusedRows));
  const cliReads = tavu(scratch, ["photo.png", "kayla.cnf"]);
  check(cliReads.status === 0 && cliReads.out.length > 0, "the command line still reads such files as .cnf files");
  await it.runMerge();
  const leftOut = [await it.text("#outcome-head"), await page.$eval("#outcome", (e) => e.className), await it.text("#outcome-why"),
    await it.text("#status")];
  check(leftOut[0] === "Merged 1 file. photo.png, outfit.tar.xz, old.tar and kayla.cnf could not be added, so they are not in this merge." &&
    leftOut[1] === "outcome warned" && leftOut[2].startsWith("Why, and how to add them, is said under “Not added” above") &&
    leftOut[3] === leftOut[0], "while refusals are listed, a merge says first that they are left out, as a warning: " + JSON.stringify(leftOut));
  await page.screenshot({ path: path.join(outDir, "screenshot-left-out.png"), fullPage: true });
  for (let n = kinds.length; n > 1; --n) await page.click("#refused li:first-child button");
  const one = [await it.text("#outcome-head"), await page.evaluate(() => document.activeElement.getAttribute("aria-label"))];
  check(one[0] === "Merged 1 file. kayla.cnf is not a file this page reads, so it is not in this merge." &&
    one[1] === "Dismiss the note about kayla.cnf", "dismissing one leaves the focus on the next, and the outcome names the one left: " + one);
  await page.click("#refused li:first-child button");
  check((await it.text("#outcome-head")) === "Merged 1 file." && (await page.$eval("#outcome", (e) => e.className)) === "outcome good" &&
    (await page.$eval("#refused-box", (e) => e.hidden)) && (await it.focused()) === "choose",
  "once every refusal is dismissed, the merge is a plain success, and the focus is back on Choose files");
  await it.removeAll();

  const unknown = write("unknown.cnf", "#0 a.cel\r\n" + Array.from({ length: 1500 }, (_, i) => "x" + i + "\r\n").join(""));
  await it.addFiles([unknown]);
  run = await it.runMerge();
  const groups = await page.$$eval("#messages details.group", (all) => all.map((g) => [g.open, g.querySelector("summary").textContent]));
  const downloadTop = await page.$eval("#download", (e) => e.getBoundingClientRect().top + window.scrollY);
  check(run.status === 0 && groups.length === 1 && !groups[0][0] && groups[0][1].startsWith("1,500 lines") && downloadTop < 2000 &&
    (await it.shownMessages()) === (await it.decoded(tavu(scratch, ["unknown.cnf"]).err)),
  "1,500 warnings fold into a count that opens into the list, and the download stays in sight");
  await it.removeAll();

  // Few warnings in each of many files fold by kind over all of them; so does the shared-name list.
  const many = Array.from({ length: 60 }, (_, i) => write(`many/m${String(i).padStart(2, "0")}.cnf`,
    "#0 common.cel\r\n" + Array.from({ length: 10 }, (_, j) => `x${i}_${j}\r\n`).join("")));
  await it.addFiles(many);
  run = await it.runMerge();
  const manyCli = tavu(path.join(scratch, "many"), many.map((file) => path.basename(file)));
  const folds = await page.$$eval("#messages > *", (all) => all.map((e) => (e.tagName === "DETAILS" && !e.open ?
    e.dataset.kind + ": " + e.querySelector("summary").textContent : "unfolded " + e.tagName)));
  const cliLines = (await it.decoded(manyCli.err)).split("\r\n").filter((line) => line.startsWith("TAVU : Warning") &&
    !line.includes("is also in"));
  const foldedLines = await page.evaluate(() => Array.from(document.querySelectorAll("#messages details[data-kind=unknown] .line"),
    (e) => e.textContent));
  const shownSorted = (await it.shownMessages()).split("\r\n").sort();
  check(run.status === 0 && sameList(folds, ["unknown: 600 lines that TAVU does not recognise in 60 files (kept as they are)",
    "convert: 60 files converted, each with its progress bar", "shared: 59 names that an earlier file uses too, in 59 files"]) &&
    sameList(foldedLines, cliLines) && sameList(shownSorted, (await it.decoded(manyCli.err)).split("\r\n").sort()) &&
    (await page.$eval("#shared-box details summary", (e) => e.textContent)) === "59 names, in 59 files" &&
    !(await page.$eval("#shared-box details", (e) => e.open)),
  "warnings of 60 files fold by kind into counts that open into their lists, and so does the shared-name list: " +
    JSON.stringify(folds));
  await it.removeAll();

  // --- Names two files share ---
  // A blank line and a table's continuation line before the shared name: the messages' index (4)
  // and the line an editor shows (7) differ.
  const hat = write("hat.cnf", "; a hat for the face\r\n\r\n%hat.kcf\r\n$0 1,1\r\n 2,2\r\n#0 hat.cel\r\n" +
    "#1 Head.cel ; the head under it\r\n");
  await it.addFiles([path.join(examplesDir, "face.cnf"), hat]);
  run = await it.runMerge();
  const hatCli = tavu(scratch, ["face.cnf", "hat.cnf"]);
  check(run.status === 0 && (await it.visible("#shared-box")) &&
    sameList(await page.$$eval("#shared li", (items) => items.map((i) => i.textContent)), ["Head.cel: hat.cnf (line 7) and face.cnf"]) &&
    hatCli.err.toString().includes("line = 4 : Head.cel is also in face.cnf") &&
    (await it.shownMessages()) === (await it.decoded(hatCli.err)) && sameBytes(await it.download(), hatCli.out),
  "a name two files share is listed apart, in plain words at the line an editor shows, and the messages are the command line's");
  await it.removeAll();

  // --- Names that look alike, or are the same ---
  // With them a name that the command line would read as an option.
  const alike = ["café.cnf", "cafè.cnf", "한글.cnf", "😀.cnf", "ハ\u3099.cnf", "ハ\u309a.cnf", "-N.cnf"];
  const alikeDir = path.join(scratch, "alike");
  alike.forEach((name, i) => write(path.join("alike", name), `#${i} cell${i}.cel\r\n;file ${i}\r\n`));
  await it.addFiles(alike.map((name) => path.join(alikeDir, name)));
  run = await it.runMerge();
  const alikeCli = tavu(alikeDir, ["--", ...alike]);
  const shownAlike = await it.shownMessages();
  check(sameList(await it.names(), alike) && sameList(await page.$$eval("#numbers tbody td:first-child", (c) => c.map((e) => e.textContent)), alike),
    "names that look alike are listed and numbered as they were given");
  check(run.status === 0 && sameBytes(await it.download(), alikeCli.out) && shownAlike === alikeCli.err.toString("utf8"),
    "files whose names look alike are each merged once, as the command line does, and named as given in the messages");
  await it.removeAll();

  // With them a file that is really named as the second would be told apart.
  const same = [write("one/same.cnf", "#0 first.cel\r\n"), write("two/same.cnf", "#0 second.cel\r\n"),
    write("three/same.cnf (2)", "#0 third.cel\r\n")];
  await it.addFiles([same[0]]);
  await it.addFiles([same[1]]);
  await it.addFiles([same[2]]);
  run = await it.runMerge();
  const sameLabels = ["same.cnf", "same.cnf (2)", "same.cnf (2) (2)"];
  check(sameList(await it.names(), sameLabels) &&
    sameList(await page.$$eval("#numbers tbody td:first-child", (c) => c.map((e) => e.textContent)), sameLabels) &&
    (await it.shownMessages()).includes("TAVU : Convert ...same.cnf (2)\r\n"),
  "the same name twice, and a name that looks like the second, are each told apart in the list, the numbers and the messages");
  check(run.status === 0 && sameBytes(await it.download(), tavu(scratch, ["one/same.cnf", "two/same.cnf", "three/same.cnf (2)"]).out),
    "files of the same name merge as each file does on the command line");
  await it.removeAll();

  // --- Changes during a run ---
  spawnSync(generator.endsWith(".js") ? process.execPath : generator,
    generator.endsWith(".js") ? [generator, scratch, "1"] : [scratch, "1"], { stdio: "inherit" });
  const worst = path.join(scratch, "worst.cnf");
  const lookStarted = Date.now();
  await it.addFiles([worst]);
  const lookMs = Date.now() - lookStarted;
  run = await it.runMerge();
  const worstOut = await it.download();
  check(run.status === 0 && sameBytes(worstOut, tavu(scratch, ["worst.cnf"]).out),
    "the worst document converts byte for byte as on the command line");
  console.log(`worst document (${fs.statSync(worst).size} bytes): lines counted ${lookMs} ms after it was chosen; ` +
    `${run.ms.toFixed(0)} ms in the core, ${run.wall} ms from the click to the result`);

  const during = await page.evaluate(() => {
    delete document.body.dataset.lastRun;
    const button = document.getElementById("run");
    button.focus();
    button.click();
    return [document.activeElement.id, button.getAttribute("aria-disabled"), document.getElementById("status").textContent];
  });
  await page.waitForFunction(() => document.body.dataset.lastRun);
  check(sameList(during, ["run", "true", "Working…"]) && (await it.focused()) === "outcome",
    "while a merge works, Merge keeps the focus and says it cannot be pressed, and the status says Working…; " +
    "then focus moves to the outcome");

  // The page keeps answering while the core works: the longest gap between timer ticks.
  const stall = await page.evaluate(() => new Promise((resolve) => {
    delete document.body.dataset.lastRun;
    let last = performance.now();
    let longest = 0;
    const tick = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (document.body.dataset.lastRun) {
        clearInterval(tick);
        resolve(longest);
      }
    }, 10);
    document.getElementById("run").click();
  }));
  console.log(`longest pause of the page during that merge: ${stall.toFixed(0)} ms`);

  const settle = Math.max(1000, 3 * run.wall);
  // The click and the change in one go, so that the change surely comes while the run works.
  await page.evaluate(() => {
    delete document.body.dataset.lastRun;
    document.getElementById("run").click();
    document.querySelector("input[name=mode][value=none]").click();
  });
  await new Promise((resolve) => setTimeout(resolve, settle));
  check(!(await page.evaluate(() => document.body.dataset.lastRun)) && !(await it.visible("#download")) &&
    !(await it.visible("#outcome")) && (await it.text("#status")).includes("stopped"),
  "a change of mode during a merge stops it, and its result is never shown");
  run = await it.runMerge();
  check(run.status === 0 && run.args.includes("/N") && sameBytes(await it.download(), tavu(scratch, ["/N", "worst.cnf"]).out),
    "merged again, the result is that of the mode on screen");

  await page.evaluate((bytes) => {
    delete document.body.dataset.lastRun;
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], "body.cnf"));
    document.getElementById("run").click();
    document.body.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: data }));
  }, Array.from(fs.readFileSync(path.join(examplesDir, "body.cnf"))));
  await page.waitForFunction(() => document.querySelectorAll("#files li .name").length === 2);
  await new Promise((resolve) => setTimeout(resolve, settle));
  check(!(await page.evaluate(() => document.body.dataset.lastRun)) && !(await it.visible("#download")) &&
    (await it.text("#status")).includes("stopped") && !(await page.$eval("#run", (b) => b.disabled)),
  "a file dropped during a merge stops it; nothing of it is shown, and Merge is offered again");
  await page.click("#long");
  run = await it.runMerge();
  check(run.status === 0 && (await it.text("#status")) === "Merged 2 files, with a note." &&
    sameBytes(await it.download(), tavu(scratch, ["/N", "/L", "worst.cnf", "body.cnf"]).out),
  "merged again, the download holds both files");
  await page.evaluate(() => {
    document.getElementById("run").click();
    document.getElementById("remove-all").click();
  });
  const stoppedEmpty = await it.text("#status");
  await it.addFiles([path.join(examplesDir, "body.cnf")]);
  await it.runMerge();
  await page.click("#remove-all");
  check(stoppedEmpty === "All files removed, and the merge stopped." && (await it.text("#status")) === "All files removed.",
    "Remove all, during a merge or after one, says so and does not ask for a merge of nothing");

  // --- Keyboard and screen reader ---
  await page.goto(pageUrl);
  let tabs = 0;
  while ((await it.focused()) !== "choose" && tabs < 10) {
    await page.keyboard.press("Tab");
    ++tabs;
  }
  check((await it.focused()) === "choose", `Tab reaches Choose files (${tabs} presses)`);
  // The chooser is caught only once the browser has been told to hand it over.
  const choosing = page.waitForFileChooser({ timeout: 5000 });
  await new Promise((resolve) => setTimeout(resolve, 200));
  await page.keyboard.press("Enter");
  const chooser = await choosing;
  await chooser.accept(examples.map((name) => path.join(examplesDir, name)));
  await page.waitForFunction(() => document.querySelectorAll("#files li .name").length === 3);
  check(chooser.isMultiple() && sameList(await it.names(), examples), "Enter on Choose files opens the chooser, and the files chosen are added");
  await page.focus("#run");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.lastRun);
  // The focus ring of each control the keyboard reaches, against what it is drawn on: the
  // background behind the control, as the ring stands outside it.
  const ringOf = () => page.evaluate(() => {
    const e = document.activeElement;
    if (e === document.body) return { who: "BODY" };
    const rgb = (c) => c.match(/[\d.]+/g).map(Number);
    const luminance = ([r, g, b]) => [r, g, b].map((v) => v / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4))
      .reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
    let behind = [255, 255, 255];
    for (let up = e.parentElement; up; up = up.parentElement) {
      const c = rgb(getComputedStyle(up).backgroundColor);
      if (c.length < 4 || c[3] > 0) {
        behind = c;
        break;
      }
    }
    const style = getComputedStyle(e);
    const [a, b] = [luminance(rgb(style.outlineColor)), luminance(behind)];
    const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    return { who: e.id || e.getAttribute("aria-label") || e.textContent.slice(0, 20), ring: style.outlineStyle, ratio };
  });
  const rings = [await ringOf()];
  for (let n = 0; n < 40; ++n) {
    await page.keyboard.press("Tab");
    rings.push(await ringOf());
  }
  // Past the last tab stop the focus leaves the page for the browser's own controls.
  const faint = rings.filter((ring) => ring.who !== "BODY" && (ring.ring === "none" || ring.ratio < 3)).map((ring) => `${ring.who} ${ring.ring} ${ring.ratio.toFixed(2)}`);
  check(rings[0].who === "outcome" && faint.length === 0,
    `every focus ring, the outcome's and those of ${rings.length - 1} tab stops, stands out at least 3:1` +
    (faint.length ? ": " + faint.join(", ") : ""));
  await page.focus("#outcome");
  if (runsHere("the accessibility tree, which the driver reads only over CDP")) {
    const tree = await page.accessibility.snapshot();
    const nodes = [];
    const walk = (node) => {
      nodes.push(node);
      for (const child of node.children || []) walk(child);
    };
    walk(tree);
    const has = (role, name) => nodes.some((node) => node.role === role && (name === undefined || node.name === name));
    const statusNode = nodes.find((node) => node.role === "status");
    const statusText = [];
    if (statusNode) (function gather(node) { if (node.name) statusText.push(node.name); (node.children || []).forEach(gather); })(statusNode);
    check(statusNode !== undefined && statusText.join(" ").includes("Merged 3 files"),
      "the accessibility tree holds the status line, saying " + JSON.stringify(statusText.join(" ")));
    const outcomeNode = nodes.find((node) => node.focused);
    check(outcomeNode && outcomeNode.name === "Result" && (await it.text("#alert")) === "",
      "the outcome that takes the focus is named only Result, so that the merge is heard once, from the status line");
    const controls = [["button", "Choose files…"], ["textbox", "First object number"], ["radio", "Renumber and tidy every # line"],
      ["radio", "Change only the numbers"], ["radio", "Keep the # lines as they are"], ["button", "Merge"], ["button", "Move room.cnf up"],
      ["button", "Remove face.cnf"], ["button", "Remove all"], ["link", "Download merged.cnf"]];
    const missing = controls.filter(([role, name]) => !has(role, name));
    // A table is left out of the tree of interesting nodes; it is looked up by its name and role.
    if (!(await page.$('aria/The object numbers each file received[role="table"]'))) missing.push(["table", "of object numbers"]);
    check(missing.length === 0, "the accessibility tree holds the labelled controls" + (missing.length ? ": missing " + JSON.stringify(missing) : ""));
  }

  // --- The language switch, remembered ---
  await page.click("[data-language=ja]");
  check((await page.$eval("html", (e) => e.lang)) === "ja" && (await it.text("#files-heading")).includes("ファイル") &&
    (await it.text("#status")) === "ファイルを 3 個結合しました（お知らせがあります）。" && (await it.shownMessages()).startsWith("TAVU : Convert ...face.cnf"),
  "the switch turns the page's words to Japanese and leaves the command line's as they are");
  await page.reload();
  check((await it.text("#files-heading")).includes("ファイル"), "the language chosen is remembered");
  await page.click("[data-language=en]");

  // --- Phone width ---
  check((await it.visible(".drop-words")) && (await it.visible(".drag-words")), "at desktop width, dropping files and dragging rows are offered");
  // A change to a phone's viewport loads the page again.
  await page.setViewport({ width: 375, height: 800, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await it.addFiles(examples.map((name) => path.join(examplesDir, name)));
  await it.runMerge();
  const small = await page.$$eval("button, .button, summary", (all) => all
    .filter((e) => e.getClientRects().length > 0)
    .map((e) => [e.getAttribute("aria-label") || e.textContent, e.getBoundingClientRect()])
    .filter(([, box]) => box.width < 44 || box.height < 44).map(([name, box]) => `${name} ${box.width}x${box.height}`));
  check(small.length === 0, "at phone width every button, and every summary that opens a part (the Preview's too), is at least 44 by 44 pixels" + (small.length ? ": " + small.join(", ") : ""));
  const inView = await page.evaluate(() => {
    const merge = document.getElementById("run").getBoundingClientRect();
    const outcome = document.getElementById("outcome").getBoundingClientRect();
    return [merge.top, outcome.top, outcome.bottom, window.innerHeight, window.scrollY];
  });
  check(inView[4] > 0 && inView[0] >= 4 && inView[1] >= 4 && inView[2] + 4 <= inView[3],
    "at phone width, the page scrolls to the outcome so that it, its focus ring and Merge above it are in view: " + inView);
  check(!(await it.visible(".drop-words")) && !(await it.visible(".drag-words")),
    "at phone width, dropping files and dragging rows are not offered");
  await page.screenshot({ path: path.join(outDir, "screenshot-phone.png"), fullPage: true });
  await page.setViewport({ width: 1100, height: 1400 });

  // The same page from a static server on the loopback address.
  const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript" };
  const server = http.createServer((request, response) => {
    const file = path.resolve(pageDir, "." + path.posix.normalize(decodeURIComponent(request.url.split("?")[0])));
    if (!file.startsWith(path.resolve(pageDir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await it.addFiles(examples.map((name) => path.join(examplesDir, name)));
    run = await it.runMerge();
    check(run.status === 0 && sameBytes(await it.download(), merged), "served over HTTP, the page merges the same");
  } finally {
    server.close();
  }
  check(it.errors.length === 0, "the page reports no script errors " + JSON.stringify(it.errors));
} finally {
  await browser.close();
}

// --- A browser whose language is Japanese ---
const japanese = await launchingJapanese;
try {
  const it = await open(japanese);
  const { page } = it;
  check((await page.$eval("html", (e) => e.lang)) === "ja" && (await it.text("#run")) === "結合する" &&
    (await it.text("#choose")) === "ファイルを選択…", "under a Japanese browser language the page speaks Japanese");
  await it.addFiles(["face.cnf", "body.cnf"].map((name) => path.join(examplesDir, name)));
  await it.addFiles([write("顔のパーツ.cnf", "#3 face.cel\r\n")]);
  const run = await it.runMerge();
  check(run.status === 0 && (await it.text("#status")) === "ファイルを 3 個結合しました（お知らせがあります）。" &&
    (await it.shownMessages()).includes("TAVU : Convert ...顔のパーツ.cnf\r\n") &&
    (await page.$eval("button[data-action=remove]", (b) => b.getAttribute("aria-label"))) === "face.cnf を外す",
  "the Japanese page says what happened in Japanese, and shows a Japanese file name as added");
  await selectText(page, "#first");
  await page.keyboard.type("abc");
  check((await it.text("#first-error")) === "数字だけを使ってください。文字、符号、空白、小数点は使えません。",
    "the reason a first number is refused is in Japanese");
  await page.screenshot({ path: path.join(outDir, "screenshot-ja.png"), fullPage: true });
  await selectText(page, "#first");
  await page.keyboard.sendCharacter("0");
  await it.addFiles([write("long.cnf", ";line\r\n".repeat(2048))]);
  const refused = await it.runMerge();
  const alert = await it.text("#alert");
  check(refused.status === 1 && /^結合できませんでした。ファイルは作成されていません。long\.cnf は/.test(alert) &&
    !/[。、] /.test(alert) && alert.includes(" 2048 行") && !/[0-9],[0-9]/.test(alert),
  "Japanese sentences follow one another with no space between them, and a line count stands as the limit is written " +
    JSON.stringify(alert));
  check(it.errors.length === 0, "the Japanese page reports no script errors " + JSON.stringify(it.errors));
} finally {
  await japanese.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

console.log(`browser test: ${((Date.now() - testStarted) / 1000).toFixed(1)} s`);
finish();
