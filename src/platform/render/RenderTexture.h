#pragma once
#include "platform/render/Texture.h"

namespace wl {

// A texture a camera draws into (the minimap), with its own depth buffer. The
// picture's bottom row is v = 0 as for every texture. Its storage is made on first
// use in a GL context; without one it only keeps its size.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, std::string textureName = {});

    int width() const override { return width_; }
    int height() const override { return height_; }
    // Changes the size; the GPU storage follows on next use.
    void Resize(int width, int height);

    uint32_t nativeHandle() override;
    // The framebuffer to draw into (made on demand); 0 without a context.
    uint32_t framebuffer();
    // Frees the framebuffer and its depth buffer and keeps the picture, for a
    // picture drawn once and only sampled after; drawing again makes them anew.
    void ReleaseFramebuffer();
    // Whether its picture is in the GPU in the current context: false before its
    // first use and after the context was lost, when what was drawn into it is gone.
    bool HasPicture();
    // What was drawn into it, top row first; empty without a context.
    Bitmap ReadPixels();

private:
    bool EnsureTexture();
    bool EnsureFramebuffer();

    int width_;
    int height_;
    GlObject fbo_{GlObject::Kind::Framebuffer};
    GlObject depth_{GlObject::Kind::Renderbuffer};
    int madeWidth_ = 0;
    int madeHeight_ = 0;
};

}  // namespace wl
