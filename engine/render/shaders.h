#pragma once
// GLSL shared by GL 3.3 core and GLES 3.0: the sources below start after the version line, which
// ShaderHeader supplies for the context in use (ES adds default precisions). Nothing else differs.
#include <string>

namespace engine::shaders {

std::string ShaderHeader(bool gles);

// Instanced, flat-lit world geometry. Per vertex: position, normal, colour. Per instance: the
// world matrix (game coordinates) and a tint. Lighting is per vertex, which is exact for flat
// faces under one directional light; fog is by view depth, interpolated exactly across a face.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 i_world0;
layout(location = 4) in vec4 i_world1;
layout(location = 5) in vec4 i_world2;
layout(location = 6) in vec4 i_world3;
layout(location = 7) in vec4 i_tint;

uniform mat4 u_viewProjection;
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraForward;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;

out vec4 v_color;
out float v_depth;

void main() {
  mat4 world = mat4(i_world0, i_world1, i_world2, i_world3);
  vec4 position = world * vec4(a_position, 1.0);
  mat3 m = mat3(world);
  // The cofactor matrix is the inverse transpose times the determinant: normals stay square to
  // non-uniformly scaled faces, and the determinant's sign undoes a mirror.
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float handedness = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
  vec3 normal = normalize(cofactor * a_normal) * handedness;
  float diffuse = max(dot(normal, u_toLight), 0.0);
  vec4 base = a_color * i_tint;
  v_color = vec4(base.rgb * (u_ambient + u_lightColor * diffuse), base.a);
  v_depth = dot(position.xyz - u_cameraPosition, u_cameraForward);
  gl_Position = u_viewProjection * position;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 v_color;
in float v_depth;

uniform vec3 u_fogColor;
uniform vec2 u_fogRange;  // start, end in metres
uniform float u_fogOn;    // 0 or 1

layout(location = 0) out vec4 o_color;

void main() {
  float clear = clamp((u_fogRange.y - v_depth) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
  clear = mix(1.0, clear, u_fogOn);
  o_color = vec4(mix(u_fogColor, v_color.rgb, clear), v_color.a);
}
)";

// The 2D overlay: rectangles and glyphs in pixels, top-left origin. A negative u marks a solid
// rectangle; glyphs take their coverage from the font atlas.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;

uniform vec2 u_screenSize;

out vec2 v_uv;
out vec4 v_color;

void main() {
  v_uv = a_uv;
  v_color = a_color;
  vec2 ndc = vec2(a_position.x / u_screenSize.x * 2.0 - 1.0, 1.0 - a_position.y / u_screenSize.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_atlas;

layout(location = 0) out vec4 o_color;

void main() {
  float coverage = v_uv.x < 0.0 ? 1.0 : texture(u_atlas, v_uv).r;
  o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

}  // namespace engine::shaders
