#include "platform/web/web_audio.hpp"

#include <emscripten.h>

namespace {

// The context emscripten's OpenAL made; the page's gesture hook resumes it.
EM_JS(void, qh_js_register_audio, (), {
  if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
  Module.qhAudioContexts = Module.qhAudioContexts || [];
  Module.qhAudioContexts.push(AL.currentCtx.audioCtx);
});

}  // namespace

namespace qh::web {

void resumeSoundOnGestures() { qh_js_register_audio(); }

}  // namespace qh::web
