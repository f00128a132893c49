/*
 * Turns each listed emoji into a named square sprite: the font renders the glyph, which is then
 * resized and centred, and the first glyph that fails ends the whole run with an error.
 */
#include "tools/content_gen/ObjectSprites.h"

#include <algorithm>
#include <cmath>

namespace tools {

Image FitToSquare(const Image& glyph, int size, int margin) {
    Image out(size, size);
    if (glyph.Empty()) return out;
    const float room = static_cast<float>(size - 2 * margin);
    const float scale = std::min(room / glyph.Width(), room / glyph.Height());
    // Keep the parity of the free space even so the glyph sits exactly in the middle.
    int w = std::max(1, static_cast<int>(std::lround(glyph.Width() * scale)));
    int h = std::max(1, static_cast<int>(std::lround(glyph.Height() * scale)));
    // DrawAt takes whole-pixel corners, so an odd gap cannot be halved: a height of 143 in 160
    // leaves 17, while 142 leaves 9 above and 9 below.
    if ((size - w) % 2 != 0) --w;
    if ((size - h) % 2 != 0) --h;
    out.DrawAt(glyph.Resized(w, h), (size - w) / 2, (size - h) / 2);
    return out;
}

engine::Result<SpriteSet> RenderObjects(const EmojiFont& font, const ObjectList& objects) {
    SpriteSet sprites;
    for (const ObjectEntry& entry : objects.objects) {
        auto glyph = font.Render(entry.codePoint);
        if (!glyph)
            return engine::MakeError("objects.json: /" + entry.group + "/" + entry.name + ": " +
                                     glyph.ErrorText());
        // When two entries share a name, emplace keeps the first sprite.
        sprites.emplace(entry.name, FitToSquare(*glyph, objects.size, objects.size / 40));
    }
    return sprites;
}

}  // namespace tools
