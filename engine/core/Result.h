// Result<T>: the value of a loader of outside input, or a readable error.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a loader can return either a T or MakeError(...)
    // directly.
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_value(std::move(error)) {}

    bool Ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return Ok(); }
    // Check Ok() first: std::get throws std::bad_variant_access when the result holds an error.
    T& Value() { return std::get<0>(m_value); }
    const T& Value() const { return std::get<0>(m_value); }
    T* operator->() { return &Value(); }
    T& operator*() { return Value(); }
    const std::string& ErrorText() const { return std::get<1>(m_value).message; }
    // Moves the message out but leaves the error in place, so Ok() stays false afterwards.
    Error TakeError() { return std::move(std::get<1>(m_value)); }

private:
    std::variant<T, Error> m_value;
};

// With no value to carry, success is the absence of an error, which a default-constructed result
// has.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool Ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return Ok(); }
    // Call this only on a failure: unlike std::get, dereferencing an empty optional is undefined.
    const std::string& ErrorText() const { return m_error->message; }
    Error TakeError() { return std::move(*m_error); }

private:
    std::optional<Error> m_error;
};

inline Error MakeError(std::string message) {
    return Error{std::move(message)};
}

}  // namespace engine
