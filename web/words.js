// Every word the page says, one table per language, each keyed by a name. A word that depends on
// something is a function of it. The static words may hold markup (<code>); all others are text.
// The core's messages are not here: the page shows them as the command line prints them.
"use strict";

var TAVU_WORDS = (function () {
  const group = (n, language) => n.toLocaleString(language === "ja" ? "ja-JP" : "en-US");
  // Names in a sentence: "a, b and c"; 「a、b、c」.
  const listed = (names, language) => language === "ja" ? names.join("、") :
    names.length < 2 ? names.join("") : names.slice(0, -1).join(", ") + " and " + names[names.length - 1];

  const en = {
    title: "TAVU — merge .cnf files and whole bundles",
    language: "Language",
    intro: "Renumbers and merges <code>.cnf</code> files, or whole bundles (a <code>.cnf</code> file with the cels, " +
      "palettes and sounds it names, from <code>.lzh</code> or <code>.zip</code> archives or folders) into one zip. Every cell gets a consecutive object number; the " +
      "positions in the <code>$</code> lines and every object reference in event code move with their cells; and " +
      "whatever TAVU does not understand comes back byte for byte.",
    private: "Your files stay on this computer: the page works without a network, and nothing you add is sent anywhere.",
    filesHeading: "1. Files, in merge order",
    dropHere: "Drop <code>.cnf</code> files, <code>.lzh</code> or <code>.zip</code> archives, or folders here, or",
    choose: "Choose files…",
    chooseFolder: "Choose a folder…",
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
    zipSize: (size, n) => size + ", " + n + " files: the merged .cnf and every file it names",
    zipMaking: "Making the zip…",
    zipFailed: (reason) => "The zip could not be made: " + reason,
    bundleNameEmpty: "Enter a name for the bundle.",
    bundleNameChars: "A name cannot hold \\ / : * ? \" < > or |.",
    bundleNameTaken: "A file the bundle stores already has that name with .cnf: choose another.",
    bundleNameDevice: "Windows keeps that name for a device, so no file can have it: choose another.",
    bundleNameSjis: "Use only characters that Japanese Windows file names can hold (Shift-JIS), as the bundle's other names do.",
    gatheredCount: (n) => group(n, "en") + (n === 1 ? " file is" : " files are") + " stored beside the merged .cnf file.",
    renamedHeading: "Renamed",
    // one: { where, name, as, lines, earlier: { where, name } or null, caseOnly, taken: [{ where, name, as }] }
    renamedItem: (one) => one.where + "'s " + one.name + " is a different file from " +
      (one.earlier ? one.earlier.where + "'s " + one.earlier.name : "one stored before it under that name") +
      (one.caseOnly ? ": the names differ only in case, which Windows takes for one name. So it" : ", so it") +
      " is stored as " + one.as +
      (one.taken.length === 0 ? "" : " (" + one.taken.map((t) => t.as + " was taken already, by " + t.where + "'s " + t.name)
        .join("; ") + ")") +
      ", and its " + (one.lines === 1 ? "line says" : one.lines + " lines say") + " so.",
    sameHeading: "Stored once",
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
    sharedHint: "The merged file's folder holds one picture or palette of each name. If these are different " +
      "pictures, rename one file and the line that names it, then merge again.",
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
    archiveFailed: (name, reason) => name + " could not be read, so nothing of it was added. The archive reader says: " + reason,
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

    firstEmpty: "Enter a number from 0 to 32767.",
    firstDigits: "Use digits only: no letters, signs, spaces or decimal points.",
    firstTooBig: "At most 32767.",
    firstReading: (n) => "Read as " + n + ".",

    working: "Working…",
    merged: (n) => "Merged " + n + (n === 1 ? " file." : " files."),
    mergedWarnings: (n) => "Merged " + n + (n === 1 ? " file" : " files") + ", with warnings.",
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
    title: "TAVU — .cnf ファイルとセットの結合",
    language: "表示言語",
    intro: "<code>.cnf</code> ファイルの番号を振り直して結合します。セット（<code>.cnf</code> ファイルと、それが指すセル・" +
      "パレット・音のファイル）も、<code>.lzh</code> や <code>.zip</code> の書庫やフォルダから 1 つの zip にまとめます。セルには連番のオブジェクト番号が付き、" +
      "<code>$</code> の行の位置やイベントコードの中のオブジェクト参照もセルと一緒に移ります。TAVU が解釈できない部分は" +
      "1 バイトも変えずに残します。",
    private: "ファイルはこのパソコンから出ません。このページはネットワークなしで動き、追加したものはどこにも送られません。",
    filesHeading: "1. ファイル（結合する順）",
    dropHere: "<code>.cnf</code> ファイル、<code>.lzh</code> か <code>.zip</code> の書庫、またはフォルダをここにドロップするか、",
    choose: "ファイルを選択…",
    chooseFolder: "フォルダを選択…",
    firstReceives: "先頭のファイルに残りのファイルが結合されます。順番はボタン<span class=\"drag-words\">かドラッグ</span>で" +
      "変えられます。",
    removeAll: "すべて外す",
    bundleNameLabel: "セットの名前",
    bundleNameHint: "zip ファイルと、その中の結合した .cnf ファイルにこの名前が付きます（.zip と .cnf は自動で付きます）。",
    gatheredHeading: "セットの中身",
    optionsHeading: "2. オプション",
    firstLabel: "最初のオブジェクト番号",
    firstHint: "0 から 32767 まで。先頭のファイルはこの番号から、後のファイルはそれまでの番号より大きい、この数の次の" +
      "倍数から始まります。例：100 なら、セルが 30 個の先頭のファイルは 100 〜 129、次のファイルは 200 から。" +
      "0 なら、各ファイルは前のファイルのすぐ次から始まります。",
    modeLegend: "番号の振り方",
    modeFull: "すべて整える",
    modeFullHint: "すべてのセルの番号を振り直し、<code>#</code> の行を整えて書き直します。",
    modeOnly: "番号だけを変える",
    modeOnlyHint: "すべてのセルの番号を振り直しますが、<code>#</code> の行は番号だけを変え、残りはそのままにします。",
    modeNone: "番号を変えない",
    modeNoneHint: "番号は変えず、<code>#</code> の行もそのまま残します。ファイルの結合は行います。",
    longLabel: "長いファイル（行数の制限なし）",
    longHint: "2048 行以上のファイルや、合わせて 2048 行を超えるファイルは TAVU では結合できません。ここにチェックを入れると" +
      "どちらの制限もなくなります（コマンドライン版の <code>/L</code>）。",
    runHeading: "3. 結合",
    merge: "結合する",
    runWhy: "まず、結合するファイルを追加してください。",
    outcomeLabel: "結果",
    download: "merged.cnf をダウンロード",
    downloadZip: (name) => name + ".zip をダウンロード",
    zipSize: (size, n) => size + "、" + n + " 個のファイル（結合した .cnf と、それが指すすべてのファイル）",
    zipMaking: "zip ファイルを作成しています…",
    zipFailed: (reason) => "zip ファイルを作成できませんでした：" + reason,
    bundleNameEmpty: "セットの名前を入力してください。",
    bundleNameChars: "名前に \\ / : * ? \" < > | は使えません。",
    bundleNameTaken: "セットに入るファイルに、この名前に .cnf を付けたものがあります。別の名前にしてください。",
    bundleNameDevice: "この名前は Windows が装置の名前として使うので、ファイル名にできません。別の名前にしてください。",
    bundleNameSjis: "セットのほかのファイル名と同じく、Shift-JIS で表せる文字だけを使ってください。",
    gatheredCount: (n) => "結合した .cnf ファイルと一緒に " + group(n, "ja") + " 個のファイルを入れます。",
    renamedHeading: "名前を変えたファイル",
    renamedItem: (one) => one.where + " の " + one.name + " は、" +
      (one.earlier ? one.earlier.where + " の " + one.earlier.name + " " : "先に入れた同じ名前のファイル") + "とは別のファイル" +
      (one.caseOnly ? "です。名前は大文字と小文字が違うだけで、Windows では同じ名前になるので、" : "なので、") +
      one.as + " という名前で入れ" +
      (one.taken.length === 0 ? "" : "（" + one.taken.map((t) => t.as + " は " + t.where + " の " + t.name + " がすでに使っています")
        .join("。") + "）") +
      "、それを指す " + one.lines + " 行もその名前に書き換えました。",
    sameHeading: "1 つだけ入れたファイル",
    sameItem: (where, name, earlier, as) => where + " の " + name + " は、先に入れた " + (earlier ? earlier + " の " : "") + as +
      " と同じ内容なので、" + as + " として 1 つだけ入れました。",
    missingHeading: "欠けているファイル",
    missingItem: (file, line, name) => file + (line === undefined ? "" : " の " + line + " 行目") + "：" + name +
      " がフォルダにないので、セットに入っていません。",
    missingNames: (file, line, name, where) => file + (line === undefined ? "" : " の " + line + " 行目") + "：" + name +
      " がフォルダにないので、この行は代わりに" + (where ? " " + where + " の" : "") + "同じ名前のファイルを指します。",
    missingAlone: (file, names) => file + " はフォルダなしで単独で追加したので、" + listed(names, "ja") +
      " はセットに入っていません。",
    sharedHeading: "複数のファイルで使われている名前",
    sharedHint: "結合したファイルのフォルダには、同じ名前の画像やパレットは 1 つしか置けません。別の画像であれば、" +
      "片方の画像ファイル名と、それを指す行を書き換えてから、もう一度結合してください。",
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
    willReceive: (first, last) => "オブジェクト番号 " + first + " 〜 " + last,
    willReceiveNone: "オブジェクト番号なし",
    lookingUp: "指しているファイルを探しています…",
    names: (n, missing) => group(n, "ja") + " 個のファイルを指し、" +
      (missing === 0 ? "欠けているものはありません" : group(missing, "ja") + " 個が欠けています"),
    missingShow: (n) => "欠けている " + group(n, "ja") + " 個のファイルを表示",
    missingHide: (n) => "欠けている " + group(n, "ja") + " 個のファイルを隠す",
    chooseLegend: (source, n) => source + " には .cnf ファイルが " + n + " 個あります。どれを結合しますか？",
    chooseFirst: (sources) => "先に、上で " + sources.join("、") + " のどの .cnf ファイルを結合するか選んでください。",
    addChosen: "チェックしたファイルを追加",
    cancelChoice: "追加しない",
    noneChosen: (source) => source + " のファイルは追加しませんでした。",
    noCnf: (source) => source + " には .cnf ファイルがないので、何も追加しませんでした。",
    folderFailed: (source, reason) => source + " を読み込めなかったので（" + reason + "）、何も追加しませんでした。" +
      "代わりに「フォルダを選択…」を使ってください。",
    archiveFailed: (name, reason) => name + " を読み込めなかったので、何も追加しませんでした。書庫の読み込みでのエラー：" + reason,
    removeCopy: "重複を外す",
    removeCopyOf: (name) => "重複を外す（" + name + "）",
    warnSame: (earlier, merged) => "一覧にある " + earlier + " とまったく同じ内容です。" +
      (merged ? "すべてのセルが 2 回入りました。" : "結合すると、すべてのセルが 2 回入ります。"),
    lines: (n) => group(n, "ja") + " 行",
    total: (files, lines) => files + " 個のファイル" + (lines === null ? "、行を数えています…" :
      "。結合すると " + group(lines, "ja") + " 行になります。"),
    added: (names) => names.length <= 3 ? names.length + " 個のファイルを追加しました：" + names.join("、") + "。" :
      names.length + " 個のファイルを追加しました。",
    warnedFile: (name, warnings) => name + " の注意：" + warnings,
    warnedMany: (n) => "追加したファイルのうち " + n + " 個のファイルに注意があります。各ファイルの下に表示しています。",
    moved: (name, place, of) => name + " を " + of + " 個中 " + place + " 番目に移しました。",
    removed: (name) => name + " を外しました。",
    removedAll: "すべてのファイルを外しました。",
    removedAllStopped: "すべてのファイルを外したので、結合を止めました。",
    size: (bytes) => bytes < 1024 ? bytes + " バイト" : bytes < 1048576 ? (bytes / 1024).toFixed(1) + " KB"
      : (bytes / 1048576).toFixed(1) + " MB",
    warnLong: "2048 行以上あります。「長いファイル」にチェックを入れないと TAVU では結合できません。",
    warnEmpty: "空のファイルです。TAVU では読み込めません。",
    warnBlank: "空白だけで行がありません。TAVU では読み込めません。",
    warnNoLine: "TAVU が解釈できない行しかありません。.cnf ファイルではないかもしれません。",
    warnCtrlZ: (read, size) => "Ctrl-Z のバイトで止まり、大部分が読まれません（" + size + " のうち " + read +
      " だけ読みます）。テキストファイルではないかもしれません。",
    warnName: "ファイル名の拡張子が .cnf ではありません。",

    firstEmpty: "0 から 32767 までの数を入力してください。",
    firstDigits: "数字だけを使ってください。文字、符号、空白、小数点は使えません。",
    firstTooBig: "32767 以下の数を入力してください。",
    firstReading: (n) => n + " として扱います。",

    working: "処理中…",
    merged: (n) => n + " 個のファイルを結合しました。",
    mergedWarnings: (n) => n + " 個のファイルを結合しました（注意があります）。",
    warnMissing: (n) => group(n, "ja") + " 個の名前のファイルが見つかりません。下の「欠けているファイル」を見てください。",
    summaryHeading: "問題があります",
    fixLong: "「長いファイル（行数の制限なし）」にチェックを入れる",
    fixFirst: "最初のオブジェクト番号を小さくする",
    again: "もう一度「結合する」を押してください。",
    refusedHead: "結合できませんでした。ファイルは作成されていません。",
    gone: "ファイルかオプションが変わったので、前回の結果は破棄しました。もう一度結合してください。",
    stopped: "結合の途中でファイルかオプションが変わったので、中止しました。もう一度結合してください。",
    downloadSize: (size) => size + "、Shift-JIS、改行コード CR+LF",
    numbersNone: "なし（変更なし、またはセルなし）",
    numbersRange: (first, last) => first + " 〜 " + last,
    previewCut: (shown, all) => all + " のうち先頭の " + shown + " を表示しています。",
    sharedItem: (name, file, line, earlier) => name + "：" + file + "（" + line + " 行目）と " + earlier,
    sharedCount: (n, files) => group(n, "ja") + " 個の名前（" + files + " 個のファイル）",
    warningsUnknown: (n, files) => (files.length === 1 ? files[0] + " の中" : files.length + " 個のファイルの中") +
      "の TAVU が解釈できない行 " + group(n, "ja") + " 行（そのまま残ります）",
    warningsShared: (n, files) => (files.length === 1 ? files[0] + " の名前" : files.length + " 個のファイルの名前") +
      "のうち、前のファイルでも使われているもの " + group(n, "ja") + " 個",
    convertedFiles: (n) => group(n, "ja") + " 個のファイルの変換（それぞれの進捗つき）",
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
    whyWrite: "結合したファイルを渡せませんでした。",
    whyUsage: "TAVU がオプションを受け付けませんでした。",
    whyFailed: "このブラウザでは TAVU を動かせませんでした。",
  };

  return { en, ja };
})();
