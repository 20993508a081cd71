// Drawing through an SDL_Renderer, shared by the window and the headless backends: upright quads
// become blits, turned ones SDL_RenderGeometry triangles batched per texture, clip rectangles become the
// renderer's clip rectangle, render targets become target textures. The subclasses own the SDL_Renderer and
// say how big the frame is and how it is shown.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_FPoint;

namespace engine {

class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;

    void beginFrame(Color4B clear) override;
    void endFrame() override;
    void drawQuad(const TexturedQuad& quad, const AffineTransform& nodeToWorld) override;
    void drawSolidRect(const Rect& localRect, const AffineTransform& nodeToWorld, Color4B color) override;
    void drawSolidPolygon(const Point* points, size_t count, const AffineTransform& nodeToWorld,
                          Color4B color) override;
    void drawLine(const Point& from, const Point& to, const AffineTransform& nodeToWorld,
                  Color4B color) override;
    void drawPolygonOutline(const Point* points, size_t count, bool closed,
                            const AffineTransform& nodeToWorld, Color4B color) override;
    void pushClipRect(const Rect& worldRect) override;
    void pushClipRectInPixels(const Rect& frameRectPx) override;
    void popClipRect() override;
    size_t clipDepth() const override { return m_state.clips.size(); }
    bool beginRenderTarget(Texture2D* target, bool clear, Color4B clearColor) override;
    void endRenderTarget() override;
    bool readPixels(std::vector<Color4B>* out, int* width, int* height) override;
    bool savePNG(const std::string& path) override;
    void releaseTextureHandle(void* handle) override;

    SDL_Renderer* sdlRenderer() const { return m_renderer; }

protected:
    // Takes ownership of `renderer` (may be null only if the subclass reports failure).
    explicit SdlRenderer(SDL_Renderer* renderer);
    // Submits the pending triangles.
    void flush();
    // Destroys the SDL renderer (subclasses call it before freeing what it draws into).
    void destroyRenderer();
    bool isInFrame() const { return m_inFrame; }

private:
    struct ClipBox {
        int x0, y0, x1, y1;  // pixels of the current target, y down, half-open
    };
    // What a render target switch saves and restores.
    struct TargetState {
        Texture2D* target = nullptr;
        SDL_Texture* sdlTarget = nullptr;
        float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
        int width = 0;
        int height = 0;  // of the target, for the y flip
        std::vector<ClipBox> clips;
    };

    SDL_Texture* textureFor(Texture2D* texture);
    // Node space -> current target pixels (y down).
    AffineTransform toPixels(const AffineTransform& nodeToWorld) const;
    void batch(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
               int indexCount);
    // Draws an upright quad (texture x along screen x) with one blit. False when the texture part
    // does not start and end on whole texels.
    bool copyUpright(SDL_Texture* texture, const SDL_Vertex* corners, const SDL_FPoint* uv, int tw, int th,
                     Color4B tint);
    // Queues a quad as triangles, cut into pieces when it is too big for SDL's software blitter.
    void batchTriangles(SDL_Texture* texture, const SDL_Vertex* corners, int tw, int th);
    // The quad's bounds cover more than four times the target's area.
    bool dwarfsTarget(const SDL_FPoint* corners) const;
    // The pixels drawing can reach: the top clip box, or the whole target.
    ClipBox visibleBox() const;
    // The points' bounds meet the visible box.
    bool overlapsVisibleBox(const SDL_FPoint* points, size_t count) const;
    // The smallest part of the parallelogram `quad` (corners 0, 1, 3 span it) with edges along its
    // own that covers all of it within the visible box, texture coordinates carried along; false
    // when none of it is visible.
    bool visiblePart(const SDL_Vertex* quad, SDL_Vertex* out) const;
    // Draws a quad turned by a quarter (texture x along screen y) with SDL's rotated copy.
    void copyQuarterTurned(SDL_Texture* texture, const SDL_Vertex* corners, const SDL_FPoint* uv, int tw,
                           int th, Color4B tint);
    void pushClipBox(ClipBox box);
    void applyClip();
    bool clippedAway() const;

    SDL_Renderer* m_renderer;
    bool m_inFrame = false;
    TargetState m_state;
    std::vector<TargetState> m_targetStack;
    SDL_Texture* m_batchTexture = nullptr;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<SDL_Vertex> m_gridVertices;
};

}  // namespace engine
