/*
 * Reads a material from JSON text into a shader name and a map of four-part vectors. LoadAsset
 * reads the whole file and passes it to Parse, which stops at the first error and names the field
 * at fault. Numbers, arrays and colour strings all end up as a Vector4, so the getters can read a
 * parameter in any form whichever way it was written.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <fstream>

#include "engine/reflect/DataDocument.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool AllNumbers(DataValue array) {
    for (size_t i = 0; i < array.Size(); ++i)
        if (!array[i].IsNumber()) return false;
    return true;
}

// Takes '#' with six or eight hex digits and writes `out` only on success. "#000000C0" has four
// pairs; C0 is 12 * 16 + 0 = 192, so alpha is 192 / 255, about 0.75. With six digits the loop
// stops after three pairs and alpha stays 1.
bool ParseHexColor(const std::string& s, Vector4& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

}  // namespace

const std::vector<std::string>& Material::KnownShaders() {
    static const std::vector<std::string> shaders{"Default", "HintSpotlight"};
    return shaders;
}

Result<std::shared_ptr<Material>> Material::LoadAsset(const std::string& fullPath) {
    std::ifstream in(fullPath);
    if (!in) return MakeError(fullPath + ": cannot open the file");
    std::string text;
    // Any end other than Whole is an error, so a partly read file is not parsed as if it were
    // complete.
    if (Files::ReadRest(in, text) != Files::ReadEnd::Whole)
        return MakeError(fullPath + ": cannot read the file");
    return Parse(text, fullPath);
}

Result<std::shared_ptr<Material>> Material::Parse(const std::string& text,
                                                  const std::string& where) {
    auto doc = DataDocument::ParseJson(text);
    // A failed parse leaves a default value here, so bad JSON and a root that is not an object
    // share the error below.
    DataValue j = doc ? doc.Value().Root() : DataValue();
    if (!j.IsObject()) return MakeError(where + ": expected a JSON object");
    auto fail = [&](const std::string& path, const std::string& what) {
        return MakeError(where + ", at $." + path + ": " + what);
    };
    std::string shader = "Default";
    if (DataValue v = j.Find("shader"); !v.IsMissing()) {
        if (!v.IsString()) return fail("shader", "expected a shader name");
        shader = v.String();
        const auto& known = KnownShaders();
        if (std::find(known.begin(), known.end(), shader) == known.end())
            return fail("shader",
                        "unknown shader '" + shader + "' (known: Default, HintSpotlight)");
    }
    auto material = std::make_shared<Material>(shader);
    if (DataValue params = j.Find("params"); !params.IsMissing()) {
        if (!params.IsObject()) return fail("params", "expected an object of parameters");
        for (auto [key, v] : params.Members()) {
            Vector4 value;
            // A number goes into x, the part that GetFloat reads back.
            if (v.IsNumber()) {
                value = {static_cast<float>(v.Double()), 0, 0, 0};
            } else if (v.IsArray() && v.Size() >= 2 && v.Size() <= 4 && AllNumbers(v)) {
                float parts[4] = {0, 0, 0, 0};
                for (size_t i = 0; i < v.Size(); ++i) parts[i] = static_cast<float>(v[i].Double());
                value = {parts[0], parts[1], parts[2], parts[3]};
            } else if (!(v.IsString() && ParseHexColor(std::string(v.String()), value))) {
                // Reached by every other kind of value and by strings that are not well-formed
                // colours; arrays of the wrong length or with a non-number in them land here too.
                return fail("params." + std::string(key),
                            "expected a number, [x, y(, z, w)] or a \"#RRGGBB(AA)\" colour");
            }
            material->m_params[std::string(key)] = value;
        }
    }
    // Misspelt fields are refused rather than ignored. This runs last, so errors inside "shader"
    // and "params" are reported first.
    for (auto [key, value] : j.Members())
        if (key != "shader" && key != "params") return fail(std::string(key), "unknown field");
    return material;
}

float Material::GetFloat(const std::string& name) const {
    auto it = m_params.find(name);
    return it == m_params.end() ? 0 : it->second.x;
}

Vector4 Material::GetVector(const std::string& name) const {
    auto it = m_params.find(name);
    return it == m_params.end() ? Vector4{} : it->second;
}

Color Material::GetColor(const std::string& name) const {
    auto it = m_params.find(name);
    // An unset colour is white, while GetVector gives zeros for the same missing name.
    if (it == m_params.end()) return Color::White();
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}

}  // namespace engine
