#include "render/shaders.hpp"

namespace qh::render::shaders {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform float uTime;
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out float vDepth;
#ifdef SHADOWS
out vec3 vShadow;
#endif
#ifdef TOP
out vec2 vLocal;
#endif
void main() {
  vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
  // The inverse transpose of the instance's 3x3 part, from its cofactors.
  vec3 c0 = iM0.xyz, c1 = iM1.xyz, c2 = iM2.xyz;
  vec3 x = cross(c1, c2);
  vec3 n = mat3(x, cross(c2, c0), cross(c0, c1)) * aNormal / dot(c0, x);
  vNormal = n;
  vColor = aColor;
  vUV = aUV;
#ifdef TOP
  vLocal = aPos.xz;
#endif
  vDepth = -(uView * w).z;
  // Looked up a texel or two off the surface, along its normal: a face never
  // shadows itself, and the offset is too small to lift a shadow off its caster.
#ifdef SHADOWS
  vShadow = (uShadowMatrix * vec4(w.xyz + normalize(n) * uShadowOffset, 1.0)).xyz;
#endif
  gl_Position = uViewProj * w;
}
)";

const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
uniform vec4 uColor;
uniform vec4 uSecondary;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uTime;
uniform int uHasTex;
uniform sampler2D uTex;
uniform vec3 uEmission;
#ifdef TOP
in vec2 vLocal;
// The top's shade: at its sides, over how far in, its quarters' tint.
uniform vec3 uTop;
#endif
out vec4 fragColor;
void main() {
  vec4 base = uColor * vColor;
  if (uHasTex == 1) base *= texture(uTex, vUV);
#ifdef TOP
  // Darkest where the top meets the beams at its sides, as a grid of shaded
  // vertices would fade it; two of its quarters a shade apart.
  vec2 s = mix(vec2(uTop.x), vec2(1.0), clamp((0.5 - abs(vLocal)) / uTop.y, 0.0, 1.0));
  base.rgb *= s.x * s.y * ((vLocal.x < 0.0) != (vLocal.y < 0.0) ? uTop.z : 1.0);
#endif
#if KIND == 1
  vec3 c = base.rgb;
#else
  vec3 n = normalize(vNormal);
  float d = max(dot(n, uLightDir), 0.0);
  if (d > 0.0) d *= keyLight();
  vec3 light = uAmbient + uLightColor * d;
  vec3 c = base.rgb * light;
#endif
  // Lit windows at night: a glow of their own, whatever the key light does.
  c += uEmission;
  float f = uFogDensity * max(vDepth - uFogStart, 0.0);
  c = mix(uFogColor, c, exp(-f * f));
  fragColor = vec4(c, base.a);
}
)";

const char* const kKeyLight = R"(
#ifdef SHADOWS
in vec3 vShadow;
uniform float uShadowTexel;
uniform highp sampler2DShadow uShadowMap;
// The share of the key light that reaches this point: four bilinear compares
// around it, a soft edge a few texels wide.
float keyLight() {
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float t = uShadowTexel;
  float s = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(t, -t), p.z)) +
            texture(uShadowMap, vec3(p.xy + vec2(-t, t), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(t, t), p.z));
  return s * 0.25;
}
#else
// Without shadows the program has no lookup at all: the software rasterizer
// pays for a lookup's code even where a switch skips it.
float keyLight() { return 1.0; }
#endif
)";

// The sea: one flat sheet whose swell, wave trains and foam are worked out
// for each pixel from its place in the world and the time. SIMPLE is the
// low-memory devices' drifting water: a still pattern that travels with the
// sheet, lit flat, without the swell, the time or the crests' glint.
const char* const kWaterVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
out vec2 vWorld;
out float vDepth;
#ifdef SHADOWS
out vec3 vShadow;
#endif
void main() {
  vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
#ifdef SIMPLE
  // Offset from the sheet's origin: the pattern drifts with it.
  vWorld = w.xz - iM3.xz;
#else
  vWorld = w.xz;
#endif
  vDepth = -(uView * w).z;
#ifdef SHADOWS
  vShadow = (uShadowMatrix * vec4(w.xyz + vec3(0.0, uShadowOffset, 0.0), 1.0)).xyz;
#endif
  gl_Position = uViewProj * w;
}
)";

