// The one place that holds stb_image's implementation. BMP files are read by the project's
// own code, which knows every 1-bit layout; stb_image reads the other formats.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_BMP
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
