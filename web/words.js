// Every word the page says, one table per language, each keyed by a name. A word that depends on
// something is a function of it. The static words may hold markup (<code>); all others are text.
// The core's messages are not here: the page shows them as the command line prints them.
"use strict";

var TAVU_WORDS = (function () {
  // Japanese text writes its limits (2048, 32767) without grouping, so a count beside them is grouped
  // only from five digits.
  const group = (n, language) => language === "ja" ? (n < 10000 ? String(n) : n.toLocaleString("ja-JP")) :
    n.toLocaleString("en-US");
  // Names in a sentence: "a, b and c"; 「a、b、c」.
  const listed = (names, language) => language === "ja" ? names.join("、") :
    names.length < 2 ? names.join("") : names.slice(0, -1).join(", ") + " and " + names[names.length - 1];
  // "an xz archive", "a PNG picture": by how the format's name is said.
  const article = (format) => /^(xz|[aeio])/i.test(format) ? "an" : "a";

  const en = {
    title: "TAVU — merge .cnf files and whole bundles",
    language: "Language",
    sentences: (texts) => texts.join(" "),
    nameList: (names) => names.join(", "),
    intro: "Renumbers and merges <code>.cnf</code> files, or whole bundles (a <code>.cnf</code> file with the cels, " +
      "palettes and sounds it names, from <code>.lzh</code>, <code>.lha</code> or <code>.zip</code> archives or folders) into one zip. Every cell gets a consecutive object number; the " +
      "positions in the <code>$</code> lines and every object reference in event code move with their cells; and " +
      "whatever TAVU does not understand comes back byte for byte.",
    private: "Your files stay on this computer: the page works without a network, and nothing you add is sent anywhere.",
    filesHeading: "1. Files, in merge order",
    dropHere: "Drop <code>.cnf</code> files, <code>.lzh</code>, <code>.lha</code> or <code>.zip</code> archives, or folders here, or",
    choose: "Choose files…",
    chooseFolder: "Choose a folder…",
    folderHint: "When you choose a folder, the browser may ask whether to upload all its files: the page only reads them " +
      "on this computer, and nothing is sent anywhere.",
    refusedHeading: "Not added",
    dismiss: "Dismiss",
    dismissOne: (name) => "Dismiss the note about " + name,
    firstReceives: "The others are merged into the first file. Move a file with its buttons<span class=\"drag-words\"> or by " +
      "dragging it</span>.",
    removeAll: "Remove all",
    bundleNameLabel: "Name of the bundle",
    bundleNameHint: "The zip and the merged .cnf file inside it take this name; .zip and .cnf are added to it.",
    gatheredHeading: "What the bundle holds",
    optionsHeading: "2. Options",
    firstLabel: "First object number",
    firstHint: "0 to 32767: the first file starts at this number, and each later file at the next multiple of it " +
      "above the numbers given so far. For example, with 100, a first file of 30 cells gets 100 to 129 and the " +
      "next file starts at 200; with 0, each file starts right after the one before.",
    modeLegend: "How to number",
    modeFull: "Renumber and tidy every # line",
    modeFullHint: "Every cell is renumbered, and each <code>#</code> line is written back in one tidy form (spaces and order as the tool writes them).",
    modeOnly: "Change only the numbers",
    modeOnlyHint: "Every cell is renumbered, but of each <code>#</code> line only the number changes; the rest stays as it is.",
    modeNone: "Keep the # lines as they are",
    modeNoneHint: "No number changes and the <code>#</code> lines stay exactly as they are; the files are still merged.",
    longLabel: "Long files (no line limit)",
    longHint: "TAVU refuses a file of 2048 lines or more, and a merge of more than 2048 lines in all. Tick this " +
      "to lift both limits (the command line's <code>/L</code>).",
    runHeading: "3. Merge",
    merge: "Merge",
    runWhy: "Add a file to merge first.",
    outcomeLabel: "Result",
    download: "Download merged.cnf",
    downloadZip: (name) => "Download " + name + ".zip",
    zipSize: (size, n, stored, named) => size + ", " + n + " files: the merged .cnf and " +
      (stored === named ? "every file it names" : group(stored, "en") + " of the " + group(named, "en") + " files it names"),
    zipMaking: "Making the zip…",
    zipFailed: (reason) => "The zip could not be made: " + reason,
    bundleNameEmpty: "Enter a name for the bundle.",
    bundleNameChars: "A name cannot hold \\ / : * ? \" < > or |.",
    bundleNameTaken: "A file the bundle stores already has that name with .cnf: choose another.",
    bundleNameDevice: "Windows keeps that name for a device, so no file can have it: choose another.",
    bundleNameSjis: "Use only characters that Japanese Windows file names can hold (Shift-JIS), as the bundle's other names do.",
    gatheredCount: (n) => group(n, "en") + (n === 1 ? " file is" : " files are") + " stored beside the merged .cnf file.",
    gatheredFiles: (n) => group(n, "en") + " files",
    renamedHeading: "Renamed",
    // one: { where, name, as, lines, earlier: { where, name } or null, caseOnly, taken: [{ where, name, as }] }
    renamedItem: (one) => (!one.earlier ? one.where + "'s " + one.name + " is a different file from one stored before it " +
      "under the same name, so it" : one.caseOnly ? one.where + "'s " + one.name + " is a different file from " + one.earlier.where +
      "'s " + one.earlier.name + ": the names differ only in case, which Windows takes for one name. So it" :
      one.where + "'s " + one.name + " is a different file with the same name as " + one.earlier.where + "'s " +
      one.earlier.name + ", so it") + " is stored as " + one.as +
      (one.taken.length === 0 ? "" : " (" + one.taken.map((t) => t.as + " was taken already, by " + t.where + "'s " + t.name)
        .join("; ") + ")") +
      ", and its " + (one.lines === 1 ? "line says" : one.lines + " lines say") + " so.",
    sameHeading: "Stored once",
    sameBundle: (where, earlier, n) => (where === earlier ? where + " was added twice" : where + " holds the same files as " + earlier) +
      ": the whole bundle is the same, so its " + group(n, "en") + (n === 1 ? " file is" : " files are") + " stored once.",
    sameItem: (where, name, earlier, as) => where + "'s " + name + " has the same bytes as " + (earlier ? earlier + "'s " : "") +
      as + ", so it is stored once, as " + as + ".",
    missingHeading: "Missing",
    missingItem: (file, line, name) => file + (line === undefined ? "" : ", line " + line) + ": " + name +
      " is not in its folder, so the bundle lacks it.",
    missingNames: (file, line, name, where) => file + (line === undefined ? "" : ", line " + line) + ": " + name +
      " is not in its folder, so the line names " + (where ? where + "'s file" : "the file") + " of that name instead.",
    missingAlone: (file, names) => file + " was added alone, without its folder, so " + listed(names, "en") +
      (names.length === 1 ? " is" : " are") + " not in the bundle.",
    sharedHeading: "Names used by more than one file",
    sharedHint: "The merged file's folder holds one file of each name, be it a cel, a palette or a sound. If these are " +
      "different files, rename one of them and the line that names it, then merge again.",
    numbersCaption: "The object numbers each file received",
    numbersFile: "File",
    numbersReceived: "Object numbers received",
    messagesHeading: "The command line's own messages (in English)",
    labelsNote: (pairs) => pairs.map(([label, name]) => "“" + label + "” is the page's name for a later file called " + name)
      .join("; ") + ", to tell the files apart: the command line prints only the file's own name.",
    preview: "Preview",

    up: "Up",
    down: "Down",
    top: "Top",
    remove: "Remove",
    moveUp: (name) => "Move " + name + " up",
    moveDown: (name) => "Move " + name + " down",
    moveTop: (name) => "Move " + name + " to the top",
    removeOne: (name) => "Remove " + name,
    receives: "the others are merged into it",
    counting: "counting lines…",
    from: (where) => "from " + where,
    willReceive: (first, last) => "object numbers " + first + " to " + last,
    willReceiveNone: "no object numbers",
    lookingUp: "looking up the files it names…",
    names: (n, missing) => group(n, "en") + (n === 1 ? " file named" : " files named") +
      (missing === 0 ? ", none missing" : ", " + group(missing, "en") + " missing"),
    missingShow: (n) => n === 1 ? "Show the missing file" : "Show the " + group(n, "en") + " missing files",
    missingHide: (n) => n === 1 ? "Hide the missing file" : "Hide the " + group(n, "en") + " missing files",
    chooseLegend: (source, n) => source + " holds " + n + " .cnf files. Which of them should be merged?",
    chooseFirst: (sources) => "Choose which .cnf of " + sources.join(", ") + " to merge first, above.",
    addChosen: "Add the ticked files",
    cancelChoice: "Add none",
    noneChosen: (source) => "No file of " + source + " was added.",
    noCnf: (source) => source + " holds no .cnf file, so nothing was added.",
    folderFailed: (source, reason) => source + " could not be read (" + reason + "), so nothing of it was added. " +
      "Use “Choose a folder…” instead.",
    folderFromDisk: (source) => source + " was not added: this browser cannot take a folder dropped on a page opened from " +
      "disk. Use “Choose a folder…” to add it.",
    // reason: { code, text }: a code the archive reader gives, worded here; any other reason is the
    // reader's own words, in English.
    archiveReasons: {
      method: "it is packed with a method the archive reader does not know",
      encrypted: "it is locked with a password",
      damaged: "it is damaged (what it holds fails its own checks)",
      truncated: "it is cut short, as a download that did not finish",
      "too-large": "it would unpack to more than the page can hold",
      "no-reader": "this copy of the page has no reader for such archives",
      stopped: "the archive reader stopped, perhaps for want of memory",
    },
    archiveFailed: (name, reason) => name + " could not be read" +
      (en.archiveReasons[reason.code] ? ", because " + en.archiveReasons[reason.code] + ", so nothing of it was added." :
        ", so nothing of it was added. The archive reader says, in its own words: “" + reason.text + "”.") +
      " If another program can unpack it, add the folder it gives with “Choose a folder…”.",
    kindRefused: (name, content, format) => name + (content === "archive" ? " is " + article(format) + " " + format +
      " archive, which this page does not read" : content === "picture" ? " is " + article(format) + " " + format +
      " picture, not a .cnf file" : " holds binary data, not text") + ", so it was not added. The page reads .cnf files and " +
      ".lzh, .lha and .zip archives: unpack other archives first, and add the folder they give.",
    goneFile: (name) => name + " could not be read: the browser no longer has it. Choose it again.",
    refusal: (one) => ({ archive: () => en.archiveFailed(one.name, one.reason), folder: () => en.folderFailed(one.name, one.reason),
      folderFromDisk: () => en.folderFromDisk(one.name), noCnf: () => en.noCnf(one.name),
      kind: () => en.kindRefused(one.name, one.content, one.format), gone: () => en.goneFile(one.name) })[one.what](),
    removeCopy: "Remove the copy",
    removeCopyOf: (name) => "Remove the copy " + name,
    warnSame: (earlier, merged) => "It has exactly the same bytes as " + earlier + ", which is already in the list: " +
      (merged ? "every cell of it came in twice." : "merged, every cell of it would come in twice."),
    lines: (n) => group(n, "en") + (n === 1 ? " line" : " lines"),
    total: (files, lines) => files + (files === 1 ? " file" : " files") + (lines === null ? ", counting lines…" :
      "; merged, they would hold " + group(lines, "en") + (lines === 1 ? " line." : " lines.")),
    added: (names) => names.length === 1 ? "Added " + names[0] + "." : names.length <= 3 ?
      "Added " + names.length + " files: " + names.join(", ") + "." : "Added " + names.length + " files.",
    warnedFile: (name, warnings) => "Warning for " + name + ": " + warnings,
    warnedMany: (n) => n + " of the files added have warnings; each is shown under its file.",
    moved: (name, place, of) => name + " moved to place " + place + " of " + of + ".",
    removed: (name) => name + " removed.",
    removedAll: "All files removed.",
    removedAllStopped: "All files removed, and the merge stopped.",
    size: (bytes) => bytes < 1024 ? bytes + " bytes" : bytes < 1048576 ? (bytes / 1024).toFixed(1) + " KB"
      : (bytes / 1048576).toFixed(1) + " MB",
    warnLong: "2048 lines or more: TAVU refuses it unless “Long files” is ticked.",
    warnEmpty: "Empty: TAVU cannot read it.",
    warnBlank: "Holds no line, only blank space: TAVU cannot read it.",
    warnNoLine: "TAVU recognises no line in it: it may not be a .cnf file.",
    warnCtrlZ: (read, size) => "It stops at a Ctrl-Z byte with most of it unread: TAVU reads only " + read +
      " of its " + size + ". It may not be a text file.",
    warnName: "Its name does not end in .cnf.",
    warnUndecoded: (n) => "The browser could not give the " + (n === 1 ? "name of 1 file" : "names of " + group(n, "en") + " files") +
      " in its folder, as " + (n === 1 ? "it is" : "they are") + " not written in a form the browser reads, so the page cannot find " +
      (n === 1 ? "it" : "them") + ". Add an archive of the bundle instead.",

    firstEmpty: "Enter a number from 0 to 32767.",
    firstDigits: "Use digits only: no letters, signs, spaces or decimal points.",
    firstTooBig: "At most 32767.",
    firstReading: (n) => "Read as " + n + ".",

    working: "Working…",
    merged: (n) => "Merged " + n + (n === 1 ? " file." : " files."),
    mergedWarnings: (n) => "Merged " + n + (n === 1 ? " file" : " files") + ", with warnings.",
    mergedNote: (n) => "Merged " + n + (n === 1 ? " file" : " files") + ", with a note.",
    mergedLeftOut: (n, refused) => en.merged(n) + " " + (refused.length === 1 ? refused[0].name + " " +
      ({ noCnf: "holds no .cnf file", kind: "is not a file this page reads" }[refused[0].what] || "could not be read") +
      ", so it is not in this merge." : listed(refused.map((one) => one.name), "en") + " could not be added, so they are not in this merge."),
    leftOutWay: (n) => "Why, and how to add " + (n === 1 ? "it" : "them") + ", is said under “Not added” above; dismiss " +
      (n === 1 ? "it" : "each") + " there to merge without " + (n === 1 ? "it." : "them."),
    noteAlone: (n) => "merged.cnf names " + group(n, "en") + (n === 1 ? " file that was" : " files that were") + " not added. " +
      "Add the bundles' folders or archives in place of their .cnf files alone, and the page puts " + (n === 1 ? "it" : "them") +
      " in one zip with the merged .cnf.",
    warnMissing: (n) => group(n, "en") + (n === 1 ? " name found no file" : " names found no file") + ": see “Missing” below.",
    summaryHeading: "There is a problem",
    fixLong: "Tick “Long files (no line limit)”",
    fixFirst: "Lower the first object number",
    again: "Press Merge again.",
    refusedHead: "Refused: nothing was merged.",
    gone: "The files or options changed since the last merge, so its result is no longer shown. Press Merge again for a new one.",
    stopped: "The files or options changed during the merge, so it was stopped. Merge again.",
    downloadSize: (size) => size + ", Shift-JIS with CR LF line ends",
    numbersNone: "none: unchanged or no cells",
    numbersRange: (first, last) => first + " to " + last,
    previewCut: (shown, all) => "Showing the first " + shown + " of " + all + ".",
    sharedItem: (name, file, line, earlier) => name + ": " + file + " (line " + line + ") and " + earlier,
    sharedCount: (n, files) => group(n, "en") + " names, in " + files + (files === 1 ? " file" : " files"),
    warningsUnknown: (n, files) => group(n, "en") + (n === 1 ? " line" : " lines") + " that TAVU does not recognise " +
      (files.length === 1 ? "in " + files[0] : "in " + files.length + " files") + " (kept as they are)",
    warningsShared: (n, files) => group(n, "en") + (n === 1 ? " name" : " names") + " that an earlier file uses too, " +
      (files.length === 1 ? "in " + files[0] : "in " + files.length + " files"),
    convertedFiles: (n) => group(n, "en") + " files converted, each with its progress bar",
    warningsMissing: (n, files) => group(n, "en") + (n === 1 ? " name" : " names") + " that found no file, " +
      (files.length === 1 ? "in " + files[0] : "in " + files.length + " files"),
    renamedLines: (n, files) => group(n, "en") + (n === 1 ? " file" : " files") + " stored under a new name, " +
      (files.length === 1 ? "named in " + files[0] : "named in " + files.length + " files"),
    progressOf: (file) => "Progress of " + file,

    whyTooLongFile: (file, lines) => file + " has " + (lines === null ? "2048 lines or more" : group(lines, "en") + " lines") +
      ", and TAVU takes a file of at most 2047. Tick “Long files (no line limit)” and merge again, or split the file.",
    whyTooLongTotal: (file, lines) => file + " converts on its own, but together with the files before it the " +
      "merged file would pass 2048 lines" + (lines === null ? "" : " (" + group(lines, "en") + " in all)") +
      ". Tick “Long files (no line limit)” and merge again, or merge fewer files.",
    whyEmpty: (file) => file + " could not be read: it is empty.",
    whyBlank: (file) => file + " could not be read: it holds only blank space (spaces, tabs or line ends), no line.",
    whyNotText: (file) => file + " could not be read: a Ctrl-Z byte ends it before any line, so it is not a text " +
      "file TAVU can use.",
    whyNumbers: (file) => "The object numbers would pass 99999 in " + file + ", and they must fit five digits. " +
      "Lower the first object number, or merge fewer files.",
    whyMemory: "The browser ran out of memory for this merge. Close other tabs, or merge fewer or smaller files.",
    whyWrite: "The merged file could not be handed over.",
    whyUsage: "TAVU refused the options.",
    whyFailed: "TAVU could not run in this browser.",
  };

  const ja = {
    title: "TAVU：.cnf ファイルとセットの結合",
    language: "表示言語",
    // Japanese sentences follow one another with no space between them.
    sentences: (texts) => texts.join(""),
    nameList: (names) => names.join("、"),
    intro: "<code>.cnf</code> ファイルの番号を振り直して結合します。セット（<code>.cnf</code> ファイルと、それが指すセルの画像・" +
      "パレット・効果音）も、<code>.lzh</code>・<code>.lha</code>・<code>.zip</code> の書庫やフォルダから 1 つの zip にまとめます。セルには連番のオブジェクト番号が付き、" +
      "<code>$</code> の表の位置やイベントコードの中のオブジェクト参照もセルと一緒に移ります。TAVU が解釈できない部分は、" +
      "1 バイトも変えずに残します。",
    private: "ファイルはこのパソコンから出ません。このページはネットワークなしで動き、追加したものはどこにも送られません。",
    filesHeading: "1. ファイル（結合する順）",
    dropHere: "<code>.cnf</code> ファイル、<code>.lzh</code>・<code>.lha</code>・<code>.zip</code> の書庫、またはフォルダをここにドロップするか、",
    choose: "ファイルを選択…",
    chooseFolder: "フォルダを選択…",
    folderHint: "フォルダを選ぶと、ブラウザが「すべてのファイルをアップロードしますか」と確認することがあります。" +
      "このページはファイルをこのパソコンの中で読むだけで、どこにも送りません。",
    refusedHeading: "追加しなかったもの",
    dismiss: "閉じる",
    dismissOne: (name) => name + " についての表示を閉じる",
    firstReceives: "先頭のファイルに残りのファイルが結合されます。順番はボタン<span class=\"drag-words\">かドラッグ</span>で" +
      "変えられます。",
    removeAll: "すべて外す",
    bundleNameLabel: "セットの名前",
    bundleNameHint: "zip ファイルと、その中の結合した .cnf ファイルにこの名前が付きます（.zip と .cnf は自動で付きます）。",
    gatheredHeading: "セットの中身",
    optionsHeading: "2. オプション",
    firstLabel: "最初のオブジェクト番号",
    firstHint: "0 から 32767 まで。先頭のファイルはこの番号から、後のファイルはそれまでの番号より大きい、この数の倍数の" +
      "うち最小のものから始まります。例：100 なら、セルが 30 個の先頭のファイルは 100〜129、次のファイルは 200 から。" +
      "0 なら、各ファイルは前のファイルのすぐ次から始まります。",
    modeLegend: "番号の振り方",
    modeFull: "すべて整える",
    modeFullHint: "すべてのセルの番号を振り直し、<code>#</code> の行を整えて書き直します。",
    modeOnly: "番号だけを変える",
    modeOnlyHint: "すべてのセルの番号を振り直しますが、<code>#</code> の行は番号だけを変え、残りはそのままにします。",
    modeNone: "番号を変えない",
    modeNoneHint: "番号は変えず、<code>#</code> の行もそのまま残します。ファイルの結合は行います。",
    longLabel: "長いファイル（行数の制限なし）",
    longHint: "2048 行以上のファイルや、結合すると 2048 行を超える場合は、そのままでは結合できません。ここにチェックを入れると" +
      "どちらの制限もなくなります（コマンドライン版の <code>/L</code>）。",
    runHeading: "3. 結合",
    merge: "結合する",
    runWhy: "まず、結合するファイルを追加してください。",
    outcomeLabel: "結果",
    download: "merged.cnf をダウンロード",
    downloadZip: (name) => name + ".zip をダウンロード",
    zipSize: (size, n, stored, named) => size + "、ファイル " + n + " 個（結合した .cnf と、" +
      (stored === named ? "それが指すすべてのファイル）" : "それが指すファイル " + group(named, "ja") + " 個のうち " + group(stored, "ja") + " 個）"),
    zipMaking: "zip ファイルを作成しています…",
    zipFailed: (reason) => "zip ファイルを作成できませんでした：" + reason,
    bundleNameEmpty: "セットの名前を入力してください。",
    bundleNameChars: "名前に \\ / : * ? \" < > | は使えません。",
    bundleNameTaken: "セットに入るファイルに、この名前に .cnf を付けたものがあります。別の名前にしてください。",
    bundleNameDevice: "この名前は Windows の予約名（CON、NUL など）なので、ファイル名にできません。別の名前にしてください。",
    bundleNameSjis: "セットのほかのファイル名と同じく、Shift-JIS で表せる文字だけを使ってください。",
    gatheredCount: (n) => "結合した .cnf ファイルと一緒に、ファイルを " + group(n, "ja") + " 個入れます。",
    gatheredFiles: (n) => "ファイル " + group(n, "ja") + " 個",
    renamedHeading: "名前を変えたファイル",
    renamedItem: (one) => one.where + " の " + one.name + " は、" +
      (!one.earlier ? "先に入れた同じ名前のファイルとは別のファイルなので、" : one.caseOnly ? one.earlier.where + " の " +
        one.earlier.name + " とは別のファイルです。名前は大文字と小文字が違うだけで、Windows では同じ名前になるので、" :
        one.earlier.where + " の " + one.earlier.name + " と名前が同じですが、別のファイルなので、") +
      one.as + " という名前で入れ" +
      (one.taken.length === 0 ? "" : "（" + one.taken.map((t) => t.as + " は " + t.where + " の " + t.name + " がすでに使っています")
        .join("。") + "）") +
      "、それを指す " + one.lines + " 行もその名前に書き換えました。",
    sameHeading: "1 個だけ入れたファイル",
    sameBundle: (where, earlier, n) => (where === earlier ? where + " は 2 回追加されています。" : where + " の中身は " + earlier +
      " とまったく同じです。") + "セット全体が同じなので、その " + group(n, "ja") + " 個のファイルはどれも 1 個だけ入れました。",
    sameItem: (where, name, earlier, as) => where + " の " + name + " は、先に入れた " + (earlier ? earlier + " の " : "") + as +
      " と同じ内容なので、" + as + " として 1 個だけ入れました。",
    missingHeading: "欠けているファイル",
    missingItem: (file, line, name) => file + (line === undefined ? "" : " の " + line + " 行目") + "：" + name +
      " がフォルダにないので、セットに入っていません。",
    missingNames: (file, line, name, where) => file + (line === undefined ? "" : " の " + line + " 行目") + "：" + name +
      " がフォルダにないので、この行は代わりに" + (where ? " " + where + " の" : "") + "同じ名前のファイルを指します。",
    missingAlone: (file, names) => file + " は .cnf ファイルだけを追加したので、" + listed(names, "ja") +
      " はセットに入っていません。",
    sharedHeading: "複数のファイルで使われている名前",
    sharedHint: "結合したファイルのフォルダには、セルでもパレットでも音でも、同じ名前のファイルは 1 つしか置けません。" +
      "別のファイルであれば、片方のファイル名と、それを指す行を書き換えてから、もう一度結合してください。",
    numbersCaption: "各ファイルに振られたオブジェクト番号",
    numbersFile: "ファイル",
    numbersReceived: "振られたオブジェクト番号",
    messagesHeading: "コマンドライン版の出力（英語）",
    labelsNote: (pairs) => pairs.map(([label, name]) => "「" + label + "」は、同じ名前の " + name + " と区別するためにこのページが付けた呼び名です。")
      .join("") + "コマンドライン版の出力には、ファイル名だけが表示されます。",
    preview: "プレビュー",

    up: "上へ",
    down: "下へ",
    top: "先頭へ",
    remove: "外す",
    moveUp: (name) => name + " を 1 つ上へ",
    moveDown: (name) => name + " を 1 つ下へ",
    moveTop: (name) => name + " を先頭へ",
    removeOne: (name) => name + " を外す",
    receives: "結合先",
    counting: "行を数えています…",
    from: (where) => where + " から",
    willReceive: (first, last) => "オブジェクト番号 " + first + "〜" + last,
    willReceiveNone: "オブジェクト番号なし",
    lookingUp: "指しているファイルを探しています…",
    names: (n, missing) => "指すファイル " + group(n, "ja") + " 個" +
      (missing === 0 ? "（欠けなし）" : "（うち " + group(missing, "ja") + " 個が欠けています）"),
    missingShow: (n) => "欠けているファイル（" + group(n, "ja") + " 個）を表示",
    missingHide: (n) => "欠けているファイル（" + group(n, "ja") + " 個）を隠す",
    chooseLegend: (source, n) => source + " には .cnf ファイルが " + n + " 個あります。どれを結合しますか？",
    chooseFirst: (sources) => "先に、上の一覧で " + sources.join("、") + " から結合する .cnf を選んでください。",
    addChosen: "チェックしたファイルを追加",
    cancelChoice: "追加しない",
    noneChosen: (source) => source + " のファイルは追加しませんでした。",
    noCnf: (source) => source + " には .cnf ファイルがないので、何も追加しませんでした。",
    folderFailed: (source, reason) => source + " を読めなかったので（" + reason + "）、何も追加しませんでした。" +
      "代わりに「フォルダを選択…」を使ってください。",
    folderFromDisk: (source) => source + " は追加しませんでした。このブラウザでは、ディスクから開いたページにドロップした" +
      "フォルダは読めません。「フォルダを選択…」で追加してください。",
    // 書庫を読むプログラムが返すコードはここで訳し、それ以外の理由はそのプログラムの英語のまま示します。
    archiveReasons: {
      method: "このページが対応していない方式で圧縮されています。",
      encrypted: "パスワードで保護されています。",
      damaged: "書庫が壊れています（中身が書庫自身の検査と合いません）。",
      truncated: "書庫が途中で切れています（ダウンロードが最後まで終わらなかったときなどに起こります）。",
      "too-large": "展開すると、このページで扱える大きさを超えます。",
      "no-reader": "このページには、この種類の書庫を読む機能がありません。",
      stopped: "書庫の読み込みが途中で止まりました（メモリが足りなかったのかもしれません）。",
    },
    archiveFailed: (name, reason) => name + " を読めなかったので、何も追加しませんでした。" +
      (ja.archiveReasons[reason.code] ||
        "書庫を読むプログラムのメッセージ（英語の原文のまま）：「" + reason.text + "」。") +
      "ほかのソフトで展開できるときは、展開したフォルダを「フォルダを選択…」で追加してください。",
    kindRefused: (name, content, format) => name + (content === "archive" ? " は " + format +
      " 形式の書庫で、このページでは読めないので" : content === "picture" ? " は " + format + " 形式の画像で、.cnf ファイルではないので" :
      " はテキストではないデータを含むので") + "、追加しませんでした。このページで読めるのは .cnf ファイルと、" +
      ".lzh・.lha・.zip の書庫です。ほかの形式の書庫は、先に展開してから、そのフォルダを追加してください。",
    goneFile: (name) => name + " を読めませんでした。ブラウザがこのファイルを読めなくなっています。もう一度選んでください。",
    refusal: (one) => ({ archive: () => ja.archiveFailed(one.name, one.reason), folder: () => ja.folderFailed(one.name, one.reason),
      folderFromDisk: () => ja.folderFromDisk(one.name), noCnf: () => ja.noCnf(one.name),
      kind: () => ja.kindRefused(one.name, one.content, one.format), gone: () => ja.goneFile(one.name) })[one.what](),
    removeCopy: "重複を外す",
    removeCopyOf: (name) => "重複を外す（" + name + "）",
    warnSame: (earlier, merged) => "一覧にある " + earlier + " とまったく同じ内容です。" +
      (merged ? "セルがすべて二重に入っています。" : "結合すると、セルがすべて二重に入ります。"),
    lines: (n) => group(n, "ja") + " 行",
    total: (files, lines) => "ファイル " + files + " 個" + (lines === null ? "、行を数えています…" :
      "。結合すると " + group(lines, "ja") + " 行になります。"),
    added: (names) => names.length <= 3 ? "ファイルを " + names.length + " 個追加しました：" + names.join("、") + "。" :
      "ファイルを " + names.length + " 個追加しました。",
    warnedFile: (name, warnings) => name + " の注意：" + warnings,
    warnedMany: (n) => "追加したファイルのうち " + n + " 個に注意があります。各ファイルの下に表示しています。",
    moved: (name, place, of) => name + " を " + of + " 個中 " + place + " 番目に移しました。",
    removed: (name) => name + " を外しました。",
    removedAll: "すべてのファイルを外しました。",
    removedAllStopped: "すべてのファイルを外したので、結合を止めました。",
    size: (bytes) => bytes < 1024 ? bytes + " バイト" : bytes < 1048576 ? (bytes / 1024).toFixed(1) + " KB"
      : (bytes / 1048576).toFixed(1) + " MB",
    warnLong: "2048 行以上あります。「長いファイル（行数の制限なし）」にチェックを入れないと TAVU では結合できません。",
    warnEmpty: "空のファイルです。TAVU では読めません。",
    warnBlank: "空白だけで行がありません。TAVU では読めません。",
    warnNoLine: "TAVU が解釈できない行しかありません。.cnf ファイルではないかもしれません。",
    warnCtrlZ: (read, size) => "途中に Ctrl-Z があり、その先は読みません（" + size + " のうち " + read +
      " だけ読みます）。テキストファイルではないかもしれません。",
    warnName: "ファイル名の拡張子が .cnf ではありません。",
    warnUndecoded: (n) => "ブラウザがフォルダの中の " + group(n, "ja") + " 個のファイルの名前を読み取れなかったので" +
      "（ブラウザが読める形式で書かれていません）、このページではそのファイルを見つけられません。代わりにセットの書庫を追加してください。",

    firstEmpty: "0 から 32767 までの数を入力してください。",
    firstDigits: "数字だけを使ってください。文字、符号、空白、小数点は使えません。",
    firstTooBig: "32767 以下の数を入力してください。",
    firstReading: (n) => n + " として扱います。",

    working: "処理中…",
    merged: (n) => "ファイルを " + n + " 個結合しました。",
    mergedWarnings: (n) => "ファイルを " + n + " 個結合しました（注意があります）。",
    mergedNote: (n) => "ファイルを " + n + " 個結合しました（お知らせがあります）。",
    mergedLeftOut: (n, refused) => ja.merged(n) + "ただし、" + (refused.length === 1 ? refused[0].name +
      ({ noCnf: " には .cnf ファイルがない", kind: " はこのページでは読めないファイルな" }[refused[0].what] || " を読めなかった") +
      "ので、この結合には入っていません。" : listed(refused.map((one) => one.name), "ja") + " は追加できなかったので、この結合には入っていません。"),
    leftOutWay: (n) => "理由と追加する方法は、上の「追加しなかったもの」に表示しています。" +
      (n === 1 ? "入れずに結合してよければ、" : "入れずに結合してよいものは、") + "そこで「閉じる」を押してください。",
    noteAlone: (n) => "merged.cnf は、追加していない " + group(n, "ja") + " 個のファイルを指しています。.cnf ファイルだけでなく、" +
      "セットのフォルダか書庫を追加すると、それらのファイルも結合した .cnf と一緒に 1 つの zip にまとめます。",
    warnMissing: (n) => "指しているファイルのうち " + group(n, "ja") + " 個が見つかりません。下の「欠けているファイル」を見てください。",
    summaryHeading: "問題があります",
    fixLong: "「長いファイル（行数の制限なし）」にチェックを入れる",
    fixFirst: "最初のオブジェクト番号を小さくする",
    again: "もう一度「結合する」を押してください。",
    refusedHead: "結合できませんでした。ファイルは作成されていません。",
    gone: "ファイルかオプションが変わったので、前回の結果は消しました。もう一度結合してください。",
    stopped: "結合の途中でファイルかオプションが変わったので、中止しました。もう一度結合してください。",
    downloadSize: (size) => size + "、Shift-JIS、改行コード CR LF",
    numbersNone: "なし（変更なし、またはセルなし）",
    numbersRange: (first, last) => first + "〜" + last,
    previewCut: (shown, all) => all + " のうち先頭の " + shown + " を表示しています。",
    sharedItem: (name, file, line, earlier) => name + "：" + file + "（" + line + " 行目）と " + earlier,
    sharedCount: (n, files) => group(n, "ja") + " 個の名前（ファイル " + files + " 個）",
    warningsUnknown: (n, files) => (files.length === 1 ? files[0] + " の中" : files.length + " 個のファイルの中") +
      "の TAVU が解釈できない行 " + group(n, "ja") + " 行（そのまま残ります）",
    warningsShared: (n, files) => (files.length === 1 ? files[0] + " の名前" : files.length + " 個のファイルの名前") +
      "のうち、前のファイルでも使われているもの " + group(n, "ja") + " 個",
    convertedFiles: (n) => "変換したファイル " + group(n, "ja") + " 個（進捗バー付き）",
    warningsMissing: (n, files) => (files.length === 1 ? files[0] : files.length + " 個のファイル") +
      "の中の、ファイルが見つからない名前 " + group(n, "ja") + " 個",
    renamedLines: (n, files) => (files.length === 1 ? files[0] : files.length + " 個のファイル") +
      "が指すファイルのうち、名前を変えて入れたもの " + group(n, "ja") + " 個",
    progressOf: (file) => file + " の進捗",

    whyTooLongFile: (file, lines) => file + " は " + (lines === null ? "2048 行以上" : group(lines, "ja") + " 行") +
      "あり、TAVU が扱えるのは 2047 行までです。「長いファイル（行数の制限なし）」にチェックを入れてもう一度結合するか、" +
      "ファイルを分けてください。",
    whyTooLongTotal: (file, lines) => file + " は単独なら変換できますが、前のファイルと合わせると結合したファイルが " +
      "2048 行を超えます" + (lines === null ? "" : "（合わせて " + group(lines, "ja") + " 行）") +
      "。「長いファイル（行数の制限なし）」にチェックを入れてもう一度結合するか、結合するファイルを減らしてください。",
    whyEmpty: (file) => file + " を読めませんでした。空のファイルです。",
    whyBlank: (file) => file + " を読めませんでした。空白（スペース、タブ、改行）だけで、行がありません。",
    whyNotText: (file) => file + " を読めませんでした。行が 1 つもないうちに Ctrl-Z のバイトで終わるので、TAVU が使える" +
      "テキストファイルではありません。",
    whyNumbers: (file) => file + " でオブジェクト番号が 99999 を超えてしまいます。番号は 5 桁までです。" +
      "最初のオブジェクト番号を小さくするか、結合するファイルを減らしてください。",
    whyMemory: "この結合にはブラウザのメモリが足りませんでした。ほかのタブを閉じるか、ファイルを減らすか小さくしてください。",
    whyWrite: "結合したファイルを受け取れませんでした。",
    whyUsage: "TAVU がオプションを受け付けませんでした。",
    whyFailed: "このブラウザでは TAVU を動かせませんでした。",
  };

  return { en, ja };
})();
