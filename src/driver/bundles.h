// The .cnf files that a run's file names reach, and the folders that gathering reads their named
// files from. A name reaches a .cnf on disk as it always has, or one inside an .lzh, .lha or .zip
// archive: the archive's only .cnf, or the one a path through the archive chooses
// ("pack.lzh/hat.cnf"). Such a .cnf is named "archive/path" in every message, and its named files
// are looked up in its folder inside the archive. Each archive is read once in a run, every entry
// checked, and all of them share the run's unpacking budget.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/archive.h"
#include "convert/folders.h"
#include "document/cnf.h"
#include "document/reader.h"

namespace tavu {

// As Folders, a path that begins with an archive's name as a .cnf's name gave it, and "/", reaches
// that archive's entries; every other path goes to the folders given, as do stored files.
class Bundles : public Folders {
 public:
  // files opens what the names reach; both must outlive the bundles.
  Bundles(const FileSource& files, Folders& disk) : files_(files), disk_(disk) {}
  Bundles(const Bundles&) = delete;
  Bundles& operator=(const Bundles&) = delete;

  // The document that a name of the command line reaches. Nothing, after the lines that say why,
  // when it reaches an archive that is refused, or no .cnf in one.
  std::optional<CNF> load(const std::string& name, const RunOptions& options, std::ostream& err);

  std::string folderOf(const std::string& path) const override;
  std::optional<std::vector<FolderEntry>> list(const std::string& folder) override;
  std::string identity(const std::string& path) override;
  std::optional<std::string> read(const std::string& path) override;
  bool store(const std::string& name, std::string_view bytes) override { return disk_.store(name, bytes); }
  void remove(const std::string& name) override { disk_.remove(name); }

 private:
  struct Archive {
    std::string identity;  // the archive file's, as the folders given name it
    ArchiveReading reading;
    std::optional<ArchiveFolders> folders;  // over reading's entries, by their paths inside
  };
  // An archive together with where a path into it begins.
  struct Into {
    Archive* archive = nullptr;
    std::string_view inside;
  };

  // The archive of that name, read on the first call; null when the name is no archive's.
  Archive* archiveNamed(const std::string& name);
  Into into(std::string_view path) const;
  std::optional<CNF> loadFrom(Archive& archive, const std::string& archiveName, const std::string& inside,
                              const std::string& typed, const RunOptions& options, std::ostream& err);

  const FileSource& files_;
  Folders& disk_;
  UnpackBudget budget_;
  std::vector<std::unique_ptr<Archive>> archives_;
  std::map<std::string, Archive*, std::less<>> byName_;  // null for a name that is no archive's
};

}  // namespace tavu
