#pragma once
// The one place that pulls in OpenGL. Desktop builds call GL 3.3 core entry points directly
// (prototypes from glext.h, resolved by libOpenGL through the GL vendor dispatch, which also serves
// EGL and GLES contexts); a phone build would take the GLES 3 header instead. Only engine/render
// includes this.
#if defined(__ANDROID__)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
