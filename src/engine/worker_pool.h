// A small fixed pool of threads that runs the jobs of one batch at a time, the calling thread
// taking part. Portable C++ (std::thread, std::mutex, std::condition_variable).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lisanet::engine {

class WorkerPool {
 public:
  // A pool of `threads` threads in all: the caller of run and threads - 1 helpers (none for 0 or
  // 1), started here and joined by the destructor.
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned size() const { return static_cast<unsigned>(helpers_.size()) + 1; }

  // Calls job(worker, k) once for each k in [0, jobs), k claimed in increasing order by whichever
  // thread is free, worker being the thread's number in [0, size()) (the caller is 0). Returns
  // when every claimed job has returned. When a job throws, the jobs not yet claimed are skipped
  // and the first exception is rethrown here. Not reentrant: one run at a time.
  using Job = std::function<void(unsigned worker, std::size_t job)>;
  void run(std::size_t jobs, const Job& job);

 private:
  void serve(unsigned worker);
  void work(unsigned worker);

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  std::vector<std::thread> helpers_;
  std::size_t generation_ = 0;  // one per run; helpers wait for the next one
  bool stopping_ = false;
  unsigned busy_ = 0;  // helpers still inside the current run
  const Job* job_ = nullptr;
  std::size_t jobs_ = 0;
  std::atomic<std::size_t> next_{0};
  std::exception_ptr error_;
};

}  // namespace lisanet::engine
