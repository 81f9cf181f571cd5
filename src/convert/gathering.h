// Gathering a merged bundle: every file that the run's documents name (cels and KCF files of
// their "#" and "%" lines, and files named by whole strings of event code) is stored in the
// current folder under a name that clashes with nothing there, and every line that names a
// file stored under a new name is rewritten to say so. The decisions are made from names and
// bytes alone; the folders come through the Folders interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/folders.h"
#include "document/cnf.h"

namespace tavu {

// The n-th name tried for a file written name: the name itself for 0, then "stem~n.ext", kept
// to 8.3 when the name has that form.
std::string candidateName(std::string_view name, std::uint32_t n);

// Whether Windows takes the name for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, in any case and
// with any extension).
bool isDeviceName(std::string_view name);

// A file that the documents name, and where it went.
struct GatheredFile {
  std::string folder;                // the folder it was found in, as typed
  std::string entry;                 // its name there
  std::string storedName;            // its name in the current folder
  bool copied = false;               // this run made it there
  bool renamed = false;              // stored under another name than its lines wrote
  bool sameAsEarlier = false;        // an earlier file of the run with the same bytes holds its name
  std::int32_t lines = 0;            // how many lines of all the documents name it
  std::size_t document = 0;          // the place of the first document that names it, from 0
  std::vector<std::string> written;  // the names its lines write, each once
};

// A name that finds no file in its document's folder: every "#" or "%" name, and a name in event
// code where it finds a file in the current folder all the same.
struct MissingName {
  std::size_t file;  // the document's place, from 0
  std::int32_t line;
  std::string name;
  // What the name finds in the current folder once the run is done.
  enum class Reach : std::uint8_t { kNothing, kGathered, kFileHere } reach = Reach::kNothing;
  std::size_t gathered = 0;  // for kGathered, the file's place in GatherOutcome::files
};

struct GatherOutcome {
  bool stored = false;   // false: nothing is left stored, and failure says why
  std::string failure;   // "TAVU : Can't read! : ..." or "TAVU : Can't write! : ...", with CR LF
  std::string messages;  // the not-found and Renamed messages and the summary, with CR LF
  std::vector<GatheredFile> files;
  std::vector<MissingName> missing;
};

class Gathering {
 public:
  explicit Gathering(Folders& folders) : folders_(folders) {}

  // Takes note of the names in a converted document's lines, before a merge moves them; the
  // lines themselves must live on until finish. typedName is the name the document was given
  // by, whose folder its names are looked up in.
  void add(CNF& document, const std::string& typedName);

  // Looks every name up, reads every file, decides the stored names, stores what is new and
  // rewrites the lines. When something cannot be read or stored, every file this run made is
  // taken away again and no line is changed.
  GatherOutcome finish();

 private:
  enum class Place : std::uint8_t { kCellName, kKcfName, kText };
  struct Mention {
    LINE* line;
    std::int32_t lineIndex;
    Place place;
    bool fromEvent;
    std::size_t offset;  // where the name stands in the line's text, for kText
    std::string name;
  };
  struct Document {
    std::string fileName;
    std::string folder;
    std::vector<Mention> mentions;
  };

  Folders& folders_;
  std::vector<Document> documents_;
};

}  // namespace tavu
