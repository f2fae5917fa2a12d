#pragma once
// Options read once into typed values: the option's check reads the text
// into the value, so a command runs with what was checked and never parses
// an option's text again.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tempnet_cli {

// Reads `text` into `value`: empty when it did, otherwise why the text is
// refused, as the usage error shows it after the option's name.
template <class T>
using OptionReader = std::function<std::string(const std::string& text, T& value)>;

// Adds NAME; when it is given, `into` receives what `read` made of its text,
// otherwise it keeps what it holds. `into` must outlive the parse.
template <class Into, class T>
CLI::Option* add_typed_option(CLI::App& sub, const std::string& name, Into& into, OptionReader<T> read,
                              const std::string& help) {
    auto checked = std::make_shared<T>();
    return sub.add_option_function<std::string>(name, [&into, checked](const std::string&) { into = static_cast<Into>(*checked); }, help)
        ->check(CLI::Validator([read, checked](std::string& text) { return read(text, *checked); }, ""));
}

// A number: "\"x\" is not a number".
std::string read_number(const std::string& text, double& value);
// ... above 0: "\"x\" is not greater than 0".
std::string read_positive_number(const std::string& text, double& value);
// ... 0 or above: "\"x\" is negative".
std::string read_non_negative_number(const std::string& text, double& value);

// A whole number from `least` to `most`, digits only, read as 64 bits
// unsigned: a value beyond them is out of range, never wrapped.
std::optional<std::uint64_t> parse_count(const std::string& text, std::uint64_t least, std::uint64_t most);
// parse_count as a reader; `why_most` follows the range in its message.
OptionReader<std::uint64_t> count_reader(std::uint64_t least, std::uint64_t most, const std::string& why_most = "");

// --samples N: the Monte Carlo's boards, 1 to tempnet::max_monte_carlo_samples.
void add_samples_option(CLI::App& sub, long& samples);

}  // namespace tempnet_cli
