// Game code calling SDL directly: the layer check must reject this too.
#include <SDL2/SDL.h>
