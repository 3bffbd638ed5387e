#pragma once
// The desktop's hands for sharing: town codes go to the clipboard, photos to the
// user's pictures folder. The window loop draws a photo asked for here.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services.hpp"

namespace qh::desktop {

// `xdg-user-dir PICTURES` (run without a shell), else ~/Pictures; empty when
// there is no home either.
std::filesystem::path picturesFolder();

// A new file name in `folder` for a photo taken at `unixSeconds`:
// quayholm-YYYYMMDD-HHMMSS.png, with -2, -3... when one is there already;
// `extension` ".glb" names a 3D model the same way.
std::filesystem::path photoPath(const std::filesystem::path& folder, int64_t unixSeconds,
                                const std::string& extension = ".png");

class DesktopSharing : public FramePhotoSharing {
 public:
  bool shareTown(const std::string& code) override;
  // Into the pictures folder under Quayholm/, beside the photos.
  std::string offerModel(const std::vector<unsigned char>& glb) override;
};

}  // namespace qh::desktop
