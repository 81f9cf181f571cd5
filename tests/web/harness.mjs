// What both browser tests need: checks that count, the system's Chromium, and a headless start
// of it that reaches nothing outside this machine.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

let failures = 0;
let checks = 0;

export function check(condition, what) {
  ++checks;
  if (condition) {
    console.log("ok   " + what);
  } else {
    ++failures;
    console.log("FAIL " + what);
  }
}

// Prints the closing count and ends the process with its status.
export function finish() {
  console.log(`${checks - failures} passed, ${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
}

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no chromium on PATH; set CHROMIUM to its path");
}

// Chromium headless with a profile of its own in userDataDir, with extra flags behind the rest.
export function launchChromium(userDataDir, extra = []) {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", ...extra];
  // Chromium will not start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir });
}

// Clicks what starts a download and gives the file once the browser has written it into
// downloads, under name; null when the download was cancelled or wrote no such file.
export async function downloadByClick(page, cdp, downloads, selector, name) {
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
  await page.click(selector);
  const file = path.join(downloads, name);
  return (await done) === "completed" && fs.existsSync(file) ? fs.readFileSync(file) : null;
}
