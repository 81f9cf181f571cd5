// Preloaded into a child tavu, makes its file reads fail once TAVU_TEST_FAIL_AFTER bytes have
// been read, as a disk with a bad sector or a lost network share does: fread then gives nothing
// and ferror reports the error.
#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

std::size_t delivered = 0;
bool failed = false;

long failAfter() {
  static const long limit = [] {
    const char* const value = std::getenv("TAVU_TEST_FAIL_AFTER");
    return value != nullptr ? std::atol(value) : -1L;
  }();
  return limit;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" std::size_t fread(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  using Fread = std::size_t (*)(void*, std::size_t, std::size_t, std::FILE*);
  static const auto realFread = next<Fread>("fread");
  const long limit = failAfter();
  if (limit < 0 || size == 0) return realFread(buffer, size, count, file);
  const auto left =
      static_cast<std::size_t>(limit) > delivered ? static_cast<std::size_t>(limit) - delivered : 0;
  if (failed || left < size) {
    failed = true;
    errno = EIO;
    return 0;
  }
  const std::size_t items = realFread(buffer, size, count < left / size ? count : left / size, file);
  delivered += items * size;
  return items;
}

extern "C" int ferror(std::FILE* file) {
  using Ferror = int (*)(std::FILE*);
  static const auto realFerror = next<Ferror>("ferror");
  return failed ? 1 : realFerror(file);
}
