#include "engine/render/Material.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), fullPath);
}

Result<std::shared_ptr<Material>> Material::Parse(const std::string& text,
                                                  const std::string& where) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return MakeError(where + ": expected a JSON object");
    auto fail = [&](const std::string& path, const std::string& what) {
        return MakeError(where + ", at $." + path + ": " + what);
    };
    std::string shader = "Default";
    if (j.contains("shader")) {
        if (!j["shader"].is_string()) return fail("shader", "expected a shader name");
        shader = j["shader"].get<std::string>();
        const auto& known = KnownShaders();
        if (std::find(known.begin(), known.end(), shader) == known.end())
            return fail("shader",
                        "unknown shader '" + shader + "' (known: Default, HintSpotlight)");
    }
    auto material = std::make_shared<Material>(shader);
    if (j.contains("params")) {
        const auto& params = j["params"];
        if (!params.is_object()) return fail("params", "expected an object of parameters");
        for (auto it = params.begin(); it != params.end(); ++it) {
            const auto& v = it.value();
            Vector4 value;
            if (v.is_number()) {
                value = {v.get<float>(), 0, 0, 0};
            } else if (v.is_array() && v.size() >= 2 && v.size() <= 4 &&
                       std::all_of(v.begin(), v.end(),
                                   [](const auto& e) { return e.is_number(); })) {
                float parts[4] = {0, 0, 0, 0};
                for (size_t i = 0; i < v.size(); ++i) parts[i] = v[i].get<float>();
                value = {parts[0], parts[1], parts[2], parts[3]};
            } else if (!(v.is_string() && ParseHexColor(v.get<std::string>(), value))) {
                return fail("params." + it.key(),
                            "expected a number, [x, y(, z, w)] or a \"#RRGGBB(AA)\" colour");
            }
            material->m_params[it.key()] = value;
        }
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "shader" && it.key() != "params") return fail(it.key(), "unknown field");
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
    if (it == m_params.end()) return Color::White();
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}

}  // namespace engine
