// The whole program in-process on up to three in-memory files, a command line and a folder held
// in memory, all carved from the input. Whatever the bytes, the run ends with 0, 1 or 2; a
// refused file leaves standard output empty, and the usage status leaves exactly the usage text
// there. With /D, a failure leaves the folder as it was; a success only adds files, each with its
// source's bytes, under names that clash with no other entry, every name a line writes finds its
// file's bytes or is told of, and a second run adds nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/options.h"
#include "driver/run.h"
#include "records/scan.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

using Entries = std::map<std::string, std::optional<std::string>>;

// Whether path can be added as a file: no folder on its way is a file, and it is no folder.
bool fitsIn(const Entries& entries, const std::string& path) {
  for (std::size_t separator = path.find('/', 1); separator != std::string::npos;
       separator = path.find('/', separator + 1)) {
    if (entries.count(path.substr(0, separator)) != 0) return false;
  }
  const auto next = entries.lower_bound(path + "/");
  return next == entries.end() || !next->first.starts_with(path + "/");
}

// One entry line: its first byte chooses the folder (bit 0: "" or "/d/"), the kind (bits 1-2: a
// file, a file that cannot be read, an entry that is no file, a folder holding one file) and
// whether listing it learns its kind (bit 4 clear) or not; then the name, up to the first space,
// and the file's bytes. A line "!" followed by a byte lets that many stores (0 to 7) succeed
// before one fails; a line "?" followed by a byte makes a folder fail to list (bit 0: "" or
// "/d/"); a line "=" followed by a name makes that name a second name, in the same folder, of
// the file added last, as a link is.
void addEntry(std::string_view line, tavu::MemoryFolders& folders, std::string& lastFile) {
  if (line.size() < 2) return;
  const auto kind = static_cast<unsigned char>(line.front());
  if (kind == '!') {
    folders.storesLeft = static_cast<unsigned char>(line[1]) % 8;
    return;
  }
  if (kind == '?') {
    folders.unlistable.insert((line[1] & 1) != 0 ? "/d/" : "");
    return;
  }
  if (kind == '=') {
    if (lastFile.empty() || line[1] == ' ') return;
    const std::string path = folders.folderOf(lastFile) + std::string(line.substr(1, line.find(' ') - 1));
    if (!fitsIn(folders.entries, path) || folders.entries.count(path) != 0) return;
    folders.entries[path] = folders.entries.at(lastFile);
    folders.sameFileAs[path] = folders.identity(lastFile);
    return;
  }
  line.remove_prefix(1);
  const std::size_t space = std::min(line.find(' '), line.size());
  const std::string path = ((kind & 1) != 0 ? "/d/" : "") + std::string(line.substr(0, space));
  const std::string bytes(line.substr(std::min(space + 1, line.size())));
  const bool asFolder = ((kind >> 1) & 3) == 3;
  if (!fitsIn(folders.entries, asFolder ? path + "/inner" : path)) return;
  switch ((kind >> 1) & 3) {
    case 0:
      folders.entries[path] = bytes;
      lastFile = path;
      break;
    case 1:
      folders.entries[path] = bytes;
      folders.unreadable.insert(path);
      break;
    case 2:
      folders.entries[path] = std::nullopt;
      break;
    default:
      folders.entries[path + "/inner"] = bytes;
      break;
  }
  if ((kind & 16) != 0) folders.kindUnknown.insert(path);
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
  tavu::GatherOutcome gathered;
};

