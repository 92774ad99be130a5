#pragma once
// OpenGL 3.3 core / GLES 3.0 entry points, loaded at run time through SDL's
// GL_GetProcAddress so the renderer links against no GL library and the same code
// serves desktop GL and GLES. Only the functions the renderer uses are listed.
// Include this only in render sources, never next to another GL header.
#ifdef __EMSCRIPTEN__
// The browser's WebGL 2 is GLES 3.0; its header declares the same entry-point types.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

#include <cstdint>
#include <string>

namespace wl::gl {

#define WL_GL_FUNCTIONS(X)                                                   \
    X(PFNGLGETSTRINGPROC, glGetString)                                        \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                    \
    X(PFNGLGETERRORPROC, glGetError)                                          \
    X(PFNGLFINISHPROC, glFinish)                                              \
    X(PFNGLENABLEPROC, glEnable)                                              \
    X(PFNGLDISABLEPROC, glDisable)                                            \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                        \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                        \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                        \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                        \
    X(PFNGLCULLFACEPROC, glCullFace)                                          \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                        \
    X(PFNGLVIEWPORTPROC, glViewport)                                          \
    X(PFNGLSCISSORPROC, glScissor)                                            \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                      \
    X(PFNGLCLEARPROC, glClear)                                                \
    X(PFNGLCOLORMASKPROC, glColorMask)                                        \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                      \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                    \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                      \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                    \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                    \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                              \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                    \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                      \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                              \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                      \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                      \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                      \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                            \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                      \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                            \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)            \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                    \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                  \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                      \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                  \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                  \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                    \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                          \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                  \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                  \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                    \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                  \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                        \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                      \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                      \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                        \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                        \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                        \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                        \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                        \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                      \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                      \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                          \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                            \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                      \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                            \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                            \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                  \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)              \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                          \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                    \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                          \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                    \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)

#define WL_GL_DECLARE(type, name) extern type name;
WL_GL_FUNCTIONS(WL_GL_DECLARE)
#undef WL_GL_DECLARE

// Loads every entry point from the current context. Returns the name of the first
// one missing, or an empty string when all are there.
std::string LoadFunctions();

// The live GL context, process-wide. A GL object remembers the generation it was
// made in: after the context is gone (or replaced) its handle is dropped without a
// GL call, and it is made again on next use in the new context.
bool ContextAlive();
uint64_t ContextGeneration();
void ContextCreated(bool gles);  // window side
void ContextDestroyed();  // window side
bool IsGles();            // the context is GLES (shaders take "#version 300 es")

}  // namespace wl::gl
