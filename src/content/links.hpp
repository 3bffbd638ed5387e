#pragma once
// The pages the game links to, in one place. The credits' rating button and a good
// rating open the game's own page; the menu's other-game button opens the other
// one. An empty address hides the button that would open it (docs/interface.md).
namespace qh::content {

inline constexpr const char* kGamePage = "https://quayholm.org/";
inline constexpr const char* kOtherGamePage = kGamePage;

}  // namespace qh::content