Outcome runOnce(const std::vector<std::string>& args, const std::map<std::string, std::string>& files,
                tavu::MemoryFolders& folders) {
  const tavu::FileSource source = [&](const std::string& name) -> std::optional<tavu::ByteReader> {
    const auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return tavu::readerOf(it->second);
  };
  std::ostringstream out, err;
  Outcome outcome;
  outcome.status = tavu::run(args, source, out, err, nullptr, &folders, &outcome.gathered);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

bool isTopLevel(const std::string& path) { return path.find('/') == std::string::npos; }

// Checks what a run that gathered may leave: only new files, each holding its source's bytes,
// and no stored name that folds to an entry of other bytes.
void checkGathered(const tavu::GatherOutcome& gathered, const Entries& before, const Entries& after,
                   const std::set<std::string>& unreadable) {
  std::size_t copied = 0;
  std::map<std::string, std::optional<std::string>> bytesOfStored;  // by folded stored name
  for (const auto& [path, bytes] : before) {
    const auto it = after.find(path);
    check(it != after.end() && it->second == bytes);
  }
  std::set<std::string> gatheredHere;  // the current folder's own files that are gathered
  for (const tavu::GatheredFile& file : gathered.files) {
    if (file.folder.empty()) gatheredHere.insert(file.entry);
  }
  for (const tavu::GatheredFile& file : gathered.files) {
    const auto source = before.find(file.folder + file.entry);
    check(source != before.end() && source->second.has_value());
    check(isTopLevel(file.storedName) && !file.storedName.empty() && !tavu::isDeviceName(file.storedName));
    const std::string folded = tavu::foldedName(file.storedName);
    check(bytesOfStored.try_emplace(folded, source->second).first->second == source->second);
    // Every other entry of that folded name holds the same bytes, or is gathered itself and so
    // goes to a name of its own: the folder works where case is ignored too.
    bool holdsBytes = false;
    for (const auto& [path, bytes] : after) {
      const std::string top = path.substr(0, path.find('/'));
      if (top.empty() || tavu::foldedName(top) != folded) continue;
      check(isTopLevel(path) && bytes.has_value());
      if (file.copied) check(path == file.storedName);
      if (bytes == source->second && unreadable.count(path) == 0) {
        holdsBytes = true;
      } else {
        check(gatheredHere.count(path) != 0);
      }
    }
    check(holdsBytes);
    if (file.copied) {
      ++copied;
      check(before.count(file.storedName) == 0 && after.at(file.storedName) == source->second);
    }
  }
  check(after.size() == before.size() + copied);
}

// The entry a name finds in the current folder as the tool looks: the file of that exact name,
// else the first in byte order whose name folds to it. An entry of unknown kind that it would
// find is one the run must have refused to guess at.
std::optional<std::string> foundHere(const std::string& name, const Entries& after,
                                     const tavu::MemoryFolders& folders) {
  std::map<std::string, bool> isFile;
  for (const auto& [path, bytes] : after) {
    if (isTopLevel(path)) {
      isFile[path] = bytes.has_value();
    } else {
      isFile.try_emplace(path.substr(0, path.find('/')), false);
    }
  }
  const auto finds = [&](const std::string& entry) {
    if (folders.kindUnknown.count(entry) != 0) std::abort();
    return isFile.at(entry);
  };
  if (isFile.count(name) != 0 && finds(name)) return name;
  const std::string folded = tavu::foldedName(name);
  for (const auto& entry : isFile) {
    if (tavu::foldedName(entry.first) == folded && finds(entry.first)) return entry.first;
  }
  return std::nullopt;
}

// Every name a line writes for a file that was found finds that file's bytes in the current
// folder; a name that was found nowhere may find any file there, but its warning says which.
void checkNames(const tavu::GatherOutcome& gathered, const Entries& before, const Entries& after,
                const tavu::MemoryFolders& folders) {
  const auto bytesOf = [&](const tavu::GatheredFile& file) { return before.at(file.folder + file.entry); };
  for (const tavu::GatheredFile& file : gathered.files) {
    check(!file.written.empty());
    for (const std::string& name : file.written) {
      const std::optional<std::string> found = foundHere(name, after, folders);
      check(found && folders.unreadable.count(*found) == 0 && after.at(*found) == bytesOf(file));
    }
  }
  for (const tavu::MissingName& missing : gathered.missing) {
    const std::optional<std::string> found = foundHere(missing.name, after, folders);
    const std::string told = " : " + missing.name + " not found";
    switch (missing.reach) {
      case tavu::MissingName::Reach::kNothing:
        check(!found && gathered.messages.find(told + "\r\n") != std::string::npos);
        break;
      case tavu::MissingName::Reach::kGathered:
        check(missing.gathered < gathered.files.size() && found &&
              after.at(*found) == bytesOf(gathered.files[missing.gathered]));
        check(gathered.messages.find(told + ", so it names ") != std::string::npos);
        break;
      case tavu::MissingName::Reach::kFileHere:
        check(found && before.count(*found) != 0 &&
              gathered.messages.find(told + ", so it names a file that was already here") !=
                  std::string::npos);
        break;
    }
  }
}

}  // namespace

