// Gathering the files a merge names into the current folder, over folders held in memory.
#include "convert/gathering.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "driver/run.h"
#include "support/expected.h"

namespace tavu {
namespace {

using test::kBar;

// Everything one run leaves behind, so a test can compare the exit status, both streams and the
// outcome side by side. The changes to the folders themselves are seen in the MemoryFolders the
// caller passed in.
struct Gathered {
  int status;
  std::string out;
  std::string err;
  GatherOutcome outcome;
};

// Runs tavu with /D in front of args; the .cnf files are read from the folders too.
Gathered gather(MemoryFolders& folders, std::vector<std::string> args) {
  // The list is taken by value, so inserting here leaves the caller's names alone. A test that
  // wants another mode passes its switch as the first name, and it then follows /D.
  args.insert(args.begin(), "/D");
  // Captures the folders by reference and finds a .cnf by its exact path, with no folding of case.
  // The reader must be used while the folders are alive.
  const FileSource source = [&](const std::string& name) -> std::optional<ByteReader> {
    const auto it = folders.entries.find(name);
    // An entry without bytes stands for something that exists but is no ordinary file, so it is
    // refused here just as a missing one is.
    if (it == folders.entries.end() || !it->second) return std::nullopt;
    return readerOf(*it->second);
  };
  std::ostringstream out, err;
  Gathered result;
  // The streams are read only after the run returns, and the outcome is filled in place through
  // its pointer, so result must exist before the call.
  result.status = run(args, source, out, err, nullptr, &folders, &result.outcome);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// Builds the progress text that precedes any other message: one announcement and bar per .cnf, in
// argument order. A .cnf given twice is announced twice, so the list must repeat it.
std::string converted(const std::vector<std::string>& names) {
  std::string err;
  for (const auto& name : names) err += "TAVU : Convert ..." + name + "\r\n" + kBar;
  return err;
}

std::string renamed(const std::string& file, int line, const std::string& from, const std::string& to) {
  return "TAVU : Renamed  filename = " + file + "  line = " + std::to_string(line) + " : " + from + " -> " +
         to + "\r\n";
}

// Leave names empty when the kept name reaches nothing in the current folder. Otherwise it says
// whose file the line now names, and the text gains the ", so it names" part.
std::string notFound(const std::string& file, int line, const std::string& name,
                     const std::string& names = "") {
  return "TAVU : Warning  filename = " + file + "  line = " + std::to_string(line) + " : " + name +
         " not found" + (names.empty() ? "" : ", so it names " + names) + "\r\n";
}

// The files of the current folder, which the memory keeps at the top level.
std::map<std::string, std::string> currentFolder(const MemoryFolders& folders) {
  std::map<std::string, std::string> files;
  for (const auto& [path, bytes] : folders.entries) {
    // Bundles live under paths with a slash, such as "../hat/", so a slash is enough to leave them
    // out. Entries without bytes are left out too, so a test cannot see them through this map.
    if (path.find('/') == std::string::npos && bytes) files[path] = *bytes;
  }
  return files;
}

// Two bundles built to meet in the ways that matter: skirt2.cel has different bytes in each, so
// one must move; head.cel has the same bytes in both, so one copy serves; the other files collide
// with nothing. The .cnf of the hat also spells its skirt in two cases.
MemoryFolders faceAndHat() {
  MemoryFolders folders;
  folders.entries = {
      {"../face/face.cnf", "%face.kcf\n#0 head.cel\n#1 skirt2.cel *0\n;@press(#1) sound(\"ding.wav\")\n"},
      {"../face/face.kcf", "face palette"},
      {"../face/head.cel", "head"},
      {"../face/skirt2.cel", "face's skirt"},
      {"../face/ding.wav", "ding"},
      {"../hat/hat.cnf",
       "%hat.kcf\n#0 hat.cel\n#1 SKIRT2.CEL\n#2 head.cel ; the same head\n;@press(#0) map(\"skirt2.cel\")\n"},
      {"../hat/hat.kcf", "hat palette"},
      {"../hat/hat.cel", "hat"},
      {"../hat/skirt2.cel", "hat's skirt"},
      {"../hat/head.cel", "head"},
  };
  return folders;
}

TEST(Gathering, TwoBundlesBecomeOneFolder) {
  MemoryFolders folders = faceAndHat();
  // The hat's lines show the merge at work: its cels go from #0, #1, #2 to #2, #3, #4 after the
  // face's two, and each gains *1 because the face's one palette comes first. Both spellings of
  // the skirt, on the cel line and in map(), become the same new name.
  const std::string document =
      "%face.kcf\r\n%hat.kcf\r\n#0\thead.cel \r\n#1\tskirt2.cel \r\n;@press(#1) sound(\"ding.wav\")\r\n"
      "#2\that.cel\t*1 \r\n#3\tSKIRT2~1.CEL\t*1 \r\n#4\thead.cel\t*1 ; the same head\r\n"
      ";@press(#2) map(\"SKIRT2~1.CEL\")\r\n";
  // The rename is told once, at the first line that names the file, although the map() string
  // further down is rewritten as well.
  const std::string told = converted({"../face/face.cnf", "../hat/hat.cnf"}) +
                           renamed("../hat/hat.cnf", 2, "SKIRT2.CEL", "SKIRT2~1.CEL");
  const Gathered first = gather(folders, {"../face/face.cnf", "../hat/hat.cnf"});
  EXPECT_EQ(first.status, kWritten);
  EXPECT_EQ(first.out, document);
  // Eight files are four from each bundle. Seven are copied because the hat's head.cel has the
  // bytes of the face's and shares its stored file.
  EXPECT_EQ(first.err, told + "TAVU : Gathered 8 files (7 copied, 1 renamed)\r\n");
  // The new name is built from the spelling in the .cnf, SKIRT2.CEL, and not from the entry
  // skirt2.cel in the bundle's folder.
  const std::map<std::string, std::string> stored = {
      {"face.kcf", "face palette"},    {"head.cel", "head"},
      {"skirt2.cel", "face's skirt"},  {"ding.wav", "ding"},
      {"hat.kcf", "hat palette"},      {"hat.cel", "hat"},
      {"SKIRT2~1.CEL", "hat's skirt"},
  };
  EXPECT_EQ(currentFolder(folders), stored);

  // A second run finds everything in place and stores nothing new.
  const Gathered again = gather(folders, {"../face/face.cnf", "../hat/hat.cnf"});
  EXPECT_EQ(again.out, document);
  // SKIRT2~1.CEL is already here with the right bytes, so the run takes that name again rather
  // than going on to SKIRT2~2.CEL. The file still counts as renamed, because its lines had to
  // change.
  EXPECT_EQ(again.err, told + "TAVU : Gathered 8 files (0 copied, 1 renamed)\r\n");
  EXPECT_EQ(currentFolder(folders), stored);

  // What the page is told of each file.
  ASSERT_EQ(first.outcome.files.size(), 8u);
  // Files are listed in the order the lines first name them: four of the face at 0 to 3, then
  // hat.kcf, hat.cel, the skirt at 6 and the shared head at 7.
  const GatheredFile& skirt = first.outcome.files[6];
  // The folder keeps its trailing slash, so joining the two gives the path. The entry has the
  // spelling found in the folder, not the one in the .cnf.
  EXPECT_EQ(skirt.folder + skirt.entry, "../hat/skirt2.cel");
  EXPECT_EQ(skirt.storedName, "SKIRT2~1.CEL");
  EXPECT_TRUE(skirt.copied && skirt.renamed && !skirt.sameAsEarlier);
  // The cel line and the map() string both name this file.
  EXPECT_EQ(skirt.lines, 2);
  EXPECT_TRUE(first.outcome.files[7].sameAsEarlier);
  EXPECT_FALSE(first.outcome.files[7].copied);
}

// The first bundle already lives in the current folder, so its files are gathered where they
// stand. Only the hat's head.cel needs a copy, and it has to move aside because the head.cel here
// has other bytes.
TEST(Gathering, MergingIntoTheFirstBundlesFolderCopiesNothingOfIt) {
  MemoryFolders folders;
  folders.entries = {
      {"face.cnf", "#0 head.cel\n#1 army.cel\n"},
      {"head.cel", "head"},
      {"ARMY.CEL", "army"},
      {"../hat/hat.cnf", "#0 head.cel\n"},
      {"../hat/head.cel", "another head"},
  };
  const Gathered result = gather(folders, {"face.cnf", "../hat/hat.cnf"});
  EXPECT_EQ(result.status, kWritten);
  // The line keeps its name as written, though the file's differs in case.
  EXPECT_EQ(result.out, "#0\thead.cel \r\n#1\tarmy.cel \r\n#2\thead~1.cel \r\n");
  EXPECT_EQ(result.err, converted({"face.cnf", "../hat/hat.cnf"}) +
                            renamed("../hat/hat.cnf", 0, "head.cel", "head~1.cel") +
                            "TAVU : Gathered 3 files (1 copied, 1 renamed)\r\n");
}

TEST(Gathering, NamesThatDifferOnlyInCaseGetNamesOfTheirOwn) {
  // Only x.cel is named, but X.CEL beside it would be the same file where case is ignored.
  MemoryFolders folders;
  folders.entries = {{"a.cnf", "#0 x.cel\n"}, {"x.cel", "x"}, {"X.CEL", "another x"}};
  const Gathered twice = gather(folders, {"a.cnf", "a.cnf"});
  EXPECT_EQ(twice.out, "#0\tx~1.cel \r\n#1\tx~1.cel \r\n");
  // Giving the .cnf twice tells the rename for each reading of it, but both readings name one
  // file, so the totals count it once.
  EXPECT_EQ(twice.err, converted({"a.cnf", "a.cnf"}) + renamed("a.cnf", 0, "x.cel", "x~1.cel") +
                           renamed("a.cnf", 0, "x.cel", "x~1.cel") +
                           "TAVU : Gathered 1 files (1 copied, 1 renamed)\r\n");
  EXPECT_EQ(currentFolder(folders).at("x~1.cel"), "x");

  // Both named: the first keeps its name, the second moves.
  MemoryFolders both;
  // Unlike the case above, both entries are named by the run. The file of a.cel stays where it is,
  // and only A.CEL needs a copy under a name that does not fold to a.cel.
  both.entries = {{"a.cnf", "#0 a.cel\n#1 A.CEL\n"}, {"a.cel", "small a"}, {"A.CEL", "big a"}};
  const Gathered result = gather(both, {"a.cnf"});
  EXPECT_EQ(result.out, "#0\ta.cel \r\n#1\tA~1.CEL \r\n");
  EXPECT_EQ(result.err, converted({"a.cnf"}) + renamed("a.cnf", 1, "A.CEL", "A~1.CEL") +
                            "TAVU : Gathered 2 files (1 copied, 1 renamed)\r\n");

  // A name that finds its bundle's file only by folding would find another file here by its
  // exact name: the line takes the name the file has here.
  MemoryFolders spelt;
  // In folder b both x.cel and X.CEL find b/x.cel, whose bytes match the x.cel here. Left as it
  // was, the X.CEL line would pick up "another x" by its exact name.
  spelt.entries = {{"a.cnf", "#0 X.CEL\n"},
                   {"X.CEL", "another x"},
                   {"x.cel", "x"},
                   {"b/b.cnf", "#0 x.cel\n#1 X.CEL\n"},
                   {"b/x.cel", "x"}};
  const Gathered respelt = gather(spelt, {"a.cnf", "b/b.cnf"});
  EXPECT_EQ(respelt.out, "#0\tX~1.CEL \r\n#1\tx.cel \r\n#2\tx.cel \r\n");
  // Two renames are told but one is counted: respelling X.CEL to x.cel changes a line, while the
  // file itself keeps the name x.cel.
  EXPECT_EQ(respelt.err, converted({"a.cnf", "b/b.cnf"}) + renamed("a.cnf", 0, "X.CEL", "X~1.CEL") +
                             renamed("b/b.cnf", 1, "X.CEL", "x.cel") +
                             "TAVU : Gathered 2 files (1 copied, 1 renamed)\r\n");

  // The file a stored name finds first must be the one of the same bytes.
  MemoryFolders first;
  first.entries = {{"b/b.cnf", "#0 army.cel\n"},
                   {"b/army.cel", "a"},
                   {"ARMY.CEL", "b"},
                   {"Army.cel", "a"},
                   {"a.cnf", "#0 ARMY.CEL\n"}};
  // Army.cel holds the bytes wanted, but army.cel would find ARMY.CEL first, which holds "b", so a
  // new name is needed. The second file then gets ~2, because ARMY~1.CEL would fold to the
  // army~1.cel just taken.
  EXPECT_EQ(gather(first, {"b/b.cnf", "a.cnf"}).out, "#0\tarmy~1.cel \r\n#1\tARMY~2.CEL \r\n");
}

TEST(Gathering, LookUpTakesTheExactNameThenTheFirstThatFoldsToIt) {
  MemoryFolders folders;
  // No entry is spelt army.cel, so that name falls to ARMY.CEL, the first that folds to it, while
  // Army.cel matches exactly. The entry sub exists only as a folder, so naming it finds no file.
  folders.entries = {
      {"in/a.cnf", "#0 army.cel\n#1 Army.cel\n#2 sub\n#3 gone.cel\n#4 GONE.CEL\n%..\n%.\n#5 *1\n%\n"},
      {"in/ARMY.CEL", "first"},
      {"in/Army.cel", "exact"},
      {"in/army.CEL", "third"},
      {"in/sub/x", "a folder's file"},
      {"in/broken", std::nullopt},
  };
  const Gathered result = gather(folders, {"in/a.cnf"});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out,
            "#0\tarmy.cel \r\n#1\tArmy~1.cel \r\n#2\tsub \r\n#3\tgone.cel \r\n#4\tGONE.CEL \r\n%..\r\n%.\r\n"
            "#5\t\t*1 \r\n%\r\n");
  // A name that finds nothing is told once a file, at its first line; an empty name is no name.
  EXPECT_EQ(result.err, converted({"in/a.cnf"}) + renamed("in/a.cnf", 1, "Army.cel", "Army~1.cel") +
                            notFound("in/a.cnf", 2, "sub") + notFound("in/a.cnf", 3, "gone.cel") +
                            notFound("in/a.cnf", 5, "..") + notFound("in/a.cnf", 6, ".") +
                            "TAVU : Gathered 2 files (2 copied, 1 renamed)\r\n");
  EXPECT_EQ(currentFolder(folders).at("army.cel"), "first");
  EXPECT_EQ(currentFolder(folders).at("Army~1.cel"), "exact");
  ASSERT_EQ(result.outcome.missing.size(), 4u);
  EXPECT_EQ(result.outcome.missing[1].line, 3);
}

// A string in event code counts as a name only when the whole of it is the name of a file in the
// bundle's folder. Here "w.wav" and "x.cel" qualify, while "./w.wav" and "hello" stay as written.
TEST(Gathering, EventStringsNameFilesOnlyWhenWholeNamesOfFiles) {
  MemoryFolders folders;
  folders.entries = {
      {"b/a.cnf",
       "#0 x.cel\n;@press(#0) sound(\"./w.wav\") play(\"w.wav\") map(\"x.cel\") say(\"hello\") "
       "at(\"w.wav ; \"w.wav\") ; \"w.wav\"\n;@ unclosed(\"w.wav\n"},
      {"b/w.wav", "w"},
      {"b/x.cel", "x"},
      {"x.cel", "another x"},
  };
  const Gathered result = gather(folders, {"b/a.cnf"});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out,
            "#0\tx~1.cel \r\n;@press(#0) sound(\"./w.wav\") play(\"w.wav\") map(\"x~1.cel\") say(\"hello\") "
            "at(\"w.wav ; \"w.wav\") ; \"w.wav\"\r\n;@ unclosed(\"w.wav\r\n");
  // No "not found" warning is expected: event code is full of strings that are no file names, so
  // one that finds nothing anywhere is passed over in silence.
  EXPECT_EQ(result.err, converted({"b/a.cnf"}) + renamed("b/a.cnf", 0, "x.cel", "x~1.cel") +
                            "TAVU : Gathered 2 files (2 copied, 1 renamed)\r\n");
}

// The modes differ in what they do with the number and spacing: /O renumbers #3.2 to #0.2 and
// keeps the two spaces, /N keeps both, /S0 renumbers and puts a tab. The rename must give the same
// x~1.cel in each without disturbing the rest of the line.
TEST(Gathering, OnlyTheNamesBytesChangeInEveryMode) {
  MemoryFolders folders;
  folders.entries = {
      {"h/a.cnf", "#3.2  x.cel\t*1 ;c\n%x.cel\n"},
      {"h/x.cel", "new x"},
      {"x.cel", "old x"},
  };
  const std::pair<std::string, std::string> cases[] = {
      {"/O", "#0.2  x~1.cel\t*1 ;c\r\n%x~1.cel\r\n"},
      {"/N", "#3.2  x~1.cel\t*1 ;c\r\n%x~1.cel\r\n"},
      {"/S0", "#0.2\tx~1.cel\t*1 ;c\r\n%x~1.cel\r\n"},
  };
  for (const auto& [mode, written] : cases) {
    // The folders are shared by the three runs on purpose or not, so the second and third find
    // x~1.cel in place with the right bytes and use it again; otherwise they would reach x~2.cel
    // and x~3.cel.
    const Gathered result = gather(folders, {mode, "h/a.cnf"});
    EXPECT_EQ(result.status, kWritten) << mode;
    EXPECT_EQ(result.out, written) << mode;
  }
}

TEST(Gathering, FailureUndoesEverythingTheRunMade) {
  // A source that cannot be read is found before anything is stored.
  MemoryFolders unreadable = faceAndHat();
  unreadable.unreadable.insert("../hat/skirt2.cel");
  const std::size_t before = unreadable.entries.size();
  const Gathered failed = gather(unreadable, {"../face/face.cnf", "../hat/hat.cnf"});
  EXPECT_EQ(failed.status, kRefused);
  EXPECT_EQ(failed.out, "");
  // Both bundles are announced before the failure, so reading the named files comes after all the
  // .cnf files have been converted.
  EXPECT_EQ(failed.err,
            converted({"../face/face.cnf", "../hat/hat.cnf"}) + "TAVU : Can't read! : ../hat/skirt2.cel\r\n");
  EXPECT_EQ(unreadable.entries.size(), before);

  // A store that fails takes the stored files away again.
  MemoryFolders full = faceAndHat();
  // Three stores succeed, face.kcf, head.cel and skirt2.cel, and the fourth, ding.wav, is the one
  // that fails and is named in the message. Those three must be gone afterwards.
  full.storesLeft = 3;
  const Gathered unstored = gather(full, {"../face/face.cnf", "../hat/hat.cnf"});
  EXPECT_EQ(unstored.status, kRefused);
  // The document is held back until the files are in place, so a failed run writes none of it.
  EXPECT_EQ(unstored.out, "");
  EXPECT_EQ(unstored.err,
            converted({"../face/face.cnf", "../hat/hat.cnf"}) + "TAVU : Can't write! : ding.wav\r\n");
  EXPECT_TRUE(currentFolder(full).empty());

  // A refused file ends the run before anything is gathered.
  MemoryFolders refused = faceAndHat();
  // No entry none.cnf exists, so the source returns nothing for it. The face was read without
  // trouble by then, yet none of its files may appear.
  const Gathered tooMany = gather(refused, {"../face/face.cnf", "../hat/none.cnf"});
  EXPECT_EQ(tooMany.status, kRefused);
  EXPECT_TRUE(currentFolder(refused).empty());
}

// What cannot be listed or read where a name would look ends the run before anything is stored:
// a guess could leave a line naming another bundle's file.
TEST(Gathering, WhatCannotBeLearnedRefusesTheRun) {
  const auto faceAndHatThen = [](const std::function<void(MemoryFolders&)>& fault) {
    MemoryFolders folders = faceAndHat();
    fault(folders);
    return folders;
  };
  // Each case damages a fresh pair of bundles in one way and gives the path the error must name.
  // The current folder has an empty path in memory and is shown as "./".
  const struct {
    std::string what;
    std::function<void(MemoryFolders&)> fault;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"a bundle folder",
       [](MemoryFolders& f) { f.unlistable.insert("../hat/"); },
       {"../face/face.cnf", "../hat/hat.cnf"},
       "../hat/"},
      {"the current folder",
       [](MemoryFolders& f) { f.unlistable.insert(""); },
       {"../face/face.cnf", "../hat/hat.cnf"},
       "./"},
      {"the current folder as a bundle's",
       [](MemoryFolders& f) {
         // Here the bundle's folder and the current folder are the same one, so the failure comes
         // up while looking for the bundle's own x.cel.
         f.entries["here.cnf"] = "#0 x.cel\n";
         f.unlistable.insert("");
       },
       {"here.cnf"},
       "./"},
      {"the kind of the entry a name finds",
       [](MemoryFolders& f) { f.kindUnknown.insert("../hat/skirt2.cel"); },
       {"../face/face.cnf", "../hat/hat.cnf"},
       "../hat/skirt2.cel"},
      {"the kind of an entry a name finds folded, before the file",
       [](MemoryFolders& f) {
         f.entries["../hat/Hat.cel"] = "another hat";
         f.kindUnknown.insert("../hat/Hat.cel");
         // Without bytes the exact name is no file, so the search goes on to names that fold to it
         // and meets Hat.cel, whose kind is unknown. Passing over it could pick the wrong file.
         f.entries["../hat/hat.cel"] = std::nullopt;
       },
       {"../face/face.cnf", "../hat/hat.cnf"},
       "../hat/Hat.cel"},
      {"the kind of an entry of the current folder a stored name would take",
       [](MemoryFolders& f) {
         // HEAD.CEL folds to head.cel, the name the face's head would be stored under. Whether
         // that name is free, or already holds the right bytes, depends on what this entry is.
         f.entries["HEAD.CEL"] = "head";
         f.kindUnknown.insert("HEAD.CEL");
       },
       {"../face/face.cnf", "../hat/hat.cnf"},
       "HEAD.CEL"},
      {"a file of the current folder of a stored name",
       [](MemoryFolders& f) {
         // The bytes are in fact the same as the face's ding.wav, but they cannot be read to
         // compare, so the name can be neither shared nor passed over.
         f.entries["Ding.wav"] = "ding";
         f.unreadable.insert("Ding.wav");
       },
       {"../face/face.cnf", "../hat/hat.cnf"},
       "Ding.wav"},
      {"the kind of an entry a name that found nothing would now find",
       [](MemoryFolders& f) {
         // With the hat's own hat.cel gone, its line keeps the name and could reach the hat.cel
         // here. The warning has to say whether it does, which an unknown kind leaves open.
         f.entries.erase("../hat/hat.cel");
         f.entries["hat.cel"] = "hat";
         f.kindUnknown.insert("hat.cel");
       },
       {"../face/face.cnf", "../hat/hat.cnf"},
       "hat.cel"},
  };
  for (const auto& c : cases) {
    MemoryFolders folders = faceAndHatThen(c.fault);
    const auto before = folders.entries;
    const Gathered result = gather(folders, c.args);
    EXPECT_EQ(result.status, kRefused) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(result.err, converted(c.args) + "TAVU : Can't read! : " + c.message + "\r\n") << c.what;
    // Compares every path with its bytes, so a file overwritten in place would show up as well as
    // one added or removed.
    EXPECT_EQ(folders.entries, before) << c.what;
  }

