#pragma once
// OpenGL 3.3 core, declared straight from the system's headers: the GL libraries on the desktops
// the game runs on (Mesa behind libglvnd) export every core entry point, so no loader is needed.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
