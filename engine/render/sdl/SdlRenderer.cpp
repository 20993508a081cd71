// A quad that stays an upright rectangle on screen (any scale, any flip) is one blit; turned or
// skewed quads become two triangles each with the full node-to-pixel transform, and consecutive
// ones of one texture go to SDL in one SDL_RenderGeometry call.
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/resources/Texture2D.h"

namespace engine {
namespace {
const char* kTag = "render";
// Flush before the batch grows past this many vertices.
constexpr size_t kMaxBatchVertices = 4 * 4096;
// Upper bound of 4 x quad area (pixels) x texture side for one textured quad of triangles, a quarter
// of where SDL's software triangle blitter starts to overflow.
constexpr double kMaxTriangleLoad = 536870912.0;
// A quad is cut into at most this many pieces along each edge.
constexpr int kMaxQuadCuts = 64;
// Pixel coordinates past this are refused: a thousand 4K frames away, floats no longer place a
// pixel exactly (corners collapse into one point) and SDL's integer paths overflow.
constexpr float kMaxPixelCoord = 4194304.0f;

SDL_Color sdlColor(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

SDL_FPoint apply(const AffineTransform& t, float x, float y) {
    return SDL_FPoint{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

// Every point is a number that SDL can place.
bool placeable(const SDL_FPoint* p, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Written so that NaN fails too.
        if (!(std::fabs(p[i].x) <= kMaxPixelCoord && std::fabs(p[i].y) <= kMaxPixelCoord)) return false;
    }
    return true;
}

// A clip edge as a whole pixel: NaN gives `ifNan`, the rest is held to the placeable range.
int clipEdge(float f, int ifNan) {
    if (std::isnan(f)) return ifNan;
    return static_cast<int>(std::lround(std::min(kMaxPixelCoord, std::max(-kMaxPixelCoord, f))));
}

// The four corners form a rectangle with edges along the screen's axes.
bool isAxisAligned(const SDL_Vertex* v) {
    // The tolerance, in pixels, absorbs rounding in the transform: the float cosine of 90 degrees
    // is about -0.00000004, which over 1000 pixels shifts a corner by only 0.00004.
    const float e = 0.01f;
    bool horizontalFirst = std::fabs(v[0].position.y - v[1].position.y) < e &&
                           std::fabs(v[1].position.x - v[2].position.x) < e &&
                           std::fabs(v[2].position.y - v[3].position.y) < e &&
                           std::fabs(v[3].position.x - v[0].position.x) < e;
    // The edge from corner 0 to corner 1 runs vertically, as it does after a quarter turn.
    bool verticalFirst = std::fabs(v[0].position.x - v[1].position.x) < e &&
                         std::fabs(v[1].position.y - v[2].position.y) < e &&
                         std::fabs(v[2].position.x - v[3].position.x) < e &&
                         std::fabs(v[3].position.y - v[0].position.y) < e;
    return horizontalFirst || verticalFirst;
}

// The corner of the quad whose texture coordinate is nearest to (u, v).
SDL_FPoint cornerAt(const SDL_Vertex* v, const SDL_FPoint* uv, float u, float vv) {
    int best = 0;
    float bestD = 1e30f;
    // Callers pass the smallest or largest u and v of the four corners, so the nearest one is the
    // wanted corner even after rounding. On a tie the lowest index wins.
    for (int i = 0; i < 4; ++i) {
        float d = std::fabs(uv[i].x - u) + std::fabs(uv[i].y - vv);
        if (d < bestD) bestD = d, best = i;
    }
    return v[best].position;
}

// The texture's x axis runs along the screen's y axis.
bool isTransposed(const SDL_Vertex* v, const SDL_FPoint* uv, int tw, int th) {
    float dx = std::fabs(v[1].position.x - v[0].position.x),
          dy = std::fabs(v[1].position.y - v[0].position.y);
    // Differences are scaled to texels so that u and v compare fairly in a non-square texture. For
    // a `rotated` part on an unturned node, edge 0-1 is horizontal on screen but runs along v, so
    // the result is true; turn the node by 90 degrees and the two cancel out, which makes a plain
    // blit possible.
    float du = std::fabs(uv[1].x - uv[0].x) * tw, dv = std::fabs(uv[1].y - uv[0].y) * th;
    return (dx > dy) != (du > dv);
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer) {
    // Room for 256 quads at 4 vertices and 6 indices each (1024 and 1536); the vectors keep their
    // capacity when flush() clears them.
    m_vertices.reserve(1024);
    m_indices.reserve(1536);
}

SdlRenderer::~SdlRenderer() {
    destroyRenderer();
}

// May be called twice. The null pointer left behind turns later draw calls and handle releases
// into no-ops, and lets a derived class destroy the renderer before something the renderer still
// uses.
void SdlRenderer::destroyRenderer() {
    if (m_renderer) SDL_DestroyRenderer(m_renderer);  // frees every texture it made
    m_renderer = nullptr;
}

void SdlRenderer::releaseTextureHandle(void* handle) {
    // Once the renderer is gone SDL has already freed its textures, so destroying the handle here
    // would free it twice.
    if (!handle || !m_renderer) return;
    SDL_Texture* t = static_cast<SDL_Texture*>(handle);
    // Pending triangles still refer to this texture and must be submitted while it exists.
    if (t == m_batchTexture) flush();
    SDL_DestroyTexture(t);
}

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture) {
    Texture2D::BackendSlot& slot = texture->backendSlot();
    // A handle made by another renderer is useless here; it is let go so that a new one is made
    // below.
    if (slot.handle && slot.rendererSerial != serial()) texture->releaseBackendHandle();
    SDL_Surface* surface = texture->surface();
    if (!surface) return nullptr;
    SDL_Texture* t = static_cast<SDL_Texture*>(slot.handle);
    if (!t) {
        t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, surface->w,
                              surface->h);
        if (!t) {
            ENGINE_LOGE(kTag, "cannot upload texture %dx%d \"%s\": %s", surface->w, surface->h,
                        texture->getPath().c_str(), SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        slot.rendererSerial = serial();
        slot.handle = t;
        slot.version = 0;
        slot.isTarget = false;
    }
    if (slot.version != texture->contentVersion()) {
        // Triangles already queued were drawn with the old pixels, so they have to reach SDL
        // before the upload replaces them.
        if (t == m_batchTexture) flush();
        SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch);
        slot.version = texture->contentVersion();
    }
    // Set on every call, so a change of filtering needs no new upload.
    SDL_SetTextureScaleMode(t, texture->isLinearFiltered() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

void SdlRenderer::beginFrame(Color4B clear) {
    if (!m_renderer) return;
    while (!m_targetStack.empty()) endRenderTarget();
    flush();
    syncMappingFromView();
    m_state = TargetState();
    m_state.scaleX = m_scaleX;
    m_state.scaleY = m_scaleY;
    m_state.offsetX = m_offsetX;
    m_state.offsetY = m_offsetY;
    m_state.width = getFrameWidth();
    m_state.height = getFrameHeight();
    m_stats = RenderStats();
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(m_renderer);
    m_inFrame = true;
}

void SdlRenderer::endFrame() {
    if (!m_renderer) return;
    while (!m_targetStack.empty()) {
        ENGINE_LOGW(kTag, "frame ended inside a render target");
        endRenderTarget();
    }
    if (!m_state.clips.empty()) {
        ENGINE_LOGW(kTag, "frame ended with %zu clip rectangles pushed", m_state.clips.size());
        m_state.clips.clear();
        applyClip();
    }
    flush();
    // flush() only hands geometry to SDL, which may queue it; this makes SDL carry out its queue.
    SDL_RenderFlush(m_renderer);
    m_inFrame = false;
}

AffineTransform SdlRenderer::toPixels(const AffineTransform& nodeToWorld) const {
    // Scales, offsets and flips y in one matrix. With height 600, scaleY 2 and offsetY 10, world y
    // 100 lands at -2 * 100 + (600 - 10) = 390, which is 210 pixels above the lower edge.
    AffineTransform worldToPixels{m_scaleX,  0,         0,
                                  -m_scaleY, m_offsetX, static_cast<float>(m_state.height) - m_offsetY};
    return nodeToWorld.then(worldToPixels);
}

void SdlRenderer::flush() {
    if (!m_renderer || m_vertices.empty()) return;
    // A null m_batchTexture means plain coloured triangles. The texture pointer stays set
    // afterwards, so the next batch() with the same texture simply continues from empty vectors.
    SDL_RenderGeometry(m_renderer, m_batchTexture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       m_indices.data(), static_cast<int>(m_indices.size()));
    ++m_stats.batches;
    m_vertices.clear();
    m_indices.clear();
}

void SdlRenderer::batch(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                        int indexCount) {
    // One SDL call takes one texture, so a change of texture ends the batch, as does a change
    // between textured and solid drawing.
    if (texture != m_batchTexture || m_vertices.size() + vertexCount > kMaxBatchVertices) {
        flush();
        m_batchTexture = texture;
    }
    int base = static_cast<int>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    // Incoming indices count from the caller's own first vertex. For a second quad base is 4, so
    // 0, 2, 3 become 4, 6, 7.
    for (int i = 0; i < indexCount; ++i) m_indices.push_back(base + indices[i]);
}

bool SdlRenderer::clippedAway() const {
    if (m_state.clips.empty()) return false;
    // The top box is already the intersection of the whole stack, so it alone decides.
    const ClipBox& b = m_state.clips.back();
    return b.x1 <= b.x0 || b.y1 <= b.y0;
}

SdlRenderer::ClipBox SdlRenderer::visibleBox() const {
    if (!m_state.clips.empty()) return m_state.clips.back();
    return ClipBox{0, 0, m_state.width, m_state.height};
}

bool SdlRenderer::overlapsVisibleBox(const SDL_FPoint* p, size_t count) const {
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (size_t i = 1; i < count; ++i) {
        minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
    }
    ClipBox b = visibleBox();
    // A pixel of margin: what touches the box's edge may still light its last row.
    return maxX >= b.x0 - 1 && minX <= b.x1 + 1 && maxY >= b.y0 - 1 && minY <= b.y1 + 1;
}

bool SdlRenderer::dwarfsTarget(const SDL_FPoint* p) const {
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
    }
    return static_cast<double>(maxX - minX) * (maxY - minY) >
           4.0 * std::max(1, m_state.width) * std::max(1, m_state.height);
}

bool SdlRenderer::visiblePart(const SDL_Vertex* v, SDL_Vertex* out) const {
    // The quad is v0 + s * e + r * f for s, r in [0, 1]; the visible box's corners, taken back to
    // (s, r), bound the part of it that can show.
    double ex = v[1].position.x - v[0].position.x, ey = v[1].position.y - v[0].position.y;
    double fx = v[3].position.x - v[0].position.x, fy = v[3].position.y - v[0].position.y;
    double det = ex * fy - ey * fx;
    if (det == 0) return false;
    ClipBox b = visibleBox();
    const double corners[4][2] = {{b.x0 - 1.0, b.y0 - 1.0},
                                  {b.x1 + 1.0, b.y0 - 1.0},
                                  {b.x1 + 1.0, b.y1 + 1.0},
                                  {b.x0 - 1.0, b.y1 + 1.0}};
    double s0 = 1, s1 = 0, r0 = 1, r1 = 0;
    for (const auto& c : corners) {
        double dx = c[0] - v[0].position.x, dy = c[1] - v[0].position.y;
        double s = (fy * dx - fx * dy) / det, r = (ex * dy - ey * dx) / det;
        s0 = std::min(s0, s), s1 = std::max(s1, s), r0 = std::min(r0, r), r1 = std::max(r1, r);
    }
    s0 = std::max(0.0, s0), s1 = std::min(1.0, s1), r0 = std::max(0.0, r0), r1 = std::min(1.0, r1);
    if (s1 <= s0 || r1 <= r0) return false;
    auto at = [v, ex, ey, fx, fy](double s, double r) {
        SDL_Vertex g;
        g.position = {static_cast<float>(v[0].position.x + s * ex + r * fx),
                      static_cast<float>(v[0].position.y + s * ey + r * fy)};
        g.tex_coord = {static_cast<float>(v[0].tex_coord.x + s * (v[1].tex_coord.x - v[0].tex_coord.x) +
                                          r * (v[3].tex_coord.x - v[0].tex_coord.x)),
                       static_cast<float>(v[0].tex_coord.y + s * (v[1].tex_coord.y - v[0].tex_coord.y) +
                                          r * (v[3].tex_coord.y - v[0].tex_coord.y))};
        g.color = v[0].color;
        return g;
    };
    out[0] = at(s0, r0);
    out[1] = at(s1, r0);
    out[2] = at(s1, r1);
    out[3] = at(s0, r1);
    return true;
}

void SdlRenderer::drawQuad(const TexturedQuad& q, const AffineTransform& nodeToWorld) {
    if (!m_renderer || !q.texture || q.localRect.size.width == 0 || q.localRect.size.height == 0) return;
    if (q.tint.a == 0 || clippedAway()) return;
    int tw = q.texture->getPixelsWide(), th = q.texture->getPixelsHigh();
    if (tw <= 0 || th <= 0) return;

    AffineTransform m = toPixels(nodeToWorld);
    float x0 = q.localRect.getMinX(), x1 = q.localRect.getMaxX();
    float y0 = q.localRect.getMinY(), y1 = q.localRect.getMaxY();
    // Corners in the order bottom-left, bottom-right, top-right, top-left (node space, y up).
    SDL_FPoint p[4] = {apply(m, x0, y0), apply(m, x1, y0), apply(m, x1, y1), apply(m, x0, y1)};
    if (!placeable(p, 4)) {
        ++m_stats.refused;
        return;
    }
    // A quad collapsed to a line or a point covers no pixel (and has no direction to tell a
    // quarter turn by).
    float area = (p[1].x - p[0].x) * (p[3].y - p[0].y) - (p[1].y - p[0].y) * (p[3].x - p[0].x);
    if (std::fabs(area) < 1e-4f || !overlapsVisibleBox(p, 4)) {
        ++m_stats.quads;  // taken, and nothing of it shows
        return;
    }
    SDL_Texture* t = textureFor(q.texture);
    if (!t) return;
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i].position = p[i];

    const Rect& r = q.textureRectPx;
    SDL_FPoint uv[4];
    if (!q.rotated) {
        float u0 = r.getMinX() / tw, u1 = r.getMaxX() / tw;
        float vTop = r.getMinY() / th, vBottom = r.getMaxY() / th;
        uv[0] = {u0, vBottom};
        uv[1] = {u1, vBottom};
        uv[2] = {u1, vTop};
        uv[3] = {u0, vTop};
    } else {
        // Stored turned clockwise: the picture's left edge runs along the stored area's top edge.
        float left = r.getMinX() / tw, right = (r.getMinX() + r.size.height) / tw;
        float top = r.getMinY() / th, bottom = (r.getMinY() + r.size.width) / th;
        uv[0] = {left, top};
        uv[1] = {left, bottom};
        uv[2] = {right, bottom};
        uv[3] = {right, top};
    }
    if (q.flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (q.flipY) {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }
    SDL_Color c = sdlColor(q.tint);
    for (int i = 0; i < 4; ++i) {
        // A rectangle reaching past the texture is cut at its edge rather than sampled outside it.
        uv[i].x = std::min(1.0f, std::max(0.0f, uv[i].x));
        uv[i].y = std::min(1.0f, std::max(0.0f, uv[i].y));
        v[i].tex_coord = uv[i];
        v[i].color = c;
    }
    // Upright quads go through SDL's blitter: it maps texels to pixels exactly and is many times
    // cheaper than the triangle rasteriser. A quarter-turned picture needs the rotated copy, since a
    // plain blit assumes the texture's x runs along the screen's x.
    // SDL's software copies scale into a scratch surface as big as the whole quad (when it crosses
    // the target's edge, and always when turned), so a quad far bigger than the target goes to the
    // triangles, which draw only the part that shows.
    if (isAxisAligned(v) && !dwarfsTarget(p)) {
        if (isTransposed(v, uv, tw, th)) {
            copyQuarterTurned(t, v, uv, tw, th, q.tint);
            ++m_stats.quads;
            return;
        }
        if (copyUpright(t, v, uv, tw, th, q.tint)) {
            ++m_stats.quads;
            return;
        }
    }
    batchTriangles(t, v, tw, th);
    ++m_stats.quads;
}

void SdlRenderer::batchTriangles(SDL_Texture* t, const SDL_Vertex* quad, int tw, int th) {
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    // SDL's software triangle blitter works out texel addresses in 32-bit integers from the
    // triangle's size times the texture's width; past about 2^31 the sum wraps and it reads far
    // outside the texture (1200x720 pixels of an 800-pixel-wide picture already do). Big quads are
    // therefore cut into a grid of pieces that each stay well below that.
    auto loadOf = [tw, th](const SDL_Vertex* q) {
        double ex = q[1].position.x - q[0].position.x, ey = q[1].position.y - q[0].position.y;
        double fx = q[3].position.x - q[0].position.x, fy = q[3].position.y - q[0].position.y;
        return 4.0 * std::fabs(ex * fy - ey * fx) * std::max(tw, th);
    };
    double load = loadOf(quad);
    if (load <= kMaxTriangleLoad) {
        batch(t, quad, 4, kIndices, 6);
        return;
    }
    // Only the part over the visible box is cut, so the pieces stay few however far the quad
    // reaches past the frame.
    SDL_Vertex visible[4];
    if (!visiblePart(quad, visible)) return;
    const SDL_Vertex* v = visible;
    load = loadOf(v);
    float ex = v[1].position.x - v[0].position.x, ey = v[1].position.y - v[0].position.y;
    float fx = v[3].position.x - v[0].position.x, fy = v[3].position.y - v[0].position.y;
    if (load <= kMaxTriangleLoad) {
        batch(t, v, 4, kIndices, 6);
        return;
    }
    int n = std::min(kMaxQuadCuts, static_cast<int>(std::ceil(std::sqrt(load / kMaxTriangleLoad))));
    // The quad is a parallelogram (an affine image of a rectangle): positions and texture
    // coordinates interpolate linearly along its two edges.
    std::vector<SDL_Vertex>& grid = m_gridVertices;
    grid.resize(static_cast<size_t>(n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            float s = static_cast<float>(i) / n, r = static_cast<float>(j) / n;
            SDL_Vertex& g = grid[static_cast<size_t>(j) * (n + 1) + i];
            g.position = {v[0].position.x + s * ex + r * fx, v[0].position.y + s * ey + r * fy};
            g.tex_coord = {v[0].tex_coord.x + s * (v[1].tex_coord.x - v[0].tex_coord.x) +
                               r * (v[3].tex_coord.x - v[0].tex_coord.x),
                           v[0].tex_coord.y + s * (v[1].tex_coord.y - v[0].tex_coord.y) +
                               r * (v[3].tex_coord.y - v[0].tex_coord.y)};
            g.color = v[0].color;
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            int a = j * (n + 1) + i;
            SDL_Vertex piece[4] = {grid[a], grid[a + 1], grid[a + n + 2], grid[a + n + 1]};
            batch(t, piece, 4, kIndices, 6);
        }
    }
}

// Returns true when the quad is dealt with, even if nothing had to be drawn, and false, with
// nothing drawn or flushed, when the caller must use triangles.
bool SdlRenderer::copyUpright(SDL_Texture* t, const SDL_Vertex* v, const SDL_FPoint* uv, int tw, int th,
                              Color4B tint) {
    float minU = uv[0].x, maxU = uv[0].x, minV = uv[0].y, maxV = uv[0].y;
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minU = std::min(minU, uv[i].x), maxU = std::max(maxU, uv[i].x);
        minV = std::min(minV, uv[i].y), maxV = std::max(maxV, uv[i].y);
        minX = std::min(minX, v[i].position.x), maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y), maxY = std::max(maxY, v[i].position.y);
    }
    // The blitter takes whole texels; a part that starts or ends inside a texel is sampled by the
    // triangles instead.
    float su0 = minU * tw, su1 = maxU * tw, sv0 = minV * th, sv1 = maxV * th;
    SDL_Rect src{static_cast<int>(std::lround(su0)), static_cast<int>(std::lround(sv0)), 0, 0};
    // The size comes from the two rounded ends, so the check below tests both edges. A part
    // starting at texel 10.5 rounds to 11, is off by 0.5 and is refused.
    src.w = static_cast<int>(std::lround(su1)) - src.x;
    src.h = static_cast<int>(std::lround(sv1)) - src.y;
    const float e = 0.01f;
    if (std::fabs(su0 - src.x) > e || std::fabs(sv0 - src.y) > e || std::fabs(su1 - (src.x + src.w)) > e ||
        std::fabs(sv1 - (src.y + src.h)) > e) {
        return false;
    }
    // An empty part, for example one clamped away at the texture's edge, counts as handled.
    if (src.w <= 0 || src.h <= 0) return true;
    // The pixels whose centres the quad covers, as the triangle rasteriser would pick them.
    int x0 = static_cast<int>(std::ceil(minX - 0.5f)), x1 = static_cast<int>(std::ceil(maxX - 0.5f));
    // The far edge is exclusive. A quad from 10.4 to 20.5 fills pixels 10 to 19, and a neighbour
    // starting at 20.5 begins at pixel 20, so the two neither overlap nor leave a gap.
    int y0 = static_cast<int>(std::ceil(minY - 0.5f)), y1 = static_cast<int>(std::ceil(maxY - 0.5f));
    // A quad lying between two pixel centres, such as 10.6 to 11.4, gives 11 for both ends and
    // covers nothing.
    if (x1 <= x0 || y1 <= y0) return true;
    // Where the texture's top-left corner lands says how the picture is mirrored.
    SDL_FPoint topLeft = cornerAt(v, uv, minU, minV);
    int flip = SDL_FLIP_NONE;
    // Unmirrored, the texture's top-left corner lands in the left and upper half of the box; being
    // past the middle on an axis means a flip on that axis.
    if (topLeft.x > (minX + maxX) / 2) flip |= SDL_FLIP_HORIZONTAL;
    if (topLeft.y > (minY + maxY) / 2) flip |= SDL_FLIP_VERTICAL;
    // Triangles queued earlier must end up beneath this blit. The flush comes after the early
    // returns, so quads that draw nothing do not break up a batch.
    flush();
    bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    if (tinted) {
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
    }
    SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopy(m_renderer, t, &src, &dst);
    } else {
        SDL_RenderCopyEx(m_renderer, t, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    // Modulation stays on the texture, and an untinted blit does not set it, so it relies on each
    // tinted one putting 255 back.
    if (tinted) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    ++m_stats.batches;
    return true;
}

void SdlRenderer::copyQuarterTurned(SDL_Texture* t, const SDL_Vertex* v, const SDL_FPoint* uv, int tw, int th,
                                    Color4B tint) {
    flush();
    // The screen corners where the texture's top-left, top-right and bottom-left land.
    float minU = uv[0].x, maxU = uv[0].x, minV = uv[0].y, maxV = uv[0].y;
    for (int i = 1; i < 4; ++i) {
        minU = std::min(minU, uv[i].x), maxU = std::max(maxU, uv[i].x);
        minV = std::min(minV, uv[i].y), maxV = std::max(maxV, uv[i].y);
    }
    // These three corners tell where the texture's x and y axes point on the screen, which is all
    // that is needed to choose the flips.
    SDL_FPoint topLeft = cornerAt(v, uv, minU, minV), topRight = cornerAt(v, uv, maxU, minV),
               bottomLeft = cornerAt(v, uv, minU, maxV);
    bool xDown = topRight.y > topLeft.y;     // texture x runs down the screen
    bool yRight = bottomLeft.x > topLeft.x;  // texture y runs right
    // A clockwise quarter turn sends x down and y left; flips (applied first) cover the other cases.
    int flip = SDL_FLIP_NONE;
    // The angle is fixed at 90, so the flips make up the difference. A `rotated` part on an
    // unturned node has texture x running up and y running right: both flips are set, a half turn,
    // and with the 90 degrees they give the counter-clockwise quarter turn that sets the picture
    // upright.
    if (!xDown) flip |= SDL_FLIP_HORIZONTAL;
    if (yRight) flip |= SDL_FLIP_VERTICAL;
    // Corners 0 and 2 are opposite each other, so three corners already span the full box.
    float x0 = std::min(std::min(v[0].position.x, v[1].position.x), v[2].position.x);
    float x1 = std::max(std::max(v[0].position.x, v[1].position.x), v[2].position.x);
    float y0 = std::min(std::min(v[0].position.y, v[1].position.y), v[2].position.y);
    float y1 = std::max(std::max(v[0].position.y, v[1].position.y), v[2].position.y);
    // A screen box 30 wide and 50 high at (100, 200) has its centre at (115, 225). The unturned
    // copy is placed at (90, 210), 50 wide and 30 high, and the turn about that centre brings it
    // onto the box.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The copy is laid out unturned (screen height wide) and then turned about its centre.
    SDL_FRect dst{cx - (y1 - y0) / 2, cy - (x1 - x0) / 2, y1 - y0, x1 - x0};
    SDL_Rect src{static_cast<int>(std::lround(minU * tw)), static_cast<int>(std::lround(minV * th)),
                 static_cast<int>(std::lround((maxU - minU) * tw)),
                 static_cast<int>(std::lround((maxV - minV) * th))};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    SDL_RenderCopyExF(m_renderer, t, &src, &dst, 90.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // Back to neutral, as copyUpright() does not set modulation for a white tint.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    ++m_stats.batches;
}

void SdlRenderer::drawSolidRect(const Rect& localRect, const AffineTransform& nodeToWorld, Color4B color) {
    Point pts[4] = {
        Point(localRect.getMinX(), localRect.getMinY()), Point(localRect.getMaxX(), localRect.getMinY()),
        Point(localRect.getMaxX(), localRect.getMaxY()), Point(localRect.getMinX(), localRect.getMaxY())};
    // The corners go round the rectangle in order, as the fan needs, and the rectangle is batched
    // and counted like any other polygon.
    drawSolidPolygon(pts, 4, nodeToWorld, color);
}

void SdlRenderer::drawSolidPolygon(const Point* points, size_t count, const AffineTransform& nodeToWorld,
                                   Color4B color) {
    if (!m_renderer || !points || count < 3 || color.a == 0 || clippedAway()) return;
    AffineTransform m = toPixels(nodeToWorld);
    SDL_Color c = sdlColor(color);
    std::vector<SDL_Vertex> v(count);
    for (size_t i = 0; i < count; ++i) {
        v[i].position = apply(m, points[i].x, points[i].y);
        v[i].color = c;
        v[i].tex_coord = SDL_FPoint{0, 0};
        if (!placeable(&v[i].position, 1)) {
            ++m_stats.refused;
            return;
        }
    }
    std::vector<int> idx;
    idx.reserve((count - 2) * 3);
    for (size_t i = 1; i + 1 < count; ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<int>(i));
        idx.push_back(static_cast<int>(i + 1));
    }
    batch(nullptr, v.data(), static_cast<int>(count), idx.data(), static_cast<int>(idx.size()));
    ++m_stats.quads;
}

void SdlRenderer::drawLine(const Point& from, const Point& to, const AffineTransform& nodeToWorld,
                           Color4B color) {
    Point pts[2] = {from, to};
    drawPolygonOutline(pts, 2, false, nodeToWorld, color);
}

void SdlRenderer::drawPolygonOutline(const Point* points, size_t count, bool closed,
                                     const AffineTransform& nodeToWorld, Color4B color) {
    if (!m_renderer || !points || count < 2 || color.a == 0 || clippedAway()) return;
    flush();
    AffineTransform m = toPixels(nodeToWorld);
    std::vector<SDL_FPoint> p;
    p.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) p.push_back(apply(m, points[i].x, points[i].y));
    if (!placeable(p.data(), p.size())) {
        ++m_stats.refused;
        return;
    }
    if (closed && count > 2) p.push_back(p.front());
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderDrawLinesF(m_renderer, p.data(), static_cast<int>(p.size()));
    m_stats.lines += static_cast<uint32_t>(p.size() - 1);
}

// Each box is stored already cut by the one below it, so the top is the whole stack's intersection
// and popping restores the previous clip without recomputing.
void SdlRenderer::pushClipBox(ClipBox box) {
    if (!m_state.clips.empty()) {
        const ClipBox& top = m_state.clips.back();
        box.x0 = std::max(box.x0, top.x0);
        box.y0 = std::max(box.y0, top.y0);
        box.x1 = std::min(box.x1, top.x1);
        box.y1 = std::min(box.y1, top.y1);
    }
    // Boxes that do not meet come out inverted: 0 to 10 against 20 to 30 gives x0 = 20 and x1 =
    // 10. Setting x1 to 20 makes an empty box, which clippedAway() recognises; it is still pushed
    // so that its pop matches.
    if (box.x1 < box.x0) box.x1 = box.x0;
    if (box.y1 < box.y0) box.y1 = box.y0;
    // Pending triangles belong to the old clip.
    flush();
    m_state.clips.push_back(box);
    applyClip();
}

void SdlRenderer::pushClipRect(const Rect& worldRect) {
    // World y up -> pixels y down: the rect's top edge is the box's first row.
    float fx0 = worldRect.getMinX() * m_scaleX + m_offsetX;
    float fx1 = worldRect.getMaxX() * m_scaleX + m_offsetX;
    float fyTop = static_cast<float>(m_state.height) - (worldRect.getMaxY() * m_scaleY + m_offsetY);
    float fyBottom = static_cast<float>(m_state.height) - (worldRect.getMinY() * m_scaleY + m_offsetY);
    if (fx1 < fx0) std::swap(fx0, fx1);
    if (fyBottom < fyTop) std::swap(fyTop, fyBottom);
    // A rectangle that is not a number clips everything away.
    pushClipBox(ClipBox{clipEdge(fx0, 0), clipEdge(fyTop, 0), clipEdge(fx1, 0), clipEdge(fyBottom, 0)});
}

void SdlRenderer::pushClipRectInPixels(const Rect& r) {
    int x0 = clipEdge(r.getMinX(), 0), x1 = clipEdge(r.getMaxX(), 0);
    int yTop = m_state.height - clipEdge(r.getMaxY(), m_state.height);
    int yBottom = m_state.height - clipEdge(r.getMinY(), m_state.height);
    if (x1 < x0) std::swap(x0, x1);
    if (yBottom < yTop) std::swap(yTop, yBottom);
    pushClipBox(ClipBox{x0, yTop, x1, yBottom});
}

void SdlRenderer::popClipRect() {
    if (m_state.clips.empty()) {
        ENGINE_LOGW(kTag, "popClipRect without a clip rectangle");
        return;
    }
    flush();
    m_state.clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (!m_renderer) return;
    if (m_state.clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const ClipBox& b = m_state.clips.back();
    // An empty box is handled by skipping the drawing (SDL reads a 0-sized rect as "no clip").
    SDL_Rect rect{b.x0, b.y0, std::max(1, b.x1 - b.x0), std::max(1, b.y1 - b.y0)};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

bool SdlRenderer::beginRenderTarget(Texture2D* target, bool clear, Color4B clearColor) {
    if (!m_renderer || !target || target->getPixelsWide() <= 0) return false;
    if (!SDL_RenderTargetSupported(m_renderer)) {
        ENGINE_LOGE(kTag, "render targets are not supported by this renderer");
        return false;
    }
    flush();
    Texture2D::BackendSlot& slot = target->backendSlot();
    if (slot.handle && (slot.rendererSerial != serial() || !slot.isTarget)) target->releaseBackendHandle();
    SDL_Texture* t = static_cast<SDL_Texture*>(slot.handle);
    if (!t) {
        t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                              target->getPixelsWide(), target->getPixelsHigh());
        if (!t) {
            ENGINE_LOGE(kTag, "cannot create a render target %dx%d: %s", target->getPixelsWide(),
                        target->getPixelsHigh(), SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        slot.rendererSerial = serial();
        slot.handle = t;
        slot.isTarget = true;
        slot.version = 0;
    }
    if (!clear && slot.version != target->contentVersion()) {
        SDL_UpdateTexture(t, nullptr, target->surface()->pixels, target->surface()->pitch);
    }
    slot.version = target->contentVersion();
    if (SDL_SetRenderTarget(m_renderer, t) != 0) {
        ENGINE_LOGE(kTag, "cannot draw into a render target: %s", SDL_GetError());
        return false;
    }
    m_state.scaleX = m_scaleX;
    m_state.scaleY = m_scaleY;
    m_state.offsetX = m_offsetX;
    m_state.offsetY = m_offsetY;
    m_targetStack.push_back(m_state);
    m_state = TargetState();
    m_state.target = target;
    m_state.sdlTarget = t;
    m_state.width = target->getPixelsWide();
    m_state.height = target->getPixelsHigh();
    target->retain();
    setDesignToFrame(1, 1, 0, 0);
    applyClip();
    if (clear) {
        SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderClear(m_renderer);
    }
    return true;
}

void SdlRenderer::endRenderTarget() {
    if (m_targetStack.empty()) {
        ENGINE_LOGW(kTag, "endRenderTarget without a render target");
        return;
    }
    // The last triangles must reach the target before its pixels are read back.
    flush();
    Texture2D* target = m_state.target;
    SDL_Surface* s = target->surface();
    if (s) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0) {
            target->markPixelsChanged();
            // Read after markPixelsChanged(), so the slot already counts as up to date and
            // textureFor() does not upload the pixels that were just read from it.
            target->backendSlot().version = target->contentVersion();
        } else {
            ENGINE_LOGE(kTag, "cannot read a render target back: %s", SDL_GetError());
        }
    }
    // Runs even when the read-back failed, so nesting stays balanced. Clips left in the target's
    // state vanish with it.
    m_state = m_targetStack.back();
    m_targetStack.pop_back();
    setDesignToFrame(m_state.scaleX, m_state.scaleY, m_state.offsetX, m_state.offsetY);
    SDL_SetRenderTarget(m_renderer, m_state.sdlTarget);
    applyClip();
    // Last, because this may be the final reference, and the texture must no longer be the current
    // target or in m_state by then.
    target->release();
}

// Reads whatever is being drawn into: inside a render target that is the target, not the frame.
// `width` and `height` may be null and are written only on success, while `out` may be resized
// even when the read fails.
bool SdlRenderer::readPixels(std::vector<Color4B>* out, int* width, int* height) {
    if (!m_renderer || !out) return false;
    flush();
    int w = 0, h = 0;
    if (m_state.sdlTarget) {
        SDL_QueryTexture(m_state.sdlTarget, nullptr, nullptr, &w, &h);
    } else {
        w = getFrameWidth();
        h = getFrameHeight();
    }
    if (w <= 0 || h <= 0) return false;
    out->assign(static_cast<size_t>(w) * h, Color4B(0, 0, 0, 0));
    SDL_Rect all{0, 0, w, h};
    // Reading honours neither the clip nor the viewport; drop the clip for the read.
    SDL_RenderSetClipRect(m_renderer, nullptr);
    int rc = SDL_RenderReadPixels(m_renderer, &all, SDL_PIXELFORMAT_RGBA32, out->data(), w * 4);
    // Comes before the error check, so the clip returns on both paths.
    applyClip();
    if (rc != 0) {
        ENGINE_LOGE(kTag, "cannot read the frame: %s", SDL_GetError());
        return false;
    }
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

bool SdlRenderer::savePNG(const std::string& path) {
    std::vector<Color4B> pixels;
    int w = 0, h = 0;
    if (!readPixels(&pixels, &w, &h) || w <= 0 || h <= 0) {
        ENGINE_LOGE(kTag, "cannot save \"%s\": the frame cannot be read", path.c_str());
        return false;
    }
    // The surface borrows the vector's memory instead of copying it, so `pixels` has to outlive
    // it.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        ENGINE_LOGE(kTag, "cannot save \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // Freed before the result is checked, so failure does not leak it.
    SDL_FreeSurface(s);
    if (rc != 0) {
        ENGINE_LOGE(kTag, "cannot save \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