  // An entry of unknown kind that no name would find changes nothing: nothing names it, or a
  // file of the exact name comes first.
  MemoryFolders plain = faceAndHat();
  const Gathered expected = gather(plain, {"../face/face.cnf", "../hat/hat.cnf"});
  MemoryFolders odd = faceAndHat();
  odd.entries["../hat/other.cel"] = "other";
  odd.entries["../hat/HAT.CEL"] = "another hat";
  odd.entries["other.cel"] = "other";
  // HAT.CEL folds to a name that is used, but hat.cel matches exactly and is found first. Neither
  // other.cel is named by a line. So the output must equal that of the plain run.
  odd.kindUnknown = {"../hat/other.cel", "../hat/HAT.CEL", "other.cel"};
  const Gathered result = gather(odd, {"../face/face.cnf", "../hat/hat.cnf"});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out, expected.out);
  EXPECT_EQ(result.err, expected.err);
}

// A name that finds nothing in its own folder keeps its name, which may then find another
// bundle's file in the current folder, or one that was there before: the warning says which.
TEST(Gathering, NameThatFindsNothingSaysWhichFileItNames) {
  MemoryFolders folders;
  folders.entries = {
      {"../kayla/kayla.cnf", "#0 skirt3.cel\n#1 shoe.cel\n"},
      {"../kayla/skirt3.cel", "kayla's skirt"},
      {"../lucca/lucca.cnf",
       "#0 top.cel\n#1 SKIRT3.CEL\n#2 hair.cel\n;@press(#0) sound(\"hair.cel\")\n#3 gone.cel\n#4 shoe.cel\n"},
      {"../lucca/top.cel", "lucca's top"},
      {"../lucca/shoe.cel", "lucca's shoe"},
      {"hair.cel", "a hair already here"},
  };
  const Gathered result = gather(folders, {"../kayla/kayla.cnf", "../lucca/lucca.cnf"});
  EXPECT_EQ(result.status, kWritten);
  const std::string converting = converted({"../kayla/kayla.cnf", "../lucca/lucca.cnf"});
  // The first warning points forward: shoe.cel of kayla, the first bundle, is reached by a file of
  // lucca, the second. Reach can therefore be settled only once the stored names of all bundles
  // are known.
  EXPECT_EQ(result.err, converting +
                            notFound("../kayla/kayla.cnf", 1, "shoe.cel", "../lucca/lucca.cnf's file") +
                            notFound("../lucca/lucca.cnf", 1, "SKIRT3.CEL", "../kayla/kayla.cnf's file") +
                            notFound("../lucca/lucca.cnf", 2, "hair.cel", "a file that was already here") +
                            notFound("../lucca/lucca.cnf", 4, "gone.cel") +
                            "TAVU : Gathered 3 files (3 copied, 0 renamed)\r\n");
  ASSERT_EQ(result.outcome.missing.size(), 4u);
  EXPECT_EQ(result.outcome.missing[0].reach, MissingName::Reach::kGathered);
  // The number is a position among the gathered files: kayla's skirt3.cel is 0, lucca's top.cel 1
  // and her shoe.cel 2. It is checked only where the reach is kGathered.
  EXPECT_EQ(result.outcome.missing[0].gathered, 2u);
  EXPECT_EQ(result.outcome.missing[1].reach, MissingName::Reach::kGathered);
  EXPECT_EQ(result.outcome.missing[1].gathered, 0u);
  EXPECT_EQ(result.outcome.missing[2].reach, MissingName::Reach::kFileHere);
  EXPECT_EQ(result.outcome.missing[3].reach, MissingName::Reach::kNothing);

  // A string of event code that finds a file only in the current folder is told of too.
  MemoryFolders sound;
  // "hello" finds nothing in either folder and draws no warning, while "ding.wav" does, because
  // the merged line would play a file that its own bundle lacks.
  sound.entries = {{"../b/b.cnf", ";@press(#0) sound(\"ding.wav\") say(\"hello\")\n"}, {"ding.wav", "ding"}};
  EXPECT_EQ(gather(sound, {"../b/b.cnf"}).err,
            converted({"../b/b.cnf"}) +
                notFound("../b/b.cnf", 0, "ding.wav", "a file that was already here") +
                "TAVU : Gathered 0 files (0 copied, 0 renamed)\r\n");
}

