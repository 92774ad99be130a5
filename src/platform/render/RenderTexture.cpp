/*
 * Keeps a colour texture, and a framebuffer with a depth buffer around it, in step with a size
 * that can change at any time. Resize only records numbers; the texture is made or remade when a
 * handle, framebuffer or readback is next asked for, by comparing the wanted size with the size
 * last made. The framebuffer is built on top of the texture and can be dropped without losing the
 * picture.
 */
#include "platform/render/RenderTexture.h"

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

#include <algorithm>

namespace wl {

using namespace gl;

// Sizes are raised to at least 1, because GL can't draw into an attachment with a zero side.
RenderTexture::RenderTexture(int width, int height, std::string textureName)
    : Texture(Bitmap{}, std::move(textureName)), width_(std::max(width, 1)), height_(std::max(height, 1))
{
    filterMode = FilterMode::Bilinear;
    wrapMode = WrapMode::Clamp;
}

void RenderTexture::Resize(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

bool RenderTexture::EnsureTexture()
{
    if (!ContextAlive()) return false;
    if (glTexture_.id() && madeWidth_ == width_ && madeHeight_ == height_) return true;
    // The framebuffer and depth buffer belong to the old texture and size, so they go first;
    // EnsureFramebuffer then builds both anew.
    fbo_.Release();
    depth_.Release();
    GLuint tex = glTexture_.Create();
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampling(false);
    madeWidth_ = width_;
    madeHeight_ = height_;
    return true;
}

bool RenderTexture::EnsureFramebuffer()
{
    if (!EnsureTexture()) return false;
    // No size check is needed here: EnsureTexture has already released a framebuffer of another
    // size.
    if (fbo_.id()) return true;
    GLuint depth = depth_.Create();
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);

    GLuint fbo = fbo_.Create();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTexture_.id(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render texture '" + name + "' can't be drawn into (framebuffer status " +
                   std::to_string(status) + ")");
        // Releasing both makes the next call start over, while the texture stays available for
        // sampling.
        fbo_.Release();
        depth_.Release();
        return false;
    }
    return true;
}

uint32_t RenderTexture::nativeHandle() { return EnsureTexture() ? glTexture_.id() : 0; }

uint32_t RenderTexture::framebuffer() { return EnsureFramebuffer() ? fbo_.id() : 0; }

void RenderTexture::ReleaseFramebuffer()
{
    fbo_.Release();
    depth_.Release();
}

bool RenderTexture::HasPicture() { return glTexture_.id() && madeWidth_ == width_ && madeHeight_ == height_; }

Bitmap RenderTexture::ReadPixels()
{
    if (!EnsureFramebuffer()) return {};
    Bitmap img(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id());
    // Rows are packed without padding, as the bitmap's are.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL returns the bottom row first.
    img.FlipVertically();
    return img;
}

}  // namespace wl
