#include "save/writer.hpp"

#include <utility>

namespace qh::save {

Writer::Writer(bool threaded) {
  if (threaded) thread_ = std::thread([this] { run(); });
}

Writer::~Writer() {
  {
    std::lock_guard l(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Writer::submit(std::filesystem::path folder, std::vector<Staged> files, uint64_t generation) {
  if (files.empty()) return;
  if (!thread_.joinable()) {
    commit({std::move(folder), std::move(files), generation});
    return;
  }
  {
    std::lock_guard l(lock_);
    if (!queue_.empty() && queue_.back().folder == folder) {
      Job& waiting = queue_.back();
      mergeStaged(waiting.files, std::move(files));
      waiting.generation = generation;
    } else {
      queue_.push_back({std::move(folder), std::move(files), generation});
    }
  }
  wake_.notify_one();
}

void Writer::run() {
  std::unique_lock l(lock_);
  for (;;) {
    wake_.wait(l, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing is owed
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    durable_ = false;
    l.unlock();
    commit(std::move(job));
    l.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

// Told durable at the commit point; the renames into place follow before the
// next job, which must not find this save's journal unfinished.
void Writer::commit(Job job) {
  Outcome o;
  o.folder = job.folder;
  o.generation = job.generation;
  for (const Staged& f : job.files) o.files.push_back(f.name);
  Afterwards afterwards;
  const Commit c = commitDurably(job.folder, job.files, &o.failure, &afterwards);
  o.durable = c != Commit::Failed;
  o.settled = c != Commit::Durable;
  o.ok = o.durable;
  if (o.settled) return tell(std::move(o), true);  // the backup it replaced is freed after
  Outcome placed = o;
  tell(std::move(o), true);
  placed.durable = false;
  placed.settled = true;
  placed.ok = finishCommit(job.folder, job.files, &placed.failure);
  tell(std::move(placed), false);
}

void Writer::tell(Outcome o, bool first) {
  std::lock_guard l(lock_);
  durable_ = true;  // or failed: either way nothing more of this job is owed to a player
  if (first) ++commits_;
  outcomes_.push_back(std::move(o));
  idle_.notify_all();
}

std::vector<Writer::Outcome> Writer::takeOutcomes() {
  std::lock_guard l(lock_);
  return std::exchange(outcomes_, {});
}

void Writer::wait() {
  std::unique_lock l(lock_);
  idle_.wait(l, [this] { return queue_.empty() && !busy_; });
}

void Writer::waitDurable() {
  std::unique_lock l(lock_);
  idle_.wait(l, [this] { return queue_.empty() && (!busy_ || durable_); });
}

size_t Writer::commits() const {
  std::lock_guard l(lock_);
  return commits_;
}

}  // namespace qh::save
