#include "convert/gathering.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "convert/event_code.h"
#include "document/reader.h"
#include "records/scan.h"

namespace tavu {

namespace {

// The bytes of the character at the front of text; names hold whole characters only.
std::size_t characterLength(std::string_view text) { return std::max<std::size_t>(nameCharLength(text), 1); }

// The longest front of text, in whole characters, of at most room bytes.
std::string_view wholeCharactersWithin(std::string_view text, std::size_t room) {
  std::size_t used = 0;
  while (used < text.size()) {
    const std::size_t length = characterLength(text.substr(used));
    if (used + length > room) break;
    used += length;
  }
  return text.substr(0, used);
}

std::string withCrLf(std::string line) {
  line += kEndOfLine;
  return line;
}

// The strings of event code whose whole text may be a name, with where each begins.
template <class Found>
void forEachNameString(std::string_view text, Found&& found) {
  constexpr std::size_t kMarkSize = 2;  // ";@"
  std::size_t opened = 0;
  bool inString = false;
  for (std::size_t i = kMarkSize; i < text.size(); ++i) {
    const char c = text[i];
    // Byte by byte is safe: neither '"' nor ';' is ever the second byte of a character.
    if (c == '"') {
      if (inString) {
        const std::string_view content = text.substr(opened, i - opened);
        if (isWholeName(content)) found(opened, content);
      }
      inString = !inString;
      opened = i + 1;
    } else if (c == ';' && !inString) {
      break;
    }
  }
}

}  // namespace

std::string candidateName(std::string_view name, std::uint32_t n) {
  if (n == 0) return std::string(name);
  std::size_t dot = name.rfind('.');
  if (dot == 0) dot = std::string_view::npos;
  // Windows takes a name for a device by its first part, whatever follows: the number goes there.
  if (isDeviceName(name)) dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  std::string suffix = std::to_string(n);
  suffix.insert(suffix.begin(), '~');
  const bool eightDotThree = stem.size() <= 8 && stem.find('.') == std::string_view::npos &&
                             (extension.empty() || extension.size() <= 4);
  std::string candidate(eightDotThree ? wholeCharactersWithin(stem, suffix.size() < 8 ? 8 - suffix.size() : 0)
                                      : stem);
  candidate += suffix;
  candidate += extension;
  return candidate;
}

bool isDeviceName(std::string_view name) {
  const std::string base = foldedName(name.substr(0, name.find('.')));
  if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' &&
         base[3] <= '9';
}

void Gathering::add(CNF& document, const std::string& typedName) {
  Document& added = documents_.emplace_back();
  added.fileName = document.fileName;
  added.folder = folders_.folderOf(typedName);
  const ConvertMode mode = document.options.convertMode;
  for (std::int32_t i = 0; i < document.lineCount(); ++i) {
    LINE& line = document.line(i);
    const auto mention = [&](Place place, bool fromEvent, std::size_t offset, std::string name) {
      if (!name.empty()) added.mentions.push_back({&line, i, place, fromEvent, offset, std::move(name)});
    };
    if (line.kind == LineKind::kCell) {
      if (mode == ConvertMode::kFull) {
        mention(Place::kCellName, false, 0, line.record<DCELL>().name);
      } else {
        const std::size_t offset = celNameOffset(line, mode);
        std::string_view text = std::string_view(line.text).substr(offset);
        mention(Place::kText, false, offset, scanName(text));
      }
    } else if (line.kind == LineKind::kKcf) {
      mention(Place::kKcfName, false, 0, line.record<DKCF>().name);
    } else if (line.kind == LineKind::kComment && isEventLine(line.text)) {
      forEachNameString(line.text, [&](std::size_t offset, std::string_view name) {
        mention(Place::kText, true, offset, std::string(name));
      });
    }
  }
}

namespace {

// A folder's entries, sorted by their bytes, and which entries each folded name has there.
struct Listing {
  std::vector<FolderEntry> entries;
  std::unordered_map<std::string, std::vector<std::size_t>> byFolded;  // in byte order

  explicit Listing(std::vector<FolderEntry> listed) : entries(std::move(listed)) {
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const FolderEntry& entry = entries[i];
      if (entry.name.empty() || entry.name == "." || entry.name == "..") continue;
      byFolded[foldedName(entry.name)].push_back(i);
    }
  }

