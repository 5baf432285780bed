// Headless EGL contexts on Mesa's surfaceless platform, and the render of pixels through a shader.
#include "GlRenderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace huecast::test {

namespace {

// Bad arguments, EGL errors and GL errors all leave as std::runtime_error, so the guard objects
// below clean up while the stack unwinds.
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// A code without a case is printed in hex: 12303 becomes "EGL error 0x300f".
std::string eglErrorName(EGLint code) {
    switch (code) {
    case EGL_SUCCESS:
        return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED:
        return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
        return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
        return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
        return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG:
        return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
        return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE:
        return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY:
        return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
        return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP:
        return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW:
        return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER:
        return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE:
        return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST:
        return "EGL_CONTEXT_LOST";
    default: {
        std::ostringstream name;
        name << "EGL error 0x" << std::hex << code;
        return name.str();
    }
    }
}

// eglGetError tells only of the latest EGL call on this thread and then resets, so call this
// straight after the call that failed, with no other EGL call between.
[[noreturn]] void failEgl(const std::string& what) {
    fail(what + " failed: " + eglErrorName(eglGetError()));
}

// Compares whole words, as a substring search would find "EGL_KHR_surfaceless" inside
// "EGL_KHR_surfaceless_context". A null list, which eglQueryString returns on failure, counts as
// empty.
bool hasWord(const char* list, const std::string& word) {
    if (!list)
        return false;
    std::istringstream words(list);
    std::string each;
    while (words >> each)
        if (each == word)
            return true;
    return false;
}

// The surfaceless display, initialised while any renderer lives: EGL hands every caller the same
// display, and terminating it would end the contexts of the others.
class DisplayUse {
public:
    // The first user opens the display. If that throws, the count must be taken back here, since
    // the destructor does not run for an object whose constructor threw; the next user then tries
    // to open again.
    DisplayUse() {
        std::lock_guard lock(mutex());
        if (users()++ == 0) {
            try {
                display() = open();
            } catch (...) {
                --users();
                throw;
            }
        }
        // A copy of its own lets get() read without the lock. It stays valid because this object's
        // count keeps the display from being terminated.
        display_ = display();
    }
    // The last user terminates the display and resets the shared handle; a later DisplayUse starts
    // from a count of 0 and opens it afresh.
    ~DisplayUse() {
        std::lock_guard lock(mutex());
        if (--users() == 0) {
            eglTerminate(display());
            display() = EGL_NO_DISPLAY;
        }
    }
    DisplayUse(const DisplayUse&) = delete;
    DisplayUse& operator=(const DisplayUse&) = delete;
    EGLDisplay get() const { return display_; }

private:
    // Guards users() and display(), which may be touched only with it held. open() runs under it
    // too, so two first users cannot initialise the display or set the environment at once.
    static std::mutex& mutex() {
        static std::mutex shared;
        return shared;
    }
    static int& users() {
        static int count = 0;
        return count;
    }
    static EGLDisplay& display() {
        static EGLDisplay shared = EGL_NO_DISPLAY;
        return shared;
    }

    static EGLDisplay open() {
        // The software renderer, whatever GPU the machine has, so that results do not depend on
        // it; none of Mesa's warnings on our standard error; and no shader cache left in HOME.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // The final 0 keeps a value the environment already has, where the 1 above overrides it.
        // All three must be set before EGL is initialised to affect this display.
        setenv("EGL_LOG_LEVEL", "fatal", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        // Asked of EGL_NO_DISPLAY, this lists what EGL offers before there is a display. It may be
        // null, which hasWord takes as an empty list and the message prints as "none".
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!hasWord(clientExtensions, "EGL_MESA_platform_surfaceless"))
            fail("EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless); client "
                 "extensions: " +
                 std::string(clientExtensions ? clientExtensions : "none"));
        EGLDisplay opened =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (opened == EGL_NO_DISPLAY)
            failEgl("eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA)");
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(opened, &major, &minor))
            failEgl("eglInitialize of the surfaceless display");
        return opened;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
};

// The entry points we call, from eglGetProcAddress: nothing links libOpenGL or libGLESv2, and
// one table serves both kinds of context.
struct GlFunctions {
    // Each member is the GL name without its prefix. A new entry point needs both a member here
    // and a line in the constructor, or its pointer stays null.
    PFNGLGETERRORPROC GetError = nullptr;
    PFNGLGETSTRINGPROC GetString = nullptr;
    PFNGLGETSTRINGIPROC GetStringi = nullptr;
    PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
    PFNGLDISABLEPROC Disable = nullptr;
    PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
    PFNGLGENTEXTURESPROC GenTextures = nullptr;
    PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLBINDTEXTUREPROC BindTexture = nullptr;
    PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
    PFNGLTEXIMAGE1DPROC TexImage1D = nullptr;
    PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
    PFNGLTEXIMAGE3DPROC TexImage3D = nullptr;
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLGETACTIVEUNIFORMPROC GetActiveUniform = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    PFNGLUNIFORM1IPROC Uniform1i = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
    PFNGLVIEWPORTPROC Viewport = nullptr;
    PFNGLDRAWARRAYSPROC DrawArrays = nullptr;
    PFNGLREADPIXELSPROC ReadPixels = nullptr;

