/*
 * Builds a binary glTF model from a list of town pieces and writes such bytes to disk. For each
 * piece, townGlb gathers the drawable parts by material with partsOf, has Builder merge each group
 * into one primitive, and adds a node at the piece's place. Builder appends all geometry to a
 * single buffer and tracks the town's extent, which the optional base plate needs, so the plate
 * comes after the pieces. Positions stay in cells of the town's frame until they are stored, when
 * they are scaled to metres.
 */
#include "model/town_model.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include <tiny_gltf.h>

#include "engine/object.hpp"
#include "engine/render_data.hpp"

namespace qh::model {

namespace {

// The game's paints are display colours; a model's base colours are linear light.
double linear(float c) {
  // Clamped first, so out-of-range paint cannot leave 0 to 1. The curve is the sRGB one: 0.5 on
  // display becomes about 0.214 in linear light.
  const double v = std::clamp(static_cast<double>(c), 0.0, 1.0);
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

struct Surface {
  double roughness, metalness;
};

// What each of the harbour's materials is made of, by the material's name; paint
// on boards is the rule.
Surface surfaceOf(const std::string& name) {
  static const std::map<std::string, Surface, std::less<>> kinds = {
      {"glass", {0.05, 0.0}},   {"window", {0.05, 0.0}},  {"shadow", {0.05, 0.0}},
      {"terrace", {0.9, 0.0}},  {"brick", {0.9, 0.0}},    {"stone", {0.95, 0.0}},
      {"wood", {0.8, 0.0}},     {"deck", {0.8, 0.0}},     {"pillar", {0.8, 0.0}},
      {"box", {0.85, 0.0}},     {"metal", {0.35, 1.0}},   {"foliage", {0.9, 0.0}},
      {"flowers", {0.9, 0.0}},  {"awning", {0.85, 0.0}},  {"glow", {0.5, 0.0}},
  };
  // The whole name must match; any other name gets roughness 0.7 and no metalness.
  const auto it = kinds.find(name);
  return it == kinds.end() ? Surface{0.7, 0.0} : it->second;
}

// One part as the renderer draws it, in the town's frame.
struct Part {
  const Mesh* mesh;
  mat4 toTown;
};

// Collects the glTF model piece by piece. Its methods return indices into the model's lists, which
// is how glTF objects refer to one another, so entries may be appended but not removed or
// reordered.
struct Builder {
  tinygltf::Model model;
  // Refers to the data of buffer 0 inside `model`, so it must be declared after it. Adding another
  // buffer could move the first and leave this reference dangling, and a copied Builder would
  // still point into the old one.
  std::vector<unsigned char>& bin = model.buffers.emplace_back().data;
  std::map<const Material*, int> materials;
  // Extent of the vertices seen so far, in cells. It starts inside out, so lo.x <= hi.x holds only
  // once a vertex has been added.
  vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};

  // Appends raw bytes to the buffer and returns the index of their view. The start is padded to a
  // multiple of 4, as float data needs: after three 16-bit indices (6 bytes) the next view starts
  // at 8.
  int view(const void* data, size_t bytes, int target) {
    while (bin.size() % 4) bin.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = bin.size();
    v.byteLength = bytes;
    v.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    bin.insert(bin.end(), p, p + bytes);
    model.bufferViews.push_back(v);
    return static_cast<int>(model.bufferViews.size() - 1);
  }

  // Stores the vectors as they lie in memory, which relies on vec3 being three packed floats.
  // `bounds` adds the minimum and maximum that glTF demands for positions.
  int accessor(const std::vector<vec3>& values, bool bounds) {
    tinygltf::Accessor a;
    a.bufferView = view(values.data(), values.size() * sizeof(vec3), TINYGLTF_TARGET_ARRAY_BUFFER);
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.type = TINYGLTF_TYPE_VEC3;
    a.count = values.size();
    if (bounds) {
      vec3 mn(std::numeric_limits<float>::max()), mx(std::numeric_limits<float>::lowest());
      for (const vec3& v : values) mn = glm::min(mn, v), mx = glm::max(mx, v);
      a.minValues = {mn.x, mn.y, mn.z};
      a.maxValues = {mx.x, mx.y, mx.z};
    }
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
  }

  // Tints as bytes: a quarter of the floats' size, and as exact as the shading needs.
  int colorAccessor(const std::vector<glm::u8vec4>& values) {
    tinygltf::Accessor a;
    a.bufferView = view(values.data(), values.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    a.normalized = true;
    a.type = TINYGLTF_TYPE_VEC4;
    a.count = values.size();
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
  }

  // Picks the narrower index type where it fits. With 65535 vertices the highest index is 65534,
  // which keeps clear of 65535, the value glTF reserves in 16-bit indices.
  int indexAccessor(const std::vector<uint32_t>& indices, size_t vertices) {
    tinygltf::Accessor a;
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    a.type = TINYGLTF_TYPE_SCALAR;
    a.count = indices.size();
    if (vertices <= 65535) {
      std::vector<uint16_t> small(indices.begin(), indices.end());
      a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
      a.bufferView = view(small.data(), small.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    } else {
      a.bufferView = view(indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    }
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
  }

  // Returns the index for a material, adding it on first use. The cache goes by address, so two
  // equal materials at different addresses get separate entries.
  int material(const Material& m) {
    if (auto it = materials.find(&m); it != materials.end()) return it->second;
    tinygltf::Material g;
    char hex[16];
    // The name shows the display colour before conversion to linear: the plate's 0.74, 0.72, 0.67
    // gives "stone #bdb8ab".
    std::snprintf(hex, sizeof hex, " #%02x%02x%02x", static_cast<int>(std::lround(m.color.r * 255)),
                  static_cast<int>(std::lround(m.color.g * 255)),
                  static_cast<int>(std::lround(m.color.b * 255)));
    g.name = m.name + hex;
    g.pbrMetallicRoughness.baseColorFactor = {linear(m.color.r), linear(m.color.g),
                                              linear(m.color.b), std::clamp(m.color.a, 0.0f, 1.0f)};
    const Surface s = surfaceOf(m.name);
    g.pbrMetallicRoughness.roughnessFactor = s.roughness;
    g.pbrMetallicRoughness.metallicFactor = s.metalness;
    if (m.color.a < 1.0f) g.alphaMode = "BLEND";
    // Lamps light themselves, as they do in the game by night.
    if (m.name == "glow")
      g.emissiveFactor = {linear(m.color.r), linear(m.color.g), linear(m.color.b)};
    model.materials.push_back(g);
    return materials[&m] = static_cast<int>(model.materials.size() - 1);
  }

  // The parts of one material as one primitive, around `origin` (the piece's
  // place in the town), in metres.
  void primitive(tinygltf::Mesh& mesh, const Material& mat, const std::vector<Part>& parts,
                 vec3 origin) {
    std::vector<vec3> pos, nor;
    std::vector<glm::u8vec4> col;
    std::vector<uint32_t> idx;
    bool tinted = false;
    // All attributes of a primitive must have the same number of entries, so one tinted part makes
    // the whole group carry colours. Vertices without a tint get white, which leaves the base
    // colour unchanged.
    for (const Part& p : parts) tinted |= !p.mesh->colors.empty();
    for (const Part& p : parts) {
      const Mesh& m = *p.mesh;
      // The inverse transpose keeps normals perpendicular to their surface when the scale is
      // uneven.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.toTown)));
      // A mirrored part turns its triangles inside out unless they are wound back.
      const bool mirrored = glm::determinant(glm::mat3(p.toTown)) < 0.0f;
      // Indices count from the start of a part's own mesh. After a first part of 24 vertices,
      // index 0 of the second becomes 24.
      const auto base = static_cast<uint32_t>(pos.size());
      for (size_t i = 0; i < m.positions.size(); ++i) {
        const vec3 w = vec3(p.toTown * vec4(m.positions[i], 1.0f));
        // The extent is taken before the origin is subtracted, so it is shared by all pieces in
        // the town's frame.
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
        pos.push_back((w - origin) * kCellMetres);
        vec3 n = i < m.normals.size() ? normalMatrix * m.normals[i] : vec3(0, 1, 0);
        const float len = glm::length(n);
        // A zero or non-finite normal, such as a flattened part can give, becomes straight up.
        nor.push_back(len > 1e-6f && std::isfinite(len) ? n / len : vec3(0, 1, 0));
        if (tinted) {
          const vec4 c = i < m.colors.size() ? m.colors[i] : vec4(1.0f);
          auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
          col.emplace_back(byte(linear(c.r)), byte(linear(c.g)), byte(linear(c.b)), byte(c.a));
        }
      }
      // An incomplete last triangle is dropped, and one that names a missing vertex is skipped.
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
        idx.push_back(base + a);
        idx.push_back(base + (mirrored ? c : b));
        idx.push_back(base + (mirrored ? b : c));
      }
    }
    // Stops before anything is added to the model, so an empty group leaves no unused accessor or
    // material behind.
    if (idx.empty()) return;
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = accessor(pos, true);
    prim.attributes["NORMAL"] = accessor(nor, false);
    if (tinted) prim.attributes["COLOR_0"] = colorAccessor(col);
    // The vertex count of all merged parts together decides the index width.
    prim.indices = indexAccessor(idx, pos.size());
    prim.material = material(mat);
    mesh.primitives.push_back(prim);
  }

  // A node holding `mesh` at `origin`, its primitives if any; returns its index.
  int node(std::string name, tinygltf::Mesh mesh, vec3 origin) {
    tinygltf::Node n;
    n.name = std::move(name);
    // A glTF mesh must have a primitive, so a piece with nothing to draw becomes a bare node that
    // still carries its name and place.
    if (!mesh.primitives.empty()) {
      mesh.name = n.name;
      model.meshes.push_back(std::move(mesh));
      n.mesh = static_cast<int>(model.meshes.size() - 1);
    }
    const vec3 t = origin * kCellMetres;
    if (t != vec3(0.0f)) n.translation = {t.x, t.y, t.z};
    model.nodes.push_back(std::move(n));
    return static_cast<int>(model.nodes.size() - 1);
  }
};

// What the renderer draws of a piece: its shown mesh renderers, uncovered, in
// the frame of the town the piece stands in.
std::map<const Material*, std::vector<Part>> partsOf(const GameObject& piece, const mat4& townFromWorld) {
  // Grouped by material address, so the order of primitives within a piece can differ between
  // runs.
  std::map<const Material*, std::vector<Part>> out;
  for (const MeshRenderer* r : piece.getComponentsInChildren<MeshRenderer>()) {
    const GameObject& o = r->gameObject();
    if (!r->enabled || r->covered() || !o.activeInHierarchy() || o.destroyRequested()) continue;
    if (!r->mesh || !r->material || r->mesh->indices.empty()) continue;
    const ShaderKind k = r->material->shader;
    if (k != ShaderKind::Lit && k != ShaderKind::Unlit) continue;
    // Going from the part to the world and back into the town cancels the town's own placement.
    // The mesh is borrowed, so the piece must stay alive while the parts are used.
    out[r->material.get()].push_back(Part{r->mesh.get(), townFromWorld * o.localToWorld()});
  }
  return out;
}

}  // namespace

std::vector<unsigned char> townGlb(const std::vector<Piece>& pieces, const Options& options,
                                   std::string* error) {
  Builder b;
  b.model.asset.version = "2.0";
  b.model.asset.generator = "Quayholm";

  // The middle of the cells the town covers, on the water.
  vec3 centre(0.0f);
  if (!pieces.empty()) {
    glm::ivec3 mn = pieces.front().cell, mx = mn;
    for (const Piece& p : pieces) mn = glm::min(mn, p.cell), mx = glm::max(mx, p.cell);
    // Halved as floats, so cells 3 to 8 centre on 5.5. Height stays 0, so the model is not shifted
    // vertically.
    centre = vec3(static_cast<float>(mn.x + mx.x) * 0.5f, 0.0f, static_cast<float>(mn.z + mx.z) * 0.5f);
  }

  std::vector<int> children;
  for (const Piece& p : pieces) {
    if (!p.object) continue;
    const GameObject* town = p.object->parent();
    const mat4 townFromWorld = town ? town->worldToLocal() : mat4(1.0f);
    // Measured in the parent's frame, the same one the parts are in. Rotation and scale end up in
    // the vertices; the node carries a translation only.
    const vec3 at = p.object->localPosition();
    tinygltf::Mesh mesh;
    for (const auto& [mat, parts] : partsOf(*p.object, townFromWorld)) b.primitive(mesh, *mat, parts, at);
    children.push_back(b.node(p.name, std::move(mesh), at - centre));
  }

  // Without a single vertex there is no extent to lay a plate under.
  if (options.basePlate && b.lo.x <= b.hi.x) {
    // Under the lowest part of the town, a little wider than it all round.
    constexpr float kMargin = 0.25f, kThickness = 0.1f;
    Mesh slab;
    const vec3 lo(b.lo.x - kMargin, b.lo.y - kThickness, b.lo.z - kMargin);
    const vec3 hi(b.hi.x + kMargin, b.lo.y, b.hi.z + kMargin);
    const vec3 n[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const vec3& f : n) {
      // Two axes across the face, wound counter-clockwise seen from outside.
      const vec3 u = f.x != 0 ? vec3(0, 1, 0) : vec3(1, 0, 0);
      // With v = f x u, the cross product u x v gives f again, so going from u to v turns
      // counter-clockwise around the outward normal.
      const vec3 v = glm::cross(f, u);
      const vec3 c = (lo + hi) * 0.5f + f * (hi - lo) * 0.5f;
      const vec3 hu = u * (hi - lo) * 0.5f, hv = v * (hi - lo) * 0.5f;
      const auto first = static_cast<uint32_t>(slab.positions.size());
      // Corners are not shared between faces, so each face keeps its flat normal: 24 vertices and
      // 36 indices in all.
      for (const vec3 corner : {c - hu - hv, c + hu - hv, c + hu + hv, c - hu + hv}) {
        slab.positions.push_back(corner);
        slab.normals.push_back(f);
      }
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) slab.indices.push_back(first + i);
    }
    static const Material plate = [] {
      Material m;
      m.name = "stone";
      m.color = Color{0.74f, 0.72f, 0.67f};
      return m;
    }();
    tinygltf::Mesh mesh;
    // The centre is subtracted from the vertices here, so the node stays at zero. Pieces reach the
    // same frame by another route: vertices minus `at`, then a node at `at - centre`.
    b.primitive(mesh, plate, {Part{&slab, mat4(1.0f)}}, vec3(centre.x, 0.0f, centre.z));
    children.push_back(b.node("base plate", std::move(mesh), vec3(0.0f)));
  }

  tinygltf::Node root;
  root.name = "town";
  root.children = children;
  b.model.nodes.push_back(root);
  tinygltf::Scene scene;
  scene.name = "town";
  // The root was pushed last, so it has the highest index; the scene reaches the other nodes
  // through its children.
  scene.nodes = {static_cast<int>(b.model.nodes.size() - 1)};
  b.model.scenes.push_back(scene);
  b.model.defaultScene = 0;
  // glTF does not allow a buffer of zero length. `b.bin` refers to the removed buffer from here on
  // and must not be used.
  if (b.bin.empty()) b.model.buffers.clear();

  tinygltf::TinyGLTF writer;
  std::ostringstream out;
  // The two flags ask for compact JSON and the binary container.
  if (!writer.WriteGltfSceneToStream(&b.model, out, false, true)) {
    if (error) *error = "the model could not be put together";
    return {};
  }
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

// Writes to a temporary file and renames it over the target, so a failed write leaves an existing
// file at `path` as it was.
bool writeModelFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                    std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write " + path.string() + ": " + why;
    return false;
  };
  if (path.empty() || !path.has_filename()) return fail("no file name");
  // The temporary file shares the target's folder because rename does not work across file
  // systems. A bare file name means the current folder.
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  // A fresh name that no one else holds: O_EXCL refuses any file or link there.
  std::random_device rd;
  std::filesystem::path tmp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 16; ++tries) {
    tmp = folder / ("." + path.filename().string() + "." + std::to_string(rd() % 1000000) + ".new");
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    // Only a name already taken is worth another try; other errors, such as a missing folder, end
    // the attempt at once.
    if (fd < 0 && errno != EEXIST) return fail(std::strerror(errno));
  }
  if (fd < 0) return fail(std::strerror(EEXIST));
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may accept fewer bytes than asked: if 4 of 10 go through, the next call starts at
    // byte 4.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is read before close and unlink, which may overwrite errno. A write of zero
      // bytes sets no errno, so it is reported as an I/O error.
      const std::string why = std::strerror(n < 0 ? errno : EIO);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(why);
    }
    done += static_cast<size_t>(n);
  }
  // Flushed before the rename, so the final name is not given to contents that failed to reach the
  // disk.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  // Replaces an existing file in one step, so readers see either the old contents or the new.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  return true;
}

}  // namespace qh::model