TEST(Gathering, NamesInEventCode) {
  MemoryFolders folders;
  folders.entries = {
      {"../b/b.cnf",
       ";@press(#0) say(\"a;b\") sound(\"ding.wav\") map(\"x.cel\")\n;@press(#0) map(\"x.cel\") "
       "map(\"y.cel\")\n"},
      {"../b/ding.wav", "ding"},
      {"../b/x.cel", "new x"},
      {"../b/y.cel", "new y"},
      {"x.cel", "old x"},
      {"y.cel", "old y"},
  };
  const Gathered result = gather(folders, {"../b/b.cnf"});
  EXPECT_EQ(result.status, kWritten);
  // A ";" inside a string ends nothing; two renamed names in one line are both rewritten.
  EXPECT_EQ(result.out,
            ";@press(#0) say(\"a;b\") sound(\"ding.wav\") map(\"x~1.cel\")\r\n"
            ";@press(#0) map(\"x~1.cel\") map(\"y~1.cel\")\r\n");
  EXPECT_EQ(currentFolder(folders).at("ding.wav"), "ding");
  EXPECT_EQ(currentFolder(folders).at("y~1.cel"), "new y");
}

TEST(Gathering, CurrentFolderFileNamedByALaterBundleIsNoEarlierFileOfTheRun) {
  MemoryFolders folders;
  folders.entries = {
      {"a.cnf", "#0 x.cel\n"},
      {"x.cel", "x here"},
      {"../b/b.cnf", "#0 X.CEL\n"},
      {"../b/X.CEL", "b's x"},
  };
  // The bundle in ../b comes first, yet its X.CEL is the one to move: x.cel was already in the
  // current folder and is not overwritten, whatever the order of the arguments.
  const Gathered result = gather(folders, {"../b/b.cnf", "a.cnf"});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out, "#0\tX~1.CEL \r\n#1\tx.cel \r\n");
  const std::map<std::string, std::string> stored = {
      {"a.cnf", "#0 x.cel\n"}, {"x.cel", "x here"}, {"X~1.CEL", "b's x"}};
  EXPECT_EQ(currentFolder(folders), stored);
}

