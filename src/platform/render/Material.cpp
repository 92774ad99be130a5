/*
 * Holds a material's properties in maps keyed by name, which setters fill and getters read with a
 * default for names not set. The main colour is the exception: "_Color" is routed to the color
 * field, so both ways of reaching it agree.
 */
#include "platform/render/Material.h"

namespace wl {

const char* ShaderName(ShaderType type)
{
    switch (type) {
    case ShaderType::Standard: return "Standard";
    case ShaderType::Unlit: return "Unlit";
    case ShaderType::Transparent: return "Transparent";
    case ShaderType::Additive: return "Additive";
    case ShaderType::Glow: return "Glow";
    }
    // Reached only by a value outside the enum, as each listed type returns above.
    return "Standard";
}

Material::Material(ShaderType shaderType, Vec4 tint, std::string materialName)
    : name(std::move(materialName)), shader(shaderType), color(tint)
{
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture)
{
    // Null removes the entry instead of storing it, so HasTexture is true only for a real texture.
    if (texture)
        textures_[property] = std::move(texture);
    else
        textures_.erase(property);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const
{
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasTexture(const std::string& property) const { return textures_.contains(property); }

void Material::SetColor(const std::string& property, Vec4 value)
{
    if (property == "_Color")
        color = value;
    else
        colors_[property] = value;
}

Vec4 Material::GetColor(const std::string& property) const
{
    if (property == "_Color") return color;
    auto it = colors_.find(property);
    // An unset colour is opaque black, so adding its RGB changes nothing.
    return it == colors_.end() ? Vec4(0.f, 0.f, 0.f, 1.f) : it->second;
}

void Material::SetFloat(const std::string& property, float value) { floats_[property] = value; }

float Material::GetFloat(const std::string& property, float fallback) const
{
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

std::shared_ptr<Material> Material::Clone() const
{
    // The constructor carries over only shader, color and name. The other fields are copied by
    // hand, so a new one has to be added here too or clones will lose it.
    auto m = std::make_shared<Material>(shader, color, name);
    m->mainTextureScale = mainTextureScale;
    m->mainTextureOffset = mainTextureOffset;
    m->doubleSided = doubleSided;
    m->renderQueue = renderQueue;
    m->textures_ = textures_;
    m->colors_ = colors_;
    m->floats_ = floats_;
    return m;
}

}  // namespace wl
