#include "town/piece_cells.hpp"

namespace pieces {

qh::Sequence construction(qh::vec3 at) {
  Admin& a = admin();
  qh::Handle<qh::GameObject> box(spawn(a.boxPref, at));
  spawn(a.smokePref, at);
  a.ambience.makeSoundBuild();
  a.building = true;

  co_await qh::wait(2.0);

  if (box) box->destroy();
  // A reload during the wait leaves a new controller, which starts unheld.
  if (Admin::admin) Admin::admin->building = false;
}

}  // namespace pieces
