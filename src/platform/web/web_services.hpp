#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.hpp"

namespace qh::web {

// The folder the saves live in: an IndexedDB-backed file system mounted and
// loaded by the page before main() runs.
inline constexpr const char* kSaveFolder = "/quayholm";

class WebClock : public Clock {
 public:
  int64_t unixTime() override;
};

class WebDevice : public Device {
 public:
  std::string systemLanguage() override;
  int memoryMB() override;
  // Opens http(s) addresses in a new tab; anything else is refused.
  void openURL(const std::string& url) override;
};

class WebStorage : public Storage {
 public:
  std::filesystem::path saveFolder() override { return kSaveFolder; }
};

// A closed page cannot notify without a push server, so the browser shows the
// reminders only while the page is open (a background tab included), through its
// service worker, and only once the player has allowed it. Permission is asked
// from the player's own tap after a tax collection, once.
class WebNotifications : public Notifications {
 public:
  explicit WebNotifications(Clock& clock) : clock_(clock) {}
  void cancelAll() override;
  void schedule(const Notification& n) override;
  // The ones not yet due.
  std::vector<Notification> pending() const override;
  void askPermission() override;

 private:
  Clock& clock_;
  std::vector<Notification> pending_;
};

// Writes the save folder through to IndexedDB. Flushes never overlap: one asked
// for while another runs starts when that one is done. Does nothing when the
// saved town could not be loaded at start, so a failed load never overwrites it.
void flushSaves();
// False when the page could not load the saves from IndexedDB.
bool savesPersistent();

}  // namespace qh::web
