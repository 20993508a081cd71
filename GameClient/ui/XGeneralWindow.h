// XGeneralWindow: a screen whose background is cut from one image into nine pieces (four corners,
// four edges, a centre) and tiled to the window's size, keeping each piece as far from the window's
// edges as it is from the image's. It has no script touch handler. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "GameClient/ui/XWindow.h"

class CBackgroundTiles;
class CWndSysHelper;
class TiXmlElement;
class XDesktop;
namespace engine {
class Texture2D;
}

class XGeneralWindow : public XWindow {
public:
    // The pieces, in the order of their fields.
    enum Piece {
        kLeftTop,
        kLeftDown,
        kLeft,
        kTop,
        kRightTop,
        kRight,
        kRightDown,
        kDown,
        kCentre,
        kPieceCount
    };

    XGeneralWindow();
    ~XGeneralWindow() override;
    static XGeneralWindow* create();

    // Builds the screen from a general-window element: adds it to `parent`, applies the element's
    // attributes with its background, then creates every child element. False when the element
    // or the parent is missing, the element is malformed or a child cannot be created.
    virtual bool Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element);

    int GetWindowType() override;      // WT_MAINWND
    void OnActivate(int on) override;  // nothing
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // As XMainWnd's: a main window never becomes the active child.
    XWindow* SetActiveWindow(XWindow* window) override;
    XWindow* GetActiveWindow() override;
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The image holding the pieces and each piece's rectangle in it (pixels, origin top-left).
    void SetImageFile(const std::string& file) { m_strImageFile = file; }
    const std::string& GetImageFile() const { return m_strImageFile; }
    void SetPieceRect(Piece piece, const engine::Rect& rect);
    engine::Rect GetPieceRect(Piece piece) const;

    // Makes the nine piece sprites from the image, then BackGroundSet(). False (nothing built,
    // one log line) when the image does not load or a piece is empty, outside the image, or the
    // background would need more tiles than LayoutValidator::kMaxBackgroundTiles.
    bool BackGroundSlicer();
    // Lays the pieces out over the window's current rectangle (corners at z 0, the edges' tiles at
    // z -1, the centre's at z -2, each tiled area one CBackgroundTiles node). Removes a background
    // built before.
    void BackGroundSet();

    // The number of tiles (corners included) BackGroundSet lays for a window of `window` size with
    // `image` and the nine piece rectangles (in Piece order); -1 when a piece is empty.
    static int64_t CountBackgroundTiles(const engine::Size& window, const engine::Size& image,
                                        const engine::Rect pieces[kPieceCount]);

private:
    void __RemoveTiles();

    engine::Sprite* m_pPiece[kPieceCount] = {};  // corners are children; the rest only templates
    engine::Rect m_rcPiece[kPieceCount];
    std::string m_strImageFile;
    CBackgroundTiles* m_pCentreTiles = nullptr;  // the centre's tiles (a child at z -2)
    CBackgroundTiles* m_pEdgeTiles = nullptr;    // the edges' tiles (a child at z -1)
};
