/*
 * Gives tests scratch folders, whole-file reads and writes, and a way to run a program and collect
 * its exit status and output. runProcess has three versions, for Windows, WebAssembly under node,
 * and POSIX, chosen when compiling. Each sends the child's output to files in a ScratchDir of its
 * own, waits for the child to end, and reads the files back before that folder is removed on
 * return. Files are used because, unlike a pipe, they don't stall a child that writes a lot while
 * nobody reads.
 */
#include "support/process.h"

#ifdef _WIN32
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>

// words: the program, the folder to run it in, the files for its standard output and error,
// argCount arguments, then NAME=value for each variable to set. Gives the exit status.
// clang-format off
EM_JS(int, spawnUnderNode, (const char** pointers, int count, int argCount), {
  const words = [];
  for (let i = 0; i < count; ++i) words.push(UTF8ToString(HEAP32[(pointers >> 2) + i]));
  const argv = words.slice(4, 4 + argCount);
  const env = Object.assign({}, process.env);
  for (const pair of words.slice(4 + argCount)) {
    // The split is at the first "=", so A=b=c sets A to b=c.
    const at = pair.indexOf("=");
    env[pair.slice(0, at)] = pair.slice(at + 1);
  }
  const fs = require("fs");
  const stdio = [fs.openSync("/dev/null", "r"), fs.openSync(words[2], "w"), fs.openSync(words[3], "w")];
  const result = require("child_process").spawnSync(process.execPath, [words[0]].concat(argv),
                                                    {cwd: words[1], stdio: stdio, env: env});
  for (const fd of stdio) fs.closeSync(fd);
  return result.status === null ? -1 : result.status;
});
// clang-format on
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tavu::test {

// The counter tells apart folders made by one process, and the random number those of processes
// running at the same moment.
ScratchDir::ScratchDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto candidate = base / ("tavu-test-" + std::to_string(now) + "-" + std::to_string(counter++) +
                                   "-" + std::to_string(random()));
    // Gives false when the folder already exists, which leads to another name; other errors throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder");
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // With an error_code a failed removal doesn't throw out of the destructor; the folder is then
  // left behind.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::write(const std::string& name, const std::string& bytes) const {
  const auto file = path_ / name;
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned. Binary mode keeps line ends as given.
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  // Unlike ScratchDir::write, this makes missing parent folders first.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

#ifdef _WIN32

namespace {

// Paths that CMake hands over as Unix paths (a build under wine) live on drive Z:.
std::string nativePath(const std::string& path) {
  return !path.empty() && path.front() == '/' ? "Z:" + path : path;
}

// One argument quoted as the C runtime splits a command line.
std::string quoted(const std::string& arg) {
  // An empty argument must be quoted, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes have a special meaning only before a quote. There n of them become 2n+1, so one
    // before a quote becomes three; before other characters they stay as they are.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes stand before the closing quote and would escape it, so they are doubled:
  // a folder "my dir\" ends in two.
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

HANDLE openForChild(const std::string& path, bool write) {
  // TRUE makes the handle inheritable; without it the child could not use it as a standard stream.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const ProcessOptions& options) {
  ScratchDir capture;
  const auto outPath = options.stdoutPath.empty() ? (capture.path() / "stdout").string() : options.stdoutPath;
  const auto errPath = (capture.path() / "stderr").string();
  std::string commandLine = quoted(nativePath(program));
  for (const auto& arg : args) commandLine += " " + quoted(arg);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = openForChild("NUL", false);
  startup.hStdOutput = openForChild(outPath, true);
  startup.hStdError = openForChild(errPath, true);
  // The child gets the write end of a pipe whose read end is already closed, so its writes to that
  // stream fail.
  if (options.closedPipe != ClosedPipe::kNone) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, &inherit, 0)) throw std::runtime_error("cannot make a pipe");
    CloseHandle(reading);
    // A reference into startup, so the assignment below changes what the child receives; the file
    // handle it held is closed first.
    HANDLE& replaced =
        options.closedPipe == ClosedPipe::kStandardOutput ? startup.hStdOutput : startup.hStdError;
    CloseHandle(replaced);
    replaced = writing;
  }
  PROCESS_INFORMATION child{};
  const std::string workDir = nativePath(dir.string());
  // With no application name given, the program is taken from the first word of commandLine. The
  // first TRUE lets the child inherit the handles.
  const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      workDir.c_str(), &startup, &child);
  // Closed before the check, so a failed start leaks none of them. They were opened without delete
  // sharing, so leaving them open would also keep capture from removing its files.
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  if (!started) throw std::runtime_error("cannot start " + program);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);

  ProcessResult result;
  result.status = static_cast<int>(code);
  // Output sent to a path of the caller's stays there, and result.out is left empty.
  if (options.stdoutPath.empty()) result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

