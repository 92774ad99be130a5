#pragma once
#include "platform/ui/Graphic.h"

#include <string>

namespace wl {

// A coloured rectangle, optionally textured. A filled image shows only the part
// fillAmount of its width (left to right), as gauges do.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };

    std::string sprite;  // texture id; empty draws a plain rectangle of `color`
    Type type = Type::Simple;
    float fillAmount = 1.f;  // 0..1, used when type is Filled
    bool preserveAspect = false;
};

}  // namespace wl
