/*
 * Builds small pictures of scene objects that are made of boxes. Loading walks from each box up
 * its chain of parents to the target and stores the eight corners in the target's frame, so
 * rendering needs nothing more from the scene. Rendering projects the corners without perspective,
 * drops faces turned away, shades the rest and fills them in paint order. The finished model is
 * then laid over its own soft shadow.
 */
#include "tools/content_gen/BoxThumbnails.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/FaceOrder.h"
#include "tools/content_gen/Shapes.h"

namespace tools {

namespace {

using Json = nlohmann::json;
using engine::Matrix4;
using engine::Quaternion;
using engine::Vector3;

// The game's box faces and light (engine/platform/sdl/SdlWorldPass.cpp).
constexpr float kCorner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// Indices into kCorner, ordered so that the cross product of the edges from the first corner to
// the second and to the fourth points out of the box. RenderBoxModel culls and lights by that
// normal, so a face listed the other way round would vanish when seen from the front.
constexpr int kFace[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3},
                             {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
// Ambient and diffuse add up to 1, so a face square to the light keeps its full colour and one
// turned away from it drops to 0.45 of it.
constexpr float kAmbient = 0.45f;
constexpr float kDiffuse = 0.55f;

// Anything but an array of two or more elements gives the whole fallback. With two, z comes from
// the fallback, so [2, 3] with {1, 1, 1} becomes (2, 3, 1). An element that is not a number
// throws, and LoadBoxModels turns that into an error.
Vector3 Vec(const Json& j, Vector3 fallback) {
    if (!j.is_array() || j.size() < 2) return fallback;
    Vector3 v = fallback;
    v.x = j[0].get<float>();
    v.y = j[1].get<float>();
    if (j.size() > 2) v.z = j[2].get<float>();
    return v;
}

// Array components are taken as they stand, with alpha 1 if there is no fourth. The string form
// has one byte per channel: "#FF8000" gives 255, 128 and 0.
engine::Result<Rgba> ParseColour(const Json& j) {
    if (j.is_array() && j.size() >= 3) {
        Rgba c{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
               j.size() > 3 ? j[3].get<float>() : 1.0f};
        return c;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            const int v = std::stoi(s.substr(1), nullptr, 16);
            return Colour((v >> 16) & 255, (v >> 8) & 255, v & 255);
        }
    }
    return engine::MakeError("a colour is neither [r, g, b(, a)] nor \"#RRGGBB\": " + j.dump());
}

// A missing transform, or a missing part of one, counts as no move, no turn and scale 1.
Matrix4 LocalMatrix(const Json& object) {
    const Json transform = object.value("transform", Json::object());
    return Matrix4::TRS(Vec(transform.value("position", Json()), {}),
                        Quaternion::Euler(Vec(transform.value("rotation", Json()), {})),
                        Vec(transform.value("scale", Json()), {1, 1, 1}));
}

// Returns the first component of the type, or null. The pointer refers into the parsed scene and
// must not outlive it.
const Json* Component(const Json& object, const std::string& type) {
    auto list = object.find("components");
    if (list == object.end() || !list->is_array()) return nullptr;
    for (const Json& c : *list)
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

}  // namespace

// Each target searches all objects for boxes and keeps those whose chain of parents leads to it. A
// box below two nested targets therefore goes into both models.
engine::Result<std::vector<BoxModel>> LoadBoxModels(const std::string& scenePath) {
    std::ifstream in(scenePath);
    if (!in) return engine::MakeError(scenePath + ": cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad syntax yields a discarded value, which is tested next.
    const Json scene = Json::parse(text.str(), nullptr, false);
    if (scene.is_discarded() || !scene.contains("objects") || !scene["objects"].is_array())
        return engine::MakeError(scenePath + ": not a scene file");

    // Holds pointers into scene, so scene must not be changed while the map is in use.
    std::map<std::string, const Json*> byId;
    for (const Json& o : scene["objects"]) byId[o.value("id", "")] = &o;

    std::vector<BoxModel> models;
    try {
        for (const Json& target : scene["objects"]) {
            const Json* hidden = Component(target, "HiddenObj");
            if (!hidden || !hidden->contains("UISprite")) continue;
            const std::string id = target.value("id", "");
            BoxModel model{target.value("name", id), (*hidden)["UISprite"].get<std::string>(), {}};
            // The walk below stops before applying the target's own matrix, so its position, its
            // rotation and all that lies above it are left out. Only this scale is put back.
            const Vector3 targetScale =
                Vec(target.value("transform", Json::object()).value("scale", Json()), {1, 1, 1});
            for (const Json& o : scene["objects"]) {
                const Json* mesh = Component(o, "BoxMesh");
                if (!mesh) continue;
                // From the box up to the target, which keeps only its scale.
                Matrix4 toTarget = Matrix4::TRS({}, {}, {1, 1, 1});
                const Json* at = &o;
                bool inside = false;
                // The limit ends the walk when parents form a loop. A box that has not met the
                // target by then is left out.
                for (int depth = 0; at && depth < 64; ++depth) {
                    if (at->value("id", "") == id) {
                        inside = true;
                        break;
                    }
                    // The parent's matrix goes on the left, so the box's own transform acts on the
                    // corners first. A box B in a group G ends up as scale * G * B, and a box on
                    // the target itself gets the scale alone.
                    toTarget = LocalMatrix(*at) * toTarget;
                    auto parent = byId.find(at->value("parent", ""));
                    at = parent == byId.end() ? nullptr : parent->second;
                }
                if (!inside) continue;
                toTarget = Matrix4::TRS({}, {}, targetScale) * toTarget;
                auto colour = ParseColour(mesh->value("color", Json::array({1, 1, 1, 1})));
                if (!colour)
                    return engine::MakeError(scenePath + ", object '" + o.value("id", "") +
                                             "': " + colour.ErrorText());
                // kCorner runs from -1 to 1, so half the size gives the full edge length: a size
                // of 2 spans -1 to 1.
                const Vector3 half = Vec(mesh->value("size", Json()), {1, 1, 1}) * 0.5f;
                ModelBox box{{}, *colour};
                for (int i = 0; i < 8; ++i)
                    box.corners[i] = toTarget.MultiplyPoint(
                        {kCorner[i][0] * half.x, kCorner[i][1] * half.y, kCorner[i][2] * half.z});
                model.boxes.push_back(box);
            }
            // A target without boxes yields no model and no error.
            if (!model.boxes.empty()) models.push_back(std::move(model));
        }
    } catch (const Json::exception& e) {
        // A member of the wrong type met in the loop, such as text in a position, ends the whole
        // load here.
        return engine::MakeError(scenePath + ": " + e.what());
    }
    return models;
}

// The model is scaled to fit, so its world size does not show in the picture. Without visible
// faces the image comes back with nothing drawn on it.
Image RenderBoxModel(const BoxModel& model, int size) {
    Image image(size, size);
    // Seen from the front right and above, as the stage's camera first sees the room.
    const Quaternion view = Quaternion::Euler({28, -32, 0});
    // The view's axes in model space. Dot products with right and up give flat picture
    // coordinates, and the one with forward gives depth.
    const Vector3 right = view.Rotate({1, 0, 0}), up = view.Rotate({0, 1, 0}),
                  forward = view.Rotate({0, 0, 1});
    const Vector3 towardLight = Vector3{-0.35f, 0.8f, -0.5f}.Normalized();

    struct Face {
        std::array<engine::Vector2, 4> points;
        Rgba colour;
    };
    std::vector<Face> faces;
    std::vector<engine::PaintFace> paint;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const ModelBox& box : model.boxes) {
        for (const auto& f : kFace) {
            const Vector3 a = box.corners[f[0]];
            // Taken from the transformed corners, so uneven scaling is already accounted for.
            Vector3 normal =
                Vector3::Cross(box.corners[f[1]] - a, box.corners[f[3]] - a).Normalized();
            // Skips faces that point away from the viewer or are seen exactly edge on.
            if (Vector3::Dot(normal, forward) >= 0) continue;
            // The bounds start inside out, so the first corner sets both of them.
            engine::PaintFace pf{{a, box.corners[f[1]], box.corners[f[2]], box.corners[f[3]]},
                                 normal,
                                 0,
                                 {1e30f, 1e30f},
                                 {-1e30f, -1e30f}};
            Face face{};
            Vector3 centre{};
            for (int k = 0; k < 4; ++k) {
                const Vector3 c = pf.corners[k];
                centre += c * 0.25f;
                face.points[k] = {Vector3::Dot(c, right), Vector3::Dot(c, up)};
                pf.screenMin = {std::min(pf.screenMin.x, face.points[k].x),
                                std::min(pf.screenMin.y, face.points[k].y)};
                pf.screenMax = {std::max(pf.screenMax.x, face.points[k].x),
                                std::max(pf.screenMax.y, face.points[k].y)};
            }
            pf.depth = Vector3::Dot(centre, forward);
            minX = std::min(minX, pf.screenMin.x), minY = std::min(minY, pf.screenMin.y);
            maxX = std::max(maxX, pf.screenMax.x), maxY = std::max(maxY, pf.screenMax.y);
            const float light =
                kAmbient + kDiffuse * std::max(0.0f, Vector3::Dot(normal, towardLight));
            face.colour = {box.colour.r * light, box.colour.g * light, box.colour.b * light,
                           box.colour.a};
            // The two lists grow together, because the indices from PaintOrder are used to look up
            // faces.
            faces.push_back(face);
            paint.push_back(pf);
        }
    }
    if (faces.empty()) return image;
    // A tenth of the size stays free on each side and the longer extent fills the rest. At size
    // 200, a model 4 units across gets 160 / 4 = 40 pixels per unit.
    const float margin = static_cast<float>(size) * 0.1f;
    const float scale =
        (static_cast<float>(size) - 2 * margin) / std::max(maxX - minX, maxY - minY);
    const float cx = (minX + maxX) * 0.5f, cy = (minY + maxY) * 0.5f;
    const float half = static_cast<float>(size) * 0.5f;

    // The model gets its own layer, so that the shadow can be made from its complete outline and
    // drawn underneath.
    Image model2(size, size);
    for (int index : engine::PaintOrder(paint, {}, forward, true)) {
        std::vector<Point> polygon;
        // Y is subtracted because image rows run downwards while up is positive in the view.
        for (const engine::Vector2& p : faces[index].points)
            polygon.push_back({half + (p.x - cx) * scale, half - (p.y - cy) * scale});
        const Rgba colour = faces[index].colour;
        FillShape(
            model2, [&](float px, float py) { return PolygonDistance(px, py, polygon); },
            [&](float, float) { return colour; });
    }
    // A soft shadow lifts the model off any panel colour.
    const int blur = std::max(2, size / 40);
    // Shadow adds three times blur as a border on each side, and the negative offset cancels it.
    // At size 200, blur is 5 and the drop is 4, so the shadow is drawn at (-15, -11).
    image.DrawAt(model2.Shadow(blur, 0.45f), -blur * 3, -blur * 3 + std::max(1, size / 50));
    image.DrawAt(model2, 0, 0);
    return image;
}

}  // namespace tools
