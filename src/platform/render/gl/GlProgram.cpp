/*
 * Compiles two shaders, links them into a program and keeps its id until destruction. A
 * constructor that throws gets no destructor call, so each failing step deletes the OpenGL objects
 * made before it and then throws with the driver's log.
 */
#include "platform/render/gl/GlProgram.h"

#include "platform/render/RenderError.h"

#include <string>

namespace platform::render {
namespace {

GLuint compile(GLenum stage, const char* source, const char* name) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one byte is kept even for an empty log, and c_str() below ends the text at the
  // driver's terminating zero.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  glDeleteShader(shader);
  throw RenderError(std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                    " shader does not compile: " + log.c_str());
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fragment = 0;
  try {
    fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  } catch (...) {
    glDeleteShader(vertex);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vertex);
  glAttachShader(id_, fragment);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here and go when the program does, so this is
  // right whether or not linking worked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return;
  GLint length = 0;
  glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(id_, length, nullptr, log.data());
  glDeleteProgram(id_);
  throw RenderError(std::string(name) + " shader program does not link: " + log.c_str());
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

}  // namespace platform::render
