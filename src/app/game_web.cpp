// The game in a browser: WebGL2 on the page's canvas, the browser's frame
// callback as the loop, saves on IndexedDB.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.hpp"
#include "content/scene_main.hpp"
#include "content/strings.hpp"
#include "engine/engine.hpp"
#include "game/bindings.hpp"
#include "game/admin.hpp"
#include "game/state_dump.hpp"
#include "platform/sdl/openal_audio.hpp"
#include "platform/web/web_audio.hpp"
#include "platform/web/web_canvas.hpp"
#include "platform/common/random.hpp"
#include "platform/web/web_services.hpp"
#include "render/gl.hpp"
#include "render/renderer.hpp"
#include "render/scene_scale.hpp"
#include "render/text.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"
#include "ui/camera.hpp"

namespace {

EM_JS(void, qh_js_status, (const char* text), {
  if (Module.qhSetStatus) Module.qhSetStatus(UTF8ToString(text));
});

EM_JS(void, qh_js_first_frame, (), {
  if (Module.qhOnFirstFrame) Module.qhOnFirstFrame();
});

// Frame statistics the page can read without asking the game: game frames run
// and the scene's pixels per point.
EM_JS(void, qh_js_frame_stats, (double frames, double sceneRatio), {
  Module.qhFrames = frames;
  Module.qhSceneRatio = sceneRatio;
});

struct WebGame {
  qh::web::WebClock clock;
  qh::web::WebDevice device;
  qh::platform::SystemRandom random;
  qh::web::WebStorage storage;
  qh::TableLocalization localization;
  qh::web::WebNotifications notifications{clock};
  qh::web::WebSharing sharing;
  std::unique_ptr<qh::app::Session> session;
  qh::Engine* engine = nullptr;  // the session's, once it has started
  std::unique_ptr<qh::web::WebCanvas> canvas;
  std::unique_ptr<qh::desktop::OpenAlAudio> audio;
  std::unique_ptr<qh::render::Renderer> renderer;
  double lastFrame = -1;
  double nextFrame = 0;
  double lastCallback = -1;
  double settledAt = -1;  // the loading cover gone: frame times count from a second later
  int64_t frames = 0;  // game frames run
  // The scene's pixels per point, from the frame times: a slow phone draws
  // the town at fewer pixels and the interface still sharp.
  qh::render::SceneScale sceneScale{30};
  bool drawn = false;
  int locale = -1;  // the selected one, as the page last heard of it
};

WebGame* game = nullptr;

// Q / E and the arrow keys hold the camera's rotate button, as on desktop.
RotateKeys rotateKeys;

int turnOfKey(const EmscriptenKeyboardEvent& e) {
  const std::string code = e.code;
  if (code == "KeyQ" || code == "ArrowLeft") return -1;
  if (code == "KeyE" || code == "ArrowRight") return 1;
  return 0;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  const std::string code = e->code;
  if ((e->ctrlKey || e->metaKey) && (code == "KeyZ" || code == "KeyY")) {
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && game && game->engine)
      qh::game::pressShown(*game->engine, code == "KeyY" || e->shiftKey ? "buttonRedo" : "buttonUndo");
    return EM_TRUE;
  }
  const int sign = turnOfKey(*e);
  if (!sign || !game || !game->engine) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    if (!e->repeat) rotateKeys.press(*game->engine, sign);
  } else {
    rotateKeys.release(*game->engine, sign);
  }
  return EM_TRUE;
}

// Shaders, buffers and the glyph atlas live on the GPU: made at start and again
// after the browser has taken the context away and given it back.
bool startRenderer(WebGame& g) {
  // The old renderer's deletes hit names of the lost context; their errors
  // are no concern of the new one.
  g.renderer.reset();
  while (glGetError() != GL_NO_ERROR) {
  }
  auto r = std::make_unique<qh::render::Renderer>();
  std::string error;
  // The page packs the Latin font and the CJK characters of the languages'
  // names; the whole CJK font comes when a language or a label needs it.
  std::vector<std::string> fonts;
  for (const auto& p : qh::render::defaultFontPaths())
    if (p != qh::render::cjkFontPath()) fonts.push_back(p);
  fonts.push_back(QH_WEB_NAMES_FONT);
  r->setLateFont(qh::render::cjkFontPath(), qh::render::localeNeedsCjk,
                 [] { return qh::web::fileFetched(QH_WEB_CJK_URL, qh::render::cjkFontPath()); });
  if (!r->init(&error, fonts)) {
    std::fprintf(stderr, "Quayholm: %s\n", error.c_str());
    qh_js_status(("The game could not start: " + error).c_str());
    return false;
  }
  g.renderer = std::move(r);
  return true;
}

