// Reading bundles: an archive (.lzh, .lha, .zip) through the archive worker, which runs the core,
// a chosen folder, or a dropped one, each into the folders that hold a .cnf file, with every file
// of each such folder held by its name's bytes, as the core looks names up. Which .cnf files an
// archive offers, and the folder of each, is the core's decision, as on the command line; for a
// folder read by the browser, a .cnf in a subfolder has that subfolder as its folder too.
"use strict";

var TAVU_BUNDLES = (function () {
  const slash = 0x2f;
  const isArchive = (name) => /\.(lzh|lha|zip)$/i.test(name);
  const isCnf = (text) => /\.cnf$/i.test(text);
  const reasonOf = (error) => (error && (error.message || error.name)) || String(error);

  const kStopped = "the archive reader stopped";
  let askArchiveWorker = null;
  const archiveWorker = () =>
    askArchiveWorker || (askArchiveWorker = TAVU_WORKER_CALLS.caller(TAVU_ARCHIVE_WORKER_SOURCE, kStopped));
  const prepare = () => archiveWorker().start();

  // -> { files: [{ path: Uint8Array, bytes }], offered: [{ path, folder }] }, or { failed: { code,
  // text } }: the core's reason in English, and its code, which the page words in its own
  // language; code "not-archive" for a file that only has an archive's name. The worker gets a
  // copy of the bytes: the caller keeps them for such a file.
  async function readArchive(name, bytes) {
    const answer = await archiveWorker()({ name: new TextEncoder().encode(name), bytes });
    if (!answer.failed) return answer;
    const code = answer.code || (answer.failed === kStopped ? "stopped" : null);
    return { failed: { code, text: answer.failed } };
  }

  // A path's bytes as a key, one character a byte, so that names that decode alike stay apart.
  const keyOf = (bytes) => String.fromCharCode.apply(null, bytes);

  // The bundle of an archive read by the core: the folders of the .cnf files it offers, in its
  // order, each with the files directly inside it.
  function fromArchive(source, archive) {
    const bundle = { source, folders: [], cnfs: [] };
    const folders = new Map();  // the folder's path as a key -> its place in bundle.folders
    const cnfs = new Map();  // the .cnf's path as a key -> its place in bundle.cnfs
    for (const cnf of archive.offered) {
      const key = keyOf(cnf.folder);
      if (!folders.has(key)) {
        const dir = TAVU_SJIS.decode(cnf.folder.subarray(0, Math.max(cnf.folder.length - 1, 0)));
        folders.set(key, bundle.folders.length);
        bundle.folders.push({ label: dir === "" ? source : source + "/" + dir, entries: [] });
      }
      cnfs.set(keyOf(cnf.path), bundle.cnfs.length);
      bundle.cnfs.push({ folder: folders.get(key), label: TAVU_SJIS.decode(cnf.path.subarray(cnf.folder.length)), bytes: null });
    }
    for (const file of archive.files) {
      const cut = file.path.lastIndexOf(slash) + 1;
      const folder = folders.get(keyOf(file.path.subarray(0, cut)));
      if (folder === undefined || cut === file.path.length) continue;
      const name = file.path.subarray(cut);
      bundle.folders[folder].entries.push({ name, label: TAVU_SJIS.decode(name), bytes: file.bytes });
      const cnf = cnfs.get(keyOf(file.path));
      if (cnf !== undefined && bundle.cnfs[cnf].bytes === null) bundle.cnfs[cnf].bytes = file.bytes;
    }
    return bundle;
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


  return { isArchive, prepare, readArchive, fromArchive, fromChosenFolder, fromDroppedFolder };
})();
