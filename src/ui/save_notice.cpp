#include "ui/save_notice.hpp"

#include "save/player_data.hpp"
#include "ui/menus.hpp"

using namespace qh;

namespace {
SaveNotice* banner = nullptr;  // the scene's banner; a reload makes a new one
}

SaveNotice::~SaveNotice() {
  if (banner != this) return;
  banner = nullptr;
  PlayerData::setOnNotice({});
}

void SaveNotice::created() {
  banner = this;
  PlayerData::setOnNotice([] {
    if (banner) banner->refresh();
  });
  refresh();
}

void SaveNotice::refresh() {
  const std::string key = PlayerData::status().noticeKey();
  if (label) label->key = key;
  gameObject().setActive(!key.empty());
}

// A failed save is tried again; a notice about kept files has been read. Both
// wait for the next frame: a banner gone within its own tap would let the same
// release reach the town under it.
void Menus::buttonSaveNotice() { startSequence(saveNoticeTapped()); }

Sequence Menus::saveNoticeTapped() {
  co_await nextFrame();
  if (PlayerData::status().failing)
    PlayerData::retrySaves();
  else
    PlayerData::dismissNotice();
}
