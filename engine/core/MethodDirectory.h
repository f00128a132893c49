// What core knows of registered types: a component's type name and its methods by name
// (Component::TypeName, CallLater). The type registry sits above core and installs itself.
#pragma once
#include <string>

namespace engine {

class Component;

class MethodDirectory {
public:
    // The live runtime's, installed by its type registry; null until that exists.
    static const MethodDirectory* Installed();
    static void Install(const MethodDirectory* directory);
    // Removes `directory` if it is the one installed.
    static void Uninstall(const MethodDirectory* directory);

    // Empty for a component whose type is not registered.
    virtual const std::string& TypeNameOf(const Component& component) const = 0;
    virtual bool HasMethod(const Component& component, const std::string& method) const = 0;
    // Calls a method that takes no argument; false (and a log line) when there is none.
    virtual bool Invoke(Component& target, const std::string& method) const = 0;

protected:
    ~MethodDirectory() = default;
};

}  // namespace engine
