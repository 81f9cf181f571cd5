// What the browser tests need: checks that count, and a headless start of the system's browser
// that reaches nothing outside this machine. The browser is Chromium, or with BROWSER=firefox
// Debian's Firefox ESR, driven through WebDriver BiDi.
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

const inFirefox = process.env.BROWSER === "firefox";
if (!["firefox", "chromium", undefined].includes(process.env.BROWSER)) {
  throw new Error(`BROWSER is ${process.env.BROWSER}; it can be chromium or firefox`);
}
console.log(`browser: ${inFirefox ? "Firefox" : "Chromium"}`);

// Whether a part of a test that Firefox's driver cannot do is run; in Firefox it says what is skipped.
export function runsHere(what) {
  if (inFirefox) console.log(`skipped in Firefox: ${what}`);
  return !inFirefox;
}

function findBrowser() {
  const [variable, names] = inFirefox ? ["FIREFOX", ["firefox-esr", "firefox"]] : ["CHROMIUM", ["chromium", "chromium-browser"]];
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`no ${names[0]} on PATH; set ${variable} to its path`);
}

// The browser headless with a profile of its own in userDataDir. languages, as in
// Accept-Language, are those the browser asks pages in; looseFileAccess lets a page opened from
// disk read the files beside it.
export function launchBrowser(userDataDir, { languages = null, looseFileAccess = false } = {}) {
  if (inFirefox) {
    const prefs = {
      // Every request for another host goes to a closed port here.
      "network.proxy.type": 1,
      "network.proxy.http": "127.0.0.1",
      "network.proxy.http_port": 9,
      "network.proxy.ssl": "127.0.0.1",
      "network.proxy.ssl_port": 9,
      "network.dns.disablePrefetch": true,
      "network.captive-portal-service.enabled": false,
      "network.connectivity-service.enabled": false,
      "security.fileuri.strict_origin_policy": !looseFileAccess,
      // The downloads panel would take the keyboard from the page.
      "browser.download.alwaysOpenPanel": false,
    };
    if (languages) prefs["intl.accept_languages"] = languages;
    return puppeteer.launch({ browser: "firefox", protocol: "webDriverBiDi", executablePath: findBrowser(), headless: true,
      userDataDir, extraPrefsFirefox: prefs });
  }
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (looseFileAccess) args.push("--allow-file-access-from-files");
  if (languages) args.push(`--accept-lang=${languages}`);
  // Chromium will not start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findBrowser(), headless: true, args, userDataDir });
}

const downloadContexts = new WeakMap();

// A new page whose downloads go into the folder downloads, and download(selector, name), which
// clicks what starts a download and gives the file once the browser has written it there under
// name; null when the download was cancelled or wrote no such file.
export async function newPage(browser, downloads) {
  if (inFirefox) {
    // Firefox's driver sets where downloads go only for a browser context it makes; the pages of
    // one browser share one such context, as they share the default one in Chromium.
    if (!downloadContexts.has(browser)) {
      downloadContexts.set(browser, browser.createBrowserContext({ downloadBehavior: { policy: "allow", downloadPath: downloads } }));
    }
    const page = await (await downloadContexts.get(browser)).newPage();
    return { page, download: (selector, name) => downloadByPolling(page, downloads, selector, name) };
  }
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
  return { page, download: (selector, name) => downloadByEvents(page, cdp, downloads, selector, name) };
}

function emptyFolder(folder) {
  for (const file of fs.readdirSync(folder)) fs.rmSync(path.join(folder, file));
}

async function downloadByEvents(page, cdp, downloads, selector, name) {
  emptyFolder(downloads);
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

// Puppeteer gives no download events over BiDi. Firefox writes a download into name.part beside
// an empty name, and renames it when it is whole: the file is there once name.part is gone and
// name has kept one length over two looks. A download that never ends gives null at the timeout.
async function downloadByPolling(page, downloads, selector, name, timeout = 20000) {
  emptyFolder(downloads);
  await page.click(selector);
  const file = path.join(downloads, name);
  let length = -1;
  for (const stop = Date.now() + timeout; Date.now() < stop; await new Promise((resolve) => setTimeout(resolve, 50))) {
    const here = fs.readdirSync(downloads);
    const now = here.includes(name) && !here.includes(name + ".part") ? fs.statSync(file).size : -1;
    if (now > 0 && now === length) return fs.readFileSync(file);
    length = now;
  }
  return null;
}

// The bytes a link of the page points to, fetched by the page itself. They come back as base64:
// WebDriver BiDi passes each item of an array as a value of its own, which for a zip of hundreds
// of files takes seconds.
export async function linkedBytes(page, selector) {
  const url = await page.$eval(selector, (link) => new Promise((resolve, reject) => fetch(link.href).then((got) => got.blob())
    .then((blob) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.onerror = () => reject(reader.error);
      reader.readAsDataURL(blob);
    }, reject)));
  return Buffer.from(url.slice(url.indexOf(",") + 1), "base64");
}

// Clicks into a text field and selects its text with the keyboard: Firefox's driver makes no
// triple click of three clicks.
export async function selectText(page, selector) {
  await page.click(selector);
  await page.keyboard.press("End");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Home");
  await page.keyboard.up("Shift");
}
