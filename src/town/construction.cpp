#include "town/piece_cells.hpp"

namespace pieces {

qh::Sequence construction(Town& t, qh::vec3 at) {
  qh::Handle<qh::GameObject> box(spawn(t, t.boxPref, at));
  spawn(t, t.smokePref, at);
  t.reach().makeSoundBuild();
  t.building = true;

  co_await qh::wait(2.0);

  if (box) box->destroy();
  // Every build runs on the controller or on the piece, which a reload takes
  // away with the town before this step could run: the town is still here.
  t.building = false;
}

}  // namespace pieces
