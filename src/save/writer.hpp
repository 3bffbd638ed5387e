#pragma once
// Saves made durable off the game's thread: the game hands over the bytes of a
// save, the writer commits them in the order given (save/commit.hpp) and tells
// the outcome back. Nothing is touched by both threads but the queue and the
// outcomes, both behind the writer's lock; the bytes are shared and never change.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "save/commit.hpp"

namespace qh::save {

class Writer {
 public:
  // Without a thread (a browser without workers) each save commits inside submit().
  explicit Writer(bool threaded);
  ~Writer();  // what was handed over is still committed
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // One save, `generation` numbering it among the game's saves (rising). A save
  // still waiting for the writer takes this one in: the newer bytes of a file
  // replace the older, and the folder passes from before the first to after
  // the second in one commit, which no one was told had happened in between.
  void submit(std::filesystem::path folder, std::vector<Staged> files, uint64_t generation);

  // A save is told in up to two steps: when it became durable (its commit
  // point), and when the writer is done with its files (in place, or failed).
  // A save of one file, or one that failed before its commit point, is told
  // in one outcome with both.
  struct Outcome {
    std::filesystem::path folder;
    std::vector<std::string> files;
    uint64_t generation = 0;  // of the newest save it holds
    bool durable = false;     // it became durable with this outcome: tell the player
    bool settled = false;     // the files are in place (ok) or will never be (failed)
    bool ok = false;          // false only with `settled`: `failure` says why
    CommitFailure failure;
  };
  // The steps reached since the last call, in their order.
  std::vector<Outcome> takeOutcomes();
  // Returns once everything handed over is in its files or has failed.
  void wait();
  // Returns once everything handed over is durable or has failed; the last
  // save's files may still be on their way into place.
  void waitDurable();
  size_t commits() const;  // commits made so far, merged saves counting once

 private:
  struct Job {
    std::filesystem::path folder;
    std::vector<Staged> files;
    uint64_t generation = 0;
  };
  void run();
  void commit(Job job);
  void tell(Outcome o, bool first);

  mutable std::mutex lock_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  std::vector<Outcome> outcomes_;
  bool busy_ = false;     // a job is being committed
  bool durable_ = false;  // and it is past its commit point (or failed)
  bool stop_ = false;
  size_t commits_ = 0;
  std::thread thread_;
};

}  // namespace qh::save
