/*
 * Maps sprite ids to shared textures in a registry held by the current engine, so switching
 * engines switches the set of pictures. Registering a null texture removes the id, which means
 * Find returns null only for ids that are not registered.
 */
#include "platform/render/ui/UISprites.h"

#include "platform/core/Engine.h"

#include "platform/render/Texture.h"

#include <map>

namespace wl {

namespace {

struct SpriteRegistry {
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> sprites;
};
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Registry() { return Engine::Current().Get<SpriteRegistry>().sprites; }

}  // namespace

void UISprites::Register(const std::string& spriteId, std::shared_ptr<Texture> texture)
{
    if (!texture) {
        Unregister(spriteId);
        return;
    }
    // Overwrites an earlier texture under the same id, dropping the registry's reference to it.
    Registry()[spriteId] = std::move(texture);
}

void UISprites::Unregister(std::string_view spriteId)
{
    if (auto it = Registry().find(spriteId); it != Registry().end()) Registry().erase(it);
}

std::shared_ptr<Texture> UISprites::Find(std::string_view spriteId)
{
    auto it = Registry().find(spriteId);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::string> UISprites::ids()
{
    std::vector<std::string> out;
    for (const auto& [id, texture] : Registry()) out.push_back(id);
    return out;
}

bool UISprites::IsShape(std::string_view spriteId)
{
    return spriteId == "button" || spriteId == "banner" || spriteId == "circle" || spriteId == "panel";
}

}  // namespace wl
