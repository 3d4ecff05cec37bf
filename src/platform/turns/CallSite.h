#pragma once
// Where a call was made: the file, the line and the function, taken at the caller when used as
// a default argument (`const CallSite& at = CallSite::current()`).
//
// The standard library's source_location where the compiler gives one (its function name is
// the whole signature). Compilers without it (clang before 15 on libstdc++) get a small
// stand-in built on the builtins that both compilers have; its function name is the bare name.
#include <cstdint>
#include <source_location>

namespace turns {

#if defined(__cpp_lib_source_location)
using CallSite = std::source_location;
#else
class CallSite {
public:
    static constexpr CallSite current(const char* file = __builtin_FILE(),
                                      const char* function = __builtin_FUNCTION(),
                                      std::uint_least32_t line = __builtin_LINE()) noexcept {
        CallSite at;
        at.file_ = file;
        at.function_ = function;
        at.line_ = line;
        return at;
    }
    constexpr CallSite() noexcept = default;
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }
    constexpr std::uint_least32_t column() const noexcept { return 0; }

private:
    const char* file_ = "";
    const char* function_ = "";
    std::uint_least32_t line_ = 0;
};
#endif

}  // namespace turns