    // A null pointer means the name is unknown to EGL, but a non-null one does not prove that the
    // current context supports the function. That is how TexImage1D can be loaded for OpenGL ES
    // too, where render never calls it.
    template <class Function> static void load(Function& function, const char* name) {
        function = reinterpret_cast<Function>(eglGetProcAddress(name));
        if (!function)
            fail(std::string("eglGetProcAddress found no ") + name);
    }

    GlFunctions() {
// The name serves twice: HUECAST_GL_LOAD(GetError) becomes load(GetError, "glGetError").
#define HUECAST_GL_LOAD(name) load(name, "gl" #name)
        HUECAST_GL_LOAD(GetError);
        HUECAST_GL_LOAD(GetString);
        HUECAST_GL_LOAD(GetStringi);
        HUECAST_GL_LOAD(GetIntegerv);
        HUECAST_GL_LOAD(Disable);
        HUECAST_GL_LOAD(PixelStorei);
        HUECAST_GL_LOAD(GenTextures);
        HUECAST_GL_LOAD(DeleteTextures);
        HUECAST_GL_LOAD(ActiveTexture);
        HUECAST_GL_LOAD(BindTexture);
        HUECAST_GL_LOAD(TexParameteri);
        HUECAST_GL_LOAD(TexImage1D);
        HUECAST_GL_LOAD(TexImage2D);
        HUECAST_GL_LOAD(TexImage3D);
        HUECAST_GL_LOAD(CreateShader);
        HUECAST_GL_LOAD(DeleteShader);
        HUECAST_GL_LOAD(ShaderSource);
        HUECAST_GL_LOAD(CompileShader);
        HUECAST_GL_LOAD(GetShaderiv);
        HUECAST_GL_LOAD(GetShaderInfoLog);
        HUECAST_GL_LOAD(CreateProgram);
        HUECAST_GL_LOAD(DeleteProgram);
        HUECAST_GL_LOAD(AttachShader);
        HUECAST_GL_LOAD(LinkProgram);
        HUECAST_GL_LOAD(GetProgramiv);
        HUECAST_GL_LOAD(GetProgramInfoLog);
        HUECAST_GL_LOAD(UseProgram);
        HUECAST_GL_LOAD(GetActiveUniform);
        HUECAST_GL_LOAD(GetUniformLocation);
        HUECAST_GL_LOAD(Uniform1i);
        HUECAST_GL_LOAD(GenFramebuffers);
        HUECAST_GL_LOAD(DeleteFramebuffers);
        HUECAST_GL_LOAD(BindFramebuffer);
        HUECAST_GL_LOAD(FramebufferTexture2D);
        HUECAST_GL_LOAD(CheckFramebufferStatus);
        HUECAST_GL_LOAD(GenVertexArrays);
        HUECAST_GL_LOAD(DeleteVertexArrays);
        HUECAST_GL_LOAD(BindVertexArray);
        HUECAST_GL_LOAD(Viewport);
        HUECAST_GL_LOAD(DrawArrays);
        HUECAST_GL_LOAD(ReadPixels);
#undef HUECAST_GL_LOAD
    }
};

// As with the EGL names, a code without a case is still reported, as a hex number.
std::string glErrorName(GLenum code) {
    switch (code) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default: {
        std::ostringstream name;
        name << "GL error 0x" << std::hex << code;
        return name.str();
    }
    }
}

