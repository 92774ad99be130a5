#pragma once
#include <cstdint>
#include <utility>

namespace wl {

// Owns one GL object name (texture, buffer, vertex array, framebuffer,
// renderbuffer or program). It is deleted with the owner while its context lives;
// a name from a context that has since gone is forgotten without a GL call.
class GlObject {
public:
    enum class Kind : uint8_t { Texture, Buffer, VertexArray, Framebuffer, Renderbuffer, Program };

    explicit GlObject(Kind kind) : kind_(kind) {}
    ~GlObject() { Release(); }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    GlObject(GlObject&& o) noexcept : kind_(o.kind_), id_(std::exchange(o.id_, 0)), generation_(o.generation_) {}
    GlObject& operator=(GlObject&& o) noexcept
    {
        if (this != &o) {
            Release();
            kind_ = o.kind_;
            id_ = std::exchange(o.id_, 0);
            generation_ = o.generation_;
        }
        return *this;
    }

    // The name in the current context, or 0 when there is none yet (or it belonged
    // to a context that is gone, in which case it is forgotten).
    uint32_t id();
    // Creates the object in the current context (after releasing any old one).
    uint32_t Create();
    // Adopts a name made elsewhere (programs come from glCreateProgram).
    void Adopt(uint32_t name);
    void Release();

private:
    Kind kind_;
    uint32_t id_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace wl