// Draws the frame again at `w` x `h` (less where the GPU cannot hold that many
// pixels, keeping the shape) and hands it to the page. The file name shown to
// the player, or empty when no picture could be made.
std::string takePhoto(WebGame& g, int w, int h) {
  GLint most = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  most = std::min({most, viewport[0], viewport[1]});
  if (most > 0 && std::max(w, h) > most) {
    const double shrink = static_cast<double>(most) / std::max(w, h);
    w = std::max(1, static_cast<int>(w * shrink));
    h = std::max(1, static_cast<int>(h * shrink));
  }
  std::string error;
  qh::render::RenderTarget shot;
  if (!shot.create(w, h, &error)) {
    std::fprintf(stderr, "Quayholm: cannot draw a photo: %s\n", error.c_str());
    return {};
  }
  // A photo draws its town at its own full size, whatever the screen's cap.
  g.renderer->setPixelRatio(1.0f);
  g.renderer->render(*g.engine, shot.framebuffer(), w, h);
  g.renderer->setPixelRatio(g.canvas->pixelRatio());
  std::string name = qh::web::offerPhoto(w, h, g.renderer->readPixels(shot.framebuffer(), w, h));
  if (name.empty()) std::fprintf(stderr, "Quayholm: this browser cannot make a picture\n");
  return name;
}

// A #visit= link plays the town in it instead of the player's; a code that will
// not open says why at the start and leaves the player at home.
void startVisitFromLink() {
  const std::string link = qh::web::takeVisitLink();
  if (link.empty()) return;
  const auto e = Visit::startVisit(link, qh::web::kSaveFolder);
  if (e == qh::towncode::Error::none) return;
  Visit::pendingNotice() = "visit.bad";
  Visit::pendingNoticeDetail() = qh::towncode::message(e);
}

void frame() {
  WebGame& g = *game;
  const double now = emscripten_get_now() / 1000.0;
  const double sinceCallback = g.lastCallback < 0 ? 0.0 : now - g.lastCallback;
  g.lastCallback = now;
  const int fps = g.engine->targetFrameRate();
  if (fps > 0) {
    // Hold the game's own frame rate on faster displays. Frames are due on a
    // fixed beat, so a display that is no multiple of it still averages it;
    // the slack keeps a frame that comes a hair early.
    const double period = 1.0 / fps;
    if (g.nextFrame > 0 && now + 0.004 < g.nextFrame) {
      if (g.settledAt >= 0 && now - g.settledAt > 1.0)
        g.sceneScale.callback(sinceCallback, false, g.canvas->pixelRatio());
      return;
    }
    g.nextFrame = (g.nextFrame > 0 && now - g.nextFrame < period) ? g.nextFrame + period
                                                                  : now + period;
  }
  // A tab in the background gets no frames; the game resumes, not races.
  const double dt = g.lastFrame < 0 ? 1.0 / 30.0 : std::min(now - g.lastFrame, 0.25);
  g.lastFrame = now;

  g.canvas->beginFrame(now);
  g.engine->frame(dt);
  if (const int l = g.localization.selectedLocale();
      l != g.locale && l >= 0 && l < static_cast<int>(g.localization.locales().size())) {
    g.locale = l;
    qh::web::keepCjkHint(qh::render::localeNeedsCjk(g.localization.locales()[static_cast<size_t>(l)].code));
  }
  ++g.frames;
  // A start's own slow frames (the loading cover, the songs made after it)
  // say nothing of the town's.
  if (g.settledAt < 0 && Admin::admin && !(Admin::admin->hints.PanelLoad && Admin::admin->hints.PanelLoad->activeInHierarchy()))
    g.settledAt = now;
  float sceneRatio = g.settledAt >= 0 && now - g.settledAt > 1.0
                         ? g.sceneScale.callback(sinceCallback, true, g.canvas->pixelRatio())
                         : g.sceneScale.ratio(g.canvas->pixelRatio());
  if (g.canvas->multisampled()) sceneRatio = g.canvas->pixelRatio();
  g.engine->sceneRatio = std::min(sceneRatio, g.canvas->pixelRatio());
  qh_js_frame_stats(static_cast<double>(g.frames), g.engine->sceneRatio);
  if (g.canvas->takeRestored() && !startRenderer(g)) return;
  if (!g.canvas->contextLost() && g.renderer) {
    g.renderer->setPixelRatio(g.canvas->pixelRatio());
    g.renderer->setScenePixelRatio(sceneRatio);
    g.renderer->render(*g.engine, 0, g.canvas->width(), g.canvas->height());
    if (auto done = g.sharing.takeRequest()) done(takePhoto(g, g.canvas->width() * 2, g.canvas->height() * 2));
    int longSide = 0;
    if (auto done = g.sharing.takePictureRequest(&longSide))
      done(qh::render::townPicture(*g.renderer, *g.engine, g.canvas->width(), g.canvas->height(), longSide));
    if (!g.drawn) {
      g.drawn = true;
      qh_js_first_frame();
    } else if (g.audio) {
      g.audio->makeWaiting();
    }
  }
}

}  // namespace

