/*
 * Keeps a picture in memory and turns it into a GL texture when nativeHandle is first asked for
 * it. Load and Solid only make the pixels and need no context. Apply marks them dirty, and the
 * next nativeHandle call uploads them again under the same GL name. Filter and wrap modes are sent
 * along with an upload, so changing them later takes an Apply too.
 */
#include "platform/render/Texture.h"

#include "platform/render/Gl.h"

namespace wl {

using namespace gl;

Texture::Texture(Bitmap image, std::string textureName) : name(std::move(textureName)), image_(std::move(image)) {}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string* error)
{
    auto img = Bitmap::Load(file, error);
    if (!img) return nullptr;
    return std::make_shared<Texture>(std::move(*img), file.stem().string());
}

std::shared_ptr<Texture> Texture::Solid(Color32 color, std::string textureName)
{
    auto t = std::make_shared<Texture>(Bitmap(1, 1, color), std::move(textureName));
    t->filterMode = FilterMode::Point;
    return t;
}

void Texture::ApplySampling(bool mipmaps)
{
    // Magnifying has no mipmap variants, so only minFilter depends on them. With mipmaps,
    // Trilinear blends two levels while Bilinear reads the nearest one.
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    if (filterMode == FilterMode::Point) {
        minFilter = mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        magFilter = GL_NEAREST;
    } else if (filterMode == FilterMode::Trilinear && mipmaps) {
        minFilter = GL_LINEAR_MIPMAP_LINEAR;
    } else if (mipmaps) {
        minFilter = GL_LINEAR_MIPMAP_NEAREST;
    }
    const GLint wrap = wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

uint32_t Texture::nativeHandle()
{
    // An empty picture gives 0 just as a missing context does, so callers must expect 0.
    if (!ContextAlive() || image_.empty()) return 0;
    uint32_t id = glTexture_.id();
    if (id && !dirty_) return id;
    if (!id) id = glTexture_.Create();
    // Files list rows top first; GL's first row is v = 0, the bottom.
    Bitmap flipped = image_;
    flipped.FlipVertically();
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, flipped.width(), flipped.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.pixels().data());
    const bool mipmaps = filterMode != FilterMode::Point || image_.width() > 1;
    // The smaller levels are made here rather than by glGenerateMipmap: a software
    // rasteriser generates them by drawing, and compiling its drawing code for that
    // costs more at start-up than filtering the pixels.
    int level = 0;
    // Each pass halves the level before it, down to 1x1: a 4x4 picture adds 2x2 and 1x1, leaving
    // level at 2. A 1x1 picture adds none.
    for (Bitmap mip = std::move(flipped); mipmaps && (mip.width() > 1 || mip.height() > 1);) {
        mip = mip.HalfSize();
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, mip.width(), mip.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     mip.pixels().data());
    }
    // Tells GL where the chain ends; a mipmap filter on a texture with levels missing below its
    // maximum would make it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    ApplySampling(mipmaps);
    dirty_ = false;
    return id;
}

}  // namespace wl
