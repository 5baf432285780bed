// The shader line of `huecast bake --shader glsl-4.0` in an OpenGL 4.0 core viewer, in C++ with
// nlohmann/json: the functions a viewer calls once its context is current.
//
// When the view is chosen, take bakeLine("--src ACEScg --shader glsl-4.0") (the words of the
// convert run the viewer stands beside), compile fragmentShader(line) with the viewer's vertex
// shader, link and use the program, and call loadTextures(line, program). For each frame, upload
// it as a GL_RGBA16F or GL_RGBA32F texture on unit 0 and draw over the viewport. The line's
// uniforms, when there are any, are set with the glUniform call of their type.
#define GL_GLEXT_PROTOTYPES // or your loader's header instead of these two lines
#include <GL/glcorearb.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using nlohmann::json;

// The bake line for these words; the error line, on failure, goes to standard error.
json bakeLine(const std::string& words) {
    FILE* out = popen(("huecast bake " + words).c_str(), "r");
    std::string line;
    char buffer[65536];
    for (size_t n; out && (n = fread(buffer, 1, sizeof buffer, out)) > 0;)
        line.append(buffer, n);
    if (!out || pclose(out) != 0)
        throw std::runtime_error("huecast bake failed");
    return json::parse(line);
}

// The bytes of base64 text: little-endian floats, which a little-endian host uploads as they are.
std::string bytes(const std::string& base64) {
    static const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string decoded;
    unsigned bits = 0, held = 0;
    for (const char c : base64) {
        if (c == '=')
            break;
        bits = bits << 6 | static_cast<unsigned>(digits.find(c));
        if ((held += 6) >= 8)
            decoded += static_cast<char>(bits >> (held -= 8));
    }
    return decoded;
}

// The baked function applied to each pixel of the frame, a float RGBA texture on unit 0.
std::string fragmentShader(const json& line) {
    return "#version 400 core\n" + line["shader"]["text"].get<std::string>() +
           "\nuniform sampler2D frame;\nout vec4 shown;\nvoid main() {\n    shown = " +
           line["shader"]["functionName"].get<std::string>() +
           "(texelFetch(frame, ivec2(gl_FragCoord.xy), 0));\n}\n";
}

// A texture's upload: its internal format, the layout of its texels and their type.
struct Upload {
    GLint internal;
    GLenum format;
    GLenum type;
};

Upload uploadOf(const std::string& format) {
    if (format == "R32F")
        return {GL_R32F, GL_RED, GL_FLOAT};
    if (format == "RGB32F")
        return {GL_RGB32F, GL_RGB, GL_FLOAT};
    if (format == "R16F")
        return {GL_R16F, GL_RED, GL_HALF_FLOAT};
    if (format == "RGB16F")
        return {GL_RGB16F, GL_RGB, GL_HALF_FLOAT};
    throw std::runtime_error("unknown texture format " + format);
}

// Each texture of the line on its own unit from 1 on, uploaded in the format and with the filter
// the line gives, its sampler pointed at it; call with the linked program in use. Desktop GL
// filters float textures without an extension, so "requires" names none under GLSL 4.0.
std::vector<GLuint> loadTextures(const json& line, GLuint program) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glUniform1i(glGetUniformLocation(program, "frame"), 0);
    std::vector<GLuint> names(line["textures"].size());
    glGenTextures(static_cast<GLsizei>(names.size()), names.data());
    for (size_t i = 0; i < names.size(); ++i) {
        const json& t = line["textures"][i];
        const int dimensions = t["dimensions"], width = t["width"], height = t["height"],
                  depth = t["depth"];
        const GLenum target = dimensions == 3   ? GL_TEXTURE_3D
                              : dimensions == 2 ? GL_TEXTURE_2D
                                                : GL_TEXTURE_1D;
        const Upload upload = uploadOf(t["format"]);
        const GLint filter = t["filter"] == "linear" ? GL_LINEAR : GL_NEAREST;
        const std::string data = bytes(t["data"]);
        glActiveTexture(GL_TEXTURE1 + static_cast<GLenum>(i));
        glBindTexture(target, names[i]);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
        for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            glTexParameteri(target, wrap, GL_CLAMP_TO_EDGE);
        if (dimensions == 3)
            glTexImage3D(target, 0, upload.internal, width, height, depth, 0, upload.format,
                         upload.type, data.data());
        else if (dimensions == 2)
            glTexImage2D(target, 0, upload.internal, width, height, 0, upload.format, upload.type,
                         data.data());
        else
            glTexImage1D(target, 0, upload.internal, width, 0, upload.format, upload.type,
                         data.data());
        glUniform1i(glGetUniformLocation(program, t["samplerName"].get<std::string>().c_str()),
                    static_cast<GLint>(i + 1));
    }
    glActiveTexture(GL_TEXTURE0);
    return names;
}
