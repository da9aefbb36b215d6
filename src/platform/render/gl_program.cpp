// GL shader programs compiled from one source for GLSL 330 core or GLSL ES 300, cached by a text key.
#include "platform/render/gl_program.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

namespace velmora {

// A name the program does not use gives -1, which is remembered too, so the driver is asked once
// per name. GL ignores uniform writes to -1.
int GlProgram::loc(const std::string& name) {
    auto it = locs.find(name);
    if (it != locs.end()) return it->second;
    int l = glGetUniformLocation(id, name.c_str());
    locs[name] = l;
    return l;
}

// Deleting programs needs the GL context still current, so the cache must go before the context
// does.
ProgramCache::~ProgramCache() {
    for (auto& [k, p] : progs_)
        if (p->id) glDeleteProgram(p->id);
}

std::string ProgramCache::prelude(bool es) {
    // GLES has no default precision for floats in fragment shaders or for shadow samplers, so it
    // is declared here. The version line has to come first in the source, ahead of the stage body.
    if (es)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n#define GLES 1\n";
    return "#version 330 core\n";
}

// Returns 0 on failure, with the driver's message in log and the shader object already deleted.
static unsigned compile(GLenum type, const std::string& src, std::string* log) {
    unsigned s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // The extra byte keeps the buffer non-empty and terminated even when the driver reports a
        // log length of 0.
        std::vector<char> buf(size_t(n) + 1);
        glGetShaderInfoLog(s, n, nullptr, buf.data());
        if (log) *log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool ProgramCache::compile_stage(const std::string& body, bool fragment, std::string* log) const {
    unsigned s = compile(fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, prelude(es_) + body, log);
    if (s) glDeleteShader(s);
    return s != 0;
}

GlProgram* ProgramCache::find(const std::string& key) {
    auto it = progs_.find(key);
    return it == progs_.end() ? nullptr : it->second.get();
}

// The key alone identifies a program: other sources passed under a known key are ignored, so
// whatever changes the text must change the key.
GlProgram* ProgramCache::get(const std::string& key, const std::string& vs, const std::string& fs) {
    if (GlProgram* p = find(key)) return p;
    // A key that failed is not tried again, so a broken shader asked for on each frame costs one
    // compile and one log line.
    if (failed_.count(key)) return nullptr;
    ++compiles_;
    std::string log;
    unsigned v = compile(GL_VERTEX_SHADER, prelude(es_) + vs, &log);
    // Skipped when the vertex stage failed, which keeps that stage's message in log.
    unsigned f = v ? compile(GL_FRAGMENT_SHADER, prelude(es_) + fs, &log) : 0;
    unsigned prog = 0;
    if (v && f) {
        prog = glCreateProgram();
        glAttachShader(prog, v);
        glAttachShader(prog, f);
        glLinkProgram(prog);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {0};
            glGetProgramInfoLog(prog, sizeof buf - 1, nullptr, buf);
            log = buf;
            glDeleteProgram(prog);
            prog = 0;
        }
    }
    // A linked program keeps what it needs, so the stage objects can go whether linking worked or
    // not.
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    if (!prog) {
        std::fprintf(stderr, "render: shader %s failed: %s\n", key.c_str(), log.c_str());
        failed_[key] = true;
        return nullptr;
    }
    auto p = std::make_unique<GlProgram>();
    p->id = prog;
    // The map owns the program on the heap, so this pointer stays good while other programs are
    // added.
    GlProgram* raw = p.get();
    progs_[key] = std::move(p);
    return raw;
}

}  // namespace velmora