// The input is: a line of arguments separated by spaces, then the files, separated by the
// byte sequence "\n--\n", then, behind one more separator, the folder's entries, one a line. The
// arguments name the files as f0, f1, f2, or by the absolute paths /d/f0, /d/f1, /d/f2; an
// argument "--" ends the options. The files are also entries of the current folder and of /d/.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  std::vector<std::string> args;
  std::string word;
  for (std::size_t i = 0; i < lineEnd && args.size() < 8; ++i) {
    if (input[i] == ' ') {
      if (!word.empty()) args.push_back(word);
      word.clear();
    } else {
      word += input[i];
    }
  }
  if (!word.empty() && args.size() < 8) args.push_back(word);

  std::map<std::string, std::string> files;
  tavu::MemoryFolders folders;
  std::size_t start = lineEnd < input.size() ? lineEnd + 1 : input.size();
  for (int n = 0; n < 3 && start <= input.size(); ++n) {
    const std::size_t end = std::min(input.find("\n--\n", start), input.size());
    const std::string name = "f" + std::to_string(n);
    files[name] = input.substr(start, end - start);
    files["/d/" + name] = files[name];
    folders.entries[name] = files[name];
    folders.entries["/d/" + name] = files[name];
    start = end + 4;
  }
  std::string lastFile;
  for (int n = 0; n < 16 && start < input.size(); ++n) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    addEntry(std::string_view(input).substr(start, end - start), folders, lastFile);
    start = end + 1;
  }

  const Entries before = folders.entries;
  const Outcome first = runOnce(args, files, folders);
  const int status = first.status;
  check(status == 0 || status == 1 || status == 2);
  if (status == 1) check(first.out.empty() && folders.entries == before);
  if (status == 2) check(first.out == tavu::kUsageText && first.err.empty());
  if (status == 0) check(!first.out.empty());

  const tavu::CommandLine line = tavu::parseCommandLine(args, {});
  if (status != 0 || !line.gather) {
    check(folders.entries == before && first.gathered.files.empty());
    return 0;
  }
  check(first.gathered.stored && folders.unlistable.count("") == 0);
  checkGathered(first.gathered, before, folders.entries, folders.unreadable);
  checkNames(first.gathered, before, folders.entries, folders);

  // A second run finds everything in place, when no file is looked up in the current folder,
  // whose new files could answer a name that found none before.
  for (const std::string& name : line.fileNames) {
    if (!name.starts_with("/d/")) return 0;
  }
  const Entries gathered = folders.entries;
  folders.storesLeft = -1;
  const Outcome again = runOnce(args, files, folders);
  check(again.status == 0 && again.out == first.out && folders.entries == gathered);
  check(again.gathered.files.size() == first.gathered.files.size());
  for (std::size_t i = 0; i < again.gathered.files.size(); ++i) {
    check(!again.gathered.files[i].copied);
    check(again.gathered.files[i].storedName == first.gathered.files[i].storedName);
  }
  // The same messages, but for the count of files copied in the summary.
  const std::size_t summary = first.gathered.messages.rfind("TAVU : Gathered");
  check(again.gathered.messages.substr(0, summary) == first.gathered.messages.substr(0, summary));
  return 0;
}
