#pragma once
// A linked pair of GLSL 3.30 shaders.
#include <string>

#include "app/gl.h"

namespace dt::app {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// Compiles and links; on failure keeps nothing and puts the compiler's log in `error`.
  bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
  void use() const { glUseProgram(program_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace dt::app
