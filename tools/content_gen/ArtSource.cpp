/*
 * Loads the object list and the stage layout from JSON and turns them into plain structs. ReadJson
 * parses the text, and a Reader then builds error messages holding the file and the JSON path of
 * the bad value. Loading stops at the first fault, so a caller gets either a complete result or
 * one message. The object list has to be loaded first, because the layout's names and footprint
 * sizes are checked against it.
 */
#include "tools/content_gen/ArtSource.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace tools {
namespace {

using nlohmann::json;

// The whole text is kept in memory because a parse error gives only a byte offset, and the line
// number has to be counted from it.
engine::Result<json> ReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::MakeError(path + ": cannot open");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        int line = 1;
        for (size_t i = 0; i < e.byte && i < text.size(); ++i) line += text[i] == '\n';
        return engine::MakeError(path + ":" + std::to_string(line) + ": not valid JSON (" +
                                 e.what() + ")");
    }
}

// Two decimals for messages. A huge value is cut at 31 characters instead of overrunning the
// buffer.
std::string Fmt(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

// Every lookup reports the file and the JSON path of what is wrong.
class Reader {
public:
    explicit Reader(std::string file) : m_file(std::move(file)) {}
    engine::Error Fail(const std::string& where, const std::string& what) const {
        return engine::MakeError(m_file + ": " + where + ": " + what);
    }
    // On failure this fills error with the full message and returns false. On success error stays
    // untouched, which ReadPlacements relies on. The value is stored before the finite check, so
    // out must not be used after a false return.
    bool Number(const json& node, const std::string& where, float& out, std::string& error) {
        if (!node.is_number()) {
            error = Fail(where, "expected a number").message;
            return false;
        }
        out = node.get<float>();
        if (!std::isfinite(out)) {
            error = Fail(where, "expected a finite number").message;
            return false;
        }
        return true;
    }

private:
    std::string m_file;
};

// Accepts "U+" and one to six hexadecimal digits in either case. Six digits reach at most
// 0xFFFFFF, so value cannot overflow before the range check. "U+1F600" builds up as 1, 0x1F,
// 0x1F6, 0x1F60, 0x1F600.
engine::Result<std::uint32_t> ParseCodePoint(const std::string& text) {
    if (text.size() < 3 || text.compare(0, 2, "U+") != 0 || text.size() > 8)
        return engine::MakeError("expected \"U+\" and a hexadecimal code point, got \"" + text +
                                 "\"");
    std::uint32_t value = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0)
            return engine::MakeError("expected a hexadecimal code point, got \"" + text + "\"");
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (value > 0x10FFFF) return engine::MakeError("\"" + text + "\" is beyond Unicode");
    return value;
}

// Reads one array of placements. The array must be present but may be empty. With rotated false a
// "rotation" member is ignored and the placement keeps 0.
engine::Result<std::vector<Placement>> ReadPlacements(const json& doc, const char* key,
                                                      bool rotated, const ObjectList& objects,
                                                      Reader& reader) {
    const std::string base = std::string("/") + key;
    if (!doc.contains(key) || !doc[key].is_array())
        return reader.Fail(base, "expected an array of placements");
    std::vector<Placement> out;
    std::string error;
    for (size_t i = 0; i < doc[key].size(); ++i) {
        const json& item = doc[key][i];
        const std::string where = base + "/" + std::to_string(i);
        if (!item.is_object()) return reader.Fail(where, "expected an object");
        Placement p;
        // The key is tested before each lookup because operator[] on a const JSON object requires
        // the key to exist.
        if (!item.contains("name") || !item["name"].is_string())
            return reader.Fail(where + "/name", "expected an object name");
        p.name = item["name"].get<std::string>();
        if (!objects.Find(p.name))
            return reader.Fail(where + "/name", "\"" + p.name + "\" is not in objects.json");
        // A missing position becomes a null value, which fails the array test below. The
        // conditional makes a temporary, and binding it to the reference keeps it alive for the
        // rest of this pass.
        const json& pos = item.contains("position") ? item["position"] : json();
        if (!pos.is_array() || pos.size() != 2)
            return reader.Fail(where + "/position", "expected [x, y] in world units");
        if (!reader.Number(pos[0], where + "/position/0", p.x, error) ||
            !reader.Number(pos[1], where + "/position/1", p.y, error))
            return engine::MakeError(error);
        // Scale is required. Number fills error whenever it fails, so an empty error here means
        // that the member is missing and the message has to be made on the spot.
        if (!item.contains("scale") ||
            !reader.Number(item["scale"], where + "/scale", p.scale, error))
            return engine::MakeError(
                error.empty() ? reader.Fail(where + "/scale", "expected a number").message : error);
        if (p.scale <= 0.0f || p.scale > 10.0f)
            return reader.Fail(where + "/scale", "expected a scale above 0 and at most 10");
        // Rotation is optional and stays 0 when absent, but one that is present must be a finite
        // number.
        if (rotated && item.contains("rotation") &&
            !reader.Number(item["rotation"], where + "/rotation", p.rotation, error))
            return engine::MakeError(error);
        out.push_back(p);
    }
    return out;
}

}  // namespace

