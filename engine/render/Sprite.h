// Sprite: a rectangle of a texture drawn as a quad in the world or the UI.
//   "x.png"          the whole texture, 100 pixels per unit, pivot at the centre
//   "x.sprite.json"  {"texture": "art/sheet.png", "rect": [x, y, w, h] (texels, origin
//                    bottom-left), "pixelsPerUnit": 100, "pivot": [0.5, 0.5]} — all but
//                    "texture" optional
// The texture's size is read from the PNG header, so headless runs know sprite sizes too.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 100;

    Sprite(std::string texturePath, Vector2 textureSize, engine::Rect rect,
           float pixelsPerUnit = kDefaultPixelsPerUnit, Vector2 pivot = {0.5f, 0.5f});

    static Result<std::shared_ptr<Sprite>> LoadAsset(const std::string& fullPath);
    // Width and height of a PNG file, from its header.
    static Result<Vector2> ReadPngSize(const std::string& fullPath);

    // Full path of the texture file.
    const std::string& TexturePath() const { return m_texturePath; }
    Vector2 TextureSize() const { return m_textureSize; }
    // The sprite's part of the texture, in texels (origin bottom-left).
    engine::Rect Rect() const { return m_rect; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    // Normalised within the rect: (0, 0) bottom-left, (1, 1) top-right.
    Vector2 Pivot() const { return m_pivot; }
    // Size in world units at scale 1.
    Vector2 WorldSize() const;
    // The quad in local units relative to the pivot: min corner and size.
    engine::Rect LocalRect() const;

private:
    std::string m_texturePath;
    Vector2 m_textureSize;
    engine::Rect m_rect;
    float m_pixelsPerUnit;
    Vector2 m_pivot;
};

}  // namespace engine