const char* const kWaterFragment = R"(
in vec2 vWorld;
in float vDepth;
uniform vec4 uColor;
uniform vec4 uSecondary;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uTime;
uniform float uRain;
uniform vec3 uEmission;
out vec4 fragColor;
// sin(x) to within a thousandth from a parabola and one correction: a pixel of
// sea takes five, and the software rasterizer's own is several times dearer.
float wave(float x) {
  float f = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;
  float y = 4.0 * f * (1.0 - abs(f));
  return y + 0.225 * y * (abs(y) - 1.0);
}
void main() {
#ifdef SIMPLE
  vec3 n = vec3(0.0, 1.0, 0.0);
#else
  // A slow swell: its slopes tilt the light.
  vec2 q = vWorld;
  vec3 n = normalize(vec3(-0.055 * wave(q.x * 1.1 + uTime * 1.3 + 1.5707963), 1.0,
                          -0.056 * wave(q.y * 1.4 + uTime * 0.9 + 1.5707963)));
#endif
  float d = max(dot(n, uLightDir), 0.0);
  if (d > 0.0) d *= keyLight();
  vec3 light = uAmbient + uLightColor * d;
  vec3 c = uColor.rgb * light + uEmission;
  vec2 p = vWorld;
#ifdef SIMPLE
  float wv = wave(dot(p, vec2(0.9, 0.4)) * 2.2) + 0.7 * wave(dot(p, vec2(-0.3, 1.0)) * 1.7);
  c *= 0.95 + 0.05 * wv / 1.7;
  c = mix(c, uSecondary.rgb * light, smoothstep(1.35, 1.65, wv) * 0.3);
#else
  // Three wave trains crossing: crests where they meet carry foam.
  float wv = wave(dot(p, vec2(0.9, 0.4)) * 2.2 + uTime * 1.4) +
             0.7 * wave(dot(p, vec2(-0.3, 1.0)) * 1.7 - uTime * 1.1) +
             0.4 * wave(dot(p, vec2(0.6, -0.8)) * 3.1 + uTime * 2.0);
  c *= 0.94 + 0.06 * wv / 2.1;
  // Foam is lit like the sea it rides on: bright by day, dim under the moon.
  c = mix(c, uSecondary.rgb * light, smoothstep(1.6, 1.95, wv) * 0.45);
  float g = max(wv / 2.1, 0.0);
  g *= g;
  g *= g;
  c += uLightColor * (g * g * 0.1);
  if (uRain > 0.0) {
    // Drops ringing: each cell of the sea takes one drop a round, at its own
    // place and moment, and its ring spreads and fades before the next.
    vec2 cell = floor(p * 0.8);
    vec3 h3 = fract(vec3(cell.xyx) * vec3(0.1031, 0.1030, 0.0973));
    h3 += dot(h3, h3.yzx + 33.33);
    h3 = fract((h3.xxy + h3.yzz) * h3.zyx);
    float age = fract(uTime * 0.9 + h3.z);
    float r = length(p - (cell + 0.3 + 0.4 * h3.xy) * 1.25);
    float radius = 0.06 + age * 0.32;
    float ring = max(1.0 - abs(r - radius) * 22.0, 0.0) + 0.6 * max(1.0 - abs(r - radius * 0.55) * 26.0, 0.0);
    float fade = 1.0 - age;
    c = mix(c, uSecondary.rgb * light, min(ring * fade * fade * 0.8, 0.8) * uRain);
  }
#endif
  float f = uFogDensity * max(vDepth - uFogStart, 0.0);
  c = mix(uFogColor, c, exp(-f * f));
  fragColor = vec4(c, uColor.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

const char* const kDepthFragment = R"(
void main() {}
)";

const char* const kSkyVertex = R"(
out float vY;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vY = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in float vY;
uniform vec4 uTop;
uniform vec4 uHorizon;
out vec4 fragColor;
void main() {
  fragColor = vec4(mix(uHorizon.rgb, uTop.rgb, smoothstep(0.0, 1.0, vY)), 1.0);
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  if (uMode == 0) fragColor = vColor;
  else if (uMode == 1) fragColor = texture(uTex, vUV) * vColor;
  else fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).r);
}
)";

}  // namespace qh::render::shaders
