/*
 * Supplies the text that must come first: GLSL allows only whitespace and comments before
 * #version.
 */
#include "engine/render/shaders.h"

namespace engine::shaders {

std::string ShaderHeader(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              : "#version 330 core\n";
}

}  // namespace engine::shaders
