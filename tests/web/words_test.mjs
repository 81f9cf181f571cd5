// The page's two word tables: each word is in both languages and of the same kind (text or a
// function of something), and every refusal the page can list has words in each.
import { readFileSync } from "node:fs";
import assert from "node:assert/strict";
import vm from "node:vm";

const [wordsPath] = process.argv.slice(2);
const context = {};
vm.runInNewContext(readFileSync(wordsPath, "utf8") + "\nthis.words = TAVU_WORDS;", context);
const { en, ja } = context.words;

const kinds = (table) => Object.fromEntries(Object.entries(table).map(([key, word]) => [key, typeof word]));
assert.deepEqual(kinds(ja), kinds(en), "the Japanese table differs from the English one in its keys or their kinds");

const refusals = [
  { what: "archive", name: "a.lzh", reason: { code: "damaged", text: "bad CRC" } },
  { what: "archive", name: "a.lzh", reason: { code: "unheard-of", text: "something else" } },
  { what: "folder", name: "b", reason: "NotReadableError" },
  { what: "folderFromDisk", name: "b" },
  { what: "noCnf", name: "c.zip" },
  { what: "kind", name: "d.png", content: "picture", format: "PNG" },
  { what: "kind", name: "e.tar.xz", content: "archive", format: "xz" },
  { what: "kind", name: "f.bin", content: "binary", format: "" },
  { what: "gone", name: "g.cnf" },
];
let checked = 0;
for (const [language, table] of [["en", en], ["ja", ja]]) {
  for (const refusal of refusals) {
    const said = table.refusal(refusal);
    assert.equal(typeof said, "string", `${language} ${refusal.what}`);
    assert.ok(said.includes(refusal.name), `${language} ${refusal.what} names ${refusal.name}: ${said}`);
    ++checked;
  }
}
console.log(`${checked} passed, 0 failed`);