// The source with its lines numbered as the compiler's log counts them.
std::string numbered(const std::string& source) {
    std::ostringstream out;
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
        out << number << ": " << line << '\n';
    return out.str();
}

// Words for render's messages about samplers that do not match; a type without a case prints as
// its hex number.
std::string uniformTypeName(GLenum type) {
    switch (type) {
    case GL_SAMPLER_1D:
        return "sampler1D";
    case GL_SAMPLER_2D:
        return "sampler2D";
    case GL_SAMPLER_3D:
        return "sampler3D";
    case GL_FLOAT:
        return "float";
    case GL_FLOAT_VEC3:
        return "vec3";
    case GL_FLOAT_VEC4:
        return "vec4";
    case GL_INT:
        return "int";
    case GL_BOOL:
        return "bool";
    default: {
        std::ostringstream name;
        name << "type 0x" << std::hex << type;
        return name.str();
    }
    }
}

// The sampler the input pixels come through, named apart from a colour library's resources.
constexpr const char* kInputSampler = "huecastInputPixels";

} // namespace

// One EGL context with its function table. The order of the members matters: display comes before
// context, so it is set up first and, as members are destroyed after the destructor's body, given
// up only once the context is destroyed.
struct GlRenderer::Context {
    GlslDialect dialect;
    DisplayUse display;
    EGLContext context = EGL_NO_CONTEXT;
    std::unique_ptr<GlFunctions> gl;
    std::string renderer;
    std::string version;
    // Stays true for desktop GL; for OpenGL ES the constructor sets it from the extension list.
    bool floatLinear = true; // float textures may be filtered linearly

