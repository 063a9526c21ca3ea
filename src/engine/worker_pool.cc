#include "engine/worker_pool.h"

namespace lisanet::engine {

WorkerPool::WorkerPool(unsigned threads) {
  const unsigned helpers = threads > 1 ? threads - 1 : 0;
  helpers_.reserve(helpers);
  try {
    for (unsigned i = 0; i < helpers; ++i) helpers_.emplace_back([this, i] { serve(i + 1); });
  } catch (...) {
    // A thread that cannot start ends the pool's construction: stop the ones that did.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& t : helpers_) t.join();
    throw;
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

void WorkerPool::work(unsigned worker) {
  for (;;) {
    const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
    if (k >= jobs_) return;
    try {
      (*job_)(worker, k);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!error_) error_ = std::current_exception();
      next_.store(jobs_, std::memory_order_relaxed);  // skip what is left
    }
  }
}

void WorkerPool::serve(unsigned worker) {
  // The C++ runtime makes a thread's exception state on the thread's first throw; if memory has
  // run out by then, it cannot, and the process aborts instead of throwing std::bad_alloc. Reading
  // the count of uncaught exceptions makes it now, while memory is there (the function is pure,
  // hence the volatile).
  [[maybe_unused]] volatile int uncaught = std::uncaught_exceptions();
  std::size_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    work(worker);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
}

void WorkerPool::run(std::size_t jobs, const Job& job) {
  if (jobs == 0) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    jobs_ = jobs;
    next_.store(0, std::memory_order_relaxed);
    error_ = nullptr;
    // Helpers are only woken when there is more than one job for them to share.
    busy_ = jobs > 1 ? static_cast<unsigned>(helpers_.size()) : 0;
    wake = busy_ > 0;
    if (wake) ++generation_;
  }
  if (wake) start_.notify_all();
  work(0);
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
    error = error_;
    error_ = nullptr;
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace lisanet::engine
