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

// Sun (diffuse + highlight) with a 3x3 PCF shadow lookup, two-colour ambient, a
// sky reflection on glossy surfaces, emission and linear fog.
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
uniform int uReceiveShadows;

uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uShadowStrength;
uniform int uShadowsOn;
uniform vec2 uShadowTexel;
uniform float uShadowBias;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uCameraPos;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;

layout(location = 0) out vec4 fragColor;

float ShadowFactor(float ndotl) {
    if (uShadowsOn == 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowBias * (1.0 + 3.0 * (1.0 - ndotl));
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - bias));
    float lit = sum / 9.0;
    // Fade out towards the edge of the shadowed area.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, mix(1.0 - uShadowStrength, 1.0, lit), fade);
}

void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uSunDir;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndotl = max(dot(n, l), 0.0);
    float shadow = ShadowFactor(ndotl);

    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float shininess = mix(8.0, 160.0, uGlossiness);
    float specular = pow(max(dot(n, h), 0.0), shininess) * uGlossiness * 1.5;
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    vec3 r = reflect(-v, n);
    vec3 skyRefl = mix(uSkyHorizon, uSkyTop, clamp(r.y, 0.0, 1.0));

    vec3 color = albedo.rgb * (ambient + uSunColor * ndotl * shadow);
    color += uSunColor * specular * shadow;
    color = mix(color, skyRefl, fresnel * uGlossiness * 0.6);
    color += uEmission;

    if (uFogOn != 0) {
        float d = length(uCameraPos - vWorldPos);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, albedo.a);
}
)";

// Unlit, transparent and additive meshes, particles and trails. uFogMode: 0 none,
// 1 towards the fog colour, 2 towards black (additive: fades out with distance).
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
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec2 uFogRange;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 c = texture(uMainTex, vUv) * uColor * vColor;
    c.rgb += uEmission;
    if (uFogMode != 0) {
        float d = length(uCameraPos - vWorldPos);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c.rgb = uFogMode == 1 ? mix(c.rgb, uFogColor, f) : c.rgb * (1.0 - f);
    }
    fragColor = c;
}
)";

// A full-screen triangle at the far plane.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Sky gradient by view direction, with a sun disc and halo.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uSunDisc;
layout(location = 0) out vec4 fragColor;

void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c;
    if (dir.y >= 0.0)
        c = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.55));
    else
        c = mix(uSkyHorizon, uSkyGround, clamp(pow(-dir.y, 0.35) * 1.2, 0.0, 1.0));
    if (uSunDisc != 0) {
        float s = max(dot(dir, -uSunDir), 0.0);
        c += uSunColor * (pow(s, 900.0) * 4.0 + pow(s, 24.0) * 0.18);
    }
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
