#include "platform/web/web_services.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/common/locale.hpp"

namespace {

// Returns a malloc'd copy of navigator.language ("" when the browser gives none).
EM_JS(char*, qh_js_language, (), {
  var tag = (typeof navigator !== 'undefined' && (navigator.language ||
             (navigator.languages && navigator.languages[0]))) || "";
  var n = lengthBytesUTF8(tag) + 1;
  var p = _malloc(n);
  stringToUTF8(tag, p, n);
  return p;
});

// navigator.deviceMemory is in GiB and rounded by the browser; 0 when unknown.
EM_JS(double, qh_js_device_memory_gb, (), {
  var gb = (typeof navigator !== 'undefined') ? navigator.deviceMemory : undefined;
  return (typeof gb === 'number' && gb > 0) ? gb : 0;
});

EM_JS(int, qh_js_update_ready, (), {
  return Module.qhUpdateWaiting ? 1 : 0;
});

EM_JS(void, qh_js_open_tab, (const char* url), {
  var w = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  if (w) w.opener = null;
});

EM_JS(void, qh_js_flush_saves, (), {
  if (Module.qhFlushSaves) Module.qhFlushSaves();
});

EM_JS(void, qh_js_reminders_cancel, (), {
  if (Module.qhReminders) Module.qhReminders.cancelAll();
});

EM_JS(void, qh_js_reminder, (double delayMs, const char* title, const char* body), {
  if (Module.qhReminders) Module.qhReminders.schedule(delayMs, UTF8ToString(title), UTF8ToString(body));
});

EM_JS(void, qh_js_ask_notify, (), {
  if (Module.qhReminders) Module.qhReminders.askPermission();
});

EM_JS(int, qh_js_saves_persistent, (), {
  return Module.qhSavesLoaded ? 1 : 0;
});

EM_JS(int, qh_js_share_town, (const char* code), {
  return Module.qhShareTown ? (Module.qhShareTown(UTF8ToString(code)) ? 1 : 0) : 0;
});

// A malloc'd file name, or null when the page has no way to offer the photo.
EM_JS(char*, qh_js_offer_photo, (const uint8_t* rgba, int width, int height), {
  var name = Module.qhOfferPhoto ? Module.qhOfferPhoto(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height) : '';
  if (!name) return 0;
  var n = lengthBytesUTF8(name) + 1;
  var p = _malloc(n);
  stringToUTF8(name, p, n);
  return p;
});

// A malloc'd file name, or null when the page has no way to offer the model.
EM_JS(char*, qh_js_offer_model, (const unsigned char* bytes, int length), {
  var name = Module.qhOfferModel ? Module.qhOfferModel(HEAPU8.slice(bytes, bytes + length)) : '';
  if (!name) return 0;
  var n = lengthBytesUTF8(name) + 1;
  var p = _malloc(n);
  stringToUTF8(name, p, n);
  return p;
});

EM_JS(char*, qh_js_take_visit_link, (), {
  var hash = (typeof location !== 'undefined' && location.hash) || '';
  if (hash.indexOf('#visit=') !== 0) return 0;
  try {
    history.replaceState(history.state, '', location.pathname + location.search);
  } catch (e) {
    location.hash = '';
  }
  var n = lengthBytesUTF8(hash) + 1;
  var p = _malloc(n);
  stringToUTF8(hash, p, n);
  return p;
});

// 1 once the file fetched from `url` is at `path`, 0 while it is on its way.
EM_JS(int, qh_js_fetch_file, (const char* url, const char* path), {
  return Module.qhFetchFile ? Module.qhFetchFile(UTF8ToString(url), UTF8ToString(path)) : 0;
});

EM_JS(void, qh_js_keep_cjk_hint, (int wanted), {
  if (Module.qhKeepCjkHint) Module.qhKeepCjkHint(!!wanted);
});

std::string takeString(char* p) {
  std::string s = p ? p : "";
  std::free(p);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

}  // namespace

namespace qh::web {

int64_t WebClock::unixTime() {
  return static_cast<int64_t>(std::time(nullptr));
}

std::string WebDevice::systemLanguage() {
  return platform::languageFromLocale(takeString(qh_js_language()));
}

int WebDevice::memoryMB() {
  const double gb = qh_js_device_memory_gb();
  // No hint (Firefox, Safari): assume the most the hint ever reports.
  if (gb <= 0) return 8192;
  return static_cast<int>(std::lround(gb * 1024.0));
}

void WebDevice::openURL(const std::string& url) {
  const std::string l = lower(url.substr(0, 8));
  if (l.rfind("https://", 0) != 0 && l.rfind("http://", 0) != 0) return;
  qh_js_open_tab(url.c_str());
}

bool WebDevice::updateReady() { return qh_js_update_ready() != 0; }

bool WebSharing::shareTown(const std::string& code) { return qh_js_share_town(code.c_str()) != 0; }

std::string WebSharing::offerModel(const std::vector<unsigned char>& glb) {
  if (glb.empty()) return {};
  return takeString(qh_js_offer_model(glb.data(), static_cast<int>(glb.size())));
}

std::string offerPhoto(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return {};
  return takeString(qh_js_offer_photo(rgba.data(), width, height));
}

std::string takeVisitLink() { return takeString(qh_js_take_visit_link()); }

void flushSaves() { qh_js_flush_saves(); }

bool fileFetched(const std::string& url, const std::string& path) {
  return qh_js_fetch_file(url.c_str(), path.c_str()) != 0;
}

void keepCjkHint(bool wanted) { qh_js_keep_cjk_hint(wanted ? 1 : 0); }

bool savesPersistent() { return qh_js_saves_persistent() != 0; }

void WebNotifications::cancelAll() {
  pending_.clear();
  qh_js_reminders_cancel();
}

void WebNotifications::schedule(const Notification& n) {
  pending_.push_back(n);
  qh_js_reminder(n.delaySeconds * 1000.0, n.title.c_str(), n.message.c_str());
}

std::vector<Notification> WebNotifications::pending() const {
  const int64_t now = clock_.unixTime();
  std::vector<Notification> out;
  for (const auto& n : pending_)
    if (n.due > now) out.push_back(n);
  return out;
}

void WebNotifications::askPermission() { qh_js_ask_notify(); }

}  // namespace qh::web
