// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/):
//  4 a small change drawn only inside its own area,     PageConsole.test_04_a_small_change_drawn_over_the_kept_picture_is_the_whole_picture
//    over the picture the canvas kept
//  5 the draw list drawn as the desktop draws it        PhonePage.test_08_same_seed_and_script_give_the_desktop_dump_and_picture
//  5 no WebGL: the page says so                         NoWebGl.test_says_so_on_the_page
//  5 an undecodable image: one line, its quads skipped  PhonePage.test_14_a_picture_that_does_not_decode_is_one_line_and_the_game_goes_on
//  5 a picture still downloading: its quads skipped,    LateFiles.test_a_game_started_at_once_shows_its_pictures_once_they_arrive
//    drawn once it arrives

#include <pk/web/WebGlRenderer.h>

#include <pk/web/WebImages.h>

#include <pk/backend/PartRedraw.h>
#include <pk/backend/TextureHandle.h>
#include <pk/base/Log.h>
#include <pk/render/Texture.h>

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pk {

namespace {

// Marks a texture whose pixels could not be decoded, so the failure is logged once, not per frame.
char undecodable;

constexpr int QUAD_CORNERS = 4;
// Two triangles, 0 1 2 and 0 2 3, share the corners 0 and 2.
constexpr int QUAD_INDICES = 6;
// 16-bit indices reach 65536 corners.
constexpr size_t MOST_QUADS_A_CALL = 16384;

// Turns frame points, with y growing downwards, into clip space, where it grows upwards: in a 100
// × 200 frame the point 25, 50 becomes -0.5, 0.5.
constexpr const char* VERTEX_SHADER = R"(
attribute vec2 position;
attribute vec2 uv;
attribute vec4 colour;
uniform vec2 frameSize;
varying vec2 sampleAt;
varying vec4 tint;
void main() {
    gl_Position = vec4(position.x / frameSize.x * 2.0 - 1.0, 1.0 - position.y / frameSize.y * 2.0, 0.0, 1.0);
    sampleAt = uv;
    tint = colour;
})";

constexpr const char* FRAGMENT_SHADER = R"(
precision mediump float;
uniform sampler2D picture;
varying vec2 sampleAt;
varying vec4 tint;
void main() { gl_FragColor = texture2D(picture, sampleAt) * tint; })";

// A shader that fails is still returned; linking then fails, and that is where buildProgram gives
// up.
GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log("WebGL: a shader does not compile: %s", text);
    }
    return shader;
}

GLuint upload(int width, int height, const void* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL's default minifying filter expects mipmaps, and a texture without them would sample as
    // black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sheets are not powers of two: WebGL 1 samples those only with clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

} // namespace

std::unique_ptr<WebGlRenderer> WebGlRenderer::open(const char* canvasSelector) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Opaque, so the page compositor never blends our straight alpha with what lies beneath.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // The canvas keeps its picture between draws, so a small change is drawn inside its own area.
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (context <= 0) return nullptr;
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<WebGlRenderer> self(new WebGlRenderer());
    self->context_ = static_cast<int>(context);
    if (!self->buildProgram()) return nullptr;
    const uint8_t white[] = {255, 255, 255, 255};
    self->white_ = upload(1, 1, white);
    return self;
}

WebGlRenderer::~WebGlRenderer() {
    for (const RefPtr<Texture>& texture : uploaded_) {
        if (TextureHandle::get(*texture) != &undecodable) {
            const auto name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureHandle::get(*texture)));
            glDeleteTextures(1, &name);
        }
        TextureHandle::set(*texture, nullptr);
        BackendTexture::of(*texture).opaque = {};
    }
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebGlRenderer::buildProgram() {
    program_ = glCreateProgram();
    glAttachShader(program_, compile(GL_VERTEX_SHADER, VERTEX_SHADER));
    glAttachShader(program_, compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER));
    // Locations take effect at linking, so they are bound before it; 0, 1 and 2 match the
    // attribute pointers set further down.
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "uv");
    glBindAttribLocation(program_, 2, "colour");
    glLinkProgram(program_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        log("WebGL: the drawing program does not link");
        return false;
    }
    glUseProgram(program_);
    frameSizeUniform_ = glGetUniformLocation(program_, "frameSize");
    // Unit 0 is the one active from the start, and upload and flush bind their textures to it.
    glUniform1i(glGetUniformLocation(program_, "picture"), 0);

    std::vector<uint16_t> indices;
    indices.reserve(MOST_QUADS_A_CALL * QUAD_INDICES);
    for (size_t quad = 0; quad < MOST_QUADS_A_CALL; ++quad) {
        // The last base is 16383 × 4 = 65532, so its fourth corner, 65535, still fits in 16 bits.
        const auto base = static_cast<uint16_t>(quad * QUAD_CORNERS);
        indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                       static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    constexpr auto STRIDE = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each pointer keeps the buffer bound at this moment, so flush can refill vertexBuffer_
    // without setting them again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // GL_TRUE scales the bytes to the range 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glEnable(GL_BLEND);
    return true;
}