TEST(Gathering, TakenNamesAndDevicesAreNeverStoredNames) {
  MemoryFolders folders;
  // Each name is blocked differently: con.cel and con.a.cel are device names, x.cel is a folder
  // here and x~1.cel holds other bytes, which pushes x on to ~2, and y.cel exists without being a
  // readable file.
  folders.entries = {
      {"b/a.cnf", "#0 con.cel\n#1 x.cel\n#2 y.cel\n#3 con.a.cel\n"},
      {"b/con.cel", "c"},
      {"b/con.a.cel", "c.a"},
      {"b/x.cel", "x"},
      {"b/y.cel", "y"},
      {"x.cel/inside", "x is a folder here"},
      {"y.cel", std::nullopt},
      {"x~1.cel", "taken"},
  };
  const Gathered result = gather(folders, {"b/a.cnf"});
  EXPECT_EQ(result.out, "#0\tcon~1.cel \r\n#1\tx~2.cel \r\n#2\ty~1.cel \r\n#3\tcon~1.a.cel \r\n");
}

TEST(CandidateName, KeepsEightDotThreeAndWholeCharacters) {
  // The number is fitted in by cutting a stem of up to eight bytes: dress10b gives dress1~1, then
  // dress~10. A longer stem, such as longername, is not cut. For a device name the number goes
  // before the first dot, since con.a~1.cel would still be a device.
  const struct {
    std::string name;
    std::uint32_t n;
    std::string candidate;
  } cases[] = {
      {"skirt2.cel", 0, "skirt2.cel"},
      {"skirt2.cel", 1, "skirt2~1.cel"},
      {"dress10b.cel", 1, "dress1~1.cel"},
      {"dress10b.cel", 10, "dress~10.cel"},
      {"abcdefgh", 1, "abcdef~1"},
      {"ab", 2, "ab~2"},
      {"longername.cel", 1, "longername~1.cel"},
      {"a.b.cel", 1, "a.b~1.cel"},
      {".cel", 1, ".cel~1"},
      {"a.cell", 1, "a~1.cell"},
      {"con.a.cel", 1, "con~1.a.cel"},
      {"LPT1.tar.gz", 2, "LPT1~2.tar.gz"},
      {"a\x83\x41\x83\x42\x83\x43"
       "b.cel",
       1, "a\x83\x41\x83\x42~1.cel"},
      {"\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8.cel", 1, "\xb1\xb2\xb3\xb4\xb5\xb6~1.cel"},
  };
  // The \x83 names show that a cut never splits a two-byte character: six bytes of the stem would
  // end on a lone \x83, so five are kept. The \xb1 name consists of single bytes and keeps six.
  for (const auto& c : cases) EXPECT_EQ(candidateName(c.name, c.n), c.candidate) << c.name << " " << c.n;
}

TEST(DeviceName, AnyCaseAndAnyExtension) {
  // Only the part before the first dot decides, so NUL.x.y is a device despite its two extensions.
  for (const char* device : {"CON", "con.cel", "Prn.kcf", "aux", "NUL.x.y", "com1", "COM9.wav", "lpt5.cel"})
    EXPECT_TRUE(isDeviceName(device)) << device;
  // The number must be a single digit from 1 to 9, which leaves out com0, com10 and a bare lpt.
  // That con~1.cel is no device is what lets candidateName free such a name.
  for (const char* name : {"cons.cel", "com0", "com10", "lpt", "xcon", "con~1.cel", "nul~1"})
    EXPECT_FALSE(isDeviceName(name)) << name;
}

}  // namespace
}  // namespace tavu
