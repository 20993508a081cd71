// The drawing interface the scene graph draws through. Nodes draw in design space (points, y up,
// origin lower-left) with their node-to-world transform; the renderer maps design space onto the
// frame (pixels, y down) with the GL view's scale and offset, read at every beginFrame(). Two
// backends implement it: a window (engine/render/sdl) and a software surface (engine/render/headless);
// createRenderer() is the one place that names them. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Point.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"

namespace engine {

class Texture2D;

enum class RendererKind { Window, Headless };

// One textured quad: the part `textureRectPx` of the texture (pixels, origin top-left) stretched over
// `localRect` (node space, points). `rotated` means the part is stored turned 90 degrees clockwise in
// the texture (sprite-sheet packers do that): textureRectPx then still gives the unrotated width and
// height, and the texture area used is textureRectPx.size.height wide and .width high. The tint
// multiplies the texture's colour and alpha. Flips mirror the picture inside localRect.
struct TexturedQuad {
    Texture2D* texture = nullptr;
    Rect textureRectPx;
    bool rotated = false;
    Rect localRect;
    Color4B tint;
    bool flipX = false;
    bool flipY = false;
};

// How many things the renderer drew since beginFrame() (benchmarks and tests read it).
struct RenderStats {
    uint32_t quads = 0;    // taken to draw, including those that land outside the target
    uint32_t batches = 0;  // geometry submissions to the backend
    uint32_t lines = 0;
    // Shapes not drawn because a corner is not a number or lies far outside any frame (past a
    // thousand frames away); nodes read it to say so.
    uint32_t refused = 0;
};

class Renderer {
public:
    Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    virtual ~Renderer();

    // Frame size in pixels (the window's drawable size or the headless surface's size).
    virtual int getFrameWidth() const = 0;
    virtual int getFrameHeight() const = 0;

    // Starts a frame: takes the design-to-frame mapping from the GL view (identity when there is
    // none), clears the frame with `clear`, empties the clip stack and the stats.
    virtual void beginFrame(Color4B clear = Color4B(0, 0, 0, 255)) = 0;
    // Ends a frame: submits what is pending; the window backend shows it.
    virtual void endFrame() = 0;

    // Draws one textured quad under `nodeToWorld`. A null texture or an empty rect draws nothing.
    virtual void drawQuad(const TexturedQuad& quad, const AffineTransform& nodeToWorld) = 0;
    // A filled rectangle in node space.
    virtual void drawSolidRect(const Rect& localRect, const AffineTransform& nodeToWorld, Color4B color) = 0;
    // A filled convex polygon in node space (fan from the first point); fewer than 3 points: nothing.
    virtual void drawSolidPolygon(const Point* points, size_t count, const AffineTransform& nodeToWorld,
                                  Color4B color) = 0;
    // A one-pixel line between two node-space points.
    virtual void drawLine(const Point& from, const Point& to, const AffineTransform& nodeToWorld,
                          Color4B color) = 0;
    // One-pixel lines through the points; `closed` joins the last to the first.
    virtual void drawPolygonOutline(const Point* points, size_t count, bool closed,
                                    const AffineTransform& nodeToWorld, Color4B color) = 0;

    // Clipping: drawing is limited to the intersection of every rectangle on the stack. pushClipRect
    // takes a design-space rectangle; pushClipRectInPixels a frame rectangle in pixels with the
    // origin at the lower-left (the scissor-box convention). Every push needs one pop.
    virtual void pushClipRect(const Rect& worldRect) = 0;
    virtual void pushClipRectInPixels(const Rect& frameRectPx) = 0;
    virtual void popClipRect() = 0;
    // Depth of the clip stack (0 = no clipping).
    virtual size_t clipDepth() const = 0;

    // Render targets: until endRenderTarget(), drawing goes into `target` (its pixels, one per design
    // point, origin of design space at its lower-left corner) instead of the frame. The texture's
    // pixels are updated by endRenderTarget(). Returns false (and logs) when the backend cannot.
    // Targets nest.
    virtual bool beginRenderTarget(Texture2D* target, bool clear, Color4B clearColor) = 0;
    virtual void endRenderTarget() = 0;

    // Reads the current frame as RGBA, rows top to bottom. False when it cannot be read.
    virtual bool readPixels(std::vector<Color4B>* out, int* width, int* height) = 0;
    // Saves the current frame (what has been drawn so far) as a PNG file. False + log on failure.
    virtual bool savePNG(const std::string& path) = 0;

    // Design-to-frame mapping: frame.x = x * scaleX + offsetX, frame.y(up) = y * scaleY + offsetY.
    // beginFrame() refreshes it from the GL view; tests and the host may set it directly after that.
    void setDesignToFrame(float scaleX, float scaleY, float offsetX, float offsetY);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    float getOffsetX() const { return m_offsetX; }
    float getOffsetY() const { return m_offsetY; }

    const RenderStats& getStats() const { return m_stats; }

    // Identity of this renderer for textures that cache backend objects; never reused.
    uint64_t serial() const { return m_serial; }
    // The live renderer with that serial, or null when it is gone.
    static Renderer* fromSerial(uint64_t serial);
    // Frees a backend texture object this renderer made (called by Texture2D when it dies).
    virtual void releaseTextureHandle(void* handle) = 0;

protected:
    // Reads the GL view's scale and viewport; identity when no GL view exists.
    void syncMappingFromView();

    float m_scaleX = 1, m_scaleY = 1, m_offsetX = 0, m_offsetY = 0;
    RenderStats m_stats;

private:
    uint64_t m_serial;
};

// The one factory of backends. Window: a visible SDL window of width x height pixels titled
// `title`. Headless: a software surface of that size. Returns null and logs when it cannot be made.
std::unique_ptr<Renderer> createRenderer(RendererKind kind, int width, int height,
                                         const char* title = "game");

}  // namespace engine
