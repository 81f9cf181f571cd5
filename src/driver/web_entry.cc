#include "driver/web_entry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/archive.h"
#include "document/content_kind.h"
#include "document/reader.h"
#include "driver/run.h"

#ifdef TAVU_READS_ARCHIVES
#include <zlib.h>
#endif

namespace {

using tavu::LineKind;

// Both directions are sequences of fields: a 32-bit little-endian count, or a byte string
// written as its 32-bit length and its bytes.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  // A count of things that take at least leastBytes each: no more than the bytes left can hold.
  std::uint32_t countOf(std::size_t leastBytes) {
    const std::uint32_t announced = count();
    return static_cast<std::uint32_t>(std::min<std::size_t>(announced, bytes_.size() / leastBytes));
  }

  std::uint32_t count() {
    std::uint32_t value = 0;
    if (bytes_.size() < 4) return 0;
    for (int i = 3; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(bytes_[static_cast<std::size_t>(i)]);
    bytes_.remove_prefix(4);
    return value;
  }

  std::string bytes() {
    const std::uint32_t announced = count();
    const std::size_t size = std::min<std::size_t>(announced, bytes_.size());
    std::string value(bytes_.substr(0, size));
    bytes_.remove_prefix(size);
    return value;
  }

 private:
  std::string_view bytes_;
};

void putCount(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

void putBytes(std::string& out, const std::string& bytes) {
  putCount(out, static_cast<std::uint32_t>(bytes.size()));
  out += bytes;
}

// The name the run knows the file at place by, as the header describes it.
std::string webFileName(std::uint32_t place) { return '\0' + std::to_string(place) + '\0'; }

// The bundles' folders, held in memory: folder k's entries sit under a key no real name holds,
// and the bundle being made is the top level, empty at the start.
std::string folderKey(std::uint32_t folder) {
  return std::string("\0folder", 7) + std::to_string(folder) + "/";
}

class WebFolders : public tavu::MemoryFolders {
 public:
  std::string folderOf(const std::string& path) const override {
    const auto it = folderOfFile.find(path);
    return it == folderOfFile.end() ? folderKey(kNoFolder) : it->second;
  }
  std::optional<std::vector<tavu::FolderEntry>> list(const std::string& folder) override {
    std::optional<std::vector<tavu::FolderEntry>> entries = MemoryFolders::list(folder);
    // The folders' own keys are no entries of the bundle.
    if (entries && folder.empty())
      std::erase_if(*entries, [](const auto& entry) { return entry.name.front() == '\0'; });
    return entries;
  }

  static constexpr std::uint32_t kNoFolder = 0xffffffff;
  std::map<std::string, std::string> folderOfFile;  // a file's name in the run -> its folder's key
};

// The answer's first field is its total length, known only once it is complete.
std::uint8_t* handedOver(std::string& answer) {
  const auto total = static_cast<std::uint32_t>(answer.size());
  for (int i = 0; i < 4; ++i)
    answer[static_cast<std::size_t>(i)] = static_cast<char>(total >> (8 * i) & 0xff);
  auto* const copy = static_cast<std::uint8_t*>(std::malloc(answer.size()));
  if (copy != nullptr) std::copy(answer.begin(), answer.end(), copy);
  return copy;
}

std::uint8_t* answerTo(const std::uint8_t* request, std::uint32_t size) {
  FieldReader fields(std::string_view(reinterpret_cast<const char*>(request), size));
  std::vector<std::string> args(fields.countOf(4));
  for (auto& arg : args) arg = fields.bytes();
  std::vector<std::string> files(fields.countOf(4));
  for (auto& file : files) file = fields.bytes();
  WebFolders folders;
  const std::uint32_t folderCount = fields.countOf(4);
  std::vector<std::string> keys;
  for (std::uint32_t folder = 0; folder < folderCount; ++folder) {
    keys.push_back(folderKey(folder));
    for (std::uint32_t entries = fields.countOf(8); entries > 0; --entries) {
      std::string name = fields.bytes();
      std::string bytes = fields.bytes();
      // A name is one entry of its folder, never a path.
      if (!name.empty() && name.find('/') == std::string::npos)
        folders.entries[keys.back() + name] = std::move(bytes);
    }
  }
  for (std::uint32_t place = 0; place < files.size(); ++place) {
    const std::uint32_t folder = fields.count();
    folders.folderOfFile[webFileName(place)] =
        folderKey(folder < folderCount ? folder : WebFolders::kNoFolder);
  }
  args.emplace_back("--");
  for (std::uint32_t place = 0; place < files.size(); ++place) args.push_back(webFileName(place));
  // Only a place's own name opens it, so the second try with ".cnf" added finds nothing.
  const tavu::FileSource source = [&files](const std::string& name) -> std::optional<tavu::ByteReader> {
    for (std::uint32_t place = 0; place < files.size(); ++place) {
      if (name == webFileName(place)) return tavu::readerOf(files[place]);
    }
    return std::nullopt;
  };

  std::ostringstream out;
  std::ostringstream err;
  std::vector<tavu::ReceivedNumbers> received;
  tavu::GatherOutcome gathered;
  const int status = tavu::run(args, source, out, err, &received, &folders, &gathered);

  std::string answer;
  putCount(answer, 0);
  putCount(answer, static_cast<std::uint32_t>(status));
  putBytes(answer, out.str());
  putBytes(answer, err.str());
  putCount(answer, static_cast<std::uint32_t>(received.size()));
  for (const auto& numbers : received) {
    putCount(answer, numbers.any ? 1 : 0);
    putCount(answer, static_cast<std::uint32_t>(numbers.first));
    putCount(answer, static_cast<std::uint32_t>(numbers.last));
  }
  putCount(answer, static_cast<std::uint32_t>(gathered.files.size()));
  for (const auto& file : gathered.files) {
    const auto key = std::find(keys.begin(), keys.end(), file.folder);
    putCount(answer, static_cast<std::uint32_t>(key - keys.begin()));
    putBytes(answer, file.entry);
    putBytes(answer, file.storedName);
    putCount(answer, (file.copied ? 1u : 0u) | (file.renamed ? 2u : 0u) | (file.sameAsEarlier ? 4u : 0u));
    putCount(answer, static_cast<std::uint32_t>(file.lines));
  }
  putCount(answer, static_cast<std::uint32_t>(gathered.missing.size()));
  for (const auto& missing : gathered.missing) {
    putCount(answer, static_cast<std::uint32_t>(missing.file));
    putCount(answer, static_cast<std::uint32_t>(missing.line));
    putBytes(answer, missing.name);
    putCount(answer, static_cast<std::uint32_t>(missing.reach));
    putCount(answer, static_cast<std::uint32_t>(missing.gathered));
  }
  return handedOver(answer);
}

std::uint8_t* lookAt(const std::uint8_t* bytes, std::uint32_t size) {
  const std::string_view file(reinterpret_cast<const char*>(bytes), size);
  tavu::RunOptions options;
  options.longFiles = true;
  tavu::CNF document("", options);
  std::ostream discarded(nullptr);
  tavu::readLines(document, file, discarded);
  const auto unrecognised = std::count_if(document.lines.begin(), document.lines.end(),
                                          [](const auto& line) { return line->unrecognised; });
  std::string answer;
  putCount(answer, 0);
  putCount(answer, static_cast<std::uint32_t>(document.lineCount()));
  putCount(answer, static_cast<std::uint32_t>(unrecognised));
  putCount(answer, static_cast<std::uint32_t>(std::min<std::size_t>(file.find('\x1a'), file.size())));
  // What a merge takes from the file besides its line count: it drops or joins these lines.
  for (const LineKind kind : {LineKind::kSize, LineKind::kBkgndColor, LineKind::kMemory, LineKind::kSet})
    putCount(answer, static_cast<std::uint32_t>(document.countOfKind(kind)));
  const tavu::Content content = tavu::contentOf(file);
  putCount(answer, static_cast<std::uint32_t>(content.kind));
  putBytes(answer, std::string(content.format));
  return handedOver(answer);
}

std::uint8_t* archiveAnswer(const std::uint8_t* request, std::uint32_t size) {
  FieldReader fields(std::string_view(reinterpret_cast<const char*>(request), size));
  const std::string name = fields.bytes();
  const std::string bytes = fields.bytes();
  tavu::UnpackBudget budget;
  tavu::ArchiveReading reading = tavu::readArchive(tavu::archiveFormatOf(name, bytes), bytes, budget);
  const std::vector<tavu::OfferedCnf> offered = tavu::offeredCnfs(reading.entries);

  std::string answer;
  putCount(answer, 0);
  putCount(answer, reading.read ? 1 : 0);
  putBytes(answer, reading.code);
  putBytes(answer, reading.reason);
  const auto files = std::count_if(reading.entries.begin(), reading.entries.end(),
                                   [](const auto& entry) { return !entry.isFolder; });
  putCount(answer, static_cast<std::uint32_t>(files));
  for (auto& entry : reading.entries) {
    if (entry.isFolder) continue;
    putBytes(answer, entry.path);
    putBytes(answer, entry.bytes);
    // An archive may unpack to hundreds of megabytes: each file is held once, in the answer.
    std::string().swap(entry.bytes);
  }
  putCount(answer, static_cast<std::uint32_t>(offered.size()));
  for (const auto& cnf : offered) {
    putBytes(answer, cnf.path);
    putBytes(answer, cnf.folder);
  }
  return handedOver(answer);
}

#ifdef TAVU_READS_ARCHIVES
std::uint8_t* deflated(const std::uint8_t* bytes, std::uint32_t size) {
  // One stream for every call: a zip of hundreds of small files would spend more on setting one
  // up than on deflating.
  static z_stream stream{};
  static bool ready = false;
  if (!ready) {
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
    ready = true;
  } else if (deflateReset(&stream) != Z_OK) {
    return nullptr;
  }
  std::string answer;
  putCount(answer, 0);
  putCount(answer, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes, size)));
  const std::size_t head = answer.size();
  answer.resize(head + deflateBound(&stream, size));
  stream.next_in = const_cast<Bytef*>(bytes);
  stream.avail_in = size;
  stream.next_out = reinterpret_cast<Bytef*>(answer.data() + head);
  stream.avail_out = static_cast<uInt>(answer.size() - head);
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) return nullptr;
  answer.resize(head + stream.total_out);
  return handedOver(answer);
}
#endif

}  // namespace

extern "C" std::uint8_t* tavu_run(const std::uint8_t* request, std::uint32_t size) {
  try {
    return answerTo(request, size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" std::uint8_t* tavu_look(const std::uint8_t* bytes, std::uint32_t size) {
  try {
    return lookAt(bytes, size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" std::uint8_t* tavu_archive(const std::uint8_t* request, std::uint32_t size) {
  try {
    return archiveAnswer(request, size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" std::uint8_t* tavu_deflate(const std::uint8_t* bytes, std::uint32_t size) {
#ifdef TAVU_READS_ARCHIVES
  try {
    return deflated(bytes, size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
#else
  (void)bytes;
  (void)size;
  return nullptr;
#endif
}