// Linear search that returns the first match or null. The pointer refers into objects, so it is
// good only until that vector changes.
const ObjectEntry* ObjectList::Find(const std::string& name) const {
    for (const ObjectEntry& entry : objects)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The size and each group are optional, but at least one object must be listed in total. Objects
// are stored group by group, in the order of the loop's list.
engine::Result<ObjectList> LoadObjectList(const std::string& path) {
    auto doc = ReadJson(path);
    if (!doc) return doc.TakeError();
    Reader reader(path);
    if (!doc->is_object()) return reader.Fail("/", "expected an object");
    ObjectList list;
    if (doc->contains("size")) {
        const json& size = (*doc)["size"];
        // The type test comes first because get<int> throws on a value such as a string. A size
        // written as 64.0 is a floating-point number to the parser and is refused.
        if (!size.is_number_integer() || size.get<int>() < 8 || size.get<int>() > 1024)
            return reader.Fail("/size", "expected a whole number of pixels from 8 to 1024");
        list.size = size.get<int>();
    }
    // One set serves all four groups, because Find looks a name up without its group.
    std::set<std::string> seen;
    for (const char* group : {"targets", "decoys", "icons", "garden"}) {
        const std::string base = std::string("/") + group;
        if (!doc->contains(group)) continue;
        const json& entries = (*doc)[group];
        if (!entries.is_object())
            return reader.Fail(base, "expected an object of name: code point");
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const std::string where = base + "/" + it.key();
            // The empty name needs its own test, since a search for a forbidden character finds
            // nothing in it.
            if (it.key().empty() ||
                it.key().find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") !=
                    std::string::npos)
                return reader.Fail(where, "names are lower case letters, digits and '_'");
            if (!seen.insert(it.key()).second) return reader.Fail(where, "the name is used twice");
            if (!it.value().is_string()) return reader.Fail(where, "expected \"U+XXXX\"");
            auto cp = ParseCodePoint(it.value().get<std::string>());
            if (!cp) return reader.Fail(where, cp.ErrorText());
            list.objects.push_back(ObjectEntry{it.key(), group, *cp});
        }
    }
    if (list.objects.empty()) return reader.Fail("/", "lists no objects");
    return list;
}

// Half the sprite's edge in world units, times the scale. With size 160 and scale 1 this is 0.5 *
// 160 / 100 = 0.8 units, and scale 2 gives 1.6.
float FootprintRadius(const Placement& placement, const ObjectList& objects) {
    return 0.5f * static_cast<float>(objects.size) / kSpritePixelsPerUnit * placement.scale;
}