    // Creates the context, makes it current just long enough to load the functions and query its
    // strings, then releases it. No context stays current between renders.
    explicit Context(GlslDialect chosen) : dialect(chosen) {
        EGLDisplay egl = display.get();
        const char* extensions = eglQueryString(egl, EGL_EXTENSIONS);
        if (!hasWord(extensions, "EGL_KHR_surfaceless_context"))
            fail("EGL offers no context without a surface (EGL_KHR_surfaceless_context)");
        // eglCreateContext makes a context for whichever API is bound on the calling thread, so
        // this has to come first.
        bindApi();
        EGLConfig config = EGL_NO_CONFIG_KHR;
        // With this extension a context needs no config and EGL_NO_CONFIG_KHR is passed on;
        // otherwise one is chosen that can render with the wanted API.
        if (!hasWord(extensions, "EGL_KHR_no_config_context")) {
            // The surface type of 0 is needed because EGL's default asks for configs that can draw
            // to windows, which a surfaceless display need not have.
            const EGLint wanted[] = {EGL_RENDERABLE_TYPE,
                                     desktop() ? EGL_OPENGL_BIT : EGL_OPENGL_ES3_BIT,
                                     EGL_SURFACE_TYPE, 0, EGL_NONE};
            EGLint count = 0;
            if (!eglChooseConfig(egl, wanted, &config, 1, &count))
                failEgl("eglChooseConfig");
            // eglChooseConfig succeeds even when nothing matches, so an empty result needs its own
            // check.
            if (count == 0)
                fail(std::string("EGL has no config for ") +
                     (desktop() ? "desktop OpenGL" : "OpenGL ES 3"));
        }
        // Version 4.0 is the lowest that accepts the "#version 400 core" render writes; EGL may
        // return a later compatible version.
        const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            4,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            0,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                       EGL_NONE};
        // The EGL_NO_CONTEXT argument means no sharing: textures and programs of one renderer are
        // not visible to another.
        context = eglCreateContext(egl, config, EGL_NO_CONTEXT,
                                   desktop() ? desktopAttributes : esAttributes);
        if (context == EGL_NO_CONTEXT)
            failEgl(desktop() ? "eglCreateContext (OpenGL 4.0 core)"
                              : "eglCreateContext (OpenGL ES 3.0)");
        // ~Context does not run when this constructor throws, so the catch has to destroy the
        // context itself. The display member is complete by then and is given up on its own.
        try {
            makeCurrent();
            // The table comes first because text and hasExtension call through it, and they get
            // answers only while the context is current.
            gl = std::make_unique<GlFunctions>();
            renderer = text(GL_RENDERER);
            version = text(GL_VERSION);
            // Desktop GL can filter 32-bit float textures linearly as part of its core; OpenGL ES
            // 3.0 can do so only with this extension.
            if (!desktop())
                floatLinear = hasExtension("GL_OES_texture_float_linear");
            // A context can be current on one thread at a time, so it is let go here for render to
            // take up on whichever thread calls it.
            release();
        } catch (...) {
            release();
            eglDestroyContext(egl, context);
            throw;
        }
    }

    ~Context() { eglDestroyContext(display.get(), context); }

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    bool desktop() const { return dialect == GlslDialect::glsl400; }

    // The bound API is state of the thread, not of the context. It is set again for each use,
    // since a renderer of the other dialect may have changed it, or this may be another thread.
    void bindApi() const {
        if (!eglBindAPI(desktop() ? EGL_OPENGL_API : EGL_OPENGL_ES_API))
            failEgl(desktop() ? "eglBindAPI(EGL_OPENGL_API)" : "eglBindAPI(EGL_OPENGL_ES_API)");
    }

    void makeCurrent() const {
        bindApi();
        if (!eglMakeCurrent(display.get(), EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            failEgl("eglMakeCurrent without a surface");
    }

    // Releases the context of this thread's bound API, which makeCurrent set to ours.
    void release() const {
        // Calls EGL directly and ignores the results, because bindApi can throw: that would end
        // the program when coming from ~Current, and hide the first failure when coming from the
        // constructor's catch.
        eglBindAPI(desktop() ? EGL_OPENGL_API : EGL_OPENGL_ES_API);
        eglMakeCurrent(display.get(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    // The context made current on this thread for the lifetime of the object.
    class Current {
    public:
        // If makeCurrent throws, ~Current does not run and nothing is released.
        explicit Current(const Context& context) : context_(context) { context_.makeCurrent(); }
        ~Current() { context_.release(); }
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;

    private:
        const Context& context_;
    };

    // Needs the context current. A null answer becomes an empty string, as a std::string must not
    // be built from null.
    std::string text(GLenum name) const {
        const GLubyte* value = gl->GetString(name);
        return value ? reinterpret_cast<const char*>(value) : "";
    }

    // Core profiles no longer give the extensions as one string, so the names are fetched and
    // compared one by one, unlike the EGL lists that hasWord splits.
    bool hasExtension(const std::string& name) const {
        GLint count = 0;
        gl->GetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const GLubyte* each = gl->GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (each && name == reinterpret_cast<const char*>(each))
                return true;
        }
        return false;
    }
};

namespace {

// The GL objects of one render, deleted while the context is still current.
class RenderObjects {
public:
    // Keeps a reference, so the function table must outlive this object.
    explicit RenderObjects(const GlFunctions& gl) : gl_(gl) {}
    // Runs on success and on any throw in render. A name of 0 means the object was never made. The
    // program is still in use and the shaders still attached to it; GL marks such objects for
    // deletion and frees them once nothing uses them.
    ~RenderObjects() {
        if (vertexArray_)
            gl_.DeleteVertexArrays(1, &vertexArray_);
        if (framebuffer_)
            gl_.DeleteFramebuffers(1, &framebuffer_);
        if (!textures_.empty())
            gl_.DeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        if (program_)
            gl_.DeleteProgram(program_);
        for (GLuint shader : shaders_)
            gl_.DeleteShader(shader);
    }
    RenderObjects(const RenderObjects&) = delete;
    RenderObjects& operator=(const RenderObjects&) = delete;

    GLuint shader(GLenum type) {
        GLuint made = gl_.CreateShader(type);
        if (!made)
            fail("glCreateShader failed: " + glErrorName(gl_.GetError()));
        // Recorded before anyone uses it, so a shader that then fails to compile is still deleted.
        shaders_.push_back(made);
        return made;
    }
    // Call this, framebuffer and vertexArray once per object: each has a single member, and a
    // second call would overwrite the name to be deleted. Shaders and textures are kept in lists
    // and may be many.
    GLuint program() {
        program_ = gl_.CreateProgram();
        if (!program_)
            fail("glCreateProgram failed: " + glErrorName(gl_.GetError()));
        return program_;
    }
    GLuint texture() {
        GLuint made = 0;
        gl_.GenTextures(1, &made);
        textures_.push_back(made);
        return made;
    }
    GLuint framebuffer() {
        gl_.GenFramebuffers(1, &framebuffer_);
        return framebuffer_;
    }
    GLuint vertexArray() {
        gl_.GenVertexArrays(1, &vertexArray_);
        return vertexArray_;
    }

private:
    const GlFunctions& gl_;
    std::vector<GLuint> shaders_;
    GLuint program_ = 0;
    std::vector<GLuint> textures_;
    GLuint framebuffer_ = 0;
    GLuint vertexArray_ = 0;
};

// Throws if any GL call since the last check failed. GL only queues an error and carries on, so
// the check closes each step of render and its text names that step, not the exact call.
void checkGl(const GlFunctions& gl, const std::string& step) {
    GLenum first = gl.GetError();
    if (first == GL_NO_ERROR)
        return;
    std::string names = glErrorName(first);
    // A GL may queue several flags; collect them so none leaks into the next step.
    for (GLenum more = gl.GetError(); more != GL_NO_ERROR; more = gl.GetError())
        names += ", " + glErrorName(more);
    fail(step + " failed: " + names);
}

// Returns only if the shader compiled; otherwise throws with the compiler's log and the numbered
// source, so that line numbers in the log can be looked up.
void compile(const GlFunctions& gl, GLuint shader, const std::string& source, const char* stage) {
    const GLchar* text = source.c_str();
    const auto length = static_cast<GLint>(source.size());
    gl.ShaderSource(shader, 1, &text, &length);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return;
    GLint logLength = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // The reported length includes the closing NUL and is 0 when there is no log, so at least one
    // character is kept for GL to write to.
    std::string log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
    GLsizei written = 0;
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), &written, log.data());
    // The written count leaves out the NUL: a log length of 20 gives 19 characters here.
    log.resize(static_cast<std::size_t>(written));
    fail(std::string("the ") + stage + " shader does not compile:\n" + log + "\nits source:\n" +
         numbered(source));
}

// Catches what compiling each stage alone cannot, such as a function that the fragment shader
// declares and calls but never defines.
void link(const GlFunctions& gl, GLuint program) {
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return;
    GLint logLength = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    std::string log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
    GLsizei written = 0;
    gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), &written, log.data());
    log.resize(static_cast<std::size_t>(written));
    fail("the shader program does not link:\n" + log);
}

