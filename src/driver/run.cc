#include "driver/run.h"

#include <new>

#include "convert/merge.h"
#include "convert/progress.h"
#include "convert/renumber.h"
#include "driver/bundles.h"
#include "driver/options.h"
#include "driver/shared_names.h"
#include "records/scan.h"

#ifndef TAVU_ACCESS_WORD
#error "TAVU_ACCESS_WORD must be set by the build"
#endif

namespace tavu {

namespace {

void printUsage(std::ostream& out) { out << kUsageText << std::flush; }

void report(std::ostream& err, std::string_view message, const std::string& fileName) {
  err << "TAVU : " << message << fileName << kEndOfLine << std::flush;
}

// Checks a freshly loaded document and renumbers it from first; false, after its message, when
// the document is refused.
bool convertFile(CNF& document, std::int32_t first, ProgressBar& bar, std::ostream& err) {
  if (document.lineCount() == 0) {
    report(err, "Can't read! : ", document.fileName);
    return false;
  }
  if (!document.options.longFiles && document.lineCount() >= kMaxLines) {
    report(err, "Cnf_file is too long! : ", document.fileName);
    return false;
  }
  report(err, "Convert ...", document.fileName);
  if (renumber(document, first, bar)) return true;
  report(err, "Convertr error! : ", document.fileName);
  return false;
}

// Renumbering gives a document's cells the numbers first, first + 1, ... up to its highest.
ReceivedNumbers receivedBy(const CNF& document, std::int32_t first) {
  const std::int32_t highest = document.highestObjectNumber();
  if (document.options.convertMode == ConvertMode::kNotChange || highest < 0) return {};
  return {true, first, highest};
}

int convertAll(const CommandLine& line, const FileSource& files, std::ostream& out, std::ostream& err,
               std::vector<ReceivedNumbers>& received, Folders& folders, GatherOutcome& gathered) {
  ProgressBar bar(err);
  std::int32_t first = line.firstObjectNumber;
  Bundles bundles(files, folders);
  std::optional<CNF> loaded = bundles.load(line.fileNames.front(), line.options, err);
  if (!loaded) return kRefused;
  CNF merged = std::move(*loaded);
  if (!convertFile(merged, first, bar, err)) return kRefused;
  received.push_back(receivedBy(merged, first));
  // With /D the files that clash are renamed, and told of, instead of warned about. A document
  // names its files in the folder its name gives, inside an archive or not.
  Gathering gathering(bundles);
  if (line.gather) gathering.add(merged, merged.fileName);
  SharedNames shared;
  if (line.fileNames.size() > 1 && !line.gather) shared.add(merged);

  const std::int32_t step = std::max<std::int32_t>(line.firstObjectNumber, 1);
  // Merging moves cells without changing their numbers, so the highest in use is kept here
  // rather than looked for in the whole merged document again for every file.
  std::int32_t highest = merged.highestObjectNumber();
  for (std::size_t i = 1; i < line.fileNames.size(); ++i) {
    std::optional<CNF> next = bundles.load(line.fileNames[i], line.options, err);
    if (!next) return kRefused;
    CNF& added = *next;
    do {
      first += step;
    } while (first <= highest);
    if (!convertFile(added, first, bar, err)) return kRefused;
    received.push_back(receivedBy(added, first));
    highest = std::max(highest, added.highestObjectNumber());
    // Taken before the merge moves the lines away, told only once the merge is taken.
    if (line.gather) gathering.add(added, added.fileName);
    const std::string sharedNames = line.gather ? std::string() : shared.add(added);
    if (!merge(merged, added)) {
      report(err, "Cnf_file is too long! : ", added.fileName);
      return kRefused;
    }
    // In one write: standard error is unbuffered, and a merge may share hundreds of names.
    if (!sharedNames.empty()) err << sharedNames << std::flush;
  }

  if (line.gather) {
    gathered = gathering.finish();
    if (!gathered.stored) {
      err << gathered.failure << std::flush;
      return kRefused;
    }
    err << gathered.messages << std::flush;
  }

  merged.write(out);
  out.flush();
  if (!out) {
    err << "TAVU : Can't write! : standard output" << kEndOfLine << std::flush;
    return kRefused;
  }
  return kWritten;
}

}  // namespace

int run(const std::vector<std::string>& args, const FileSource& files, std::ostream& out, std::ostream& err,
        std::vector<ReceivedNumbers>* received, Folders* folders, GatherOutcome* gathered) {
  std::vector<ReceivedNumbers> unused;
  MemoryFolders none;
  GatherOutcome untold;
  err.tie(&out);
  err.setf(std::ios::unitbuf);
  try {
    const CommandLine line = parseCommandLine(args, TAVU_ACCESS_WORD);
    if (line.showUsage) {
      printUsage(out);
      return kUsage;
    }
    return convertAll(line, files, out, err, received != nullptr ? *received : unused,
                      folders != nullptr ? *folders : none, gathered != nullptr ? *gathered : untold);
  } catch (const std::bad_alloc&) {
    // What standard output has not been given yet is lost; nothing more may reach it.
    err.tie(nullptr);
    err << "Abnormal program termination" << kEndOfLine << std::flush;
    return kOutOfMemory;
  }
}

}  // namespace tavu
