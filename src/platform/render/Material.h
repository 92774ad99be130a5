#pragma once
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace wl {

// The built-in shaders a material can use.
//  Standard:    lit by the sun and ambient, shadowed, fogged; "_MainTex" x colour
//               x vertex colour, plus "_EmissionColor".
//  Unlit:       "_MainTex" x colour x vertex colour, fogged, no lighting.
//  Transparent: Unlit with alpha blending, drawn after opaque meshes.
//  Additive:    Unlit added onto what is behind (glows, sparks, fire).
//  Glow:        additive, textured through "_ShadowTex" (a light cookie, as the
//               neon underglow projected under a car), x colour x vertex colour.
enum class ShaderType { Standard, Unlit, Transparent, Additive, Glow };

const char* ShaderName(ShaderType type);

// How a mesh looks: a shader, a colour, named textures, colours and floats.
// Materials are shared (std::shared_ptr): every renderer holding one shows a
// change at once, and a material kept outside a scene keeps its textures across
// scene loads.
//
// Names the built-in shaders read:
//   textures "_MainTex" (albedo), "_ShadowTex" (Glow cookie)
//   colours  "_Color" (= color), "_EmissionColor"
//   floats   "_Glossiness" (0..1, highlight strength; default 0.2)
class Material {
public:
    explicit Material(ShaderType shaderType = ShaderType::Standard, Vec4 tint = Vec4(1.f), std::string materialName = {});

    std::string name;
    ShaderType shader;
    Vec4 color;                       // "_Color", linear 0..1 RGBA
    Vec2 mainTextureScale{1.f};       // tiling of "_MainTex"
    Vec2 mainTextureOffset{0.f};
    bool doubleSided = false;         // draw back faces too
    int renderQueue = 0;              // within opaque or transparent: lower first

    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    bool HasTexture(const std::string& property) const;
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    void SetColor(const std::string& property, Vec4 value);
    Vec4 GetColor(const std::string& property) const;  // black when unset; "_Color" is color
    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property, float fallback = 0.f) const;
    bool HasFloat(const std::string& property) const { return floats_.contains(property); }

    bool transparent() const { return shader == ShaderType::Transparent || shader == ShaderType::Additive || shader == ShaderType::Glow; }

    // A copy with its own property maps (textures are still shared).
    std::shared_ptr<Material> Clone() const;

private:
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, Vec4, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace wl
