// Whole bundles in the page, opened straight from disk in the system's Chromium (or Firefox, with
// BROWSER=firefox): two bundles whose names clash, as .lzh archives, as .zip archives and as
// folders, are merged, and the zip the page offers is compared, file by file, with what `tavu /D`
// stores run from an empty folder with the same bundles unpacked beside it. Then what a person
// must be able to trust: the same-file and no-line warnings, a refusal's way to its fix, a damaged
// archive, both languages, and axe-core over every state. Last, the figures for two bundles of
// 300 files each.
//
// Usage: node bundles_test.mjs PAGE_DIR BUNDLES_DIR OUT_DIR
// The command line is TAVU_COMMAND_LINE (a tavu program), or else the build's tavu.js under node.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { check, finish, launchBrowser, linkedBytes, newPage, runsHere, selectText } from "./harness.mjs";

const [pageDir, bundlesDir, outDir] = process.argv.slice(2);
const commandLine = process.env.TAVU_COMMAND_LINE
  ? [path.resolve(process.env.TAVU_COMMAND_LINE)]
  : [process.execPath, path.resolve(pageDir, "..", "tavu.js")];
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

fs.mkdirSync(outDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "tavu-bundles-"));
const downloads = path.join(scratch, "downloads");
fs.mkdirSync(downloads);

// --- Zips, read and written here without the page's library ---

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const shiftJis = new TextDecoder("shift_jis");

// The entries of a zip, in the order of its central directory: { name, raw (the name's bytes),
// bytes, time, date, flags, crc (whether it holds), agree (whether the local header says the same) }.
function readZip(zip) {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const entries = [];
  for (let n = 0; n < count; ++n) {
    const method = zip.readUInt16LE(at + 10);
    const size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const skip = zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.subarray(at + 46, at + 46 + nameLength);
    const flags = zip.readUInt16LE(at + 8);
    const data = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const stored = zip.subarray(data, data + size);
    const bytes = method === 0 ? stored : zlib.inflateRawSync(stored);
    // Version needed, flags, method, time, date, CRC, sizes and name: the same in both headers.
    const agree = Buffer.compare(zip.subarray(at + 6, at + 30), zip.subarray(local + 4, local + 28)) === 0 &&
      Buffer.compare(name, zip.subarray(local + 30, local + 30 + nameLength)) === 0;
    entries.push({ name: flags & 0x800 ? name.toString("utf8") : shiftJis.decode(name), raw: Buffer.from(name), bytes, flags, agree,
      time: zip.readUInt16LE(at + 12), date: zip.readUInt16LE(at + 14), crc: zip.readUInt32LE(at + 16) === crc32(bytes) });
    at += 46 + nameLength + skip;
  }
  return entries;
}

