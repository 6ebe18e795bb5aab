#pragma once
// Fills the fields of a message ("{}") in order, with libfmt. The message is
// checked while compiling: a field that no argument fills, an argument that no
// field takes, or an argument that a field cannot show does not build.

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace vindeleo {

namespace format_detail {

// The fields of a pattern: each "{" that is not the first of "{{".
consteval std::size_t FieldCount(std::string_view pattern) {
    std::size_t fields = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            ++i;
            continue;
        }
        ++fields;
    }
    return fields;
}

// Texts and numbers only: a char or a bool would show as a letter or a word
// where a message means a number.
template <typename T>
inline constexpr bool kFillsAField =
    !std::is_same_v<std::remove_cvref_t<T>, char> && !std::is_same_v<std::remove_cvref_t<T>, bool>;

}  // namespace format_detail

// A message whose fields are checked against the arguments' types.
template <typename... Args>
class MessagePattern {
public:
    template <typename Text>
        requires std::is_convertible_v<const Text&, std::string_view>
    consteval MessagePattern(const Text& pattern) : pattern_(pattern) {
        const std::string_view text(pattern);
#if defined(__clang__) && __clang_major__ < 16
        // clang before 16 takes a call of libfmt's own check from here for no
        // constant expression (the fuzz targets' compiler): only the count of
        // fields below is checked there; the program's compiler checks both.
#else
        // libfmt checks each field against its argument ...
        [[maybe_unused]] const fmt::format_string<Args...> checked(text);
#endif
        // ... and this that no argument is left over.
        if (format_detail::FieldCount(text) != sizeof...(Args)) throw "the message has a field for each argument";
    }
    std::string_view Text() const { return pattern_; }

private:
    std::string_view pattern_;
};

template <typename... Args>
std::string Format(MessagePattern<std::type_identity_t<const Args&>...> pattern, const Args&... args) {
    static_assert((format_detail::kFillsAField<Args> && ...), "a message's field takes a text or a number");
    return fmt::vformat(pattern.Text(), fmt::make_format_args(args...));
}

}  // namespace vindeleo