// The active uniforms of a linked program, by name, with their types.
std::map<std::string, GLenum> activeUniforms(const GlFunctions& gl, GLuint program) {
    // Lists only the uniforms that linking kept: a sampler that is declared but has no effect on
    // the output may be missing here.
    GLint count = 0;
    GLint longest = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::map<std::string, GLenum> uniforms;
    std::string name(static_cast<std::size_t>(longest > 0 ? longest : 1), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                            &length, &size, &type, name.data());
        // The buffer is reused for each name, so the length cuts off what a longer earlier name
        // left behind.
        uniforms[name.substr(0, static_cast<std::size_t>(length))] = type;
    }
    return uniforms;
}

// Runs before any GL call, so a bad description fails with the sampler's name rather than as a
// bare GL error. The loading loop in render relies on these rules and does not test them again.
void checkTexture(const GlTexture& texture) {
    const std::string what = "texture \"" + texture.samplerName + "\": ";
    if (texture.samplerName.empty())
        fail("a texture has no sampler name");
    if (texture.dimensions < 1 || texture.dimensions > 3)
        fail(what + "dimensions must be 1, 2 or 3, not " + std::to_string(texture.dimensions));
    if (texture.channels != 1 && texture.channels != 3)
        fail(what + "channels must be 1 or 3, not " + std::to_string(texture.channels));
    // Also decides which vector holds the texels: halves for the 16F formats, data for the others.
    const bool half = texture.format == "R16F" || texture.format == "RGB16F";
    // The format must be the one that channels and half lead to. With 3 channels "R16F" is
    // compared with "RGB16F" and fails; an unknown name counts as not half and fails against
    // "R32F" or "RGB32F".
    if (texture.format !=
        (texture.channels == 1 ? (half ? "R16F" : "R32F") : (half ? "RGB16F" : "RGB32F")))
        fail(what + "format \"" + texture.format + "\" does not hold " +
             std::to_string(texture.channels) + " channels");
    if (texture.filter != "nearest" && texture.filter != "linear")
        fail(what + "filter must be nearest or linear, not \"" + texture.filter + "\"");
    if (texture.width < 1 || texture.height < 1 || texture.depth < 1)
        fail(what + "width, height and depth must be positive");
    // Unused dimensions must be 1: a 1D texture of 33x33x1 is refused, as is a 2D one with a depth
    // of 2.
    if ((texture.dimensions < 2 && texture.height != 1) ||
        (texture.dimensions < 3 && texture.depth != 1))
        fail(what + std::to_string(texture.dimensions) + "D, yet " + std::to_string(texture.width) +
             "x" + std::to_string(texture.height) + "x" + std::to_string(texture.depth));
    // Widened before multiplying, so large sizes do not overflow int. A 33x33x33 texture of 3
    // channels needs 107811 values.
    const std::size_t expected =
        static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) *
        static_cast<std::size_t>(texture.depth) * static_cast<std::size_t>(texture.channels);
    // The vector for the other precision must be empty, because render tells half floats from
    // 32-bit ones by whether halves has anything in it.
    const std::size_t given = half ? texture.halves.size() : texture.data.size();
    if (given != expected || (half ? texture.data.size() : texture.halves.size()) != 0)
        fail(what + std::to_string(given) + " values where its size needs " +
             std::to_string(expected));
}

} // namespace

