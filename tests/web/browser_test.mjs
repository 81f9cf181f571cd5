// The browser page in the system's Chromium, opened straight from disk: the example files are
// added, merged, reordered and refused as a person would do it, and what the page offers for
// download and shows as messages is compared with what the command line gives for the same files.
//
// Usage: node browser_test.mjs PAGE_DIR EXAMPLES_DIR GENERATOR OUT_DIR
// The command line is TAVU_COMMAND_LINE (a tavu program), or else the build's tavu.js under node.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [pageDir, examplesDir, generator, outDir] = process.argv.slice(2);
const commandLine = process.env.TAVU_COMMAND_LINE
  ? [process.env.TAVU_COMMAND_LINE]
  : [process.execPath, path.resolve(pageDir, "..", "tavu.js")];

let failures = 0;
let checks = 0;
function check(condition, what) {
  ++checks;
  if (condition) {
    console.log("ok   " + what);
  } else {
    ++failures;
    console.log("FAIL " + what);
  }
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no chromium on PATH; set CHROMIUM to its path");
}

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

const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--allow-file-access-from-files"];
// Chromium will not start as root with its sandbox; users are not root.
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: findChromium(),
  headless: true,
  args,
  userDataDir: path.join(scratch, "profile"),
});

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 1400 });
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });

  await page.goto("file://" + path.resolve(pageDir, "index.html"));
  check((await page.$eval("#private", (e) => e.textContent)).includes("stay on this computer"),
    "the page says the files stay on the computer");

  const addFiles = async (paths) => {
    const before = await page.$$eval("#files li", (items) => items.length);
    const chooser = await page.$("#chooser");
    await chooser.uploadFile(...paths);
    await page.waitForFunction((n) => document.querySelectorAll("#files li").length >= n, {}, before + paths.length);
  };
  const names = () => page.$$eval("#files li span.name", (spans) => spans.map((s) => s.textContent));
  const removeAll = async () => {
    while ((await names()).length > 0) await page.click("#files li button[aria-label^=Remove]");
  };
  const runMerge = async () => {
    await page.evaluate(() => { delete document.body.dataset.lastRun; });
    const started = Date.now();
    await page.click("#run");
    await page.waitForFunction(() => document.body.dataset.lastRun, { timeout: 120000 });
    const run = JSON.parse(await page.evaluate(() => document.body.dataset.lastRun));
    run.wall = Date.now() - started;
    return run;
  };
  const download = async () => {
    if (await page.$eval("#download-row", (e) => e.hidden)) return null;
    for (const file of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, file));
    const done = new Promise((resolve) => {
      const listener = (event) => {
        if (event.state === "completed" || event.state === "canceled") {
          cdp.off("Browser.downloadProgress", listener);
          resolve(event.state);
        }
      };
      cdp.on("Browser.downloadProgress", listener);
    });
    await page.click("#download");
    const state = await done;
    const file = path.join(downloads, "merged.cnf");
    return state === "completed" && fs.existsSync(file) ? fs.readFileSync(file) : null;
  };
  // The messages as shown, read back as text: a progress bar stands for its marks.
  const shownMessages = () => page.$$eval("#messages > *", (elements) => elements
    .map((e) => (e.tagName === "PROGRESS" ? "o".repeat(e.value) : e.textContent) + "\r\n").join(""));
  const decoded = (bytes) => page.evaluate((b) => new TextDecoder("shift_jis").decode(new Uint8Array(b)),
    Array.from(bytes));
  const sameBytes = (a, b) => a !== null && b !== null && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;

  // The three examples, in the order of the committed merge.
  const examples = ["face.cnf", "body.cnf", "room.cnf"];
  await addFiles(examples.map((name) => path.join(examplesDir, name)));
  check(JSON.stringify(await names()) === JSON.stringify(examples), "the files are listed in the order added");
  let run = await runMerge();
  check(run.status === 0, "the examples merge");
  const merged = await download();
  check(sameBytes(merged, fs.readFileSync(path.join(examplesDir, "merged.cnf"))),
    "the download is byte for byte examples/merged.cnf");
  const cli = tavu(examplesDir, examples);
  check(cli.status === 0 && sameBytes(merged, cli.out), "the download is what the command line writes");
  check(await shownMessages() === await decoded(cli.err), "the messages are the command line's standard error");
  check(await page.$$eval("#messages progress", (bars) => bars.length === 3 && bars.every((b) => b.value === b.max)),
    "each file's progress shows as a full progress bar");
  const numbers = await page.$$eval("#numbers tbody tr", (rows) => rows.map((r) => r.textContent));
  check(JSON.stringify(numbers) === JSON.stringify(["face.cnf0 to 8", "body.cnf9 to 13", "room.cnf14 to 16"]),
    "each file's object numbers are shown: " + JSON.stringify(numbers));
  check((await page.$eval("#preview", (e) => e.textContent)).includes("顔のパーツ　face parts"),
    "the preview shows the merged document decoded from Shift-JIS");
  await page.screenshot({ path: path.join(outDir, "screenshot.png"), fullPage: true });

  // Reordered: the room first.
  await page.click("#files li:nth-child(3) button[aria-label^='Move room.cnf up']");
  await page.click("#files li:nth-child(2) button[aria-label^='Move room.cnf up']");
  const reordered = ["room.cnf", "face.cnf", "body.cnf"];
  check(JSON.stringify(await names()) === JSON.stringify(reordered), "the files can be reordered");
  run = await runMerge();
  const again = await download();
  const cliReordered = tavu(examplesDir, reordered);
  check(run.status === 0 && sameBytes(again, cliReordered.out) && !sameBytes(again, merged),
    "reordering changes the result as it does on the command line");

  // The options: only object number, and a first number the command line refuses.
  await page.click("input[name=mode][value=only]");
  await page.$eval("#first", (e) => { e.value = "100"; });
  run = await runMerge();
  check(run.status === 0 && sameBytes(await download(), tavu(examplesDir, ["/O", "/S100", ...reordered]).out),
    "the options give what /O /S100 gives on the command line");
  await page.$eval("#first", (e) => { e.value = "40000"; });
  run = await runMerge();
  check(run.status === 2 && /^Refused/.test(await page.$eval("#outcome", (e) => e.textContent)) &&
    (await page.$eval("#first", (e) => e.classList.contains("refused"))) && (await download()) === null,
    "a first number of 40000 is shown as refused, with nothing to download");
  await page.$eval("#first", (e) => { e.value = "0"; });
  await page.click("input[name=mode][value=full]");

  // Refused files: an empty one, and one of 2048 lines.
  await removeAll();
  const empty = path.join(scratch, "empty.cnf");
  fs.writeFileSync(empty, "");
  await addFiles([empty]);
  run = await runMerge();
  check(run.status === 1 && (await shownMessages()) === "TAVU : Can't read! : empty.cnf\r\n" &&
    (await page.$eval("#outcome", (e) => e.className)).includes("bad") && (await download()) === null,
    "an empty file is refused with its message and nothing to download");
  await removeAll();
  const long = path.join(scratch, "long.cnf");
  fs.writeFileSync(long, ";line\r\n".repeat(2048));
  await addFiles([long]);
  run = await runMerge();
  check(run.status === 1 && (await shownMessages()) === "TAVU : Cnf_file is too long! : long.cnf\r\n" &&
    (await download()) === null, "a file of 2048 lines is refused with its message and nothing to download");

  // A name that the command line would read as an option is a file name here.
  await removeAll();
  const optionLike = path.join(scratch, "-N.cnf");
  fs.writeFileSync(optionLike, "#7 a.cel\r\n");
  await addFiles([optionLike]);
  run = await runMerge();
  check(run.status === 0 && (await download()).toString() === "#0\ta.cel \r\n", "a file named -N.cnf is a file");

  // A Japanese name goes to the core in Shift-JIS, and its messages show it as it was.
  await removeAll();
  const japanese = path.join(scratch, "顔のパーツ.cnf");
  fs.writeFileSync(japanese, "#3 face.cel\r\n");
  await addFiles([japanese]);
  run = await runMerge();
  check(run.status === 0 && (await shownMessages()).startsWith("TAVU : Convert ...顔のパーツ.cnf\r\n"),
    "a Japanese file name shows in the messages as it was added");

  // The worst document.
  await removeAll();
  spawnSync(generator.endsWith(".js") ? process.execPath : generator,
    generator.endsWith(".js") ? [generator, scratch, "1"] : [scratch, "1"], { stdio: "inherit" });
  const worst = path.join(scratch, "worst.cnf");
  await addFiles([worst]);
  run = await runMerge();
  const worstOut = await download();
  check(run.status === 0 && sameBytes(worstOut, tavu(scratch, ["worst.cnf"]).out),
    "the worst document converts byte for byte as on the command line");
  console.log(`worst document (${fs.statSync(worst).size} bytes): ${run.ms.toFixed(0)} ms in the core, ` +
    `${run.wall} ms from the click to the result`);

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
    await addFiles(examples.map((name) => path.join(examplesDir, name)));
    run = await runMerge();
    check(run.status === 0 && sameBytes(await download(), merged), "served over HTTP, the page merges the same");
  } finally {
    server.close();
  }
  check(pageErrors.length === 0, "the page reports no script errors " + JSON.stringify(pageErrors));
} finally {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

console.log(`${checks - failures} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