// What a page or a browser test can ask of the running game.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* qh_state_json() {
  static std::string out;
  std::ostringstream o;
  Admin* a = Admin::admin;
  if (!game || !game->engine || !a) {
    out = "{\"ready\":false}";
    return out.c_str();
  }
  qh::Engine& e = *game->engine;
  o << "{\"ready\":true";
  o << ",\"loading\":" << (a->hints.PanelLoad && a->hints.PanelLoad->activeInHierarchy() ? "true" : "false");
  o << ",\"building\":" << (a->town.building ? "true" : "false");
  o << ",\"immobile\":" << (a->tools.immobile ? "true" : "false");
  o << ",\"crowns\":" << a->economy.crowns << ",\"goldTotal\":" << a->economy.goldTotal
    << ",\"goldCost\":" << a->economy.goldCost << ",\"diamonds\":" << a->economy.diamonds
    << ",\"level\":" << a->economy.level << ",\"language\":" << a->menus.language
    << ",\"type\":" << int(a->tools.type) << ",\"select\":" << (a->tools.select ? "true" : "false");
  o << ",\"screen\":[" << e.screen().width << "," << e.screen().height << "]";
  o << ",\"renderScale\":" << e.renderScale << ",\"sceneRatio\":" << e.sceneRatio
    << ",\"frames\":" << game->frames;
  {
    const int l = game->localization.selectedLocale();
    const auto& locales = game->localization.locales();
    o << ",\"locale\":\"" << (l >= 0 && l < static_cast<int>(locales.size()) ? locales[l].code : "")
      << "\"";
  }
  if (game->renderer)
    o << ",\"fonts\":" << game->renderer->fontsLoaded()
      << ",\"glyphsMissing\":" << game->renderer->stats().glyphsMissing;
  o << ",\"simpleWater\":" << (a->ambience.water2 && a->ambience.water2->activeInHierarchy() ? "true" : "false");
  if (qh::Camera* cam = e.mainCamera()) {
    const qh::vec3 p = cam->gameObject().position();
    o << ",\"camera\":{\"x\":" << p.x << ",\"y\":" << p.y << ",\"z\":" << p.z
      << ",\"size\":" << cam->orthographicSize << "}";
  }
  o << ",\"cells\":[";
  bool first = true;
  const qh::ByteGrid3& g = a->town.cubesByt;
  for (int x = 0; x < g.lx; ++x)
    for (int y = 0; y < g.ly; ++y)
      for (int z = 0; z < g.lz; ++z)
        if (uint8_t c = g(x, y, z)) {
          o << (first ? "" : ",") << "[" << x << "," << y << "," << z << "," << int(c) << "]";
          first = false;
        }
  o << "]}";
  out = o.str();
  return out.c_str();
}

// The whole game state, as the headless dump writes it: for bug reports and
// checks from the page.
EMSCRIPTEN_KEEPALIVE const char* qh_game_json() {
  static std::string out;
  out = (game && game->engine && Admin::admin) ? qh::game::stateJson(*game->engine, *Admin::admin)
                                               : std::string("null");
  return out.c_str();
}

