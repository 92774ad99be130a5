#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

class Texture;

// Pictures for Image.sprite ids, registered from code (a minimap render texture, a
// track picture). A registered id is drawn with its texture; the built-in shape ids
// ("button", "banner", "circle", "panel") are drawn as shapes unless a texture is
// registered under them; any other id draws a plain rectangle of the image colour.
// The registry keeps each texture alive until it is replaced or unregistered.
class UISprites {
public:
    static void Register(const std::string& spriteId, std::shared_ptr<Texture> texture);
    static void Unregister(std::string_view spriteId);
    // The texture registered under the id, or null.
    static std::shared_ptr<Texture> Find(std::string_view spriteId);
    static std::vector<std::string> ids();

    // Whether the id names one of the built-in shapes.
    static bool IsShape(std::string_view spriteId);
};

}  // namespace wl
