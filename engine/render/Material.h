// Material: a shader name and named parameters, from a JSON asset:
//   {"shader": "HintSpotlight", "params": {"_MaskRadius": 0.1, "_MaskCenter": [0.5, 0.5, 0, 0],
//    "_Color": "#000000C0"}}
// Numbers are floats; arrays of 2 to 4 numbers are vectors (missing parts 0); "#RRGGBB(AA)"
// strings are colours. The shared asset is what everyone using that path sees, so a
// parameter set at run time shows wherever the material is drawn.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

class Material {
public:
    static const std::vector<std::string>& KnownShaders();  // "Default", "HintSpotlight"

    explicit Material(std::string shader = "Default") : m_shader(std::move(shader)) {}
    static Result<std::shared_ptr<Material>> LoadAsset(const std::string& fullPath);
    // Parses the asset's text; `where` names it in errors.
    static Result<std::shared_ptr<Material>> Parse(const std::string& text,
                                                   const std::string& where);

    const std::string& Shader() const { return m_shader; }
    bool HasProperty(const std::string& name) const { return m_params.count(name) > 0; }

    void SetFloat(const std::string& name, float value) { m_params[name] = {value, 0, 0, 0}; }
    // The x of a vector parameter; 0 when the parameter is not set.
    float GetFloat(const std::string& name) const;
    void SetVector(const std::string& name, Vector4 value) { m_params[name] = value; }
    Vector4 GetVector(const std::string& name) const;
    void SetColor(const std::string& name, Color c) { m_params[name] = {c.r, c.g, c.b, c.a}; }
    // White when the parameter is not set.
    Color GetColor(const std::string& name) const;

    const std::map<std::string, Vector4>& Parameters() const { return m_params; }

private:
    std::string m_shader;
    std::map<std::string, Vector4> m_params;
};

}  // namespace engine
