// The page as one file: tavu.html, copied alone into a folder of its own and opened from disk as a
// double click opens it (no browser flags that loosen file access), merges the example files into
// what the command line writes, reads two .lzh bundles with the archive reader it carries and
// gives their zip, and loads nothing but itself.
//
// Usage: node single_file_test.mjs TAVU_HTML EXAMPLES_DIR BUNDLES_DIR
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { check, finish, launchBrowser, linkedBytes, newPage } from "./harness.mjs";

const [single, examplesDir, bundlesDir] = process.argv.slice(2);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "tavu-single-"));
const alone = path.join(scratch, "page");
const downloads = path.join(scratch, "downloads");
fs.mkdirSync(alone);
fs.mkdirSync(downloads);
fs.copyFileSync(single, path.join(alone, "tavu.html"));
const pageUrl = "file://" + path.join(alone, "tavu.html");
const size = fs.statSync(single).size;
console.log(`tavu.html: ${size} bytes`);
check(size <= 2.5 * 1024 * 1024, "tavu.html, with the archive reader inside, is at most 2.5 MB");

const browser = await launchBrowser(path.join(scratch, "profile"));

try {
  const { page, download } = await newPage(browser, downloads);
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") pageErrors.push(message.text());
  });
  // Every load the page makes, the worker's included: only the file itself, and what it holds.
  const elsewhere = [];
  const noteRequest = (url) => {
    if (url !== pageUrl && !/^(data|blob):/.test(url)) elsewhere.push(url);
  };
  page.on("request", (request) => noteRequest(request.url()));
  page.on("requestfailed", (request) => pageErrors.push("failed: " + request.url()));

  await page.goto(pageUrl, { waitUntil: "load" });
  check(fs.readdirSync(alone).join() === "tavu.html", "tavu.html is alone in its folder");

  const examples = ["face.cnf", "body.cnf", "room.cnf"];
  const chooser = await page.$("input[type=file]");
  await chooser.uploadFile(...examples.map((name) => path.join(examplesDir, name)));
  await page.waitForFunction((n) => document.querySelectorAll("#files li").length >= n, {}, examples.length);
  await page.evaluate(() => { delete document.body.dataset.lastRun; });
  await page.click("#run");
  await page.waitForFunction(() => document.body.dataset.lastRun, { timeout: 120000 });
  const run = JSON.parse(await page.evaluate(() => document.body.dataset.lastRun));
  check(run.status === 0, "the examples merge");

  const got = await download("#download", "merged.cnf");
  check(got !== null && got.equals(fs.readFileSync(path.join(examplesDir, "merged.cnf"))),
    "the download is byte for byte what the command line writes (examples/merged.cnf)");

  // Bundles: the archive reader's worker and module come from inside the file too.
  await page.click("#remove-all");
  await chooser.uploadFile(path.join(bundlesDir, "face.lzh"), path.join(bundlesDir, "hat.lzh"));
  await page.waitForSelector("#choosing fieldset input");
  await page.click("#choosing fieldset input");
  await page.click("#choosing fieldset .actions button");
  await page.waitForFunction(() => document.querySelectorAll("#files > li").length === 2);
  await page.evaluate(() => { delete document.body.dataset.lastRun; });
  await page.click("#run");
  await page.waitForFunction(() => document.body.dataset.lastRun, { timeout: 120000 });
  await page.waitForSelector("#download-zip[data-state=ready]");
  const zip = await linkedBytes(page, "#download-zip");
  check(zip.subarray(0, 4).equals(Buffer.from("PK\x03\x04", "latin1")) && zip.includes(Buffer.from("skirt2~1.cel")),
    "two .lzh bundles are read and merged into a zip that holds the renamed file");
  for (const worker of page.workers()) noteRequest(worker.url());
  check(elsewhere.length === 0, "the page loads nothing beside itself " + JSON.stringify(elsewhere));
  check(pageErrors.length === 0, "the page reports no errors " + JSON.stringify(pageErrors));
} finally {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

finish();