#elif defined(__EMSCRIPTEN__)

// A WebAssembly build cannot start a process itself; node, which runs it, starts the program, a
// module of the same build, under node too.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const ProcessOptions& options) {
  ScratchDir capture;
  const auto outPath = options.stdoutPath.empty() ? (capture.path() / "stdout").string() : options.stdoutPath;
  const auto errPath = (capture.path() / "stderr").string();
  // spawnUnderNode slices by this order: with two arguments, words 4 and 5 are the arguments and
  // those from 6 on the variables.
  std::vector<std::string> words = {program, dir.string(), outPath, errPath};
  words.insert(words.end(), args.begin(), args.end());
  for (const auto& [variable, value] : options.environment) words.push_back(variable + "=" + value);
  std::vector<const char*> pointers;
  // Taken once words is complete, since adding to it could move the strings.
  for (const auto& word : words) pointers.push_back(word.c_str());
  const int status =
      spawnUnderNode(pointers.data(), static_cast<int>(pointers.size()), static_cast<int>(args.size()));
  ProcessResult result;
  result.status = status;
  if (options.stdoutPath.empty()) result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

#else

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const ProcessOptions& options) {
  ScratchDir capture;
  const auto outPath = options.stdoutPath.empty() ? (capture.path() / "stdout").string() : options.stdoutPath;
  const auto errPath = (capture.path() / "stderr").string();

  std::vector<char*> argv;
  // execv takes writable, null-terminated strings, so name and words are copies that must outlive
  // argv.
  std::string name = program;
  std::vector<std::string> words = args;
  argv.push_back(name.data());
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // Both stay -1 when no closed pipe is asked for, which the parent checks after the fork.
  int closed[2] = {-1, -1};
  if (options.closedPipe != ClosedPipe::kNone) {
    if (::pipe(closed) != 0) throw std::runtime_error("cannot make a pipe");
    ::close(closed[0]);
  }
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    // Opened before chdir, so a relative stdoutPath counts from the caller's folder, while a
    // relative program is looked up from dir.
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (options.closedPipe == ClosedPipe::kStandardOutput) out = closed[1];
    if (options.closedPipe == ClosedPipe::kStandardError) err = closed[1];
    // The child leaves through _exit so that it doesn't flush the parent's buffered output a
    // second time. 126 means the setup failed, 127 that execv did.
    if (in < 0 || out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Set after the fork, so the limit binds the child and not the tests; 0 means none.
    if (options.addressSpaceLimit > 0) {
      const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    for (const auto& [variable, value] : options.environment) ::setenv(variable.c_str(), value.c_str(), 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (closed[1] >= 0) ::close(closed[1]);
  int wstatus = 0;
  // A signal can interrupt the wait, which is then taken up again.
  while (::waitpid(child, &wstatus, 0) < 0) {
  }
  ProcessResult result;
  // A child ended by a signal has no exit status and gives -1.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  if (options.stdoutPath.empty()) result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

#endif

}  // namespace tavu::test
