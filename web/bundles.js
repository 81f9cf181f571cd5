// Reading bundles: an archive (.lzh, .zip) through the archive worker, a chosen folder, or a
// dropped one, each into the folders that hold a .cnf file, with every file of each such folder
// held by its name's bytes, as the core looks names up. A .cnf in a subfolder has that subfolder
// as its folder. Plain files are passed on as they are.
"use strict";

var TAVU_BUNDLES = (function () {
  const slash = 0x2f;
  const isArchive = (name) => /\.(lzh|lha|zip)$/i.test(name);
  const isCnf = (text) => /\.cnf$/i.test(text);
  const reasonOf = (error) => (error && (error.message || error.name)) || String(error);

  const kStopped = "the archive reader stopped";
  let askArchiveWorker = null;

  // -> { entries: [{ path: Uint8Array, bytes }] } or { failed: { code, text } }: the reader's
  // reason in English, and a code the page words in its own language, null where the reader
  // gives none.
  async function readArchive(bytes) {
    if (!askArchiveWorker) askArchiveWorker = TAVU_WORKER_CALLS.caller(TAVU_ARCHIVE_WORKER_SOURCE, kStopped);
    const answer = await askArchiveWorker({ bytes }, [bytes.buffer]);
    if (!answer.failed) return answer;
    const code = answer.code || (answer.failed === kStopped ? "stopped" : null);
    return { failed: { code, text: answer.failed } };
  }

  // Files by path (bytes, "/" between folders) into the bundle of source: only the folders with
  // a .cnf in them, each with all its files.
  function group(source, entries) {
    const folders = new Map();  // the folder's path as text -> { label, entries }
    for (const entry of entries) {
      let cut = entry.path.lastIndexOf(slash);
      const dir = cut < 0 ? new Uint8Array(0) : entry.path.subarray(0, cut);
      const name = entry.path.subarray(cut + 1);
      if (name.length === 0) continue;
      const key = TAVU_SJIS.decode(dir);
      if (!folders.has(key)) folders.set(key, { label: key === "" ? source : source + "/" + key, entries: [] });
      folders.get(key).entries.push({ name, label: TAVU_SJIS.decode(name), bytes: entry.bytes });
      if (entry.undecoded) folders.get(key).undecoded = (folders.get(key).undecoded || 0) + 1;
    }
    const bundle = { source, folders: [], cnfs: [] };
    for (const folder of folders.values()) {
      const cnfs = folder.entries.filter((entry) => isCnf(entry.label));
      if (cnfs.length === 0) continue;
      const index = bundle.folders.length;
      bundle.folders.push(folder);
      for (const cnf of cnfs) bundle.cnfs.push({ folder: index, label: cnf.label, bytes: cnf.bytes });
    }
    return bundle;
  }

  // [{ path: "top/sub/name" as text, file: File }] of one folder read by the browser. A file it
  // cannot read fails the folder, as for a dropped one.
  async function fromPaths(source, listed) {
    const entries = [];
    for (const { path, file } of listed) {
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        return { source, failed: reasonOf(error) };
      }
      // A name the browser could not decode (raw Shift-JIS bytes on Linux, say) comes with
      // U+FFFD in it: its bytes are lost, and no line can find it.
      entries.push({ path: TAVU_SJIS.encode(path).bytes, bytes, undecoded: path.split("/").pop().includes("\ufffd") });
    }
    return group(source, entries);
  }

  // Files from <input webkitdirectory>: each knows its path below the folder chosen, first part
  // the folder's own name. -> [bundle], one for each top folder.
  async function fromChosenFolder(files) {
    const tops = new Map();
    for (const file of files) {
      const parts = (file.webkitRelativePath || file.name).split("/");
      const top = parts.length > 1 ? parts.shift() : "";
      if (!tops.has(top)) tops.set(top, []);
      tops.get(top).push({ path: parts.join("/"), file });
    }
    const bundles = [];
    for (const [top, listed] of tops) bundles.push(await fromPaths(top, listed));
    return bundles;
  }

  // A dropped folder (a FileSystemDirectoryEntry), read to its depths. A part the browser will
  // not read (a page opened from disk may not read a dropped folder at all) fails the whole
  // folder, with the browser's reason: a bundle short of files would merge wrong without a word.
  // -> a bundle, or { source, failed: the reason }
  async function fromDroppedFolder(root) {
    const listed = [];
    const walk = async (entry, prefix) => {
      if (entry.isFile) {
        listed.push({ path: prefix + entry.name, file: await new Promise((resolve, reject) => entry.file(resolve, reject)) });
        return;
      }
      const reader = entry.createReader();
      // A reader gives a directory's entries a batch at a time, until an empty one.
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const child of batch) await walk(child, prefix + (entry === root ? "" : entry.name + "/"));
      }
    };
    try {
      await walk(root, "");
    } catch (error) {
      // A page opened from disk gets only the browser's message about a malformed URI.
      return { source: root.name, failed: reasonOf(error), fromDisk: location.protocol === "file:" };
    }
    return fromPaths(root.name, listed);
  }


  return { isArchive, readArchive, group, fromChosenFolder, fromDroppedFolder };
})();
