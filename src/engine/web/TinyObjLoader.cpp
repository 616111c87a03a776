// The desktop links Debian's compiled tinyobjloader; the browser build compiles the same header's
// implementation here, once.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
