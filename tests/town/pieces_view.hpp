/*
 * Reads the pieces of a town back from the scene as text and checks them against the codes in the
 * grid. The small helpers each describe one kind of part, and viewTown joins their words into a
 * TownView, so that two towns, such as one before and one after a restart, compare with == and
 * print readably. brokenRules works the other way: it derives from neighbouring codes what a piece
 * should show and reports each mismatch. Neither advances time, so both judge the town at the
 * moment of the call.
 */
#pragma once
// What the player sees of the pieces, read back from the scene, and the rules
// the town must keep between taps.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pieces_fixture.hpp"

namespace pieces_test {

// Only the object's own active flag counts, not its parents'. An object whose destruction was
// requested is treated as gone even while its handle still leads to it.
inline bool visible(const qh::Handle<GameObject>& h) {
  return h && h->activeSelf() && !h->destroyRequested();
}
// Weaker than visible: a part that is merely switched off still counts. Wall models are judged by
// this, because a side against a block must have no model at all.
inline bool alive(const qh::Handle<GameObject>& h) { return h && !h->destroyRequested(); }

// Decks at level 0 carry these codes too, so a search downwards stops at them. Railings (49) and
// roofs (100 and up) fall outside the range.
inline bool isBlock(int c) { return c >= 50 && c <= 99; }

// Digits follow the index of the part: "1011" means that only part 1 is hidden.
inline std::string bits(const std::array<qh::Handle<GameObject>, 4>& parts) {
  std::string s;
  for (auto& p : parts) s += visible(p) ? '1' : '0';
  return s;
}

// The number is the index of the first equal texture, and brokenRules compares it with the colour
// stored for the cell.
inline std::string materialName(const Admin& a, const qh::MaterialRef& m) {
  for (size_t k = 0; k < a.town.textures.size(); ++k)
    if (a.town.textures[k] == m) return "c" + std::to_string(k);
  return m ? "other" : "none";
}

// The style and colour of a wall model: "wall3/c5", or "-" for none.
inline std::string wallLook(const Admin& a, const qh::Handle<GameObject>& w) {
  if (!alive(w)) return "-";
  auto* r = w->getComponentInChildren<qh::MeshRenderer>();
  return w->name() + "/" + (r ? materialName(a, r->material) : "none");
}

// Segments come in array order and brokenRules expects them from the top down, so their order is
// checked along with their levels.
inline std::string supportsOf(const cube& b) {
  std::string s;
  for (auto& seg : b.plataforms) {
    if (!alive(seg)) continue;
    qh::vec3 p = seg->position();
    s += seg->name() + "@" + std::to_string(qh::roundToInt(p.y)) + " ";
  }
  return s;
}

struct TownView {
  std::map<CellId, std::string> pieces;
  std::set<std::pair<int, int>> deckPillars;  // corners in half units; several count as one
  bool operator==(const TownView&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TownView& v) {
  for (auto& [c, d] : v.pieces) os << c << " " << d << "\n";
  os << "deck pillars:";
  for (auto& [x, z] : v.deckPillars) os << " (" << x / 2.0 << ", " << z / 2.0 << ")";
  return os;
}

// Offsets of corner k in half units, which keeps corners whole numbers that neighbours agree on:
// corner 2 of cell (5, 5) and corner 0 of cell (6, 6) are both (11, 11).
inline constexpr std::array<int, 4> kCX{-1, 1, 1, -1};
inline constexpr std::array<int, 4> kCZ{-1, -1, 1, 1};

// Empty cells leave no entry, so a piece that vanished makes two views differ. Roofs give only
// their code, so equal views say nothing about a roof's model or turn.
inline TownView viewTown(Admin& a) {
  TownView v;
  for (int x = 0; x < Town::GX; ++x)
    for (int y = 0; y < Town::GY; ++y)
      for (int z = 0; z < Town::GZ; ++z) {
        int c = a.town.cubesByt(x, y, z);
        if (c == 0) continue;
        GameObject* o = a.town.cubes(x, y, z).get();
        std::ostringstream d;
        // A code without an object is written down instead of followed, so the mismatch shows up
        // in the comparison.
        if (!o) {
          d << "code " << c << " without a piece";
        } else if (auto* p = o->getComponent<cube0>()) {
          d << "deck faces " << bits(p->walls) << " floor " << visible(p->floor);
          for (int k = 0; k < 4; ++k)
            if (visible(p->pillars[k])) v.deckPillars.insert({2 * x + kCX[k], 2 * z + kCZ[k]});
        } else if (auto* b = o->getComponent<cube>()) {
          d << "block walls";
          for (auto& w : b->walls) d << " " << wallLook(a, w);
          d << " beams " << bits(b->pillarsH) << " posts " << bits(b->PillarsV) << " floor "
            << visible(b->Floor) << " supports " << supportsOf(*b);
        } else if (auto* r = o->getComponent<Railing>()) {
          d << "railing sides " << bits(r->walls) << " posts " << bits(r->Pillars);
        } else if (o->getComponent<Ornament>()) {
          d << "ornament";
          for (GameObject* ch : o->children())
            if (auto* parts = ch->getComponent<OrnamentParts>(); parts && !ch->destroyRequested()) {
              d << " " << ch->name();
              for (auto& part : parts->allParts)
                if (part)
                  if (auto* r = part->getComponent<qh::MeshRenderer>()) d << " " << materialName(a, r->material);
            }
        } else {
          d << "roof " << c;
        }
        v.pieces[{x, y, z}] = d.str();
      }
  return v;
}

// Every broken rule, one line each.
inline std::vector<std::string> brokenRules(Admin& a) {
  // Failures are collected rather than stopping at the first, so one call shows how far a mistake
  // has spread.
  std::vector<std::string> out;
  auto fail = [&](CellId c, const std::string& what) {
    std::ostringstream s;
    s << c << ": " << what;
    out.push_back(s.str());
  };
  int pieces = 0;
  std::set<const qh::MeshRenderer*> decks;
  for (int x = 1; x <= 38; ++x)
    for (int z = 1; z <= 38; ++z) {
      // Stays 0 for a column with just a deck, and roofs or railings on top do not raise it.
      int top = 0;
      for (int y = 0; y < Town::GY; ++y) {
        const int c = a.town.cubesByt(x, y, z);
        if (c == 0) continue;
        ++pieces;
        if (y > 0 && isBlock(c)) top = y;
        GameObject* o = a.town.cubes(x, y, z).get();
        if (!o || o->destroyRequested()) {
          fail({x, y, z}, "code " + std::to_string(c) + " has no piece");
          continue;
        }
        if (y == 0) {
          auto* p = o->getComponent<cube0>();
          if (!p) {
            fail({x, y, z}, "not a platform");
            continue;
          }
          for (int i = 0; i < 4; ++i)
            if (visible(p->walls[i]) != (a.town.cubesByt(x + kDX[i], 0, z + kDZ[i]) == 0))
              fail({x, y, z}, "deck face " + std::to_string(i));
          if (!visible(p->floor)) fail({x, y, z}, "deck hidden");
          // Only a block covers the deck. Its floor object must stay visible even then; the
          // covered mark on the renderers is what keeps it from being drawn.
          const bool under = isBlock(a.town.cubesByt(x, 1, z));
          for (qh::MeshRenderer* r : p->floor->getComponentsInChildren<qh::MeshRenderer>()) {
            if (r->covered() != under) fail({x, y, z}, under ? "deck under a block still drawn" : "deck left out");
            decks.insert(r);
          }
        } else if (isBlock(c)) {
          auto* b = o->getComponent<cube>();
          if (!b) {
            fail({x, y, z}, "not a block");
            continue;
          }
          const int sp = a.town.specials(x, y, z), rot = a.town.rotations(x, y, z);
          for (int i = 0; i < 4; ++i) {
            // A railing, roof or ornament next door leaves the side open, so the wall must stand
            // there.
            const bool open = !isBlock(a.town.cubesByt(x + kDX[i], y, z + kDZ[i]));
            if (alive(b->walls[i]) != open) {
              fail({x, y, z}, "wall model on face " + std::to_string(i) + (open ? " missing" : " against a block"));
              continue;
            }
            if (!open) continue;
            // Specials count from 1 with 0 for none, and take just the face the block was turned
            // to. Code 54 with special 3 and rotation 2 wants wallsSp[2] on face 2 and walls[4] on
            // its other open faces.
            std::string want = (sp != 0 && rot == i ? a.town.wallsSp[sp - 1]->name : a.town.walls[c - 50]->name) +
                               "/c" + std::to_string(a.town.colors(x, y, z));
            if (wallLook(a, b->walls[i]) != want)
              fail({x, y, z}, "face " + std::to_string(i) + " shows " + wallLook(a, b->walls[i]) + ", not " + want);
          }
          for (int i = 0; i < 4; ++i) {
            // Post i stands between faces i - 1 and i, and adding 3 modulo 4 wraps face 0 back to
            // face 3. With only face 2 closed all posts stay; with faces 2 and 3 closed post 3
            // goes.
            const bool w = alive(b->walls[i]), before = alive(b->walls[(i + 3) % 4]);
            if (visible(b->pillarsH[i]) != w) fail({x, y, z}, "beam " + std::to_string(i));
            if (visible(b->PillarsV[i]) != (w || before)) fail({x, y, z}, "post " + std::to_string(i));
          }
          // Blocks and roofs hide the top, a railing (49) does not. The limit on y keeps y + 1
          // inside the ten levels.
          const bool covered = y <= 8 && a.town.cubesByt(x, y + 1, z) > 49;
          if (visible(b->Floor) == covered) fail({x, y, z}, covered ? "top shows under a piece" : "top hidden");
          // Supports fill the gap down to the next block, or to level 0 over open water. A block
          // at level 4 over one at level 1 wants plataform1@3 plataform2@2; one resting directly
          // on a block wants none.
          std::string want;
          for (int l = y - 1; l >= 0 && !isBlock(a.town.cubesByt(x, l, z)); --l)
            want += std::string(l == y - 1 ? "plataform1" : "plataform2") + "@" + std::to_string(l) + " ";
          if (supportsOf(*b) != want) fail({x, y, z}, "supports '" + supportsOf(*b) + "', not '" + want + "'");
        } else if (c == 49) {
          auto* r = o->getComponent<Railing>();
          if (!r) {
            fail({x, y, z}, "not a railing");
            continue;
          }
          for (int i = 0; i < 4; ++i) {
            const int n = a.town.cubesByt(x + kDX[i], y, z + kDZ[i]);
            // Railings and blocks next door hide the side; a roof (100 and up) leaves it standing.
            if (visible(r->walls[i]) != !(n >= 49 && n <= 99)) fail({x, y, z}, "railing side " + std::to_string(i));
          }
          for (int k = 0; k < 4; ++k)
            if (visible(r->Pillars[k]) != (visible(r->walls[k]) || visible(r->walls[(k + 3) % 4])))
              fail({x, y, z}, "railing post " + std::to_string(k));
        }
      }
      if (a.town.tops[x][z] != top)
        fail({x, 0, z}, "tops " + std::to_string(a.town.tops[x][z]) + ", highest block " + std::to_string(top));
    }
  // Deck pillars: a visible pillar exactly where an odd number of platforms meet.
  std::set<std::pair<int, int>> want, have;
  // Corner (x, z) is the low corner of cell (x, z), hence the loop to 39 for the far edge of cell
  // 38. One or three decks around it want a pillar, two or four want none.
  for (int x = 1; x <= 39; ++x)
    for (int z = 1; z <= 39; ++z) {
      int n = 0;
      for (int dx = -1; dx <= 0; ++dx)
        for (int dz = -1; dz <= 0; ++dz) n += a.town.cubesByt(x + dx, 0, z + dz) != 0;
      if (n % 2 == 1) want.insert({2 * x - 1, 2 * z - 1});
    }
  have = viewTown(a).deckPillars;
  for (auto& p : want)
    if (!have.count(p)) fail({p.first, 0, p.second}, "no deck pillar at this corner (half units)");
  for (auto& p : have)
    if (!want.count(p)) fail({p.first, 0, p.second}, "stray deck pillar at this corner (half units)");
  // Nothing but a deck is left out: a mark that outlives its reason hides a part.
  for (const qh::MeshRenderer* r : a.engine().meshRenderers())
    if (r->covered() && !decks.count(r) && !r->gameObject().destroyRequested())
      out.push_back("stray covered mark on " + r->gameObject().name());
  // Pieces were counted by code, so a cell whose object is missing still needs its crown.
  if (a.economy.crowns != pieces)
    out.push_back("crowns " + std::to_string(a.economy.crowns) + " for " + std::to_string(pieces) + " pieces");
  return out;
}

// Inside a PiecesGame test: no rule of the town is broken.
#define EXPECT_RULES_HOLD() EXPECT_EQ(pieces_test::brokenRules(admin()), std::vector<std::string>{})

}  // namespace pieces_test
