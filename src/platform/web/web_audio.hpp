#pragma once

namespace qh::web {

// Browsers hold sound back until the player first touches the page. Call once
// the sound device is open: its Web Audio context then resumes on the next
// touch end, click or key, however often the browser suspends it again.
void resumeSoundOnGestures();

}  // namespace qh::web
