#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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
  // The page's service worker holds a newer build, waiting for the next start.
  bool updateReady() override;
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

// A town goes out as a link to this page with the code after #visit=, through
// the share sheet where the browser has one, else to the clipboard. A photo is
// drawn by the frame loop after the request and leaves as a PNG: the share
// sheet where it takes files, else a download. A 3D model leaves the same way.
class WebSharing : public FramePhotoSharing {
 public:
  bool shareTown(const std::string& code) override;
  std::string offerModel(const std::vector<unsigned char>& glb) override;
};

// Hands RGBA rows (bottom to top) to the page, which offers them as a PNG.
// The file name the player will see, or empty when the page cannot take it.
std::string offerPhoto(int width, int height, const std::vector<uint8_t>& rgba);

// The town code of a #visit= link this page was opened with ("" for none). The
// link is taken off the address at once, so a reload plays the player's town.
std::string takeVisitLink();

// Writes the save folder through to IndexedDB. Flushes never overlap: one asked
// for while another runs starts when that one is done. Does nothing when the
// saved town could not be loaded at start, so a failed load never overwrites it.
void flushSaves();
// The file at `url` (beside the page) fetched into the file system at `path`:
// true once it is there. The first call starts the fetch; a fetch that failed
// is tried again by a call a few seconds later.
bool fileFetched(const std::string& url, const std::string& path);
// Whether the page's next visit should fetch the CJK font along with the game,
// as this one's language needs it.
void keepCjkHint(bool wanted);

// False when the page could not load the saves from IndexedDB.
bool savesPersistent();

}  // namespace qh::web