  struct Found {
    const FolderEntry* file = nullptr;     // the file the name finds
    const FolderEntry* unknown = nullptr;  // else an entry it would find, were it a file
  };

  // The file of that exact name, else the first file whose name folds to it.
  Found find(const std::string& name) const {
    const auto folded = byFolded.find(foldedName(name));
    if (folded == byFolded.end()) return {};
    for (const std::size_t i : folded->second) {
      const FolderEntry& entry = entries[i];
      if (entry.name != name) continue;
      if (!entry.kindKnown) return {nullptr, &entry};
      if (entry.isFile) return {&entry, nullptr};
    }
    for (const std::size_t i : folded->second) {
      const FolderEntry& entry = entries[i];
      if (!entry.kindKnown) return {nullptr, &entry};
      if (entry.isFile) return {&entry, nullptr};
    }
    return {};
  }
};

struct Source {
  std::string path;
  std::string identity;
  std::string writtenName;  // as its first line writes it
  const std::string* bytes = nullptr;
  GatheredFile file;
};

}  // namespace

GatherOutcome Gathering::finish() {
  GatherOutcome outcome;
  const auto cannotRead = [&](const std::string& what) {
    outcome.failure = withCrLf("TAVU : Can't read! : " + what);
    return outcome;
  };
  std::map<std::string, std::optional<Listing>> listings;
  // Nothing when the folder cannot be listed: an empty listing would answer every name wrongly.
  const auto listingOf = [&](const std::string& folder) -> const Listing* {
    auto it = listings.find(folder);
    if (it == listings.end()) {
      std::optional<std::vector<FolderEntry>> listed = folders_.list(folder);
      it = listings.emplace(folder, listed ? std::optional<Listing>(std::move(*listed)) : std::nullopt).first;
    }
    return it->second ? &*it->second : nullptr;
  };
  const auto folderName = [](const std::string& folder) {
    return folder.empty() ? std::string("./") : folder;
  };

  // Which file each name finds, and the files in the order they are first named. One file under
  // two names is stored under both, so every line's name holds it.
  std::vector<Source> sources;
  std::map<std::pair<std::string, std::string>, std::size_t> sourceOf;  // identity, folded written name
  std::unordered_set<std::string> gatheredIdentities;
  std::vector<std::vector<std::int64_t>> found(documents_.size());
  for (std::size_t d = 0; d < documents_.size(); ++d) {
    const Document& document = documents_[d];
    const Listing* const listing = listingOf(document.folder);
    if (listing == nullptr) return cannotRead(folderName(document.folder));
    for (const Mention& mention : document.mentions) {
      const Listing::Found entry = listing->find(mention.name);
      if (entry.unknown != nullptr) return cannotRead(document.folder + entry.unknown->name);
      if (entry.file == nullptr) {
        found[d].push_back(-1);
        continue;
      }
      const std::string path = document.folder + entry.file->name;
      std::string identity = folders_.identity(path);
      const auto [it, isNew] = sourceOf.try_emplace({identity, foldedName(mention.name)}, sources.size());
      if (isNew) {
        Source& source = sources.emplace_back();
        source.path = path;
        source.writtenName = mention.name;
        source.file.folder = document.folder;
        source.file.entry = entry.file->name;
        source.file.document = d;
        gatheredIdentities.insert(identity);
        source.identity = std::move(identity);
      }
      found[d].push_back(static_cast<std::int64_t>(it->second));
    }
  }

  // Everything is read, and so compared, before anything is stored; a file named twice, once.
  std::unordered_map<std::string, std::string> bytesOf;  // by identity
  for (Source& source : sources) {
    auto it = bytesOf.find(source.identity);
    if (it == bytesOf.end()) {
      std::optional<std::string> bytes = folders_.read(source.path);
      if (!bytes) return cannotRead(source.path);
      it = bytesOf.emplace(source.identity, std::move(*bytes)).first;
    }
    source.bytes = &it->second;
  }

  const Listing* const hereListed = listingOf("");
  if (hereListed == nullptr) return cannotRead("./");
  const Listing& here = *hereListed;
  std::unordered_map<std::string, std::optional<std::string>> bytesHere;
  const auto bytesHereOf = [&](const std::string& name) -> const std::optional<std::string>& {
    auto it = bytesHere.find(name);
    if (it == bytesHere.end()) it = bytesHere.emplace(name, folders_.read(name)).first;
    return it->second;
  };
  std::unordered_map<std::string, std::size_t> holderOf;  // folded stored name -> source
  for (std::size_t s = 0; s < sources.size(); ++s) {
    Source& source = sources[s];
    for (std::uint32_t n = 0;; ++n) {
      std::string candidate = candidateName(source.writtenName, n);
      if (isDeviceName(candidate)) continue;
      std::string folded = foldedName(candidate);
      if (const auto held = holderOf.find(folded); held != holderOf.end()) {
        if (*sources[held->second].bytes != *source.bytes) continue;
        // Stored once, under the earlier file's name, which may differ from this one in case.
        source.file.sameAsEarlier = true;
        candidate = sources[held->second].file.storedName;
      } else if (const auto entries = here.byFolded.find(folded); entries != here.byFolded.end()) {
        // The name is the file's when the entry it finds holds the same bytes, and no other entry
        // of it, the same where case is ignored, holds others: unless that one is gathered too and
        // so goes to a name of its own.
        const FolderEntry* const finds = here.find(candidate).file;
        bool same = false;
        bool ambiguous = false;
        // An entry that cannot be told a file, or read, leaves that open, and so ends the run.
        for (const std::size_t i : entries->second) {
          const FolderEntry& entry = here.entries[i];
          if (!entry.kindKnown) return cannotRead(entry.name);
          const std::optional<std::string>* const held = entry.isFile ? &bytesHereOf(entry.name) : nullptr;
          if (held != nullptr && !*held) return cannotRead(entry.name);
          if (held != nullptr && **held == *source.bytes) {
            same = same || &entry == finds;
          } else if (!entry.isFile || gatheredIdentities.count(folders_.identity(entry.name)) == 0) {
            ambiguous = true;
          }
        }
        if (!same || ambiguous) continue;
        holderOf.emplace(std::move(folded), s);
      } else {
        source.file.copied = true;
        holderOf.emplace(std::move(folded), s);
      }
      source.file.storedName = std::move(candidate);
      source.file.renamed = n > 0;
      break;
    }
  }

  // The current folder as the run leaves it, where a name that found nothing in its own folder
  // may yet find a file: which one it is, is told.
  std::vector<FolderEntry> after = here.entries;
  std::unordered_map<std::string, std::size_t> sourceNamed;  // stored name -> first source of it
  for (std::size_t s = 0; s < sources.size(); ++s) {
    const GatheredFile& file = sources[s].file;
    if (file.copied) after.push_back({file.storedName, true, true});
    sourceNamed.try_emplace(file.storedName, s);
  }
  const Listing afterwards(std::move(after));
  struct Reached {
    MissingName::Reach reach = MissingName::Reach::kNothing;
    std::size_t source = 0;  // for kGathered
    std::string entry;       // the entry found, but for kNothing
    bool rewritten = false;  // a name found: the line takes the stored name
  };
  std::vector<std::vector<Reached>> reached(documents_.size());
  for (std::size_t d = 0; d < documents_.size(); ++d) {
    for (std::size_t m = 0; m < documents_[d].mentions.size(); ++m) {
      Reached& reach = reached[d].emplace_back();
      if (found[d][m] >= 0) {
        // A name that differs from the stored one in case may find another entry of the folder
        // first, one of its exact name: then it is written as stored.
        const GatheredFile& file = sources[static_cast<std::size_t>(found[d][m])].file;
        const std::string& name = documents_[d].mentions[m].name;
        reach.rewritten =
            file.renamed ||
            (name != file.storedName && afterwards.find(name).file != afterwards.find(file.storedName).file);
        continue;
      }
      const Listing::Found entry = afterwards.find(documents_[d].mentions[m].name);
      if (entry.unknown != nullptr) return cannotRead(entry.unknown->name);
      if (entry.file == nullptr) continue;
      reach.entry = entry.file->name;
      const auto named = sourceNamed.find(entry.file->name);
      reach.reach =
          named == sourceNamed.end() ? MissingName::Reach::kFileHere : MissingName::Reach::kGathered;
      if (named != sourceNamed.end()) reach.source = named->second;
    }
  }

  std::vector<std::string> made;
  for (const Source& source : sources) {
    if (!source.file.copied) continue;
    if (!folders_.store(source.file.storedName, *source.bytes)) {
      for (const std::string& name : made) folders_.remove(name);
      outcome.failure = withCrLf("TAVU : Can't write! : " + source.file.storedName);
      return outcome;
    }
    made.push_back(source.file.storedName);
  }

  // The lines, the messages in line order, file by file, and how many lines name each file.
  std::vector<const LINE*> lastCounted(sources.size(), nullptr);
  for (std::size_t d = 0; d < documents_.size(); ++d) {
    Document& document = documents_[d];
    std::unordered_set<std::string> missingNames;
    std::set<std::pair<std::int64_t, std::string>> renamedHere;
    for (std::size_t m = 0; m < document.mentions.size(); ++m) {
      const Mention& mention = document.mentions[m];
      const std::int64_t s = found[d][m];
      if (s < 0) {
        const Reached& reach = reached[d][m];
        // A string of event code that finds nothing may be no name at all; told only when it
        // finds a file all the same.
        if (mention.fromEvent && reach.reach == MissingName::Reach::kNothing) continue;
        // Told once a document for each name and what it finds: names that differ in case only
        // may find different files.
        if (!missingNames.insert(foldedName(mention.name) + '/' + reach.entry).second) continue;
        appendLineWarningStart(outcome.messages, document.fileName, mention.lineIndex);
        outcome.messages += mention.name + " not found";
        if (reach.reach == MissingName::Reach::kGathered) {
          outcome.messages +=
              ", so it names " + documents_[sources[reach.source].file.document].fileName + "'s file";
        } else if (reach.reach == MissingName::Reach::kFileHere) {
          outcome.messages += ", so it names a file that was already here";
        }
        outcome.messages += kEndOfLine;
        outcome.missing.push_back({d, mention.lineIndex, mention.name, reach.reach, reach.source});
        continue;
      }
      GatheredFile& file = sources[static_cast<std::size_t>(s)].file;
      if (lastCounted[static_cast<std::size_t>(s)] != mention.line) ++file.lines;
      lastCounted[static_cast<std::size_t>(s)] = mention.line;
      const bool rewritten = reached[d][m].rewritten;
      const std::string& written = rewritten ? file.storedName : mention.name;
      if (std::find(file.written.begin(), file.written.end(), written) == file.written.end())
        file.written.push_back(written);
      // Told once a document for each file, and for each name rewritten only for its case.
      if (!rewritten || !renamedHere.emplace(s, file.renamed ? std::string() : mention.name).second) continue;
      outcome.messages += "TAVU : Renamed  filename = " + document.fileName +
                          "  line = " + std::to_string(mention.lineIndex) + " : " + mention.name + " -> " +
                          file.storedName + std::string(kEndOfLine);
    }
    // From the back, so that a rewrite never moves a name still to come in the same line.
    for (std::size_t m = document.mentions.size(); m-- > 0;) {
      const std::int64_t s = found[d][m];
      if (s < 0 || !reached[d][m].rewritten) continue;
      const Mention& mention = document.mentions[m];
      const std::string& stored = sources[static_cast<std::size_t>(s)].file.storedName;
      switch (mention.place) {
        case Place::kCellName:
          mention.line->record<DCELL>().name = stored;
          break;
        case Place::kKcfName:
          mention.line->record<DKCF>().name = stored;
          break;
        case Place::kText:
          mention.line->text.replace(mention.offset, mention.name.size(), stored);
          break;
      }
    }
  }

  std::size_t copied = 0;
  std::size_t renamed = 0;
  for (Source& source : sources) {
    copied += source.file.copied ? 1 : 0;
    renamed += source.file.renamed ? 1 : 0;
    outcome.files.push_back(std::move(source.file));
  }
  outcome.messages += "TAVU : Gathered " + std::to_string(outcome.files.size()) + " files (" +
                      std::to_string(copied) + " copied, " + std::to_string(renamed) + " renamed)" +
                      std::string(kEndOfLine);
  outcome.stored = true;
  return outcome;
}

}  // namespace tavu
