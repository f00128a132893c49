#include "engine/render/FaceOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// A face seen by a viewer at eye looking along +z, projected with the plain x/z, y/z ratio.
PaintFace Face(std::array<Vector3, 4> corners, Vector3 normal, Vector3 eye) {
    PaintFace f{corners, normal.Normalized(), 0, {1e9f, 1e9f}, {-1e9f, -1e9f}};
    Vector3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    f.depth = centre.z - eye.z;
    for (const Vector3& c : corners) {
        Vector3 d = c - eye;
        Vector2 p{d.x / d.z, d.y / d.z};
        f.screenMin = {std::min(f.screenMin.x, p.x), std::min(f.screenMin.y, p.y)};
        f.screenMax = {std::max(f.screenMax.x, p.x), std::max(f.screenMax.y, p.y)};
    }
    return f;
}

int Position(const std::vector<int>& order, int face) {
    return static_cast<int>(std::find(order.begin(), order.end(), face) - order.begin());
}

}  // namespace

TEST(FaceOrder, AWideFloorGoesUnderWhatStandsOnItsFarHalf) {
    const Vector3 eye{0, 5, -6};
    std::vector<PaintFace> faces;
    // The floor's top, centred nearer than the crate standing at its back.
    faces.push_back(Face({Vector3{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 0}, eye));
    // The crate's front and top faces, at z 3..4.
    faces.push_back(
        Face({Vector3{-0.5f, 0, 3}, {-0.5f, 1, 3}, {0.5f, 1, 3}, {0.5f, 0, 3}}, {0, 0, -1}, eye));
    faces.push_back(
        Face({Vector3{-0.5f, 1, 3}, {-0.5f, 1, 4}, {0.5f, 1, 4}, {0.5f, 1, 3}}, {0, 1, 0}, eye));
    ASSERT_LT(faces[0].depth, faces[1].depth);  // centre depth alone would paint the floor last

    auto order = PaintOrder(faces, eye, {0, 0, 1}, false);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_LT(Position(order, 0), Position(order, 1));
    // A thin rug lying on the floor is painted over it although they nearly touch.
    faces.push_back(Face({Vector3{-2, 0.01f, -2}, {-2, 0.01f, 2}, {2, 0.01f, 2}, {2, 0.01f, -2}},
                         {0, 1, 0}, eye));
    order = PaintOrder(faces, eye, {0, 0, 1}, false);
    EXPECT_LT(Position(order, 0), Position(order, 3));
    EXPECT_LT(Position(order, 0), Position(order, 1));
}

TEST(FaceOrder, UnrelatedOrSideBySideFacesGoFarthestFirst) {
    const Vector3 eye{0, 0, -10};
    std::vector<PaintFace> faces;
    // Two squares facing the viewer at different depths, overlapping on screen, then one far
    // off to the side that overlaps nothing.
    for (float z : {2.0f, 6.0f})
        faces.push_back(
            Face({Vector3{-1, -1, z}, {-1, 1, z}, {1, 1, z}, {1, -1, z}}, {0, 0, -1}, eye));
    faces.push_back(
        Face({Vector3{20, -1, 9}, {20, 1, 9}, {22, 1, 9}, {22, -1, 9}}, {0, 0, -1}, eye));
    auto order = PaintOrder(faces, eye, {0, 0, 1}, false);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(PaintOrder({}, eye, {0, 0, 1}, false).empty());
}

TEST(FaceOrder, OnlyFacesWhoseOutlinesOverlapAreOrderedByTheirPlanes) {
    const Vector3 eye{0, 5, -6};
    // A floor tile and a wall panel standing on it: the wall is in front of the floor's plane.
    std::vector<PaintFace> faces;
    faces.push_back(Face({Vector3{-1, 0, 2}, {-1, 0, 4}, {1, 0, 4}, {1, 0, 2}}, {0, 1, 0}, eye));
    faces.push_back(Face({Vector3{-1, 0, 1}, {-1, 2, 1}, {1, 2, 1}, {1, 0, 1}}, {0, 0, -1}, eye));
    // Outlines that share a bounding box but not a pixel (two triangles' worth of a square
    // each) leave the pair to depth: the nearer wall panel, though on the floor's front side,
    // may go first.
    const Vector2 lowerLeft[3] = {{0, 0}, {10, 0}, {0, 10}};
    const Vector2 upperRight[3] = {{10, 10}, {10, 2}, {2, 10}};
    faces[0].SetOutline(upperRight, 3);
    faces[1].SetOutline(lowerLeft, 3);
    faces[0].depth = 1;
    faces[1].depth = 5;
    EXPECT_EQ(PaintOrder(faces, eye, {0, 0, 1}, false), (std::vector<int>{1, 0}));
    const Vector2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    faces[0].SetOutline(square, 4);
    EXPECT_EQ(PaintOrder(faces, eye, {0, 0, 1}, false), (std::vector<int>{0, 1}));
}
