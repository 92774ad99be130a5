#include "platform/render/BuiltinShaders.h"

namespace wl::shaders {

// Shared by every mesh program: world position, normal, uv, vertex colour and the
// position in the sun's shadow map.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uMainTexST;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    vColor = aColor;
    vShadowPos = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

// Sun (diffuse + highlight) with a filtered shadow lookup, the point lights
// reaching the mesh, two-colour ambient, a sky reflection on glossy surfaces,
// emission and linear fog; WAVES ripples the normal with moving waves (water).
// Each part is compiled in only where a draw uses it (TEXTURED, SHADOWS, GLOSS,
// WAVES, FOG, and LAMPS: how many): a CPU rasteriser runs both sides of every
// branch, so a uniform switch would cost every pixel the whole shader, and a loop
// of a fixed count unrolls with its uniforms read at fixed indices.
const char* const kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;

uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uGlossiness;

uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform float uShadowBias;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform float uWaves;
uniform float uTime;

layout(location = 0) out vec4 fragColor;

#ifdef WAVES
vec3 Waves(vec3 n) {
    vec2 p = vWorldPos.xz;
    float t = uTime;
    vec2 g = vec2(cos(p.x * 0.35 + p.y * 0.12 + t * 1.3), cos(p.y * 0.41 - p.x * 0.08 + t * 1.1)) * 0.5
           + vec2(cos(p.x * 1.3 - p.y * 0.9 - t * 2.1), cos(p.y * 1.1 + p.x * 0.7 + t * 1.7)) * 0.25;
    return normalize(n + vec3(g.x, 0.0, g.y) * uWaves);
}
#endif

#ifdef SHADOWS
float ShadowFactor(float ndotl) {
    vec3 p = vShadowPos.xyz / vShadowPos.w;
    float z = p.z - uShadowBias * (1.0 + 3.0 * (1.0 - ndotl));
    // Four filtered lookups half a texel from the point: each compares a 2x2 block,
    // together a 3x3 tent.
    vec2 d = uShadowTexel * 0.5;
    float lit = (texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), z))) * 0.25;
    // Fade out towards the edge of the shadowed area; none outside it.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0) * step(p.z, 1.0);
    return mix(1.0, mix(1.0 - uShadowStrength, 1.0, lit), fade);
}
#endif

void main() {
    vec4 albedo = uColor * vColor;
#ifdef TEXTURED
    albedo *= texture(uMainTex, vUv);
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#ifdef WAVES
    n = Waves(n);
#endif
    vec3 l = -uSunDir;
    float ndotl = max(dot(n, l), 0.0);
#ifdef SHADOWS
    float shadow = ShadowFactor(ndotl);
#else
    float shadow = 1.0;
#endif
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uSunColor * (ndotl * shadow);
#ifdef LAMPS
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = uPointPosRange[i].xyz - vWorldPos;
        float dist = length(d);
        float k = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
        light += uPointColor[i] * (k * k * max(dot(n, d / max(dist, 0.001)), 0.0));
    }
#endif
    vec3 color = albedo.rgb * light;
#ifdef GLOSS
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 h = normalize(l + v);
    float shininess = mix(8.0, 160.0, uGlossiness);
    // No highlight on the side turned from the sun.
    float specular = pow(max(dot(n, h), 0.0), shininess) * uGlossiness * 1.5 * step(0.0001, ndotl);
    float f = 1.0 - max(dot(n, v), 0.0);
    float fresnel = (f * f) * (f * f);
    vec3 r = reflect(-v, n);
    vec3 skyRefl = mix(uSkyHorizon, uSkyTop, clamp(r.y, 0.0, 1.0));
    color += uSunColor * (specular * shadow);
    color = mix(color, skyRefl, fresnel * uGlossiness * 0.6);
#endif
    color += uEmission;
#ifdef FOG
    float fogDistance = length(uCameraPos - vWorldPos);
    color = mix(color, uFogColor, clamp((fogDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0));
#endif
    fragColor = vec4(color, albedo.a);
}
)";

// Unlit, transparent and additive meshes, particles and trails: TEXTURED, and
// FOG towards the fog colour or FOG_FADE towards black (additive: fades out with
// distance).
const char* const kUnlitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 c = uColor * vColor;
#ifdef TEXTURED
    c *= texture(uMainTex, vUv);
#endif
    c.rgb += uEmission;
#if defined(FOG) || defined(FOG_FADE)
    float d = length(uCameraPos - vWorldPos);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
#ifdef FOG
    c.rgb = mix(c.rgb, uFogColor, f);
#else
    c.rgb *= 1.0 - f;
#endif
#endif
    fragColor = c;
}
)";

// A full-screen triangle at the far plane, with the direction of the view ray at
// each corner: the far plane's point in homogeneous coordinates is linear across
// the picture, and so is its direction from the camera (for an orthographic camera
// every ray is the view's forward), so the fragments only normalise what they get.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uViewForward;
uniform float uOrthographic;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = uOrthographic > 0.5 ? uViewForward : far.xyz - uCameraPos * far.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Sky gradient by view direction, with a sun (or moon) disc and halo (SUN_DISC),
// drifting clouds from a tiling noise texture (CLOUDS) and, on a dark sky, stars
// (STARS).
const char* const kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uDiscSize;
uniform sampler2D uCloudTex;
uniform float uCloudCover;
uniform vec3 uCloudColor;
uniform float uStars;
uniform float uTime;
layout(location = 0) out vec4 fragColor;

void main() {
    vec3 dir = normalize(vRay);
    // Up to the top, or down to the ground (one power for both: the rasteriser
    // works out both sides of a branch).
    bool up = dir.y >= 0.0;
    float t = pow(abs(dir.y), up ? 0.55 : 0.35);
    vec3 c = up ? mix(uSkyHorizon, uSkyTop, t) : mix(uSkyHorizon, uSkyGround, clamp(t * 1.2, 0.0, 1.0));
#ifdef STARS
    if (dir.y > 0.0) {
        vec3 cell = floor(dir * 260.0);
        float h = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
        c += vec3(smoothstep(0.9975, 1.0, h) * uStars * clamp(dir.y * 4.0, 0.0, 1.0));
    }
#endif
#ifdef SUN_DISC
    float s = max(dot(dir, -uSunDir), 0.0);
    float disc = smoothstep(1.0 - 0.0004 * uDiscSize, 1.0 - 0.0002 * uDiscSize, s);
    float s8 = s * s;
    s8 *= s8;
    s8 *= s8;
    c += uSunColor * (disc * 2.5 + s8 * s8 * s8 * 0.18);  // s to the 24th
#endif
#ifdef CLOUDS
    if (dir.y > 0.0) {
        vec2 p = dir.xz / (dir.y + 0.12) * 0.18 + vec2(uTime * 0.004, uTime * 0.0015);
        float n = texture(uCloudTex, p).r * 0.65 + texture(uCloudTex, p * 2.7 + 0.3).r * 0.35;
        float a = smoothstep(1.0 - uCloudCover, 1.0 - uCloudCover + 0.3, n) * smoothstep(0.0, 0.25, dir.y);
        c = mix(c, uCloudColor * (0.75 + 0.35 * n), a * 0.9);
    }
#endif
    fragColor = vec4(c, 1.0);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
}
)";

const char* const kDepthFragment = R"(
void main() {}
)";

}  // namespace wl::shaders
