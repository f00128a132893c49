// The named values of an enumeration, found when the program is built, so that data can only
// store a value its enumeration has: the compiler spells a constant that has a name by that
// name and any other as a cast ("(Mode)7"). Values from -128 to 255 are looked at.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine::detail {

#if !defined(__clang__) && !defined(__GNUC__)
#error "EnumValues.h reads enumeration names from __PRETTY_FUNCTION__ (GCC and clang)"
#endif

template <auto EnumConstant>
constexpr bool IsNamedEnumConstant() {
    // GCC: "... [with auto EnumConstant = ns::Mode::On]"; clang: "... [EnumConstant = ...]".
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view anchor = "EnumConstant = ";
    constexpr size_t at = signature.find(anchor);
    static_assert(at != std::string_view::npos && at + anchor.size() < signature.size(),
                  "unexpected spelling of a function signature");
    return signature[at + anchor.size()] != '(';
}

template <class E>
struct EnumValueTable {
    static_assert(!std::is_convertible_v<E, std::underlying_type_t<E>>,
                  "enumerations in data are scoped (enum class)");
    using Underlying = std::underlying_type_t<E>;

    static constexpr int64_t low = std::is_signed_v<Underlying> ? -128 : 0;
    static constexpr int64_t high =
        std::numeric_limits<Underlying>::max() < 255
            ? static_cast<int64_t>(std::numeric_limits<Underlying>::max())
            : 255;

    template <size_t... I>
    static constexpr std::array<bool, sizeof...(I)> Flags(std::index_sequence<I...>) {
        return {IsNamedEnumConstant<static_cast<E>(low + static_cast<int64_t>(I))>()...};
    }
    static constexpr auto flags = Flags(std::make_index_sequence<high - low + 1>());

    static constexpr size_t Count() {
        size_t n = 0;
        for (bool named : flags) n += named ? 1 : 0;
        return n;
    }
    static constexpr size_t count = Count();
    static_assert(count > 0, "an enumeration in data needs a named value from -128 to 255");

    static constexpr std::array<int64_t, count> Values() {
        std::array<int64_t, count> out{};
        size_t k = 0;
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) out[k++] = low + static_cast<int64_t>(i);
        return out;
    }
    static constexpr std::array<int64_t, count> values = Values();
};

// In increasing order.
template <class E>
inline constexpr const auto& kEnumValues = EnumValueTable<E>::values;

}  // namespace engine::detail
