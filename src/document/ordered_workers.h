// Work on batches done by other threads while the caller goes on: batches are handed on in
// order and taken back in the same order, each once its work is done. The threads start with
// the first batch handed on; where none can be started, the work is done in the caller's thread.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tavu {

template <typename Batch>
class OrderedWorkers {
 public:
  explicit OrderedWorkers(std::function<void(Batch&)> work) : work_(std::move(work)) {}
  OrderedWorkers(const OrderedWorkers&) = delete;
  OrderedWorkers& operator=(const OrderedWorkers&) = delete;
  ~OrderedWorkers() { stop(); }

  bool started() const { return !threads_.empty() || alone_; }

  // Hands a batch on. Once two for each thread are out, which keeps every thread busy while the
  // caller takes one back, gives back the oldest when it is done; otherwise nothing.
  std::unique_ptr<Batch> handOn(std::unique_ptr<Batch> batch) {
    start();
    if (alone_) {
      run(*batch);
      out_.push_back(Slot{std::move(batch), true});
    } else {
      const std::lock_guard guard(mutex_);
      out_.push_back(Slot{std::move(batch), false});
      changed_.notify_all();
    }
    return out_.size() >= 2 * threadCount_ ? takeBack() : nullptr;
  }

  // The oldest batch out, once it is done; nothing when none is out. A failure of the work is
  // thrown here, as it happened.
  std::unique_ptr<Batch> takeBack() {
    if (out_.empty()) return nullptr;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return out_.front().done; });
    if (error_) std::rethrow_exception(error_);
    std::unique_ptr<Batch> batch = std::move(out_.front().batch);
    out_.pop_front();
    // A batch done was taken by a thread, unless there are none.
    if (next_ > 0) --next_;
    return batch;
  }

 private:
  struct Slot {
    std::unique_ptr<Batch> batch;
    bool done;
  };

  void start() {
    if (started()) return;
    try {
      for (std::size_t i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      stop();
      alone_ = true;
    }
  }

  void run(Batch& batch) {
    try {
      work_(batch);
    } catch (...) {
      const std::lock_guard guard(mutex_);
      if (!error_) error_ = std::current_exception();
    }
  }

  // Each thread takes the oldest batch nobody has taken yet.
  void serve() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [&] { return stopping_ || next_ < out_.size(); });
      if (next_ >= out_.size()) return;
      Slot& slot = out_[next_++];
      lock.unlock();
      run(*slot.batch);
      lock.lock();
      slot.done = true;
      changed_.notify_all();
    }
  }

  void stop() {
    {
      const std::lock_guard guard(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  // Two threads, or one fewer than the machine runs at once, up to four.
  static std::size_t threadCount() {
    const std::size_t machine = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(machine == 0 ? 2 : machine - 1, 2, 4);
  }

  std::function<void(Batch&)> work_;
  const std::size_t threadCount_ = threadCount();
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Slot> out_;
  std::size_t next_ = 0;  // the first batch out that no thread has taken
  bool stopping_ = false;
  bool alone_ = false;  // no thread could be started
  std::exception_ptr error_;
};

}  // namespace tavu
