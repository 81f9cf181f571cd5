// Build step: writes the built page as one HTML file that works alone, opened from disk with
// nothing beside it. Every stylesheet and script the page loads from its folder is written into
// the HTML (the worker and the WebAssembly module come along inside worker-source.js), any other
// file it loads becomes a data: URL, and a file the page would fetch from the network, or a
// reference this step cannot follow, stops the build. With a notices file, its text opens the
// page as a comment: the licences of the libraries the page holds go wherever the file goes.
// Usage: node inline-page.js PAGE_DIR/index.html OUT.html [NOTICES]
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const [input, output, notices] = process.argv.slice(2);
const pageDir = path.dirname(path.resolve(input));

function fail(message) {
  console.error(`inline-page.js: ${input}: ${message}`);
  process.exit(1);
}

const types = {
  ".css": "text/css", ".js": "text/javascript", ".svg": "image/svg+xml", ".png": "image/png",
  ".ico": "image/x-icon", ".webp": "image/webp", ".jpg": "image/jpeg", ".woff2": "font/woff2",
  ".json": "application/json", ".webmanifest": "application/manifest+json", ".wasm": "application/wasm",
};

// A reference to a file of the page's folder, read; anything that would leave the folder fails.
function readLocal(reference, from) {
  if (/^[a-z][a-z0-9+.-]*:/i.test(reference) || reference.startsWith("//")) {
    fail(`${reference} is not a file of the page, and tavu.html must load nothing from elsewhere`);
  }
  const file = path.resolve(from, decodeURIComponent(reference.split(/[?#]/)[0]));
  if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file)) {
    fail(`${reference} is not a file in ${pageDir}`);
  }
  return file;
}

function dataUrl(file) {
  const type = types[path.extname(file).toLowerCase()];
  if (!type) fail(`no media type known for ${file}`);
  return `data:${type};base64,${fs.readFileSync(file).toString("base64")}`;
}

// The attributes of a start tag, in order, as [name, value] with value null when it has none.
const entities = { amp: "&", quot: '"', apos: "'", lt: "<", gt: ">" };
const unescape = (value) => value.replace(/&(?:#(\d+)|#x([0-9a-f]+)|([a-z]+));/gi, (whole, dec, hex, name) =>
  dec ? String.fromCodePoint(Number(dec)) : hex ? String.fromCodePoint(parseInt(hex, 16)) : entities[name.toLowerCase()] ?? whole);
function attributes(tag) {
  const inner = tag.replace(/^<[a-z0-9]+/i, "").replace(/\/?>$/, "");
  const list = [];
  for (const m of inner.matchAll(/([^\s"'=<>`/]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?/g)) {
    const value = m[2] ?? m[3] ?? m[4];
    list.push([m[1].toLowerCase(), value === undefined ? null : unescape(value)]);
  }
  return list;
}
const get = (list, name) => (list.find(([n]) => n === name) || [])[1];
const escapeAttribute = (value) => value.replace(/&/g, "&amp;").replace(/"/g, "&quot;");
const tagOf = (name, list) =>
  `<${name}${list.map(([n, v]) => (v === null ? ` ${n}` : ` ${n}="${escapeAttribute(v)}"`)).join("")}>`;

// Text written inside <script> must neither end the element nor open an HTML comment, and text
// inside <style> must not end it. There these sequences can stand only in strings, comments and
// regular expressions, where the escapes below read as what they replace.
function raw(text, element) {
  text = text.replace(new RegExp(`</(${element})`, "gi"), "<\\/$1");
  return element === "script" ? text.replace(/<!--/g, "\\x3C!--") : text;
}

// url(...) in a style sheet: each file it names becomes a data: URL.
function inlineStyle(css, from) {
  return css.replace(/url\(\s*(["']?)([^"')]+)\1\s*\)/g, (whole, quote, reference) =>
    /^(data:|#)/.test(reference) ? whole : `url("${dataUrl(readLocal(reference, from))}")`);
}

const html = fs.readFileSync(input, "utf8");
const hashes = { script: [], style: [] };
const hash = (kind, text) =>
  hashes[kind].push(`'sha256-${crypto.createHash("sha256").update(text, "utf8").digest("base64")}'`);
const deferred = [];

// A script read from a file is written in its place; a deferred one goes to the end of the body,
// where it runs, as it would have, after the document before it has been read.
function script(whole, body) {
  const list = attributes(whole.slice(0, whole.indexOf(">") + 1));
  const src = get(list, "src");
  if (src === undefined) {
    if (body.trim() !== "") hash("script", body);
    return whole;
  }
  const module = get(list, "type") === "module";
  let text = fs.readFileSync(readLocal(src, pageDir), "utf8");
  if (module && /(^|[;\s])import\s*[\w*{"']/m.test(text)) fail(`${src} imports modules, which cannot be inlined`);
  text = raw(text, "script");
  hash("script", text);
  const kept = list.filter(([n]) => !["src", "defer", "async", "integrity", "crossorigin"].includes(n));
  const inline = `${tagOf("script", kept)}${text}</script>`;
  if (get(list, "defer") !== undefined && !module) {
    deferred.push(inline);
    return "";
  }
  return inline;
}

// A style sheet becomes a <style> element; any other file a <link> names becomes a data: URL.
function link(tag) {
  const list = attributes(tag);
  const href = get(list, "href");
  if (href === undefined) return tag;
  const rel = (get(list, "rel") || "").toLowerCase().split(/\s+/);
  if (["preload", "modulepreload", "prefetch"].some((r) => rel.includes(r))) return "";
  const file = readLocal(href, pageDir);
  if (rel.includes("stylesheet")) {
    const css = raw(inlineStyle(fs.readFileSync(file, "utf8"), path.dirname(file)), "style");
    hash("style", css);
    const media = get(list, "media");
    return `${media ? `<style media="${escapeAttribute(media)}">` : "<style>"}${css}</style>`;
  }
  return tagOf("link", list.map(([n, v]) => [n, n === "href" ? dataUrl(file) : v]));
}

// Images and the like.
function source(tag, name) {
  const list = attributes(tag);
  const src = get(list, "src");
  if (!src || /^(data:|blob:)/.test(src)) return tag;
  return tagOf(name, list.map(([n, v]) => [n, n === "src" ? dataUrl(readLocal(v, pageDir)) : v]));
}

// A content security policy that allows no inline script or style lets in these ones.
function policy(tag) {
  const list = attributes(tag);
  const directives = (get(list, "content") || "").split(";").map((d) => d.trim()).filter(Boolean);
  const find = (name) => directives.findIndex((d) => d.split(/\s+/)[0].toLowerCase() === name);
  const fallback = find("default-src");
  for (const kind of ["script", "style"]) {
    if (hashes[kind].length === 0) continue;
    let at = find(`${kind}-src`);
    if (at < 0) {
      if (fallback < 0) continue;
      directives.push(`${kind}-src ${directives[fallback].split(/\s+/).slice(1).join(" ")}`);
      at = directives.length - 1;
    }
    if (/'unsafe-inline'/.test(directives[at])) continue;
    directives[at] = `${directives[at]} ${hashes[kind].join(" ")}`.replace(/\s'none'(?=\s|$)/, "");
  }
  return tagOf("meta", list.map(([n, v]) => [n, n === "content" ? directives.join("; ") : v]));
}

// One pass over the page as written, so that nothing inlined is read again as HTML. The policy
// and the end of the body are filled in once every script and style is known.
const parts = [];
let last = 0;
const pattern = /<!--[\s\S]*?-->|<script\b[^>]*>([\s\S]*?)<\/script\s*>|<link\b[^>]*>|<(img|source|audio|video|input|embed|iframe)\b[^>]*>|<meta\b[^>]*http-equiv\s*=\s*["']?content-security-policy["']?[^>]*>|<\/body\s*>/gi;
for (const m of html.matchAll(pattern)) {
  parts.push(html.slice(last, m.index));
  last = m.index + m[0].length;
  const tag = m[0].toLowerCase();
  if (tag.startsWith("<!--")) parts.push(m[0]);
  else if (tag.startsWith("<script")) parts.push(script(m[0], m[1]));
  else if (tag.startsWith("<link")) parts.push(link(m[0]));
  else if (tag.startsWith("<meta")) parts.push(() => policy(m[0]));
  else if (tag.startsWith("</body")) parts.push(() => deferred.map((s) => s + "\n").join("") + m[0]);
  else parts.push(source(m[0], m[2]));
}
parts.push(html.slice(last));
if (deferred.length > 0 && !/<\/body\s*>/i.test(html)) fail("a deferred script needs a </body> to go before");
let page = parts.map((part) => (typeof part === "function" ? part() : part)).join("");
if (notices) {
  const text = fs.readFileSync(notices, "utf8").trimEnd();
  if (/<!--|--!?>/.test(text)) fail(`${notices} holds what would end or open a comment`);
  const doctype = /^<!doctype html>\n?/i.exec(page);
  if (!doctype) fail("the notices go after <!DOCTYPE html>, which the page does not begin with");
  page = `${doctype[0]}<!--\n${text}\n-->\n${page.slice(doctype[0].length)}`;
}

const previous = fs.existsSync(output) ? fs.readFileSync(output, "utf8") : null;
if (previous !== page) fs.writeFileSync(output, page);
