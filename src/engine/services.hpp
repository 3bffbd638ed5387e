#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.hpp"

namespace qh {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t unixTime() = 0;  // whole seconds since 1970-01-01 UTC
};

class Device {
 public:
  virtual ~Device() = default;
  virtual std::string systemLanguage() = 0;  // e.g. "English", "Spanish", "ChineseSimplified"
  virtual int memoryMB() = 0;
  virtual void openURL(const std::string& url) = 0;
  // A newer build of the game is downloaded and starts the next time the game
  // opens (the browser's home-screen app); this one plays on until then.
  virtual bool updateReady() { return false; }
};

class Random {
 public:
  virtual ~Random() = default;
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  virtual int range(int minInclusive, int maxExclusive) = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  virtual std::filesystem::path saveFolder() = 0;
  // Whether each frame ends with its saves in the folder. Otherwise a thread
  // writes them while the game plays on.
  virtual bool durableEachFrame() { return false; }
};

struct Locale {
  std::string code;  // "en", "es", "zh-Hans", ...
  std::string name;  // the language's own name
};

// String tables per locale; the platform decides when initialisation completes.
class Localization {
 public:
  virtual ~Localization() = default;
  virtual bool initialized() = 0;
  virtual const std::vector<Locale>& locales() = 0;  // ordered
  virtual void selectLocale(int index) = 0;
  virtual int selectedLocale() = 0;  // -1 before a selection
  virtual std::string text(const std::string& key) = 0;  // key itself when missing
};

// Default localisation: tables added by content, initialised on demand.
class TableLocalization : public Localization {
 public:
  void addLocale(Locale locale, std::map<std::string, std::string> table);
  void setInitialized(bool v) { initialized_ = v; }
  bool initialized() override { return initialized_; }
  const std::vector<Locale>& locales() override { return locales_; }
  void selectLocale(int index) override;
  int selectedLocale() override { return selected_; }
  std::string text(const std::string& key) override;

 private:
  bool initialized_ = true;
  std::vector<Locale> locales_;
  std::vector<std::map<std::string, std::string>> tables_;
  int selected_ = -1;
};

struct Notification {
  double delaySeconds = 0;
  int64_t due = 0;  // Unix seconds when it shows: the clock at scheduling plus the delay
  std::string title;
  std::string message;
  Color iconColor{1, 1, 1, 1};
  std::string iconKind;  // small icon name, e.g. "icon_0"
};

// The device's local notification scheduler. A backend that cannot deliver
// reminders keeps nothing pending, so the game never claims one it cannot show.
class Notifications {
 public:
  virtual ~Notifications() = default;
  virtual void cancelAll() = 0;
  virtual void schedule(const Notification& n) = 0;
  // What is still to show, in the order it was scheduled.
  virtual std::vector<Notification> pending() const = 0;
  // The player has just done what reminders are about (collected taxes), by their
  // own tap: the moment to ask for permission where the platform needs one.
  virtual void askPermission() {}
};

// What the player hands on or keeps. Desktop: the clipboard and the pictures
// folder; browser: the share sheet, a copied link or a download; headless: a
// record of what was asked.
class Sharing {
 public:
  virtual ~Sharing() = default;
  // Offers a town code to the player; false when it could not be handed on.
  virtual bool shareTown(const std::string& code) = 0;
  // A picture of the next frame drawn, at twice the screen's resolution. `done`
  // runs once with the name to show the player, or an empty name on failure.
  virtual void takePhoto(std::function<void(std::string)> done) = 0;
  // Offers a 3D model of the town (a .glb file's bytes) to the player: the
  // name to show them, or an empty one when it could not be handed on.
  virtual std::string offerModel(const std::vector<unsigned char>& glb) { return {}; }
  // A picture of the town in view for the album: the next frame drawn without
  // the interface, `longSide` pixels on its long side, as a PNG. `done` runs
  // once, with no bytes where nothing is drawn.
  virtual void takeTownPicture(int longSide, std::function<void(std::vector<uint8_t>)> done) { done({}); }
};

// Sharing whose photo is drawn by a frame loop: the request waits here until the
// loop takes it, once the frame is drawn.
class FramePhotoSharing : public Sharing {
 public:
  void takePhoto(std::function<void(std::string)> done) final { pending_ = std::move(done); }
  // The photo asked for since the last frame, if any.
  std::function<void(std::string)> takeRequest() { return std::exchange(pending_, {}); }
  void takeTownPicture(int longSide, std::function<void(std::vector<uint8_t>)> done) final {
    pictureSize_ = longSide;
    picture_ = std::move(done);
  }
  // The town picture asked for since the last frame, if any, and its long side.
  std::function<void(std::vector<uint8_t>)> takePictureRequest(int* longSide) {
    *longSide = pictureSize_;
    return std::exchange(picture_, {});
  }

 private:
  std::function<void(std::string)> pending_;
  std::function<void(std::vector<uint8_t>)> picture_;
  int pictureSize_ = 0;
};

// The set of device services a backend provides. All pointers are set by the
// backend before the scene starts; the engine never owns them.
struct Services {
  Clock* clock = nullptr;
  Device* device = nullptr;
  Random* random = nullptr;
  Storage* storage = nullptr;
  Localization* localization = nullptr;
  Notifications* notifications = nullptr;
  Sharing* sharing = nullptr;
};

}  // namespace qh
