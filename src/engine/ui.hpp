#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render_data.hpp"

namespace qh {

// A sprite: a named image. Content may fill `texture` late (palette images are
// rendered from the models once the renderer runs); headless leaves it empty.
struct Sprite {
  std::string name;
  TextureRef texture;
  vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1 inside the texture
  // Sliced sprites: the left, bottom, right and top margins in texels keep their
  // size (borderUnits canvas units a texel) however the image is stretched; only
  // the middle stretches. All zero: the whole sprite stretches.
  vec4 border{0.0f};
  float borderUnits = 1.0f;
  // Optional recipe for sprites drawn from a model: the renderer fills `texture`.
  PrefabRef model;
  MaterialRef modelMaterial;
};
using SpriteRef = std::shared_ptr<Sprite>;

// The root of a screen-space UI tree. Its children are laid out in a reference
// resolution scaled to fit the screen's safe area: by its height on a wide screen,
// by its width on a narrow one, so the whole layout shows on every window. The
// edges of the safe area are what its children anchor to.
class Canvas : public Component {
 public:
  vec2 referenceResolution{1920.0f, 1080.0f};
  // When set, the reference on a safe area taller than wide (a phone held
  // upright), so the layout keeps its finger size there too.
  vec2 portraitResolution{0.0f};
  bool portrait() const;
  vec2 reference() const;  // the one in use now
  // Canvas units to screen pixels for the engine's current screen.
  float scaleFactor() const;
  vec2 size() const;  // the whole screen in canvas units
  struct Area {
    vec2 centre;  // from the screen's centre, canvas units
    vec2 size;
  };
  Area safeArea() const;  // the part of the screen nothing covers
  int sortOrder = 0;  // higher draws on top
};

// A rectangle in canvas units centred on its object's position. `anchor` places
// the object's origin inside the parent's rect (0,0 bottom-left .. 1,1 top-right,
// default the centre), so edge-bound panels follow the canvas width.
class UIRect : public Component {
 public:
  vec2 size{100.0f, 100.0f};
  vec2 anchor{0.5f, 0.5f};
  // The rect on screen in pixels (min, max), with scales through the parents.
  vec4 screenRect() const;
  // The same from a matrix into the canvas object's space, the canvas's half size
  // and its scale, for walks of a canvas that carry them down (the UI raycast).
  vec4 screenRect(const mat4& toCanvas, vec2 canvasHalf, float canvasScale) const;
  // Canvas this element belongs to, if any.
  Canvas* canvas() const;
  // The scale, at most 1, at which the rect fits its canvas's safe area with
  // `margin` canvas units to spare each way.
  float fitScale(float margin) const;
};

class UIImage : public Component {
 public:
  SpriteRef sprite;  // none: a flat rectangle of `color`
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  // A soft shadow drawn under the image: `shadow` (sliced) stretched over the rect
  // grown by `shadowSpread` each way and moved by `shadowOffset`, canvas units.
  SpriteRef shadow;
  float shadowSpread = 0.0f;
  vec2 shadowOffset{0.0f};
};

enum class TextAlign { Left, Center, Right };

// A label. With a `key` it shows that key's text in the selected language (the
// content's string tables, content/strings.cpp); "{}" in that text stands for
// `text`, so "Level {}" with text "3" reads "Level 3" in every language. Without
// a key it shows `text` as it stands (figures, names).
class UIText : public Component {
 public:
  std::string text;  // shown as it stands when `key` is empty
  std::string key;   // localisation key: shows the selected locale's text
  float fontSize = 36.0f;  // canvas units
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
  bool raycastTarget = false;
  // A figure: runs of more than three digits show grouped as the selected language
  // groups them ("number.group" in the tables: 1,880,708 or 1.880.708); `text`
  // itself keeps the plain digits the dump and the scripts read.
  bool groupDigits = false;
  // Words too big for the rect shrink down to `smallest` (canvas units; 0 keeps
  // `fontSize`), then wrap, then give way to the shorter words of `key` + ".short".
  float smallest = 0.0f;
  // What is displayed: the localised text for `key`, else `text`, its figures grouped.
  std::string displayed() const;
  // The same with plain digits, as the state dump and the scripts read it.
  std::string plain() const;
  // The shorter words for a rect too small, empty when the tables have none.
  std::string shorter() const;
};

// A button: press and release over its UI element calls onClick.
class UIButton : public Component {
 public:
  std::function<void()> onClick;
  bool interactable = true;
  // The operation name it is bound to ("buttonWall", "buttonsColors:3") so tests
  // and scripts can press it by name.
  std::string binding;
  void pointerDown() override { pressed = true; }
  void pointerUp() override { pressed = false; }
  bool pressed = false;
};

}  // namespace qh