GLuint WebGlRenderer::textureFor(const Texture* texture) {
    if (void* handle = TextureHandle::get(*texture)) {
        return handle == &undecodable ? 0 : static_cast<GLuint>(reinterpret_cast<uintptr_t>(handle));
    }
    // Its quads are left out until the file is there; the picture is drawn again on every frame
    // till then, since the draw list alone would not change.
    if (isTextureArriving(*texture)) {
        waitingForPictures_ = true;
        return 0;
    }
    // Kept alive until the renderer goes, which frees the upload and clears the handle.
    uploaded_.emplace_back(const_cast<Texture*>(texture));
    DecodedImage image;
    std::string problem;
    if (!decodeTexture(*texture, image, problem)) {
        log("%s: cannot decode the image: %s", texture->getPath().c_str(), problem.c_str());
        TextureHandle::set(*texture, &undecodable);
        return 0;
    }
    const GLuint name = upload(image.width, image.height, image.rgba.data());
    TextureHandle::set(*texture, reinterpret_cast<void*>(static_cast<uintptr_t>(name)));
    BackendTexture::of(*texture).opaque = std::move(image.opaque);
    return name;
}

bool WebGlRenderer::draw(const DrawList& list, const FrameMapping& mapping, Size frame, Size buffer,
                         const Letterbox& box) {
    if (buffer.width != shownBuffer_.width || buffer.height != shownBuffer_.height || waitingForPictures_)
        shown_.forget();
    if (!shown_.replaceIfChanged(list)) return false;
    shownBuffer_ = buffer;
    waitingForPictures_ = false;
    batches_ = 0;
    vertices_.clear();
    const std::optional<Part> part = changedPart(mapping, frame, box);
    if (part && (part->pixels.size.width <= 0 || part->pixels.size.height <= 0)) return true;
    if (part) {
        // GL counts rows from the bottom of the buffer.
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::lround(box.x + part->pixels.getMinX())),
                  static_cast<GLint>(std::lround(buffer.height - box.y - part->pixels.getMaxY())),
                  static_cast<GLsizei>(std::lround(part->pixels.size.width)),
                  static_cast<GLsizei>(std::lround(part->pixels.size.height)));
    }
    // Under a quad that hides the whole part, neither the black nor what lies beneath it shows.
    const std::optional<size_t> cover = part ? topCover(list, part->mapping, part->pixels) : std::nullopt;
    if (!cover) {
        glViewport(0, 0, static_cast<GLsizei>(buffer.width), static_cast<GLsizei>(buffer.height));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(static_cast<GLint>(box.x), static_cast<GLint>(buffer.height - box.y - box.height),
               static_cast<GLsizei>(box.width), static_cast<GLsizei>(box.height));
    glUniform2f(frameSizeUniform_, frame.width, frame.height);
    drawQuads(list, mapping, cover.value_or(0), part ? &*part : nullptr);
    if (part) glDisable(GL_SCISSOR_TEST);
    return true;
}

// The pixels the last change touched, whole pixels of the buffer counted from the letterbox's
// corner; none when the whole picture must be drawn, an empty one when it lies outside the frame.
std::optional<WebGlRenderer::Part> WebGlRenderer::changedPart(const FrameMapping& mapping, Size frame,
                                                              const Letterbox& box) const {
    if (frame.width <= 0) return std::nullopt;
    const FrameMapping inBox = mapping.scaledBy(box.width / frame.width);
    const std::optional<Rect> changed = shown_.changedPixels(inBox, box.width, box.height);
    if (!changed) return std::nullopt;
    if (changed->size.width <= 0 || changed->size.height <= 0) return Part{Rect(), inBox};
    // The letterbox may start between pixels: the whole pixels it then touches.
    const float left = std::floor(box.x + changed->getMinX()) - box.x;
    const float right = std::ceil(box.x + changed->getMaxX()) - box.x;
    const float top = std::floor(box.y + changed->getMinY()) - box.y;
    const float bottom = std::ceil(box.y + changed->getMaxY()) - box.y;
    return Part{Rect(left, top, right - left, bottom - top), inBox};
}

void WebGlRenderer::drawQuads(const DrawList& list, const FrameMapping& mapping, size_t from, const Part* part) {
    GLuint batchTexture = 0;
    BlendMode batchBlend = BlendMode::Alpha;
    const std::vector<DrawQuad>& quads = list.quads();
    for (auto quad = quads.begin() + std::ptrdiff_t(std::min(from, quads.size())); quad != quads.end(); ++quad) {
        // Nothing is drawn outside the part: quads wholly beyond it need not go out.
        if (part && outsidePart(*quad, part->mapping, part->pixels)) continue;
        const GLuint texture = quad->texture ? textureFor(quad->texture) : white_;
        if (texture == 0) continue;
        const bool full = vertices_.size() >= MOST_QUADS_A_CALL * QUAD_CORNERS;
        if (!vertices_.empty() && (texture != batchTexture || quad->blend != batchBlend || full))
            flush(batchTexture, batchBlend);
        batchTexture = texture;
        batchBlend = quad->blend;
        for (int corner = 0; corner < QUAD_CORNERS; ++corner) {
            const Vec2 at = mapping.toFrame(quad->corners[corner]);
            const Vec2 uv = quad->texture ? quad->uv[corner] : Vec2(0.5f, 0.5f);
            vertices_.push_back({at.x, at.y, uv.x, uv.y, quad->color.r, quad->color.g, quad->color.b, quad->color.a});
        }
    }
    if (!vertices_.empty()) flush(batchTexture, batchBlend);
}

void WebGlRenderer::flush(GLuint texture, BlendMode blend) {
    // Half-transparent 200 over 100 gives about 150 with alpha blending and about 200 with
    // additive, which leaves the background at full strength.
    glBlendFunc(GL_SRC_ALPHA, blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Three quads are 12 vertices and 18 indices. The prepared index buffer starts at quad 0, so
    // each batch uses its beginning.
    const auto indices = static_cast<GLsizei>(vertices_.size() / QUAD_CORNERS * QUAD_INDICES);
    glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, nullptr);
    vertices_.clear();
    ++batches_;
}

} // namespace pk