// A zip that only stores: [{ name, bytes }] -> Buffer.
function writeZip(files) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const { name, bytes } of files) {
    const nameBytes = Buffer.from(name, "latin1");
    const head = Buffer.alloc(30);
    head.writeUInt32LE(0x04034b50, 0);
    head.writeUInt16LE(10, 4);
    head.writeUInt32LE(crc32(bytes), 14);
    head.writeUInt32LE(bytes.length, 18);
    head.writeUInt32LE(bytes.length, 22);
    head.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(10, 4);
    central.writeUInt16LE(10, 6);
    head.copy(central, 16, 14, 26);
    central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(head, nameBytes, bytes);
    centrals.push(central, nameBytes);
    offset += 30 + nameBytes.length + bytes.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(files.length, 8);
  end.writeUInt16LE(files.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

// `tavu /D` on the bundles' .cnf files (paths below bundlesDir), run from an empty folder with the
// bundles unpacked beside it: its standard output, standard error, and every file it stored, by
// its name read as Shift-JIS.
function gatherOnCommandLine(cnfs, from = bundlesDir) {
  const run = fs.mkdtempSync(path.join(scratch, "cli-"));
  for (const bundle of new Set(cnfs.map((cnf) => cnf.split("/")[0]))) {
    fs.cpSync(path.join(from, bundle), path.join(run, bundle), { recursive: true });
  }
  return gatherIn(run, cnfs);
}

function gatherIn(run, cnfs) {
  const here = path.join(run, "bundle");
  fs.mkdirSync(here);
  const [program, ...front] = commandLine;
  const result = spawnSync(program, [...front, "/D", ...cnfs.map((cnf) => "../" + cnf)], { cwd: here, maxBuffer: 1 << 30 });
  const names = fs.readdirSync(here, { encoding: "buffer" }).sort(Buffer.compare);
  const stored = new Map(names.map((name) => [shiftJis.decode(name),
    fs.readFileSync(Buffer.concat([Buffer.from(here + "/"), name]))]));
  return { status: result.status, out: result.stdout, err: result.stderr.toString("latin1"), stored, names };
}

const sameBytes = (a, b) => a && b && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
const sameList = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The zip against the command line: the merged .cnf under its name, then every stored file.
function compareZip(zip, cli, cnfName, what) {
  const entries = readZip(zip);
  const rest = entries.slice(1);
  const differing = rest.filter((entry) => !sameBytes(entry.bytes, cli.stored.get(entry.name))).map((entry) => entry.name);
  const absent = [...cli.stored.keys()].filter((name) => !rest.some((entry) => entry.name === name));
  check(cli.status === 0 && entries[0].name === cnfName && sameBytes(entries[0].bytes, cli.out) &&
    differing.length === 0 && absent.length === 0 && entries.every((entry) => entry.crc),
  `${what}: the zip holds ${cnfName}, byte for byte tavu /D's standard output, and the ${cli.stored.size} ${cli.stored.size === 1 ? "file" : "files"} it stores, ` +
    `byte for byte and under its names` + (differing.length + absent.length ? ` (differing ${differing}, absent ${absent})` : ""));
  // 1980-01-01 00:00 in the fields of a zip entry.
  check(entries.every((entry) => entry.date === 0x21 && entry.time === 0), `${what}: every entry has the one fixed time stamp`);
  // The names as bytes: those tavu /D stores, unmarked as UTF-8, the same in both headers, and
  // what Debian's unzip writes.
  const raw = rest.map((entry) => entry.raw).sort(Buffer.compare);
  check(raw.length === cli.names.length && raw.every((name, n) => sameBytes(name, cli.names[n])) &&
    entries.every((entry) => (entry.flags & 0x800) === 0 && entry.agree),
  `${what}: every stored entry's name is byte for byte the name tavu /D stores, with no UTF-8 flag, and the local header agrees`);
  const unzipped = fs.mkdtempSync(path.join(scratch, "unzip-"));
  fs.writeFileSync(path.join(unzipped, "..", path.basename(unzipped) + ".zip"), zip);
  const unzip = spawnSync("unzip", ["-q", "../" + path.basename(unzipped) + ".zip"], { cwd: unzipped });
  const written = fs.readdirSync(unzipped, { encoding: "buffer" }).sort(Buffer.compare);
  const wanted = [entries[0].raw, ...cli.names].sort(Buffer.compare);
  check(unzip.status === 0 && written.length === wanted.length && written.every((name, n) => sameBytes(name, wanted[n]) &&
    sameBytes(fs.readFileSync(Buffer.concat([Buffer.from(unzipped + "/"), name])),
      sameBytes(name, entries[0].raw) ? entries[0].bytes : cli.stored.get(shiftJis.decode(name)))),
  `${what}: Debian's unzip writes every entry under those bytes, with its bytes` +
    (unzip.status === 0 ? "" : ": " + unzip.stderr));
}

// --- The page ---

const browser = await launchBrowser(path.join(scratch, "profile"), { looseFileAccess: true });
// archiveReader, when given, is the source of a stand-in for the archive worker, in place before
// the page starts its own.
async function open(viewport = { width: 1100, height: 1400 }, language = null, archiveReader = null) {
  const { page, download } = await newPage(browser, downloads);
  await page.setViewport(viewport);
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  if (archiveReader) {
    // Held where the page's own definition of the source cannot replace it.
    await page.evaluateOnNewDocument((source) => {
      Object.defineProperty(window, "TAVU_ARCHIVE_WORKER_SOURCE", { value: source, writable: false });
    }, archiveReader);
  }
  await page.goto("file://" + path.resolve(pageDir, "index.html"));
  // The page remembers the language last chosen; each test starts from the one it names.
  await page.click(`[data-language=${language || "en"}]`);
  const it = { page, errors };
  it.text = (selector) => page.$eval(selector, (e) => e.textContent);
  it.texts = (selector) => page.$$eval(selector, (all) => all.map((e) => e.textContent));
  it.visible = (selector) => page.$eval(selector, (e) => !e.closest("[hidden]") && e.getClientRects().length > 0);
  it.names = () => it.texts("#files li .name");
  it.focused = () => page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.tagName));
  // Files or archives through Choose files; a folder through Choose a folder.
  it.choose = async (paths, input = "#chooser") => (await page.$(input)).uploadFile(...paths);
  // Waits until every file in the list is counted and looked up, and the numbers are worked out.
  it.settled = () => page.waitForFunction(() => {
    const rows = Array.from(document.querySelectorAll("#files > li"));
    return rows.length > 0 && rows.every((row) => !row.hasAttribute("data-counting") && /object numbers|オブジェクト番号/.test(row.textContent) &&
      !/looking up|探しています/.test(row.textContent));
  }, { timeout: 60000 }).catch(async (error) => {
    throw new Error(`the list did not settle: ${JSON.stringify(await it.texts("#files > li"))}; ${await it.text("#status")}`, { cause: error });
  });
  // Ticks the named .cnf files of the bundle waiting to be chosen from, and adds them.
  it.pick = async (labels) => {
    await page.waitForSelector("#choosing fieldset");
    for (const label of labels) {
      const id = await page.$$eval("#choosing label", (all, wanted) => all.find((l) => l.textContent === wanted).htmlFor, label);
      await page.click("#" + id);
    }
    await page.click("#choosing fieldset .actions button:not(.secondary)");
  };
  it.merge = async () => {
    await page.evaluate(() => { delete document.body.dataset.lastRun; });
    await page.click("#run");
    await page.waitForFunction(() => document.body.dataset.lastRun, { timeout: 120000 });
    return JSON.parse(await page.evaluate(() => document.body.dataset.lastRun));
  };
  // The zip is made in a worker, and offered once it is there.
  it.zipReady = () => page.waitForSelector("#download-zip[data-state=ready]", { timeout: 60000 });
  // The zip as the page offers it, through the browser's own download.
  it.downloadZip = async () => {
    await it.zipReady();
    const name = await page.$eval("#download-zip", (a) => a.download);
    return download("#download-zip", name);
  };
  it.zipBytes = async () => (await it.zipReady(), linkedBytes(page, "#download-zip"));
  it.axe = async (what) => {
    await page.evaluate(axeSource);
    const result = await page.evaluate(() => axe.run(document, { resultTypes: ["violations"] }));
    const found = result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    check(found.length === 0, `axe-core finds no violation ${what}` + (found.length ? ": " + found.join("; ") : ""));
  };
  it.shot = (name) => page.screenshot({ path: path.join(outDir, name), fullPage: true });
  return it;
}

const lzh = (name) => path.join(bundlesDir, name + ".lzh");
const cli = gatherOnCommandLine(["face/face.cnf", "hat/hat.cnf"]);