GlRenderer::GlRenderer(GlslDialect dialect) : context_(std::make_unique<Context>(dialect)) {}

// Defined here, where Context is complete, as the unique_ptr needs the full type to delete it.
GlRenderer::~GlRenderer() = default;

// This and version return strings stored at construction, so neither needs a current context.
const std::string& GlRenderer::renderer() const { return context_->renderer; }

const std::string& GlRenderer::version() const { return context_->version; }

// Wraps the caller's function in a fragment shader, feeds it the textures and the input pixels,
// draws into a float texture of the same size and reads that back. Input and output count rows
// from the same origin, so value i of the result belongs to value i of rgbaPixels. Programs,
// textures and framebuffer are made anew on each call.
std::vector<float> GlRenderer::render(const std::string& shaderText,
                                      const std::string& functionName,
                                      const std::vector<GlTexture>& textures,
                                      const std::vector<float>& rgbaPixels, int width,
                                      int height) const {
    if (width < 1 || height < 1)
        fail("an image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    const std::size_t values =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgbaPixels.size() != values)
        fail(std::to_string(rgbaPixels.size()) + " pixel values for " + std::to_string(width) +
             "x" + std::to_string(height) + " RGBA pixels");
    std::set<std::string> samplerNames;
    for (const GlTexture& texture : textures) {
        checkTexture(texture);
        // Each sampler can be fed once; a repeated name is refused here, before the matching below
        // takes it for one the shader does not read.
        if (!samplerNames.insert(texture.samplerName).second)
            fail("two textures for sampler \"" + texture.samplerName + "\"");
    }

    const bool desktop = context_->desktop();
    // Must be declared before objects: destruction runs in reverse, so the GL objects are deleted
    // while the context is still current.
    Context::Current current(*context_);
    const GlFunctions& gl = *context_->gl;
    RenderObjects objects(gl);
    // Clears errors left in the context, which the first checkGl would otherwise blame on building
    // the program.
    while (gl.GetError() != GL_NO_ERROR) {
    }

    // GLSL wants the version line first, so shaderText must not bring its own. For OpenGL ES it
    // must set a default float precision, since fragment shaders there have none and the output
    // declared after it relies on one.
    const std::string header = desktop ? "#version 400 core\n" : "#version 300 es\n";
    // One triangle that covers the viewport, from the vertex index alone.
    const std::string vertexSource = header +
                                     "void main() {\n"
                                     "    vec2 corner = vec2(float((gl_VertexID & 1) << 2), "
                                     "float((gl_VertexID & 2) << 1)) - 1.0;\n"
                                     "    gl_Position = vec4(corner, 0.0, 1.0);\n"
                                     "}\n";
    // The function must take a vec4 and return a vec4. gl_FragCoord lies at pixel centres, so
    // column 3 has x = 3.5, which ivec2 cuts to 3: texelFetch then reads exactly the matching
    // input texel, unfiltered.
    const std::string fragmentSource =
        header + shaderText + "\nuniform sampler2D " + kInputSampler +
        ";\nlayout(location = 0) out vec4 huecastOutputColor;\n"
        "void main() {\n"
        "    huecastOutputColor = " +
        functionName + "(texelFetch(" + kInputSampler + ", ivec2(gl_FragCoord.xy), 0));\n}\n";

    GLuint vertexShader = objects.shader(GL_VERTEX_SHADER);
    compile(gl, vertexShader, vertexSource, "vertex");
    GLuint fragmentShader = objects.shader(GL_FRAGMENT_SHADER);
    compile(gl, fragmentShader, fragmentSource, "fragment");
    GLuint program = objects.program();
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    link(gl, program);
    // The Uniform1i calls further down set values in the program in use, so it has to be active
    // before the textures are loaded.
    gl.UseProgram(program);
    checkGl(gl, "building the shader program");

    // Every sampler the shader reads must get the texture meant for it: an unfed or mistyped
    // sampler would read black instead of failing.
    std::map<std::string, GLenum> uniforms = activeUniforms(gl, program);
    // The input is fed separately at the end and would otherwise count as unfed.
    uniforms.erase(kInputSampler);
    for (const GlTexture& texture : textures) {
        auto found = uniforms.find(texture.samplerName);
        if (found == uniforms.end())
            fail("the shader reads no sampler \"" + texture.samplerName + "\"");
        // OpenGL ES has no 1D textures, so a 1D table must be declared there as a sampler2D.
        const GLenum wanted = texture.dimensions == 3   ? GL_SAMPLER_3D
                              : texture.dimensions == 2 ? GL_SAMPLER_2D
                              : desktop                 ? GL_SAMPLER_1D
                                                        : GL_SAMPLER_2D;
        if (found->second != wanted)
            fail("texture \"" + texture.samplerName + "\" is " +
                 std::to_string(texture.dimensions) + "D but the shader declares it " +
                 uniformTypeName(found->second));
        // Removing each match leaves in the map just the uniforms that no texture feeds.
        uniforms.erase(found);
    }
    // Uniforms that are not samplers fail here too: there is no way to pass a value for a float or
    // vec3, and it would stay at 0.
    if (!uniforms.empty()) {
        std::string names;
        for (const auto& [name, type] : uniforms)
            names += (names.empty() ? "" : ", ") + name + " (" + uniformTypeName(type) + ")";
        fail("the shader reads uniforms no texture feeds: " + names);
    }

    GLint largest = 0;
    // The input and the target share this size, so one check covers both, with a clearer message
    // than the GL error would give.
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > largest || height > largest)
        fail(std::to_string(width) + "x" + std::to_string(height) +
             " pixels exceed the GL's largest texture, " + std::to_string(largest) + " wide");
    // GL assumes rows padded to 4 bytes unless told otherwise, but the vectors are packed. A row
    // of one RGB16F texel has 6 bytes, and GL would step 8 to the next.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint maxUnits = 0;
    gl.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxUnits);
    // The extra unit is for the input, on unit 0.
    if (static_cast<std::size_t>(maxUnits) < textures.size() + 1)
        fail(std::to_string(textures.size()) + " textures and the input, where the GL has " +
             std::to_string(maxUnits) + " texture units");

    for (std::size_t index = 0; index < textures.size(); ++index) {
        const GlTexture& texture = textures[index];
        // The first texture goes on unit 1, which leaves unit 0 to the render target and then the
        // input.
        const GLint unit = static_cast<GLint>(index) + 1;
        // The same choice as the sampler type above: a 1D texture becomes a 2D one of height 1 on
        // OpenGL ES. checkTexture has made sure that its height is 1.
        const GLenum target = texture.dimensions == 3               ? GL_TEXTURE_3D
                              : texture.dimensions == 2 || !desktop ? GL_TEXTURE_2D
                                                                    : GL_TEXTURE_1D;
        const bool nearest = texture.filter == "nearest";
        const bool half = !texture.halves.empty();
        // Without the extension GL would report no error, but treat the texture as incomplete and
        // sample black. Half floats need no such check, as OpenGL ES 3.0 filters them itself.
        if (!nearest && !half && !context_->floatLinear)
            fail("texture \"" + texture.samplerName +
                 "\" needs linear filtering of 32-bit float texels, which this GL lacks "
                 "(GL_OES_texture_float_linear)");
        const auto internalFormat = static_cast<GLint>(
            texture.channels == 1 ? (half ? GL_R16F : GL_R32F) : (half ? GL_RGB16F : GL_RGB32F));
        const GLenum format = texture.channels == 1 ? GL_RED : GL_RGB;
        const GLenum type = half ? GL_HALF_FLOAT : GL_FLOAT;
        const void* texels =
            half ? static_cast<const void*>(texture.halves.data()) : texture.data.data();
        gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        gl.BindTexture(target, objects.texture());
        const auto filter = static_cast<GLint>(nearest ? GL_NEAREST : GL_LINEAR);
        // GL's default minifying filter reads mipmaps. Only level 0 is loaded here, so leaving the
        // default would make the texture incomplete.
        gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
        gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
        // GL repeats textures by default, and linear filtering at one edge would then blend in
        // texels from the opposite edge.
        gl.TexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        if (target != GL_TEXTURE_1D)
            gl.TexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (target == GL_TEXTURE_3D) {
            gl.TexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
            gl.TexImage3D(target, 0, internalFormat, texture.width, texture.height, texture.depth,
                          0, format, type, texels);
        } else if (target == GL_TEXTURE_2D) {
            gl.TexImage2D(target, 0, internalFormat, texture.width, texture.height, 0, format, type,
                          texels);
        } else {
            gl.TexImage1D(target, 0, internalFormat, texture.width, 0, format, type, texels);
        }
        // A sampler takes the plain unit number, not GL_TEXTURE0 plus the number as ActiveTexture
        // does.
        gl.Uniform1i(gl.GetUniformLocation(program, texture.samplerName.c_str()), unit);
        checkGl(gl, "loading texture \"" + texture.samplerName + "\" (" +
                        std::to_string(texture.width) + "x" + std::to_string(texture.height) + "x" +
                        std::to_string(texture.depth) + ")");
    }

    // The target on unit 0 first, where the input then replaces it: the draw never samples it.
    GLuint target = objects.texture();
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, target);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The null pointer allocates the texels without filling them; the draw writes every one. Float
    // texels keep results below 0 and above 1.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    gl.BindFramebuffer(GL_FRAMEBUFFER, objects.framebuffer());
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    // Rendering to 32-bit float is optional in OpenGL ES 3.0, so a context that lacks it is caught
    // here instead of giving empty pixels.
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::ostringstream code;
        code << std::hex << status;
        fail("the RGBA32F framebuffer is incomplete: status 0x" + code.str());
    }
    checkGl(gl, "setting up the RGBA32F framebuffer");

    // Takes the target's place on unit 0, which is still the active one. The target stays attached
    // to the framebuffer, and the draw does not read the texture it writes.
    gl.BindTexture(GL_TEXTURE_2D, objects.texture());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT,
                  rgbaPixels.data());
    // If linking dropped the input because the function ignores its argument, the location is -1,
    // which GL silently accepts.
    gl.Uniform1i(gl.GetUniformLocation(program, kInputSampler), 0);
    checkGl(gl, "loading the " + std::to_string(width) + "x" + std::to_string(height) +
                    " input pixels");

    // The vertices come from gl_VertexID and use no buffers, but a core profile still refuses to
    // draw without a vertex array bound.
    gl.BindVertexArray(objects.vertexArray());
    // Blending would mix the results with the target's undefined contents; dithering is on by
    // default in GL.
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DITHER);
    // Matches the viewport to the target, so that fragment coordinates run over the input's texels
    // one to one.
    gl.Viewport(0, 0, width, height);
    // Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3). The long side passes through (1,
    // 1), so the triangle covers the whole viewport with no inner edge where pixels could be drawn
    // twice.
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    checkGl(gl, "drawing");

    std::vector<float> rendered(values);
    // Reads from the framebuffer bound above, which must still be bound. The vector was sized for
    // 4 floats a pixel, as GL writes with no bounds check.
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, rendered.data());
    checkGl(gl, "reading the rendered pixels");
    return rendered;
}

std::vector<float> renderThroughShader(const std::string& shaderText,
                                       const std::string& functionName,
                                       const std::vector<GlTexture>& textures,
                                       const std::vector<float>& rgbaPixels, int width, int height,
                                       GlslDialect dialect) {
    // The temporary renderer lives until the result is returned, then takes its context with it.
    // When no other renderer is alive, each call also initialises and terminates the display, so
    // keep a GlRenderer for repeated renders.
    return GlRenderer(dialect).render(shaderText, functionName, textures, rgbaPixels, width,
                                      height);
}

} // namespace huecast::test
