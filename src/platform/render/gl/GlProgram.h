#pragma once
// Backend-private: includes OpenGL.
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlShaders.h"

namespace platform::render {

// A linked vertex + fragment shader program. Compile and link errors throw RenderError with
// the program's name and the driver's log.
class GlProgram {
 public:
  GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
  explicit GlProgram(const ShaderSource& source)
      : GlProgram(source.name.c_str(), source.vertex.c_str(), source.fragment.c_str()) {}
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void use() const { glUseProgram(id_); }
  // -1 for a uniform the compiler dropped; setting -1 is a harmless no-op in OpenGL.
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace platform::render
