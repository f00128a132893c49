/*
 * Draws the stage button and two preview cards in code and pairs each with its asset path. Shapes
 * are painted back to front with FillShape, so the order of the calls decides what covers what.
 * The cards borrow their icons from the sprite set, and a missing icon still gives a complete
 * card.
 */
#include "tools/content_gen/ScreenArt.h"

#include "tools/content_gen/Shapes.h"

namespace tools {
namespace {

const Rgba kWhite = Colour(255, 255, 255);

Image StageButton() {
    // White so the screen can tint it; a darker lip under the face reads as a key to press.
    const int size = 160;
    Image img(size, size);
    const float c = size * 0.5f;
    FillShape(
        img, [&](float x, float y) { return RoundedBoxDistance(x, y, c, c + 3, c - 2, c - 5, 36); },
        [](float, float) { return Colour(190, 190, 190); });
    // The face is painted over the lip. It spans y 3 to 151 and the lip y 8 to 158, so 7 pixels of
    // grey show along the bottom and none at the top.
    FillShape(
        img, [&](float x, float y) { return RoundedBoxDistance(x, y, c, c - 3, c - 2, c - 6, 36); },
        [&](float, float y) { return Mix(kWhite, Colour(236, 236, 236), y / size); });
    return img;
}

// A portrait card of the stage pictures' shape with an icon in the middle.
Image PreviewCard(Rgba top, Rgba bottom, const Image* icon) {
    const int w = 540, h = 720;
    Image img(w, h);
    FillShape(
        img,
        [&](float x, float y) {
            return RoundedBoxDistance(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 2, h * 0.5f - 2, 40);
        },
        [&](float, float y) { return Mix(top, bottom, y / h); });
    FillShape(
        img, [&](float x, float y) { return CircleDistance(x, y, w * 0.5f, h * 0.5f, 170); },
        [](float, float) { return Colour(255, 255, 255, 0.22f); });
    // The scale makes the icon 260 pixels wide whatever its own size; a 520-pixel sprite is
    // halved. The empty check also keeps a zero width out of the division.
    if (icon && !icon->Empty()) img.Draw(*icon, w * 0.5f, h * 0.5f, 260.0f / icon->Width());
    return img;
}

// The pointer leads into the map itself, so it holds only while the sprite set lives.
const Image* Find(const SpriteSet& sprites, const char* name) {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

}  // namespace

std::vector<NamedImage> MakeScreenArt(const SpriteSet& sprites) {
    std::vector<NamedImage> out;
    out.push_back({"art/ui/stage_button.png", StageButton()});
    out.push_back(
        {"art/ui/stage_question.png", PreviewCard(Colour(92, 148, 232), Colour(52, 86, 170),
                                                  Find(sprites, "magnifying_glass"))});
    out.push_back(
        {"art/ui/stage_coming_soon.png",
         PreviewCard(Colour(150, 158, 170), Colour(96, 104, 118), Find(sprites, "hourglass"))});
    return out;
}

}  // namespace tools