try {
  // --- Two bundles as .lzh archives ---
  {
    const it = await open();
    const { page } = it;
    await it.axe("at rest");
    check((await page.$eval("#choose-folder", (b) => document.getElementById(b.getAttribute("aria-describedby")).textContent)) ===
      "When you choose a folder, the browser may ask whether to upload all its files: the page only reads them on this computer, " +
      "and nothing is sent anywhere.", "beside Choose a folder, the page says that the browser may ask to upload, and that nothing leaves");
    await it.choose([lzh("face"), lzh("hat")]);
    await page.waitForSelector("#choosing fieldset");
    const offered = await page.$$eval("#choosing .choice", (rows) => rows.map((row) => row.textContent));
    check(sameList(await it.names(), ["face.cnf"]) && offered.length === 2 &&
      offered[0].startsWith("hat.cnffrom hat.lzh ·") && offered[1].startsWith("alt.cnffrom hat.lzh/alt ·"),
    "an archive of one .cnf is added at once; one of two lists both, each with its folder, and adds none before asked");
    await it.axe("while an archive's .cnf files wait to be chosen");
    // Merging now would leave hat.lzh out without a word.
    const waiting = await page.$eval("#run", (run) => [run.getAttribute("aria-disabled"),
      run.getAttribute("aria-describedby"), document.getElementById(run.getAttribute("aria-describedby"))?.textContent,
      !document.getElementById(run.getAttribute("aria-describedby"))?.hidden]);
    await page.click("#run");
    await new Promise((resolve) => setTimeout(resolve, 300));
    check(sameList(waiting, ["true", "choose-why", "Choose which .cnf of hat.lzh to merge first, above.", true]) &&
      (await page.evaluate(() => document.body.dataset.lastRun)) === undefined && (await it.visible("#choosing fieldset")),
    "while an archive's .cnf choice is pending, Merge is off and says why, and pressing it merges nothing: " + JSON.stringify(waiting));
    await it.pick(["hat.cnf"]);
    await it.settled();
    check((await page.evaluate(() => document.activeElement.closest("#files > li")?.querySelector(".name").textContent)) === "hat.cnf",
      "once the .cnf is ticked and added, the focus is on the file just added");
    const rows = await it.texts("#files li .hint");
    check(sameList(await it.names(), ["face.cnf", "hat.cnf"]) &&
      rows[0].startsWith("from face.lzh · 124 bytes · 8 lines · 4 files named, none missing") &&
      rows[1].startsWith("from hat.lzh · 122 bytes · 8 lines · 4 files named, 1 missing"),
    "each entry shows where it comes from, its lines, how many files it names and how many are missing: " + JSON.stringify(rows));
    await page.click("#files li:nth-child(2) details.missing summary");
    check((await it.text("#files li:nth-child(2) details.missing .names")) === "ghost.cel" &&
      (await it.text("#files li:nth-child(2) details.missing summary")) === "Hide the missing file",
    "the missing file is named on request, and its summary then offers to hide it");
    check(rows[0].includes("object numbers 0 to 3") && rows[1].includes("object numbers 4 to 7"),
      "before Merge, each file shows the object numbers the core will give it");
    await it.shot("bundles-added.png");
    await it.axe("with bundles added");

    const run = await it.merge();
    check(run.status === 0 && run.args[0] === "/D", "a merge of bundles runs the core's gathering (/D)");
    const zip = await it.downloadZip();
    compareZip(zip, cli, "face.cnf", ".lzh bundles");
    check(sameBytes(zip, await it.zipBytes()) && (await page.$eval("#download-zip", (a) => a.download)) === "face.zip",
      "the zip is named after the first .cnf file");
    const again = (await it.merge(), await it.zipBytes());
    check(sameBytes(zip, again), "the same inputs give the same zip, byte for byte");
    check((await it.text("#outcome-head")) === "Merged 2 files, with warnings." &&
      (await it.text("#gathered")).includes("hat.lzh's skirt2.cel is a different file with the same name as face.lzh's skirt2.cel, " +
        "so it is stored as skirt2~1.cel, and its 2 lines say so.") &&
      (await it.text("#gathered")).includes("hat.lzh's EYE.CEL has the same bytes as face.lzh's eye.cel, so it is stored once") &&
      (await it.text("#gathered")).includes("hat.cnf, line 6: ghost.cel is not in its folder"),
    "the outcome says, in plain words and at the editor's line, what was renamed and why, what is stored once, and what is missing");
    // The caption counts what the zip holds: one name found no file.
    check((await it.text("#zip-size")).endsWith(`, ${cli.stored.size + 1} files: the merged .cnf and ${cli.stored.size} of the ` +
      `${cli.stored.size + 1} files it names`), "the zip's caption says how many of the files it names it holds: " + (await it.text("#zip-size")));
    const shown = await page.$$eval("#messages .line", (lines) => lines.map((l) => l.textContent + "\r\n").join(""));
    const told = cli.err.replace(/^o+\r\n/gm, "").replace(/\.\.\/(face|hat)\//g, "");
    check(shown === told && (await page.$eval("#messages", (e) => e.lang)) === "en" &&
      (await it.text("#messages-heading")) === "The command line's own messages (in English)",
    "the command line's own messages stand as it prints them, counted from 0, under their own heading, marked as English");
    await it.shot("outcome-renames-en.png");
    await it.axe("after a merge of bundles");

    // merged.cnf alone is still there.
    check(await it.visible("#download") && sameBytes(await linkedBytes(page, "#download"), cli.out),
    "merged.cnf alone can still be downloaded");

    // The bundle's name: edited, and at fault.
    await selectText(page, "#bundle-name");
    await page.keyboard.type("dress");
    const renamed = await it.zipBytes();
    check((await page.$eval("#download-zip", (a) => a.download)) === "dress.zip" && readZip(renamed)[0].name === "dress.cnf",
      "an edited name names the zip and the merged .cnf inside it, and keeps the result");
    // The .zip and .cnf the page adds itself are not doubled; a name no file can have is at fault.
    const setName = (text) => page.$eval("#bundle-name", (field, text) => {
      field.value = text;
      field.dispatchEvent(new Event("input"));
    }, text);
    for (const [typed, stem] of [["doll.zip", "doll"], ["x.CNF", "x"], [" y.cnf.zip ", "y"]]) {
      await setName(typed);
      const bytes = await it.zipBytes();
      const named = [await page.$eval("#download-zip", (a) => a.download), readZip(bytes)[0].name];
      check(sameList(named, [stem + ".zip", stem + ".cnf"]), `the name "${typed}" gives ${stem}.zip holding ${stem}.cnf: ${named}`);
    }
    const device = "Windows keeps that name for a device, so no file can have it: choose another.";
    for (const [typed, says] of [["con", device], ["LPT1.txt", device], ["Nul.cnf", device], ["a<b", "A name cannot hold \\ / : * ? \" < > or |."],
      ["雪☃", "Use only characters that Japanese Windows file names can hold (Shift-JIS), as the bundle's other names do."]]) {
      await setName(typed);
      const seen = await page.evaluate(() => [document.getElementById("bundle-name").getAttribute("aria-invalid"),
        document.getElementById("bundle-name-error").hidden ? "" : document.getElementById("bundle-name-error").textContent,
        document.getElementById("download-zip").getAttribute("aria-disabled"),
        Array.from(document.querySelectorAll("#outcome-summary a"), (a) => a.textContent).join("|")]);
      check(sameList(seen, ["true", says, "true", says]), `the name "${typed}" draws a field error, in the summary too, and no zip: ${seen}`);
    }
    await selectText(page, "#bundle-name");
    await page.keyboard.press("Backspace");
    const links = await page.$$eval("#outcome-summary a", (all) => all.map((a) => [a.textContent, a.getAttribute("href")]));
    await page.click("#outcome-summary a");
    check(sameList(links, [["Enter a name for the bundle.", "#bundle-name"]]) && (await it.focused()) === "bundle-name" &&
      (await page.$eval("#download-zip", (a) => a.getAttribute("aria-disabled"))) === "true",
    "an empty name puts an error summary at the top of the outcome whose link moves the focus to the name");
    await page.keyboard.type("face");

    // Japanese.
    await page.click("[data-language=ja]");
    check((await it.text("#outcome-head")) === "ファイルを 2 個結合しました（注意があります）。" &&
      (await it.text("#gathered")).includes("hat.lzh の skirt2.cel は、face.lzh の skirt2.cel と名前が同じですが、別のファイルなので、skirt2~1.cel という名前で入れ") &&
      (await it.text("#messages-heading")) === "コマンドライン版の出力（英語）",
    "in Japanese the outcome says the same in Japanese, and the command line's messages stay in English");
    await it.shot("outcome-renames-ja.png");
    await it.axe("after a merge of bundles, in Japanese");
    await page.setViewport({ width: 375, height: 800 });
    const wide = await page.evaluate(() => document.documentElement.scrollWidth);
    check(wide <= 375, `at phone width the outcome fits the screen (${wide} CSS pixels wide)`);
    await it.shot("outcome-phone.png");
    check(it.errors.length === 0, "the page reports no script errors " + JSON.stringify(it.errors));
    await it.page.close();
  }

  // A folder dropped on the page: its entries as the browser's file system API gives them, in
  // batches and with a subfolder, built here from the bundle's files; unreadable, as a page
  // opened from disk may find it, when refused.
  const dropFolder = async (it, bundle, refused = false) => {
    const files = [];
    const walk = (dir, prefix) => {
      for (const name of fs.readdirSync(dir).sort()) {
        const full = path.join(dir, name);
        if (fs.statSync(full).isDirectory()) walk(full, prefix + name + "/");
        else files.push([prefix + name, Array.from(fs.readFileSync(full))]);
      }
    };
    walk(path.join(bundlesDir, bundle), "");
    await it.page.evaluate((bundle, files, refused) => {
      const directory = (name, children) => ({
        isDirectory: true, isFile: false, name,
        createReader() {
          const batches = [children.slice(0, 2), children.slice(2), []];
          return { readEntries: (done, fail) => setTimeout(() => refused ?
            fail(new DOMException("A URI supplied to the API was malformed", "EncodingError")) : done(batches.shift() || [])) };
        },
      });
      const file = (name, bytes) => ({ isDirectory: false, isFile: true, name,
        file: (done) => setTimeout(() => done(new File([new Uint8Array(bytes)], name))) });
      const tree = (prefix) => {
        const here = files.filter(([p]) => p.startsWith(prefix) && p.length > prefix.length);
        const subs = [...new Set(here.map(([p]) => p.slice(prefix.length)).filter((p) => p.includes("/")).map((p) => p.split("/")[0]))];
        return [...here.filter(([p]) => !p.slice(prefix.length).includes("/")).map(([p, b]) => file(p.slice(prefix.length), b)),
          ...subs.map((sub) => directory(sub, tree(prefix + sub + "/")))];
      };
      const dropped = new Event("drop", { bubbles: true, cancelable: true });
      Object.defineProperty(dropped, "dataTransfer", { value: { types: ["Files"], files: [],
        items: [{ kind: "file", webkitGetAsEntry: () => directory(bundle, tree("")), getAsFile: () => null }] } });
      document.getElementById("drop").dispatchEvent(dropped);
    }, bundle, files, refused);
  };

  // --- The same bundles as .zip archives, and as folders chosen and dropped ---
  for (const [what, add] of [
    ["dropped folders", async (it) => {
      await dropFolder(it, "face");
      await it.settled();
      await dropFolder(it, "hat");
      await it.page.waitForSelector("#choosing fieldset");
      const offered = await it.texts("#choosing .choice .hint");
      check(offered.length === 2 && offered[0].startsWith("from hat ·") && offered[1].startsWith("from hat/alt ·"),
        "a dropped folder is read to its depths, and a .cnf in its subfolder has that subfolder as its folder");
    }],
    [".zip bundles", (it) => it.choose([path.join(bundlesDir, "face.zip"), path.join(bundlesDir, "hat.zip")])],
    ["folders", async (it) => {
      await it.choose([path.join(bundlesDir, "face")], "#folder-chooser");
      await it.settled();
      await it.choose([path.join(bundlesDir, "hat")], "#folder-chooser");
    }],
  ].filter(([what]) => what !== "folders" || runsHere("folders chosen, as the driver gives no folder to a file input"))) {
    const it = await open();
    await add(it);
    await it.pick(["hat.cnf"]);
    await it.settled();
    await it.merge();
    compareZip(await it.zipBytes(), cli, "face.cnf", what);
    await it.page.close();
  }

  // --- Renames that need their reason: a case-only clash within one archive, a name whose ~1 is
  // taken; and a .cnf added alone, which has no folder to find its names in ---
  {
    const made = fs.mkdtempSync(path.join(scratch, "renames-"));
    const picture = (what) => Buffer.from("plain test bytes: " + what + "\n");
    const bundles = {
      // Both archives store SKIRT2.CEL, and the lines say skirt2.cel: the same name, not one of another case.
      doll: { "doll.cnf": ";doll\r\n%pal.kcf\r\n#0 skirt2.cel\r\n", "SKIRT2.CEL": picture("doll's skirt"), "pal.kcf": picture("doll's palette") },
      hat: { "hat.cnf": "#0 Ring.cel\r\n#1 ring.cel\r\n#2 skirt2.cel\r\n", "Ring.cel": picture("a big ring"),
        "ring.cel": picture("a small ring"), "SKIRT2.CEL": picture("hat's skirt") },
      shoe: { "shoe.cnf": "%pal.kcf\r\n#0 skirt2.cel\r\n#1 ring.cel\r\n", "skirt2.cel": picture("shoe's skirt"), "pal.kcf": picture("shoe's palette") },
    };
    for (const [bundle, files] of Object.entries(bundles)) {
      fs.mkdirSync(path.join(made, bundle));
      for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(made, bundle, name), bytes);
      fs.writeFileSync(path.join(made, bundle + ".zip"), writeZip(Object.entries(files).map(([name, bytes]) => ({ name, bytes: Buffer.from(bytes) }))));
    }
    const alone = path.join(made, "alone.cnf");
    fs.writeFileSync(alone, "#0 a.cel\r\n#1 b.cel\r\n#2 a.cel\r\n");
    const renamesCli = gatherOnCommandLine(["doll/doll.cnf", "hat/hat.cnf", "shoe/shoe.cnf"], made);
    for (const language of ["en", "ja"]) {
      const it = await open(undefined, language);
      await it.choose(["doll", "hat", "shoe"].map((bundle) => path.join(made, bundle + ".zip")));
      await it.page.waitForFunction(() => document.querySelectorAll("#files > li").length === 3);
      await it.settled();
      await it.merge();
      const said = await it.texts("#gathered li");
      const wanted = language === "en" ? [
        "hat.zip's ring.cel is a different file from hat.zip's Ring.cel: the names differ only in case, which Windows takes " +
          "for one name. So it is stored as ring~1.cel, and its line says so.",
        "hat.zip's skirt2.cel is a different file with the same name as doll.zip's skirt2.cel, so it is stored as skirt2~1.cel, " +
          "and its line says so.",
        "shoe.zip's skirt2.cel is a different file with the same name as doll.zip's skirt2.cel, so it is stored as skirt2~2.cel " +
          "(skirt2~1.cel was taken already, by hat.zip's skirt2.cel), and its line says so.",
        "shoe.zip's pal.kcf is a different file with the same name as doll.zip's pal.kcf, so it is stored as pal~1.kcf, and its line says so.",
      ] : [
        "hat.zip の ring.cel は、hat.zip の Ring.cel とは別のファイルです。名前は大文字と小文字が違うだけで、Windows では同じ名前になるので、" +
          "ring~1.cel という名前で入れ、それを指す 1 行もその名前に書き換えました。",
        "hat.zip の skirt2.cel は、doll.zip の skirt2.cel と名前が同じですが、別のファイルなので、skirt2~1.cel という名前で入れ、" +
          "それを指す 1 行もその名前に書き換えました。",
        "shoe.zip の skirt2.cel は、doll.zip の skirt2.cel と名前が同じですが、別のファイルなので、skirt2~2.cel という名前で入れ" +
          "（skirt2~1.cel は hat.zip の skirt2.cel がすでに使っています）、それを指す 1 行もその名前に書き換えました。",
        "shoe.zip の pal.kcf は、doll.zip の pal.kcf と名前が同じですが、別のファイルなので、pal~1.kcf という名前で入れ、" +
          "それを指す 1 行もその名前に書き換えました。",
      ];
      // shoe.zip lacks ring.cel, and the name it keeps finds hat.zip's Ring.cel in the bundle.
      const namesOther = language === "en" ? "shoe.cnf, line 3: ring.cel is not in its folder, so the line names hat.zip's file of that name instead." :
        "shoe.cnf の 3 行目：ring.cel がフォルダにないので、この行は代わりに hat.zip の同じ名前のファイルを指します。";
      check(wanted.every((one) => said.includes(one)) && said.includes(namesOther) && said.length === wanted.length + 1,
        `${language}: a rename names the other file, gives the case as the reason only when the lines' names differ in case alone, ` +
        `covers palettes, and says why ~2 when ~1 was taken; a missing name that finds another bundle's file says whose: ` +
        `${JSON.stringify(said)}`);
      if (language === "en") compareZip(await it.zipBytes(), renamesCli, "doll.cnf", "bundles with case-only and twice-taken names");

      await it.choose([alone]);
      await it.page.waitForFunction(() => document.querySelectorAll("#files > li").length === 4);
      await it.settled();
      await it.merge();
      const missing = await it.texts("#gathered li");
      const told = language === "en" ? "alone.cnf was added alone, without its folder, so a.cel and b.cel are not in the bundle." :
        "alone.cnf は .cnf ファイルだけを追加したので、a.cel、b.cel はセットに入っていません。";
      check(missing.includes(told) && !missing.some((one) => one.includes("alone.cnf") && one !== told),
        `${language}: a .cnf added alone is said to have come without its folder, once for all its names: ${JSON.stringify(missing)}`);
      await it.axe(`after renames and a .cnf added alone, ${language}`);
      check(it.errors.length === 0, "the page reports no script errors " + JSON.stringify(it.errors));
      await it.page.close();
    }
  }

  // --- Trust: the same file twice, a file of no recognised line, a refusal, a damaged archive ---
  {
    const it = await open();
    const { page } = it;
    const notes = path.join(scratch, "notes.txt");
    fs.writeFileSync(notes, "Remember to buy milk.\r\n");
    await it.choose([lzh("face"), lzh("face")]);
    await it.settled();
    await page.waitForFunction(() => document.querySelectorAll("#files > li").length === 2);
    await it.settled();
    const second = await it.text("#files li:nth-child(2) .warnings");
    check(second.includes("It has exactly the same bytes as face.cnf, which is already in the list") &&
      (await page.$("#files li:nth-child(1) .warnings li")) === null,
    "a file with the same bytes as one already listed is warned about as it is added");
    await it.merge();
    const twice = [await it.text("#outcome-why"), await it.text("#messages-note")];
    check(twice[0].includes("which is already in the list: every cell of it came in twice.") &&
      twice[1] === "“face.cnf (2)” is the page's name for a later file called face.cnf, to tell the files apart: " +
        "the command line prints only the file's own name.",
    "after a merge, the same-file warning says what happened, and the page's own name for the copy is said to be its own: " +
      JSON.stringify(twice));
    const once = await page.$$eval("#gathered h4", (all) => all.filter((h) => h.textContent === "Stored once")
      .map((h) => Array.from(h.nextElementSibling.children, (li) => li.textContent)));
    check(sameList(once, [["face.lzh was added twice: the whole bundle is the same, so its 4 files are stored once."]]),
      "the same archive added twice is said once, for the whole bundle: " + JSON.stringify(once));
    await page.click("#files li:nth-child(2) button[data-action=remove-copy]");
    check(sameList(await it.names(), ["face.cnf"]), "its button removes the copy");

    await it.choose([notes]);
    await it.settled();
    await it.merge();
    check((await it.text("#outcome-head")) === "Merged 2 files, with warnings." &&
      (await it.text("#outcome-why")).includes("Warning for notes.txt: TAVU recognises no line in it"),
    "a file in which TAVU recognises no line keeps the outcome from plain Merged, and is named");
    await page.click("#remove-all");

    // Each kind of the command line's messages is folded under its own heading: names that found
    // no file are not lines TAVU does not recognise.
    const manyMissing = path.join(scratch, "arwen.zip");
    const arwen = ["#0 here.cel", ...Array.from({ length: 12 }, (_, n) => `#${n + 1} gone${n}.cel`),
      ...Array.from({ length: 11 }, (_, n) => `odd line ${n}`)].join("\r\n") + "\r\n";
    fs.writeFileSync(manyMissing, writeZip([{ name: "arwen.cnf", bytes: Buffer.from(arwen) }, { name: "here.cel", bytes: Buffer.from("plain test bytes") }]));
    await it.choose([manyMissing]);
    await it.settled();
    await it.merge();
    const kinds = await page.$$eval("#messages details.group", (all) => all.map((group) => [group.dataset.kind,
      group.querySelector("summary").textContent, Array.from(group.querySelectorAll(".line")).every((line) =>
        /not found$/.test(line.textContent) === (group.dataset.kind === "missing"))]));
    check(sameList(kinds.filter(([kind]) => kind !== "convert"), [["missing", "12 names that found no file, in arwen.cnf", true],
      ["unknown", "11 lines that TAVU does not recognise in arwen.cnf (kept as they are)", true]]) ||
      sameList(kinds.filter(([kind]) => kind !== "convert"), [["unknown", "11 lines that TAVU does not recognise in arwen.cnf (kept as they are)", true],
        ["missing", "12 names that found no file, in arwen.cnf", true]]),
    "missing names and unrecognised lines fold under headings of their own, each holding only its kind: " + JSON.stringify(kinds));
    await page.click("#remove-all");

    // A chosen folder whose names the browser could not decode (raw Shift-JIS bytes on Linux):
    // it hands them over with U+FFFD in them, and the page says so where the bundle is listed.
    if (runsHere("a chosen folder whose names the browser could not decode, as the driver gives no folder to a file input")) {
      const mangled = path.join(scratch, "mangled");
      fs.mkdirSync(mangled);
      fs.writeFileSync(path.join(mangled, "mangled.cnf"), "#0 a.cel\r\n#1 b.cel\r\n");
      fs.writeFileSync(path.join(mangled, "a.cel"), "plain test bytes");
      fs.writeFileSync(path.join(mangled, "\ufffd\ufffd.cel"), "plain test bytes with a name lost");
      await it.choose([mangled], "#folder-chooser");
      await it.settled();
      const lost = await it.text("#files li .warnings");
      check(lost === "The browser could not give the name of 1 file in its folder, as it is not written in a form the browser reads, " +
        "so the page cannot find it. Add an archive of the bundle instead.", "a folder with names the browser could not give says so, " +
        "and to use an archive instead: " + lost);
      await page.click("#remove-all");
    }

    // Too long: the refusal's link leads to the Long files box, and then the page says what to do.
    const long = path.join(scratch, "long.cnf");
    fs.writeFileSync(long, Array.from({ length: 2100 }, (_, n) => `#${n} c${n}.cel\r\n`).join(""));
    await it.choose([long]);
    await it.settled();
    const refused = await it.merge();
    const links = await page.$$eval("#outcome-summary a", (all) => all.map((a) => [a.textContent, a.getAttribute("href")]));
    await it.shot("refusal.png");
    await it.axe("after a refusal");
    await page.click("#outcome-summary a");
    check(refused.status !== 0 && sameList(links, [["Tick “Long files (no line limit)”", "#long"]]) && (await it.focused()) === "long",
      "a refusal's error summary links to the Long files box, and the link moves the focus there");
    await page.keyboard.press(" ");  // The space bar by its character, which Firefox's driver knows it by
    check((await it.text("#status")) === "Press Merge again.", "once the box is ticked, the page says to press Merge again");
    await page.click("[data-language=ja]");
    await it.merge();
    await it.axe("after a merge, in Japanese");
    await page.click("[data-language=en]");
    await page.click("#remove-all");

    // A folder's names, read as text, reach the core as the Shift-JIS bytes the bundle's lines hold.
    check(sameList(await page.evaluate(() => Array.from(TAVU_SJIS.encode("顔のパーツｱ.cel").bytes)),
      [0x8a, 0xe7, 0x82, 0xcc, 0x83, 0x70, 0x81, 0x5b, 0x83, 0x63, 0xb1, 0x2e, 0x63, 0x65, 0x6c]) &&
      (await page.evaluate(() => TAVU_SJIS.encode("☃.cel").whole)) === false,
    "a name read as text is turned back into its Shift-JIS bytes, and one with no Shift-JIS form is told apart");

    // Shift-JIS names in an archive: shown as text, looked up and stored by their bytes.
    const sjis = (text) => Buffer.from(text, "latin1");
    const kao = sjis("\x8a\xe7.cel");  // 顔.cel
    const cnf = Buffer.concat([sjis("#0 "), kao, sjis("\r\n#1 \x83\x65.cel\r\n")]);  // and テ.cel, missing
    const picture = Buffer.from("plain test bytes: a face with a Japanese name\n");
    const japanese = path.join(scratch, "kao.zip");
    fs.writeFileSync(japanese, writeZip([{ name: "\x8a\xe7.cnf", bytes: cnf }, { name: kao.toString("latin1"), bytes: picture }]));
    const run = fs.mkdtempSync(path.join(scratch, "cli-"));
    fs.mkdirSync(path.join(run, "sjis"));
    fs.writeFileSync(path.join(run, "sjis", "kao.cnf"), cnf);
    fs.writeFileSync(Buffer.concat([Buffer.from(path.join(run, "sjis") + "/"), kao]), picture);
    const kaoCli = gatherIn(run, ["sjis/kao.cnf"]);
    await it.choose([japanese]);
    await it.settled();
    await page.click("#files li:nth-child(1) details.missing summary");
    check(sameList(await it.names(), ["顔.cnf"]) && (await it.text("#files li .hint")).includes("2 files named, 1 missing") &&
      (await it.text("#files li details.missing .names")) === "テ.cel",
    "an archive's Shift-JIS names are shown as text, and its .cnf's names are looked up by their bytes");
    await it.merge();
    const kaoZip = await it.zipBytes();
    // Node's file system takes names as UTF-8, so only a native command line stores these bytes.
    if (process.env.TAVU_COMMAND_LINE) {
      compareZip(kaoZip, kaoCli, "顔.cnf", "a bundle of Shift-JIS names");
    } else {
      console.log("skipped: a bundle of Shift-JIS names against tavu /D, which needs a native tavu in TAVU_COMMAND_LINE");
    }
    check(sameList(readZip(kaoZip).map((entry) => Array.from(entry.raw)), [Array.from(sjis("\x8a\xe7.cnf")), Array.from(kao)]),
      "the zip names the merged .cnf and the stored picture by their Shift-JIS bytes: " + JSON.stringify(readZip(kaoZip).map((e) => e.raw)));
    await page.click("#remove-all");

    // An archive that cannot be used is refused at once, by name and with the reader's reason;
    // nothing else changes.
    const hat = fs.readFileSync(lzh("hat"));
    const damaged = Buffer.from(hat);
    damaged[hat.indexOf("plain test bytes: a different skirt")] ^= 0xff;  // a stored entry's byte: its CRC fails
    const refusals = [
      ["cut.lzh", hat.subarray(0, 60), "could not be read, because it is cut short, as a download that did not finish, so nothing of it was added."],
      ["damaged.lzh", damaged, "could not be read, because it is damaged (what it holds fails its own checks), so nothing of it was added."],
      ["pictures.zip", writeZip([{ name: "a.cel", bytes: Buffer.from("plain test bytes") }]), "holds no .cnf file, so nothing was added."],
    ];
    await it.choose([lzh("face")]);
    await it.settled();
    for (const [name, bytes, says] of refusals) {
      fs.writeFileSync(path.join(scratch, name), bytes);
      await it.choose([path.join(scratch, name)]);
      await page.waitForFunction((n) => document.getElementById("add-alert").textContent.startsWith(n), {}, name);
      const told = await it.text("#add-alert");
      const [role, beside, status] = await page.evaluate(() => [document.getElementById("add-alert").getAttribute("role"),
        document.getElementById("add-alert").previousElementSibling.id, document.getElementById("status").textContent]);
      const listed = await page.$$eval("#refused li span", (all) => all.map((e) => e.textContent));
      check(told.startsWith(name + " " + says) && role === "alert" && beside === "drop" && !status.includes(name) &&
        listed[listed.length - 1] === told && (await it.focused()) === "choose" && sameList(await it.names(), ["face.cnf"]),
      `${name} is refused at once with its name and why, announced beside the Choose buttons (not in the status line) and ` +
        `listed under Not added, the focus on Choose files, and the list stays as it was: ${told} / ${status}`);
    }
    await it.shot("add-refused.png");
    await it.axe("after an archive is refused");
    // A folder the browser will not read is not one that holds no .cnf file.
    await dropFolder(it, "hat", true);
    await page.waitForFunction(() => document.getElementById("add-alert").textContent.startsWith("hat "));
    const unread = await it.text("#add-alert");
    check(unread === "hat was not added: this browser cannot take a folder dropped on a page opened from disk. " +
      "Use “Choose a folder…” to add it." && sameList(await it.names(), ["face.cnf"]) && (await it.focused()) === "choose-folder",
    `a dropped folder that a page opened from disk cannot read is said so in plain words, without the browser's message, ` +
      `naming Choose a folder, and the list stays as it was: ${unread}`);
    // A file that has only an archive's name is taken as any other file, as the command line reads it.
    fs.writeFileSync(path.join(scratch, "letter.zip"), "Dear friend,\r\nthis is no archive.\r\n");
    const refusedBefore = await it.texts("#refused li span");
    await it.choose([path.join(scratch, "letter.zip")]);
    await page.waitForFunction(() => document.querySelectorAll("#files > li").length === 2);
    check(sameList(await it.names(), ["face.cnf", "letter.zip"]) && sameList(await it.texts("#refused li span"), refusedBefore),
      "letter.zip, which is no archive, is added as a file to merge, as the command line reads it");
    await page.click('#files li:nth-child(2) button[data-action="remove"]');
    await page.waitForFunction(() => document.querySelectorAll("#files > li").length === 1);
    // Merged with them listed, the outcome says first that they are left out.
    await it.merge();
    check((await it.text("#outcome-head")) === "Merged 1 file. cut.lzh, damaged.lzh, pictures.zip and hat could not be " +
      "added, so they are not in this merge." && (await page.$eval("#outcome", (e) => e.className)) === "outcome warned",
    "a merge with archives and a folder that could not be read says so first, as a warning, never as a plain success");
    await it.shot("left-out.png");
    await page.setViewport({ width: 375, height: 800 });
    const narrow = await page.evaluate(() => document.documentElement.scrollWidth);
    check(narrow <= 375, `at phone width the list of what was not added fits the screen (${narrow} CSS pixels wide)`);
    await it.shot("left-out-phone.png");
    await page.setViewport({ width: 1100, height: 1400 });
    // In Japanese, the core's reason is worded in Japanese.
    await page.click("[data-language=ja]");
    const cutJa = (await it.texts("#refused li span"))[0];
    await it.shot("left-out-ja.png");
    check(cutJa.startsWith("cut.lzh を読めなかったので、何も追加しませんでした。書庫が途中で切れています"),
      "in Japanese, the core's reason for refusing an archive is said in Japanese: " + cutJa);
    await page.click("[data-language=en]");
    check(it.errors.length === 0, "the page reports no script errors " + JSON.stringify(it.errors));
    await page.close();
  }

  // --- The archive reader's reasons, by code: a stand-in reader answers as the core's reader
  // does, with a code beside its English reason, or dies ---
  {
    const it = await open(undefined, "ja", `self.onmessage = (event) => {
        const answers = { 1: { code: "encrypted", failed: "entry 2 is encrypted" }, 2: { code: "new-code", failed: "a reason of its own" } };
        if (answers[event.data.id]) self.postMessage({ id: event.data.id, ...answers[event.data.id] });
        else throw new Error("out of memory");
      };`);
    const { page } = it;
    const told = [];
    for (const name of ["locked.lzh", "odd.zip", "dies.lzh"]) {
      fs.writeFileSync(path.join(scratch, name), "plain test bytes");
      await it.choose([path.join(scratch, name)]);
      await page.waitForFunction((n) => document.querySelectorAll("#refused li").length === n, {}, told.length + 1);
      told.push((await it.texts("#refused li span"))[told.length]);
    }
    await page.click("[data-language=en]");
    const english = await it.texts("#refused li span");
    const way = "ほかのソフトで展開できるときは、展開したフォルダを「フォルダを選択…」で追加してください。";
    check(sameList(told, [
      "locked.lzh を読めなかったので、何も追加しませんでした。パスワードで保護されています。" + way,
      "odd.zip を読めなかったので、何も追加しませんでした。書庫を読むプログラムのメッセージ（英語の原文のまま）：「a reason of its own」。" + way,
      "dies.lzh を読めなかったので、何も追加しませんでした。書庫の読み込みが途中で止まりました（メモリが足りなかったのかもしれません）。" + way,
    ]) && english[0].startsWith("locked.lzh could not be read, because it is locked with a password, so nothing of it was added.") &&
      english[1].startsWith("odd.zip could not be read, so nothing of it was added. The archive reader says, in its own words: “a reason of its own”."),
    "a reason with a known code is said in each language, and any other as the reader's own words: " + JSON.stringify([...told, ...english]));
    await page.close();
  }

  // --- Figures: two bundles of 300 files each, half their names shared with different bytes ---
  {
    const made = path.join(scratch, "big");
    for (const bundle of ["one", "two"]) {
      const files = [];
      const lines = [`; bundle ${bundle}\r\n`, `%${bundle}.kcf\r\n`];
      files.push({ name: `${bundle}.kcf`, bytes: Buffer.from(`test palette ${bundle}\n`) });
      for (let n = 0; n < 299; ++n) {
        const name = n % 2 === 0 ? `part${n}.cel` : `${bundle}${n}.cel`;
        lines.push(`#${n} ${name}\r\n`);
        files.push({ name, bytes: Buffer.from(`test bytes ${bundle} ${n} `.repeat(40)) });
      }
      const cnf = Buffer.from(lines.join(""));
      fs.mkdirSync(path.join(made, bundle), { recursive: true });
      fs.writeFileSync(path.join(made, bundle, bundle + ".cnf"), cnf);
      for (const file of files) fs.writeFileSync(path.join(made, bundle, file.name), file.bytes);
      fs.writeFileSync(path.join(made, bundle + ".zip"), writeZip([{ name: bundle + ".cnf", bytes: cnf }, ...files]));
    }
    const it = await open();
    const { page } = it;
    // The longest gap between the page's timer ticks, from now on. And the figures as the page
    // sees them: from the chooser's change and from the Merge click's event to the task that puts
    // the list, or the zip's link, in place. Puppeteer's own steps (a click moves the mouse and
    // waits for frames on the way) come on top of these in the figures taken from here.
    await page.evaluate(() => {
      const seen = window.seen = {};
      document.addEventListener("change", (event) => { seen.chosen ??= event.timeStamp; }, true);
      document.addEventListener("click", (event) => { if (event.target.closest("#run")) seen.merged ??= event.timeStamp; }, true);
      new MutationObserver(() => {
        const rows = Array.from(document.querySelectorAll("#files > li"));
        if (seen.listed === undefined && rows.length === 2 && rows.every((row) => / files named/.test(row.textContent))) seen.listed = performance.now();
        if (seen.merged !== undefined && seen.zipped === undefined && document.querySelector("#download-zip[data-state=ready]")) seen.zipped = performance.now();
      }).observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      window.longest = 0;
      let last = performance.now();
      setInterval(() => {
        const now = performance.now();
        window.longest = Math.max(window.longest, now - last);
        last = now;
      }, 10);
    });
    let started = Date.now();
    await it.choose([path.join(made, "one.zip"), path.join(made, "two.zip")]);
    await page.waitForFunction(() => document.querySelectorAll("#files > li").length === 2 &&
      Array.from(document.querySelectorAll("#files > li")).every((row) => / files named/.test(row.textContent)), { timeout: 60000 });
    const listed = Date.now() - started;
    await it.settled();
    started = Date.now();
    await it.merge();
    await it.zipReady();
    const zipped = Date.now() - started;
    const longest = await page.evaluate(() => window.longest);
    const seen = await page.evaluate(() => window.seen);
    const big = gatherOnCommandLine(["one/one.cnf", "two/two.cnf"], made);
    compareZip(await it.zipBytes(), big, "one.cnf", "two bundles of 300 files");
    // Many renamed files are a count that opens into them all; the preview holds the whole output.
    const folded = await page.$$eval("#gathered details.group", (all) => all.map((group) =>
      [group.open, group.querySelector("summary").textContent, group.querySelectorAll("li").length]));
    check(JSON.stringify(folded) === JSON.stringify([[false, "150 files", 150]]),
      "the 150 renamed files are one closed count that opens into each of them: " + JSON.stringify(folded));
    check(await it.text("#preview") === new TextDecoder("shift_jis").decode(big.out),
      "the preview, laid out in blocks, holds the merged file whole");
    console.log(`two bundles of 300 files: ${listed} ms from choosing the archives to the list showing them, ` +
      `${zipped} ms from Merge to the zip, longest pause of the page ${longest.toFixed(0)} ms; in the page ` +
      `${(seen.listed - seen.chosen).toFixed(0)} ms from the chooser's change to the list, ` +
      `${(seen.zipped - seen.merged).toFixed(0)} ms from the Merge click to the zip's link`);
    await page.close();
  }
} finally {
  await browser.close();
}
finish();
