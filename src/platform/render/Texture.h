#pragma once
#include "platform/render/GlObject.h"
#include "platform/render/Bitmap.h"

#include <filesystem>
#include <memory>
#include <string>

namespace wl {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

// A 2-D RGBA8 texture: pixels kept in memory and uploaded to the GPU on first use
// (and again after Apply). Without a GL context it is plain data. Texture
// coordinates follow the usual game convention: v = 0 is the bottom row of the
// picture, so drawing one with Dear ImGui takes uv0 (0, 1) and uv1 (1, 0).
class Texture {
public:
    Texture() = default;
    explicit Texture(Bitmap image, std::string textureName = {});
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture from an image file; nullptr (with error) when it can't be read.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // A 1x1 texture of one colour.
    static std::shared_ptr<Texture> Solid(Color32 color, std::string textureName = {});

    std::string name;
    FilterMode filterMode = FilterMode::Trilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    virtual int width() const { return image_.width(); }
    virtual int height() const { return image_.height(); }
    const Bitmap& bitmap() const { return image_; }
    // Edit the pixels, then Apply() to send them to the GPU again.
    Bitmap& editableBitmap() { return image_; }
    void Apply() { dirty_ = true; }

    // The GL texture name in the current context, uploading first if needed;
    // 0 without a context.
    virtual uint32_t nativeHandle();

protected:
    void ApplySampling(bool mipmaps);
    GlObject glTexture_{GlObject::Kind::Texture};

private:
    Bitmap image_;
    bool dirty_ = true;
};

}  // namespace wl