// The picture is read first because the position check needs its size and density. Both placement
// lists follow, and the checks between them come last, when everything is known to be well formed.
engine::Result<StageLayout> LoadStageLayout(const std::string& path, const ObjectList& objects) {
    auto doc = ReadJson(path);
    if (!doc) return doc.TakeError();
    Reader reader(path);
    if (!doc->is_object()) return reader.Fail("/", "expected an object");
    StageLayout layout;
    const json& picture = doc->contains("picture") ? (*doc)["picture"] : json();
    if (!picture.is_object())
        return reader.Fail("/picture", "expected {width, height, pixelsPerUnit}");
    for (const char* key : {"width", "height"}) {
        if (!picture.contains(key) || !picture[key].is_number_integer() ||
            picture[key].get<int>() < 16 || picture[key].get<int>() > 8192)
            return reader.Fail(std::string("/picture/") + key,
                               "expected a whole number of pixels from 16 to 8192");
    }
    layout.width = picture["width"].get<int>();
    layout.height = picture["height"].get<int>();
    std::string error;
    // A missing, non-numeric or non-positive density ends in the same message, so the text in
    // error is not used. The value must be above 0 because the half extents below divide by it.
    if (!picture.contains("pixelsPerUnit") ||
        !reader.Number(picture["pixelsPerUnit"], "/picture/pixelsPerUnit", layout.pixelsPerUnit,
                       error) ||
        layout.pixelsPerUnit <= 0.0f)
        return reader.Fail("/picture/pixelsPerUnit", "expected a number above 0");
    if (picture.contains("seed")) {
        // Refuses negative numbers and fractions. Without a seed the layout keeps its default of
        // 1.
        if (!picture["seed"].is_number_unsigned())
            return reader.Fail("/picture/seed", "expected a whole number");
        layout.seed = picture["seed"].get<std::uint32_t>();
    }
    auto targets = ReadPlacements(*doc, "targets", false, objects, reader);
    if (!targets) return targets.TakeError();
    auto decoys = ReadPlacements(*doc, "decoys", true, objects, reader);
    if (!decoys) return decoys.TakeError();
    layout.targets = std::move(*targets);
    layout.decoys = std::move(*decoys);

    // The world origin is the middle of the picture. A width of 1920 at 100 pixels per unit gives
    // halfW 9.6, so x may run from -9.6 to 9.6.
    const float halfW = static_cast<float>(layout.width) / layout.pixelsPerUnit * 0.5f;
    const float halfH = static_cast<float>(layout.height) / layout.pixelsPerUnit * 0.5f;
    std::set<std::string> targetNames;
    for (size_t i = 0; i < layout.targets.size(); ++i) {
        const Placement& t = layout.targets[i];
        const std::string where = "/targets/" + std::to_string(i);
        // Only targets must have distinct names. Decoys may repeat a name, or share one with a
        // target.
        if (!targetNames.insert(t.name).second)
            return reader.Fail(where + "/name", "\"" + t.name + "\" is a target twice");
        // Tests the centre alone, so a target's sprite may hang over the edge. A centre exactly on
        // the edge passes.
        if (std::fabs(t.x) > halfW || std::fabs(t.y) > halfH)
            return reader.Fail(where + "/position", "lies outside the picture");
    }
    // A decoy over a target would make that target impossible to see, so the layout is refused.
    for (size_t i = 0; i < layout.decoys.size(); ++i) {
        const Placement& d = layout.decoys[i];
        for (const Placement& t : layout.targets) {
            // Circles are compared, so rotation plays no part. With size 160, a decoy of scale 0.5
            // and a target of scale 1 need 0.4 + 0.8 = 1.2 units. Centres 1 apart in x and 0.5 in
            // y are about 1.12 apart and are refused, while circles that just touch pass.
            const float need = FootprintRadius(d, objects) + FootprintRadius(t, objects);
            const float have = std::hypot(d.x - t.x, d.y - t.y);
            if (have < need)
                return reader.Fail("/decoys/" + std::to_string(i),
                                   "\"" + d.name + "\" at (" + Fmt(d.x) + ", " + Fmt(d.y) +
                                       ") covers the spot of target \"" + t.name + "\" (" +
                                       Fmt(have) + " units apart, needs " + Fmt(need) + ")");
        }
    }
    return layout;
}

}  // namespace tools