// The screen rect (device pixels, origin bottom-left) of the shown button bound
// to `binding`, as [x0, y0, x1, y1], or null.
EMSCRIPTEN_KEEPALIVE const char* qh_button_rect(const char* binding) {
  static std::string out;
  out = "null";
  if (!game || !game->engine || !binding) return out.c_str();
  // The rect a scripted press aims at: the button's own, else its first child's.
  qh::UIButton* b = game->engine->shownButton(binding);
  const qh::UIRect* r = b ? b->gameObject().getComponentInChildren<qh::UIRect>() : nullptr;
  if (!r) return out.c_str();
  const qh::vec4 s = r->screenRect();
  std::ostringstream o;
  o << "[" << s.x << "," << s.y << "," << s.z << "," << s.w << "]";
  out = o.str();
  return out.c_str();
}

// Runs the operation bound to `binding` as a scripted press does, shown or not:
// for checks of buttons whose panel a test cannot reach by taps. False when no
// operation has that binding.
EMSCRIPTEN_KEEPALIVE int qh_press(const char* binding) {
  if (!game || !game->engine || !Admin::admin || !binding) return 0;
  const auto op = qh::game::operationFor(binding);
  if (!op) return 0;
  op();
  return 1;
}

// Every shown button: its binding and its screen rect (device pixels, origin
// bottom-left), for the page's checks of touch sizes and the safe area.
EMSCRIPTEN_KEEPALIVE const char* qh_buttons_json() {
  static std::string out;
  out = "[]";
  if (!game || !game->engine) return out.c_str();
  std::ostringstream o;
  o << "[";
  bool first = true;
  for (qh::GameObject* obj : game->engine->allObjects()) {
    if (!obj->activeInHierarchy()) continue;
    auto* b = obj->getComponent<qh::UIButton>();
    auto* r = obj->getComponent<qh::UIRect>();
    if (!b || !r) continue;
    const qh::vec4 s = r->screenRect();
    o << (first ? "" : ",") << "{\"binding\":\"" << b->binding << "\",\"name\":\"" << obj->name()
      << "\",\"rect\":[" << s.x << "," << s.y << "," << s.z << "," << s.w << "]}";
    first = false;
  }
  o << "]";
  out = o.str();
  return out.c_str();
}

// Where a world point shows on the screen (device pixels, origin bottom-left).
EMSCRIPTEN_KEEPALIVE const char* qh_world_to_screen(float x, float y, float z) {
  static std::string out;
  out = "null";
  if (!game || !game->engine) return out.c_str();
  if (qh::Camera* cam = game->engine->mainCamera()) {
    const qh::vec2 p = cam->worldToScreenPoint(qh::vec3(x, y, z));
    std::ostringstream o;
    o << "[" << p.x << "," << p.y << "]";
    out = o.str();
  }
  return out.c_str();
}

}  // extern "C"

int main() {
  game = new WebGame();
  WebGame& g = *game;

  qh::content::addStringTables(g.localization);
  qh::PlayerData::setOnSaved([] { qh::web::flushSaves(); });

  qh::app::Session::Backend backend;
  backend.services = [] {
    WebGame& g = *game;
    qh::Services services;
    services.clock = &g.clock;
    services.device = &g.device;
    services.random = &g.random;
    services.storage = &g.storage;
    services.localization = &g.localization;
    services.notifications = &g.notifications;
    services.sharing = &g.sharing;
    return services;
  };
  backend.prepare = [](qh::Engine& engine) {
    WebGame& g = *game;
    g.engine = &engine;
    g.canvas = std::make_unique<qh::web::WebCanvas>(engine, "#canvas");
    if (!g.canvas->createContext()) {
      qh_js_status("This browser cannot show the game: WebGL 2 is not available.");
      return false;
    }
    if (!startRenderer(g)) return false;
    g.audio = std::make_unique<qh::desktop::OpenAlAudio>();
    if (g.audio->ok()) {
      // The songs are made a frame after the first one is shown, not before it:
      // the browser plays no sound before the player's first touch anyway.
      g.audio->setMakeLater(true);
      qh::web::resumeSoundOnGestures();
      engine.setAudioBackend(g.audio.get());
    } else {
      std::fprintf(stderr, "Quayholm: %s\n", g.audio->error().c_str());
    }
    startVisitFromLink();
    return true;
  };
  g.session = std::make_unique<qh::app::Session>(std::move(backend));
  if (!g.session->start()) return 1;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
#endif  // __EMSCRIPTEN__
